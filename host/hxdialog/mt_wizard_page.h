// A page of a host wizard is an item dialog with the wizard's buttons: the
// user's Next, Back, Cancel, Finish or a chosen step ends it with the
// wizard's answer. The wizard (hxuihelp/wiz.h) runs its pages through here.
#pragma once

#include <string>

#include "hxdialog/mt.h"
#include "standin/scripted_user.h"

// Answers of a wizard page besides a step number or the item that ended it.
inline constexpr int WIZ_NEXT_RESPONSE = -5;
inline constexpr int WIZ_BACK_RESPONSE = -4;
inline constexpr int WIZ_CANCEL_RESPONSE = -3;
inline constexpr int WIZ_FINISH_RESPONSE = -2;

namespace hx {

// The user presses a wizard button or chooses step `step` (from 1) in the
// wizard's step list.
struct WizardAction : Action {
    enum class Button { next, back, cancel, finish, step };
    Button button = Button::next;
    int step = 0;
    std::string describe() const override;
};

void press_wizard(WizardAction::Button button, int step = 0);

}  // namespace hx

namespace hx::mt_detail {

// What the page's buttons offer: its step (from 1) among `step_count`, and
// whether Finish is sensitive (WIZ_change_finish_sensitivity changes it
// while the page runs).
struct WizardPage {
    int step = 1;
    int step_count = 1;
    bool finish_sensitive = false;
};

// Runs the page as mtDialogExtended runs a dialog.
int run_wizard_page(const char* cue, const char* title, int count, MT_item_s* items, MT_attributes_s* attributes,
                    WizardPage* page);
// The page a running dialog shows, null for a dialog of no wizard.
WizardPage* wizard_page_of(DLG_cb_data_s* dialog);

}  // namespace hx::mt_detail
