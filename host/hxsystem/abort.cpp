/*
 * Keeps one abort flag that hx::abort::request() raises and long operations poll.
 * ABORT_ask_flag_status and requested() leave it standing, while ABORT_abort_if_pending and take()
 * consume it, so a request is honoured once.
 */
#include "hxsystem/abort.h"

#include "hxcore/error.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

struct AbortState {
    bool requested = false;
};

AbortState& abort_state() {
    static AbortState s;
    return s;
}

const hx::StateRegistrar reset_abort{"abort", [] { abort_state() = {}; }};

}  // namespace

logical ABORT_ask_flag_status() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<logical>();
    return abort_state().requested ? 1 : 0;
}

void ABORT_clear_abort() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return;
    abort_state().requested = false;
}

void ABORT_abort_if_pending() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return;
    if (!abort_state().requested) return;
    // Cleared before the throw, so a poll made while the exception is being handled does not throw
    // again.
    abort_state().requested = false;
    throw Norvik::Error::Exception(ABORT_EXCEPTION_CODE, "operation aborted by the user");
}

void hx::abort::request() {
    abort_state().requested = true;
    hx::journal().add_event("abort.requested", std::vector<std::string>{});
}

bool hx::abort::requested() { return abort_state().requested; }
// The old value is saved first because clearing would lose the answer.
bool hx::abort::take() {
    const bool was = abort_state().requested;
    abort_state().requested = false;
    return was;
}
