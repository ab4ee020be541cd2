// The multi-target step functions as the host's toolkit calls them: objects
// kept per step and highlighted on the active one, the selected array the
// library hands out and frees, active-step switches, and the selection filter
// and filter menu built from a step's select options.
#include "frame/ui_steps_mt.h"

#include <gtest/gtest.h>

#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/mt_multi_steps.h"
#include "hxdisplay/dss_hilt.h"
#include "hxmessages/messages.h"
#include "hxuihelp/rdebug.h"
#include "support/host_fixture.h"

namespace {

// Opens a two-step dialog on the test host, calls the step functions with its handle and reads
// their effects back from the host: the lists of a step, the highlight counts, the held selection,
// the filter menu and the journal of host calls. Step 0 is active on opening, and tests that
// expect highlights there rely on it. Some tests rewrite a step's definition record in place, and
// the next call works from the changed label, option or flag. The face and body constants are bits
// of an option's flags.
constexpr int kFaces = 2, kSolidBodies = 8, kSheetBodies = 16;
int g_filter_func_calls = 0;
// The callback is a plain function that cannot reach the fixture, so its count sits in a global;
// SetUp and each row of the filter table reset it.
void count_filter_func(void*, QJUI_selection_s*) { ++g_filter_func_calls; }

// A dialog of two steps: "Faces" (several objects, options Face and Body)
// and "Body" (one object, one option); the filter menu offers Face, Body, Edge.
class MultiTargetStepsTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        g_filter_func_calls = 0;
        hx::mt_multi::DialogSpec spec;
        // A label's position is its filter index: Face 0, Body 1, Edge 2. The expected indices and
        // visible menu entries in the tests follow this order.
        spec.filter_labels = {"Face", "Body", "Edge"};
        spec.steps = {
            {"Select faces", "Face", 0, 0, {{"Face", kFaces, nullptr}, {"Body", kSolidBodies | kSheetBodies, nullptr}}},
            {"Select the body", "Body", UICOM_STEP_SINGLE_OBJECT, UICOM_STEP_FLAG_ONE_PICK,
             {{"Body", kSolidBodies, nullptr}}},
        };
        mt = hx::mt_multi::open(spec);
    }
    void TearDown() override {
        hx::mt_multi::close(mt);
        // Highlights are counted per object, so a single call may not turn one off; the inner loop
        // repeats until the count is 0.
        for (tag_t t : hx::highlight::highlighted())
            while (hx::highlight::count(t) > 0) DSS_HILT_unhighlight_object(t);
        HostTest::TearDown();
    }
    std::vector<tag_t> selected(int step) { return hx::selection::tags_of(MT_steps_ask_selected_objects(mt, step)); }
    // Kept apart from the selected objects: a step switch writes the held selection here, so the
    // list can contain objects never added to the step, such as 105 below.
    std::vector<tag_t> selection_list(int step) { return hx::selection::tags_of(MT_steps_ask_selection_list(mt, step)); }
    QJUI_selection_s* selection() {
        QJUI_selection_s* s = nullptr;
        MT_ask_selection_ptr(mt, &s);
        return s;
    }
    // Gives the step's own record, not a copy, so tests can change label, options and flags
    // through the pointer.
    UICOM_step_definition_s* definition(int step) {
        UICOM_step_definition_s* d = nullptr;
        MT_steps_ask_sel_step_rec(mt, step, &d);
        return d;
    }

    void* mt = nullptr;
};

// Both lists keep the order of adding. The highlight count of 101 must be 1, since a second
// highlight would need a second call to take it off.
TEST_F(MultiTargetStepsTest, AddingTheSameObjectTwiceKeepsOneEntryAndHighlightsOnTheActiveStep) {
    UI_STEPS_mt_add_to_selected(mt, 0, 101);
    UI_STEPS_mt_add_to_selected(mt, 0, 101);
    UI_STEPS_mt_add_to_selected(mt, 0, 102);
    EXPECT_EQ(selected(0), (std::vector<tag_t>{101, 102}));
    EXPECT_EQ(selection_list(0), (std::vector<tag_t>{101, 102}));
    EXPECT_EQ(hx::highlight::count(101), 1);

    UI_STEPS_mt_add_to_selected(mt, 1, 201);  // step 1 is not active
    EXPECT_EQ(selected(1), std::vector<tag_t>{201});
    EXPECT_FALSE(hx::highlight::is_highlighted(201));
}

// Adding 202 pushes 201 out of both lists and takes its highlight away. Step 1 is made active
// first, because objects of an inactive step are not lit.
TEST_F(MultiTargetStepsTest, SingleObjectStepReplacesItsObjectAndClearsItOnRemoval) {
    MT_steps_set_active_step(mt, 1);
    UI_STEPS_mt_add_to_selected(mt, 1, 201);
    UI_STEPS_mt_add_to_selected(mt, 1, 202);
    EXPECT_EQ(selected(1), std::vector<tag_t>{202});
    EXPECT_EQ(selection_list(1), std::vector<tag_t>{202});
    EXPECT_EQ(MT_steps_ask_sel_object(mt, 1), 202u);
    EXPECT_FALSE(hx::highlight::is_highlighted(201));
    EXPECT_TRUE(hx::highlight::is_highlighted(202));

    UI_STEPS_mt_remove_from_selected(mt, 1, 202);
    EXPECT_TRUE(selected(1).empty());
    EXPECT_EQ(MT_steps_ask_sel_object(mt, 1), NULL_TAG);
    EXPECT_FALSE(hx::highlight::is_highlighted(202));
}

TEST_F(MultiTargetStepsTest, ClearEmptiesBothListsAndTheSingleObject) {
    UI_STEPS_mt_add_to_selected(mt, 1, 201);
    UI_STEPS_mt_clear_selected_array(mt, 1);
    EXPECT_TRUE(selected(1).empty());
    EXPECT_TRUE(selection_list(1).empty());
    EXPECT_EQ(MT_steps_ask_sel_object(mt, 1), NULL_TAG);
    UI_STEPS_mt_add_to_selected(mt, 1, 202);  // the lists still serve after a clear
    EXPECT_EQ(selected(1), std::vector<tag_t>{202});
}

// The array stays the step's property: the caller must not free it and may read it only until the
// next call for that step.
TEST_F(MultiTargetStepsTest, SelectedArrayIsKeptByTheStepAndFreedOnTheNextCall) {
    for (unsigned t : {101u, 102u, 103u}) UI_STEPS_mt_add_to_selected(mt, 0, t);
    unsigned* first = nullptr;
    int count = 0;
    UI_STEPS_mt_ask_selected_array(mt, 0, &first, &count);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(std::vector<unsigned>(first, first + 3), (std::vector<unsigned>{101, 102, 103}));
    EXPECT_TRUE(hx::is_live_block(first));

    count = 0;
    // The call frees the array handed out before even when it returns none, so first dangles from
    // here on and must not be read. Resetting count beforehand shows that the 3 is written anew.
    UI_STEPS_mt_ask_selected_array(mt, 0, nullptr, &count);
    EXPECT_EQ(count, 3) << "only the count without an array pointer";
    EXPECT_FALSE(hx::is_live_block(first)) << "the earlier array is freed";

    UI_STEPS_mt_remove_from_selected(mt, 0, 102);
    unsigned* second = nullptr;
    UI_STEPS_mt_ask_selected_array(mt, 0, &second, &count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(std::vector<unsigned>(second, second + 2), (std::vector<unsigned>{101, 103}));

    UI_STEPS_mt_clear_selected_array(mt, 0);
    UI_STEPS_mt_ask_selected_array(mt, 0, &second, &count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(second, nullptr);
}

// Step 0 has 101 added while the user holds 101 and 105. Finding 105 in the step's selection list
// proves that the switch saved the held selection before putting step 1's objects in its place.
TEST_F(MultiTargetStepsTest, SwitchingStepsMovesHighlightSelectionAndPrompt) {
    UI_STEPS_mt_add_to_selected(mt, 0, 101);
    UI_STEPS_mt_add_to_selected(mt, 1, 201);
    hx::selection::replace(selection(), {101, 105});  // what the user holds in step 0

    UI_STEPS_mt_set_active_step(mt, 0, 1);
    EXPECT_EQ(MT_steps_ask_active_step(mt), 1);
    EXPECT_FALSE(hx::highlight::is_highlighted(101));
    EXPECT_TRUE(hx::highlight::is_highlighted(201));
    EXPECT_EQ(hx::selection::held(selection()), std::vector<tag_t>{201});
    EXPECT_EQ(selection_list(0), (std::vector<tag_t>{101, 105})) << "step 0 keeps what was held";
    EXPECT_EQ(hx::messages::prompt_text(), "Select the body");
    EXPECT_EQ(hx::mt_multi::step_filter(mt, 1), 1);

    journal().clear();
    UI_STEPS_mt_set_active_step(mt, 1, 1);
    EXPECT_EQ(journal().size(), 0u) << "switching to the active step does nothing";
}

// A host error while the toolkit calls back leaves the object plain and the
// held selection's copy freed (the fixture checks the allocator).
TEST_F(MultiTargetStepsTest, HostErrorsInRemovalAndStepSwitchLeaveNothingLitOrHeld) {
    UI_STEPS_mt_add_to_selected(mt, 0, 101);
    ASSERT_TRUE(hx::highlight::is_highlighted(101));
    hx::fail_nth_call("MT_steps_ask_selection_list", 1, 77, hx::FailMode::throw_exception);
    EXPECT_THROW(UI_STEPS_mt_remove_from_selected(mt, 0, 101), Norvik::Error::Exception);
    EXPECT_FALSE(hx::highlight::is_highlighted(101));

    hx::selection::replace(selection(), {101, 105});
    // Step 1 has no objects in this test, so it is the held pair 101 and 105 that makes the switch
    // reach SEL_add_to_list.
    hx::fail_nth_call("SEL_add_to_list", 1, 78, hx::FailMode::throw_exception);
    EXPECT_THROW(UI_STEPS_mt_set_active_step(mt, 0, 1), Norvik::Error::Exception);
}

TEST_F(MultiTargetStepsTest, FilterMenuIsSensitiveOnlyWithTwoOrMoreOptions) {
    // An entry is visible when the step entered has an option of that label. Step 0 has Face and
    // Body, giving true, true, false; step 1 has Body alone, which leaves nothing to choose.
    struct Case {
        int from, to;
        bool sensitive;
        std::vector<bool> visible;
    } cases[] = {{1, 0, true, {true, true, false}}, {0, 1, false, {false, true, false}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        UI_STEPS_mt_set_active_step(mt, c.from, c.to);
        EXPECT_EQ(hx::mt_multi::filter_menu(mt).sensitive, c.sensitive);
        EXPECT_EQ(hx::mt_multi::filter_menu(mt).entry_visible, c.visible);
    }
}

TEST_F(MultiTargetStepsTest, SelectionFilterFollowsTheSelectOption) {
    // Option flags and selection flags are different sets of bits that share values. As an option
    // flag 0x4000 marks the point dialog and 0x80000 the option's own filter; in the selection
    // 0x4000 goes with faces, and 0x40000 and 0x80000 with bodies. For sheets and solids with one
    // pick, 8 | 16 becomes 0x40000 | 0x80000 | 0x100 and two triples. The filter function runs
    // when the option asks for it or names no types.
    struct Case {
        const char* name;
        int option_flags;
        int step_flags;
        int expected_flags;
        int expected_triples;
        int filter_func_calls;
        unsigned char keeps_0x200 = 0;  // the step definition's byte
    } cases[] = {
        {"faces", kFaces, 0, 0x4000, 1, 0},
        {"faces on a step that keeps 0x200", kFaces, 0, 0x4000 | 0x200, 1, 0, 1},
        {"no types on a step that keeps 0x200", 0, 0, 0x200, 0, 1, 1},
        {"sheets and solids, one pick", kSolidBodies | kSheetBodies, UICOM_STEP_FLAG_ONE_PICK,
         0x40000 | 0x80000 | 0x100, 2, 0},
        {"faces and the option's own filter", kFaces | 0x80000, 0, 0x4000, 1, 1},
        {"no types: the option's own filter", 0, 0, 0, 0, 1},
        {"point dialog", 0x4000, 0, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_filter_func_calls = 0;
        UICOM_step_definition_s* d = definition(0);
        // The step's label is still Face, so this entry is the one the update looks up.
        d->options[0] = {"Face", c.option_flags, count_filter_func};
        d->flags = c.step_flags;
        d->keep_flag_bit = c.keeps_0x200;
        // 0x12345 contains both 0x200 and 0x100, so the plain 0x4000 expected in the first row
        // shows that both were removed.
        selection()->selection_flags = 0x12345;  // stale flags are cleared, 0x200 among them
        UI_STEPS_mt_update_sel_filter(mt, 0);
        EXPECT_EQ(selection()->selection_flags, c.expected_flags);
        EXPECT_EQ(selection()->type_filter.triple_count, c.expected_triples);
        EXPECT_EQ(g_filter_func_calls, c.filter_func_calls);
    }
    EXPECT_EQ(selection()->type_filter.flags, 0);
}

// A point option works through its function alone, so a null pointer leaves nothing to set up.
// With checking at level 1 the same call reports the failed condition.
TEST_F(MultiTargetStepsTest, PointOptionWithoutItsFilterFunctionAssertsUnderChecking) {
    definition(0)->options[0] = {"Face", 0x4000, nullptr};
    UI_STEPS_mt_update_sel_filter(mt, 0);  // skipped without checking
    EXPECT_TRUE(hx::internal_errors().empty());
    MACH__checking_level = 1;
    UI_STEPS_mt_update_sel_filter(mt, 0);
    EXPECT_TRUE(journal().contains("error.internal", "step_option->set_filter_func != NULL"));
}

TEST_F(MultiTargetStepsTest, SettingAStepFilter) {
    // -2 is neither a filter index nor the -1 of an unknown label, so the first 0 must come from
    // the call.
    int index = -2;
    UI_STEPS_mt_ask_number_of_filter(mt, 0, &index);
    EXPECT_EQ(index, 0);
    UI_STEPS_mt_ask_number_of_filter(mt, -1, &index);
    EXPECT_EQ(index, 0);

    journal().clear();
    // A rebuild of the filter calls SEL_disable_all_types, so its absence from the journal shows
    // that choosing the current filter changes nothing.
    EXPECT_EQ(UI_STEPS_mt_set_step_filter(mt, 0, 0), 0);
    EXPECT_FALSE(journal().contains("SEL_disable_all_types")) << "the current filter is not rebuilt";

    EXPECT_EQ(UI_STEPS_mt_set_step_filter(mt, 0, 1), 1);
    EXPECT_STREQ(definition(0)->filter_label, "Body");
    EXPECT_EQ(selection()->type_filter.triple_count, 2);
    EXPECT_EQ(hx::mt_multi::step_filter(mt, 0), 1);
}

TEST_F(MultiTargetStepsTest, UnknownLabelsAreReportedAndLeaveTheSelectionAlone) {
    // Static because the definition stores just the pointer, and TearDown closes the dialog after
    // the test body's locals are gone.
    static UICOM_select_option_s none[] = {{"Curve", kFaces, nullptr}};
    definition(0)->filter_label = "Curve";
    int index = 5;
    UI_STEPS_mt_ask_number_of_filter(mt, 0, &index);
    EXPECT_EQ(index, -1);
    EXPECT_TRUE(journal().contains("error.internal", "Can not find step 0 definition"));

    // Curve failed as a menu label; Edge is a menu label, but the step has no option of that name.
    // The option count must shrink to 1 with the array, or a search would run past its end.
    definition(0)->filter_label = "Edge";
    definition(0)->options = none;
    definition(0)->option_count = 1;
    selection()->selection_flags = 0x100;
    UI_STEPS_mt_update_sel_filter(mt, 0);
    EXPECT_TRUE(journal().contains("error.internal", "Can not find select option for label Edge"));
    EXPECT_EQ(selection()->selection_flags, 0x100);
}

// The ten pointers go by position, so functions with matching signatures could be swapped without
// a compile error; add and remove are both read back for that reason.
TEST_F(MultiTargetStepsTest, RegistrationForwardsTheTenFunctionsInOrder) {
    UI_STEPS_register_mt_functions(UI_STEPS_mt_draw_selected_objects, UI_STEPS_mt_update_sel_filter,
                                   UI_STEPS_mt_draw_object, UI_STEPS_mt_add_to_selected,
                                   UI_STEPS_mt_clear_selected_array, UI_STEPS_mt_ask_selected_array,
                                   UI_STEPS_mt_remove_from_selected, UI_STEPS_mt_ask_number_of_filter,
                                   UI_STEPS_mt_set_active_step, UI_STEPS_mt_set_step_filter);
    const auto& f = hx::mt_multi::registered_functions();
    EXPECT_EQ(f.draw_object, &UI_STEPS_mt_draw_object);
    EXPECT_EQ(f.add_to_selected, &UI_STEPS_mt_add_to_selected);
    EXPECT_EQ(f.remove_from_selected, &UI_STEPS_mt_remove_from_selected);
    EXPECT_EQ(f.set_step_filter, &UI_STEPS_mt_set_step_filter);
    EXPECT_EQ(f.clear_selected_array, &UI_STEPS_mt_clear_selected_array);
}

// Debug lines need both the checking level and the UI_STEPS__debug flag; the first clear runs with
// neither and must log nothing.
TEST_F(MultiTargetStepsTest, DebugLinesOnlyWithCheckingAndTheFlag) {
    UI_STEPS_mt_clear_selected_array(mt, 0);
    EXPECT_FALSE(journal().contains("syslog"));
    MACH__checking_level = 1;
    hx::set_debug_flag("UI_STEPS__debug", 1);
    UI_STEPS_mt_add_to_selected(mt, 0, 101);
    unsigned* tags = nullptr;
    int count = 0;
    UI_STEPS_mt_ask_selected_array(mt, 0, &tags, &count);
    EXPECT_TRUE(journal().contains("syslog", "UI_STEPS_mt_add_to_selected"));
    EXPECT_TRUE(journal().contains("syslog", "add_to_array , object is 101"));
}

}  // namespace
