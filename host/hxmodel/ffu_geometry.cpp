// Free-form geometry helpers on the stand-in's polyline curves and B-surfaces.
#include "hxmodel/ffu_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "hxmath/math_records.h"
#include "hxmodelgeom/skin_profile.h"
#include "standin/host_call.h"

namespace {

using Point = std::array<double, 3>;

double distance(const Point& a, const Point& b) { return std::hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]); }

}  // namespace

// Walks the polyline twice: once for its total length, which bounds the request, and once to find
// the segment that holds the wanted length. For (0,0,0), (3,0,0), (3,4,0) and an arc length of 5,
// the first span of 3 is passed, the second is entered at (5 - 3) / 4 = 0.5, and the answer is
// (3,2,0) with parameter 5/7.
int FFU_locate_pnt_on_crv_by_arclength(tag_t curve, double arclength, double* parameter, double point[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, arclength, parameter, point);
    if (call.programmed()) return call.result<int>();
    const std::vector<Point>* points = hx::skin::curve_points(curve);
    if (parameter == nullptr || point == nullptr) return FFU_ERR_BAD_ARGUMENT;
    if (points == nullptr || points->size() < 2) return FFU_ERR_NO_GEOMETRY;
    double length = 0;
    for (std::size_t i = 1; i < points->size(); ++i) length += distance((*points)[i - 1], (*points)[i]);
    const double tolerance = srfc1.distance_tolerance;
    if (length <= 0 || arclength < -tolerance || arclength > length + tolerance) return FFU_ERR_OUTSIDE_CURVE;
    // A request just outside an end but within the tolerance snaps to that end.
    const double wanted = std::clamp(arclength, 0.0, length);
    double walked = 0;
    for (std::size_t i = 1; i < points->size(); ++i) {
        const Point& from = (*points)[i - 1];
        const Point& to = (*points)[i];
        const double span = distance(from, to);
        // The last segment is taken even if rounding leaves the walked sum short of the wanted
        // length, so a point is always written.
        if (walked + span < wanted && i + 1 < points->size()) {
            walked += span;
            continue;
        }
        // Repeated points give a span of 0, which must not be divided by.
        const double along = span > 0 ? (wanted - walked) / span : 0;
        for (std::size_t k = 0; k < 3; ++k) point[k] = from[k] + along * (to[k] - from[k]);
        break;
    }
    *parameter = wanted / length;
    return 0;
}

BSURF_DATA* FFU_copy_a_BSURF_DATA(const BSURF_DATA* surface) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface);
    if (call.programmed()) return nullptr;  // a programmed answer or fault: no copy
    if (surface == nullptr || BSURF_check(surface) != 0) return nullptr;
    return BSURF_copy(surface);
}
