// Putting an edited surface back into its body: how a face of a feature is
// replaced, replacing faces of a solid by a surface, knitting sheets into
// one body, replacing a feature's one-face body, stripping a body of its
// features, pairing the edges of an old and a new face, and labelling
// free edges. Recorded but for the face replacement (event
// `faces.replaced` {list, surface, keep sense}): tests and sessions
// program the answers they need.
#pragma once

#include "hxfeature/frec.h"
#include "hxfeature/topology_labels.h"

// The replacement mode of the referenced face: 1 a face of a solid, 2 a
// sheet. 0.
int j4300b(const tag_t* fref, int* mode);
// Replaces the kernel faces of the list (type 10001) by the kernel surface;
// keep_sense 1 keeps the faces' sense. *error 0 or a kernel code.
int ui_replace_brep_faces(tag_t face_list, tag_t surface, int keep_sense, int* error);
// Knits the sheets of the list (type 10003) within the tolerance: *body the
// knitted kernel body, *failed 1 when they did not knit. Answers the error.
int knit_sheets(tag_t sheet_list, double tolerance, int mode, int check, tag_t* body, int* failed);
// Takes the features off a kernel body.
int delete_body_ftrs(tag_t kernel_body);
// The edges of `new_face` matching those of `old_face` (kernel tags): two
// host blocks of *count edges each (SM_free).
int find_corresponding_edge(tag_t old_face, tag_t new_face, int* count, tag_t** old_edges, tag_t** new_edges);
// Replaces the one-face body of the feature by `new_body` (kernel), mapping
// the old face and the paired edges: *new_face the face that took the old
// one's place.
int BREP_replace_body_of_frec(FEATURE_RECORD_p_t frec, tag_t new_body, int mode, tag_t old_face, tag_t* new_face,
                              int count, const tag_t* old_edges, const tag_t* new_edges);

// Recorded: gives the edge the label (EREF_edge_label_s, hxfeature/topology_labels.h).
int EREF_set_edge_label_of_edge(tag_t edge, const EREF_edge_label_s* label);
// The edge-reference attribute of an edge (NULL_TAG for none).
int CM_ATTR_ask_edgr_attribute(tag_t edge, tag_t* attribute);
