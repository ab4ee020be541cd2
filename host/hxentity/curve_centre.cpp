/*
 * Answers simple geometric questions about curves kept as lists of points: their mean point,
 * whether they are straight, and which end lies nearer to a given point. These three queries get
 * their points through points_of, which turns away a curve with fewer than two, and each gives a
 * programmed answer precedence over its own calculation. A separate query compares the parts that
 * two objects belong to.
 */
#include "hxentity/curve_centre.h"

#include <array>
#include <cmath>
#include <vector>

#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"

namespace hx::curve_centre {
namespace {
using Point = std::array<double, 3>;

double gap(const Point& a, const double b[3]) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

// The minimum of two points lets callers use front() and back() as the two ends without further
// checks.
const std::vector<Point>* points_of(tag_t curve) {
    const std::vector<Point>* points = hx::skin::curve_points(curve);
    return points && points->size() >= 2 ? points : nullptr;
}

// Measures how far each point lies from the endless line through the first and last points. A
// curve of two distinct points is therefore always straight.
bool collinear(const std::vector<Point>& points) {
    const Point &a = points.front(), &b = points.back();
    const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double n = std::hypot(d[0], d[1], d[2]);
    // Ends that coincide give no direction and would lead to a division by zero below. Such a
    // curve counts as not straight, so QX_edge_ask_type answers QX_EDGE_SPLINE.
    if (n == 0) return false;
    for (const Point& p : points) {
        const double v[3] = {p[0] - a[0], p[1] - a[1], p[2] - a[2]};
        const double c[3] = {v[1] * d[2] - v[2] * d[1], v[2] * d[0] - v[0] * d[2], v[0] * d[1] - v[1] * d[0]};
        // The length of the cross product divided by n is the point's distance from the line. For
        // ends (0,0,0) and (4,0,0) and the point (2,1,0), c is (0,0,-4) and the distance 4 / 4 =
        // 1, so the curve is not straight.
        if (std::hypot(c[0], c[1], c[2]) / n > 1e-9) return false;
    }
    return true;
}
}  // namespace
}  // namespace hx::curve_centre

using CentrePoint = std::array<double, 3>;

int QX_curve_ask_centre(tag_t curve, double centre[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, centre);
    if (call.programmed()) return call.result<int>();
    const std::vector<CentrePoint>* points = hx::curve_centre::points_of(curve);
    if (points == nullptr || centre == nullptr) return QX_ERR_NO_CURVE;
    // A closed polyline repeats its first point: count it once.
    std::size_t n = points->size();
    // The square (0,0), (2,0), (2,2), (0,2), (0,0) has five points but counts four, giving the
    // centre (1,1); with the repeat it would be (0.8,0.8). Only an exact repeat is dropped.
    if (n > 2 && hx::curve_centre::gap(points->front(), points->back().data()) == 0) --n;
    CentrePoint sum{};
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t k = 0; k < 3; ++k) sum[k] += (*points)[i][k];
    // A plain mean of the points, not weighted by length, so closely spaced points pull the centre
    // towards them. n is at least 2 here.
    for (std::size_t k = 0; k < 3; ++k) centre[k] = sum[k] / static_cast<double>(n);
    return 0;
}

int QX_edge_ask_type(tag_t edge, int* type) {
    hx::HostCall call(HX_CALL_SITE(__func__), edge, type);
    if (call.programmed()) return call.result<int>();
    const std::vector<CentrePoint>* points = hx::curve_centre::points_of(edge);
    if (points == nullptr || type == nullptr) return QX_ERR_NO_CURVE;
    *type = hx::curve_centre::collinear(*points) ? QX_EDGE_LINE : QX_EDGE_SPLINE;
    return 0;
}

// A tie goes to end 0: on a line from x = 0 to x = 10, a point at x = 5 answers 0 and one at x = 6
// answers 1.
int EM_find_closest_end_given_view(tag_t line, const double point[3], tag_t view, int* end) {
    hx::HostCall call(HX_CALL_SITE(__func__), line, point, view, end);
    if (call.programmed()) return call.result<int>();
    const std::vector<CentrePoint>* points = hx::curve_centre::points_of(line);
    if (points == nullptr || point == nullptr || end == nullptr) return QX_ERR_NO_CURVE;
    *end = hx::curve_centre::gap(points->front(), point) <= hx::curve_centre::gap(points->back(), point) ? 0 : 1;
    return 0;
}

logical IP_are_objects_in_same_part(tag_t first, tag_t second) {
    hx::HostCall call(HX_CALL_SITE(__func__), first, second);
    if (call.programmed()) return call.result<logical>();
    // A part is in its own part.
    auto part_of = [](tag_t object) { return hx::part::find_part(object) ? object : PART_ask_part_of_object(object); };
    const tag_t part = part_of(first);
    // Without the NULL_TAG test, two objects that belong to no part would count as sharing one.
    // The second object is looked up only when the first has a part.
    return part != NULL_TAG && part == part_of(second);
}
