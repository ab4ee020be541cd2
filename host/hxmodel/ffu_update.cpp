/*
 * Hands the update to UPDATE_do_update unless the call has a programmed answer.
 */
#include "hxmodel/ffu_update.h"

#include "hxpartdoc/update.h"
#include "standin/host_call.h"

int FFU_ja_update_do_update() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    return UPDATE_do_update();
}
