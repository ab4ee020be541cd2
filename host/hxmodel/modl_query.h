// Modeling queries the popup rules ask of a feature or an object: which
// edits apply, reorder targets, feature groups and instances, dimensions,
// and the modeling preferences that choose default actions.
#pragma once

#include "hxcore/om_set.h"
#include "hxfeature/frec.h"

// The feature of an object (a feature tag is its own); 0, or 1 for none.
int MODL_GetFeatureOfObject(tag_t object, tag_t* feature);
tag_t MODL_ask_feature_of_general_object(tag_t object);
// The dual of an object: of a feature the object it stands for (a sketch's
// feature: the sketch), of such an object its feature. False with *dual
// NULL_TAG when the object has none.
logical MODL_map_object_to_dual_object(tag_t object, tag_t* dual);
// The entity that displays a referenced object; the stand-in answers the
// object itself (a test programs another answer).
tag_t MOD_UI_disp_entity_of_ref(tag_t object);
// The feature an object belongs to: a feature itself, the feature that made
// an entity or a dimension; null for none.
FEATURE_RECORD_p_t MODL_ask_parent_frec(tag_t object);
// The feature of an object: its dual feature (a sketch's sketch feature),
// else the feature it belongs to (MODL_ask_parent_frec); null for none.
FEATURE_RECORD_p_t get_feature_record_by_eid(tag_t eid);
// The feature's type name, a copy the caller frees with SM_free; answers 0.
int MODL_ask_feat_type(tag_t feature, char** type);

// Each takes any object and answers for its feature; false without one.
logical MODL_is_feature_valid_to_make_current(tag_t object);
// Whether the object may be used by the feature: it is older than the
// feature (created before it). `mode` as the library passes it (1).
logical MODL_check_eid_time_stamp(FEATURE_RECORD_p_t frec, tag_t object, int mode);
// Draws the host's attention to the feature (mode 1: the feature being
// edited, shown in the part navigator). Recorded.
void MODL_feature_attention(int mode, FEATURE_RECORD_p_t frec);
// The selection filter of a simple-solid feature's edit, handed to the
// default selection scope with the feature as its data (recorded: true
// unless programmed).
logical MODL_edit_simple_solid_filter(tag_t object, void* frec);
// The features of the feature's part at which an object the feature made
// may be placed: the feature and those after it, in feature order (host
// allocator, SM_free; null with a count of 0). 0 or FREC_ERR_NO_FEATURE.
int MODL_ask_reorder_features(FEATURE_RECORD_p_t frec, int* count, FEATURE_RECORD_p_t** frecs);
logical MODL_is_feature_valid_to_display_dimensions(tag_t object);
logical MODL_is_feature_valid_to_edit_parms(tag_t object);  // a feature that is not suppressed
logical MODL_is_feature_valid_to_position(tag_t object);
logical MODL_is_feature_valid_to_suppress(tag_t object);    // a feature that is not suppressed
logical MODL_is_feature_valid_to_unsuppress(tag_t object);  // a suppressed feature
logical MODL_is_feature_valid_to_group(tag_t object);
logical MODL_is_feature_valid_to_replace_parent(tag_t object);
logical MODL_is_feature_valid_to_delete(tag_t object);      // any feature
// Any feature may be reordered.
logical MODL_is_valid_reorder_feature(FEATURE_RECORD_p_t frec);
// The features those of `features` (an object-manager set of feature
// records) may be moved before (after): those earlier (later) in the part's
// order than all of them, nearest first, at most `max`; `more` tells whether
// there are further ones. The array is the caller's (SM_free). 0, or 1 for
// an empty set or one holding no live feature of a part.
int MODL_build_reorder_before_list(Norvik::OM::Set* features, int max, FEATURE_RECORD_p_t** targets, int* n_targets,
                                   logical* more);
int MODL_build_reorder_after_list(Norvik::OM::Set* features, int max, FEATURE_RECORD_p_t** targets, int* n_targets,
                                  logical* more);
// The edit preference: 1 edits with rollback by default.
int MODL_ask_edit_pref();
int JAX_MODL_PREFS_get_sketch_default_action();

// Feature groups: a group's members are in its FSET_parms.
logical FSET_frec_is_a_member(FEATURE_RECORD_p_t frec);
logical FSET_frec_is_a_hidden_member(FEATURE_RECORD_p_t frec);
// 0 when the group's hidden flag may take `hidden`.
int FSET_IsValidSetHiddenFlag(FEATURE_RECORD_p_t group, logical hidden);
// A new set of the features and, for each feature group among them, the
// group's members (the caller deletes the set). 0; with a fault, null.
int FSET_get_frecs_of_fsets(int count, FEATURE_RECORD_p_t* features, Norvik::OM::Set** set);
// The expressions that drive the features (FREC_ask_exps_of_frec), each
// once in feature order, with their names: two host blocks of *n_exps
// entries (SM_free each name and both arrays; null with none). 0, 1 for a
// null out-value or a bad count, or OM_ERR_NO_MEMORY (outputs cleared).
int FSET_collect_parent_exps(FEATURE_RECORD_p_t* features, int count, int* n_exps, tag_t** exps, char*** names);
// Whether placing a feature interrupts the update on a warning (recorded,
// false unless programmed).
logical JAX_MODL_PREFS_get_interrupt_update_on_warning();
logical ACUT_is_acut_frec(FEATURE_RECORD_p_t frec);
// Instances: whether a feature is an instance and its initial master (from
// the instance arrays, hxmodel/iset.h, else the hole records, hole_edit.h);
// the instance set a feature belongs to and the set's master feature (null
// when none; hx::iset::create_array, hx::feature::make_instance).
logical ISET_is_an_instance_frec(FEATURE_RECORD_p_t frec);
FEATURE_RECORD_p_t ISET_ask_initial_master_of_ins(FEATURE_RECORD_p_t frec);
FEATURE_RECORD_p_t ISET_ask_set_of_instance(FEATURE_RECORD_p_t frec);
FEATURE_RECORD_p_t ISET_ask_master_feature(FEATURE_RECORD_p_t set);
logical BREP_is_a_brep_feature(FEATURE_RECORD_p_t frec);

namespace hx::feature {
// Makes `instance` an instance of the set `set`, whose master is `master`
// (NULL_TAG: none), without making an array of a kind. Undoable.
void make_instance(tag_t instance, tag_t set, tag_t master);
}  // namespace hx::feature

namespace Norvik::ModlFeature {
logical AllowFeatureDimensionApp();
// 0 when the sketch can be made external (internal): sketches only.
int CanMakeSketchExternal(FEATURE_RECORD* frec);
int CanMakeSketchInternal(FEATURE_RECORD* frec);
logical IsValueEditableFeatureDimension(tag_t object, void* unused);
// A feature dimension that may show as PMI; `is_pmi` tells whether it does.
logical IsConvertableFeatureDimension(tag_t object, logical* is_pmi);
logical IsFeatureDimension(tag_t object, FEATURE_RECORD** feature);
// A feature dimension may be deleted unless it is locked.
logical IsDimensionDeletable(tag_t object);
}  // namespace Norvik::ModlFeature

namespace Norvik::ModlUtilsUI::FreeFormModelingPreferences {
int GetSplineDefaultAction();
}  // namespace Norvik::ModlUtilsUI::FreeFormModelingPreferences

namespace hx::model {
// Makes `feature` and `object` each other's dual (session state).
void set_dual(tag_t feature, tag_t object);
// The dual of a feature or object, NULL_TAG for none (not journaled).
tag_t dual_of(tag_t object);
}  // namespace hx::model

// Reports the error of the code a modeling command ended with, as the
// modeling application does after its commands (recorded). Answers 0.
int MODL_handle_errors(int code);
