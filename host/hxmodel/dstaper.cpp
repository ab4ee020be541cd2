// The body taper's plane queries.
#include "hxmodel/dstaper.h"

#include <cmath>

#include "hxentity/entity.h"
#include "standin/host_call.h"

logical DSTAPER_is_plane(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<logical>();
    const hx::entity::Entity* e = hx::entity::find(object);
    return e != nullptr && e->type == ENTITY_TYPE_DATUM_PLANE;
}

int DSTAPER_ask_plane_point_and_normal(tag_t plane, double point[3], double normal[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), plane, point, normal);
    if (call.programmed()) return call.result<int>();
    const hx::entity::Entity* e = hx::entity::find(plane);
    const bool planar_face = e && e->type == ENTITY_TYPE_SOLID && e->subtype == ENTITY_SUBTYPE_FACE &&
                             e->surface_kind == JQ_SURF_PLANE;
    if (e == nullptr || (!planar_face && e->type != ENTITY_TYPE_DATUM_PLANE) || point == nullptr || normal == nullptr)
        return DSTAPER_ERR_NOT_A_PLANE;
    const double length = std::hypot(e->normal.x, e->normal.y, e->normal.z);
    if (length == 0) return DSTAPER_ERR_NOT_A_PLANE;
    point[0] = e->point.x, point[1] = e->point.y, point[2] = e->point.z;
    normal[0] = e->normal.x / length, normal[1] = e->normal.y / length, normal[2] = e->normal.z / length;
    return 0;
}
