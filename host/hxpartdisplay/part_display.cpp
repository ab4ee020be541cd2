// Direction arrows through the one temporary-display service.
#include "hxpartdisplay/part_display.h"

#include <vector>

#include "hxdisplay/dss_temp.h"
#include "standin/host_call.h"

int b611(const double point[3], const double* directions, int count) {
    hx::HostCall call(HX_CALL_SITE(__func__), point, directions, count);
    if (call.programmed()) return call.result<int>();
    if (point == nullptr || directions == nullptr || count <= 0) return 1;
    std::vector<double> points;
    // The display call gets one base point for each direction, so the shared point is repeated:
    // two arrows give x y z x y z.
    for (int i = 0; i < count; ++i) points.insert(points.end(), point, point + 3);
    // A failure of the display service is folded into 1, the same answer as for bad input.
    return DSS_TEMP_display_coneheads(0, 0, 1, 0, 0.6, 1.0, 0.075, 3, count, points.data(), directions) == 0 ? 0 : 1;
}

int gt503_polyline(int count, const double* points) {
    hx::HostCall call(HX_CALL_SITE(__func__), count, points);
    if (call.programmed()) return call.result<int>();
    // A line needs at least two points, so a single point is refused.
    if (count < 2 || points == nullptr) return 1;
    return DSS_TEMP_display_polyline(nullptr, 3, count, points, 0, 1, 0) == 0 ? 0 : 1;
}
