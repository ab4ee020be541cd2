// The dimension element of the variational-sweep dialog: the copy shows the
// section's expression, picks hand its value to the widget, a fresh copy
// replaces the old one, and what destroying the element deletes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "form_features/vsweep_ui_classes.h"
#include "hxcore/om_object.h"
#include "hxdialog/git.h"
#include "hxdialog/gwif.h"
#include "hxdialog/sel.h"
#include "hxentity/entity.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "standin/journal.h"
#include "support/host_fixture.h"

namespace {

using Norvik::VSWEEP_ui_dimension;
using Norvik::VSWEEP_ui_expression;

class VsweepDimensionTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("vsweep");
        hx::part::set_work_part(part);
        copy = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
        other = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
        width = hx::exp::create(part, "width", "12", EXP_UNITLESS);
    }

    void TearDown() override {
        // The context is a member of this fixture, so the host has to let go of it before the
        // fixture ends.
        hx::gesture::forget(&selection);
        // The element goes before the host is torn down. A test that deletes it itself sets the
        // pointer to null, which skips this line.
        if (element != nullptr && OM_valid_pointer(element)) OM_delete_object(element);
        HostTest::TearDown();
    }

    // Only the latest element is remembered for TearDown, so a test that calls this twice has to
    // delete the first one itself.
    VSWEEP_ui_dimension* make(tag_t dimension) {
        element = Norvik::VSWEEP_ui_dimensionFactory::Create(dimension, EXP_ask_object_of_exp(width), 4, nullptr);
        return element;
    }

    // The 4 has to match the index given in make, because the widget id is the base plus that
    // index. The result is empty while no such widget exists.
    std::optional<hx::gwif::BoxView> widget() { return hx::gwif::find(VSWEEP_ui_expression::kWidgetIdBase + 4); }

    // A gesture context that hands its gestures to the element, as the
    // section does.
    static int to_element(void* client, QJUI_selection_s* context) {
        // The client is the fixture pointer that listen handed to the context. The element's
        // answer travels back through taken, not through the return value.
        auto* test = static_cast<VsweepDimensionTest*>(client);
        test->taken = test->element->gesture(context);
        return 0;
    }

    void listen() {
        GIT_init_context(&selection, this);
        GIT_register_gesture_cb(&selection, to_element);
    }

    bool pick(tag_t object) {
        // Reset first, so a gesture that never reaches the callback also reads as not taken.
        taken = false;
        hx::PickAction action;
        action.object = object;
        hx::gesture::perform(action);
        return taken;
    }

    // Searches the whole journal, so a test that means one particular step clears the journal
    // before it.
    bool was_logged_for_deletion(tag_t object) {
        return journal().contains_fields("UPDATE_log_entity_to_delete", {std::to_string(object)});
    }

    tag_t part = NULL_TAG;
    tag_t copy = NULL_TAG;
    tag_t other = NULL_TAG;
    tag_t width = NULL_TAG;
    QJUI_selection_s selection{};
    VSWEEP_ui_dimension* element = nullptr;
    bool taken = false;
};

TEST_F(VsweepDimensionTest, CopyShowsTheSectionExpressionWithAHiddenWidget) {
    make(copy);
    EXPECT_TRUE(journal().contains_fields("DIM_MODL_edit_text",
                                          {std::to_string(copy), "1", "0", std::to_string(width)}));
    EXPECT_TRUE(journal().has_subsequence({"DIM_MODL_edit_text", "ANN_REGEN_regenerate_annotation",
                                           "DSS_REGEN_regen_object"}));
    auto box = widget();
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->shown);
    EXPECT_TRUE(element->filter(copy));
    EXPECT_FALSE(element->filter(other));
}

// A null tag must not match the element's own empty dimension, and a later update does not give
// the element one. The calls to apply and cancel only have to get through.
TEST_F(VsweepDimensionTest, ElementWithoutCopyShowsNothingAndTakesNothing) {
    make(NULL_TAG);
    EXPECT_EQ(journal().count("DIM_MODL_edit_text"), 0u);
    EXPECT_FALSE(widget());
    EXPECT_FALSE(element->filter(NULL_TAG));
    listen();
    EXPECT_FALSE(pick(copy));
    element->update_dimension(other);
    EXPECT_EQ(element->ask_dimension(), NULL_TAG);
    element->apply();
    element->cancel();
}

TEST_F(VsweepDimensionTest, PickOfTheCopyOpensTheWidgetAndReleasesTheCopy) {
    make(copy);
    listen();
    // The copy is put on the selection list first; otherwise the zero count below would hold
    // without any release.
    SEL_add_to_list(&selection, copy);
    ASSERT_TRUE(pick(copy));
    auto box = widget();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->shown);
    EXPECT_TRUE(box->focused);
    const auto& held = hx::selection::held(&selection);
    EXPECT_EQ(std::count(held.begin(), held.end(), copy), 0);
    EXPECT_GT(journal().count("SEL_unhighlight_single"), 0u);

    // A pick of another object is refused, yet it still has an effect: it hides the widget again.
    EXPECT_FALSE(pick(other));
    EXPECT_FALSE(widget()->shown);
}

TEST_F(VsweepDimensionTest, CursorOverTheCopyFocusesTheWidgetWithoutTakingTheGesture) {
    make(copy);
    listen();
    // Starts as true, so the false below proves that the callback ran and the element declined.
    // For the same reason the test does not go through pick, which resets the flag.
    taken = true;
    hx::PreselectAction over;
    over.object = copy;
    hx::gesture::perform(over);
    EXPECT_FALSE(taken);
    auto box = widget();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->focused);
    EXPECT_FALSE(box->shown);
}

TEST_F(VsweepDimensionTest, FreshCopyReplacesTheOldOneAndHidesTheWidget) {
    make(copy);
    listen();
    ASSERT_TRUE(pick(copy));
    // Clears the text edit made for the first copy, so the sequence below can come only from the
    // update. The old copy is logged for deletion inside the series of changes, and the new one
    // gets its text after the series ends.
    journal().clear();
    element->update_dimension(other);
    EXPECT_EQ(element->ask_dimension(), other);
    EXPECT_TRUE(was_logged_for_deletion(copy));
    EXPECT_TRUE(journal().has_subsequence({"DSS_ATTR_begin_series_of_changes", "UPDATE_log_entity_to_delete",
                                           "gt316", "DSS_ATTR_end_series_of_changes", "DIM_MODL_edit_text"}));
    EXPECT_TRUE(journal().contains_fields("DIM_MODL_edit_text", {std::to_string(other)}));
    EXPECT_FALSE(widget()->shown);
    EXPECT_TRUE(element->filter(other));
    EXPECT_FALSE(element->filter(copy));
}

TEST_F(VsweepDimensionTest, CancelRestoresTheTypedValueAndDestroyDropsTheCopy) {
    make(copy);
    element->ask_expression()->set_exp_text("20");
    EXPECT_DOUBLE_EQ(element->ask_expression()->ask_exp_value(), 20.0);
    // The value goes from 12 to 20 and back: cancel returns to what the expression held when the
    // element was made.
    element->cancel();
    EXPECT_DOUBLE_EQ(element->ask_expression()->ask_exp_value(), 12.0);

    journal().clear();
    OM_delete_object(element);
    element = nullptr;
    EXPECT_TRUE(was_logged_for_deletion(copy));
    EXPECT_FALSE(widget());
    // The element owns its copy and its widget but not the part expression, which has to outlive
    // it.
    EXPECT_NE(EXP_ask_object_of_exp(width), nullptr);
}

}  // namespace
