// The colour dialog: the user picks a palette colour or cancels; the
// caller gets the colours in a host block it frees when told to.
#include <gmock/gmock.h>

#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxentity/uico.h"
#include "hxdialog/mt.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

// Filled by the callback so the test can compare what the dialog reported with what it returned.
// Both fields start at 0, and each case expects a nonzero colour, so a callback that never ran
// shows up as a mismatch.
struct Told {
    int response = 0;
    int color = 0;
};

// The client pointer must be the Told handed to the dialog along with this function. The count is
// checked before the first colour is read, so an empty list gives 0.
void told(int response, int count, const int* colors, void* client) {
    auto* t = static_cast<Told*>(client);
    t->response = response;
    t->color = count > 0 ? colors[0] : 0;
}

class ColourDialogTest : public HostTest {};

TEST_F(ColourDialogTest, AnswersTheClosestPaletteColourOrCancel) {
    struct Case {
        const char* name;
        bool pick;
        double rgb[3];
        int response;
        int color;
    };
    const Case cases[] = {
        {"near red", true, {0.9, 0.1, 0.05}, MT_OK_RESPONSE, 186},
        {"blue", true, {0, 0, 1}, MT_OK_RESPONSE, 211},
        {"cancel keeps the initial colour", false, {}, MT_CANCEL_RESPONSE, 36},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The user's answer is scripted before the dialog is opened, since the call below returns
        // only once it has its response.
        if (c.pick) hx::colour(c.rgb[0], c.rgb[1], c.rgb[2]);
        else hx::user().press("Cancel");
        const int initial = 36;
        // Reset for each case, so a non-null pointer afterwards comes from this call. Cancel fills
        // it too, with the initial 36.
        int* colors = nullptr;
        logical free_colors = false;
        Told t;
        EXPECT_EQ(UICO_create_color_cube_dialog("Color", 1, &initial, told, &t, &colors, &free_colors), c.response);
        ASSERT_NE(colors, nullptr);
        EXPECT_EQ(colors[0], c.color);
        EXPECT_EQ(t.response, c.response);
        EXPECT_EQ(t.color, c.color);
        // True hands the block to the caller, which is why it is released here with SM_free, after
        // its colour has been read.
        EXPECT_TRUE(free_colors);
        SM_free(colors);
    }
}

TEST_F(ColourDialogTest, RefusesOtherActionsAndBadArguments) {
    const int initial = 1;
    int* colors = nullptr;
    logical free_colors = false;
    // OK alone names no colour, so the script is refused with an exception and the output pointer
    // stays null.
    hx::user().press("OK");
    EXPECT_THROW(UICO_create_color_cube_dialog("Color", 1, &initial, nullptr, nullptr, &colors, &free_colors),
                 hx::ScriptRefused);
    EXPECT_THAT(hx::user().take_failure(), ::testing::HasSubstr("takes a colour or Cancel"));
    EXPECT_EQ(colors, nullptr);
    // A count of 0 is rejected even though the pointer to the initial colour is valid.
    EXPECT_THROW(UICO_create_color_cube_dialog("Color", 0, &initial, nullptr, nullptr, &colors, &free_colors),
                 Norvik::Error::Exception);
    EXPECT_EQ(colors, nullptr);
}

}  // namespace
