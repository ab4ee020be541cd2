/*
 * Returns a datum plane's stored normal scaled to unit length, unless a programmed answer comes
 * first.
 */
#include "hxgeom/datum_query.h"

#include "hxentity/entity.h"
#include "hxmath/geom_vec.h"
#include "standin/host_call.h"

int DPLANE_ask_normal(tag_t plane, double normal[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), plane, normal);
    if (call.programmed()) return call.result<int>();
    const auto* e = hx::entity::find(plane);
    if (e == nullptr || e->type != ENTITY_TYPE_DATUM_PLANE) return 1;
    // Scaled in a copy, so a normal that cannot be unitized leaves the caller's array untouched.
    double n[3] = {e->normal.x, e->normal.y, e->normal.z};
    if (!hx::geom::unitize3(n)) return 1;
    for (int k = 0; k < 3; ++k) normal[k] = n[k];
    return 0;
}
