/*
 * Keeps the width display switch and the value it is expected to return to. Setting it yields the
 * previous value, which a command hands back to the setter when it is done. The balance check
 * reports a switch that differs from the baseline, in either direction, and a reset puts both to
 * off.
 */
#include "hxdisplay/dss_width_display.h"

#include <string>
#include <vector>

#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

struct WidthDisplay {
    bool on = false;
    bool baseline = false;
};

WidthDisplay& width_display_state() {
    static WidthDisplay s;
    return s;
}

const hx::StateRegistrar reset_state{"width display", [] { width_display_state() = WidthDisplay{}; }};

const hx::BalanceRegistrar width_display_balance{{
    "width display",
    [] {
        std::vector<std::string> problems;
        if (width_display_state().on != width_display_state().baseline)
            problems.push_back(std::string("width display is left ") + (width_display_state().on ? "on" : "off"));
        return problems;
    },
    [] { width_display_state().baseline = width_display_state().on; },
}};

}  // namespace

logical DSS_set_width_display(logical on) {
    hx::HostCall call(HX_CALL_SITE(__func__), on);
    // A programmed result returns before the switch is stored, so the setting stays unchanged.
    if (call.programmed()) return call.result<logical>();
    const bool was = width_display_state().on;
    width_display_state().on = on;
    return was;
}

logical DSS_ask_width_display() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<logical>();
    return width_display_state().on;
}
