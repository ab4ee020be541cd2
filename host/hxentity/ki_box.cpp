/*
 * Bounds a kernel face or body by the poles of its faces' B-surfaces; with positive weights a
 * surface stays within the hull of its poles, so the box can be larger than the surface but not
 * smaller.
 */
#include <algorithm>
#include <cmath>

#include "hxentity/entity.h"
#include "hxentity/ki_box.h"
#include "hxmath/math_records.h"
#include "hxmodel/bs_face_edit.h"
#include "standin/host_call.h"

int KI_enbxen(tag_t entity, double box[6]) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity, box);
    if (call.programmed()) return call.result<int>();
    const hx::entity::Entity* e = hx::entity::find(hx::entity::host_of_kernel(entity));
    if (e == nullptr || box == nullptr) return 1;
    std::vector<tag_t> faces = e->subtype == ENTITY_SUBTYPE_FACE ? std::vector<tag_t>{e->tag} : e->faces;
    double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    bool any = false;
    for (tag_t face : faces) {
        const BSURF_DATA* s = hx::geom::face_surface(face);
        if (s == nullptr) continue;
        any = true;
        for (int p = 0; p < s->n_poles_u * s->n_poles_v; ++p)
            for (int k = 0; k < 3; ++k) {
                // Poles are stored multiplied by their weight: (2, 4, 6, 2) lies at (1, 2, 3)
                // before the scaling to kernel units.
                const double v = s->poles[4 * p + k] / s->poles[4 * p + 3] * qxsfac.part_to_kernel;
                lo[k] = std::min(lo[k], v);
                hi[k] = std::max(hi[k], v);
            }
    }
    // Without a single surface lo and hi are still infinite, so box is left unwritten.
    if (!any) return 1;
    for (int k = 0; k < 3; ++k) {
        box[k] = lo[k];
        box[3 + k] = hi[k];
    }
    return 0;
}
