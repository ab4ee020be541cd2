/*
 * Answers a plane's point and normal from the entity store and keeps the session's global work
 * layer, giving a programmed result first where there is one.
 */
#include "hxentity/plane_entity.h"

#include "hxentity/entity.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {
// A function-local static is initialised on first use, so static initialisers elsewhere can use it
// early.
int& global_work_layer() {
    static int layer = 1;
    return layer;
}
const hx::StateRegistrar reset_work_layer{"global work layer", [] { global_work_layer() = 1; }};
}  // namespace

int ES_ask_plane_data(tag_t plane, double point[3], double normal[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), plane, point, normal);
    if (call.programmed()) return call.result<int>();
    const hx::entity::Entity* e = hx::entity::find(plane);
    // Everything is checked before the first write; a null output gets the same code as a wrong
    // tag.
    if (e == nullptr || e->type != ENTITY_TYPE_PLANE || point == nullptr || normal == nullptr) return RM_ERR_NO_ENTITY;
    point[0] = e->point.x, point[1] = e->point.y, point[2] = e->point.z;
    normal[0] = e->normal.x, normal[1] = e->normal.y, normal[2] = e->normal.z;
    return 0;
}

int LAYER_ask_global_work() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    return global_work_layer();
}

namespace hx::layer {
void set_global_work(int layer) { global_work_layer() = layer; }
}  // namespace hx::layer
