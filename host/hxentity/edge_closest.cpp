// Line curves, their evaluators and closest points between them and edges.
#include "hxentity/edge_closest.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "hxentity/entity.h"
#include "hxentity/face_trim.h"
#include "hxentity/kernel_geometry.h"
#include "hxeval/curve_enquiry.h"
#include "hxmath/least_on_interval.h"
#include "hxmodelgeom/skin_profile.h"
#include "standin/host_call.h"

namespace {

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Closest points of segments p0-p1 and q0-q1: parameters s, t in [0, 1].
void closest_between(const double p0[3], const double p1[3], const double q0[3], const double q1[3], double* s,
                     double* t) {
    double d1[3], d2[3], r[3];
    for (int k = 0; k < 3; ++k) d1[k] = p1[k] - p0[k], d2[k] = q1[k] - q0[k], r[k] = p0[k] - q0[k];
    const double a = dot(d1, d1), e = dot(d2, d2), f = dot(d2, r), c = dot(d1, r), b = dot(d1, d2);
    const double denominator = a * e - b * b;
    *s = denominator > 1e-20 ? std::clamp((b * f - c * e) / denominator, 0.0, 1.0) : 0.0;
    *t = e > 1e-20 ? (b * *s + f) / e : 0.0;
    if (*t < 0 || *t > 1) {
        *t = std::clamp(*t, 0.0, 1.0);
        *s = a > 1e-20 ? std::clamp((b * *t - c) / a, 0.0, 1.0) : 0.0;
    }
}

// The distance of a point from the segment p0-p1.
double distance_to_segment(const double p0[3], const double p1[3], const double q[3]) {
    double d[3], r[3];
    for (int k = 0; k < 3; ++k) d[k] = p1[k] - p0[k], r[k] = q[k] - p0[k];
    const double a = dot(d, d);
    const double s = a > 1e-20 ? std::clamp(dot(r, d) / a, 0.0, 1.0) : 0.0;
    double gap = 0;
    for (int k = 0; k < 3; ++k) gap += (r[k] - s * d[k]) * (r[k] - s * d[k]);
    return std::sqrt(gap);
}

// The point of a curved edge nearest to the segment p0-p1 and its
// distance: the best of a sampling along the edge, refined by golden-section
// search between its neighbours (the distance is smooth and, that close,
// has one minimum).
double closest_on_arc(const double p0[3], const double p1[3], tag_t edge, double point[3]) {
    auto gap_at = [&](double s) {
        double q[3];
        hx::trim::edge_point(edge, s, q);
        return distance_to_segment(p0, p1, q);
    };
    const double s = hx::geom::least_on_unit_interval(gap_at, 72, 80);
    hx::trim::edge_point(edge, s, point);
    return gap_at(s);
}

}  // namespace

int kfp_c03(const double start[3], const double direction[3], double length, tag_t* line) {
    hx::HostCall call(HX_CALL_SITE(__func__), start, direction, length, line);
    if (call.programmed()) return call.result<int>();
    if (start == nullptr || direction == nullptr || line == nullptr) return KFP_ERR_BAD_CURVE;
    *line = NULL_TAG;
    const double norm = std::sqrt(dot(direction, direction));
    if (!(norm > 1e-12) || !(length > 0)) return KFP_ERR_BAD_CURVE;
    double d[3];
    for (int k = 0; k < 3; ++k) d[k] = direction[k] / norm * length;
    // The kernel line's parameter runs 0 to 1 over the curve.
    *line = hx::kernel::create_line(start, d);
    return 0;
}

int kfp_edge_disp(tag_t edge, double tolerance, tag_t* curve) {
    hx::HostCall call(HX_CALL_SITE(__func__), edge, tolerance, curve);
    if (curve != nullptr) *curve = NULL_TAG;
    if (call.programmed()) return call.result<int>();
    const hx::entity::Entity* e = hx::entity::find(edge);
    double start[3], end[3];
    if (e == nullptr || e->subtype != ENTITY_SUBTYPE_EDGE || curve == nullptr || !(tolerance > 0) ||
        !hx::trim::edge_segment(edge, start, end))
        return QXCLSO_ERR_NO_EDGE;
    std::vector<std::array<double, 3>> points;
    const bool straight = hx::trim::edge_is_straight(edge);
    if (straight) {
        points = {{start[0], start[1], start[2]}, {end[0], end[1], end[2]}};
    } else {
        // A span of 1/n of an arc of sagitta h deviates from its chord by
        // about 2.5 h / n^2 (a half circle the worst): n keeps that within
        // the tolerance.
        double mid[3], gap[3];
        hx::trim::edge_point(edge, 0.5, mid);
        for (int k = 0; k < 3; ++k) gap[k] = mid[k] - (start[k] + end[k]) / 2;
        const double sagitta = std::sqrt(dot(gap, gap));
        const double wanted = std::ceil(std::sqrt(2.5 * sagitta / tolerance));
        const int spans = wanted >= 256 ? 256 : std::max(8, static_cast<int>(wanted));
        for (int i = 0; i <= spans; ++i) {
            double p[3];
            hx::trim::edge_point(edge, static_cast<double>(i) / spans, p);
            points.push_back({p[0], p[1], p[2]});
        }
    }
    const tag_t made = hx::entity::create_curve(e->part, straight ? ENTITY_TYPE_LINE : ENTITY_TYPE_SPLINE);
    hx::skin::set_curve_points(made, std::move(points));
    *curve = made;
    return 0;
}

void* kcrvev(tag_t line) {
    hx::HostCall call(HX_CALL_SITE(__func__), line);
    double ends[2][3];
    if (!hx::kernel::line_geometry(line, ends[0], ends[1])) return nullptr;
    for (int k = 0; k < 3; ++k) ends[1][k] += ends[0][k];
    // A host block like every evaluator curve, so that evcrvf releases it.
    return QF_CURVE_create(2, ends);
}

int qxclso(void* evaluator, tag_t edge, double point[3], double* distance) {
    hx::HostCall call(HX_CALL_SITE(__func__), evaluator, edge, point, distance);
    if (call.programmed()) return call.result<int>();
    if (!hx::qf_curve::is_live(evaluator) || point == nullptr || distance == nullptr) return KFP_ERR_BAD_CURVE;
    const auto* line = static_cast<const QF_CURVE_struct_s*>(evaluator);
    const double* start = line->points[0];
    const double* end = line->points[line->n_points - 1];
    double q0[3], q1[3];
    if (!hx::trim::edge_segment(edge, q0, q1)) return QXCLSO_ERR_NO_EDGE;
    if (!hx::trim::edge_is_straight(edge)) {
        *distance = closest_on_arc(start, end, edge, point);
        return 0;
    }
    double s = 0, t = 0;
    closest_between(start, end, q0, q1, &s, &t);
    double on_line[3];
    for (int k = 0; k < 3; ++k) {
        on_line[k] = start[k] + s * (end[k] - start[k]);
        point[k] = q0[k] + t * (q1[k] - q0[k]);
    }
    *distance = std::sqrt((on_line[0] - point[0]) * (on_line[0] - point[0]) +
                          (on_line[1] - point[1]) * (on_line[1] - point[1]) +
                          (on_line[2] - point[2]) * (on_line[2] - point[2]));
    return 0;
}
