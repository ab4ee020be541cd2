// The wizard: pages run as item dialogs with the wizard's buttons, answer
// what the user pressed, and run the page's panic callbacks on Cancel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hxcore/error.h"
#include "hxuihelp/wiz.h"
#include "support/host_fixture.h"

namespace {

using Button = hx::WizardAction::Button;

class WizardTest : public HostTest {
protected:
    // The attributes are filled first because the dialog takes them. Initialising the dialog for
    // three steps, starting at step 1, also writes offset, the number at which a page's own items
    // begin.
    void SetUp() override {
        HostTest::SetUp();
        MT_init_attributes(&attributes, 0);
        ASSERT_EQ(WIZ_init_dialog(&wizard, title, cue, nullptr, 50, 60, &offset, 3, steps, 1, &attributes), 0);
        ASSERT_EQ(WIZ_init_steps(3, steps), 0);
    }

    static void panic(void* client) { static_cast<WizardTest*>(client)->panics++; }
    // Runs once for each page shown. With finish_everywhere set it makes Finish sensitive, which
    // the wizard otherwise offers on the last step only.
    static void construct(DLG_cb_data_s* dialog, void* client) {
        auto* self = static_cast<WizardTest*>(client);
        self->constructed++;
        if (self->finish_everywhere) WIZ_change_finish_sensitivity(dialog, true);
    }

    // One page with a push button; its answer.
    int page(int step) {
        wizard.current_step = step;
        MT_item_s button;
        MT_initialize_item(&button);
        button.kind = MT_BUTTON_ITEM;
        button.label = "Browse";
        // The callbacks are registered anew for every page and do not pile up: after two pages a
        // Cancel runs panic once, and four pages construct four times.
        WIZ_add_panic_callback(&wizard, panic, this);
        WIZ_add_post_constructor(&wizard, construct, this);
        return WIZ_dialog(&wizard, 1, &button);
    }

    // Leads from page to page as a wizard's driver does; the answers in order.
    std::vector<int> drive() {
        std::vector<int> answers;
        int step = 1;
        for (;;) {
            const int answer = page(step);
            answers.push_back(answer);
            if (answer == WIZ_NEXT_RESPONSE) step++;
            else if (answer == WIZ_BACK_RESPONSE) step--;
            else if (answer >= 1 && answer < offset) step = answer;
            else if (answer == WIZ_CANCEL_RESPONSE || answer == WIZ_FINISH_RESPONSE) return answers;
        }
    }

    char title[16] = "Wizard";
    char cue[16] = "Go on";
    WIZ_step_s steps[3] = {{"Definition", 0}, {"Features", 0}, {"Summary", 0}};
    MT_attributes_s attributes{};
    WIZ_dialog_s wizard{};
    int offset = 0;
    int panics = 0, constructed = 0;
    bool finish_everywhere = false;
};

TEST_F(WizardTest, AScriptGivesItsAnswersInOrder) {
    // The presses are queued before any page runs, and each page uses up one. The steps go 1, 2,
    // 1, 3, and the jump is answered by the step number itself.
    hx::press_wizard(Button::next);
    hx::press_wizard(Button::back);
    hx::press_wizard(Button::step, 3);
    hx::press_wizard(Button::finish);
    EXPECT_EQ(drive(), (std::vector<int>{WIZ_NEXT_RESPONSE, WIZ_BACK_RESPONSE, 3, WIZ_FINISH_RESPONSE}));
    EXPECT_EQ(offset, WIZ_get_item_offset());
    EXPECT_EQ(constructed, 4);
    EXPECT_EQ(panics, 0);
}

TEST_F(WizardTest, CancelRunsThePagesPanicCallback) {
    hx::press_wizard(Button::next);
    hx::press_wizard(Button::cancel);
    EXPECT_EQ(drive(), (std::vector<int>{WIZ_NEXT_RESPONSE, WIZ_CANCEL_RESPONSE}));
    EXPECT_EQ(panics, 1);
}

TEST_F(WizardTest, APageItemEndsThePageWithItsNumber) {
    hx::user().press(hx::ItemRef("Browse"));
    // Browse is the page's first item, so its answer is exactly offset.
    EXPECT_EQ(page(2), offset);
}

TEST_F(WizardTest, FinishIsOfferedOnTheLastStepOrWhenThePageMakesItSensitive) {
    hx::press_wizard(Button::finish);
    // Page 1 of 3 does not offer Finish, so the press is refused as a script error. Panic
    // callbacks are for Cancel and must not run here.
    EXPECT_THROW(page(1), hx::ScriptRefused);
    EXPECT_NE(hx::user().take_failure().find("Finish is insensitive"), std::string::npos);
    EXPECT_EQ(panics, 0) << "a refused script is no host error";

    // From here construct switches Finish on, so the same press on the same page is accepted.
    finish_everywhere = true;
    hx::press_wizard(Button::finish);
    EXPECT_EQ(page(1), WIZ_FINISH_RESPONSE);
}

TEST_F(WizardTest, ButtonsAndStepsThePageDoesNotOfferAreRefused) {
    // step matters for a jump only and is 0 otherwise; at is the page shown. why is both the text
    // looked for in the failure and the message if a case fails.
    const struct {
        Button button;
        int step, at;
        const char* why;
    } cases[] = {
        {Button::back, 0, 1, "Back is insensitive on the first step"},
        {Button::next, 0, 3, "Next is insensitive on the last step"},
        {Button::step, 4, 2, "no step 4"},
    };
    for (const auto& c : cases) {
        hx::press_wizard(c.button, c.step);
        EXPECT_THROW(page(c.at), hx::ScriptRefused) << c.why;
        EXPECT_NE(hx::user().take_failure().find(c.why), std::string::npos) << c.why;
    }
}

TEST_F(WizardTest, ARecordOutsideItsStepsIsRefusedUnchanged) {
    WIZ_dialog_s other{};
    // The 7 here and the -1 in other_offset are markers: a refused initialisation must leave the
    // record and the offset as they were.
    other.step_count = 7;
    int other_offset = -1;
    EXPECT_EQ(WIZ_init_dialog(&other, title, cue, nullptr, 50, 60, &other_offset, 3, steps, 4, &attributes),
              WIZ_ERR_BAD_STEP);
    // The steps array holds three entries, so the count has to be refused before any step is read.
    EXPECT_EQ(WIZ_init_dialog(&other, title, cue, nullptr, 50, 60, &other_offset, WIZ_MAX_STEPS + 1, steps, 1,
                              &attributes),
              WIZ_ERR_BAD_STEP);
    EXPECT_EQ(other.step_count, 7);
    EXPECT_EQ(other_offset, -1);
    EXPECT_EQ(WIZ_init_steps(2, steps), WIZ_ERR_BAD_STEP);
    wizard.current_step = 9;
    // A current step outside the three is reported by an exception, unlike the initialisers, which
    // return a code.
    EXPECT_THROW(WIZ_dialog(&wizard, 0, nullptr), Norvik::Error::Exception);
}

}  // namespace
