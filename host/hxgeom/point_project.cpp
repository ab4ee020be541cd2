// Projection of a model point onto a face's B-surface along a line: the
// piercing point by Newton's method from a grid of starts, and the nearest
// boundary point by sampling the four boundary curves and refining.
#include "hxgeom/point_project.h"

#include <array>
#include <cmath>

#include "hxeval/bspline_eval.h"
#include "hxmodel/bs_face_edit.h"
#include "standin/host_call.h"

namespace {

using Vec = std::array<double, 3>;

double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The unit direction, or none for a null, zero or non-finite one.
bool unit_direction(const double direction[3], Vec* out) {
    if (direction == nullptr) return false;
    const double length = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
    if (!(length > 1e-12) || !std::isfinite(length)) return false;
    *out = {direction[0] / length, direction[1] / length, direction[2] / length};
    return true;
}

struct Box {
    double u0, u1, v0, v1;
    double unit_u(double u) const { return u1 > u0 ? (u - u0) / (u1 - u0) : 0.0; }
    double unit_v(double v) const { return v1 > v0 ? (v - v0) / (v1 - v0) : 0.0; }
};

Box box_of(const BSURF_DATA* surface) {
    double b[4];
    hx::geom::surface_box(surface, b);
    return {b[0], b[1], b[2], b[3]};
}

// Point and first derivatives at record parameters; false on a bad surface.
bool evaluate(const BSURF_DATA* surface, double u, double v, double out[9]) {
    double full[18] = {};
    if (hx::geom::eval_surface(surface, u, v, 1, full) != 0) return false;
    for (int k = 0; k < 9; ++k) out[k] = full[k];
    return true;
}

// Solves a x = b for the 3 x 3 matrix of columns c0, c1, c2; false when singular.
bool solve3(const Vec& c0, const Vec& c1, const Vec& c2, const Vec& b, Vec* x) {
    const auto det = [](const Vec& a, const Vec& b2, const Vec& c) {
        return a[0] * (b2[1] * c[2] - b2[2] * c[1]) - b2[0] * (a[1] * c[2] - a[2] * c[1]) +
               c[0] * (a[1] * b2[2] - a[2] * b2[1]);
    };
    const double d = det(c0, c1, c2);
    if (std::fabs(d) < 1e-14) return false;
    *x = {det(b, c1, c2) / d, det(c0, b, c2) / d, det(c0, c1, b) / d};
    return true;
}

struct Hit {
    double u = 0, v = 0, t = 0;
    Vec point{};
};

// Newton on S(u, v) = P + t d from one start, kept inside the box. True
// when the line and the surface meet there within the tolerance.
bool pierce_from(const BSURF_DATA* surface, const Box& box, const Vec& p, const Vec& d, double tolerance, double u,
                 double v, Hit* hit) {
    double e[9];
    if (!evaluate(surface, u, v, e)) return false;
    double t = dot({e[0] - p[0], e[1] - p[1], e[2] - p[2]}, d);
    for (int step = 0; step < 40; ++step) {
        const Vec residual{e[0] - p[0] - t * d[0], e[1] - p[1] - t * d[1], e[2] - p[2] - t * d[2]};
        if (std::sqrt(dot(residual, residual)) <= tolerance) {
            *hit = {u, v, t, {e[0], e[1], e[2]}};
            return true;
        }
        Vec x;
        if (!solve3({e[3], e[4], e[5]}, {e[6], e[7], e[8]}, {-d[0], -d[1], -d[2]},
                    {-residual[0], -residual[1], -residual[2]}, &x))
            return false;
        u = std::fmin(std::fmax(u + x[0], box.u0), box.u1);
        v = std::fmin(std::fmax(v + x[1], box.v0), box.v1);
        t += x[2];
        if (!evaluate(surface, u, v, e)) return false;
    }
    return false;
}

// The squared distance of a surface point from the line.
double distance2_to_line(const BSURF_DATA* surface, double u, double v, const Vec& p, const Vec& d, Vec* at) {
    double e[9];
    if (!evaluate(surface, u, v, e)) return HUGE_VAL;
    const Vec w{e[0] - p[0], e[1] - p[1], e[2] - p[2]};
    const double along = dot(w, d);
    *at = {e[0], e[1], e[2]};
    return dot(w, w) - along * along;
}

// A point of the boundary: side 0 to 3 (v = v0, u = u1, v = v1, u = u0) at share s.
void boundary_uv(const Box& box, int side, double s, double* u, double* v) {
    switch (side) {
        case 0: *u = box.u0 + s * (box.u1 - box.u0), *v = box.v0; break;
        case 1: *u = box.u1, *v = box.v0 + s * (box.v1 - box.v0); break;
        case 2: *u = box.u0 + s * (box.u1 - box.u0), *v = box.v1; break;
        default: *u = box.u0, *v = box.v0 + s * (box.v1 - box.v0); break;
    }
}

bool usable(const POINT_surface_data_s* data, const double point[3], const double foot[3], const double uv[2]) {
    return data != nullptr && point != nullptr && foot != nullptr && uv != nullptr;
}

}  // namespace

int POINT_init_surface_data(tag_t face, POINT_surface_data_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return POINT_ERR_BAD_ARGUMENT;
    const BSURF_DATA* surface = face == NULL_TAG ? nullptr : hx::geom::face_surface(face);
    if (surface == nullptr) return POINT_ERR_NOT_BSURFACE;
    *data = {face, surface};
    return 0;
}

int POINT_project_to_closest_on_surface(const POINT_surface_data_s* data, const double point[3],
                                        const double direction[3], double tolerance, double foot[3], double uv[2]) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, hx::RealsArg<3>{point}, hx::RealsArg<3>{direction}, tolerance,
                      foot, uv);
    if (call.programmed()) return call.result<int>();
    Vec d;
    if (!usable(data, point, foot, uv) || !unit_direction(direction, &d) || !(tolerance > 0)) return POINT_ERR_BAD_ARGUMENT;
    if (data->surface == nullptr) return POINT_ERR_NOT_BSURFACE;
    const Box box = box_of(data->surface);
    const Vec p{point[0], point[1], point[2]};
    // Starts on a grid, so that a fold of the surface does not hide the
    // nearer crossing; the crossing nearest to the point wins.
    constexpr int starts = 5;
    bool found = false;
    Hit best;
    for (int i = 0; i < starts; ++i)
        for (int j = 0; j < starts; ++j) {
            Hit hit;
            const double u = box.u0 + (box.u1 - box.u0) * i / (starts - 1);
            const double v = box.v0 + (box.v1 - box.v0) * j / (starts - 1);
            if (!pierce_from(data->surface, box, p, d, tolerance, u, v, &hit)) continue;
            if (!found || std::fabs(hit.t) < std::fabs(best.t)) best = hit, found = true;
        }
    if (!found) return POINT_ERR_NO_PROJECTION;
    for (int k = 0; k < 3; ++k) foot[k] = best.point[k];
    uv[0] = box.unit_u(best.u);
    uv[1] = box.unit_v(best.v);
    return 0;
}

int POINT_project_to_surface_boundary(const POINT_surface_data_s* data, const double point[3],
                                      const double direction[3], double foot[3], double uv[2]) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, hx::RealsArg<3>{point}, hx::RealsArg<3>{direction}, foot, uv);
    if (call.programmed()) return call.result<int>();
    Vec d;
    if (!usable(data, point, foot, uv) || !unit_direction(direction, &d)) return POINT_ERR_BAD_ARGUMENT;
    if (data->surface == nullptr) return POINT_ERR_NOT_BSURFACE;
    const Box box = box_of(data->surface);
    const Vec p{point[0], point[1], point[2]};
    constexpr int samples = 64;
    double best = HUGE_VAL, best_u = box.u0, best_v = box.v0;
    Vec best_point{};
    for (int side = 0; side < 4; ++side) {
        const auto at = [&](double s, double* u, double* v, Vec* on) {
            boundary_uv(box, side, s, u, v);
            return distance2_to_line(data->surface, *u, *v, p, d, on);
        };
        int nearest = 0;
        double nearest_d = HUGE_VAL;
        for (int i = 0; i <= samples; ++i) {
            double u, v;
            Vec on;
            const double d2 = at(static_cast<double>(i) / samples, &u, &v, &on);
            if (d2 < nearest_d) nearest_d = d2, nearest = i;
        }
        // Golden-section refinement between the neighbouring samples.
        double lo = std::fmax(0.0, (nearest - 1.0) / samples), hi = std::fmin(1.0, (nearest + 1.0) / samples);
        constexpr double ratio = 0.6180339887498949;
        for (int step = 0; step < 60; ++step) {
            const double a = hi - ratio * (hi - lo), b = lo + ratio * (hi - lo);
            double u = 0, v = 0;
            Vec on{};
            if (at(a, &u, &v, &on) <= at(b, &u, &v, &on)) hi = b;
            else lo = a;
        }
        double u = 0, v = 0;
        Vec on{};
        const double d2 = at(0.5 * (lo + hi), &u, &v, &on);
        if (d2 < best) best = d2, best_u = u, best_v = v, best_point = on;
    }
    if (best == HUGE_VAL) return POINT_ERR_NOT_BSURFACE;
    for (int k = 0; k < 3; ++k) foot[k] = best_point[k];
    uv[0] = box.unit_u(best_u);
    uv[1] = box.unit_v(best_v);
    return 0;
}
