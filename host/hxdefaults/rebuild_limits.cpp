/*
 * Keeps one degree limit and one segment limit in a single function-local record that the setters
 * write and the askers hand to call.result. A programmed setter call leaves the record untouched,
 * and the registered reset puts back the initial values, 24 and 1000.
 */
#include "hxdefaults/cd.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

struct Limits {
    int degree = 24;
    int segments = 1000;
};

Limits& limits() {
    static Limits l;
    return l;
}

const hx::StateRegistrar reset_limits{"preference rebuild limits", [] { limits() = Limits{}; }};

}  // namespace

void modl_prefs_rebuild_set_max_degree(int degree) {
    hx::HostCall call(HX_CALL_SITE(__func__), degree);
    if (!call.programmed()) limits().degree = degree;
}

void modl_prefs_rebuild_set_max_segments(int segments) {
    hx::HostCall call(HX_CALL_SITE(__func__), segments);
    if (!call.programmed()) limits().segments = segments;
}

int modl_prefs_rebuild_ask_max_degree() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    return call.result<int>(limits().degree);
}

int modl_prefs_rebuild_ask_max_segments() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    return call.result<int>(limits().segments);
}
