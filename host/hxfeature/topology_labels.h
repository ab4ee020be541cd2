// The feature labels of faces and edges: which features made a face, or the
// faces either side of an edge, so that a command editing a feature can
// refuse topology made after it. And the kernel edge an edge reference
// stands for on the top target body.
#pragma once

#include "hxcore/types.h"
#include "hxfeature/frec.h"

inline constexpr int EREF_ERR_NO_REFERENCE = 1090201;  // no live reference of that tag

// The kernel tag of the edge the reference names.
int EREF_ask_edge_on_top_target(tag_t eref, tag_t* kernel_edge);
// The kernel edge of the reference when that edge lies on the body of
// kernel tag `kernel_body`; NULL_TAG when the edge is gone or on another body.
tag_t EREF_ask_edge_of_eref_1(tag_t eref, tag_t kernel_body);
// The two features the edge's label names (those of the faces either side;
// the same one twice for an edge with one face).
int EREF_ask_edge_label_of_eref(tag_t eref, FEATURE_RECORD_p_t* first, FEATURE_RECORD_p_t* second);
// The feature the face's label names.
int FREF_ask_face_label_of_fref(tag_t fref, FEATURE_RECORD_p_t* frec);
// The face references of a kernel face, an allocated array (SM_free): the
// stand-in's faces have one each. 0, or EREF_ERR_NO_REFERENCE for no face
// (1 when no memory is left).
int FREF_ask_frefs_of_face(tag_t face, int* count, tag_t** frefs);
