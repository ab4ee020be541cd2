// Parameter boxes and surface points: the stand-in's faces are parametrised
// over the unit square and are flat about their midpoint, so the middle of
// the box is the face's midpoint.
#include "hxentity/ki_param.h"

#include <cmath>

#include "hxentity/entity.h"
#include "hxmath/math_records.h"
#include "standin/host_call.h"

namespace {

// The kernel tag is turned into a host tag before the lookup, and anything that resolves but is
// not a solid's face is refused, so callers have one null test for both cases.
const hx::entity::Entity* face_of_kernel(tag_t kernel) {
    const hx::entity::Entity* e = hx::entity::find(hx::entity::host_of_kernel(kernel));
    return e && e->type == ENTITY_TYPE_SOLID && e->subtype == ENTITY_SUBTYPE_FACE ? e : nullptr;
}

// A face's surface tag names the face too.
const hx::entity::Entity* face_of_surface(tag_t surface) {
    const hx::entity::Entity* f = face_of_kernel(surface);
    // The comparison refuses a face's own kernel tag, which can resolve to the same entity: only
    // the tag held as the face's surface gets through.
    return f && f->surface == surface ? f : nullptr;
}

}  // namespace

int KI_enpben(tag_t face, double u[2], double v[2]) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, u, v);
    if (call.programmed()) return call.result<int>();
    // Face and pointers are checked before the first write, so a failure here leaves both
    // intervals as they were.
    if (face_of_kernel(face) == nullptr || u == nullptr || v == nullptr) return JQ_ERR_NOT_AN_ENTITY;
    u[0] = v[0] = 0;
    u[1] = v[1] = 1;
    return 0;
}

int KI_enpops(tag_t surface, double u, double v, double point[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface, u, v, point);
    if (call.programmed()) return call.result<int>();
    const hx::entity::Entity* f = face_of_surface(surface);
    if (f == nullptr || point == nullptr) return JQ_ERR_NOT_AN_ENTITY;
    const double at[3] = {f->point.x, f->point.y, f->point.z};
    // u and v do not enter the result: every pair gives the midpoint, scaled from part units to
    // kernel units.
    for (int i = 0; i < 3; ++i) point[i] = at[i] * qxsfac.part_to_kernel;
    return 0;
}

int KI_enpops(tag_t surface, double u, double v, int u_derivatives, int v_derivatives, int normal, double point[3],
              double normal_out[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface, u, v, u_derivatives, v_derivatives, normal, point, normal_out);
    if (call.programmed()) return call.result<int>();
    const hx::entity::Entity* f = face_of_surface(surface);
    if (f == nullptr || point == nullptr || (normal != 0 && normal_out == nullptr)) return JQ_ERR_NOT_AN_ENTITY;
    if (u_derivatives != 0 || v_derivatives != 0) return JQ_ERR_WRONG_CLASS;
    const double at[3] = {f->point.x, f->point.y, f->point.z};
    const double n[3] = {f->normal.x, f->normal.y, f->normal.z};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (int i = 0; i < 3; ++i) {
        point[i] = at[i] * qxsfac.part_to_kernel;
        // The normal is a direction, so it is divided by its own length and takes no unit scale:
        // (0, 0, 2) becomes (0, 0, 1). A zero normal gives zeros instead of a division by zero.
        if (normal != 0) normal_out[i] = length > 0 ? n[i] / length : 0;
    }
    return 0;
}
