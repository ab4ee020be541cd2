// Feature data that commands read beside the feature record: the entity id
// of a feature record, the data of a reverse-normal feature and the count of
// the work part's top-level target bodies.
#pragma once

#include "hxfeature/frec.h"

// What a reverse-normal feature holds: its sheet and the direction the
// sheet's normal points after the reversal.
struct FLIPNORMAL_data_s {
    tag_t sheet;
    double direction[3];
};

// The entity id of a feature record (the feature's tag); NULL_TAG for none.
tag_t CM_ask_eid_of_object(FEATURE_RECORD_p_t frec);
// The data of the reverse-normal feature with entity id `feature`: 0, or
// FREC_ERR_NO_FEATURE for an id that is no reverse-normal feature.
int FLIPNORMAL_get_data(tag_t feature, FLIPNORMAL_data_s* data);
// Top-level target bodies of a part: solids into *solids, all bodies into *targets.
int BREF_ask_num_of_top_targets(tag_t part, int* solids, int* targets);
// The feature's name as the user knows it, "Name(time stamp)", from the host
// allocator (the caller frees it); null for no feature.
char* get_proper_feature_name(FEATURE_RECORD_p_t frec);
