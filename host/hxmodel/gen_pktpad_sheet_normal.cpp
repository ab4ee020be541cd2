// The sheet normal at a point: the normal of the sheet's nearest face.
#include "hxmodel/gen_pktpad_sheet_normal.h"

#include <cmath>

#include "hxentity/entity.h"
#include "standin/host_call.h"

// Picks the face of a kernel sheet body whose stored point is nearest the given point and writes
// that face's normal at unit length. Distance is measured to that one point per face, not to the
// face's whole extent.
int GEN_PKTPAD_get_sheet_normal(tag_t sheet, const double point[3], double normal[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), sheet, hx::RealsArg<3>{point}, normal);
    if (call.programmed()) return call.result<int>();
    const hx::entity::Entity* body = hx::entity::find(hx::entity::host_of_kernel(sheet));
    if (body == nullptr || body->subtype != ENTITY_SUBTYPE_BODY || !body->sheet || point == nullptr ||
        normal == nullptr || body->faces.empty())
        return GEN_PKTPAD_ERR_NOT_A_SHEET;
    const hx::entity::Entity* nearest = nullptr;
    double best = 0;
    for (tag_t face : body->faces) {
        const hx::entity::Entity* f = hx::entity::find(face);
        if (f == nullptr) continue;
        const double d = std::hypot(f->point.x - point[0], f->point.y - point[1], f->point.z - point[2]);
        // The null test admits the first face at any distance; on a tie the earlier face stays.
        if (nearest == nullptr || d < best) nearest = f, best = d;
    }
    if (nearest == nullptr) return GEN_PKTPAD_ERR_NOT_A_SHEET;
    const double length = std::hypot(nearest->normal.x, nearest->normal.y, nearest->normal.z);
    // Refused before the division and before normal is written. Otherwise (0, 0, 2) has length 2
    // and becomes (0, 0, 1).
    if (length == 0) return GEN_PKTPAD_ERR_NOT_A_SHEET;
    normal[0] = nearest->normal.x / length;
    normal[1] = nearest->normal.y / length;
    normal[2] = nearest->normal.z / length;
    return 0;
}
