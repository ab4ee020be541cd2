// Feature queries of the stand-in host.
#include "hxfeature/frec_query.h"

#include <map>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxpartdoc/part.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace Norvik {
int FSET_parmsClassId = hx::feature::declare_parms_class("FSET_parms", FEATURE_PARMSClassId);
int DAF_parmsClassId = hx::feature::declare_parms_class("DAF_parms", FEATURE_PARMSClassId);
int SKETCH_PARMSClassId = hx::feature::declare_parms_class("SKETCH_PARMS", FEATURE_PARMSClassId);
int ZORP_FLANGEClassId = hx::feature::declare_parms_class("ZORP_FLANGE", FEATURE_PARMSClassId);
int ZORP_UNBENDClassId = hx::feature::declare_parms_class("ZORP_UNBEND", FEATURE_PARMSClassId);
int ZORP_REBENDClassId = hx::feature::declare_parms_class("ZORP_REBEND", FEATURE_PARMSClassId);
int ZORP_ERIPClassId = hx::feature::declare_parms_class("ZORP_ERIP", FEATURE_PARMSClassId);
int ZORP_CONVTOSMClassId = hx::feature::declare_parms_class("ZORP_CONVTOSM", FEATURE_PARMSClassId);
int ZORP_3BCORNERClassId = hx::feature::declare_parms_class("ZORP_3BCORNER", FEATURE_PARMSClassId);
int ZORP_BRCORNERClassId = hx::feature::declare_parms_class("ZORP_BRCORNER", FEATURE_PARMSClassId);
int ZORP_CLCORNERClassId = hx::feature::declare_parms_class("ZORP_CLCORNER", FEATURE_PARMSClassId);
int ZORP_SEC_TABClassId = hx::feature::declare_parms_class("ZORP_SEC_TAB", FEATURE_PARMSClassId);
int SMSPUNCH_parmsClassId = hx::feature::declare_parms_class("SMSPUNCH_parms", FEATURE_PARMSClassId);
int AEROSM_FLANGE_parmsClassId = hx::feature::declare_parms_class("AEROSM_FLANGE_parms", FEATURE_PARMSClassId);
int AEROSM_JOGGLE_parmsClassId = hx::feature::declare_parms_class("AEROSM_JOGGLE_parms", FEATURE_PARMSClassId);
int AEROSM_UNFORM_parmsClassId = hx::feature::declare_parms_class("AEROSM_UNFORM_parms", FEATURE_PARMSClassId);
int AEROSM_REFORM_parmsClassId = hx::feature::declare_parms_class("AEROSM_REFORM_parms", FEATURE_PARMSClassId);
namespace SheetMetal {
int BendTaperClassId = hx::feature::declare_parms_class("SheetMetal::BendTaper", FEATURE_PARMSClassId);
int FlexibleCableClassId = hx::feature::declare_parms_class("SheetMetal::FlexibleCable", FEATURE_PARMSClassId);
}  // namespace SheetMetal

namespace ModlFeature::SketchConverter {
logical IsValid(tag_t feature) { return hx::recorded<logical>("Norvik::ModlFeature::SketchConverter::IsValid", feature); }
}  // namespace ModlFeature::SketchConverter
}  // namespace Norvik

namespace {

struct FlagState {
    hx::model::LoggedTable<hx::feature::Flags> flags;
};

FlagState& state() {
    static FlagState s;
    return s;
}

const hx::StateRegistrar reset_flags{"feature flags", [] { state().flags.clear(); }};

bool exists(FEATURE_RECORD_p_t frec) { return frec != nullptr && hx::feature::record(frec->Tag()) == frec; }

bool suppressed(FEATURE_RECORD_p_t frec) {
    return exists(frec) && FREC_is_suppressed(frec);
}

}  // namespace

logical FREC_parms_is_a(const Norvik::FEATURE_PARMS* parms, int class_id) {
    if (parms == nullptr) return false;
    for (int cls = parms->ClassId(); cls != 0; cls = hx::feature::parms_class_parent(cls))
        if (cls == class_id) return true;
    return false;
}

logical FREC_is_history_free(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(__func__, frec);
    if (call.programmed()) return call.result<logical>();
    return exists(frec) && hx::feature::flags(frec->Tag()).history_free;
}

char* FREC_ask_type(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(__func__, frec);
    if (!exists(frec)) return nullptr;
    std::string type = hx::feature::flags(frec->Tag()).type;
    if (type.empty()) {
        auto parms = hx::feature::parms_of(frec->Tag());
        type = parms ? hx::feature::parms_class_name(parms->ClassId()) : "";
    }
    return SM_string_copy(type.c_str());
}

logical FREC_is_a_feat_frec(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(__func__, frec);
    if (call.programmed()) return call.result<logical>();
    return exists(frec);
}
logical FREC_is_a_meta_frec(FEATURE_RECORD_p_t frec) { return hx::recorded<logical>(__func__, frec); }
logical FREC_is_valid_to_make_current_feature(FEATURE_RECORD_p_t frec) { return hx::recorded<logical>(__func__, frec); }
logical FREC_is_browseable_with_insert_mode(FEATURE_RECORD_p_t frec) { return hx::recorded<logical>(__func__, frec); }
logical FREC_can_be_copied(FEATURE_RECORD_p_t frec) { return hx::recorded<logical>(__func__, frec); }
logical FREC_has_info_diagnostics(FEATURE_RECORD_p_t frec) { return hx::recorded<logical>(__func__, frec); }
logical BOOLEAN_is_boolean_frec(FEATURE_RECORD_p_t frec) { return hx::recorded<logical>(__func__, frec); }

logical FREC_is_valid_edit_parms_feat(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(__func__, frec);
    if (call.programmed()) return call.result<logical>();
    return exists(frec) && !suppressed(frec);
}

logical FREC_is_valid_edit_parms_feat_with_insert_mode(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(__func__, frec);
    if (call.programmed()) return call.result<logical>();
    return exists(frec) && !suppressed(frec);
}

logical MODL_is_valid_edit_parms_feat(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(__func__, frec);
    if (call.programmed()) return call.result<logical>();
    return exists(frec) && !suppressed(frec);
}

FEATURE_RECORD_p_t FREC__ask_sketch_of_section(FEATURE_RECORD_p_t frec, logical recurse, void* unused) {
    return hx::recorded<FEATURE_RECORD_p_t>(__func__, frec, recurse, unused);
}

tag_t FREC_ask_body_eid(tag_t feature) {
    hx::HostCall call(__func__, feature);
    if (call.programmed()) return call.result<tag_t>();
    auto bodies = hx::feature::bodies_of(feature);
    return bodies.empty() ? NULL_TAG : bodies.front();
}

tag_t FREC_ask_body_eid_p(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(__func__, frec);
    if (call.programmed()) return call.result<tag_t>();
    if (!exists(frec)) return NULL_TAG;
    auto bodies = hx::feature::bodies_of(frec->Tag());
    return bodies.empty() ? NULL_TAG : bodies.front();
}

int FMI_invoke_ask_parents(FEATURE_RECORD_p_t frec, int option, int* count, FEATURE_RECORD_p_t** parents) {
    hx::HostCall call(__func__, frec, option, count, parents);
    *count = 0;
    *parents = nullptr;
    return call.result<int>();
}

tag_t CM_ask_cm_part_of_tag(tag_t object) {
    hx::HostCall call(__func__, object);
    if (call.programmed()) return call.result<tag_t>();
    tag_t part = hx::feature::record(object) ? hx::feature::part_of(object) : PART_ask_part_of_object(object);
    const hx::part::PartRecord* p = hx::part::find_part(part);
    return p ? p->cm_part : NULL_TAG;
}

logical CM_ask_no_history(tag_t cm_part) {
    hx::HostCall call(__func__, cm_part);
    if (call.programmed()) return call.result<logical>();
    for (tag_t part : hx::part::all_parts())
        if (const auto* p = hx::part::find_part(part); p && p->cm_part == cm_part) return p->no_history;
    return false;
}

FEATURE_RECORD_p_t MODL_ask_feature_of_rm_entity(tag_t entity) {
    hx::HostCall call(__func__, entity);
    if (hx::feature::record(entity) != nullptr) return nullptr;
    return hx::feature::record(hx::feature::feature_of_object(entity));
}

FEATURE_RECORD_p_t frec_by_eid(tag_t entity) {
    hx::HostCall call(__func__, entity);
    return hx::feature::record(hx::feature::feature_of_object(entity));
}

logical SUP_is_insert_mode_suppressed_frec(FEATURE_RECORD_p_t frec) { return hx::recorded<logical>(__func__, frec); }

logical SUP_is_feature_actually_suppressed(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(__func__, frec);
    if (call.programmed()) return call.result<logical>();
    return suppressed(frec);
}

logical SUP_is_manual_suppressed_frec(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(__func__, frec);
    if (call.programmed()) return call.result<logical>();
    return suppressed(frec);
}

logical SUP_is_valid_suppress_feature(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(__func__, frec);
    if (call.programmed()) return call.result<logical>();
    return exists(frec) && !suppressed(frec);
}

namespace hx::feature {

void set_flags(tag_t feature, Flags flags) { state().flags.put(feature, std::move(flags), "feature flags"); }

Flags flags(tag_t feature) {
    const Flags* f = state().flags.find(feature);
    return f ? *f : Flags{};
}

tag_t feature_of_object(tag_t object) {
    if (record(object) != nullptr) return object;
    const hx::entity::Entity* e = hx::entity::find(object);
    if (e == nullptr) return NULL_TAG;
    tag_t body = e->type == ENTITY_TYPE_SOLID ? (e->subtype == ENTITY_SUBTYPE_BODY ? e->tag : e->body) : e->tag;
    tag_t newest = NULL_TAG;
    const hx::part::PartRecord* p = hx::part::find_part(e->part);
    if (p == nullptr) return NULL_TAG;
    for (tag_t feature : p->features) {
        for (tag_t b : bodies_of(feature))
            if (b == body) newest = feature;
    }
    return newest;
}

}  // namespace hx::feature
