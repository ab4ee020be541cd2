/*
 * Evaluates curves and surfaces at given parameters and locates points on a surface. evsrfe and
 * em0158 convert between unit parameters and the surface's box, whereas ev0700 and evugcrv pass
 * curve parameters on unscaled. em76b gives a coarse unit pair from the nearest pole, in the form
 * em0158 takes as its starting guess before it finds the closest point. h550 works on sampled
 * values alone.
 */
#include "hxeval/ev_samples.h"

#include <cmath>
#include <limits>

#include "hxeval/bspline_eval.h"
#include "hxeval/evcrv.h"
#include "standin/host_call.h"

namespace {
using hx::geom::surface_box;

// Another surface type gives null, which the callers answer like a missing surface.
const BSURF_DATA* bsurf_of(const SURF* surface) {
    return surface != nullptr && surface->type == BSURF_SURFACE_TYPE ? surface->bsurf : nullptr;
}
}  // namespace

int ev0700(const BCURVE_DATA* uv_curve, const double* t, const int* derivatives, double out[6]) {
    hx::HostCall call(HX_CALL_SITE(__func__), uv_curve, t, derivatives, out);
    if (call.programmed()) return call.result<int>();
    if (uv_curve == nullptr || t == nullptr || out == nullptr || derivatives == nullptr || *derivatives < 0 ||
        *derivatives > 1 || BCURVE_check(uv_curve) != hx::geom::GEOM_OK)
        return 1;
    double values[9] = {};
    if (hx::geom::eval_curve(uv_curve, *t, *derivatives, values) != hx::geom::GEOM_OK) return 1;
    // The curve lies in the parameter plane, so its first two coordinates are u and v and the
    // third is set to 0. With *derivatives 0, out[3] to out[5] stay as they were.
    out[0] = values[0], out[1] = values[1], out[2] = 0.0;
    if (*derivatives == 1) out[3] = values[3], out[4] = values[4], out[5] = 0.0;
    return 0;
}

int evsrfe(const SURF* surface, const double uv[2], const int* derivatives, double out[9]) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface, uv, derivatives, out);
    if (call.programmed()) return call.result<int>();
    const BSURF_DATA* s = bsurf_of(surface);
    if (s == nullptr || uv == nullptr || out == nullptr) return EVSRF_ERR_NO_SURFACE;
    double box[4];
    surface_box(s, box);
    const double su = box[1] - box[0], sv = box[3] - box[2];
    // A null or non-positive request means the point alone; the derivative slots are then zeroed.
    // ev0700 refuses a null request instead.
    const bool first = derivatives != nullptr && *derivatives > 0;
    double values[18] = {};
    if (int status = hx::geom::eval_surface(s, box[0] + uv[0] * su, box[2] + uv[1] * sv, first ? 1 : 0, values);
        status != hx::geom::GEOM_OK)
        return status;
    for (int k = 0; k < 3; ++k) {
        out[k] = values[k];
        out[3 + k] = first ? values[3 + k] * su : 0.0;
        out[6 + k] = first ? values[6 + k] * sv : 0.0;
    }
    return 0;
}

int evugcrv(void* evaluator, const double range[2], const int* n_samples, const int* tangent_request,
            double* points, double* tangents, int* status) {
    hx::HostCall call(HX_CALL_SITE(__func__), evaluator, range, n_samples, tangent_request, points, tangents, status);
    if (call.programmed()) return call.result<int>();
    if (status == nullptr) return 1;
    *status = 1;
    // *status already holds 1, so each early return from here on reports failure, and only a
    // completed loop sets it to 0. A failure midway leaves the earlier samples written.
    if (range == nullptr || n_samples == nullptr || *n_samples < 1 || points == nullptr) return *status;
    const int n = *n_samples;
    const int request = tangent_request != nullptr ? *tangent_request : 0;
    // Both ends are included: range 0 to 1 with 5 samples gives h = 0.25 and parameters 0, 0.25,
    // 0.5, 0.75 and 1. A single sample has no step and is taken at range[0].
    const double h = n >= 2 ? (range[1] - range[0]) / (n - 1) : 0.0;
    int tangent = 0;
    for (int i = 0; i < n; ++i) {
        // Request 2 wants a tangent at each sample, request 1 at the two ends. Tangents are packed
        // without gaps: for request 1 and 5 samples, the last one starts at tangents[3], not
        // tangents[12].
        const bool wants = request == 2 || (request == 1 && (i == 0 || i == n - 1));
        double values[6];
        if (evcrve(evaluator, range[0] + i * h, wants ? 1 : 0, values) != 0) return *status;
        for (int k = 0; k < 3; ++k) points[3 * i + k] = values[k];
        if (wants && tangents != nullptr) {
            for (int k = 0; k < 3; ++k) tangents[3 * tangent + k] = values[3 + k];
            ++tangent;
        }
    }
    *status = 0;
    return 0;
}

int em0158(const SURF* surface, const double point[3], double uv[2], double foot[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface, point, uv, foot);
    if (call.programmed()) return call.result<int>();
    const BSURF_DATA* s = bsurf_of(surface);
    if (s == nullptr || point == nullptr || uv == nullptr || foot == nullptr) return 1;
    double box[4];
    surface_box(s, box);
    // uv is read before it is written, so the caller has to set it to a unit guess.
    const double guess[2] = {box[0] + uv[0] * (box[1] - box[0]), box[2] + uv[1] * (box[3] - box[2])};
    hx::geom::SurfaceFoot found;
    if (hx::geom::closest_point_on_surface(s, point, guess, &found) != hx::geom::GEOM_OK) return 1;
    // A foot at u = 3 in a range of 2 to 6 goes back as 0.25.
    uv[0] = (found.u - box[0]) / (box[1] - box[0]);
    uv[1] = (found.v - box[2]) / (box[3] - box[2]);
    for (int k = 0; k < 3; ++k) foot[k] = found.point[k];
    return 0;
}

int em76b(const SURF* surface, const double point[3], double uv[2]) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface, point, uv);
    if (call.programmed()) return call.result<int>();
    const BSURF_DATA* s = bsurf_of(surface);
    if (s == nullptr || point == nullptr || uv == nullptr) return -1;
    double best = std::numeric_limits<double>::infinity();
    for (int j = 0; j < s->n_poles_v; ++j)
        for (int i = 0; i < s->n_poles_u; ++i) {
            const double* p = BSURF_pole(s, i, j);
            double d = 0.0;
            // Poles are homogeneous: p[3] is the weight, and dividing by it gives the position in
            // space. Squared distances are enough for comparing.
            for (int k = 0; k < 3; ++k) d += (p[k] / p[3] - point[k]) * (p[k] / p[3] - point[k]);
            if (d < best) {
                best = d;
                // The pole's index is spread evenly over 0 to 1 without regard to the knots: index
                // 1 of 5 poles gives 0.25. A lone pole gives the middle, which also avoids
                // dividing by 0.
                uv[0] = s->n_poles_u > 1 ? static_cast<double>(i) / (s->n_poles_u - 1) : 0.5;
                uv[1] = s->n_poles_v > 1 ? static_cast<double>(j) / (s->n_poles_v - 1) : 0.5;
            }
        }
    // Still infinite when there is no pole or no distance was finite; uv is then untouched.
    return std::isfinite(best) ? 0 : -1;
}

int h550(const double values[9], const double* step, const int* mode, double derivative[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), values, step, mode, derivative);
    if (call.programmed()) return call.result<int>();
    if (values == nullptr || step == nullptr || mode == nullptr || derivative == nullptr || *mode != 2 ||
        *step == 0.0)
        return 1;
    // Central difference over three points one step apart; the middle one, values[3] to values[5],
    // is not read. First and last x of 1 and 5 with a step of 0.5 give (5 - 1) / 1 = 4.
    for (int k = 0; k < 3; ++k) derivative[k] = (values[6 + k] - values[k]) / (2.0 * *step);
    return 0;
}
