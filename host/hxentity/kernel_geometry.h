// The kernel's free geometry: curves, curves on surfaces and the B-curve and
// B-surface approximations made from curves and surfaces, in kernel units.
// The stand-in's curves are polylines through their points over the
// parameter interval [0, 1]; a curve on a surface runs along the surface at
// the (u, v) given by its basis curve's x and y; approximations keep the
// source's interval or parameter box. Faces' surfaces (entity.h) answer
// these queries too, with the box [0, 1] x [0, 1].
//
// Geometry that the kernel derives (copies, curves on surfaces,
// approximations) must be deleted by whoever asked for it, or handed to
// the part (QX_create_curve_from_keldon): the balance check "kernel
// geometry" reports what a command left behind.
#pragma once

#include <vector>

#include "hxcore/types.h"
#include "hxentity/entity.h"

// Kernel classes of free curves (surfaces: JQ_SURF_* of entity.h).
inline constexpr int JQ_CLASS_POLYLINE = 3001;
inline constexpr int JQ_CLASS_LINE = 3002;  // unbounded: point + t · direction
inline constexpr int JQ_CLASS_BCURVE = 3005;
inline constexpr int JQ_CLASS_SPCURVE = 3010;
// Kernel class of a transform (a translation or a rotation) made by
// qxtmat or KI_crerot (hxentity/kernel_transforms.h).
inline constexpr int JQ_CLASS_TRANSFORM = 6001;

// A copy of a free curve or surface. 0, or JQ_ERR_NOT_AN_ENTITY.
int JQ_ENTITY_copy(tag_t entity, tag_t* copy);
// Deletes free geometry; every tag must name some (else nothing is deleted).
int JQ_ENTITY_delete(int count, const tag_t* entities);
// Deletes one piece of free geometry, not what it was built from.
int JQ_GEOM_delete_single(tag_t geometry);
// A curve on `surface` along the (u, v) of `basis` (x is u, y is v). The
// basis stays the caller's. JQ_ERR_WRONG_CLASS for a basis that is no curve
// or a surface that is none.
int JQ_SPCURVE_create(tag_t surface, tag_t basis, tag_t* spcurve);
int JQ_CURVE_ask_interval(tag_t curve, double interval[2]);
int JQ_CURVE_eval(tag_t curve, double t, double point[3]);
// A B-curve within `tolerance` of the curve over `interval`.
int JQ_CURVE_make_bcurve(tag_t curve, const double interval[2], double tolerance, tag_t* bcurve);
// The parameter box of a surface: u-start, u-end, v-start, v-end.
int JQ_SURF_ask_uvbox(tag_t surface, double uvbox[4]);
// A B-surface within `tolerance` of the surface over `uvbox`.
int JQ_SURF_make_bsurf(tag_t surface, const double uvbox[4], double tolerance, tag_t* bsurf);

namespace hx::kernel {
// A fixture curve: the polyline through `points` (at least two).
tag_t create_curve(const std::vector<hx::entity::Vec3>& points);
// A fixture B-surface: the bilinear patch of four corners (u, v) = (0, 0),
// (1, 0), (0, 1), (1, 1).
tag_t create_bsurface(const hx::entity::Vec3 corners[4]);
// The class of free geometry, 0 for a tag that names none.
int geometry_class(tag_t entity);
// Hands a derived curve to the part: no longer the asker's to delete.
void keep(tag_t entity);
// A straight polyline from `start` to `end` (derived: the asker deletes it).
tag_t create_segment(const double start[3], const double end[3]);
// A kernel line (derived: the asker deletes it) and its point and direction.
tag_t create_line(const double point[3], const double direction[3]);
bool line_geometry(tag_t line, double point[3], double direction[3]);
// Tolerance an approximation was made with, or -1 for no approximation.
double approximation_tolerance(tag_t entity);
// A free analytic surface (derived: its maker deletes it) of a kernel class
// (JQ_SURF_CYLINDER, _CONE, _SPHERE, _TORUS): its point (axis point or
// centre), unit axis and two values (cylinder and sphere: the radius;
// cone: the radius at the point and the half angle in radians; torus: the
// major and minor radius); false for a tag that names none.
tag_t create_analytic(int kernel_class, const double point[3], const double axis[3], const double values[2]);
bool analytic_geometry(tag_t surface, int* kernel_class, double point[3], double axis[3], double values[2]);
// A free transform (derived: its maker deletes it or hands it to a body
// edit) and what it holds: a point, a unit direction and two values (the
// kind, 1 translation or 4 rotation, and the distance or the angle in
// radians); false for a tag that names none.
tag_t create_transform(int kind, const double point[3], const double direction[3], double value);
bool transform_geometry(tag_t transform, int* kind, double point[3], double direction[3], double* value);
// The point of a free surface at (u, v); false for a tag that names none.
bool surface_point(tag_t surface, double u, double v, double point[3]);
}  // namespace hx::kernel
