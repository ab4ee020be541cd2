#include "hxeval/evc.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "hxeval/ev_routines.h"
#include "hxeval/evcrv.h"
#include "hxmath/geom_vec.h"
#include "standin/host_call.h"

namespace {

using Point = std::array<double, 3>;

std::vector<Point> poles_of(void* evaluator) {
    std::vector<Point> out;
    const BCURVE_DATA* c = evcrv_ask_bcurve(evaluator);
    if (c == nullptr) return out;
    for (int i = 0; i < c->n_poles; ++i) {
        const double* p = c->poles + 4 * i;
        const double w = p[3] != 0 ? p[3] : 1.0;
        out.push_back({p[0] / w, p[1] / w, p[2] / w});
    }
    return out;
}

// The first pole difference longer than `tolerance`, and the first after it
// that leaves its line by more than `tolerance`: the curve's own axes.
int own_axes(const std::vector<Point>& poles, double tolerance, double axes[9]) {
    if (poles.empty()) return 0;
    int n = 0;
    double x[3] = {};
    for (const Point& p : poles) {
        double d[3] = {p[0] - poles[0][0], p[1] - poles[0][1], p[2] - poles[0][2]};
        if (n == 0 && hx::geom::length3(d) > tolerance) {
            for (int k = 0; k < 3; ++k) x[k] = d[k];
            hx::geom::unitize3(x);
            n = 1;
        } else if (n == 1) {
            const double along = hx::geom::dot3(d, x);
            double off[3] = {d[0] - along * x[0], d[1] - along * x[1], d[2] - along * x[2]};
            if (hx::geom::length3(off) > tolerance) {
                hx::geom::unitize3(off);
                double z[3];
                hx::geom::cross3(x, off, z);
                hx::geom::unitize3(z);
                for (int k = 0; k < 3; ++k) axes[k] = x[k], axes[3 + k] = off[k], axes[6 + k] = z[k];
                return 3;
            }
        }
    }
    for (int k = 0; k < 3; ++k) axes[k] = x[k];
    return n;
}

}  // namespace

int EVC_ask_closest_point(void* evaluator, const double point[3], double* t, double foot[3]) {
    hx::HostCall call(__func__, evaluator, point, t, foot);
    if (call.programmed()) return call.result<int>();
    const BCURVE_DATA* c = evcrv_ask_bcurve(evaluator);
    double range[2];
    if (c == nullptr || evcrvp(evaluator, range) != 0) return 3;
    double unit = -1;
    const int status = em015a(c, point, &unit, foot);
    if (status == 1 || status == 2) *t = range[0] + unit * (range[1] - range[0]);
    return status;
}

int EVC_normalize_parameter(void* evaluator, double t, double* unit) {
    hx::HostCall call(__func__, evaluator, t, unit);
    if (call.programmed()) return call.result<int>();
    double range[2];
    if (evcrvp(evaluator, range) != 0 || range[1] <= range[0]) return 1;
    *unit = (t - range[0]) / (range[1] - range[0]);
    return 0;
}

int e7009(void* evaluator, double tolerance, EV_plane_s* plane) {
    hx::HostCall call(__func__, evaluator, tolerance, plane);
    if (call.programmed()) return call.result<int>();
    const auto poles = poles_of(evaluator);
    if (poles.empty()) return 1;
    *plane = EV_plane_s{};
    double axes[9] = {};
    const int n = own_axes(poles, tolerance, axes);
    for (int k = 0; k < 3; ++k) plane->origin[k] = poles[0][k], plane->x_axis[k] = axes[k];
    if (n < 3) return 0;  // no normal: a point or a straight curve
    for (const Point& p : poles) {
        double d[3] = {p[0] - poles[0][0], p[1] - poles[0][1], p[2] - poles[0][2]};
        if (std::fabs(hx::geom::dot3(d, axes + 6)) > tolerance) return 0;  // leaves the plane: no normal kept
    }
    for (int k = 0; k < 3; ++k) plane->normal[k] = axes[6 + k];
    return 0;
}

int em51(const EV_plane_s* plane) {
    hx::HostCall call(__func__, plane);
    if (call.programmed()) return call.result<int>();
    const bool has_x = hx::geom::length3(plane->x_axis) > 0.5;
    const bool has_normal = hx::geom::length3(plane->normal) > 0.5;
    if (has_normal) return 3;
    return has_x ? 2 : 0;
}

void h099(const EV_plane_s* plane, double frame[9]) {
    hx::HostCall call(__func__, plane, frame);
    if (call.programmed()) return;
    double y[3];
    hx::geom::cross3(plane->normal, plane->x_axis, y);
    for (int k = 0; k < 3; ++k) frame[k] = plane->x_axis[k], frame[3 + k] = y[k], frame[6 + k] = plane->normal[k];
}

int BoxCurve(void* evaluator, const double range[2], int* n_axes, double axes[9], double extents[3]) {
    hx::HostCall call(__func__, evaluator, range, n_axes, axes, extents);
    if (call.programmed()) return call.result<int>();
    if (evcrv_ask_bcurve(evaluator) == nullptr) return 1;
    const auto poles = poles_of(evaluator);
    *n_axes = own_axes(poles, 1e-12, axes);
    for (int a = 0; a < 3; ++a) {
        double lo = 0, hi = 0;
        for (const Point& p : poles) {
            double d[3] = {p[0] - poles[0][0], p[1] - poles[0][1], p[2] - poles[0][2]};
            const double s = a < *n_axes ? hx::geom::dot3(d, axes + 3 * a) : 0.0;
            lo = std::min(lo, s), hi = std::max(hi, s);
        }
        extents[a] = hi - lo;
    }
    return 0;
}

int EVC_initialize(tag_t curve, void** evaluator) {
    hx::HostCall call(__func__, curve, evaluator);
    if (call.programmed()) return call.result<int>();
    if (evaluator == nullptr) return 1;
    int form = 0;
    *evaluator = nullptr;
    if (evcrvu(curve, &form, evaluator) != 0 || *evaluator == nullptr) return 1;
    return 0;
}

int EVC_ask_curve_limits(void* evaluator, double limits[2]) {
    hx::HostCall call(__func__, evaluator, limits);
    if (call.programmed()) return call.result<int>();
    return evcrvp(evaluator, limits);
}

int EVC_evaluate(void* evaluator, int derivatives, double t, double* out) {
    hx::HostCall call(__func__, evaluator, derivatives, t, out);
    if (call.programmed()) return call.result<int>();
    return evcrve(evaluator, t, derivatives, out);
}

void EVC_free(void* evaluator) {
    hx::HostCall call(__func__, evaluator);
    if (evaluator != nullptr) evcrvf(evaluator);
}
