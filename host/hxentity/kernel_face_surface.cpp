// The stand-in's face surfaces as free geometry: a planar face gives a
// plane through its midpoint, an analytic one the surface of its kind about
// its midpoint and normal (analytic_surf.h sizes; a torus's minor radius is
// half its major one), a B-surface face a flat patch of side 2 about its
// midpoint, square to its normal.
#include "hxentity/kernel_face_surface.h"

#include <cmath>

#include "hxentity/analytic_surf.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_geometry.h"
#include "hxentity/kernel_plane.h"
#include "hxentity/plane_entity.h"
#include "hxmath/math_records.h"
#include "hxundo/ki.h"
#include "standin/host_call.h"

namespace {

using hx::entity::Vec3;

const hx::ParameterNames qxfasu_names{"qxfasu", {"face", "surface", "kernel_class"}};
const hx::ParameterNames qxsusu_names{"qxsusu", {"sheet", "surface", "kernel_class"}};
const hx::ParameterNames qxoffs_names{"qxoffs", {"surface", "distance", "offset"}};
const hx::ParameterNames qxouof_names{"qxouof", {"offset", "underlying", "distance"}};
const hx::ParameterNames qxousu_names{"qxousu", {"surface", "kernel_class"}};
const hx::ParameterNames qxoupl_names{"qxoupl", {"plane", "point", "normal", "orientation"}};
const hx::ParameterNames enpops_names{"enpops", {"surface", "u", "v", "point", "normal"}};

// Stores the code and returns it in one step, so an error exit both answers the caller and updates
// vkierr.last_code.
int failed(int code) { return vkierr.last_code = code; }

// Resets the stored code, so a success does not leave the code of an earlier failure behind.
int succeeded() { return vkierr.last_code = 0; }

Vec3 cross(const Vec3& a, const Vec3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// Scales v to length 1 in place. A vector too short to have a direction gives false and stays as
// it was; the negated comparison also turns away a NaN length.
bool unit(Vec3& v) {
    const double n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (!(n > 1e-12)) return false;
    v = {v.x / n, v.y / n, v.z / n};
    return true;
}

// A flat B-surface patch about `mid`, square to `normal`, whose (u, v)
// frame turns with the normal.
tag_t flat_patch(const Vec3& mid, Vec3 normal) {
    // A normal without a direction becomes +Z, so the patch always gets a usable frame.
    if (!unit(normal)) normal = {0, 0, 1};
    // The helper axis is Z unless the normal is close to Z, where the cross product would nearly
    // vanish; then X is used. For the normal (0, 0, 1), X cross normal gives e1 = (0, -1, 0), and
    // normal cross e1 gives e2 = (1, 0, 0). In this order e1 cross e2 is the normal again, which
    // is what enpops relies on to give back the face's normal.
    Vec3 e1 = cross(std::fabs(normal.z) < 0.9 ? Vec3{0, 0, 1} : Vec3{1, 0, 0}, normal);
    unit(e1);
    const Vec3 e2 = cross(normal, e1);
    const auto at = [&](double a, double b) {
        return Vec3{mid.x + a * e1.x + b * e2.x, mid.y + a * e1.y + b * e2.y, mid.z + a * e1.z + b * e2.z};
    };
    // The order is the one surface_point interpolates: the first pair at v = 0, the second at v =
    // 1, with u running along e1 in both. Offsets of -1 and 1 make the side 2 and put (0.5, 0.5)
    // at mid.
    const Vec3 corners[4] = {at(-1, -1), at(1, -1), at(-1, 1), at(1, 1)};
    const tag_t patch = hx::kernel::create_bsurface(corners);
    // create_bsurface leaves its patch unmarked, unlike create_plane and create_analytic. Marking
    // it here makes the balance check expect its deletion, as for the other surfaces handed out.
    hx::kernel::derive(patch);
    return patch;
}

// The free copy of a host face's surface.
int face_surface(const hx::entity::Entity& face, tag_t* surface, int* kernel_class) {
    // The midpoint is a position and is scaled to kernel units; the normal is a direction and is
    // passed on unscaled.
    const double s = qxsfac.part_to_kernel;
    const double point[3] = {face.point.x * s, face.point.y * s, face.point.z * s};
    const double normal[3] = {face.normal.x, face.normal.y, face.normal.z};
    const hx::entity::Analytic size = hx::entity::analytic_of(face.tag);
    tag_t made = NULL_TAG;
    switch (face.surface_kind) {
    case JQ_SURF_PLANE: made = hx::kernel::create_plane(point, normal); break;
    case JQ_SURF_CYLINDER:
    case JQ_SURF_SPHERE: {
        // A cylinder or sphere has one size, so the second value is filled with 0 to keep the pair
        // that create_analytic reads.
        const double values[2] = {size.radius, 0};
        made = hx::kernel::create_analytic(face.surface_kind, point, normal, values);
        break;
    }
    case JQ_SURF_CONE: {
        const double values[2] = {size.radius, size.semi_angle};
        made = hx::kernel::create_analytic(face.surface_kind, point, normal, values);
        break;
    }
    case JQ_SURF_TORUS: {
        const double values[2] = {size.radius, size.radius / 2};
        made = hx::kernel::create_analytic(face.surface_kind, point, normal, values);
        break;
    }
    case JQ_SURF_BSURF: made = flat_patch({point[0], point[1], point[2]}, face.normal); break;
    // Leaves before the outs are written, so an unsupported kind of surface keeps the caller's
    // values and makes no geometry.
    default: return failed(JQ_ERR_WRONG_CLASS);
    }
    *surface = made;
    *kernel_class = face.surface_kind;
    return succeeded();
}

// Answers null both for an unknown tag and for an entity of another type or subtype, so the
// callers need a single test.
const hx::entity::Entity* solid_entity(tag_t tag, int subtype) {
    const hx::entity::Entity* e = hx::entity::find(tag);
    return e && e->type == ENTITY_TYPE_SOLID && e->subtype == subtype ? e : nullptr;
}

}  // namespace

// A failure answers -1: as for no entity.
const hx::AnswersOnFailure rm515_on_failure{"rm515", -1};

// Gives the type of whatever entity the tag names, not of solids alone, and does not touch
// vkierr.last_code as the routines below do.
int rm515(tag_t entity) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity);
    if (call.programmed()) return call.result<int>();
    const hx::entity::Entity* e = hx::entity::find(entity);
    return e ? e->type : -1;
}

int qxfasu(tag_t face, tag_t* surface, int* kernel_class) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, surface, kernel_class);
    if (call.programmed()) return call.result<int>();
    const hx::entity::Entity* f = solid_entity(face, ENTITY_SUBTYPE_FACE);
    // Null out-values share the code of a tag that is no face, and are refused before any geometry
    // is made.
    if (f == nullptr || surface == nullptr || kernel_class == nullptr) return failed(JQ_ERR_NOT_AN_ENTITY);
    return face_surface(*f, surface, kernel_class);
}

int qxsusu(tag_t sheet, tag_t* surface, int* kernel_class) {
    hx::HostCall call(HX_CALL_SITE(__func__), sheet, surface, kernel_class);
    if (call.programmed()) return call.result<int>();
    if (surface == nullptr || kernel_class == nullptr) return failed(JQ_ERR_NOT_AN_ENTITY);
    // Planes are handled first because they are not of the solid type: solid_entity below would
    // turn them away.
    if (const hx::entity::Entity* plane = hx::entity::find(sheet); plane && plane->type == ENTITY_TYPE_PLANE) {
        double point[3] = {plane->point.x, plane->point.y, plane->point.z};
        const double normal[3] = {plane->normal.x, plane->normal.y, plane->normal.z};
        for (double& c : point) c *= qxsfac.part_to_kernel;
        *surface = hx::kernel::create_plane(point, normal);
        *kernel_class = JQ_SURF_PLANE;
        return succeeded();
    }
    const hx::entity::Entity* body = solid_entity(sheet, ENTITY_SUBTYPE_BODY);
    if (body == nullptr || !body->sheet) return failed(JQ_ERR_NOT_AN_ENTITY);
    if (body->faces.size() != 1) return failed(JQ_ERR_WRONG_CLASS);  // no single surface
    // A sheet of one face hands out that face's surface, so qxsusu on the sheet and qxfasu on its
    // face build it by the same path.
    const hx::entity::Entity* f = hx::entity::find(body->faces[0]);
    return f ? face_surface(*f, surface, kernel_class) : failed(JQ_ERR_NOT_AN_ENTITY);
}

// On success the caller owns the offset alone. The surface passed in now belongs to it, and
// hx::kernel::delete_geometry on the offset removes both, so deleting the underlying surface
// separately would leave the offset without its base.
int qxoffs(tag_t surface, double distance, tag_t* offset) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface, distance, offset);
    if (call.programmed()) return call.result<int>();
    // Class 0 means that the tag names no live free geometry, so the surface of a face in the
    // model must first be copied out with qxfasu.
    if (offset == nullptr || hx::kernel::geometry_class(surface) == 0) return failed(JQ_ERR_NOT_AN_ENTITY);
    *offset = hx::kernel::create_offset(surface, distance);
    return succeeded();
}

int qxouof(tag_t offset, tag_t* underlying, double* distance) {
    hx::HostCall call(HX_CALL_SITE(__func__), offset, underlying, distance);
    if (call.programmed()) return call.result<int>();
    // The answer is gathered in locals and copied out after the last check, which keeps the outs
    // untouched on an error.
    tag_t base = NULL_TAG;
    double by = 0;
    if (underlying == nullptr || distance == nullptr) return failed(JQ_ERR_NOT_AN_ENTITY);
    // Tells two failures apart: a tag with no free geometry behind it, and live geometry that is
    // not an offset surface. The routines below use the same test.
    if (!hx::kernel::offset_geometry(offset, &base, &by))
        return failed(hx::kernel::geometry_class(offset) == 0 ? JQ_ERR_NOT_AN_ENTITY : JQ_ERR_WRONG_CLASS);
    *underlying = base;
    *distance = by;
    return succeeded();
}

int qxousu(tag_t surface, int* kernel_class) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface, kernel_class);
    if (call.programmed()) return call.result<int>();
    // One lookup gives both the check and the answer, since 0 is returned for a tag without free
    // geometry.
    const int found = hx::kernel::geometry_class(surface);
    if (found == 0 || kernel_class == nullptr) return failed(JQ_ERR_NOT_AN_ENTITY);
    *kernel_class = found;
    return succeeded();
}

int qxoupl(tag_t plane, double point[3], double normal[3], int* orientation) {
    hx::HostCall call(HX_CALL_SITE(__func__), plane, point, normal, orientation);
    if (call.programmed()) return call.result<int>();
    double p[3], n[3];
    if (point == nullptr || normal == nullptr || orientation == nullptr) return failed(JQ_ERR_NOT_AN_ENTITY);
    if (!hx::kernel::plane_geometry(plane, p, n))
        return failed(hx::kernel::geometry_class(plane) == 0 ? JQ_ERR_NOT_AN_ENTITY : JQ_ERR_WRONG_CLASS);
    // create_plane stores the normal as it was given, so it is brought to unit length here: a
    // stored (0, 0, 2) answers (0, 0, 1).
    Vec3 u{n[0], n[1], n[2]};
    unit(u);
    for (int k = 0; k < 3; ++k) point[k] = p[k];
    normal[0] = u.x, normal[1] = u.y, normal[2] = u.z;
    *orientation = 1;
    return succeeded();
}

int enpops(tag_t surface, double u, double v, double point[3], double normal[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface, u, v, point, normal);
    if (call.programmed()) return call.result<int>();
    if (point == nullptr || normal == nullptr) return failed(JQ_ERR_NOT_AN_ENTITY);
    double p[3], n[3];
    // A plane carries its normal with it, so it is answered from its record and needs no stepping
    // along the surface.
    if (hx::kernel::plane_geometry(surface, p, n)) {
        Vec3 d{n[0], n[1], n[2]};
        unit(d);
        for (int k = 0; k < 3; ++k) point[k] = p[k];
        normal[0] = d.x, normal[1] = d.y, normal[2] = d.z;
        return succeeded();
    }
    // Other free surfaces, such as cylinders or offsets, are known here but cannot be evaluated by
    // surface_point, hence the wrong-class code for them.
    if (hx::kernel::geometry_class(surface) != JQ_SURF_BSURF)
        return failed(hx::kernel::geometry_class(surface) == 0 ? JQ_ERR_NOT_AN_ENTITY : JQ_ERR_WRONG_CLASS);
    // The normal from the surface's steps along u and v about the point.
    const double h = 1e-3;
    // Three evaluations: the point itself and one step of h along each parameter. At u = 1 the
    // step reaches 1.001, which works on a patch held by its corners because the interpolation
    // continues past its edge.
    double at[3], du[3], dv[3];
    hx::kernel::surface_point(surface, u, v, at);
    hx::kernel::surface_point(surface, u + h, v, du);
    hx::kernel::surface_point(surface, u, v + h, dv);
    // The differences approximate the two tangents. On a flat patch of side 2 each is 0.002 long
    // and square to the other, so their cross product has length 0.000004, well above the limit in
    // unit.
    const Vec3 a{du[0] - at[0], du[1] - at[1], du[2] - at[2]}, b{dv[0] - at[0], dv[1] - at[1], dv[2] - at[2]};
    Vec3 d = cross(a, b);
    // Where the steps are parallel or vanish, as on a patch collapsed to a line, there is no
    // normal; the call fails before point or normal is written.
    if (!unit(d)) return failed(JQ_ERR_WRONG_CLASS);
    for (int k = 0; k < 3; ++k) point[k] = at[k];
    normal[0] = d.x, normal[1] = d.y, normal[2] = d.z;
    return succeeded();
}
