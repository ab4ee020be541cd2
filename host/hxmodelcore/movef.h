// Move face: the create and edit functions the move-face step dialog applies.
#pragma once

#include "hxcore/types.h"

// The move-face command's record. `edited_feature` is the feature an edit
// changes, NULL_TAG when the command creates one; the rest is the host's.
struct MOVEF_data_t {
    tag_t edited_feature;
    int motion_type;
    tag_t* faces;
    int face_count;
};

// Each answers 0 or a host error code (recorded).
int MOVEF_create(MOVEF_data_t* data);
int MOVEF_edit(MOVEF_data_t* data);
