/*
 * Makes free kernel planes from a point and a normal, and turns kernel error codes into text. The
 * maker leaves its result in vkierr.last_code as well as returning it. The two message calls fill
 * the flag, text and length of that same record, but work from the code they are given and do not
 * read last_code.
 */
#include "hxentity/kernel_plane.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "hxentity/kernel_surfaces.h"
#include "hxundo/ki.h"
#include "standin/host_call.h"

int qxplsu(const double point[3], const double normal[3], tag_t* surface) {
    hx::HostCall call(HX_CALL_SITE(__func__), point, normal, surface);
    if (surface != nullptr) *surface = NULL_TAG;
    if (call.programmed()) {
        vkierr.last_code = call.result<int>();
        return call.result<int>();
    }
    // A null normal counts as length 0, so one test below refuses both; written as !(length > 0)
    // it refuses a NaN too. A normal of {0, 3, 4} has length 5 and gives the unit normal {0, 0.6,
    // 0.8}.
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

namespace {

const char* kernel_text(int error_code) {
    if (error_code == 0) return "";
    if (error_code == QX_ERR_ZERO_NORMAL) return "Plane normal has zero length";
    if (error_code == QX_ERR_ZERO_AXIS) return "Axis direction has zero length";
    if (error_code == QX_ERR_BAD_SIZE) return "Invalid surface size";
    if (error_code == QX_ERR_BAD_CONE_ANGLE) return "Invalid cone half angle";
    return "Kernel error";
}

// The kernel error record takes the code's flag and text.
const char* report(int error_code) {
    const char* text = kernel_text(error_code);
    vkierr.error_flag = error_code != 0 ? 1 : 0;
    const std::size_t n = std::min(std::strlen(text), static_cast<std::size_t>(VKIERR_MESSAGE_CAPACITY));
    // The text is padded with blanks and gets no closing zero, so a reader needs message_length:
    // 12 for "Kernel error".
    std::memset(vkierr.message, ' ', sizeof vkierr.message);
    std::memcpy(vkierr.message, text, n);
    vkierr.message_length = static_cast<int>(n);
    return text;
}

}  // namespace

const char* qxerr_message(int error_code) {
    hx::HostCall call(HX_CALL_SITE(__func__), error_code);
    return report(error_code);
}

int qxerr(int error_code) {
    hx::HostCall call(HX_CALL_SITE(__func__), error_code);
    // A programmed result returns before report, leaving the error record as it was.
    if (call.programmed()) return call.result<int>();
    report(error_code);
    return 0;
}
