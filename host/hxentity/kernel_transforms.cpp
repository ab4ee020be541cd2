// The stand-in's transform makers: the transform keeps its unit direction,
// its point and its distance or angle for the body edits and tests to read.
#include "hxentity/kernel_transforms.h"

#include <cmath>

#include "hxentity/kernel_geometry.h"
#include "hxentity/kernel_surfaces.h"
#include "standin/host_call.h"

namespace {

constexpr int kTranslation = 1, kRotation = 4;

// The unit vector of `v`; false for one without length.
bool unit_of(const double v[3], double out[3]) {
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (!(length > 1e-12)) return false;
    for (int k = 0; k < 3; ++k) out[k] = v[k] / length;
    return true;
}

}  // namespace

int qxtmat(const double direction[3], const double* distance, tag_t* transform, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), direction, distance ? *distance : 0.0, transform, error);
    if (transform) *transform = NULL_TAG;
    if (call.programmed()) {
        const int code = call.result<int>();
        if (error) *error = code;
        return code;
    }
    double unit[3];
    const double origin[3] = {0, 0, 0};
    const int code = direction == nullptr || distance == nullptr || !unit_of(direction, unit) ? QX_ERR_ZERO_AXIS : 0;
    if (code == 0 && transform) *transform = hx::kernel::create_transform(kTranslation, origin, unit, *distance);
    if (error) *error = code;
    return code;
}

int KI_crerot(const double point[3], const double axis[3], double angle, tag_t* transform) {
    hx::HostCall call(HX_CALL_SITE(__func__), point, axis, angle, transform);
    if (transform) *transform = NULL_TAG;
    if (call.programmed()) return call.result<int>();
    double unit[3];
    if (point == nullptr || axis == nullptr || !unit_of(axis, unit)) return QX_ERR_ZERO_AXIS;
    if (transform) *transform = hx::kernel::create_transform(kRotation, point, unit, angle);
    return 0;
}
