/*
 * Copies a datum plane's stored origin and normal to the caller, the normal without scaling it. A
 * programmed answer is returned first, and both output pointers are checked before either is
 * written.
 */
#include "hxgeom/dplane_query.h"

#include "hxentity/entity.h"
#include "standin/host_call.h"

int DPLANE_ask_origin_and_normal(tag_t plane, double origin[3], double normal[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), plane, origin, normal);
    if (call.programmed()) return call.result<int>();
    const hx::entity::Entity* e = hx::entity::find(plane);
    if (e == nullptr || e->type != ENTITY_TYPE_DATUM_PLANE || origin == nullptr || normal == nullptr)
        return RM_ERR_NO_ENTITY;
    origin[0] = e->point.x, origin[1] = e->point.y, origin[2] = e->point.z;
    normal[0] = e->normal.x, normal[1] = e->normal.y, normal[2] = e->normal.z;
    return 0;
}
