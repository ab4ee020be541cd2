// The UI's special mode, counted so that every begin is seen to end.
#include "hxdialog/ui_special.h"

#include <string>
#include <vector>

#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// Each mode has a running depth and a baseline, the depth last snapshotted by the balance
// registrar. The two modes never touch each other's counters.
struct SpecialState {
    int depth = 0;
    int baseline = 0;
    int extra_depth = 0;
    int extra_baseline = 0;
};

// A function-local static is built on first use, so the registrars below can reach it whatever the
// order of static initialisation.
SpecialState& special_state() {
    static SpecialState s;
    return s;
}

const hx::StateRegistrar reset_special{"ui special mode", [] { special_state() = SpecialState{}; }};

// The first lambda reports a mode whose depth differs from its baseline; the second takes the
// current depths as the new baselines. With baseline 1, two begins and one end leave depth 2,
// reported as "begun 2 deep, 1 before the command". Comparing with the baseline rather than 0
// keeps modes already open from being reported.
const hx::BalanceRegistrar balance_special{{
    "ui special mode",
    [] {
        std::vector<std::string> problems;
        if (special_state().depth != special_state().baseline)
            problems.push_back("special mode begun " + std::to_string(special_state().depth) + " deep, " +
                               std::to_string(special_state().baseline) + " before the command");
        if (special_state().extra_depth != special_state().extra_baseline)
            problems.push_back("extra-special mode begun " + std::to_string(special_state().extra_depth) + " deep, " +
                               std::to_string(special_state().extra_baseline) + " before the command");
        return problems;
    },
    [] {
        special_state().baseline = special_state().depth;
        special_state().extra_baseline = special_state().extra_depth;
    },
}};

}  // namespace

int qjUIbeginSpecial() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    // A programmed result returns before the count changes, so a begin programmed to fail leaves
    // nothing to end.
    if (call.programmed()) return call.result<int>();
    ++special_state().depth;
    return 0;
}

// Only ends the special mode begun: the host does not fail it.
const hx::GivesBack qjUIendSpecial_gives_back{"qjUIendSpecial"};

int qjUIendSpecial() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    // An unmatched end answers 1 and leaves the depth at 0; a negative depth would cancel out a
    // later begin.
    if (special_state().depth == 0) return 1;
    --special_state().depth;
    return 0;
}

int QJUI_begin_extra_special() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    ++special_state().extra_depth;
    return 0;
}

const hx::GivesBack QJUI_end_extra_special_gives_back{"QJUI_end_extra_special"};

int QJUI_end_extra_special() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    if (special_state().extra_depth == 0) return 1;
    --special_state().extra_depth;
    return 0;
}

namespace hx::dialog {
int special_depth() { return special_state().depth; }
}  // namespace hx::dialog
