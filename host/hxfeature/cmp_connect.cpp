/*
 * Answers whether two curves join: a programmed result wins, otherwise the skin library's test
 * with the same tolerance becomes 1 or 0.
 */
#include "hxfeature/cmp_connect.h"

#include "hxmodelgeom/skin_profile.h"
#include "standin/host_call.h"

logical CMP_is_two_curves_connnected(tag_t first, tag_t second, double tolerance) {
    hx::HostCall call(HX_CALL_SITE(__func__), first, second, tolerance);
    if (call.programmed()) return call.result<logical>();
    return hx::skin::curves_meet(first, second, tolerance) ? 1 : 0;
}
