// The base data of extracted bodies and faces, promotions and mirror bodies,
// kept per feature's parameters in the part model.
#include "hxmodel/extracted_body.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/extract_link.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"
#include "standin/model_table.h"

namespace {

using hx::extracted_body::Held;
using Parms = Norvik::FEATURE_PARMS;

// The function-local static is built at the first call, so the table exists whichever static
// initialiser or operation asks for it first. Entries are keyed by the object tag of the
// parameters, not by the feature's tag, and parameters without an entry read as a default Held.
hx::model::LoggedTable<Held>& features() {
    static hx::model::LoggedTable<Held> table;
    return table;
}

// Hands the host state a callback that empties the table, so that data kept under old tags is not
// found by new parameters that get the same tags.
const hx::StateRegistrar reset_extracted{"extracted bodies", [] { features().clear(); }};

// `none` stands for a null pointer as well as for parameters of any class that kind_of doesn't
// list; read and write refuse both with EXTRBDY_ERR_NOT_EXTRACTED.
enum class Kind { none, body, face, mirror };

// The first class test that passes decides, in the order face, mirror, body. Two parameter classes
// count as a face, so a new face class has to be added to that test to get the face operations.
Kind kind_of(const Parms* parms) {
    if (parms == nullptr) return Kind::none;
    if (OM_check_ptr_class(parms, Norvik::EXTRACT_face_parmsClassId) ||
        OM_check_ptr_class(parms, Norvik::ModlFeature::ExtractFaceParmsClassId))
        return Kind::face;
    if (OM_check_ptr_class(parms, Norvik::MODL_mirror_body_parmsClassId)) return Kind::mirror;
    if (OM_check_ptr_class(parms, Norvik::EXTRBDY_feature_parmsClassId)) return Kind::body;
    return Kind::none;
}

Held held_of(const Parms* parms) {
    // The caller has already excluded null parameters. The result is a copy, so changing it has no
    // effect until it is put back, and an absent entry gives the defaults, where follow_latest is
    // true and the tags are null.
    const Held* h = features().find(OM_ask_object_tag(parms));
    return h ? *h : Held{};
}

// Reads the parameters' data for an operation allowed on `allowed` kinds.
int read(const Parms* parms, bool valid_out, std::initializer_list<Kind> allowed, int refusal,
         const std::function<void(const Held&)>& take) {
    const Kind kind = kind_of(parms);
    // A null out-value gets the same code as foreign parameters, and it is tested before the kind.
    // That is why the `take` callbacks can write through their main pointer without a test of
    // their own.
    if (kind == Kind::none || !valid_out) return EXTRBDY_ERR_NOT_EXTRACTED;
    // An empty list means no restriction. For {Kind::face} and a mirror's parameters `ok` stays
    // false and the caller's refusal code comes back.
    bool ok = allowed.size() == 0;
    for (Kind k : allowed) ok = ok || k == kind;
    if (!ok) return refusal;
    // Runs after the last refusal, so a refused read leaves the caller's value as it was unless
    // the caller cleared it beforehand.
    take(held_of(parms));
    return 0;
}

// Edits a copy of the whole record and puts it back under the same key. The first write to
// parameters without an entry therefore stores the defaults with one field changed. `what` names
// the change for the logged table.
int write(Parms* parms, std::initializer_list<Kind> allowed, int refusal, const std::function<void(Held&)>& edit,
          const char* what) {
    const Kind kind = kind_of(parms);
    if (kind == Kind::none) return EXTRBDY_ERR_NOT_EXTRACTED;
    bool ok = allowed.size() == 0;
    for (Kind k : allowed) ok = ok || k == kind;
    if (!ok) return refusal;
    Held h = held_of(parms);
    edit(h);
    // Nothing is put for a refused write, so a refusal adds no entry and no logged change.
    features().put(OM_ask_object_tag(parms), h, what);
    return 0;
}

// Passed with a refusal code of 0, which can't be returned because the empty list accepts the
// three kinds.
constexpr std::initializer_list<Kind> any{};

// The null test comes first, so a missing record answers false and its parameters are not asked
// for.
logical frec_of_kind(FEATURE_RECORD_p_t frec, Kind kind) {
    return frec != nullptr && kind_of(FREC_ask_parms_of_frec(frec)) == kind;
}

}  // namespace

logical EXTRACT_is_face_frec(FEATURE_RECORD_p_t frec) {
    // A programmed answer takes precedence over the class test; the same holds for the mirror
    // question below.
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    return frec_of_kind(frec, Kind::face);
}

logical MIRROR_is_mirror_frec(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    return frec_of_kind(frec, Kind::mirror);
}

// A macro because it has to return from the function that uses it and because __func__ must name
// that function. It declares `call` in the caller's scope, so it can stand once per function,
// ahead of the real work.
#define EXTRBDY_CALL(...)                               \
    hx::HostCall call(HX_CALL_SITE(__func__), __VA_ARGS__); \
    if (call.programmed()) return call.result<int>()

int EXTRBDY_parms_ask_base(Parms* parms, tag_t* base) {
    EXTRBDY_CALL(parms, base);
    return read(parms, base != nullptr, any, 0, [base](const Held& h) { *base = h.base; });
}
int EXTRBDY_parms_ask_reverse_normal(Parms* parms, logical* reversed) {
    EXTRBDY_CALL(parms, reversed);
    return read(parms, reversed != nullptr, any, 0, [reversed](const Held& h) { *reversed = h.reversed; });
}
int EXTRBDY_parms_set_reverse_normal(Parms* parms, logical reversed) {
    EXTRBDY_CALL(parms, reversed);
    return write(parms, any, 0, [reversed](Held& h) { h.reversed = reversed; }, "reverse normal");
}
int EXTRBDY_parms_ask_linked(Parms* parms, logical* linked) {
    EXTRBDY_CALL(parms, linked);
    return read(parms, linked != nullptr, any, 0, [linked](const Held& h) { *linked = h.linked; });
}
int EXTRBDY_parms_ask_base_face(Parms* parms, tag_t* face) {
    EXTRBDY_CALL(parms, face);
    return read(parms, face != nullptr, {Kind::face}, EXTRBDY_ERR_NOT_FACE, [face](const Held& h) { *face = h.base_face; });
}
int EXTRBDY_parms_set_base_face(Parms* parms, tag_t face) {
    EXTRBDY_CALL(parms, face);
    return write(parms, {Kind::face}, EXTRBDY_ERR_NOT_FACE, [face](Held& h) { h.base_face = face; }, "base face");
}
int EXTRBDY_parms_ask_seed_faces(Parms* parms, int* count, tag_t** faces) {
    EXTRBDY_CALL(parms, count, faces);
    // Cleared before the read, so a refusal or a feature without seeds leaves a count of 0 and a
    // null array.
    if (count != nullptr) *count = 0;
    if (faces != nullptr) *faces = nullptr;
    // The seeds go through a local copy first, so a host block is requested only when there is
    // something to put in it.
    std::vector<tag_t> seeds;
    const int code = read(parms, count != nullptr && faces != nullptr, {Kind::face}, EXTRBDY_ERR_NOT_FACE,
                          [&seeds](const Held& h) { seeds = h.seed_faces; });
    if (code != 0 || seeds.empty()) return code;
    *faces = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * seeds.size()));
    if (*faces == nullptr) return 0;
    std::copy(seeds.begin(), seeds.end(), *faces);
    *count = static_cast<int>(seeds.size());
    return 0;
}
int EXTRBDY_parms_set_seed_faces(Parms* parms, int count, const tag_t* faces) {
    EXTRBDY_CALL(parms, count, faces);
    std::vector<tag_t> seeds;
    // A null array or a count of 0 or less leaves the list empty, and storing that removes the
    // seeds kept before.
    if (faces != nullptr && count > 0) seeds.assign(faces, faces + count);
    return write(parms, {Kind::face}, EXTRBDY_ERR_NOT_FACE, [&seeds](Held& h) { h.seed_faces = seeds; }, "seed faces");
}
int EXTRBDY_parms_ask_delete_holes(Parms* parms, logical* delete_holes) {
    EXTRBDY_CALL(parms, delete_holes);
    return read(parms, delete_holes != nullptr, {Kind::face}, EXTRBDY_ERR_NOT_FACE,
                [delete_holes](const Held& h) { *delete_holes = h.delete_holes; });
}
int EXTRBDY_parms_set_delete_holes(Parms* parms, logical delete_holes) {
    EXTRBDY_CALL(parms, delete_holes);
    return write(parms, {Kind::face}, EXTRBDY_ERR_NOT_FACE, [delete_holes](Held& h) { h.delete_holes = delete_holes; },
                 "delete holes");
}
int EXTRBDY_parms_ask_mirror_plane(Parms* parms, tag_t* plane, tag_t* xform) {
    EXTRBDY_CALL(parms, plane, xform);
    return read(parms, plane != nullptr, {Kind::mirror}, EXTRBDY_ERR_NOT_MIRROR, [plane, xform](const Held& h) {
        *plane = h.mirror_plane;
        // The transformation is optional for the caller, unlike the plane, whose null pointer is
        // refused by read.
        if (xform != nullptr) *xform = h.mirror_xform;
    });
}
int EXTRBDY_parms_set_mirror_plane(Parms* parms, tag_t plane, tag_t xform) {
    EXTRBDY_CALL(parms, plane, xform);
    // Plane and transformation are replaced together in one logged change; a caller that wants to
    // keep the transformation has to pass it again.
    return write(parms, {Kind::mirror}, EXTRBDY_ERR_NOT_MIRROR,
                 [plane, xform](Held& h) {
                     h.mirror_plane = plane;
                     h.mirror_xform = xform;
                 },
                 "mirror plane");
}
int EXTRBDY_parms_ask_mirror_linked(Parms* parms, logical* linked) {
    EXTRBDY_CALL(parms, linked);
    // Answers a flag separate from the one EXTRBDY_parms_ask_linked reads, so code that links a
    // mirror has to set both for the two questions to agree.
    return read(parms, linked != nullptr, {Kind::mirror}, EXTRBDY_ERR_NOT_MIRROR,
                [linked](const Held& h) { *linked = h.mirror_linked; });
}
int EXTRBDY_parms_ask_mirror_match_data(Parms* parms, PEM_mirror_data_s** data) {
    EXTRBDY_CALL(parms, data);
    // Cleared first, so that a refused read and a failed allocation both leave a null pointer.
    if (data != nullptr) *data = nullptr;
    // Filled on the stack so that the host block is allocated after the last refusal and there is
    // nothing to free on those paths.
    PEM_mirror_data_s found{};
    const int status = read(parms, data != nullptr, {Kind::mirror}, EXTRBDY_ERR_NOT_MIRROR, [&found](const Held& h) {
        found = {h.mirror_plane, h.mirror_xform};
    });
    if (status != 0) return status;
    auto* block = static_cast<PEM_mirror_data_s*>(SM_alloc(sizeof(PEM_mirror_data_s)));
    if (block == nullptr) return EXTRBDY_ERR_NO_MEMORY;
    *block = found;
    *data = block;
    return 0;
}
int EXTRBDY_parms_ask_follow_latest(Parms* parms, logical* follow) {
    EXTRBDY_CALL(parms, follow);
    return read(parms, follow != nullptr, any, 0, [follow](const Held& h) { *follow = h.follow_latest; });
}
int EXTRBDY_parms_set_follow_latest(Parms* parms, logical follow) {
    EXTRBDY_CALL(parms, follow);
    return write(parms, any, 0, [follow](Held& h) { h.follow_latest = follow; }, "follow latest");
}
int EXTRBDY_parms_ask_timestamp_feature(Parms* parms, FEATURE_RECORD_p_t* feature) {
    EXTRBDY_CALL(parms, feature);
    // The record is looked up from the stored tag at each question, so no pointer to a feature
    // record is held in the table.
    return read(parms, feature != nullptr, any, 0,
                [feature](const Held& h) { *feature = FREC_ask_frec_of_tag(h.timestamp_feature); });
}
int EXTRBDY_parms_set_timestamp_feature(Parms* parms, FEATURE_RECORD_p_t feature) {
    EXTRBDY_CALL(parms, feature);
    // A null record is stored as NULL_TAG, which clears the time stamp feature.
    const tag_t tag = feature != nullptr ? feature->Tag() : NULL_TAG;
    return write(parms, any, 0, [tag](Held& h) { h.timestamp_feature = tag; }, "timestamp feature");
}
int EXTRBDY_parms_set_base_body(Parms* parms, tag_t body) {
    EXTRBDY_CALL(parms, body);
    // Goes into a field of its own; EXTRBDY_parms_ask_base goes on answering `base`.
    return write(parms, any, 0, [body](Held& h) { h.base_body = body; }, "base body");
}
int EXTRBDY_parms_set_xform(Parms* parms, tag_t xform) {
    EXTRBDY_CALL(parms, xform);
    return write(parms, any, 0, [xform](Held& h) { h.xform = xform; }, "transformation");
}
int EXTRBDY_parms_ask_xform(Parms* parms, tag_t* xform) {
    EXTRBDY_CALL(parms, xform);
    return read(parms, xform != nullptr, any, 0, [xform](const Held& h) { *xform = h.xform; });
}
int EXTRBDY_parms_ask_own_xform(Parms* parms, logical* keeps, tag_t* xform) {
    EXTRBDY_CALL(parms, keeps, xform);
    return read(parms, keeps != nullptr, any, 0, [keeps, xform](const Held& h) {
        *keeps = h.keeps_own_xform;
        // The flag is required and the transformation optional, so a caller can ask just whether
        // there is one.
        if (xform != nullptr) *xform = h.own_xform;
    });
}
int EXTRBDY_parms_break_link(Parms* parms) {
    EXTRBDY_CALL(parms);
    // Sets a mark and leaves the base and the linked flags as they are; removing the parents is a
    // separate mark and a separate logged change.
    return write(parms, any, 0, [](Held& h) { h.broken = true; }, "link broken");
}
int EXTRBDY_parms_remove_base_parents(Parms* parms) {
    EXTRBDY_CALL(parms);
    return write(parms, any, 0, [](Held& h) { h.parents_removed = true; }, "base parents removed");
}
int EXTRBDY_parms_changed(Parms* parms) {
    EXTRBDY_CALL(parms);
    // Changes no data. Parameters of another kind are refused before the journal is touched, so
    // each event carries the tag of extracted parameters.
    if (kind_of(parms) == Kind::none) return EXTRBDY_ERR_NOT_EXTRACTED;
    hx::journal().add_event("extrbdy.changed", std::to_string(OM_ask_object_tag(parms)));
    return 0;
}

#undef EXTRBDY_CALL

int PROM_FEAT_convert_to_linked_body(FEATURE_RECORD_p_t frec) { return hx::recorded<int>(HX_CALL_SITE(__func__), frec); }
int PEM_delete_published_pems_of_linked_frec(FEATURE_RECORD_p_t frec) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), frec);
}

namespace hx::extracted_body {
// Replaces the whole record: a field the caller leaves at its default loses what earlier
// operations stored there.
bool set(tag_t feature, const Held& held) {
    Parms* parms = hx::feature::parms_of(feature);
    if (kind_of(parms) == Kind::none) return false;
    features().put(OM_ask_object_tag(parms), held, "extracted body");
    return true;
}
Held of(tag_t feature) {
    const Parms* parms = hx::feature::parms_of(feature);
    // Doesn't test the kind, so a feature of another type answers the defaults just like an
    // extracted one that was given nothing.
    return parms != nullptr ? held_of(parms) : Held{};
}
}  // namespace hx::extracted_body
