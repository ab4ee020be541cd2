// Trimmed faces and picks on them. A face's (U,V) box is [0, 1] x [0, 1]
// (or the box hx::trim::set_box gave it) placed so that (0.5, 0.5) is its
// midpoint (as its surface, kernel_interface.h); its outer loop is that box,
// and rectangular inner loops (holes, hx::trim::add_hole) cut it. On a
// cylinder face U goes once around the axis (0.5 on its x axis) and V along
// it (0.5 at the midpoint), one model unit per unit of V.
// Pick rays are kernel lines; a ray meets a face's plane at one point, which
// containment then places inside, on the boundary of or outside the trim.
// Points and lengths are in kernel units; the JQ_* calls take kernel tags.
#pragma once

#include "hxcore/types.h"

// The kernel's answer when a curve does not meet a surface.
inline constexpr int JQ_ERR_NO_INTERSECTION = 157;

// Containment of a position in a face.
inline constexpr int JQ_CONTAINS_OUTSIDE = 0;
inline constexpr int JQ_CONTAINS_INSIDE = 1;
inline constexpr int JQ_CONTAINS_BOUNDARY = 2;

// Kinds of an intersection point.
inline constexpr int JQ_INTERSECT_SIMPLE = 14301;

struct JQ_intersection_s {
    double point[3];
    double uv[2];  // on the surface
    double t;      // on the curve
    int type;      // JQ_INTERSECT_*
};

// The face's (U,V) box: u-start, u-end, v-start, v-end. 0, or JQ_ERR_NOT_AN_ENTITY.
int JQ_FACE_find_uvbox(tag_t face, double uvbox[4]);
// Whether the face is its whole box (no inner loop).
int JQ_FACE_is_uvbox(tag_t face, logical* is_box);
// The face's loops, the outer one first: a kernel block (JQ_MEMORY_free).
int JQ_FACE_ask_loops(tag_t face, int* n_loops, tag_t** loops);
// Where each of `n` positions lies (3 doubles each; on the face's surface or
// off it, taken at its foot): JQ_CONTAINS_* into results.
int JQ_FACE_contains_vectors(tag_t face, int n, const double* positions, int* results);
// The face's surface and whether the face runs against it (normal opposite).
int JQ_FACE_ask_oriented_surf(tag_t face, tag_t* surface, logical* reversed);

// The positions of the face's vertices, the corners of its box (model
// units): a kernel block (JQ_MEMORY_free) of 3 doubles per vertex. 0, or
// JQ_ERR_NOT_AN_ENTITY with none.
int JQ_FACE_ask_vertex_positions(tag_t face, int* n_vertices, double** positions);

// A kernel line through `point` along `direction` (not null), parameter t
// at point + t · direction; deleted with JQ_ENTITY_delete.
int JQ_LINE_create(const double point[3], const double direction[3], tag_t* line);
// Where a kernel line meets a face's surface within the line's `interval`,
// in the line's order: *hits is a kernel block of *n_hits (JQ_MEMORY_free).
// A plane is met once, a cylinder (hxentity/analytic_surf.h: its axis
// through the face's midpoint) up to twice. JQ_ERR_NO_INTERSECTION with none
// (a line parallel to the plane or the cylinder's axis, wide of the
// cylinder, or meeting it outside the interval); JQ_ERR_WRONG_CLASS for a
// curve that is no line.
int JQ_SURF_intersect_curve(tag_t surface, tag_t curve, const double interval[2], int* n_hits,
                            JQ_intersection_s** hits);

// The point of the (trimmed) host face nearest to `point` (model units): its
// (U,V) and position. A point beside the face or over a hole gives the
// nearest point of the trim's edges. 0, or RM_ERR_NO_ENTITY for no face.
int MODL_ask_face_parm(tag_t face, const double point[3], double uv[2], double position[3]);

namespace hx::trim {
// What MODL_ask_face_parm answers, not journaled: the trimmed face's point
// nearest to `point` (model units), its (U,V) and position. False for no face.
bool nearest_point(tag_t face, const double point[3], double uv[2], double position[3]);
// Cuts a rectangular hole u0 < u < u1, v0 < v < v1 (inside the box) into the
// host face (undoable). False for no face or a rectangle outside its box.
bool add_hole(tag_t face, double u0, double u1, double v0, double v1);
// Gives the face another (U,V) box: a test's fixture, not undoable. False
// for no face or an empty box.
bool set_box(tag_t face, double u0, double u1, double v0, double v1);
// The box set_box gave the face (u0, u1, v0, v1); false when none was given.
bool given_box(tag_t face, double box[4]);
// Whether the face's boundary runs along iso-parameter lines of its surface
// (true unless a test's fixture says otherwise; not undoable).
bool set_rectangular(tag_t face, bool rectangular);
bool is_rectangular(tag_t face);
// The geometry of an edge (model units): a side of the box of its first
// face, by the edge's place k in that face's edges: side k mod 4 of the
// box's corners (u0,v0) (u1,v0) (u1,v1) (u0,v1) in turn, laid on the
// face's surface (on a cylinder the sides of constant V are arcs about its
// axis, the others lines along it). edge_point gives the point a fraction s
// (0 to 1) along the side, edge_segment its ends; false for no edge.
bool edge_point(tag_t edge, double s, double point[3]);
bool edge_segment(tag_t edge, double start[3], double end[3]);
// Whether the edge is a straight side (false for no edge).
bool edge_is_straight(tag_t edge);
// The model point of a face lying across Z (normal +Z or -Z) at (u, v) of
// its box, as picks and containment place it. False for another face or a
// (u, v) outside the box.
bool face_point(tag_t face, double u, double v, double point[3]);
// The host face whose outer loop (JQ_FACE_ask_loops) the loop is, NULL_TAG
// for a hole's loop or no loop (not journaled).
tag_t face_of_outer_loop(tag_t loop);
}  // namespace hx::trim
