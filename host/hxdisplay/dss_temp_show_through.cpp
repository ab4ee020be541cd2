/*
 * Holds a single on/off flag beside a baseline of it. The setter stores the new value and returns
 * the old one, so a caller can put the setting back by passing that result in again. The balance
 * check compares the flag with the baseline, and its second function moves the baseline to the
 * present flag.
 */
#include "hxdisplay/dss_temp_show_through.h"

#include <string>
#include <vector>

#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

struct ShowThrough {
    bool on = false;
    bool baseline = false;
};

ShowThrough& dss_temp_show_through_state() {
    static ShowThrough s;
    return s;
}

const hx::StateRegistrar reset_state{"temp show-through", [] { dss_temp_show_through_state() = ShowThrough{}; }};

const hx::BalanceRegistrar show_through_balance{{
    "temp show-through",
    [] {
        std::vector<std::string> problems;
        // A flag that was already on when the baseline was taken and is still on is no problem.
        if (dss_temp_show_through_state().on != dss_temp_show_through_state().baseline)
            problems.push_back(std::string("temporary show-through is left ") + (dss_temp_show_through_state().on ? "on" : "off"));
        return problems;
    },
    [] { dss_temp_show_through_state().baseline = dss_temp_show_through_state().on; },
}};

}  // namespace

logical DSS_TEMP_set_show_through(logical on) {
    hx::HostCall call(HX_CALL_SITE(__func__), on);
    if (call.programmed()) return call.result<logical>();
    const bool was = dss_temp_show_through_state().on;
    dss_temp_show_through_state().on = on;
    return was;
}

logical DSS_TEMP_ask_show_through() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<logical>();
    return dss_temp_show_through_state().on;
}
