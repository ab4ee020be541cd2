// Face and edge queries of the extension picks: a face's outer loops, where
// an edge lies on its face's surface and the ends of an edge. An edge lies
// on a side of its face's parameter box as the legacy edge routines place it
// (hxentity/ki_edge.h); the parameters are those of the face's surface (of
// its bound B-surface, else the face's box).
#pragma once

#include "hxcore/types.h"

// Error code: an edge of no face, or a null argument.
inline constexpr int SS_ERR_NO_EDGE = 1100021;

// The number of loops of a face that are not holes: 1 for a face with
// edges, 0 for none (or no face).
int QX_ask_count_of_nhloops(tag_t face);
// Whether the edge runs along an iso-parameter line of its face: 0 with
// *direction 1 (U constant) or 2 (V constant) and the constant's value, 1
// when it does not (the face is not rectangularly parameterised), or
// SS_ERR_NO_EDGE.
int SS_find_isopar_of_edge(tag_t edge, int* direction, double* parameter);
// The two end points of an edge on its face's surface. 0, or SS_ERR_NO_EDGE.
int QX_edge_ask_vertices(tag_t edge, double start[3], double end[3]);
// A model point in the coordinates of the work view as displayed. 0, or 1
// for no work view.
int MAP_model_to_displayed_view(const double model[3], double view_point[3]);
// The distance of two screen positions (their first two coordinates).
double h200(const double a[2], const double b[2]);
// The classic form: the distance into *distance. 0, or 1 for a null argument.
int h200(const double a[2], const double b[2], double* distance);
