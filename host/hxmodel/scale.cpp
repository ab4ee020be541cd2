/*
 * Keeps scale features in a logged table for the session and makes, edits and reads them back
 * through the host's flat record. SCALE_make_scale turns the record into a Scale, checks it and
 * stores it under the feature's tag; SCALE_ask_type and SCALE_read_frec_data find it again by that
 * tag. A failure armed through fail_next is used up by the next make that has a record and no
 * programmed result. The SCALE_ functions open a HostCall first and return a programmed result
 * before doing any other work.
 */
#include "hxmodel/scale.h"

#include <algorithm>
#include <cstring>

#include "hxcore/om_error.h"
#include "hxcore/sm.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"
#include "standin/model_table.h"

// The record the scale command hands over, by field: what it asks the host to make.
namespace hx {
template <>
struct ArgText<const SCALE_data_t*> {
    static std::string render(const SCALE_data_t* d) {
        if (d == nullptr) return "null";
        FieldText text;
        text.field("edit", d->edit).field("type", d->type).field("point", d->point).field("axis", d->axis);
        text.field("csys", d->csys).array("bodies", d->bodies, d->n_bodies);
        std::string factors = "[";
        // Each factor is a fixed buffer, so strnlen bounds the read even when a text fills it with
        // no terminator.
        for (int i = 0; i < SCALE_FACTOR_COUNT; ++i)
            factors += (i ? ", " : "") + hx::quoted(std::string_view(d->factors[i], strnlen(d->factors[i], SCALE_FACTOR_TEXT_SIZE)));
        return text.raw("factors", factors + "]").field("confirm_upon_apply", static_cast<int>(d->confirm_upon_apply)).text();
    }
};
}  // namespace hx

namespace {

hx::model::LoggedTable<hx::scale::Scale>& scales() {
    static hx::model::LoggedTable<hx::scale::Scale> table;
    return table;
}

// Failing faces the next make reports, when a test asked for a failure.
struct PendingFailure {
    // Kept apart from the faces so that a failure armed with an empty face list still fails the
    // make.
    bool armed = false;
    std::vector<tag_t> faces;
};

PendingFailure& pending() {
    static PendingFailure p;
    return p;
}

// Both statics are reset together; otherwise a failure armed but never used would hit the first
// make after the reset.
const hx::StateRegistrar reset_scales{"scale features", [] {
                                          scales().clear();
                                          pending() = PendingFailure{};
                                      }};

// Null for no tags, or when the allocator has no block to give.
tag_t* copy_to_host(const std::vector<tag_t>& tags) {
    // Null has two meanings here, so a caller that must tell them apart also looks at whether its
    // vector was empty, as SCALE_read_frec_data does.
    if (tags.empty()) return nullptr;
    auto* out = static_cast<tag_t*>(SM_alloc(tags.size() * sizeof(tag_t)));
    if (out != nullptr) std::copy(tags.begin(), tags.end(), out);
    return out;
}

hx::scale::Scale scale_of(const SCALE_data_t& data) {
    hx::scale::Scale s;
    s.type = data.type;
    s.point = data.point;
    s.axis = data.axis;
    s.csys = data.csys;
    // A negative count is taken as 0, which leaves the list empty and makes SCALE_make_scale
    // reject the record.
    if (data.bodies != nullptr) s.bodies.assign(data.bodies, data.bodies + std::max(0, data.n_bodies));
    // All six texts are copied, empty ones too, so an index into the vector stays a
    // SCALE_factor_t.
    for (const auto& f : data.factors) s.factors.emplace_back(f, strnlen(f, SCALE_FACTOR_TEXT_SIZE));
    return s;
}

}  // namespace

int SCALE_make_scale(SCALE_data_t* data, tag_t** extra, SCALE_result_s* result) {
    hx::HostCall call(HX_CALL_SITE(__func__), static_cast<const SCALE_data_t*>(data), extra, result);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return SCALE_ERR_BAD_DATA;
    if (extra) *extra = nullptr;
    if (pending().armed) {
        // The exchange disarms the failure as it is read, so the make after this one runs
        // normally.
        PendingFailure failure = std::exchange(pending(), PendingFailure{});
        data->failing_faces = copy_to_host(failure.faces);
        // The count follows the pointer: if the copy got no block the record says 0 faces, while
        // the event still carries the armed number.
        data->n_failing_faces = data->failing_faces ? static_cast<int>(failure.faces.size()) : 0;
        hx::journal().add_event("scale.failed", std::to_string(failure.faces.size()));
        return SCALE_ERR_FAILED;
    }
    hx::scale::Scale s = scale_of(*data);
    if (s.bodies.empty()) return SCALE_ERR_BAD_DATA;
    // Every text is checked whatever the scale type, and before a feature is created, so a
    // rejected factor leaves nothing behind. The specific evaluation error is replaced by
    // SCALE_ERR_BAD_DATA.
    for (const auto& f : s.factors)
        if (SCALE_validate_input_exp(CONTEXT_ask_work_part(), f.c_str()) != 0) return SCALE_ERR_BAD_DATA;
    tag_t feature = NULL_TAG;
    // Editing needs both the flag and a feature record; with the flag alone a new feature is made.
    if (data->edit && data->frec != nullptr) {
        feature = FREC_ask_feature_tag(data->frec);
        scales().put(feature, s, "scale edited");
    } else {
        feature = hx::feature::create_feature(CONTEXT_ask_work_part(),
                                              {Norvik::DD_scale_body_parmsClassId, "Scale", s.bodies});
        if (feature == NULL_TAG) return SCALE_ERR_BAD_DATA;
        scales().put(feature, s, "scale made");
    }
    if (result) result->feature = feature;
    std::vector<std::string> fields{std::to_string(feature), std::to_string(s.type)};
    fields.insert(fields.end(), s.factors.begin(), s.factors.end());
    hx::journal().add_event("scale.made", fields);
    return 0;
}

int SCALE_ask_type(Norvik::FEATURE_RECORD* frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<int>();
    const auto* s = frec ? scales().find(FREC_ask_feature_tag(frec)) : nullptr;
    return s ? s->type : -1;
}

int SCALE_read_frec_data(Norvik::FEATURE_RECORD* frec, SCALE_data_t* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, data);
    if (call.programmed()) return call.result<int>();
    const auto* s = frec ? scales().find(FREC_ask_feature_tag(frec)) : nullptr;
    if (s == nullptr || data == nullptr) return FREC_ERR_NO_FEATURE;
    // The body array first: without it the record stays as it was.
    tag_t* bodies = copy_to_host(s->bodies);
    if (bodies == nullptr && !s->bodies.empty()) return OM_ERR_NO_MEMORY;
    data->type = s->type;
    data->point = s->point;
    data->axis = s->axis;
    data->csys = s->csys;
    // The record owns its body array and the old one is released here, so data->bodies must not be
    // an uninitialised or foreign pointer on entry.
    SM_free(data->bodies);
    data->bodies = bodies;
    data->n_bodies = static_cast<int>(s->bodies.size());
    // A text longer than 1023 characters is cut to fit its terminator. With fewer than six stored
    // texts the remaining buffers keep what they held.
    for (std::size_t i = 0; i < SCALE_FACTOR_COUNT && i < s->factors.size(); ++i) {
        std::strncpy(data->factors[i], s->factors[i].c_str(), SCALE_FACTOR_TEXT_SIZE - 1);
        data->factors[i][SCALE_FACTOR_TEXT_SIZE - 1] = '\0';
    }
    return 0;
}

int SCALE_validate_input_exp(tag_t part, const char* text) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, text);
    if (call.programmed()) return call.result<int>();
    double value = 0;
    if (text == nullptr || *text == '\0') return SCALE_ERR_BAD_DATA;
    int code = EXP_ask_value_of_exp_str(part, text, &value);
    if (code != 0) return code;
    // A factor must be strictly positive: "1.5" gives 0, while "0" and "-2" evaluate without error
    // but give SCALE_ERR_BAD_DATA.
    return value > 0 ? 0 : SCALE_ERR_BAD_DATA;
}

namespace hx::scale {
void fail_next(std::vector<tag_t> failing_kernel_faces) { pending() = {true, std::move(failing_kernel_faces)}; }
const Scale* find(tag_t feature) { return scales().find(feature); }
void set(tag_t feature, const Scale& scale) { scales().put(feature, scale, "scale set"); }
}  // namespace hx::scale
