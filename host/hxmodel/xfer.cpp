/*
 * Answers both transfers from the host-call layer and moves no object itself: one passes its whole
 * argument list in a single expression, the other holds the call open to ask it for the result.
 */
#include "hxmodel/xfer.h"

#include "standin/host_call.h"

int XFER_transfer_objects(tag_t part, int count, const tag_t* objects, const double transform[12], int parametrics,
                          int expressions, int declash, logical flag) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), part, count, objects, transform, parametrics, expressions, declash, flag);
}

int XFER_copy_proto_to_work_part(tag_t prototype, tag_t* copy) {
    if (copy) *copy = NULL_TAG;  // before the call: a programmed copy is written by it
    hx::HostCall call(HX_CALL_SITE(__func__), prototype, copy);
    return call.result<int>();
}
