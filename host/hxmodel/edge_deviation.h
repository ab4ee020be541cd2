// The deviation checks of a matched edge, as Match Edge reports them after
// a match or a pole drag: how far the surface's edge of a side lies from the
// target (G0, model units) and how far its normals turn from the target's
// (G1, degrees), measured at check points spread evenly along the edge, the
// largest of them counting. Curvature deviations (G2, G3) are not measured
// by the stand-in: they are what a test queues (hx::tool::queue,
// hxmodel/tool_answers.h), 0 otherwise; a queued answer's reals replace all
// the deviations a call gives. Sides are numbered 1 u low, 2 u high, 3 v
// low, 4 v high; target faces are kernel tags.
#pragma once

#include "hxcore/types.h"
#include "hxeval/bsurf.h"
#include "hxeval/curve_enquiry.h"

inline constexpr int EDGE_DEVIATION_ERR_BAD_INPUT = 1790045;

// Target kinds of a match (MATCH_E_data_t::target_kind).
inline constexpr int EDGE_TARGET_NONE = 0;
inline constexpr int EDGE_TARGET_CURVES = 1;     // edges, curves or faces
inline constexpr int EDGE_TARGET_DATUM = 2;      // a datum plane
inline constexpr int EDGE_TARGET_DIRECTION = 3;  // a match direction

// G0, G1 and G2 of the side against the target into deviations[0..2]: G0
// from the target curve (the faces when there is none; the plane through
// `plane_point` square to `plane_direction` for a datum), G1 from the target
// faces' normals (the plane's for a datum), 0 where the kind gives nothing
// to measure against. 0, or EDGE_DEVIATION_ERR_BAD_INPUT for a surface
// failing BSURF_check, a bad side or kind, no check point, a datum without
// its plane, or a curve and edge target with neither curve nor faces
// (deviations untouched).
int BSRF_ck_edge_deviats(const BSURF_DATA* surface, int side, const QF_CURVE_struct_s* target_curve, int n_faces,
                         const tag_t* target_faces, int n_check_points, int target_kind, const double plane_point[3],
                         const double plane_direction[3], double deviations[3]);

// One continuity level's deviation of the side against the target faces:
// level 0 the distance (G0), 1 the normals' angle in degrees (G1), 2 and 3
// the curvature deviations (queued, else 0). 0, or
// EDGE_DEVIATION_ERR_BAD_INPUT for a bad surface, side or level, no faces or
// no check point (*deviation untouched).
int MATCHEDGE_edges_continuity(const BSURF_DATA* surface, int side, int n_faces, const tag_t* target_faces,
                               int n_check_points, int level, double* deviation);
