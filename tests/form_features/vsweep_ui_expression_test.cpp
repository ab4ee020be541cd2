// The expression element of the variational-sweep dialogs: its widget, its
// edits of the part expression, apply and cancel, and the element base's
// answers.
#include <gtest/gtest.h>

#include <string>

#include "form_features/vsweep_ui_classes.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxdialog/gwif.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "support/host_fixture.h"

namespace {

using Norvik::VSWEEP_ui_expression;
using Norvik::VSWEEP_ui_expressionFactory;

// Each test binds elements to the expression pos, which starts as 10, and compares three places
// that have to agree: the element's own text, the part's formula and the widget.
class VsweepExpressionTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("vsweep");
        hx::part::set_work_part(part);
        position = hx::exp::create(part, "pos", "10", EXP_UNITLESS);
    }

    void TearDown() override {
        // Runs front to back: make inserts elements at the front and planes are appended, so a
        // child is deleted before its parent.
        for (auto* object : created) OM_delete_object(object);
        HostTest::TearDown();
    }

    // A null exp gives an unbound element. The index is added to the widget id base, so two live
    // elements with widgets need different indexes.
    VSWEEP_ui_expression* make(tag_t exp, Norvik::OM::Object* parent = nullptr, bool widget = true, int index = 0) {
        char label[] = "%";
        auto* element = VSWEEP_ui_expressionFactory::Create(EXP_ask_object_of_exp(exp), index, label, parent, widget);
        created.insert(created.begin(), element);
        return element;
    }

    // A plane element used only for its percentage check.
    Norvik::OM::Object* percentage_parent() {
        auto* plane = Norvik::OM::ObjectFactory::CreateObject(Norvik::VSWEEP_ui_planeClassId, 1, nullptr);
        created.push_back(plane);
        return plane;
    }

    // Copies the host's text and frees it, so callers have nothing to release. A null text reads
    // as an empty string.
    std::string formula(tag_t exp) {
        char* text = EXP_ask_exp_str_of_exp(exp);
        std::string kept = text ? text : "";
        SM_free(text);
        return kept;
    }

    std::string name(tag_t exp) {
        char* text = EXP_ask_var_name_of_exp(exp);
        std::string kept = text ? text : "";
        SM_free(text);
        return kept;
    }

    // Item 0 is the formula and item 1 the name. A missing widget gives a marker text, so a
    // comparison fails readably instead of reading an empty optional.
    std::string widget_text(int item, int index = 0) {
        auto box = hx::gwif::find(VSWEEP_ui_expression::kWidgetIdBase + index);
        if (!box) return "<no widget>";
        return box->items.at(static_cast<std::size_t>(item)).value;
    }

    tag_t part = NULL_TAG;
    tag_t position = NULL_TAG;
    std::vector<Norvik::OM::Object*> created;
};

TEST_F(VsweepExpressionTest, BoundElementShowsTheExpressionInAHiddenWidget) {
    auto* element = make(position);
    EXPECT_STREQ(element->ask_exp_text(), "10");
    EXPECT_STREQ(element->ask_name(), "pos");
    EXPECT_DOUBLE_EQ(element->ask_exp_value(), 10.0);
    auto box = hx::gwif::find(VSWEEP_ui_expression::kWidgetIdBase);
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->shown);
    ASSERT_EQ(box->items.size(), 2u);
    EXPECT_EQ(box->items[0].label, "=");
    EXPECT_EQ(box->items[0].value, "10");
    EXPECT_EQ(box->items[1].label, "%");
    EXPECT_EQ(box->items[1].value, "pos");
    element->show_gwif();
    EXPECT_TRUE(hx::gwif::find(VSWEEP_ui_expression::kWidgetIdBase)->shown);
}

TEST_F(VsweepExpressionTest, UnboundElementTakesTheNextFreeNameAndApplyAndCancelLeaveThePartAlone) {
    // Asked before the element exists. Asking does not use the name up, so the element is expected
    // to get the same one.
    char* next = EXP_ask_next_name_of_exp(part);
    const std::string expected = next;
    SM_free(next);
    auto* element = make(NULL_TAG, nullptr, false);
    EXPECT_EQ(element->ask_exp(), nullptr);
    EXPECT_EQ(element->ask_name(), expected);
    EXPECT_STREQ(element->ask_exp_text(), "");
    EXPECT_DOUBLE_EQ(element->ask_exp_value(), 0.0);
    EXPECT_FALSE(hx::gwif::find(VSWEEP_ui_expression::kWidgetIdBase));
    // From here on, a rename or an edit in the journal could come only from the three calls below.
    // The value 4.5 stays in the element alone, and cancel does not take it back.
    journal().clear();
    element->set_exp_value(4.5);
    element->apply();
    element->cancel();
    EXPECT_DOUBLE_EQ(element->ask_exp_value(), 4.5);
    EXPECT_STREQ(element->ask_exp_text(), "4.5");
    EXPECT_EQ(journal().count("EXP_rename_exp"), 0u);
    EXPECT_EQ(journal().count("EXP_edit_exp"), 0u);
}

TEST_F(VsweepExpressionTest, ValueChangesWithinTheToleranceChangeNothing) {
    struct Case {
        double delta;
        bool edits;
    };
    // The tolerance includes its boundary: starting from 0, a change of exactly 1e-10 in either
    // direction is ignored, while 1e-3 reaches both the widget and the part.
    const Case cases[] = {{1e-11, false}, {1e-10, false}, {-1e-10, false}, {1e-3, true}, {-2.5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delta);
        // From 0, so that the boundary 1e-10 is exact in doubles.
        EXP_edit_exp(position, "0");
        auto* element = make(position);
        journal().clear();
        element->set_exp_value(c.delta);
        EXPECT_EQ(journal().count("mtSetItemValue"), c.edits ? 1u : 0u);
        EXPECT_EQ(journal().count("EXP_edit_exp"), c.edits ? 1u : 0u);
        double v = 0;
        EXP_ask_value_of_exp(position, &v);
        EXPECT_EQ(v, c.edits ? c.delta : 0.0);
        EXPECT_EQ(widget_text(0) == "0", !c.edits);
        OM_delete_object(element);
        // The deleted element is the front entry, because make inserted it there. Leaving it would
        // make TearDown delete it twice, and the next case reuses widget index 0.
        created.erase(created.begin());
    }
}

// Three paths: the text already held returns early without evaluation, a text that fails returns
// nonzero and changes nothing, and a good text is kept as typed, so 6*2 stays the formula while
// the value is 12. Afterwards reset goes back to 10, the formula from before the edits.
TEST_F(VsweepExpressionTest, TypedTextIsEvaluatedBeforeAnythingIsKept) {
    auto* element = make(position);
    journal().clear();
    EXPECT_EQ(element->set_exp_text("10"), 0);
    EXPECT_EQ(journal().count("EXP_ask_value_of_exp_str"), 0u);
    EXPECT_EQ(journal().count("EXP_edit_exp"), 0u);

    EXPECT_NE(element->set_exp_text("10 +"), 0);
    EXPECT_STREQ(element->ask_exp_text(), "10");
    EXPECT_EQ(formula(position), "10");
    EXPECT_EQ(journal().count("EXP_edit_exp"), 0u);

    EXPECT_EQ(element->set_exp_text("6*2"), 0);
    EXPECT_STREQ(element->ask_exp_text(), "6*2");
    EXPECT_DOUBLE_EQ(element->ask_exp_value(), 12.0);
    EXPECT_EQ(formula(position), "6*2");
    EXPECT_EQ(widget_text(0), "6*2");

    element->reset();
    EXPECT_EQ(formula(position), "10");
    EXPECT_STREQ(element->ask_exp_text(), "10");
}

// What the user types into a plane's percentage field ends within the path:
// a clamped value is shown as the host formats it, a value inside as typed.
TEST_F(VsweepExpressionTest, TypedPercentagesAreClampedToThePath) {
    struct Case {
        const char* typed;
        double kept;
        bool clamped;
    };
    // The clamp works on the evaluated value: 60+60 gives 120, so the formula is replaced by 100.
    // Both ends count as clamped, so a typed 0 or 100 is also shown in the host's format, while
    // 37.5 stays as typed.
    const Case cases[] = {
        {"150", 100.0, true}, {"-5", 0.0, true},     {"0", 0.0, true},
        {"100", 100.0, true}, {"37.5", 37.5, false}, {"60+60", 100.0, true},
    };
    auto* element = make(position, percentage_parent());
    element->show_gwif();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Puts both the part and the element back to 10, so no case depends on the one before it.
        EXP_edit_exp(position, "10");
        element->set_exp_text("10");
        ASSERT_TRUE(hx::gwif::type(VSWEEP_ui_expression::kWidgetIdBase, 0, c.typed));
        // No case expects -1, so a value the host did not fill in fails the check.
        double v = -1;
        EXP_ask_value_of_exp(position, &v);
        EXPECT_DOUBLE_EQ(v, c.kept);
        char formatted[40] = "";
        EXP_format_value(c.kept, formatted);
        const std::string shown = c.clamped ? formatted : c.typed;
        EXPECT_EQ(widget_text(0), shown);
        EXPECT_EQ(formula(position), shown);
    }
}

// Here the syntax is fine but the name is unknown, unlike the incomplete 10 + above. The outcome
// is the same: neither the element nor the part changes.
TEST_F(VsweepExpressionTest, ATypedTextThatDoesNotEvaluateKeepsTheOldOne) {
    auto* element = make(position, percentage_parent());
    element->show_gwif();
    ASSERT_TRUE(hx::gwif::type(VSWEEP_ui_expression::kWidgetIdBase, 0, "nosuchname*2"));
    EXPECT_STREQ(element->ask_exp_text(), "10");
    EXPECT_EQ(formula(position), "10");
}

TEST_F(VsweepExpressionTest, CancelRestoresNameAndFormulaAfterSeveralRenames) {
    auto* element = make(position, percentage_parent());
    element->show_gwif();
    const int box = VSWEEP_ui_expression::kWidgetIdBase;
    ASSERT_TRUE(hx::gwif::type(box, 1, "station"));
    // The second rename matters: cancel has to return to pos, the name at creation, and not to
    // station, the name before the last edit.
    ASSERT_TRUE(hx::gwif::type(box, 1, "station_b"));
    ASSERT_TRUE(hx::gwif::type(box, 0, "42"));
    EXPECT_EQ(name(position), "station_b");
    EXPECT_STREQ(element->ask_name(), "station_b");
    EXPECT_EQ(formula(position), "42");
    element->cancel();
    EXPECT_EQ(name(position), "pos");
    EXPECT_EQ(formula(position), "10");
}

// The counterpart of cancel: the edits reached the part as they were typed, and apply leaves them
// there.
TEST_F(VsweepExpressionTest, ApplyKeepsTheEditedNameAndFormula) {
    auto* element = make(position, percentage_parent());
    element->show_gwif();
    ASSERT_TRUE(hx::gwif::type(VSWEEP_ui_expression::kWidgetIdBase, 1, "station"));
    ASSERT_TRUE(hx::gwif::type(VSWEEP_ui_expression::kWidgetIdBase, 0, "25"));
    element->apply();
    EXPECT_EQ(name(position), "station");
    EXPECT_EQ(formula(position), "25");
}

TEST_F(VsweepExpressionTest, ARefusedRenameShowsTheKeptNameAgain) {
    // Occupies the name in the same part, so the rename below is refused. Typing still succeeds,
    // and the widget's name item has to change back from taken to pos.
    hx::exp::create(part, "taken", "1", EXP_UNITLESS);
    auto* element = make(position);
    element->show_gwif();
    ASSERT_TRUE(hx::gwif::type(VSWEEP_ui_expression::kWidgetIdBase, 1, "taken"));
    EXPECT_EQ(name(position), "pos");
    EXPECT_STREQ(element->ask_name(), "pos");
    EXPECT_EQ(widget_text(1), "pos");
}

TEST_F(VsweepExpressionTest, WidgetPlacementAndFocus) {
    auto* element = make(position);
    double point[3] = {1, 2, 3};
    int offset[2] = {10, -5};
    element->absolute_position(point, offset);
    auto box = hx::gwif::find(VSWEEP_ui_expression::kWidgetIdBase);
    ASSERT_TRUE(box);
    EXPECT_DOUBLE_EQ(box->anchor[2], 3.0);
    EXPECT_EQ(box->offset[1], -5);
    int cursor[2] = {0, 0};
    // Replaces the offset set by the absolute placement, so its first value goes from 10 to 0.
    element->cursor_position(cursor);
    element->focus();
    // The box found earlier is a snapshot, so it has to be looked up again to see the new offset
    // and focus.
    box = hx::gwif::find(VSWEEP_ui_expression::kWidgetIdBase);
    EXPECT_EQ(box->offset[0], 0);
    EXPECT_TRUE(box->focused);
    EXPECT_EQ(box->focus_item, 0);
}

TEST_F(VsweepExpressionTest, DeletingTheElementDeletesItsWidget) {
    auto* element = make(position, nullptr, true, 3);
    ASSERT_TRUE(hx::gwif::find(VSWEEP_ui_expression::kWidgetIdBase + 3));
    // Taken off the list before the delete, so TearDown does not delete the element a second time.
    // Index 3 also shows that the widget removed is the one at base plus index.
    created.erase(created.begin());
    ASSERT_EQ(OM_delete_object(element), 0);
    EXPECT_FALSE(hx::gwif::find(VSWEEP_ui_expression::kWidgetIdBase + 3));
}

}  // namespace
