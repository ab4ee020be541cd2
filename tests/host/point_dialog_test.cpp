// The point sub-dialog answered by the scripted user: typed coordinates
// make a point entity, answers end the dialog, anything else is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hxentity/entity.h"
#include "hxuihelp/ui_point.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Drives the point dialog with input queued in advance, which each UI_POINT_construct call
// consumes. The returned code tells whether a point was made and whether the dialog goes on, and
// input that makes no point raises ScriptRefused.
class PointDialogTest : public HostTest {
protected:
    FixturePart part{"points"};
};

TEST_F(PointDialogTest, TypedCoordinatesMakeAPointAndAnswersEndTheDialog) {
    UI_POINT_options_s options;
    ASSERT_EQ(UI_POINT_init_options(&options), 0);
    options.repeat = 1;
    // Queues two steps: the first construct call takes the three coordinates, the second takes the
    // cancel.
    hx::user().type({"1.5", "-2", "3e1"}).answer(UI_POINT_CANCEL);
    tag_t point = NULL_TAG;
    ASSERT_EQ(UI_POINT_construct("Point", &options, &point), UI_POINT_MORE);
    double at[3];
    ASSERT_EQ(ES_ask_coordinates_of_point(point, at), 0);
    EXPECT_EQ(at[0], 1.5);
    EXPECT_EQ(at[1], -2.0);
    EXPECT_EQ(at[2], 30.0);
    EXPECT_EQ(UI_POINT_construct("Point", &options, &point), UI_POINT_CANCEL);
    // The tag still held the first point, so the cancel has to clear it.
    EXPECT_EQ(point, NULL_TAG);

    // Without repeat a finished point returns UI_POINT_OK instead of UI_POINT_MORE.
    options.repeat = 0;
    hx::user().type({"0", "0", "0"});
    EXPECT_EQ(UI_POINT_construct("Point", &options, &point), UI_POINT_OK) << "a single point ends the dialog";
    EXPECT_NE(point, NULL_TAG);
    EXPECT_EQ(ES_ask_coordinates_of_point(part.tag(), at), 1) << "a part is no point";
}

TEST_F(PointDialogTest, WhatIsNoPointIsRefused) {
    struct Case {
        std::vector<std::string> typed;
        int answer;
        const char* why;
    };
    const Case cases[] = {
        {{"1", "2"}, 0, "needs three coordinates X Y Z"},
        {{"1", "2", "x"}, 0, "needs three coordinates X Y Z"},
        {{}, 4, "has no answer 4"},
    };
    for (const Case& c : cases) {
        // An answer of 0 marks a case that types text instead.
        if (c.answer) hx::user().answer(c.answer);
        else hx::user().type(c.typed);
        UI_POINT_options_s options;
        UI_POINT_init_options(&options);
        // Starts from a tag that is not null, so the check below shows that the dialog clears it
        // even when it refuses.
        tag_t point = 7;
        EXPECT_THROW(UI_POINT_construct("Point", &options, &point), hx::ScriptRefused) << c.why;
        EXPECT_NE(hx::user().take_failure().find(c.why), std::string::npos) << c.why;
        EXPECT_EQ(point, NULL_TAG);
    }
}

}  // namespace
