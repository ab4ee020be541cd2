// A one-face sheet body from a B-surface, at the middle of its poles.
#include "hxmodel/modifysrf_body.h"

#include "hxentity/entity.h"
#include "hxeval/bsurf.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"

// The order of the checks matters. *body is cleared first, so a programmed or failing call still
// leaves it NULL_TAG, and BSURF_check passes before any pole is read.
int MODIFYSRF_mk_body_from_bs(const BSURF_DATA* surface, tag_t* body) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface, body);
    if (body != nullptr) *body = NULL_TAG;
    if (call.programmed()) return call.result<int>();
    const tag_t part = CONTEXT_ask_work_part();
    if (surface == nullptr || body == nullptr || part == NULL_TAG || BSURF_check(surface) != 0)
        return MODIFYSRF_ERR_NO_BODY;
    const int n = surface->n_poles_u * surface->n_poles_v;
    hx::entity::Vec3 middle;
    for (int i = 0; i < n; ++i) {
        const double* p = surface->poles + 4 * i;
        // Each pole is four doubles with the weight last, so (2, 4, 6, 2) counts as the point (1,
        // 2, 3).
        middle.x += p[0] / p[3] / n, middle.y += p[1] / p[3] / n, middle.z += p[2] / p[3] / n;
    }
    *body = hx::entity::create_body(part, true, {hx::entity::FaceSpec{JQ_SURF_BSURF, middle, {0, 0, 1}}});
    return 0;
}
