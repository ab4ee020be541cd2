// Modelling services the sheet-boundary edits use: filling holes of a
// sheet, replacing chains of its edges by the imprint of bounding objects,
// trimming the imprinted sheet to the kept faces, handing the result to the
// feature model, and the chain check of picked edges.
//
// The stand-in records the changes (events below) and answers what a test
// programs; an edge chain is connected when its edges meet at vertices.
#pragma once

#include "hxcore/types.h"

// A bounding object of an edge replacement, one per object, handed to
// TS_replace_edge.
enum BOUND_DATA_kind_t {
    BOUND_FACE = 1,
    BOUND_EXISTING_PLANE = 2,
    BOUND_CREATED_PLANE = 3,
    BOUND_ALONG_NORMAL = 4,
    BOUND_ALONG_VECTOR = 5,
};
struct BOUND_DATA {
    int kind = 0;                     // BOUND_DATA_kind_t
    tag_t object = NULL_TAG;          // the face, plane, curve or edge
    tag_t plane_surface = NULL_TAG;   // kernel plane surface (planes)
    double vector[3] = {0, 0, 0};     // projection vector (BOUND_ALONG_VECTOR)
};

// Fills the holes bounded by the kernel faces of the list (type 10003) in
// the sheet body (host tag). *error 0 or the kernel's code; answers *error.
// Event `sheet.holes-filled` {body, face count}; undoable.
int ts1010h(const tag_t* body, const tag_t* face_list, int* error);

// Whether the kernel edges form one chain (each meets the next at a
// vertex): *ordered a new block of the edges in chain order (SM_free),
// *n_ordered their count, *closed 1 for a closed chain, *start the chain's
// first vertex, *connected 1 or 0. 0, or 1 for a null argument.
int TS_get_edge_connection(int count, const tag_t* kernel_edges, int* n_ordered, tag_t** ordered, int* closed,
                           tag_t* start, int* connected);

// Removes the parameters of a kernel body (its features' history). 0 or a
// host error. Recorded.
int ts_make_body_dumb(tag_t kernel_body);

// Replaces each pair's edges (kernel tags) by the imprint of its bounding
// objects on the face (host tag), within the tolerance (kernel units):
// *sheet the imprinted sheet body (host tag; the face's own body unless
// programmed), *error 0 or the kernel's code. Event `sheet.edges-replaced`
// {face, pair count, object count}. Answers *error.
int TS_replace_edge(tag_t face, tag_t* const* edges, const int* edge_counts, BOUND_DATA* const* objects,
                    const int* object_counts, int pair_count, double tolerance, tag_t* sheet, int* error);

// Trims the sheet body (host tag) to the kernel faces of the list (keep 1)
// or without them (keep 0). *error 0 or the kernel's code; answers it.
// Event `sheet.trimmed` {sheet, keep, face count}.
int ts_ftn_trim_sheet(const tag_t* sheet, const int* keep, const tag_t* face_list, int* error);

// Hands a sheet edited outside the feature model back to the feature that
// owns the face. *error 0 or a host code; answers it. Recorded.
int TS_tell_cmod(tag_t face, tag_t sheet, int* error);

// The host tag lists of a kernel edge: *owners its fins and loops,
// *neighbours the kernel entities around it (new lists of type 10003, the
// caller deletes them). 0, or 1 for no edge. Recorded: the lists are empty
// unless a test programs them.
int QX_ask_tags_of_edge(tag_t edge, tag_t* owners, tag_t* neighbours);
