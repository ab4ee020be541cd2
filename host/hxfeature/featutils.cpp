/*
 * Resolves a body tag, picks one face from the body's stored face order and copies that face's
 * point and normal to the caller's arrays.
 */
#include "hxfeature/featutils.h"

#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxmodel/solid_create.h"
#include "standin/host_call.h"

int FEATUTILS_ask_mid_keld_face_info(tag_t body, double point[3], double normal[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), body, point, normal);
    if (call.programmed()) return call.result<int>();
    const hx::entity::Entity* b = hx::entity::find(hx::solids::host_body(body));
    if (b == nullptr || b->faces.empty() || point == nullptr || normal == nullptr) return FREC_ERR_NO_BODY;
    // Integer division takes the later of two middle faces: 4 faces give index 2, 1 face gives
    // index 0. The empty check above keeps the index in range.
    const hx::entity::Entity* face = hx::entity::find(b->faces[b->faces.size() / 2]);
    if (face == nullptr) return FREC_ERR_NO_BODY;
    point[0] = face->point.x, point[1] = face->point.y, point[2] = face->point.z;
    normal[0] = face->normal.x, normal[1] = face->normal.y, normal[2] = face->normal.z;
    return 0;
}
