#include "hxmath/wcs_map.h"

#include "hxmath/wcs.h"
#include "standin/host_call.h"

namespace {

int absolute_to_work(const double absolute[3], double work[3]) {
    if (absolute == nullptr || work == nullptr) return 1;
    double origin[3], matrix[9];
    hx::wcs::ask(origin, matrix);
    const double d[3] = {absolute[0] - origin[0], absolute[1] - origin[1], absolute[2] - origin[2]};
    for (int r = 0; r < 3; ++r) work[r] = matrix[3 * r] * d[0] + matrix[3 * r + 1] * d[1] + matrix[3 * r + 2] * d[2];
    return 0;
}

}  // namespace

int map13(const double absolute[3], double work[3]) {
    hx::HostCall call(__func__, absolute, work);
    if (call.programmed()) return call.result<int>();
    return absolute_to_work(absolute, work);
}

int map11(const double absolute[3], double work[3]) {
    hx::HostCall call(__func__, absolute, work);
    if (call.programmed()) return call.result<int>();
    return absolute_to_work(absolute, work);
}

int map10(const double work[3], double absolute[3]) {
    hx::HostCall call(__func__, work, absolute);
    if (call.programmed()) return call.result<int>();
    if (work == nullptr || absolute == nullptr) return 1;
    double origin[3], matrix[9];
    hx::wcs::ask(origin, matrix);
    const double w[3] = {work[0], work[1], work[2]};
    for (int c = 0; c < 3; ++c) absolute[c] = origin[c] + matrix[c] * w[0] + matrix[3 + c] * w[1] + matrix[6 + c] * w[2];
    return 0;
}
