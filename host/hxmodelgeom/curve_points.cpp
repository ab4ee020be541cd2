// Sample points along the stand-in's polyline curves, and line end points.
#include "hxmodelgeom/curve_points.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxmodelgeom/skin_profile.h"
#include "standin/host_call.h"

namespace {

using Point = std::array<double, 3>;

double distance(const Point& a, const Point& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The point and unit tangent at arc length s of the polyline.
void at_length(const std::vector<Point>& poly, double s, Point* point, Point* tangent) {
    // Takes the length of each passed piece off s until the rest falls within one. With pieces of
    // 2 and 3 and s = 4, the second piece sees s = 2 and t = 2/3.
    for (std::size_t i = 1; i < poly.size(); ++i) {
        const double piece = distance(poly[i - 1], poly[i]);
        // The last piece takes whatever is left, so a station that rounding pushed past the end
        // lands on the end point.
        if (s <= piece || i + 1 == poly.size()) {
            // A piece of no length gives its start point and a zero tangent, not a division by
            // zero.
            const double t = piece > 0 ? std::min(s / piece, 1.0) : 0.0;
            for (int k = 0; k < 3; ++k) {
                (*point)[k] = poly[i - 1][k] + t * (poly[i][k] - poly[i - 1][k]);
                (*tangent)[k] = piece > 0 ? (poly[i][k] - poly[i - 1][k]) / piece : 0.0;
            }
            return;
        }
        s -= piece;
    }
}

}  // namespace

int CRV_create_pts_and_tans(tag_t curve, int mode, int spacing, double start_percentage, double end_percentage,
                            double ratio, int number, double arc_length, int* count, double** points,
                            double** tangents) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, mode, spacing, start_percentage, end_percentage, ratio, number, arc_length,
                      count, points, tangents);
    // Cleared ahead of the checks, so an error return below leaves the caller no stale count or
    // pointers.
    if (count) *count = 0;
    if (points) *points = nullptr;
    if (tangents) *tangents = nullptr;
    if (call.programmed()) return call.result<int>();
    if (count == nullptr || points == nullptr || tangents == nullptr) return CRV_ERR_BAD_SPACING;
    const auto* poly = hx::skin::curve_points(curve);
    if (poly == nullptr || poly->size() < 2) return CRV_ERR_NO_GEOMETRY;
    double length = 0;
    for (std::size_t i = 1; i < poly->size(); ++i) length += distance((*poly)[i - 1], (*poly)[i]);
    // The range must run forwards and have some extent: equal percentages are refused.
    if (mode != 1 || start_percentage < 0 || end_percentage > 100 || end_percentage <= start_percentage)
        return CRV_ERR_BAD_SPACING;
    // On a curve of length 200, 25 and 75 percent give the lengths 50 and 150.
    const double from = length * start_percentage / 100.0, to = length * end_percentage / 100.0;
    std::vector<double> stations;
    if (spacing == 4) {
        // The negated test refuses zero, negative and NaN steps, which would keep the loop from
        // advancing; the quotient limits how many stations it can make.
        if (!(arc_length > 0) || (to - from) / arc_length > 100000) return CRV_ERR_BAD_SPACING;
        // The slack lets the end station in despite summed rounding. From 0 to 10, a step of 5
        // gives 0, 5, 10, while a step of 3 stops at 9 and leaves the end out.
        for (double s = from; s <= to + 1e-9; s += arc_length) stations.push_back(s);
    } else if (spacing == 0) {
        // At least two points, as the spacing divides by number - 1; five points from 0 to 100 lie
        // 25 apart, both ends included.
        if (number < 2 || number > 100000) return CRV_ERR_BAD_SPACING;
        for (int i = 0; i < number; ++i) stations.push_back(from + (to - from) * i / (number - 1));
    } else {
        return CRV_ERR_BAD_SPACING;
    }
    auto* p = static_cast<double*>(SM_alloc(3 * stations.size() * sizeof(double)));
    auto* t = static_cast<double*>(SM_alloc(3 * stations.size() * sizeof(double)));
    // One block may exist without the other, so both are given back; running out of memory shares
    // the bad spacing code.
    if (p == nullptr || t == nullptr) {
        SM_free(p);
        SM_free(t);
        return CRV_ERR_BAD_SPACING;
    }
    for (std::size_t i = 0; i < stations.size(); ++i) {
        Point point{}, tangent{};
        at_length(*poly, stations[i], &point, &tangent);
        for (int k = 0; k < 3; ++k) {
            p[3 * i + k] = point[k];
            t[3 * i + k] = tangent[k];
        }
    }
    *count = static_cast<int>(stations.size());
    *points = p;
    *tangents = t;
    return 0;
}

int LINE__set_end_points(tag_t line, const double start[3], const double end[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), line, start, end);
    if (call.programmed()) return call.result<int>();
    const hx::entity::Entity* e = hx::entity::find(line);
    // Other curve types are refused even though they can hold points, because the call below
    // replaces the whole point list with two.
    if (e == nullptr || e->type != ENTITY_TYPE_LINE || start == nullptr || end == nullptr) return CRV_ERR_NO_GEOMETRY;
    hx::skin::set_curve_points(line, {{start[0], start[1], start[2]}, {end[0], end[1], end[2]}});
    return 0;
}
