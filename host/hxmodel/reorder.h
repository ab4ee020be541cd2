// Feature order operations of the modeling library: the features that may be
// reordered, the reorder itself (undoable), instance sets, the feature of a
// displayed object and the feature unhighlight.
#pragma once

#include "hxfeature/frec.h"

inline constexpr int REORDER_ERR_NO_REFERENCE = 1120001;  // no live reference feature
inline constexpr int REORDER_ERR_BAD_FEATURE = 1120002;   // a feature to move is the reference, dead or of another part
inline constexpr int REORDER_ERR_BAD_METHOD = 1120003;    // method neither 1 (before) nor 2 (after)

// Every feature of the part that may be reordered, in the part's feature
// order; an allocated array (SM_free). 0, or PART_ERR_NO_PART.
int filter_reorder_feature(tag_t part, int* count, FEATURE_RECORD_p_t** frecs);
// Moves `features` (in the order given) just before (method 1) or after
// (method 2) `reference` in the part's feature order. Undoable. Answers 0, or
// an error code (also written to *error) and changes nothing.
int reorder_feature(FEATURE_RECORD_p_t reference, int count, FEATURE_RECORD_p_t* features, int method, int flag,
                    int* error);
// Comparator of features by their position in their part's feature order
// (negative, 0, positive), and a sort of an array with such a comparator.
int FREC_sort_frecs(FEATURE_RECORD_p_t a, FEATURE_RECORD_p_t b);
void CM_sort_node_list(FEATURE_RECORD_p_t* frecs, int count, int (*compare)(FEATURE_RECORD_p_t, FEATURE_RECORD_p_t));
// True when the feature is hidden because it is suppressed in insert mode.
logical SUP_is_insert_mode_suppressed_frec(FEATURE_RECORD_p_t frec);
// The instance set a feature is an instance of, null when it is none.
FEATURE_RECORD_p_t ISET_ask_set_of_instance(FEATURE_RECORD_p_t frec);
// The master feature of an instance set, null when it has none.
FEATURE_RECORD_p_t ISET_ask_master_feature(FEATURE_RECORD_p_t set);
// The feature of a picked display object: a feature itself, or the latest
// feature on a picked body; null for anything else.
FEATURE_RECORD_p_t MOD_UI_ask_frec_of_disp_entity(tag_t object);
void MODL_unhighlight_frec(FEATURE_RECORD_p_t frec);

namespace hx::feature {
// Makes `instance` an instance of the set `set`, whose master is `master`
// (NULL_TAG: none). Fixture data of the session.
void make_instance(tag_t instance, tag_t set, tag_t master);
}  // namespace hx::feature
