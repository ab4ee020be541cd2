/*
 * Finds an occurrence's matrix by sending the origin and the three unit points through
 * OCC_transform_point and reading the columns off the results.
 */
#include "hxdialog/sel_transform.h"

#include "hxassemblyref/occ.h"
#include "standin/host_call.h"

int SEL_ask_obj_transform(tag_t object, double transform[16]) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, transform);
    // Indexes 0, 5, 10 and 15 form the diagonal. Writing the identity first gives each early
    // return below a defined matrix.
    for (int i = 0; i < 16; ++i) transform[i] = i % 5 == 0 ? 1.0 : 0.0;
    if (call.programmed()) return call.result<int>();
    if (!OCC_is_occurrence(object)) return OCC_ERR_NOT_OCCURRENCE;
    // The columns are where the occurrence takes the origin and the axes.
    double origin[3] = {0, 0, 0};
    if (int code = OCC_transform_point(object, origin); code != 0) return code;
    for (int j = 0; j < 3; ++j) {
        double axis[3] = {0, 0, 0};
        axis[j] = 1;
        OCC_transform_point(object, axis);
        // Subtracting the moved origin leaves the pure direction: with the origin at (5, 0, 0) and
        // the x point at (5, 1, 0), column 0 is (0, 1, 0).
        for (int i = 0; i < 3; ++i) transform[4 * i + j] = axis[i] - origin[i];
    }
    for (int i = 0; i < 3; ++i) transform[4 * i + 3] = origin[i];
    return 0;
}
