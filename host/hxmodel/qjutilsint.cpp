/*
 * Answers whether the scenario application is running from one session flag, which a reset turns
 * off, unless an answer is programmed; body promotion is only passed to the recorder.
 */
#include "hxmodel/qjutilsint.h"

#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {
bool& scenario_app() {
    static bool running = false;
    return running;
}
const hx::StateRegistrar reset_scenario{"scenario application", [] { scenario_app() = false; }};
const hx::ParameterNames promote_names{"QJUTILSINT_promote_body", {"body", "promoted"}};
}  // namespace

logical QJUTILSINT_is_scenario_app() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<logical>();
    return scenario_app();
}

int QJUTILSINT_promote_body(tag_t body, tag_t* promoted) { return hx::recorded<int>(HX_CALL_SITE(__func__), body, promoted); }

namespace hx::qjutils {
// Sets the flag directly, without opening a host call.
void set_scenario_app(bool running) { scenario_app() = running; }
}  // namespace hx::qjutils
