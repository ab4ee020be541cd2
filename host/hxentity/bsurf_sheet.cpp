// Kernel sheet bodies of B-surface records: the stand-in keeps them as free
// kernel surfaces through the surface's corner poles.
#include "hxentity/bsurf_sheet.h"

#include "hxentity/kernel_geometry.h"
#include "standin/host_call.h"

int qxbsby_a(const BSURF_DATA* surface, tag_t* body) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface, body);
    if (body != nullptr) *body = NULL_TAG;
    if (call.programmed()) return call.result<int>();
    if (surface == nullptr || body == nullptr || BSURF_check(surface) != 0) return QXBSBY_ERR_BAD_SURFACE;
    const int nu = surface->n_poles_u, nv = surface->n_poles_v;
    const int corners[4][2] = {{0, 0}, {nu - 1, 0}, {0, nv - 1}, {nu - 1, nv - 1}};
    hx::entity::Vec3 at[4];
    for (int k = 0; k < 4; ++k) {
        const double* p = BSURF_pole(surface, corners[k][0], corners[k][1]);
        at[k] = {p[0] / p[3], p[1] / p[3], p[2] / p[3]};
    }
    *body = hx::kernel::create_bsurface(at);
    return 0;
}
