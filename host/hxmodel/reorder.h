// Feature order operations of the modeling library: the features that may be
// reordered, the reorder itself (undoable), the feature of a displayed
// object. Instance sets: hxmodel/modl_query.h; the feature unhighlight:
// hxmodel/divide.h.
#pragma once

#include "hxfeature/cm_list.h"
#include "hxfeature/frec.h"

inline constexpr int REORDER_ERR_NO_REFERENCE = 1120101;  // no live reference feature
inline constexpr int REORDER_ERR_BAD_FEATURE = 1120102;   // a feature to move is the reference, dead or of another part
inline constexpr int REORDER_ERR_BAD_METHOD = 1120103;    // method neither 1 (before) nor 2 (after)

// Every feature of the part that may be reordered, in the part's feature
// order; an allocated array (SM_free). 0, or PART_ERR_NO_PART.
int filter_reorder_feature(tag_t part, int* count, FEATURE_RECORD_p_t** frecs);
// Moves the features of the node list (in list order) just before (method
// 1) or after (method 2) `reference` in the part's feature order. Undoable.
// Answers 0, or an error code (also written to *error) and changes nothing.
int reorder_feature(FEATURE_RECORD_p_t reference, Norvik::CM_LIST* features, int method, int flag, int* error);
// Comparator of features by their position in their part's feature order
// (negative, 0, positive), and a sort of an array with such a comparator.
int FREC_sort_frecs(FEATURE_RECORD_p_t a, FEATURE_RECORD_p_t b);
void CM_sort_node_list(FEATURE_RECORD_p_t* frecs, int count, int (*compare)(FEATURE_RECORD_p_t, FEATURE_RECORD_p_t));
// The feature of a picked display object (a feature is its own, an entity
// gives the newest feature on its body); null for anything else.
FEATURE_RECORD_p_t MOD_UI_ask_frec_of_disp_entity(tag_t object);
// Makes the feature the youngest of its part's features (last in the
// order). Undoable. 0, or REORDER_ERR_BAD_FEATURE for no live feature.
int FREC_reorder_frec_as_youngest_in_part(FEATURE_RECORD_p_t frec);
