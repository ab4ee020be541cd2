// Queries on features that menus and popup rules ask: the feature of any
// object, what a feature is (its type name, history-free, a group, its
// parameters' class), its suppression and whether the usual edits apply.
// Flags the part model does not keep (history-free, type name) are set by
// tests and sessions through hx::feature::set_flags.
#pragma once

#include <string>
#include <vector>

#include "hxcore/om_set.h"
#include "hxfeature/frec.h"

namespace Norvik {
// Feature-parameters classes the popup rules name.
extern OM::ClassId FSET_parmsClassId;
extern OM::ClassId DAF_parmsClassId;
extern OM::ClassId ZORP_FLANGEClassId;
extern OM::ClassId ZORP_UNBENDClassId;
extern OM::ClassId ZORP_REBENDClassId;
extern OM::ClassId ZORP_ERIPClassId;
extern OM::ClassId ZORP_CONVTOSMClassId;
extern OM::ClassId ZORP_3BCORNERClassId;
extern OM::ClassId ZORP_BRCORNERClassId;
extern OM::ClassId ZORP_CLCORNERClassId;
extern OM::ClassId ZORP_SEC_TABClassId;
extern OM::ClassId SMSPUNCH_parmsClassId;
extern OM::ClassId AEROSM_FLANGE_parmsClassId;
extern OM::ClassId AEROSM_JOGGLE_parmsClassId;
extern OM::ClassId AEROSM_UNFORM_parmsClassId;
extern OM::ClassId AEROSM_REFORM_parmsClassId;
namespace SheetMetal {
extern OM::ClassId BendTaperClassId;
extern OM::ClassId FlexibleCableClassId;
}  // namespace SheetMetal

namespace ModlFeature::SketchConverter {
logical IsValid(tag_t feature);
}
}  // namespace Norvik

// True when the parameters are of `class_id` or one of its subclasses.
logical FREC_parms_is_a(const Norvik::FEATURE_PARMS* parms, Norvik::OM::ClassId class_id);
// The member features of a feature group, in order, an allocated array
// (SM_free); a count of 0 for a group without members. 0, or 1 for a feature
// that is not a group.
int FSET_ask_members_of_set(FEATURE_RECORD_p_t group, int* count, tag_t** members);
// The record's own query whether the feature was made without history.
logical FREC_is_history_free(FEATURE_RECORD_p_t frec);
// The feature's type name ("BLOCK", "SPOT_WELD"), a copy the caller frees.
char* FREC_ask_type(FEATURE_RECORD_p_t frec);

logical FREC_is_a_feat_frec(FEATURE_RECORD_p_t frec);
logical FREC_is_a_meta_frec(FEATURE_RECORD_p_t frec);
logical FREC_is_valid_to_make_current_feature(FEATURE_RECORD_p_t frec);
logical FREC_is_browseable_with_insert_mode(FEATURE_RECORD_p_t frec);
logical FREC_can_be_copied(FEATURE_RECORD_p_t frec);
logical FREC_has_info_diagnostics(FEATURE_RECORD_p_t frec);
// The feature exists and is not suppressed.
logical FREC_is_valid_edit_parms_feat(FEATURE_RECORD_p_t frec);
logical FREC_is_valid_edit_parms_feat_with_insert_mode(FEATURE_RECORD_p_t frec);
logical MODL_is_valid_edit_parms_feat(FEATURE_RECORD_p_t frec);
logical BOOLEAN_is_boolean_frec(FEATURE_RECORD_p_t frec);
// The sketch feature a section-based feature is built on, null for none.
FEATURE_RECORD_p_t FREC__ask_sketch_of_section(FEATURE_RECORD_p_t frec, logical recurse, void* unused);
// The feature's first body, NULL_TAG for none.
tag_t FREC_ask_body_eid(tag_t feature);
tag_t FREC_ask_body_eid_p(FEATURE_RECORD_p_t frec);
// Every body the feature lives on, in order: *count and a new array (SM_free;
// null for none). 0, or 1 for no live feature or a null out-value.
int FREC_ask_body_eids(FEATURE_RECORD_p_t frec, int* count, tag_t** bodies);
// Adds the feature's declared parents (hx::feature::set_parents) to the
// caller's object-manager set of feature records, those not in it yet;
// option 1 also their parents, recursively. 0, or FREC_ERR_NO_FEATURE.
int FMI_invoke_ask_parents(FEATURE_RECORD_p_t frec, int option, Norvik::OM::Set* parents);
// The feature-model record of the part holding the object.
tag_t CM_ask_cm_part_of_tag(tag_t object);
// The no-history flag of a feature-model record.
logical CM_ask_no_history(tag_t cm_part);
// The feature an entity belongs to (the newest feature on its body), null for none.
FEATURE_RECORD_p_t MODL_ask_feature_of_rm_entity(tag_t entity);
FEATURE_RECORD_p_t frec_by_eid(tag_t entity);

// Marks a feature record as added to the model (it takes part in updates).
void FREC_set_added_yet(tag_t frec, logical added);

logical SUP_is_insert_mode_suppressed_frec(FEATURE_RECORD_p_t frec);
logical SUP_is_feature_actually_suppressed(FEATURE_RECORD_p_t frec);
logical SUP_is_manual_suppressed_frec(FEATURE_RECORD_p_t frec);
// Whether the update's failure on the feature suppressed it (among other reasons).
logical SUP_is_update_failure_suppressed(FEATURE_RECORD_p_t frec);
// The feature exists and is not suppressed.
logical SUP_is_valid_suppress_feature(FEATURE_RECORD_p_t frec);

// The feature the host is redefining (CM_set_redef_frec), null for none.
FEATURE_RECORD_p_t CM_ask_redef_frec();
// The master an instance feature was first made from (the master of its
// instance array), null for none.
FEATURE_RECORD_p_t get_initial_master(FEATURE_RECORD_p_t frec);
// Lets the host log the strings the feature is made by (recorded).
int CMP_ask_logged_by_strings(FEATURE_RECORD_p_t frec, int mode);

namespace hx::feature {

struct Flags {
    bool history_free = false;
    std::string type;  // empty: the name of the parameters' class
    bool shown = true;  // the feature's own display state
};

void set_flags(tag_t feature, Flags flags);
// A feature group (parameters of FSET_parms, or of `class_id` derived from
// it) with these members. Undoable.
tag_t create_group(tag_t part, const std::string& name, std::vector<tag_t> members, ClassId class_id = 0);
Flags flags(tag_t feature);
// The feature of a feature tag (itself), a dimension or an entity; NULL_TAG for none.
tag_t feature_of_object(tag_t object);

}  // namespace hx::feature
