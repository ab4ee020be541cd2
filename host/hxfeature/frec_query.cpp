// Feature queries of the stand-in host.
#include "hxfeature/frec_query.h"

#include <algorithm>
#include <map>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxfeature/curve_maker.h"
#include "hxfeature/face_history.h"
#include "hxfeature/frec_display.h"
#include "hxfeature/frec_relations.h"
#include "hxpartdoc/part.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace Norvik {
// The ids start at 0, and 0 also ends the parent walk in FREC_parms_is_a, so an id that is still 0
// matches no parameters. popup_parms_rows hands the address of each id to the class table.
OM::ClassId FSET_parmsClassId = 0;
OM::ClassId DAF_parmsClassId = 0;
OM::ClassId ZORP_FLANGEClassId = 0;
OM::ClassId ZORP_UNBENDClassId = 0;
OM::ClassId ZORP_REBENDClassId = 0;
OM::ClassId ZORP_ERIPClassId = 0;
OM::ClassId ZORP_CONVTOSMClassId = 0;
OM::ClassId ZORP_3BCORNERClassId = 0;
OM::ClassId ZORP_BRCORNERClassId = 0;
OM::ClassId ZORP_CLCORNERClassId = 0;
OM::ClassId ZORP_SEC_TABClassId = 0;
OM::ClassId SMSPUNCH_parmsClassId = 0;
OM::ClassId AEROSM_FLANGE_parmsClassId = 0;
OM::ClassId AEROSM_JOGGLE_parmsClassId = 0;
OM::ClassId AEROSM_UNFORM_parmsClassId = 0;
OM::ClassId AEROSM_REFORM_parmsClassId = 0;
namespace SheetMetal {
OM::ClassId BendTaperClassId = 0;
OM::ClassId FlexibleCableClassId = 0;
}  // namespace SheetMetal

namespace ModlFeature::SketchConverter {
// The call site is written out in full because __func__ would give just "IsValid", without the
// namespaces.
logical IsValid(tag_t feature) { return hx::recorded<logical>(HX_CALL_SITE("Norvik::ModlFeature::SketchConverter::IsValid"), feature); }
}  // namespace ModlFeature::SketchConverter
}  // namespace Norvik

namespace {

// Feature-parameters classes the popup rules name.
const hx::feature::ParmsClassRow popup_parms_rows[] = {
    {"Norvik::FSET_parms", &Norvik::FSET_parmsClassId, nullptr},
    {"Norvik::DAF_parms", &Norvik::DAF_parmsClassId, nullptr},
    {"Norvik::ZORP_FLANGE", &Norvik::ZORP_FLANGEClassId, nullptr},
    {"Norvik::ZORP_UNBEND", &Norvik::ZORP_UNBENDClassId, nullptr},
    {"Norvik::ZORP_REBEND", &Norvik::ZORP_REBENDClassId, nullptr},
    {"Norvik::ZORP_ERIP", &Norvik::ZORP_ERIPClassId, nullptr},
    {"Norvik::ZORP_CONVTOSM", &Norvik::ZORP_CONVTOSMClassId, nullptr},
    {"Norvik::ZORP_3BCORNER", &Norvik::ZORP_3BCORNERClassId, nullptr},
    {"Norvik::ZORP_BRCORNER", &Norvik::ZORP_BRCORNERClassId, nullptr},
    {"Norvik::ZORP_CLCORNER", &Norvik::ZORP_CLCORNERClassId, nullptr},
    {"Norvik::ZORP_SEC_TAB", &Norvik::ZORP_SEC_TABClassId, nullptr},
    {"Norvik::SMSPUNCH_parms", &Norvik::SMSPUNCH_parmsClassId, nullptr},
    {"Norvik::AEROSM_FLANGE_parms", &Norvik::AEROSM_FLANGE_parmsClassId, nullptr},
    {"Norvik::AEROSM_JOGGLE_parms", &Norvik::AEROSM_JOGGLE_parmsClassId, nullptr},
    {"Norvik::AEROSM_UNFORM_parms", &Norvik::AEROSM_UNFORM_parmsClassId, nullptr},
    {"Norvik::AEROSM_REFORM_parms", &Norvik::AEROSM_REFORM_parmsClassId, nullptr},
    {"Norvik::SheetMetal::BendTaper", &Norvik::SheetMetal::BendTaperClassId, nullptr},
    {"Norvik::SheetMetal::FlexibleCable", &Norvik::SheetMetal::FlexibleCableClassId, nullptr},
};
// Built during static initialisation from the rows above, which pair each class name with the id
// variable of that class.
const hx::feature::ParmsClassTable popup_parms_classes{popup_parms_rows};

struct FlagState {
    hx::model::LoggedTable<hx::feature::Flags> flags;
};

FlagState& flag_state() {
    static FlagState s;
    return s;
}

// Clears the table in place, after which hx::feature::flags answers defaults for each feature.
const hx::StateRegistrar reset_flags{"feature flags", [] {
    flag_state().flags.clear();
}};

// The record found under the pointer's own tag must be this very pointer, so a record that is no
// longer the registered one does not count. The tag is read from frec first, which therefore must
// be null or point to a record object.
bool exists(FEATURE_RECORD_p_t frec) { return frec != nullptr && hx::feature::record(frec->Tag()) == frec; }

// False covers both an unsuppressed feature and no feature at all. Callers that need a usable
// feature therefore ask exists as well.
bool suppressed(FEATURE_RECORD_p_t frec) {
    return exists(frec) && FREC_is_suppressed(frec);
}

// Whether one of the feature's suppression reasons is `reason` (it may
// have others besides).
bool suppressed_for(FEATURE_RECORD_p_t frec, int reason) {
    // The flags are a bit set, so the test masks one reason out: flags 5 with reason 4 gives 4 and
    // is true, with reason 2 gives 0 and is false.
    return exists(frec) && (SUP_ask_suppress_flag(frec) & reason) != 0;
}

}  // namespace

// Climbs from the parameters' own class through its parents until class_id is met, so a derived
// class also counts as its base. Class 0 ends the climb, which means asking for class_id 0 answers
// false. The parent links must not form a loop.
logical FREC_parms_is_a(const Norvik::FEATURE_PARMS* parms, Norvik::OM::ClassId class_id) {
    if (parms == nullptr) return false;
    for (Norvik::OM::ClassId cls = parms->ClassId(); cls != 0; cls = hx::feature::parms_class_parent(cls))
        if (cls == class_id) return true;
    return false;
}

int FSET_ask_members_of_set(FEATURE_RECORD_p_t group, int* count, tag_t** members) {
    hx::HostCall call(HX_CALL_SITE(__func__), group, count, members);
    *count = 0;
    *members = nullptr;
    // A feature that is not a group is an error, 1, whereas a group without members below is a
    // success with count 0. The existence test comes first, as the next one reads the record's
    // tag.
    if (!exists(group) || !FREC_parms_is_a(hx::feature::parms_of(group->Tag()), Norvik::FSET_parmsClassId)) return 1;
    const hx::feature::Group* g = hx::feature::group_of(group->Tag());
    const std::vector<tag_t>* list = g ? &g->members : nullptr;
    if (list == nullptr || list->empty()) return 0;
    *members = static_cast<tag_t*>(SM_alloc(list->size() * sizeof(tag_t)));
    // The count is still 0 here, so a failed allocation leaves null and zero and not a count
    // without an array.
    if (*members == nullptr) return 1;
    std::copy(list->begin(), list->end(), *members);
    *count = static_cast<int>(list->size());
    return 0;
}

logical FREC_is_history_free(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    return exists(frec) && hx::feature::flags(frec->Tag()).history_free;
}

// The type set in the feature's flags wins; without one the name of its parameters' class is used,
// and with no parameters either the answer is an empty text. A null pointer is returned only when
// the feature does not exist or the string copy itself gives null.
char* FREC_ask_type(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (!exists(frec)) return nullptr;
    std::string type = hx::feature::flags(frec->Tag()).type;
    if (type.empty()) {
        Norvik::FEATURE_PARMS* parms = hx::feature::parms_of(frec->Tag());
        type = parms ? hx::feature::parms_class_name(parms->ClassId()) : "";
    }
    return SM_string_copy(type.c_str());
}

logical FREC_is_a_feat_frec(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    return exists(frec);
}
logical FREC_is_a_meta_frec(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    // Only null is ruled out before the tag is read; whether the feature is a meta feature is
    // decided by its tag alone, without the exists test used by its neighbours.
    return frec && hx::feature::is_meta(frec->Tag());
}
logical FREC_is_valid_to_make_current_feature(FEATURE_RECORD_p_t frec) { return hx::recorded<logical>(HX_CALL_SITE(__func__), frec); }
logical FREC_has_info_diagnostics(FEATURE_RECORD_p_t frec) { return hx::recorded<logical>(HX_CALL_SITE(__func__), frec); }
logical BOOLEAN_is_boolean_frec(FEATURE_RECORD_p_t frec) { return hx::recorded<logical>(HX_CALL_SITE(__func__), frec); }

logical FREC_is_valid_edit_parms_feat(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    // Both tests are needed: suppressed answers false for a missing feature, so its negation alone
    // would let one through.
    return exists(frec) && !suppressed(frec);
}

logical FREC_is_valid_edit_parms_feat_with_insert_mode(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    return exists(frec) && !suppressed(frec);
}

logical MODL_is_valid_edit_parms_feat(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    return exists(frec) && !suppressed(frec);
}

FEATURE_RECORD_p_t FREC__ask_sketch_of_section(FEATURE_RECORD_p_t frec, logical recurse, void* unused) {
    return hx::recorded<FEATURE_RECORD_p_t>(HX_CALL_SITE(__func__), frec, recurse, unused);
}

tag_t FREC_ask_body_eid(tag_t feature) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature);
    if (call.programmed()) return call.result<tag_t>();
    auto bodies = hx::feature::bodies_of(feature);
    // The first body in the order of bodies_of stands for the feature; one on bodies A and B
    // answers A.
    return bodies.empty() ? NULL_TAG : bodies.front();
}

tag_t FREC_ask_body_eid_p(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<tag_t>();
    if (!exists(frec)) return NULL_TAG;
    auto bodies = hx::feature::bodies_of(frec->Tag());
    return bodies.empty() ? NULL_TAG : bodies.front();
}

int FREC_ask_body_eids(FEATURE_RECORD_p_t frec, int* count, tag_t** bodies) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, count, bodies);
    // Each output is cleared on its own before anything can return, so even a programmed answer or
    // a call with one null argument leaves the other output at zero or null.
    if (count) *count = 0;
    if (bodies) *bodies = nullptr;
    if (call.programmed()) return call.result<int>();
    if (count == nullptr || bodies == nullptr) return 1;
    if (!exists(frec)) return 1;
    const std::vector<tag_t> found = hx::feature::bodies_of(frec->Tag());
    if (found.empty()) return 0;
    *bodies = static_cast<tag_t*>(SM_alloc(found.size() * sizeof(tag_t)));
    if (*bodies == nullptr) return 1;
    for (std::size_t i = 0; i < found.size(); ++i) (*bodies)[i] = found[i];
    *count = static_cast<int>(found.size());
    return 0;
}

tag_t CM_ask_cm_part_of_tag(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<tag_t>();
    // A feature's part is read from its record, that of other objects through the part lookup. A
    // tag whose part cannot be found ends as NULL_TAG.
    tag_t part = hx::feature::record(object) ? hx::feature::part_of(hx::feature::record(object)) : PART_ask_part_of_object(object);
    const hx::part::PartRecord* p = hx::part::find_part(part);
    return p ? p->cm_part : NULL_TAG;
}

logical CM_ask_no_history(tag_t cm_part) {
    hx::HostCall call(HX_CALL_SITE(__func__), cm_part);
    if (call.programmed()) return call.result<logical>();
    // Walks the parts to find the one with this cm_part, the reverse of CM_ask_cm_part_of_tag. The
    // first match decides, and a tag no part carries answers false.
    for (tag_t part : hx::part::all_parts())
        if (const auto* p = hx::part::find_part(part); p && p->cm_part == cm_part) return p->no_history;
    return false;
}

FEATURE_RECORD_p_t MODL_ask_feature_of_rm_entity(tag_t entity) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity);
    if (call.programmed()) return hx::feature::record(call.result<tag_t>());
    // A feature's own tag is refused here, because feature_of_object would hand it straight back.
    // frec_by_eid has no such test, so there a feature's tag yields that feature.
    if (hx::feature::record(entity) != nullptr) return nullptr;
    return hx::feature::record(hx::feature::feature_of_object(entity));
}

FEATURE_RECORD_p_t frec_by_eid(tag_t entity) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity);
    return hx::feature::record(hx::feature::feature_of_object(entity));
}

logical SUP_is_insert_mode_suppressed_frec(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    // Looks at this one reason bit; a feature suppressed for another reason only answers false,
    // unlike SUP_is_feature_actually_suppressed.
    return suppressed_for(frec, SUP_FLAG_INSERT_MODE);
}

logical SUP_is_edu_suppressed_frec(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    return suppressed_for(frec, SUP_FLAG_EDU);
}

logical SUP_is_update_failure_suppressed(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    return suppressed_for(frec, SUP_FLAG_UPDATE_FAILURE);
}

logical SUP_is_feature_actually_suppressed(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    return suppressed(frec);
}

logical SUP_is_manual_suppressed_frec(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    return suppressed_for(frec, SUP_FLAG_MANUAL);
}

logical SUP_is_valid_suppress_feature(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    // Only a feature that exists and is not suppressed yet can be suppressed, so a second request
    // for the same feature is refused.
    return exists(frec) && !suppressed(frec);
}

namespace hx::feature {

// The whole set is replaced, not merged. To change one flag, read the set with flags, alter it and
// put it back.
void set_flags(tag_t feature, Flags flags) { flag_state().flags.put(feature, std::move(flags), "feature flags"); }

// Returns a copy, with default values for a feature that has no entry, so callers need no null
// test and changing the result does not change the table.
Flags flags(tag_t feature) {
    const Flags* f = flag_state().flags.find(feature);
    return f ? *f : Flags{};
}

namespace {
// Held in a function so that the list exists on first use, even when a lookup is added from a
// static initialiser of another file.
std::vector<CurveMakerLookup>& curve_maker_lookups() {
    static std::vector<CurveMakerLookup> lookups;
    return lookups;
}
}  // namespace

void add_curve_maker_lookup(CurveMakerLookup lookup) { curve_maker_lookups().push_back(lookup); }

// Finds the feature an object belongs to in three steps: a feature answers itself, an entity that
// is not a solid goes to the curve maker lookups, and what remains is matched by body against the
// features of its part. NULL_TAG means that no step found one.
tag_t feature_of_object(tag_t object) {
    if (record(object) != nullptr) return object;
    const hx::entity::Entity* e = hx::entity::find(object);
    if (e == nullptr) return NULL_TAG;
    if (e->type != ENTITY_TYPE_SOLID)
        for (CurveMakerLookup lookup : curve_maker_lookups())
            if (const tag_t maker = lookup(object); maker != NULL_TAG) return maker;
    // A solid that is a body stands for itself, and another solid, such as a face, for the body it
    // lies on. An entity that is not a solid is searched for under its own tag.
    tag_t body = e->type == ENTITY_TYPE_SOLID ? (e->subtype == ENTITY_SUBTYPE_BODY ? e->tag : e->body) : e->tag;
    tag_t newest = NULL_TAG;
    const hx::part::PartRecord* p = hx::part::find_part(e->part);
    if (p == nullptr) return NULL_TAG;
    for (tag_t feature : p->features) {
        // There is no early exit, so the last match in the part's list wins. With features F1 and
        // F2 on the body and F3 on another one, the answer is F2.
        for (tag_t b : bodies_of(feature))
            if (b == body) newest = feature;
    }
    return newest;
}

}  // namespace hx::feature

// The call is recorded and nothing more; the feature's flags in this file stay as they were.
void FREC_set_added_yet(tag_t frec, logical added) { hx::recorded<void>(HX_CALL_SITE(__func__), frec, added); }

// No log is consulted here: the answer is whatever the recorded call yields for the feature and
// mode.
int CMP_ask_logged_by_strings(FEATURE_RECORD_p_t frec, int mode) { return hx::recorded<int>(HX_CALL_SITE(__func__), frec, mode); }
