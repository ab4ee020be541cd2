// Extension-sheet features.
#include "hxmodel/ssextend.h"

#include <vector>

#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"
#include "hxentity/entity.h"
#include "hxentity/ki_edge.h"
#include "hxmodel/ss_parms.h"
#include "hxfeature/parms_classes.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace {

// Extension and enlarge sheets are kept as one Record per feature tag in a table beside the host's
// own parameters object. Creation checks the input, makes the host feature on the face's body,
// stores the Record, then writes the defining curve into the parameters' "ss2ref". Readers come in
// by feature record or by parameters object, and both routes end at the same table entry. The
// curve is read back from "ss2ref", not from Record::curve, so an edit made there is seen. In the
// host-facing functions a programmed HostCall answer is returned without touching the table.
hx::model::LoggedTable<hx::ssextend::Record>& records() {
    static hx::model::LoggedTable<hx::ssextend::Record> held;
    return held;
}

tag_t feature_of(const Norvik::FEATURE_PARMS* parms) {
    // Passing the class test does not prove an extension, since studio surfaces use SS_PARMS too.
    // Callers must still look the tag up in the table and handle a missing record.
    if (parms == nullptr || !OM_check_ptr_class(parms, Norvik::SS_PARMSClassId)) return NULL_TAG;
    return OM_ask_object_tag(parms->askOwner());
}
// The lambda reaches the table through records(), whose local static is built on first use, so
// this registration does not depend on initialisation order.
const hx::StateRegistrar reset_records{"extension sheet records", [] { records().clear(); }};

bool is_face(tag_t tag) {
    const hx::entity::Entity* e = hx::entity::find(tag);
    return e != nullptr && e->subtype == ENTITY_SUBTYPE_FACE;
}

bool evaluates(tag_t part, const char* text) {
    // A null text counts as not evaluating. Creation relies on this, because it later copies the
    // texts into std::string, which must not be given null.
    double value = 0;
    return text != nullptr && EXP_ask_value_of_exp_str(part, text, &value) == 0;
}

// Kind, face and curve are tested before the texts, so a call wrong in both ways reports
// SSEXTEND_ERR_BAD_INPUT. Kind 8 falls in the gap between 7 and 9 and is refused.
int check(const hx::ssextend::Record& r, const char* const texts[4], const char* tolerance, tag_t part) {
    const bool known_kind = (r.kind >= 1 && r.kind <= 7) || r.kind == SSEXTEND_KIND_ENLARGE;
    const bool needs_curve = r.kind == 4 || r.kind == 5;
    if (!known_kind || !is_face(r.face) || (needs_curve && hx::entity::find(r.curve) == nullptr))
        return SSEXTEND_ERR_BAD_INPUT;
    // All four texts must evaluate whatever the kind, so a caller with fewer values still has to
    // pass valid text for the rest.
    for (int i = 0; i < 4; ++i)
        if (!evaluates(part, texts[i])) return SSEXTEND_ERR_BAD_TEXT;
    return evaluates(part, tolerance) ? 0 : SSEXTEND_ERR_BAD_TEXT;
}

// The defining curve lives in the record's "ss2ref" (none: empty).
void keep_curve(tag_t feature, tag_t curve) {
    // A count of 0 empties the list, so a feature without a curve holds no element rather than one
    // NULL_TAG.
    OM_set_tags(hx::feature::parms_of(feature), Norvik::SS_PARMS::ss2refAttId, curve == NULL_TAG ? 0 : 1, &curve);
}

tag_t kept_curve(tag_t feature) {
    Norvik::FEATURE_PARMS* parms = hx::feature::parms_of(feature);
    int length = 0;
    // An unreadable or empty array means no curve. Past this test the vector has at least one
    // element, which makes tags[0] valid.
    if (OM_ask_array_length(parms, Norvik::SS_PARMS::ss2refAttId, &length) != 0 || length < 1) return NULL_TAG;
    std::vector<tag_t> tags(static_cast<std::size_t>(length));
    OM_ask_tags(parms, Norvik::SS_PARMS::ss2refAttId, tags.data());
    return tags[0];
}

}  // namespace

Norvik::FEATURE_RECORD* ui_create_ssextend(const int* kind, const tag_t* face, const tag_t* curve, const int* side,
                                           const char* text0, const char* text1, const char* text2,
                                           const char* text3, const char* tolerance, const double box[4],
                                           int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), kind, face, curve, side, text0, text1, text2, text3, tolerance, box, error);
    if (error == nullptr) return nullptr;
    *error = 0;
    // The programmed value goes to *error and the return is null even when that value is 0, so no
    // feature is made on this path.
    if (call.programmed()) {
        *error = call.result<int>();
        return nullptr;
    }
    const char* const texts[4] = {text0, text1, text2, text3};
    hx::ssextend::Record r;
    r.kind = kind ? *kind : 0;
    r.face = face ? *face : NULL_TAG;
    r.curve = curve ? *curve : NULL_TAG;
    r.side = side ? *side : 0;
    const tag_t part = CONTEXT_ask_work_part();
    // This must come before the texts are copied and the face's body is read: it rules out null
    // texts and a face tag that finds no entity.
    if ((*error = check(r, texts, tolerance, part)) != 0) return nullptr;
    for (int i = 0; i < 4; ++i) r.texts[static_cast<std::size_t>(i)] = texts[i];
    r.tolerance = tolerance;
    // Without a box the record keeps its four zeros.
    if (box != nullptr) r.box = {box[0], box[1], box[2], box[3]};
    const tag_t feature = hx::feature::create_feature(
        part, {Norvik::SS_PARMSClassId, "Extension", {hx::entity::find(r.face)->body}});
    if (feature == NULL_TAG) {
        *error = SSEXTEND_ERR_BAD_INPUT;
        return nullptr;
    }
    // The record is stored only once the feature exists, because its tag is the key. The curve
    // follows, as it is written into that feature's parameters.
    records().put(feature, r, "extension sheet");
    keep_curve(feature, r.curve);
    return hx::feature::record(feature);
}

// The face reference is worked out from the stored face on each call, and the curve comes from
// "ss2ref". On bad input *data is left untouched.
int get_ssextend_data(Norvik::FEATURE_RECORD* frec, SSEXTEND_data_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, data);
    if (call.programmed()) return call.result<int>();
    const hx::ssextend::Record* r = frec != nullptr ? hx::ssextend::record_of(frec->Tag()) : nullptr;
    if (r == nullptr || data == nullptr) return SSEXTEND_ERR_BAD_INPUT;
    *data = {r->kind, FREF_ask_fref_of_face(es7010(r->face)), kept_curve(frec->Tag()), r->side};
    return 0;
}

int SS_PARMS_ask_enlarge(const Norvik::FEATURE_PARMS* parms, tag_t exps[5], int* form, int* natural,
                         double box[4]) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms, exps, form, natural, box);
    if (call.programmed()) return call.result<int>();
    const hx::ssextend::Record* r = records().find(feature_of(parms));
    // All pointers are tested before the first write, so a failing call leaves every output as it
    // was.
    if (r == nullptr || exps == nullptr || form == nullptr || natural == nullptr || box == nullptr)
        return SSEXTEND_ERR_BAD_INPUT;
    for (int i = 0; i < 5; ++i) exps[i] = r->exps[static_cast<std::size_t>(i)];
    *form = r->form;
    *natural = r->natural;
    for (int i = 0; i < 4; ++i) box[i] = r->box[static_cast<std::size_t>(i)];
    return 0;
}

int SS_PARMS_set_natural(Norvik::FEATURE_PARMS* parms, int natural) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms, natural);
    if (call.programmed()) return call.result<int>();
    // Any nonzero flag is stored as 1, so 5 reads back as 1. The change reports false when the
    // parameters have no extension record, which becomes the error code.
    const bool changed = records().change(
        feature_of(parms), [natural](hx::ssextend::Record& r) { r.natural = natural != 0; }, "extension natural flag");
    return changed ? 0 : SSEXTEND_ERR_BAD_INPUT;
}

int get_ssextend_parms(const Norvik::FEATURE_PARMS* parms, tag_t values[3], tag_t* tolerance) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms, values, tolerance);
    if (call.programmed()) return call.result<int>();
    const hx::ssextend::Record* r = records().find(feature_of(parms));
    // The enlarge kind is refused because its slots mean something else: its first three
    // expressions are U and V limits, not lengths or angles.
    if (r == nullptr || values == nullptr || tolerance == nullptr || r->kind == SSEXTEND_KIND_ENLARGE)
        return SSEXTEND_ERR_BAD_INPUT;
    // Slot 3 is skipped, since the tolerance sits in slot 4 for these kinds as well. Expressions
    // {a, b, 0, 0, t} give values a, b, 0 and tolerance t.
    for (std::size_t i = 0; i < 3; ++i) values[i] = r->exps[i];
    *tolerance = r->exps[4];
    return 0;
}

// The file's own table is ::records(): inside hx:: the name would meet the
// namespace hx::records where its header is in view.
namespace hx::ssextend {
const Record* record_of(tag_t feature) {
    // The host record is asked for first, so a table entry whose feature has no host record is not
    // handed out.
    return hx::feature::record(feature) == nullptr ? nullptr : ::records().find(feature);
}

tag_t create_enlarge(tag_t part, Record record) {
    const hx::entity::Entity* face = hx::entity::find(record.face);
    if (face == nullptr) return NULL_TAG;
    const tag_t feature = hx::feature::create_feature(part, {Norvik::SS_PARMSClassId, "Extension", {face->body}});
    if (feature == NULL_TAG) return NULL_TAG;
    // The record is passed by value, so the kind is forced on this copy and whatever the caller
    // had set there is ignored.
    record.kind = SSEXTEND_KIND_ENLARGE;
    ::records().put(feature, record, "extension sheet");
    return feature;
}

bool set_enlarge(tag_t feature, Record record) {
    Norvik::FEATURE_RECORD* frec = hx::feature::record(feature);
    // The null test has to stand first, as the parameters are asked of frec. Nothing is stored
    // until all tests pass, so a false answer leaves the feature's earlier record in place.
    if (frec == nullptr || !OM_check_ptr_class(FREC_ask_parms_of_frec(frec), Norvik::SS_PARMSClassId) ||
        hx::entity::find(record.face) == nullptr)
        return false;
    record.kind = SSEXTEND_KIND_ENLARGE;
    ::records().put(feature, record, "extension sheet");
    return true;
}

bool set_extension(tag_t feature, Record record) {
    Norvik::FEATURE_RECORD* frec = hx::feature::record(feature);
    const bool needs_curve = record.kind == 4 || record.kind == 5;
    // Kinds are limited to 1 to 7 here; enlarge goes through set_enlarge. Only kinds 4 and 5
    // insist on a curve that exists.
    if (frec == nullptr || !OM_check_ptr_class(FREC_ask_parms_of_frec(frec), Norvik::SS_PARMSClassId) ||
        record.kind < 1 || record.kind > 7 || !is_face(record.face) ||
        (needs_curve && hx::entity::find(record.curve) == nullptr))
        return false;
    ::records().put(feature, record, "extension sheet");
    // The curve goes into "ss2ref" as well, because get_ssextend_data reads it from there. A
    // NULL_TAG curve clears the one held before.
    keep_curve(feature, record.curve);
    return true;
}
}  // namespace hx::ssextend
