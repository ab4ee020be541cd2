// Styled Sweep dialog: the options a sweep type offers, the rows the shape
// control shows, the scale window of a typed value, the tolerance texts, and
// the dialog as the user sees it.
#include <gmock/gmock.h>

#include <cstdio>
#include <string>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/mt_inspect.h"
#include "hxmath/math_records.h"
#include "hxpartdoc/exp.h"
#include "standin/scripted_user.h"
#include "styled_surfaces/stysweep_fixture.h"
#include "styled_surfaces/stysweep_ui_dialog.h"

namespace {

// Drives the dialog side of a Styled Sweep session: which options a type allows, how typed values
// are limited, and how the command ends. A test sets the session's settings or lists by hand,
// calls one callback, then reads back settings, texts or the journal. Answers for the scripted
// user must be queued before the call that uses them up, since that call returns after the user
// has acted. Tests of the whole command start no session of their own, because
// STYSWEEP_UI_run_command makes and ends one.
class StysweepDialogTest : public StysweepTest {
protected:
    // Usable only after start_session(), which fills the pointer that is dereferenced here.
    STYSWEEP_UI_settings_t& settings() { return *data.settings; }
    // One call fills both arrays, so both must be passed even though the orientation flags are
    // dropped here. The result is indexed by the STYSWEEP_UI_FIX_ constants.
    std::vector<bool> shown_fixed() {
        bool fixed[3], orientation[5];
        STYSWEEP_UI__shown_options(&data, fixed, orientation);
        return std::vector<bool>(fixed, fixed + 3);
    }
    // Indexed by the orientation constants. The flags are asked for again at each call, so they
    // follow the settings of that moment.
    std::vector<bool> shown_orientations() {
        bool fixed[3], orientation[5];
        STYSWEEP_UI__shown_options(&data, fixed, orientation);
        return std::vector<bool>(orientation, orientation + 5);
    }
};

// ---------------------------------------------------------------- option coupling

TEST_F(StysweepDialogTest, OneTouchForcesGuideAndTwoSectionsDropKeepAngle) {
    start_session();
    one_guide_two_sections();
    settings().sweep_type = STYSWEEP_1G;
    // Both of these choices are ones the new type does not offer, so the values expected after the
    // change cannot be left over from the start.
    settings().fixed_string = STYSWEEP_UI_FIX_BOTH;
    settings().orientation = STYSWEEP_KEEP_ANGLE;
    hx::user().answer(2);  // the string collection the type change restarts
    STYSWEEP_UI__type_changed(&data, STYSWEEP_1G1T);
    EXPECT_EQ(settings().fixed_string, STYSWEEP_UI_FIX_GUIDE);
    EXPECT_THAT(shown_fixed(), ::testing::ElementsAre(true, false, false));
    EXPECT_FALSE(shown_orientations()[STYSWEEP_KEEP_ANGLE]);
    EXPECT_EQ(settings().orientation, STYSWEEP_MAKE_NORMAL);
}

TEST_F(StysweepDialogTest, TwoGuidesWithFixedGuideHideOnSectionAndValueAndOfferArcLength) {
    start_session();
    one_guide_two_sections();
    settings().fixed_string = STYSWEEP_UI_FIX_GUIDE;
    settings().orientation = STYSWEEP_MAKE_NORMAL;
    hx::user().answer(2);
    STYSWEEP_UI__type_changed(&data, STYSWEEP_2G);
    EXPECT_TRUE(shown_orientations()[STYSWEEP_ARC_LENGTH]);
    EXPECT_FALSE(shown_fixed()[STYSWEEP_UI_FIX_SECTION]);
    // Visibility depends on the shape control as well as on the type, so two controls are tried:
    // under Pivot the section row goes and the guide row stays, under Scaling the value row goes
    // while the control row and the method item stay.
    settings().shape_control = STYSWEEP_PIVOT;
    EXPECT_FALSE(STYSWEEP_UI__item_visible(&data, STYSWEEP_UI_ON_SECTION_ROW + 1));
    EXPECT_TRUE(STYSWEEP_UI__item_visible(&data, STYSWEEP_UI_ON_GUIDE_ROW + 1));
    settings().shape_control = STYSWEEP_SCALING;
    EXPECT_FALSE(STYSWEEP_UI__item_visible(&data, STYSWEEP_UI_VALUE_ROW));
    EXPECT_TRUE(STYSWEEP_UI__item_visible(&data, STYSWEEP_UI_CONTROL_ROW));
    EXPECT_TRUE(STYSWEEP_UI__item_visible(&data, STYSWEEP_UI_SCALE_METHOD_ITEM));
}

TEST_F(StysweepDialogTest, LeavingTwoGuidesResetsTheScaleMethodAndDropsTheScaleString) {
    start_session();
    add_guide(rail);
    settings().sweep_type = STYSWEEP_2G;
    settings().scale_method = STYSWEEP_SCALE_CURVE;
    // The session already owns a scale string, so it is freed before its pointer is overwritten.
    STYSWEEP_UI__free_string(&data.scale);
    // The -1 takes the place of a list position, as the scale string belongs to neither list.
    STYSWEEP_UI__new_string_from_entities(1, &s1, -1, &data, &data.scale);
    ASSERT_NE(data.scale, nullptr);
    hx::user().answer(2);
    STYSWEEP_UI__type_changed(&data, STYSWEEP_1G);
    EXPECT_EQ(settings().scale_method, STYSWEEP_UNIFORM);
    int n = -1;
    tag_t* entities = nullptr;
    int* senses = nullptr;
    ASSERT_NE(data.scale, nullptr);
    // The string is replaced by an empty one and not left null. The count starts at -1, so the 0
    // must come from this call, and both arrays are the caller's to free.
    SC_section_ask_entities(data.scale->section, &n, &entities, &senses);
    SM_free(entities), SM_free(senses);
    EXPECT_EQ(n, 0);
}

// ---------------------------------------------------------------- value rows

TEST_F(StysweepDialogTest, ScaleWindowFollowsTheValue) {
    struct Case {
        const char* what;
        double min, max, value;
        double lo, hi;
        int precision;
    };
    // The window is a tenth of the range and is pushed inward at the ends. For -180 to 180 it is
    // 36 wide: -180 to -144 at the minimum, 144 to 180 at the maximum, and 18 either way around 0.
    // For 0.1 to 100 it is 9.99 wide, so 50 gives 45.005 to 54.995, with two decimals instead of
    // one. A value outside the range gets 0 to 1.
    const Case cases[] = {
        {"at min", -180, 180, -180, -180, -144, 1},
        {"at max", -180, 180, 180, 144, 180, 1},
        {"inside", -180, 180, 0, -18, 18, 1},
        {"outside", -180, 180, 200, 0, 1, 2},
        {"a small range", 0.1, 100, 50, 45.005, 54.995, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double lo = 0, hi = 0;
        int precision = -1;
        STYSWEEP_UI__scale_window(c.min, c.max, c.value, &lo, &hi, &precision);
        EXPECT_NEAR(lo, c.lo, 1e-9);
        EXPECT_NEAR(hi, c.hi, 1e-9);
        EXPECT_EQ(precision, c.precision);
    }
}

TEST_F(StysweepDialogTest, ATypedAngleBeyondTheRangeShowsTheLimit) {
    start_session();
    MT_item_s items[STYSWEEP_UI_DIALOG_ITEM_COUNT];
    STYSWEEP_UI_expression_value_t text{};
    STYSWEEP_UI_value_row_t row{};
    int calls = 0;
    // The callback captures nothing, so it reaches the local count through a static pointer, which
    // must be set anew on each run because the local ends with the test.
    static int* counter = nullptr;
    counter = &calls;
    STYSWEEP_UI__init_value_row(&row, 1, "Angle", items, &text, 45, 46, 47, &settings().angle, -180, 180, 0.01,
                                [](STYSWEEP_UI_data_t*, int) { ++*counter; }, &data);
    STYSWEEP_UI__forget_value_rows();
    std::snprintf(text.text, sizeof text.text, "%s", "200");
    // 200 is above the row's maximum of 180. The text is still accepted with 1, but 180 is stored,
    // the text is rewritten to match, and the row's callback runs once.
    EXPECT_EQ(STYSWEEP_UI__value_row_text_cb(nullptr, &row, nullptr), 1);
    EXPECT_EQ(settings().angle, 180);
    char shown[64];
    EXP_format_value(180, shown);
    EXPECT_STREQ(text.text, shown);
    EXPECT_EQ(calls, 1);
    // An expression that does not evaluate changes nothing.
    std::snprintf(text.text, sizeof text.text, "%s", "1+");
    EXPECT_NE(STYSWEEP_UI__value_row_text_cb(nullptr, &row, nullptr), 1);
    EXPECT_EQ(settings().angle, 180);
    EXPECT_EQ(calls, 1);
}

TEST_F(StysweepDialogTest, ARowWithoutACurrentSectionFallsBackToItsDefault) {
    start_session();
    one_guide_two_sections();
    settings().shape_control = STYSWEEP_ROTATION;
    // 0.3 differs from the 1.0 held by both sections, so a write into either of them would show.
    settings().rotation_position = 0.3;
    // An index of -1 means no current section. The row then reports an error, which the queued
    // answer closes.
    data.current.section = -1;
    hx::user().answer(1);
    STYSWEEP_UI__value_row_cb(&data, STYSWEEP_UI_ROTATION_POSITION_ROW + 1);
    EXPECT_TRUE(journal().contains_fields(
        "message", {"error", "Styled Sweep",
                    "Select a section in the section list window, or select any onscreen dynamic handle first"}));
    // Without the dialog's rows the settings keep the value; the sections are untouched.
    for (int i = 1; i <= 2; ++i) EXPECT_EQ(STYSWEEP_UI__section(&data, i)->rotation_position, 1.0);
}

// ---------------------------------------------------------------- tolerances

TEST_F(StysweepDialogTest, AZeroG0TakesTheDefaultTolerance) {
    start_session();
    ASSERT_NE(data.rebuild, nullptr);
    STYSWEEP_UI_expression_value_t typed{};
    std::snprintf(typed.text, sizeof typed.text, "%s", "0");
    // The replaced value has to reach three places: the rebuild record's text, its number, and the
    // session's own tolerance array.
    EXPECT_EQ(STYSWEEP_UI__tolerance_entered(&data, STYSWEEP_UI_G0_ITEM, &typed), 1);
    char expected[64];
    EXP_format_value(srfc1.distance_tolerance, expected);
    EXPECT_STREQ(data.rebuild->tolerance_text[0], expected);
    EXPECT_EQ(data.rebuild->tolerance[0], srfc1.distance_tolerance);
    EXPECT_EQ(data.tolerances[0], srfc1.distance_tolerance);
    // A text that does not evaluate keeps everything.
    std::snprintf(typed.text, sizeof typed.text, "%s", "x*");
    EXPECT_NE(STYSWEEP_UI__tolerance_entered(&data, STYSWEEP_UI_G0_ITEM, &typed), 1);
    EXPECT_STREQ(data.rebuild->tolerance_text[0], expected);
}

// ---------------------------------------------------------------- the dialog

TEST_F(StysweepDialogTest, TheDialogNeverShowsBodyTypeAndCancelUndoes) {
    std::vector<bool> body_type;
    hx::user().answer(2);  // the section collection the dialog starts with
    // This runs while the dialog is open. Visibility is copied out and checked after the command
    // has returned.
    hx::user().inspect([&] {
        const auto dialog = hx::dialog::current();
        EXPECT_EQ(dialog.items.size(), static_cast<std::size_t>(STYSWEEP_UI_DIALOG_ITEM_COUNT));
        for (int item : {STYSWEEP_UI_BODY_TYPE_GROUP_ITEM, STYSWEEP_UI_BODY_TYPE_END_ITEM,
                         STYSWEEP_UI_G2_ITEM})
            body_type.push_back(dialog.at(item).visible);
        EXPECT_EQ(dialog.at(STYSWEEP_UI_TYPE_ITEM).label, "Number of Guides");
        EXPECT_TRUE(dialog.at(STYSWEEP_UI_PREVIEW_ITEM).visible);
    });
    hx::user().press(hx::ItemRef("Cancel"));
    int result = 0;
    STYSWEEP_UI_run_command(nullptr, &result);
    EXPECT_EQ(result, MT_CANCEL_RESPONSE);
    EXPECT_THAT(body_type, ::testing::Each(false));
    EXPECT_TRUE(journal().contains("mark.undone", "Styled Sweep"));
}

TEST_F(StysweepDialogTest, AnAnswerOtherThanOKOrCancelIsAnInternalErrorAndLeavesNothing) {
    // The level is global. It is raised so that the failed assertion is reported, and set back to
    // 0 before the checks so that later tests are not affected.
    MACH__checking_level = 1;
    // The next dialog call is made to return 7, which is neither OK nor Cancel. The command hands
    // 7 back unchanged and undoes its mark, as it does after Cancel.
    hx::program_next("mtDialogExtended").returns(7);
    int result = 0;
    STYSWEEP_UI_run_command(nullptr, &result);
    MACH__checking_level = 0;
    EXPECT_EQ(result, 7);
    EXPECT_TRUE(journal().contains("error.internal", "assertion failed: a Styled Sweep dialog ends by OK or Cancel"));
    EXPECT_TRUE(journal().contains("mark.undone", "Styled Sweep"));
}

}  // namespace
