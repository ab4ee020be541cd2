/*
 * Keeps one stack of help contexts and journals each push and pop that changes it. Primary and
 * ordinary contexts share the stack, so the same pop removes either. A programmed answer returns
 * before the stack is touched, and a balance check compares the depth with an earlier baseline.
 */
#include "hxuihelp/help.h"

#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"
#include "standin/gives_back.h"

namespace {

struct HelpState {
    std::vector<std::string> stack;
    std::size_t baseline = 0;
};

HelpState& help_state() {
    static HelpState s;
    return s;
}

int push(const char* context) {
    // A null context is pushed as an empty string, so it still needs its own pop.
    std::string text = context ? context : "";
    help_state().stack.push_back(text);
    hx::journal().add_event("help.push", text);
    return 0;
}

const hx::StateRegistrar reset_help{"help", [] { help_state() = HelpState{}; }};

const hx::BalanceRegistrar help_balance{{
    "help context",
    [] {
        std::vector<std::string> problems;
        const auto& s = help_state().stack;
        // Only the depth is compared. With a baseline of 1, a stack of 3 names its innermost
        // context and reports 2 more than before, while an empty stack reports 1 popped.
        if (s.size() > help_state().baseline)
            problems.push_back("help context \"" + s.back() + "\" still pushed (" + std::to_string(s.size() - help_state().baseline) +
                               " more than before)");
        else if (s.size() < help_state().baseline)
            problems.push_back(std::to_string(help_state().baseline - s.size()) + " help contexts popped that were pushed before");
        return problems;
    },
    [] { help_state().baseline = help_state().stack.size(); },
}};

}  // namespace

int HELP_push_context(const char* context) {
    hx::HostCall call(HX_CALL_SITE(__func__), context);
    if (call.programmed()) return call.result<int>();
    return push(context);
}

int HELP_push_primary_context(const char* context) {
    hx::HostCall call(HX_CALL_SITE(__func__), context);
    if (call.programmed()) return call.result<int>();
    return push(context);
}

const hx::GivesBack pop_context_gives_back{"HELP_pop_context"};
int HELP_pop_context() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    if (help_state().stack.empty()) return 1;
    // The text is copied before the pop destroys it, because the journal needs it afterwards.
    std::string text = help_state().stack.back();
    help_state().stack.pop_back();
    hx::journal().add_event("help.pop", text);
    return 0;
}

namespace hx::help {
const std::vector<std::string>& contexts() { return help_state().stack; }
}  // namespace hx::help

void HELP__display_inbrowser(const char* address) { hx::recorded<void>(HX_CALL_SITE(__func__), address); }
