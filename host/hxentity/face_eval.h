// Faces as the evaluator sees them: the parameter box, points with their
// normal and first derivatives, and the first hit of a line. A face with a
// B-surface is that surface; a planar face is the unit square around its
// midpoint (the frame smart points on the face use). A line meets a planar
// face's plane, or a B-surface face's surface.
#pragma once

#include "hxcore/types.h"

inline constexpr int QX_ERR_NO_HIT = 157;
inline constexpr int QX_ERR_NOT_FACE = 158;

// The unit frame of a planar face: midpoint, u direction, v direction and
// normal (u x v = -normal). False for a tag that is not a face with a normal.
bool QX_planar_face_frame(tag_t face, double mid[3], double u_dir[3], double v_dir[3], double normal[3]);
// The face's parameter box (umin, umax, vmin, vmax). 0 or QX_ERR_NOT_FACE.
int qxpben(tag_t face, double box[4]);
// Point (out 0..2), unit normal (3..5), d/du (6..8), d/dv (9..11) at (u, v)
// of the face's own parameters. 0 or QX_ERR_NOT_FACE.
int qxeval2(tag_t face, double u, double v, double out[12]);
// The first hit of the line through `point` along `direction` with the
// face's surface (a B-surface's, or the plane of a planar face): its (u, v)
// and position. 0, QX_ERR_NO_HIT, or QX_ERR_NOT_FACE.
int QX_int_face_srf_and_line(tag_t face, const double point[3], const double direction[3], double uv[2],
                             double position[3]);
// The point of the face's surface nearest to `point`: its (u, v) and
// position. 0, QX_ERR_NO_HIT, or QX_ERR_NOT_FACE.
int QX_get_near_pt_on_face_srf(tag_t face, const double point[3], double uv[2], double position[3]);
