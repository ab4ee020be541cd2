// The free-form code's B-surface hooks as the stand-in keeps them: one slot per
// hook, left in place by session resets.
#include "hxeval/bs_hooks.h"

#include "standin/host_call.h"

namespace {

struct Installed {
    BS_display_poles_fn_t display_poles = nullptr;
    BS_error_msg_fn_t error_msg = nullptr;
};

Installed& installed() {
    static Installed i;
    return i;
}

}  // namespace

void BS_set_display_poles_fn(BS_display_poles_fn_t fn) {
    hx::HostCall call(HX_CALL_SITE(__func__), fn);
    installed().display_poles = fn;
}

void BS_set_error_msg_fn(BS_error_msg_fn_t fn) {
    hx::HostCall call(HX_CALL_SITE(__func__), fn);
    installed().error_msg = fn;
}

namespace hx::bs {
BS_display_poles_fn_t display_poles_fn() { return installed().display_poles; }
BS_error_msg_fn_t error_msg_fn() { return installed().error_msg; }
}  // namespace hx::bs
