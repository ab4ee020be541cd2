// The face-normal query of the kernel extension.
#include "hxentity/qx.h"

#include "hxentity/entity.h"
#include "hxentity/ki_face.h"
#include "standin/host_call.h"

// The answer is the point and normal stored on the entity; nothing is evaluated here. A null array
// is reported before the tag is looked up, so a null array with a bad tag gives 1, not
// RM_ERR_NO_ENTITY.
int QX_ask_face_normal_at_midpoint(tag_t face, double point[3], double normal[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, point, normal);
    if (call.programmed()) return call.result<int>();
    if (point == nullptr || normal == nullptr) return 1;
    const hx::entity::Entity* e = hx::entity::find(face);
    if (e == nullptr || e->type != ENTITY_TYPE_SOLID || e->subtype != ENTITY_SUBTYPE_FACE) return RM_ERR_NO_ENTITY;
    point[0] = e->point.x, point[1] = e->point.y, point[2] = e->point.z;
    normal[0] = e->normal.x, normal[1] = e->normal.y, normal[2] = e->normal.z;
    return 0;
}

// Works like the three-argument form, with `reversed` also required. The outputs are written only
// after all the checks pass. The normal goes out as stored even when *reversed is 1, so a caller
// that needs the flip applies it.
int QX_ask_face_normal_at_midpoint(tag_t face, double point[3], double normal[3], logical* reversed) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, point, normal, reversed);
    if (call.programmed()) return call.result<int>();
    if (point == nullptr || normal == nullptr || reversed == nullptr) return 1;
    const hx::entity::Entity* e = hx::entity::find(face);
    if (e == nullptr || e->type != ENTITY_TYPE_SOLID || e->subtype != ENTITY_SUBTYPE_FACE) return RM_ERR_NO_ENTITY;
    point[0] = e->point.x, point[1] = e->point.y, point[2] = e->point.z;
    normal[0] = e->normal.x, normal[1] = e->normal.y, normal[2] = e->normal.z;
    *reversed = hx::entity::face_reversed(face) ? 1 : 0;
    return 0;
}
