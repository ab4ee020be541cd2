/*
 * Answers where a datum plane stands from its stored point and normal. Each query lets a
 * programmed answer win, then checks the entity through one shared lookup, and writes its outputs
 * only after the checks have passed.
 */
#include "hxgeom/dplane_geometry.h"

#include "hxentity/entity.h"
#include "hxmodelgeom/datum_constr.h"
#include "standin/host_call.h"

namespace {

// Null for an unknown tag as well as for an entity of another type, so callers need one test.
const hx::entity::Entity* datum_plane(tag_t plane) {
    const auto* e = hx::entity::find(plane);
    return e != nullptr && e->type == ENTITY_TYPE_DATUM_PLANE ? e : nullptr;
}

}  // namespace

int DPLANE_ask_point(tag_t plane, double point[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), plane, point);
    if (call.programmed()) return call.result<int>();
    const auto* e = datum_plane(plane);
    if (e == nullptr || point == nullptr) return 1;
    point[0] = e->point.x, point[1] = e->point.y, point[2] = e->point.z;
    return 0;
}

int DPLANE_ask_direction(tag_t plane, double direction[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), plane, direction);
    if (call.programmed()) return call.result<int>();
    const auto* e = datum_plane(plane);
    if (e == nullptr || direction == nullptr) return 1;
    // The normal as stored, not scaled to unit length.
    direction[0] = e->normal.x, direction[1] = e->normal.y, direction[2] = e->normal.z;
    return 0;
}

int DPLANE_ask_end_points(tag_t plane, double start[3], double end[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), plane, start, end);
    if (call.programmed()) return call.result<int>();
    const auto* e = datum_plane(plane);
    if (e == nullptr || start == nullptr || end == nullptr) return 1;
    if (hx::datum_constr::end_points(plane, start, end)) return 0;
    // Without corners of its own (DPLANE_set_end_points), the stand-in shows every datum plane as a unit square about its origin.
    const double origin[3] = {e->point.x, e->point.y, e->point.z};
    // Half a unit each way keeps the midpoint at the origin: (2, 3, 4) gives (1.5, 2.5, 3.5) and
    // (2.5, 3.5, 4.5).
    for (int k = 0; k < 3; ++k) start[k] = origin[k] - 0.5, end[k] = origin[k] + 0.5;
    return 0;
}
