/*
 * Makes a line entity from two points, and finds where on a polyline curve an entity's first
 * stored point falls. Both read or write entity geometry through the skin profile's curve points.
 * The search measures the pieces first, then projects the point onto each and keeps the nearest
 * foot.
 */
#include "hxmodelgeom/curve_pick.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "hxentity/entity.h"
#include "hxmodelgeom/skin_profile.h"
#include "standin/host_call.h"

int ES_create_line_in_part_condemn(tag_t part, const double start[3], const double end[3], tag_t* line) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, start, end, line);
    if (call.programmed()) return call.result<int>();
    if (line == nullptr) return 1;
    *line = NULL_TAG;
    if (start == nullptr || end == nullptr) return 1;
    const tag_t made = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
    // The caller's tag is already NULL_TAG here; it is set only once the line has its points.
    if (made == NULL_TAG) return 1;
    hx::skin::set_curve_points(made, {{start[0], start[1], start[2]}, {end[0], end[1], end[2]}});
    *line = made;
    return 0;
}

int curve_entity_intersection(const QF_CURVE_struct_s* curve, tag_t entity, double* t, double point[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, entity, t, point);
    if (call.programmed()) return call.result<int>();
    const auto* points = hx::skin::curve_points(entity);
    if (curve == nullptr || curve->n_points < 2 || points == nullptr || points->empty() || t == nullptr ||
        point == nullptr)
        return CURVE_PICK_ERR_NO_INTERSECTION;
    const auto& p = points->front();
    // Nearest point on the polyline, with its arc-length parameter in [0, 1].
    double total = 0, best = std::numeric_limits<double>::max(), best_t = 0, best_point[3] = {};
    std::vector<double> lengths;
    for (int i = 0; i + 1 < curve->n_points; ++i) {
        double d2 = 0;
        for (int k = 0; k < 3; ++k) d2 += (curve->points[i + 1][k] - curve->points[i][k]) * (curve->points[i + 1][k] - curve->points[i][k]);
        lengths.push_back(std::sqrt(d2));
        total += lengths.back();
    }
    // Coinciding points give no length to divide by below; the negated test refuses a NaN total
    // too.
    if (!(total > 0)) return CURVE_PICK_ERR_NO_INTERSECTION;
    double run = 0;
    for (int i = 0; i + 1 < curve->n_points; ++i) {
        const double* a = curve->points[i];
        const double* b = curve->points[i + 1];
        double ab2 = 0, ap_ab = 0;
        for (int k = 0; k < 3; ++k) {
            ab2 += (b[k] - a[k]) * (b[k] - a[k]);
            ap_ab += (p[k] - a[k]) * (b[k] - a[k]);
        }
        // Clamping keeps the foot within the piece, and a piece of no length stands for its start
        // point.
        const double s = ab2 > 0 ? std::clamp(ap_ab / ab2, 0.0, 1.0) : 0.0;
        double q[3], d2 = 0;
        for (int k = 0; k < 3; ++k) {
            q[k] = a[k] + s * (b[k] - a[k]);
            d2 += (p[k] - q[k]) * (p[k] - q[k]);
        }
        // The strict comparison keeps the earlier of two equally near pieces.
        if (d2 < best) {
            best = d2;
            // With pieces of length 1 and 3, a foot halfway along the second gives (1 + 0.5 * 3) /
            // 4 = 0.625.
            best_t = (run + s * lengths[i]) / total;
            std::copy(q, q + 3, best_point);
        }
        run += lengths[i];
    }
    *t = best_t;
    std::copy(best_point, best_point + 3, point);
    return 0;
}
