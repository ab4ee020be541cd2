// Session lines of wizards: the user's wizard buttons, queued for the next
// wizard page that waits, and a wizard of no library that shows its pages
// in turn as a library's driver does.
//
//   wizard next|back|cancel|finish     # the user presses a wizard button
//   wizard step 3                      # the user chooses step 3 in the step list
//   wizard run 4 [finish-on-every-step]   # the host's own wizard of four steps takes them
#include <string>

#include "hxuihelp/wiz.h"
#include "standin/journal.h"
#include "standin/session.h"

namespace hx::session {
namespace {

struct ButtonWord {
    const char* word;
    WizardAction::Button button;
};

constexpr ButtonWord buttons[] = {
    {"next", WizardAction::Button::next},
    {"back", WizardAction::Button::back},
    {"cancel", WizardAction::Button::cancel},
    {"finish", WizardAction::Button::finish},
    {"step", WizardAction::Button::step},
};

void check_wizard_line(const Line& line) {
    const std::string& word = line.arg(0);
    if (word == "run") {
        if (line.arg_count() < 2 || line.arg_count() > 3) throw SessionError("\"wizard run\" takes STEPS [finish-on-every-step]");
        const long long steps = line.integer(1);
        if (steps < 1 || steps > WIZ_MAX_STEPS)
            throw SessionError("a wizard has 1 to " + std::to_string(WIZ_MAX_STEPS) + " steps, not " + line.arg(1));
        if (line.arg_count() == 3 && line.arg(2) != "finish-on-every-step")
            throw SessionError("expected finish-on-every-step, got \"" + line.arg(2) + "\"");
        return;
    }
    for (const ButtonWord& b : buttons)
        if (word == b.word) {
            const std::size_t words = b.button == WizardAction::Button::step ? 2 : 1;
            if (line.arg_count() != words) throw SessionError("\"wizard " + word + "\" takes " + std::to_string(words - 1) + " word(s)");
            if (words == 2 && (line.integer(1) < 1 || line.integer(1) > WIZ_MAX_STEPS))
                throw SessionError("a wizard has no step " + line.arg(1));
            return;
        }
    throw SessionError("expected next, back, cancel, finish, step or run, got \"" + word + "\"");
}

void demo_panic(void* page) {
    hx::journal().add_event("wizard.panic", std::to_string(*static_cast<int*>(page) + 1));
}

// The host's own wizard: one label per page; the answers lead from page to
// page as a wizard's driver leads (Next on, Back back but not before the
// first, a step to its page, Cancel and Finish end).
void run_demo(int steps, bool finish_everywhere) {
    static const char* const names[WIZ_MAX_STEPS] = {"Step 1", "Step 2", "Step 3", "Step 4", "Step 5",
                                                     "Step 6", "Step 7", "Step 8", "Step 9", "Step 10"};
    std::vector<WIZ_step_s> step_records(static_cast<std::size_t>(steps));
    for (int i = 0; i < steps; ++i) step_records[static_cast<std::size_t>(i)] = {names[i], 0};
    char title[] = "Host Wizard";
    char cue[] = "Go through the steps";
    int offset = 0;
    MT_attributes_s attributes{};
    MT_init_attributes(&attributes, 0);
    WIZ_dialog_s wizard{};
    if (WIZ_init_dialog(&wizard, title, cue, nullptr, 50, 60, &offset, steps, step_records.data(), 1, &attributes) != 0 ||
        WIZ_init_steps(steps, step_records.data()) != 0)
        throw SessionError("the host refuses the wizard");
    if (finish_everywhere) WIZ_step_enable_finish_button(&wizard);
    int page = 0, result = 0;
    for (;;) {
        // A step the user chose; an answer of no step of this wizard (a
        // failed call's) shows the same page again.
        if (result >= 1 && result <= steps) page = result - 1;
        wizard.current_step = page + 1;
        MT_item_s label;
        MT_initialize_item(&label);
        label.kind = MT_LABEL_ITEM;
        label.label = names[page];
        WIZ_add_panic_callback(&wizard, demo_panic, &page);
        result = WIZ_dialog(&wizard, 1, &label);
        if (result == WIZ_NEXT_RESPONSE) page = std::min(page + 1, steps - 1);
        if (result == WIZ_BACK_RESPONSE) page = std::max(page - 1, 0);
        if (result == WIZ_CANCEL_RESPONSE || result == WIZ_FINISH_RESPONSE) break;
    }
    hx::journal().add_event("wizard.end", std::to_string(result));
}

const KeywordRegistrar wizard_kw{{
    "wizard", "wizard next|back|cancel|finish | wizard step N | wizard run STEPS [finish-on-every-step]", 1, 3,
    [](Replay&, const Line& line) {
        check_wizard_line(line);
        if (line.arg(0) == "run") return run_demo(static_cast<int>(line.integer(1)), line.arg_count() == 3);
        auto a = std::make_unique<WizardAction>();
        for (const ButtonWord& b : buttons)
            if (line.arg(0) == b.word) a->button = b.button;
        if (a->button == WizardAction::Button::step) a->step = static_cast<int>(line.integer(1));
        a->origin = line.where();
        user().push(std::move(a));
    },
    check_wizard_line,
}};

}  // namespace
}  // namespace hx::session
