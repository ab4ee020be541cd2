// The styled corner's preview faces: which edges of the preview face meet
// which edges of the other faces, so that references can follow from one
// to the other.
#pragma once

#include "hxcore/types.h"

inline constexpr int SCAO_ERR_BAD_ARGUMENT = 1790058;  // a null output, a count outside 2 to 4, a face that is gone

// faces[0] is the preview face, faces[1] to faces[count - 1] the faces of
// the blend bodies (count 2 to 4). Pair k (up to three) joins an edge of
// the preview face (edges[0][k]) with one of face k + 1 (edges[1][k]):
// their shared edge when they share one, else the preview face's k-th edge
// with the other face's first (the stand-in pairs by position where the
// host matches edges by their geometry). 0 with the pairs in *n_pairs;
// with an error *n_pairs is 0 and the rows are NULL_TAG.
int SCAO_get_preselected_animate_face_edges(const tag_t* faces, int count, int* n_pairs, tag_t edges[2][3]);
