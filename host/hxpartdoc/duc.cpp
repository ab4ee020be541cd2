// The session's delayed update: a nesting count the commands raise and lower.
#include "hxpartdoc/duc.h"

#include <string>
#include <vector>

#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"

namespace {

// The nesting count of the session's delays. depth is the count now and baseline the count last
// taken as the starting point, so what is left over is the difference: baseline 1 and depth 3
// report 2 delays.
struct Delay {
    int depth = 0;
    int baseline = 0;
};

Delay& delay() {
    static Delay d;
    return d;
}

const hx::StateRegistrar reset_delay{"session delay", [] { delay() = Delay{}; }};
const hx::BalanceRegistrar delay_balance{{
    "session delay",
    [] {
        std::vector<std::string> problems;
        if (delay().depth > delay().baseline)
            problems.push_back("the session was left delayed (" + std::to_string(delay().depth - delay().baseline) +
                               " delay(s) not taken back)");
        return problems;
    },
    [] { delay().baseline = delay().depth; },
}};
// Undelaying takes back what the command began.
const hx::GivesBack undelay_gives_back{"DUC_undelay_session_and_update_loaded_parts"};
const hx::GivesBack undelay_only_gives_back{"DUC_undelay_session"};

}  // namespace

int DUC_delay_session() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    ++delay().depth;
    return 0;
}

logical DUC_is_session_delayed() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<logical>();
    return delay().depth > 0;
}

int DUC_undelay_session() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    // At zero nothing is lowered, so a spare undelay cannot make the count negative and swallow a
    // later delay. Reaching zero here journals no update.
    if (delay().depth > 0) --delay().depth;
    return 0;
}

int DUC_undelay_session_and_update_loaded_parts() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    if (delay().depth == 0) return 0;
    // The event comes on the step to zero: with depth 2 the first call lowers it to 1 in silence
    // and the second journals duc.updated.
    if (--delay().depth == 0) hx::journal().add_event("duc.updated", std::vector<std::string>{});
    return 0;
}
