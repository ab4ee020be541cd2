// The classic parameter dialog of features: the answers it takes, its extra
// button among them only when it has one.
#include <gtest/gtest.h>

#include "hxdialog/dim_dialog.h"
#include "hxpartdoc/part.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

// Feeds the scripted user one answer per table row, runs UI_FEAT_dim_dialog and checks that the
// answer comes back in response, or that the call throws.
class DimDialogTest : public HostTest {};

TEST_F(DimDialogTest, ExtraButtonAnswersFourOnlyWhenLabelled) {
    struct Case {
        const char* extra;
        int answer;
        bool taken;
    };
    // Answer 4 is the extra button, so it is taken with a label and refused with nullptr; 3 is
    // refused even when there is a label.
    const Case cases[] = {{"Reposition Dimension", 4, true}, {nullptr, 4, false}, {nullptr, 2, true},
                          {"Reposition Dimension", 1, true}, {"Reposition Dimension", 3, false}};
    for (const Case& c : cases) {
        hx::user().answer(c.answer);
        int response = 0, status = -1;
        if (c.taken) {
            EXPECT_EQ(UI_FEAT_dim_dialog("cue", "Edit Parameters", c.extra, &response, 0, nullptr, &status), 0);
            EXPECT_EQ(response, c.answer) << (c.extra ? c.extra : "no extra");
            EXPECT_EQ(status, 0);
        } else {
            EXPECT_THROW(UI_FEAT_dim_dialog("cue", "Edit Parameters", c.extra, &response, 0, nullptr, &status),
                         hx::ScriptedUserError)
                << c.answer;
            // Empties the script after a refusal, so the next row meets just its own answer.
            hx::user().clear();
        }
    }
}

}  // namespace
