// The wizard buttons of the scripted user.
#include "hxdialog/mt_wizard_page.h"

#include <memory>

namespace hx {

std::string WizardAction::describe() const {
    switch (button) {
    case Button::next: return "wizard next";
    case Button::back: return "wizard back";
    case Button::cancel: return "wizard cancel";
    case Button::finish: return "wizard finish";
    // Only this button uses the step number: step 3 reads "wizard step 3".
    case Button::step: return "wizard step " + std::to_string(step);
    }
    return "wizard";
}

// Queues the press for the scripted user, who takes ownership of the action. The step is stored
// with any button, though describe() shows it only for Button::step.
void press_wizard(WizardAction::Button button, int step) {
    auto a = std::make_unique<WizardAction>();
    a->button = button;
    a->step = step;
    user().push(std::move(a));
}

}  // namespace hx
