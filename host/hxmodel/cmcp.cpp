#include "hxmodel/cmcp.h"

#include <cstdio>

#include "hxcore/user_name.h"
#include "hxentity/entity.h"
#include "standin/host_call.h"

int CMCP_get_entity_name(tag_t object, char name[CMCP_name_size]) {
    hx::HostCall call(__func__, object, name);
    if (call.programmed()) return call.result<int>();
    const char* user = Norvik::OM::UserObjectName::Get(object);
    const hx::entity::Entity* e = hx::entity::find(object);
    if (*user)
        std::snprintf(name, CMCP_name_size, "%s", user);
    else if (e && !e->name.empty())
        std::snprintf(name, CMCP_name_size, "%s", e->name.c_str());
    else
        std::snprintf(name, CMCP_name_size, "Object %u", object);
    return 0;
}

int CMCP_get_ref_direction(tag_t object, double point[3], double direction[3]) {
    hx::HostCall call(__func__, object, point, direction);
    if (call.programmed()) return call.result<int>();
    const hx::entity::Entity* e = hx::entity::find(object);
    const bool has = e && ((e->type == ENTITY_TYPE_SOLID && e->subtype == ENTITY_SUBTYPE_FACE) ||
                           e->type == ENTITY_TYPE_DATUM_AXIS || e->type == ENTITY_TYPE_DATUM_PLANE);
    if (!has) return CMCP_ERR_NO_DIRECTION;
    point[0] = e->point.x, point[1] = e->point.y, point[2] = e->point.z;
    direction[0] = e->normal.x, direction[1] = e->normal.y, direction[2] = e->normal.z;
    return 0;
}

int CMCP_ask_object_pick_point(tag_t reference, tag_t object, double point[3], int* reverse, int* start_side) {
    hx::HostCall call(__func__, reference, object, point, reverse, start_side);
    if (call.programmed()) return call.result<int>();
    point[0] = point[1] = point[2] = 0;
    *reverse = 0;
    *start_side = 0;
    return 0;
}

int CMCP_ui_copy_feature(int command, void* features, void* options) {
    return hx::recorded<int>(__func__, command, features, options);
}

int CMCP_ui_paste_feature() { return hx::recorded<int>(__func__); }
