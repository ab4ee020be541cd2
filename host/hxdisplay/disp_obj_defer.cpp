/*
 * Keeps one shared flag for deferred display updates, which a host reset switches off.
 */
#include "hxdisplay/disp_obj_defer.h"

#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {
struct DeferState {
    bool deferred = false;
};
DeferState& defer_state() {
    static DeferState s;
    return s;
}
const hx::StateRegistrar reset_state{"display update deferral", [] { defer_state().deferred = false; }};
}  // namespace

logical DISP_OBJ_defer_display_updates(logical defer) {
    hx::HostCall call(HX_CALL_SITE(__func__), defer);
    if (call.programmed()) return call.result<logical>();
    // Taken before the write, so that the caller can later restore the setting it found.
    const bool before = defer_state().deferred;
    defer_state().deferred = defer != 0;
    return before;
}
