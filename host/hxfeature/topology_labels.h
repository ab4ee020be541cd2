// The feature labels of faces and edges: which features made a face, or the
// faces either side of an edge, so that a command editing a feature can
// refuse topology made after it. And the kernel edge an edge reference
// stands for on the top target body.
#pragma once

#include "hxcore/types.h"
#include "hxfeature/frec.h"

inline constexpr int EREF_ERR_NO_REFERENCE = 1090201;  // no live reference of that tag
inline constexpr int EREF_ERR_NO_EDGE = 1090202;       // no live edge or datum axis to refer to
inline constexpr int EREF_ERR_BAD_LABEL = 1090203;     // no label, or one naming no live feature
inline constexpr int EREF_ERR_INVALID_DIRECTION = 1090204;  // the referenced object gives no direction

// A feature's label of an edge: the features that made it, the label of
// the face it bounds, its own number.
struct EREF_edge_label_s {
    FEATURE_RECORD_p_t frec;
    FEATURE_RECORD_p_t other_frec;
    int face_label;
    int edge_label;
};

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

// A new edge reference to a live edge, or to a datum axis standing for one,
// carrying the label (undoable); it is one of its part's reference nodes
// from then on (CM_search_node_list, hxfeature/cm_list.h). 0 and *eref the
// reference. Bad input makes nothing and leaves *eref NULL_TAG:
// EREF_ERR_NO_EDGE (a deleted edge, anything but an edge or a datum axis),
// EREF_ERR_BAD_LABEL (a null label or out-value, a first feature that is no
// live feature, a second one neither null nor live).
int EREF_create_eref(tag_t entity, const EREF_edge_label_s* label, tag_t* eref);

// Whether the edge reference carries the label, as the match function of a
// node-list search: 1 when it does, 0 when not. A reference EREF_create_eref
// made carries the label it was made with; any other the features either
// side of its edge (EREF_ask_edge_label_of_eref) with the numbers 0. The
// features compare in either order, the numbers exactly.
// EREF_ERR_NO_REFERENCE for a tag that is no live edge reference or one
// whose edge or axis was deleted, EREF_ERR_BAD_LABEL for a null label. A
// fault in return form answers EREF_ERR_NO_REFERENCE (1 is an answer).
int EREF_search_edge_label(tag_t eref, const EREF_edge_label_s* label);

// What an edge reference says of the line it names: a point on it, its
// unit direction and the host id of the referenced object (a datum axis
// answers its own tag; an edge NULL_TAG). 0; EREF_ERR_INVALID_DIRECTION
// for an object of no direction (an edge, an axis of no length: point and
// direction zero); EREF_ERR_NO_REFERENCE for no live edge reference. Null
// out-values are not written.
struct EREF_edge_ref_data_s {
    double point[3];
    double direction[3];
    tag_t eid;
};
int get_edge_ref_data(tag_t eref, EREF_edge_ref_data_s* data);
// Lets go of an edge reference the caller asked for (recorded).
void qm9007(tag_t eref);
