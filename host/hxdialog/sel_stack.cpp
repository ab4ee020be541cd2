// The stack of current selection contexts. Each pushed context belongs to
// the host; popping it forgets what it held and its gesture set-up.
#include <memory>
#include <string>
#include <vector>

#include "hxdialog/git.h"
#include "hxdialog/mt_inspect.h"
#include "hxdialog/sel.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"

namespace {

struct Pushed {
    // The context is held by pointer so that its address, which callers keep, stays the same when
    // the vector grows and moves its entries.
    std::unique_ptr<QJUI_selection_s> selection;
    SEL_pop_cb_t pop_cb = nullptr;
    void* client_data = nullptr;
    std::size_t depth = 0;  // dialogs open when it was pushed
};

struct StackState {
    std::vector<Pushed> stack;
    // Number of contexts on the stack when the balance was last marked; the check below compares
    // against it.
    std::size_t baseline = 0;
};

StackState& stack_state() {
    static StackState s;
    return s;
}

// The stack must not be empty. The entry is moved out and the stack shortened first, while the
// local `top` keeps the context alive until replace and forget are done with its address. The
// event gives the number of contexts left.
void drop_top() {
    Pushed top = std::move(stack_state().stack.back());
    stack_state().stack.pop_back();
    hx::selection::replace(top.selection.get(), {});
    hx::gesture::forget(top.selection.get());
    hx::journal().add_event("selection.popped", std::to_string(stack_state().stack.size()));
}

// A reset drops the contexts without calling their pop callbacks and without journaling.
const hx::StateRegistrar reset_stack{"selection stack", [] {
    stack_state().stack.clear();
    stack_state().baseline = 0;
}};

const hx::BalanceRegistrar balance_stack{{
    "selection stack",
    [] {
        std::vector<std::string> problems;
        const std::size_t now = stack_state().stack.size(), before = stack_state().baseline;
        // A difference either way is reported: a context left behind as well as one popped that
        // the command had not pushed.
        if (now != before)
            problems.push_back(std::to_string(now) + " selection contexts pushed, " + std::to_string(before) +
                               " before the command");
        return problems;
    },
    [] { stack_state().baseline = stack_state().stack.size(); },
}};

}  // namespace

QJUI_selection_s* SEL_push_current_selection(SEL_pop_cb_t pop_cb, void* client_data) {
    hx::HostCall call(HX_CALL_SITE(__func__), client_data);
    // A programmed call pushes nothing, so the caller gets null and has no context to pop.
    if (call.programmed()) return nullptr;
    Pushed p;
    p.selection = std::make_unique<QJUI_selection_s>();
    p.pop_cb = pop_cb;
    p.client_data = client_data;
    p.depth = hx::dialog::open_count();
    // The pointer is taken before the move, which leaves `p.selection` empty.
    QJUI_selection_s* sel = p.selection.get();
    stack_state().stack.push_back(std::move(p));
    hx::journal().add_event("selection.pushed", std::to_string(stack_state().stack.size()));
    return sel;
}

// The owner's callback is not called here; it is told only when the host does the popping, in
// host_pops_current.
int SEL_pop_current_selection() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    if (stack_state().stack.empty()) return 1;
    drop_top();
    return 0;
}

QJUI_selection_s* SEL_ask_current_selection() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    return stack_state().stack.empty() ? nullptr : stack_state().stack.back().selection.get();
}

namespace hx::selection {

std::size_t pushed_count() { return stack_state().stack.size(); }

void host_pops_current() {
    if (stack_state().stack.empty()) return;
    // This reference holds only until the callback runs, since the callback may pop the very entry
    // it names.
    const Pushed& top = stack_state().stack.back();
    // The owner hears of it first and may pop the context itself.
    const std::size_t before = stack_state().stack.size();
    if (top.pop_cb) top.pop_cb(top.selection.get(), top.client_data);
    // An unchanged size means the owner left the popping to the host. With two contexts, a
    // callback that pops its own leaves one, and a second drop here would take the context below.
    if (stack_state().stack.size() == before) drop_top();
}

// Works from the top down and stops at the first context that was pushed with no more dialogs open
// than remain. With depths 1, 2 and 2, closing down to one dialog pops the upper two.
void dialogs_closed_to(std::size_t open_dialogs) {
    while (!stack_state().stack.empty() && stack_state().stack.back().depth > open_dialogs) host_pops_current();
}

}  // namespace hx::selection
