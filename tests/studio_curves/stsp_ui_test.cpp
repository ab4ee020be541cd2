// Studio Spline's command frame: the settings read once per host, the
// names of the event marks and when none is set, the way back after undo,
// the selection set-up of an edit, errors inside the run and the point
// constructor's failures.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/om_registry.h"
#include "hxdialog/git.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec.h"
#include "hxfeature/parms_classes.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxprefs/pman.h"
#include "hxundo/undo.h"
#include "hxundo/undo_log.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "studio_curves/stsp_classes.h"
#include "studio_curves/stsp_status.h"
#include "studio_curves/stsp_ui.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The names come in the order in which the marks were set, oldest first, which the ElementsAre
// checks below depend on.
std::vector<std::string> mark_names() {
    std::vector<std::string> names;
    for (const auto& m : hx::undo::marks()) names.push_back(m.name);
    return names;
}

class StspUiTest : public HostTest {
protected:
    FixturePart part{"plate"};

    // The key press is queued first because the run does not return until the dialog has closed;
    // the scripted user answers from inside it.
    int cancelled_run() {
        hx::user().press("Cancel");
        int response = 0;
        return STSP_UI__create_or_edit(nullptr, &response);
    }
};

// ---- settings ----

struct DegreeCase {
    // The first two values are the defaults set before the run, and the last two are the degrees
    // expected after it, model before sketch in both pairs.
    int model_default;
    int sketch_default;
    int model_degree;
    int sketch_degree;
};

class StspDegreeDefaults : public StspUiTest, public ::testing::WithParamInterface<DegreeCase> {};

// Every case in a process of its own: the defaults are read at the first run only.
TEST_P(StspDegreeDefaults, OutOfRangeDefaultsFallBack) {
    hx::set_preference("Model_Spline_Degree", GetParam().model_default);
    hx::set_preference("Model_Spline_Degree_In_Sketch", GetParam().sketch_default);
    cancelled_run();
    EXPECT_EQ(brevel::stsp::settings().model_degree, GetParam().model_degree);
    EXPECT_EQ(brevel::stsp::settings().degree_in_sketch, GetParam().sketch_degree);
    EXPECT_EQ(brevel::stsp::settings().degree, GetParam().model_degree) << "outside a sketch";
}

// 0 and 25 lie just outside the permitted 1 to 24 and fall back to 5 for the model and 3 for a
// sketch. 1 and 24 are the limits themselves and are kept. The two defaults are judged separately.
INSTANTIATE_TEST_SUITE_P(Degrees, StspDegreeDefaults,
                         ::testing::Values(DegreeCase{0, 0, 5, 3}, DegreeCase{25, 25, 5, 3},
                                           DegreeCase{7, 7, 7, 7}, DegreeCase{1, 24, 1, 24}));

TEST_F(StspUiTest, DefaultsAreReadOncePerHost) {
    hx::set_preference("Model_Spline_Degree", 7);
    cancelled_run();
    // This change comes after the first run and must have no effect: the model degree stays 7. The
    // second run only switches to the sketch degree that was read along with it.
    hx::set_preference("Model_Spline_Degree", 9);
    STSP_UI_set_in_sketch(true);
    cancelled_run();
    STSP_UI_set_in_sketch(false);
    EXPECT_EQ(journal().count("PMAN_ask_int"), 2) << "one read of each degree default";
    EXPECT_EQ(brevel::stsp::settings().model_degree, 7);
    EXPECT_EQ(brevel::stsp::settings().degree, 3) << "the second run was in a sketch";
}

// ---- marks ----

TEST_F(StspUiTest, MarksAreNamedByEventOrElseByGesture) {
    STSP_UI_data_t data{};
    std::strcpy(data.dbclick_mark_name, "Double Click Event");
    struct Case {
        int event, gesture;
        const char* name;
    };
    // An event with a name of its own uses it, otherwise the gesture decides. Event 10014 has
    // none: gesture 5 makes it "Multiple Selection" here, and gesture 33 makes it a double click
    // in the mark tests below. When neither has a name, as with 10015 and gesture 13, the result
    // is plain "Event".
    const Case cases[] = {
        {10000, 0, "Create Position"},   {10002, 1, "Delete Position"},   {10007, 1, "Delete G3"},
        {10012, 1, "Change Match Knots"}, {10017, 1, "Constraint Method"}, {10022, 1, "Infer G3"},
        {10026, 1, "Snap Position"},     {10027, 1, "Double Click Event"}, {10029, 16, "Drag Event"},
        {10014, 5, "Multiple Selection"}, {10028, 33, "Double Click Event"}, {0, 0, "Single Position"},
        {1, 1, "Single Selection"},      {3, 3, "Single Deselection"},    {6, 6, "Multiple Deselection"},
        {31, 31, "Snap Position"},       {34, 34, "Event"},                {10015, 13, "Event"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        const char* name = STSP_UI__mark_name(&data, c.event, c.gesture);
        ASSERT_NE(name, nullptr);
        EXPECT_STREQ(name, c.name);
    }
    // Event 10000 has a name, as the first case shows, so the null result proves that these
    // gestures are looked at before the event. A null name means that no mark is set.
    for (int gesture : {17, 21, 30, 32}) EXPECT_EQ(STSP_UI__mark_name(&data, 10000, gesture), nullptr) << gesture;
    EXPECT_EQ(STSP_UI__mark_name(&data, STSP_EVENT_FINISH, 0), nullptr);
}

// These tests call the undo functions without starting the command, so the fixture wires up by
// hand what a run would otherwise provide: settings, selection and the record that links them.
class StspMarksTest : public StspUiTest {
protected:
    STSP_UI_settings settings{};
    QJUI_selection_s selection{};
    STSP_UI_data_t data{};

    void SetUp() override {
        StspUiTest::SetUp();
        data.settings = &settings;
        data.selection = &selection;
        // This ties the selection to the record. The gesture mask that some tests set and read
        // back belongs to this same selection.
        GIT_init_context(&selection, &data);
        std::strcpy(data.dbclick_mark_name, "Double Click Event");
    }
    void TearDown() override {
        // A test may leave the manager or the mark array in place or have none, so both are
        // released here. The selection is a member of the fixture, so the host's note of its
        // address must be dropped before it goes away.
        if (data.manager) OM_delete_object(data.manager);
        SM_free(data.marks);
        hx::gesture::forget(&selection);
        unlock_undo_button();  // what the end of the run does
        StspUiTest::TearDown();
    }
    // The answer holds until it is set again, so several events in a row share one gesture.
    void in_gesture(int gesture) { hx::program("SEL_ask_gesture").returns(gesture); }
};

TEST_F(StspMarksTest, NoMarkDuringDragsOrWhileTheJournalRecords) {
    for (int gesture : {17, 21, 30, 32}) {
        in_gesture(gesture);
        STSP_UI__set_incremental_undo(&data, 10018);
    }
    // The gesture is put back to an ordinary one first. With 32 still in force, the missing mark
    // would say nothing about the journal.
    in_gesture(0);
    hx::program("JAM_get_journal_state").returns(1);  // recording, not replaying, not paused
    STSP_UI__set_incremental_undo(&data, 10018);
    EXPECT_EQ(data.mark_count, 0);
    EXPECT_THAT(mark_names(), IsEmpty());
}

TEST_F(StspMarksTest, FinishingASplineRemovesEveryMarkOfIt) {
    in_gesture(1);
    // All three events have names of their own, so gesture 1 does not show in the marks.
    for (int event : {10000, 10018, 10009}) STSP_UI__set_incremental_undo(&data, event);
    EXPECT_THAT(mark_names(), ElementsAre("Create Position", "Change Position", "Change Degree"));
    STSP_UI__set_incremental_undo(&data, STSP_EVENT_FINISH);
    EXPECT_EQ(data.mark_count, 0);
    EXPECT_EQ(data.marks, nullptr);
    EXPECT_THAT(mark_names(), IsEmpty());
}

TEST_F(StspMarksTest, TwoDoubleClickMarksFoldIntoOne) {
    data.manager = Norvik::STSP_managerFactory::create(&data);
    in_gesture(33);
    STSP_UI__set_incremental_undo(&data, 10014);
    STSP_UI__set_incremental_undo(&data, 10014);
    ASSERT_THAT(mark_names(), ElementsAre("Double Click Event", "Double Click Event"));
    // Event 10014 has no name of its own, so gesture 33 names both marks. Only the newer one is
    // taken away; the older one stays until the finish event below removes it.
    STSP_UI__undo_last_spline_loading_action(&data);
    EXPECT_THAT(mark_names(), ElementsAre("Double Click Event"));
    EXPECT_EQ(data.mark_count, 1) << "the count drops in the post-undo callback";
    STSP_UI__set_incremental_undo(&data, STSP_EVENT_FINISH);
}

TEST_F(StspMarksTest, UndoingEveryMarkOfADoubleClickedSplineReturnsToCreating) {
    data.manager = Norvik::STSP_managerFactory::create(&data);
    data.manager->init_spline();
    // This is the state after a double click has loaded a spline: mode 2, loaded, and further
    // double clicks switched off in both the flag and the gesture mask. Clearing the whole mask
    // makes the later check meaningful, since the bit can only be there if the undo put it back.
    data.mode = 2;
    data.loaded = true;
    data.allow_dbclick = false;
    GIT_set_gesture_mask(&selection, 0);
    in_gesture(33);
    STSP_UI__set_incremental_undo(&data, 10014);
    in_gesture(1);
    STSP_UI__set_incremental_undo(&data, 10018);
    // Two marks stand at this point, one for the load and one for a change. The first undo takes
    // back the change and leaves the spline loaded; only the second, which empties the list,
    // returns the record to creating.
    STSP_UI__undo_and_delete_last(&data);
    EXPECT_EQ(data.mode, 2) << "one mark is left";
    STSP_UI__undo_and_delete_last(&data);
    EXPECT_EQ(data.mark_count, 0);
    EXPECT_EQ(data.mode, 0);
    EXPECT_FALSE(data.loaded);
    EXPECT_TRUE(data.allow_dbclick);
    EXPECT_EQ(GIT_ask_gesture_mask(&selection) & GIT_MASK_DOUBLE_CLICK, GIT_MASK_DOUBLE_CLICK);
    EXPECT_THAT(mark_names(), IsEmpty());
}

TEST_F(StspMarksTest, EditingForcesAssociativeAndDropsDoubleClicks) {
    // The record starts with a settings block of its own, and that block keeps its 0. The forced 1
    // appears in the settings shared by the whole command.
    settings.associative = 0;
    data.mode = 1;
    STSP_UI__init_settings(&data);
    EXPECT_EQ(settings.associative, 0) << "the record's own settings are not the static ones";
    STSP_UI__init_settings(&data);
    EXPECT_EQ(brevel::stsp::settings().associative, 1);
    data.allow_dbclick = true;
    // In mode 1 the double click goes from the mask and from the flag together. The second call,
    // in mode 0, shows that the flag is left as it was and that the mask is set anew, since it no
    // longer lacks the bit.
    STSP_UI__configure_selection(&data);
    EXPECT_EQ(GIT_ask_gesture_mask(&selection) & GIT_MASK_DOUBLE_CLICK, 0);
    EXPECT_FALSE(data.allow_dbclick);
    data.mode = 0;
    data.allow_dbclick = true;
    STSP_UI__configure_selection(&data);
    EXPECT_EQ(GIT_ask_gesture_mask(&selection), 25789877);
    EXPECT_TRUE(data.allow_dbclick);
}

// ---- errors ----

struct ErrorCase {
    int code;
    const char* text;  // the host's text for the code, or null
    bool box;          // the "Unexpected error" box
    bool reported;     // through the host's error report
};

TEST_F(StspUiTest, AnErrorInsideTheRunIsShownByItsCodeAndTakesTheRunBack) {
    // A code with a text goes to the host's error report, and one without a text opens the box.
    // The first two codes have no text either but end the run quietly, with nothing more than the
    // syslog entry.
    const ErrorCase cases[] = {
        {1010001, nullptr, false, false},
        {66, nullptr, false, false},
        {640012, "Curve is too short", false, true},
        {12345, nullptr, true, false},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.code);
        journal().clear();
        if (c.text) hx::set_error_text(c.code, c.text);
        // The error is programmed for one call only, so each round raises its own. It strikes
        // after the run has set its mark and pushed its help context, and both must be taken back.
        hx::program_next("GIT_set_gesture_mask").throws(c.code);
        // An answer is queued only when a box will ask for it; the other codes open none.
        if (c.box) hx::user().answer(1);
        int response = 0;
        const int result = STSP_UI__create_or_edit(nullptr, &response);
        EXPECT_EQ(response, MT_CANCEL_RESPONSE);
        // Codes below 200 are not passed on: 66 returns 0, while 12345 returns itself. The
        // response is cancel in either case.
        EXPECT_EQ(result, c.code >= 200 ? c.code : 0);
        EXPECT_EQ(journal().contains("message", "Unexpected error has occurred."), c.box);
        EXPECT_EQ(journal().count("CMERR_print_error"), c.reported ? 1 : 0);
        EXPECT_TRUE(journal().contains("syslog", "stsp_ui"));
        EXPECT_TRUE(journal().contains("mark.undone", "Studio Spline"));
        EXPECT_TRUE(journal().contains("HELP_pop_context", ""));
        EXPECT_THAT(mark_names(), IsEmpty());
    }
}

TEST_F(StspUiTest, AnEditThatCannotLoadEndsBeforeTheDialog) {
    // The host does not take the feature for a B-curve feature.
    tag_t curve_feature = part.feature(Norvik::BCURVE_feature_parmsClassId, "Studio Spline(1)");
    hx::program("BCURVE_is_bcurve_frec").returns(0);
    int response = 0;
    const int result = STSP_UI__create_or_edit(FREC_ask_frec_of_tag(curve_feature), &response);
    EXPECT_EQ(result, STSP_CANNOT_LOAD);
    // The order of the start-up shows here. The mark is set before the feature is loaded, so it
    // has to be undone, whereas the help context comes later and was never pushed.
    EXPECT_EQ(journal().count("mtDialogExtended"), 0);
    EXPECT_TRUE(journal().contains("mark.undone", "Studio Spline"));
    EXPECT_EQ(journal().count("HELP_push_context"), 0);
    EXPECT_THAT(mark_names(), IsEmpty());
}

// ---- point constructor ----

TEST_F(StspUiTest, ConstructedPointsBecomePositionsUnderOneMarkEach) {
    hx::snap_point_dialog();
    hx::user()
        .type({"1", "2", "3"})
        .type({"4", "5", "6"})
        .inspect([] {
            // Positions are counted among the host's live objects, because the test has no access
            // to the manager inside the run.
            int count = 0;
            for (const auto& r : hx::om::live_objects())
                if (OM_check_ptr_class(r->object, Norvik::STSP_cnstrClassId)) ++count;
            EXPECT_EQ(count, 2);
            EXPECT_THAT(mark_names(), ElementsAre("Studio Spline", "Create Position", "Create Position"));
        })
        .answer(3);
    // This press is for the dialog itself, which takes over again once the answer above has closed
    // the point constructor.
    hx::user().press("OK");
    int response = 0;
    STSP_UI__create_or_edit(nullptr, &response);
    EXPECT_EQ(response, MT_OK_RESPONSE);
    EXPECT_TRUE(journal().contains("status", "Add, insert or drag points"));
    EXPECT_THAT(mark_names(), ElementsAre("Studio Spline")) << "the spline's marks fold into the run's";
    // After OK the run's own mark is meant to stay, so the fixture's check for leftover marks does
    // not apply.
    skip_balance_check("undo marks");
}

TEST_F(StspUiTest, APointErrorWithATextIsShownAndTheDialogGoesOn) {
    // The registered text makes the difference to the next test. With one, the error is handled at
    // the point constructor, and the run goes on until the queued Cancel.
    hx::set_error_text(900123, "No point there");
    hx::program_next("UI_POINT_construct").throws(900123);
    hx::snap_point_dialog();
    hx::user().answer(1).press("Cancel");
    int response = 0;
    STSP_UI__create_or_edit(nullptr, &response);
    EXPECT_TRUE(journal().contains("message", "No point there"));
    EXPECT_TRUE(journal().contains("message", "Point Creation Failure"));
    EXPECT_FALSE(journal().contains("message", "Unexpected error has occurred."));
    EXPECT_EQ(response, MT_CANCEL_RESPONSE);
}

TEST_F(StspUiTest, APointErrorWithoutATextEndsTheRun) {
    hx::program_next("UI_POINT_construct").throws(900124);
    hx::snap_point_dialog();
    // No Cancel is queued, because the run closes by itself: the error passes the point
    // constructor and reaches the handling for the whole run, which shows its box and takes
    // everything back.
    hx::user().answer(1);  // the error box
    int response = 0;
    STSP_UI__create_or_edit(nullptr, &response);
    EXPECT_FALSE(journal().contains("message", "Point Creation Failure"));
    EXPECT_TRUE(journal().contains("message", "Unexpected error has occurred."));
    EXPECT_EQ(response, MT_CANCEL_RESPONSE);
    EXPECT_THAT(mark_names(), IsEmpty());
}

}  // namespace
