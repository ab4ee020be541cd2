/*
 * Holds the debug, timer and trace switches in one SwitchState for the process, which the ask and
 * set functions share and a host reset puts back to all off. The int functions return a programmed
 * answer before they touch the switches or the outputs, and the trace setters then leave the state
 * as it is.
 */
#include "hxcore/debug_switches.h"

#include <optional>
#include <string>

#include "hxcore/error.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

struct SwitchState {
    // In the order on, stdout, syslog, journal. debug_ask_state and debug_set_state copy by index,
    // so their arrays must keep the same order.
    logical debug[4] = {false, false, false, false};
    // Index 0 is the timer, index 1 its trace back.
    logical timer[2] = {false, false};
    std::optional<OM_check_control_s> attribute_trace;
    std::optional<OM_check_control_s> method_trace;
};

// Built on first use, so it is ready even when another static object asks for it during start-up.
SwitchState& switch_state() {
    static SwitchState s;
    return s;
}

const hx::StateRegistrar reset_switches{"debug switches", [] { switch_state() = SwitchState{}; }};

// The record is copied, but the stream in it only as a pointer, so the stream must stay open while
// the trace is on.
void set_trace(std::optional<OM_check_control_s>& trace, const OM_check_control_s* control) {
    if (control)
        trace = *control;
    else
        trace.reset();
}

}  // namespace

int debug_ask_state(logical* on, logical* to_stdout, logical* to_syslog, logical* to_journal) {
    hx::HostCall call(HX_CALL_SITE(__func__), on, to_stdout, to_syslog, to_journal);
    if (call.programmed()) return call.result<int>();
    logical* out[4] = {on, to_stdout, to_syslog, to_journal};
    // Null outputs are skipped, so a caller may ask for just one switch.
    for (int i = 0; i < 4; ++i)
        if (out[i]) *out[i] = switch_state().debug[i];
    return 0;
}

int debug_set_state(logical on, logical to_stdout, logical to_syslog, logical to_journal) {
    hx::HostCall call(HX_CALL_SITE(__func__), on, to_stdout, to_syslog, to_journal);
    if (call.programmed()) return call.result<int>();
    logical in[4] = {on, to_stdout, to_syslog, to_journal};
    for (int i = 0; i < 4; ++i) switch_state().debug[i] = in[i];
    return 0;
}

int timer_ask_state(logical* timer, logical* trace_back) {
    hx::HostCall call(HX_CALL_SITE(__func__), timer, trace_back);
    if (call.programmed()) return call.result<int>();
    if (timer) *timer = switch_state().timer[0];
    if (trace_back) *trace_back = switch_state().timer[1];
    return 0;
}

int timer_set_state(logical timer, logical trace_back) {
    hx::HostCall call(HX_CALL_SITE(__func__), timer, trace_back);
    if (call.programmed()) return call.result<int>();
    switch_state().timer[0] = timer;
    switch_state().timer[1] = trace_back;
    return 0;
}

// The answer points into the switch state: setting a new record changes what it shows, and turning
// the trace off or resetting the host ends its life.
const OM_check_control_s* METH_ask_attribute_debug() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    return switch_state().attribute_trace ? &*switch_state().attribute_trace : nullptr;
}

void METH_set_attribute_debug(const OM_check_control_s* control) {
    hx::HostCall call(HX_CALL_SITE(__func__), control);
    if (!call.programmed()) set_trace(switch_state().attribute_trace, control);
}

const OM_check_control_s* METH_ask_method_debug() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    return switch_state().method_trace ? &*switch_state().method_trace : nullptr;
}

void METH_set_method_debug(const OM_check_control_s* control) {
    hx::HostCall call(HX_CALL_SITE(__func__), control);
    if (!call.programmed()) set_trace(switch_state().method_trace, control);
}

std::FILE* ERROR_ask_system_log_stream() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    return stderr;
}

