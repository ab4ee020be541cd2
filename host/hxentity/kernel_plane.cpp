#include "hxentity/kernel_plane.h"

#include <cmath>

#include "hxentity/kernel_surfaces.h"
#include "hxundo/ki.h"
#include "standin/host_call.h"

int qxplsu(const double point[3], const double normal[3], tag_t* surface) {
    hx::HostCall call(__func__, point, normal, surface);
    if (surface != nullptr) *surface = NULL_TAG;
    if (call.programmed()) {
        vkierr.last_code = call.result<int>();
        return call.result<int>();
    }
    const double length = normal == nullptr ? 0.0 : std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
    if (point == nullptr || surface == nullptr || !(length > 0.0)) {
        vkierr.last_code = QX_ERR_ZERO_NORMAL;
        return QX_ERR_ZERO_NORMAL;
    }
    const double unit[3] = {normal[0] / length, normal[1] / length, normal[2] / length};
    *surface = hx::kernel::create_plane(point, unit);
    vkierr.last_code = 0;
    return 0;
}

const char* qxerr_message(int error_code) {
    hx::HostCall call(__func__, error_code);
    if (error_code == 0) return "";
    if (error_code == QX_ERR_ZERO_NORMAL) return "Plane normal has zero length";
    if (error_code == QX_ERR_ZERO_AXIS) return "Axis direction has zero length";
    if (error_code == QX_ERR_BAD_SIZE) return "Invalid surface size";
    if (error_code == QX_ERR_BAD_CONE_ANGLE) return "Invalid cone half angle";
    return "Kernel error";
}
