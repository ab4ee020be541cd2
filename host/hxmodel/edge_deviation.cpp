// Deviations of a matched edge against its target: check points along the
// edge, their nearest target points and normals.
#include "hxmodel/edge_deviation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>
#include <vector>

#include "hxentity/entity.h"
#include "hxeval/bspline_eval.h"
#include "hxmath/geom_vec.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodel/tool_answers.h"
#include "standin/host_call.h"

namespace {

using hx::geom::dot3;

// Turns the radians of acos into degrees, the unit G1 is given in.
constexpr double kDegrees = 180.0 / 3.14159265358979323846;

// One sample of the surface's edge. Where has_normal is false no unit normal could be formed
// there, so `normal` must not be read; the point still counts towards G0.
struct CheckPoint {
    double point[3];
    double normal[3];
    bool has_normal;
};

// `n` points spread evenly along the side's edge (its midpoint for one).
std::vector<CheckPoint> check_points(const BSURF_DATA* s, int side, int n) {
    // The box holds u low, u high, v low, v high. Side 2, for example, fixes u at box[1] while v
    // runs from box[2] to box[3].
    double box[4];
    hx::geom::surface_box(s, box);
    std::vector<CheckPoint> points(n);
    for (int i = 0; i < n; ++i) {
        // Both ends of the edge are included: n = 5 gives 0, 0.25, 0.5, 0.75 and 1. A single point
        // takes the middle, since the division would be 0/0. The spacing is even in the parameter,
        // not in arc length.
        const double f = n == 1 ? 0.5 : double(i) / (n - 1);
        const bool along_v = side == 1 || side == 2;  // sides 1 and 2 run along v
        const double u = along_v ? box[side == 1 ? 0 : 1] : box[0] + f * (box[1] - box[0]);
        const double v = along_v ? box[2] + f * (box[3] - box[2]) : box[side == 3 ? 2 : 3];
        double out[18] = {};
        hx::geom::eval_surface(s, u, v, 1, out);
        std::copy(out, out + 3, points[i].point);
        points[i].has_normal = hx::geom::unit_normal(out, points[i].normal);
    }
    return points;
}

// Projects p on the line through a and b and clamps the foot to the segment. With a = (0,0,0), b =
// (2,0,0) and p = (3,1,0), t is 6/4, clamped to 1, so the distance is taken to b. Coinciding ends
// keep t at 0 and give the distance to a, with no division by zero.
double segment_distance(const double p[3], const double a[3], const double b[3]) {
    double ab[3], ap[3];
    hx::geom::sub3(b, a, ab);
    hx::geom::sub3(p, a, ap);
    const double length2 = dot3(ab, ab);
    const double t = length2 > 0 ? std::clamp(dot3(ap, ab) / length2, 0.0, 1.0) : 0.0;
    const double foot[3] = {a[0] + t * ab[0], a[1] + t * ab[1], a[2] + t * ab[2]};
    return hx::geom::distance3(p, foot);
}

// Takes the curve as the chain of straight segments between its points. Fewer than two points
// leave the result infinite, which is why callers test n_points first.
double curve_distance(const QF_CURVE_struct_s* c, const double p[3]) {
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i + 1 < c->n_points; ++i) best = std::min(best, segment_distance(p, c->points[i], c->points[i + 1]));
    return best;
}

// The nearest point of a target: its distance and unit normal.
struct Foot {
    double distance;
    double normal[3];
};

// Maps the kernel tag to a host face and measures p against its B-surface if it has one, else
// against its plane. No value means the tag is no face, the surface is of another kind, or no foot
// or normal could be found.
std::optional<Foot> face_foot(tag_t kernel_face, const double p[3]) {
    const hx::entity::Entity* f = hx::entity::find(hx::entity::host_of_kernel(kernel_face));
    if (f == nullptr || f->subtype != ENTITY_SUBTYPE_FACE) return std::nullopt;
    Foot foot{};
    if (const BSURF_DATA* s = hx::geom::face_surface(f->tag)) {
        hx::geom::SurfaceFoot on{};
        if (hx::geom::closest_point_on_surface(s, p, nullptr, &on) != 0) return std::nullopt;
        double out[18] = {};
        hx::geom::eval_surface(s, on.u, on.v, 1, out);
        if (!hx::geom::unit_normal(out, foot.normal)) return std::nullopt;
        foot.distance = on.distance;
        return foot;
    }
    if (f->surface_kind != JQ_SURF_PLANE) return std::nullopt;
    // The distance is to the unbounded plane; the face's outline is not consulted. The normal must
    // be of unit length for the dot product to be a distance.
    const double origin[3] = {f->point.x, f->point.y, f->point.z};
    double normal[3] = {f->normal.x, f->normal.y, f->normal.z}, d[3];
    if (!hx::geom::unitize3(normal)) return std::nullopt;
    hx::geom::sub3(p, origin, d);
    foot.distance = std::fabs(dot3(d, normal));
    std::copy(normal, normal + 3, foot.normal);
    return foot;
}

// Faces that yield no foot are skipped, so the result is empty only when none yields one. Of
// equally near faces the first in the list wins, and its normal is the one used for G1.
std::optional<Foot> nearest_face_foot(int n, const tag_t* faces, const double p[3]) {
    std::optional<Foot> best;
    for (int i = 0; i < n; ++i)
        if (auto foot = face_foot(faces[i], p); foot && (!best || foot->distance < best->distance)) best = foot;
    return best;
}

// The angle between two normals in degrees, whichever way either points.
double normal_angle(const double a[3], const double b[3]) {
    // The absolute value folds the angle into 0 to 90 degrees: a dot product of -0.5 gives 60, not
    // 120. The clamp keeps rounding just above 1 from making acos return NaN.
    return std::acos(std::clamp(std::fabs(dot3(a, b)), 0.0, 1.0)) * kDegrees;
}

bool surface_and_side_ok(const BSURF_DATA* s, int side, int n_check_points) {
    return s != nullptr && BSURF_check(s) == 0 && side >= 1 && side <= 4 && n_check_points >= 1;
}

// The largest G0 and G1 over the check points against the target faces; no
// value when a check point finds no face.
std::optional<std::pair<double, double>> against_faces(const std::vector<CheckPoint>& points, int n,
                                                       const tag_t* faces) {
    // The two maxima are kept apart, so they may come from different check points.
    double g0 = 0, g1 = 0;
    for (const CheckPoint& c : points) {
        const std::optional<Foot> foot = nearest_face_foot(n, faces, c.point);
        if (!foot) return std::nullopt;
        g0 = std::max(g0, foot->distance);
        if (c.has_normal) g1 = std::max(g1, normal_angle(c.normal, foot->normal));
    }
    return std::pair{g0, g1};
}

}  // namespace

// Validates the input, takes a queued answer if there is one, and otherwise samples the edge and
// measures it by target kind. A programmed call returns before any of this.
int BSRF_ck_edge_deviats(const BSURF_DATA* surface, int side, const QF_CURVE_struct_s* target_curve, int n_faces,
                         const tag_t* target_faces, int n_check_points, int target_kind, const double plane_point[3],
                         const double plane_direction[3], double deviations[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface, side, target_curve, n_faces, target_faces, n_check_points, target_kind,
                      plane_point, plane_direction, deviations);
    if (call.programmed()) return call.result<int>();
    const bool has_curve = target_curve != nullptr && target_curve->n_points >= 2;
    const bool has_faces = n_faces > 0 && target_faces != nullptr;
    // A copy, because the unitizing below works in place and the caller's direction is const.
    double normal[3] = {0, 0, 0};
    if (plane_direction != nullptr) std::copy(plane_direction, plane_direction + 3, normal);
    // Besides checking, this condition unitizes `normal` for a datum, which the distance and angle
    // loop below relies on. It stands before the queue is read, so a bad call uses up no queued
    // answer.
    if (!surface_and_side_ok(surface, side, n_check_points) || deviations == nullptr || target_kind < 0 ||
        target_kind > EDGE_TARGET_DIRECTION ||
        (target_kind == EDGE_TARGET_DATUM && (plane_point == nullptr || !hx::geom::unitize3(normal))) ||
        (target_kind == EDGE_TARGET_CURVES && !has_curve && !has_faces))
        return EDGE_DEVIATION_ERR_BAD_INPUT;
    if (auto queued = hx::tool::take(__func__)) {
        // Missing reals become 0: a queue entry holding only 0.2 gives 0.2, 0, 0.
        for (int i = 0; i < 3; ++i) deviations[i] = i < int(queued->reals.size()) ? queued->reals[i] : 0.0;
        return 0;
    }
    const std::vector<CheckPoint> points = check_points(surface, side, n_check_points);
    double g0 = 0, g1 = 0;
    if (target_kind == EDGE_TARGET_DATUM) {
        for (const CheckPoint& c : points) {
            double d[3];
            hx::geom::sub3(c.point, plane_point, d);
            g0 = std::max(g0, std::fabs(dot3(d, normal)));
            if (c.has_normal) g1 = std::max(g1, normal_angle(c.normal, normal));
        }
    } else if (target_kind != EDGE_TARGET_NONE) {
        // Faces are measured first and set both values; a curve then replaces the distance only. A
        // direction target takes this branch too and stays at 0 with neither.
        if (has_faces) {
            const auto measured = against_faces(points, n_faces, target_faces);
            // One check point without a foot fails the whole call, even when a curve is given.
            if (!measured) return EDGE_DEVIATION_ERR_BAD_INPUT;
            std::tie(g0, g1) = *measured;
        }
        if (has_curve) {
            // Without this reset the maximum would keep the faces' distance: 0.5 from the faces
            // would hide 0.1 from the curve.
            g0 = 0;
            for (const CheckPoint& c : points) g0 = std::max(g0, curve_distance(target_curve, c.point));
        }
    }
    // Written only once everything is measured, so the error returns above leave the caller's
    // array untouched.
    deviations[0] = g0;
    deviations[1] = g1;
    deviations[2] = 0;
    return 0;
}

int MATCHEDGE_edges_continuity(const BSURF_DATA* surface, int side, int n_faces, const tag_t* target_faces,
                               int n_check_points, int level, double* deviation) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface, side, n_faces, target_faces, n_check_points, level, deviation);
    if (call.programmed()) return call.result<int>();
    if (!surface_and_side_ok(surface, side, n_check_points) || deviation == nullptr || level < 0 || level > 3 ||
        n_faces <= 0 || target_faces == nullptr)
        return EDGE_DEVIATION_ERR_BAD_INPUT;
    if (auto queued = hx::tool::take(__func__)) {
        *deviation = queued->reals.empty() ? 0.0 : queued->reals[0];
        return 0;
    }
    // Answers before the faces are looked up, so tags that resolve to no face give 0 here but an
    // error at levels 0 and 1.
    if (level >= 2) {
        *deviation = 0;
        return 0;
    }
    // Both deviations are measured whichever level is asked, so a face without a usable normal
    // fails level 0 as well.
    const auto measured = against_faces(check_points(surface, side, n_check_points), n_faces, target_faces);
    if (!measured) return EDGE_DEVIATION_ERR_BAD_INPUT;
    *deviation = level == 0 ? measured->first : measured->second;
    return 0;
}
