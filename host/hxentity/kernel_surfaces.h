// Unbounded analytic kernel surfaces made from their defining values (kernel
// units): free geometry (kernel_geometry.h) that the maker deletes with
// JQ_ENTITY_delete. Each answers 0, or a kernel error code with *surface
// NULL_TAG and the code in vkierr.last_code; qxerr_message gives its text.
#pragma once

#include "hxcore/types.h"

inline constexpr int QX_ERR_ZERO_AXIS = 1063002;      // an axis without length
inline constexpr int QX_ERR_BAD_SIZE = 1063003;       // a diameter or radius not above 0
inline constexpr int QX_ERR_BAD_CONE_ANGLE = 1063004;  // a half angle not inside (0, 90) degrees

// Cylinder: axis point, axis direction, diameter.
int qxcysu(const double point[3], const double axis[3], double diameter, tag_t* surface);
// Sphere: centre, diameter.
int qxspsu(const double centre[3], double diameter, tag_t* surface);
// Cone: axis point, axis direction, the diameter at the point and the other
// one, and the half angle in degrees passed negated (the cone opens against
// the axis direction's sign convention of the kernel).
int qxcosu(const double point[3], const double axis[3], double diameter, double other_diameter,
           double minus_half_angle, tag_t* surface);
// Torus: centre, axis direction, major and minor radius (a negative major
// radius makes a lemon, whose sum with the minor radius must stay above 0).
int qxtosu(const double centre[3], const double axis[3], double major, double minor, tag_t* surface);

// The kernel interface's makers of the same surfaces, by radius (kernel
// units, angles in radians): 0 or the error code as the qx* makers answer it.
// A cone's radius is the one at its point; its half-angle lies in (0, pi/2).
int KI_crcysu(const double point[3], const double axis[3], double radius, tag_t* surface);
int KI_crspsu(const double centre[3], double radius, tag_t* surface);
int KI_crcosu(const double point[3], const double axis[3], double radius, double half_angle, tag_t* surface);
int KI_crtosu(const double centre[3], const double axis[3], double major, double minor, tag_t* surface);
// A plane through `point` with the normal `normal` (any length but zero): 0,
// or QX_ERR_ZERO_NORMAL (kernel_plane.h) as qxplsu answers it.
int KI_crplsu(const double point[3], const double normal[3], tag_t* surface);

// A sheet body of one face made from a free surface (a plane or an analytic
// surface of kernel_surfaces.h) in the work part: the face lies on a copy of
// the surface, its midpoint at the surface's point (part units) and facing
// along its normal or axis; the surface stays the caller's to delete. Undoable.
// *sheet is the new sheet's kernel body. 0, or JQ_ERR_NOT_AN_ENTITY for a tag
// that is no free plane or analytic surface (*sheet NULL_TAG).
int surface_to_sheet(tag_t surface, tag_t* sheet);

// The subtype of a conic that is an ellipse.
inline constexpr int ENTITY_SUBTYPE_ELLIPSE = 2;

// The centre of an arc or an ellipse (of the kernel's fixture curves). 0,
// or 1 for any other curve (centre untouched).
int em0210(tag_t curve, double centre[3]);

namespace hx::kernel {
// A fixture arc of the part: centre, unit normal, radius (a full circle).
tag_t create_arc(tag_t part, const double centre[3], const double normal[3], double radius);
// A fixture arc's centre, its own x and y axes (the first two rows of the
// frame the classic curve record gives, hxeval/classic_curve.h) and radius: the arc runs through centre + radius
// (cos a x + sin a y) for a in [0, 2 pi]. False for a tag that is no fixture arc.
bool arc_frame(tag_t arc, double centre[3], double x_axis[3], double y_axis[3], double* radius);
// A fixture ellipse of the part (a conic, ENTITY_SUBTYPE_ELLIPSE): centre,
// unit normal, the major radius along the plane's x axis (as arc_frame
// gives it for that normal), the minor one along y. NULL_TAG for a zero
// normal, a minor radius not above 0 or a major one below the minor.
tag_t create_ellipse(tag_t part, const double centre[3], const double normal[3], double major, double minor);
// An arc's or ellipse's centre, in-plane axes and radii: the curve runs
// through centre + major cos a x + minor sin a y for a in [0, 2 pi] (both
// radii the radius for an arc). False for any other curve.
bool conic_frame(tag_t curve, double centre[3], double x_axis[3], double y_axis[3], double* major, double* minor);
}  // namespace hx::kernel
