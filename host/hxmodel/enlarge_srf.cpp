// The surfaces of the enlarge drag.
#include "hxmodel/enlarge_srf.h"

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxmodel/bs_face_edit.h"
#include "standin/host_call.h"

namespace {

// Moves every pole of `grown` (a copy of `base`) along its row by the end
// fractions of U and along its column by those of V: pole i of n goes by
// (-lo (1 - s) + hi s) times the row's span from its first to its last
// pole, s = i / (n - 1).
void stretch(const BSURF_DATA* base, BSURF_DATA* grown, const double f[4]) {
    // Sizes and spans are read from `base`, which stays as it is, while `grown` takes the moves.
    // If the spans were read from `grown`, poles moved earlier in the loop would change the shift
    // of later ones.
    const int nu = base->n_poles_u, nv = base->n_poles_v;
    for (int j = 0; j < nv; ++j) {
        const double* first = BSURF_pole(base, 0, j);
        const double* last = BSURF_pole(base, nu - 1, j);
        const double row_span[3] = {last[0] - first[0], last[1] - first[1], last[2] - first[2]};
        // A direction with a single pole would divide by zero here. It gets s = 0, and since its
        // first and last pole are the same its span is 0 and it does not move.
        const double sv = nv > 1 ? double(j) / (nv - 1) : 0.0;
        const double av = -f[2] * (1 - sv) + f[3] * sv;
        for (int i = 0; i < nu; ++i) {
            const double su = nu > 1 ? double(i) / (nu - 1) : 0.0;
            // Example: poles at x = 0, 5, 10 with f[0] = 0.1 and f[1] = 0.2 get the factors -0.1,
            // 0.05 and 0.2. They move to -1, 5.5 and 12, so the length grows from 10 to 13.
            const double au = -f[0] * (1 - su) + f[1] * su;
            const double* bottom = BSURF_pole(base, i, 0);
            const double* top = BSURF_pole(base, i, nv - 1);
            double* p = BSURF_pole(grown, i, j);
            // Just the first three values of the pole are changed, and the U and V shifts add up,
            // so a corner pole moves in both directions at once.
            for (int k = 0; k < 3; ++k) p[k] += au * row_span[k] + av * (top[k] - bottom[k]);
        }
    }
    // The poles were changed in place, so whatever was cached for the old shape must go before the
    // surface is evaluated.
    BSURF_reset_cache(grown);
}

}  // namespace

BSURF_DATA* MODIFYSRF_4_mk_base_srf(int four_value, int natural, int version, tag_t kernel_face,
                                    const BSURF_DATA* base, const double percentages[6], const double box[4],
                                    const double* tolerance, int mode, SURF** surface, int* value, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), four_value, natural, version, kernel_face, base, percentages, box, tolerance, mode,
                      surface, value, error);
    if (surface) *surface = nullptr;
    if (value) *value = 0;
    // Without a place for the code or the surface there is nothing to report to, so the answer is
    // a bare null.
    if (error == nullptr || surface == nullptr) return nullptr;
    *error = 0;
    if (call.programmed()) {
        *error = call.result<int>();
        return nullptr;
    }
    const BSURF_DATA* bound = hx::geom::face_surface(qxlook(kernel_face));
    if (bound == nullptr) {
        *error = BSRF_ERR_NO_SURFACE;
        return nullptr;
    }
    // Two separate copies: `data` goes to the caller and `own` belongs to the evaluator surface.
    // Each can then be released without touching the other or the face.
    BSURF_DATA* data = BSURF_copy(bound);
    BSURF_DATA* own = BSURF_copy(bound);
    auto* s = static_cast<SURF*>(SM_alloc(sizeof(SURF)));
    // All three allocations are tested together and given back together, so a failure leaks
    // nothing and *surface stays null.
    if (data == nullptr || own == nullptr || s == nullptr) {
        ev4350(data);
        ev4350(own);
        if (s != nullptr) SM_free(s);
        *error = BSRF_ERR_NO_SURFACE;
        return nullptr;
    }
    *s = SURF{BSURF_SURFACE_TYPE, own, qxlook(kernel_face)};
    *surface = s;
    return data;
}

BSURF_DATA* BSRF_enlarge_srf(const SURF* surface, int type, int flag, const double fractions[4],
                             const double* tolerance, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface, type, flag, fractions, tolerance, error);
    if (error == nullptr) return nullptr;
    *error = 0;
    if (call.programmed()) {
        *error = call.result<int>();
        return nullptr;
    }
    if (surface == nullptr || surface->bsurf == nullptr || fractions == nullptr) {
        *error = BSRF_ERR_NO_SURFACE;
        return nullptr;
    }
    double f[4];
    if (type == BSRF_ENLARGE_BOTH_ENDS) {
        // This type reads just two fractions, so an array of two is enough. (0.1, 0.2) becomes
        // U-min = U-max = 0.1 and V-min = V-max = 0.2.
        f[0] = f[1] = fractions[0];
        f[2] = f[3] = fractions[1];
    } else if (type == BSRF_ENLARGE_LINEAR || type == BSRF_ENLARGE_NATURAL) {
        for (int k = 0; k < 4; ++k) f[k] = fractions[k];
    } else {
        *error = BSRF_ERR_BAD_FRACTIONS;
        return nullptr;
    }
    // 1 + lo + hi is the part of the length that remains. -0.4 and -0.5 leave 0.1 and pass, while
    // -0.5 and -0.5 leave 0 and are refused, as the poles would collapse or turn over.
    if (1 + f[0] + f[1] <= 0 || 1 + f[2] + f[3] <= 0) {
        *error = BSRF_ERR_BAD_FRACTIONS;
        return nullptr;
    }
    // The working surface is the host's own, checked when it was built.
    BSURF_DATA* grown = hx::geom::copy_checked(surface->bsurf);
    if (grown == nullptr) {
        *error = BSRF_ERR_NO_SURFACE;
        return nullptr;
    }
    // The surface handed in is not changed, so repeated calls do not add up: two calls with 0.1
    // each give the same result.
    stretch(surface->bsurf, grown, f);
    return grown;
}
