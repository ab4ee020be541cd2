// Styled blend services of the host that the command's dialog calls: the
// adjacent blends a picked edge stands for, their settings taken over, and
// the rebuilt blend face's deviation check.
#pragma once

#include "hxcore/types.h"
#include "hxmodelgeom/stybld.h"

// The kind of a styled blend feature's edge (3 and 4: the edges along which
// another styled blend can meet it; 0 for an edge of no styled blend).
int STYBLD_get_feature_edge_from_eid(tag_t edge);
// Makes the edge (NULL_TAG: none) adjacent blend `which` (1 or 2) of the
// record: its edge, feature and link are set, its geometry is read at the
// next update. 0, or STYBLD_ERR_BAD_ARGUMENT.
int STYBLD_set_adjacent_blend(STYBLD_data_s* data, int which, tag_t edge);
// Fills the adjacent blocks of an edited feature's record from its adjacent
// edges. 0 or a code.
int STYBLD_retrieve_adjacent_blends(STYBLD_data_s* data);
// Takes the settings the adjacent blends impose into the record's
// parameter block: 0, or -2 when nothing was to be taken.
int STYBLD_set_compatible_by_adjacent(STYBLD_data_s* data);
// Non-zero when the rebuilt blend face deviates from the blend by more than
// the rebuild tolerances (`samples` points per direction).
int STYBLD_blend_face_check_deviations(STYBLD_data_s* data, int samples);
