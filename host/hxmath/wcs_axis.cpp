// The work-coordinate axis routine over the stand-in's WCS.
#include "hxmath/wcs_axis.h"

#include "hxmath/wcs.h"
#include "standin/host_call.h"

int b602(int axis_code, double vector[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), axis_code, vector);
    if (call.programmed()) return call.result<int>();
    if (axis_code < 1 || axis_code > 6 || vector == nullptr) return 0;
    double origin[3], matrix[9];
    hx::wcs::ask(origin, matrix);
    // Codes pair up by axis and odd ones are positive: code 4 gives row 1 and sign -1, the
    // reversed Y axis.
    const int row = (axis_code - 1) / 2;
    const double sign = axis_code % 2 == 1 ? 1.0 : -1.0;
    for (int k = 0; k < 3; ++k) vector[k] = sign * matrix[row * 3 + k];
    return 3;
}
