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

ShowThrough& state() {
    static ShowThrough s;
    return s;
}

const hx::StateRegistrar reset_state{"temp show-through", [] { state() = ShowThrough{}; }};

const hx::BalanceRegistrar show_through_balance{{
    "temp show-through",
    [] {
        std::vector<std::string> problems;
        if (state().on != state().baseline)
            problems.push_back(std::string("temporary show-through is left ") + (state().on ? "on" : "off"));
        return problems;
    },
    [] { state().baseline = state().on; },
}};

}  // namespace

logical DSS_TEMP_set_show_through(logical on) {
    hx::HostCall call(__func__, on);
    if (call.programmed()) return call.result<logical>();
    const bool was = state().on;
    state().on = on;
    return was;
}

logical DSS_TEMP_ask_show_through() {
    hx::HostCall call(__func__);
    if (call.programmed()) return call.result<logical>();
    return state().on;
}
