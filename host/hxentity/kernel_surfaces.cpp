/*
 * Makes free cylinders, spheres, cones and tori, keeps the geometry of fixture arcs and ellipses,
 * and turns a free surface into a one-face sheet body. The qx and KI makers differ in the units
 * they take; both convert to radii and radians and end in the same checked makers, which finish in
 * made. Those calls leave their code in vkierr.last_code. Arcs and ellipses share one map keyed by
 * curve tag, filled by the create functions and read through conic_frame.
 */
#include "hxentity/kernel_surfaces.h"

#include <cmath>
#include <map>

#include "hxentity/entity.h"
#include "hxentity/kernel_geometry.h"
#include "hxentity/kernel_plane.h"
#include "hxentity/ki_face.h"
#include "hxentity/ki_ray.h"
#include "hxpartdoc/part.h"
#include "hxundo/ki.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// A fixture arc (a full circle) or ellipse: the ellipse's major radius
// runs along the in-plane x axis, its minor one along y.
struct Arc {
    double centre[3];
    // Unit length, which in_plane_axes relies on; both create functions divide by the length
    // before storing.
    double normal[3];
    double radius;
    double minor_radius;  // the radius again for a circle
};

std::map<tag_t, Arc>& arcs() {
    // Built on first use, so it is ready whenever another static initialiser asks for it.
    static std::map<tag_t, Arc> a;
    return a;
}
const hx::StateRegistrar reset_arcs{"fixture arcs", [] { arcs().clear(); }};

double length(const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// The arc's own x and y axes in its plane: x along absolute X (Y for a
// normal close to X) made square to the normal, y = normal x x.
void in_plane_axes(const Arc& a, double x[3], double y[3]) {
    const double* n = a.normal;
    x[0] = 1, x[1] = 0, x[2] = 0;
    // An X axis almost along the normal would leave next to nothing after the projection below,
    // and dividing by that length would be inaccurate. With the limit at 0.9 the projected axis
    // keeps a length of at least about 0.43.
    if (std::fabs(n[0]) > 0.9) x[0] = 0, x[1] = 1;
    const double dot = x[0] * n[0] + x[1] * n[1] + x[2] * n[2];
    // Taking away the part along the normal leaves x in the arc's plane. Normal {0, 0, 1} gives x
    // {1, 0, 0} and y {0, 1, 0}; normal {1, 0, 0} switches to Y and gives x {0, 1, 0} and y {0, 0,
    // 1}.
    for (int k = 0; k < 3; ++k) x[k] -= dot * n[k];
    const double lx = length(x);
    for (int k = 0; k < 3; ++k) x[k] /= lx;
    // The normal and x are unit vectors at right angles, so their cross product has unit length
    // already.
    y[0] = n[1] * x[2] - n[2] * x[1], y[1] = n[2] * x[0] - n[0] * x[2], y[2] = n[0] * x[1] - n[1] * x[0];
}

// Ends a maker: the code in vkierr, the surface on success.
int made(int code, tag_t* surface, int kernel_class, const double point[3], const double axis[3],
         const double values[2]) {
    // Stored on success as well, so a 0 replaces the code of an earlier failure. On failure the
    // surface is not written: the public calls have already set it to NULL_TAG.
    vkierr.last_code = code;
    if (code != 0) return code;
    // The makers have refused an axis without length before they come here, so the division is
    // sound.
    const double n = length(axis);
    const double unit[3] = {axis[0] / n, axis[1] / n, axis[2] / n};
    *surface = hx::kernel::create_analytic(kernel_class, point, unit, values);
    return 0;
}

// The checked makers both families share (kernel units, radians).
int make_cylinder(const double point[3], const double axis[3], double radius, tag_t* surface) {
    // Null arguments share the code of a zero axis, and the null tests must come first because
    // length reads the axis. A bad axis is reported ahead of a bad radius.
    if (point == nullptr || axis == nullptr || surface == nullptr || !(length(axis) > 0)) return vkierr.last_code = QX_ERR_ZERO_AXIS;
    const double values[2] = {radius, 0};
    return made(radius > 0 ? 0 : QX_ERR_BAD_SIZE, surface, JQ_SURF_CYLINDER, point, axis, values);
}

int make_sphere(const double centre[3], double radius, tag_t* surface) {
    if (centre == nullptr || surface == nullptr) return vkierr.last_code = QX_ERR_BAD_SIZE;
    // A sphere has no direction of its own; absolute Z only gives made an axis it can normalise.
    const double axis[3] = {0, 0, 1}, values[2] = {radius, 0};
    return made(radius > 0 ? 0 : QX_ERR_BAD_SIZE, surface, JQ_SURF_SPHERE, centre, axis, values);
}

// A negative radius stands for any size the caller found negative.
int make_cone(const double point[3], const double axis[3], double radius, double half_angle, tag_t* surface) {
    if (point == nullptr || axis == nullptr || surface == nullptr || !(length(axis) > 0)) return vkierr.last_code = QX_ERR_ZERO_AXIS;
    // Both ends are excluded: at 0 the cone would be a cylinder, at a right angle a plane. The
    // negated test refuses a NaN as well.
    if (!(half_angle > 0 && half_angle < M_PI / 2)) return vkierr.last_code = QX_ERR_BAD_CONE_ANGLE;
    const double values[2] = {radius, half_angle};
    // Unlike a cylinder's, a radius of 0 is accepted here.
    return made(radius < 0 ? QX_ERR_BAD_SIZE : 0, surface, JQ_SURF_CONE, point, axis, values);
}

int make_torus(const double centre[3], const double axis[3], double major, double minor, tag_t* surface) {
    if (centre == nullptr || axis == nullptr || surface == nullptr || !(length(axis) > 0)) return vkierr.last_code = QX_ERR_ZERO_AXIS;
    // The major radius may be smaller than the minor one, even negative, as long as their sum is
    // positive: 5 and 2 pass, and so do -1 and 3. Equal radii such as 2 and 2 are refused, and so
    // are -3 and 3, whose sum is 0.
    const bool sound = minor > 0 && major != minor && major + minor > 0;
    const double values[2] = {major, minor};
    return made(sound ? 0 : QX_ERR_BAD_SIZE, surface, JQ_SURF_TORUS, centre, axis, values);
}

}  // namespace

int qxcysu(const double point[3], const double axis[3], double diameter, tag_t* surface) {
    hx::HostCall call(HX_CALL_SITE(__func__), point, axis, diameter, surface);
    // Cleared before any return, so a refused or programmed call leaves NULL_TAG; the other makers
    // below do the same.
    if (surface) *surface = NULL_TAG;
    // A programmed call sets the error code too, but makes no surface.
    if (call.programmed()) return vkierr.last_code = call.result<int>();
    // This family takes diameters: 10 makes a cylinder of radius 5.
    return make_cylinder(point, axis, diameter / 2, surface);
}

int qxspsu(const double centre[3], double diameter, tag_t* surface) {
    hx::HostCall call(HX_CALL_SITE(__func__), centre, diameter, surface);
    if (surface) *surface = NULL_TAG;
    if (call.programmed()) return vkierr.last_code = call.result<int>();
    return make_sphere(centre, diameter / 2, surface);
}

int qxcosu(const double point[3], const double axis[3], double diameter, double other_diameter,
           double minus_half_angle, tag_t* surface) {
    hx::HostCall call(HX_CALL_SITE(__func__), point, axis, diameter, other_diameter, minus_half_angle, surface);
    if (surface) *surface = NULL_TAG;
    if (call.programmed()) return vkierr.last_code = call.result<int>();
    // The angle is checked in degrees, so 90 is refused however pi rounds.
    const double half_angle = -minus_half_angle;
    // The angle is judged only when the other arguments are usable; otherwise make_cone answers
    // QX_ERR_ZERO_AXIS, so a bad axis wins over a bad angle here too.
    if (point && axis && surface && length(axis) > 0 && !(half_angle > 0 && half_angle < 90))
        return vkierr.last_code = QX_ERR_BAD_CONE_ANGLE;
    // Only the sign of other_diameter counts. Diameters 8 and 4 give radius 4, while 8 and -4 give
    // -1, which make_cone answers with QX_ERR_BAD_SIZE.
    const double radius = diameter < 0 || other_diameter < 0 ? -1 : diameter / 2;
    // The angle arrives negated and in degrees: -30 becomes 30 degrees, about 0.5236 radians.
    return make_cone(point, axis, radius, -minus_half_angle * M_PI / 180, surface);
}

int qxtosu(const double centre[3], const double axis[3], double major, double minor, tag_t* surface) {
    hx::HostCall call(HX_CALL_SITE(__func__), centre, axis, major, minor, surface);
    if (surface) *surface = NULL_TAG;
    if (call.programmed()) return vkierr.last_code = call.result<int>();
    // Both sizes are radii already and are not halved, unlike the diameters of the other qx
    // makers.
    return make_torus(centre, axis, major, minor, surface);
}

int KI_crcysu(const double point[3], const double axis[3], double radius, tag_t* surface) {
    hx::HostCall call(HX_CALL_SITE(__func__), point, axis, radius, surface);
    if (surface) *surface = NULL_TAG;
    if (call.programmed()) return vkierr.last_code = call.result<int>();
    return make_cylinder(point, axis, radius, surface);
}

int KI_crspsu(const double centre[3], double radius, tag_t* surface) {
    hx::HostCall call(HX_CALL_SITE(__func__), centre, radius, surface);
    if (surface) *surface = NULL_TAG;
    if (call.programmed()) return vkierr.last_code = call.result<int>();
    return make_sphere(centre, radius, surface);
}

int KI_crcosu(const double point[3], const double axis[3], double radius, double half_angle, tag_t* surface) {
    hx::HostCall call(HX_CALL_SITE(__func__), point, axis, radius, half_angle, surface);
    if (surface) *surface = NULL_TAG;
    if (call.programmed()) return vkierr.last_code = call.result<int>();
    // Here the half angle is positive and in radians, and the radius is passed on as it is.
    return make_cone(point, axis, radius, half_angle, surface);
}

int KI_crtosu(const double centre[3], const double axis[3], double major, double minor, tag_t* surface) {
    hx::HostCall call(HX_CALL_SITE(__func__), centre, axis, major, minor, surface);
    if (surface) *surface = NULL_TAG;
    if (call.programmed()) return vkierr.last_code = call.result<int>();
    return make_torus(centre, axis, major, minor, surface);
}

namespace hx::kernel {
tag_t create_arc(tag_t part, const double centre[3], const double normal[3], double radius) {
    const tag_t arc = hx::entity::create_curve(part, ENTITY_TYPE_ARC);
    const double n = length(normal);
    // The normal must have a length, as it is divided by it. The radius is stored twice so that
    // conic_frame can treat circles and ellipses alike.
    arcs()[arc] =
        Arc{{centre[0], centre[1], centre[2]}, {normal[0] / n, normal[1] / n, normal[2] / n}, radius, radius};
    return arc;
}

tag_t create_ellipse(tag_t part, const double centre[3], const double normal[3], double major, double minor) {
    const double n = length(normal);
    // The negated comparisons refuse NaN as well as bad sizes. Radii 5 and 3 pass, 3 and 5 do not,
    // and equal radii are allowed. As minor cannot exceed major, the finite test on major covers
    // both.
    if (!(n > 0) || !(minor > 0) || !(major >= minor) || !std::isfinite(major)) return NULL_TAG;
    const tag_t ellipse = hx::entity::create_object(part, ENTITY_TYPE_CONIC, ENTITY_SUBTYPE_ELLIPSE);
    if (ellipse == NULL_TAG) return NULL_TAG;
    arcs()[ellipse] =
        Arc{{centre[0], centre[1], centre[2]}, {normal[0] / n, normal[1] / n, normal[2] / n}, major, minor};
    return ellipse;
}

bool arc_frame(tag_t arc, double centre[3], double x_axis[3], double y_axis[3], double* radius) {
    double minor = 0;
    // conic_frame answers for ellipses too, so the type test keeps them out; the minor radius is
    // dropped because a circle's equals the major one.
    return RM_ask_entity_type(arc) == ENTITY_TYPE_ARC && conic_frame(arc, centre, x_axis, y_axis, radius, &minor);
}

bool conic_frame(tag_t curve, double centre[3], double x_axis[3], double y_axis[3], double* major, double* minor) {
    const auto it = arcs().find(curve);
    // An entry alone is not enough: the curve must still be a live entity. On false none of the
    // outputs has been written.
    if (it == arcs().end() || hx::entity::find(curve) == nullptr) return false;
    in_plane_axes(it->second, x_axis, y_axis);
    for (int k = 0; k < 3; ++k) centre[k] = it->second.centre[k];
    *major = it->second.radius;
    *minor = it->second.minor_radius;
    return true;
}
}  // namespace hx::kernel

int em0210(tag_t curve, double centre[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, centre);
    if (call.programmed()) return call.result<int>();
    double x[3], y[3], major = 0, minor = 0, at[3];
    // Serves arcs and ellipses alike; the axes and radii conic_frame also fills are dropped. A
    // null centre or an unknown curve answers 1, and vkierr is left alone.
    if (centre == nullptr || !hx::kernel::conic_frame(curve, at, x, y, &major, &minor)) return 1;
    for (int k = 0; k < 3; ++k) centre[k] = at[k];
    return 0;
}

int KI_crplsu(const double point[3], const double normal[3], tag_t* surface) {
    hx::HostCall call(HX_CALL_SITE(__func__), point, normal, surface);
    if (surface) *surface = NULL_TAG;
    if (call.programmed()) return vkierr.last_code = call.result<int>();
    // The same refusals and code as qxplsu: a null argument counts as a normal without length.
    if (point == nullptr || normal == nullptr || surface == nullptr || !(length(normal) > 0))
        return vkierr.last_code = QX_ERR_ZERO_NORMAL;
    const double n = length(normal);
    const double unit[3] = {normal[0] / n, normal[1] / n, normal[2] / n};
    *surface = hx::kernel::create_plane(point, unit);
    return vkierr.last_code = 0;
}

int surface_to_sheet(tag_t surface, tag_t* sheet) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface, sheet);
    if (sheet) *sheet = NULL_TAG;
    if (call.programmed()) return call.result<int>();
    if (sheet == nullptr) return JQ_ERR_NOT_AN_ENTITY;
    int kind = 0;
    double point[3] = {0, 0, 0}, axis[3] = {0, 0, 1}, values[2] = {0, 0};
    // Analytic surfaces and planes are looked up separately, so a tag that fails the first may
    // still name a plane. A plane has no sizes and leaves both values 0.
    if (!hx::kernel::analytic_geometry(surface, &kind, point, axis, values)) {
        if (!hx::kernel::plane_geometry(surface, point, axis)) return JQ_ERR_NOT_AN_ENTITY;
        kind = JQ_SURF_PLANE;
    }
    hx::entity::FaceSpec face;
    face.surface_kind = kind;
    face.midpoint = {point[0], point[1], point[2]};
    face.normal = {axis[0], axis[1], axis[2]};
    const tag_t body = hx::entity::create_body(CONTEXT_ask_work_part(), true, {face});
    // create_body answers a host tag, while the caller receives the kernel tag held by that
    // entity.
    const hx::entity::Entity* made_body = hx::entity::find(body);
    if (made_body == nullptr || made_body->faces.empty()) return JQ_ERR_NOT_AN_ENTITY;
    // The face's surface answers what the free surface held (KI_outsur).
    if (kind != JQ_SURF_PLANE) {
        // The two values are those the makers stored: radius and 0 for a cylinder or sphere,
        // radius and half angle for a cone, major and minor radius for a torus. The radius setter
        // therefore serves all four kinds.
        hx::entity::set_cylinder_radius(made_body->faces[0], values[0]);
        hx::entity::set_surface_second_value(made_body->faces[0], values[1]);
    }
    *sheet = made_body->kernel;
    return 0;
}
