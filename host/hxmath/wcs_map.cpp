/*
 * Converts coordinates between the absolute and work systems, in both directions, for points and
 * for free vectors. The four entry points handle the host call and pass a flag to two shared
 * helpers, which fetch the current WCS on each call. The flag decides whether the origin takes
 * part.
 */
#include "hxmath/wcs_map.h"

#include "hxmath/wcs.h"
#include "standin/host_call.h"

namespace {

// Absolute to work: the offset from the origin (points only) onto the axes.
int absolute_to_work(const double absolute[3], double work[3], bool point) {
    if (absolute == nullptr || work == nullptr) return 1;
    double origin[3], matrix[9];
    hx::wcs::ask(origin, matrix);
    // Copied so that `work` may be the same array as `absolute`.
    double d[3] = {absolute[0], absolute[1], absolute[2]};
    if (point)
        for (int k = 0; k < 3; ++k) d[k] -= origin[k];
    // Dotting with the rows inverts the mapping because they are orthonormal. With origin (10, 0,
    // 0) and X axis (0, 1, 0), the point (10, 5, 0) has work X = 5.
    for (int r = 0; r < 3; ++r) work[r] = matrix[3 * r] * d[0] + matrix[3 * r + 1] * d[1] + matrix[3 * r + 2] * d[2];
    return 0;
}

// Work to absolute: the axes weighted by the coordinates, plus the origin (points only).
int work_to_absolute(const double work[3], double absolute[3], bool point) {
    if (work == nullptr || absolute == nullptr) return 1;
    double origin[3], matrix[9];
    hx::wcs::ask(origin, matrix);
    const double w[3] = {work[0], work[1], work[2]};
    // Reads the matrix by columns, the transpose of absolute_to_work, so the two undo each other
    // up to rounding.
    for (int c = 0; c < 3; ++c)
        absolute[c] = (point ? origin[c] : 0.0) + matrix[c] * w[0] + matrix[3 + c] * w[1] + matrix[6 + c] * w[2];
    return 0;
}

}  // namespace

int map13(const double absolute[3], double work[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), absolute, work);
    if (call.programmed()) return call.result<int>();
    return absolute_to_work(absolute, work, true);
}

int map12(const double work[3], double absolute[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), work, absolute);
    if (call.programmed()) return call.result<int>();
    return work_to_absolute(work, absolute, true);
}

// Leaves the origin out, so a direction keeps its length and does not depend on where the WCS
// sits.
int map11(const double absolute[3], double work[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), absolute, work);
    if (call.programmed()) return call.result<int>();
    return absolute_to_work(absolute, work, false);
}

int map10(const double work[3], double absolute[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), work, absolute);
    if (call.programmed()) return call.result<int>();
    return work_to_absolute(work, absolute, false);
}
