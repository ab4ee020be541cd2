/*
 * Multiplies homogeneous poles in place by a matrix's first three rows; the fourth row is not
 * read, so weights stay as they were.
 */
#include "hxeval/bsurf_transform.h"
#include "standin/host_call.h"

int ev_bsrf_4x4_trans(BSURF_DATA* surface, const double matrix[16]) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface, matrix);
    if (call.programmed()) return call.result<int>();
    if (surface == nullptr || surface->poles == nullptr || matrix == nullptr) return 1;
    for (int p = 0; p < surface->n_poles_u * surface->n_poles_v; ++p) {
        double* pole = surface->poles + 4 * p;
        // A copy, because each row needs the coordinates that the previous rows have overwritten.
        const double in[4] = {pole[0], pole[1], pole[2], pole[3]};
        for (int r = 0; r < 3; ++r)
            pole[r] = matrix[4 * r] * in[0] + matrix[4 * r + 1] * in[1] + matrix[4 * r + 2] * in[2] + matrix[4 * r + 3] * in[3];
    }
    BSURF_reset_cache(surface);
    return 0;
}
