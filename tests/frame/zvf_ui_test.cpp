// Rule-language feature hooks: the edit through the instance's rule or its
// parameter dialog, the inquire, and the highlight of the objects the
// instance's rule names.
#include "frame/zvf_ui.h"

#include <gmock/gmock.h>

#include "hxassemblyref/occ.h"
#include "hxcore/error.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_inspect.h"
#include "hxdisplay/dss_hilt.h"
#include "hxfeature/fmi.h"
#include "standin/model_table.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/rule_feature.h"

namespace {

using hx::knowledge::instance_element;
using hx::knowledge::integer_element;
using hx::knowledge::object_element;

// The base class's hooks, as the rule-language hooks reach them.
struct BaseCalls {
    // The tests add edits and inquires together and expect zero when a hook must answer without
    // the base class.
    int edits = 0;
    int inquires = 0;
    unsigned option = 0;
    INQUIRE_PARAMETERS* parms = nullptr;
    // Keeps the flag of each call in order, so a test can tell "on, then off" from two calls of
    // one kind.
    std::vector<bool> highlights;
} base;

// Answers 42, which no rule or dialog in these tests gives, so an edit result of 42 shows that the
// base class was reached.
int base_edit(Norvik::FEATURE_RECORD*, int* result) {
    ++base.edits;
    *result = 42;
    return 0;
}

// Answers 43 for the same reason as 42 above, and keeps option and parms so that a test can check
// they arrive unchanged.
int base_inquire(Norvik::FEATURE_RECORD*, unsigned option, INQUIRE_PARAMETERS* parms, int* result) {
    ++base.inquires;
    base.option = option;
    base.parms = parms;
    *result = 43;
    return 0;
}

// Records the flag and lights nothing itself, so whatever the highlight table holds was lit by the
// rule-language hook.
int base_highlight(Norvik::FEATURE_RECORD*, logical on) {
    base.highlights.push_back(on);
    return 0;
}

class ZvfTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // The rule-language hooks go in first, then the recording hooks on the FEATURE_PARMS class
        // they fall back to.
        ZVF_init_ui_method();
        FMI_set_do_edit_dialog(Norvik::FEATURE_PARMSClassId, &base_edit);
        FMI_set_inquire(Norvik::FEATURE_PARMSClassId, &base_inquire);
        FMI_set_highlight(Norvik::FEATURE_PARMSClassId, &base_highlight);
        // The record is a global that outlives each test, so it starts empty here; without this,
        // counts from an earlier test would leak in.
        base = {};
    }

    // Runs the edit hook and gives back its result. The -99 shows up in a comparison if the hook
    // returns without writing a result, and the hook's own status must be 0.
    int edit(Norvik::FEATURE_RECORD* frec) {
        int result = -99;
        EXPECT_EQ(FMI_invoke_do_edit_dialog(frec, &result), 0);
        return result;
    }

    FixturePart part{"rules"};
};

// The feature has three editable parameters, so a dialog could open; the integer rule must win
// before that. Its value 7 is handed on unchanged as the edit result.
TEST_F(ZvfTest, IntegerEditRuleIsTheResultWithoutDialog) {
    RuleFeature f(part, "bracket");
    f.rule("%edit_dialog", 7).parameters(3);
    EXPECT_EQ(edit(f.frec), 7);
    EXPECT_FALSE(journal().contains("mtDialogExtended"));
    // The order matters: the rule is evaluated, its value is read, and the value object is deleted
    // after that. The zero count of live values below confirms that nothing is left over.
    EXPECT_TRUE(journal().has_subsequence({"KBL_evaluate_rule", "KBL_ask_value_of_rule", "om.deleted"}));
    EXPECT_EQ(hx::knowledge::live_values(), 0);
}

// The rule gives a list, which is no edit answer even though its first element is the integer 7.
// The hook must drop the list, open the dialog for the two parameters and return 2 for Cancel.
TEST_F(ZvfTest, ListEditRuleFallsThroughToTheDialogAndIsDeleted) {
    RuleFeature f(part, "bracket");
    f.rule("%edit_dialog", {integer_element(7), object_element(part.tag())}).parameters(2);
    hx::user().press("Cancel");
    EXPECT_EQ(edit(f.frec), 2);
    EXPECT_EQ(journal().count("mtDialogExtended"), 1u);
    EXPECT_EQ(hx::knowledge::live_values(), 0);
}

// Covers two ways of having no instance: a feature with no link at all, and one whose link leads
// to no instance. Both hooks answer 3 for either, without asking a rule or the base class.
TEST_F(ZvfTest, FeatureWithoutInstanceEditsAndInquiresAs3) {
    tag_t plain = part.feature(Norvik::ZV_feature_parmsClassId, "unlinked");
    tag_t empty_link = part.feature(Norvik::ZV_feature_parmsClassId, "empty link");
    hx::knowledge::link_without_instance(empty_link);
    for (tag_t feature : {plain, empty_link}) {
        SCOPED_TRACE(feature);
        Norvik::FEATURE_RECORD* frec = hx::feature::record(feature);
        EXPECT_EQ(edit(frec), 3);
        int result = -99;
        EXPECT_EQ(FMI_invoke_inquire(frec, 1, nullptr, &result), 0);
        EXPECT_EQ(result, 3);
    }
    // The counters are only ever incremented after SetUp, so a sum of zero means that both are
    // zero.
    EXPECT_EQ(base.edits + base.inquires, 0);
    EXPECT_FALSE(journal().contains("KBL_ask_value_of_rule"));
}

// With neither an edit rule nor a parameter there is nothing to show, so the hook passes the edit
// on and returns the 42 of base_edit.
TEST_F(ZvfTest, NoEditableParameterEditsAsTheBaseClass) {
    RuleFeature f(part, "bracket");
    EXPECT_EQ(edit(f.frec), 42);
    EXPECT_EQ(base.edits, 1);
    EXPECT_FALSE(journal().contains("mtDialogExtended"));
}

// Up to 12 parameters stand directly in the dialog. From 13 on they sit in a scrolling frame that
// adds a begin and an end item: 13 parameters make 15 items, and "p1" moves from position 0 to 1.
TEST_F(ZvfTest, ParameterDialogLayout) {
    struct Case {
        int parameters;
        std::size_t items;       // the dialog's item count
        int first_parameter;     // position of "p1"
    } cases[] = {
        {1, 1, 0},
        {12, 12, 0},
        {13, 15, 1},
        {30, 32, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameters);
        RuleFeature f(part, "p" + std::to_string(c.parameters));
        f.parameters(c.parameters);
        journal().clear();
        hx::dialog::DialogView shown;
        // The callback copies the dialog while it is open, because the checks below run after
        // Cancel has closed it.
        hx::user().inspect([&] { shown = hx::dialog::current(); }).press("Cancel");
        EXPECT_EQ(edit(f.frec), 2);
        EXPECT_EQ(shown.title, "Edit Feature");
        EXPECT_EQ(shown.cue, "Change Values");
        ASSERT_EQ(shown.items.size(), c.items);
        EXPECT_EQ(shown.at(c.first_parameter).label, "p1");
        // The last parameter follows the first without a gap: for 13 parameters it is at 1 + 13 -
        // 1 = 13, just before the frame's end item at 14.
        EXPECT_EQ(shown.at(c.first_parameter + c.parameters - 1).label, "p" + std::to_string(c.parameters));
        if (c.parameters >= 13) {
            EXPECT_EQ(shown.items.front().kind, MT_FRAME_BEGIN_ITEM);
            EXPECT_EQ(shown.items.front().value, "12");  // visible rows
            EXPECT_EQ(shown.items.back().kind, MT_FRAME_END_ITEM);
        } else {
            for (const auto& item : shown.items) EXPECT_EQ(item.kind, MT_REAL_ITEM);
        }
    }
}

// Maps the dialog's answers to edit results: OK gives 3, Back 1, Cancel 2, and an answer such as 5
// goes through as it is. Each row also tells whether p1 moves from 1.0 to the typed 9.5.
TEST_F(ZvfTest, DialogAnswerBecomesTheEditResult) {
    struct Case {
        const char* what;
        const char* press;  // null: the dialog answers `answer`
        int answer;
        int write_status;   // what the write-back of a changed value answers when not 0
        int result;
        double p1_after;
    } cases[] = {
        {"OK applies", "OK", 0, 0, 3, 9.5},
        {"Back", "Back", 0, 0, 1, 1.0},
        {"Cancel", "Cancel", 0, 0, 2, 1.0},
        {"another answer passes", nullptr, 5, 0, 5, 1.0},
        {"OK with a refused write-back", "OK", 0, KBL_ERR_BAD_VALUE, 3, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RuleFeature f(part, c.what);
        f.parameters(2);
        if (c.press) {
            // The user types a new value before Back and Cancel too, so those rows show that a
            // typed value is dropped, not merely that nothing was typed.
            hx::user().set("p1", "9.5").press(c.press);
        } else {
            // Here the dialog call itself is programmed to answer 5; no user input is played and
            // p1 stays at 1.0.
            hx::program_next("mtDialogExtended").returns(c.answer);
        }
        // A refused write-back does not change the edit result: it is still 3, while p1 keeps 1.0.
        if (c.write_status != 0) hx::program_next("KBL_create_dynamic_rule").returns(c.write_status);
        // Emptied after the feature is set up, so the count below covers the edit alone.
        journal().clear();
        EXPECT_EQ(edit(f.frec), c.result);
        // A missing parameter turns into -1, which no row expects, so it fails the comparison.
        EXPECT_DOUBLE_EQ(hx::knowledge::parameter_value(f.instance, "p1").value_or(-1), c.p1_after);
        // Only the value the user changed is written back.
        EXPECT_EQ(journal().count("KBL_create_dynamic_rule"), c.result == 3 ? 1u : 0u);
    }
}

// An integer rule answers the inquire itself with 4. A list, or no rule at all, leads to the base
// class and its 43.
TEST_F(ZvfTest, InquireByRuleOrAsTheBaseClass) {
    RuleFeature by_rule(part, "by rule");
    by_rule.rule("%inquire_dialog", 4);
    RuleFeature listed(part, "listed");
    listed.rule("%inquire_dialog", {object_element(part.tag())});
    RuleFeature without(part, "without");
    auto* parms = reinterpret_cast<INQUIRE_PARAMETERS*>(&base);  // only passed through
    struct Case {
        RuleFeature* feature;
        int result;
        int base_calls;
    } cases[] = {{&by_rule, 4, 0}, {&listed, 43, 1}, {&without, 43, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.feature->tag);
        // Cleared for each feature, so the expected count of 0 or 1 belongs to this call alone.
        base = {};
        int result = -99;
        EXPECT_EQ(FMI_invoke_inquire(c.feature->frec, 6, parms, &result), 0);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(base.inquires, c.base_calls);
        if (c.base_calls) {
            EXPECT_EQ(base.option, 6u);
            EXPECT_EQ(base.parms, parms);
        }
    }
    // Checked after all three, so the list that was of no use as an answer must have been deleted
    // too.
    EXPECT_EQ(hx::knowledge::live_values(), 0);
}

class ZvfHighlightTest : public ZvfTest {
protected:
    // Highlights and checks on the way that the work part is the same as before and no rule value
    // is left. An exception from the hook skips these checks, so the test that throws repeats them
    // itself.
    int light(Norvik::FEATURE_RECORD* frec, bool on) {
        const tag_t work_part = CONTEXT_ask_work_part();
        const int answer = FMI_invoke_highlight(frec, on);
        EXPECT_EQ(CONTEXT_ask_work_part(), work_part);
        EXPECT_EQ(hx::knowledge::live_values(), 0);
        return answer;
    }
};

// The feature has a highlight rule, but with two bodies the rule is not asked and the work part is
// not switched. The base class alone gets the call.
TEST_F(ZvfHighlightTest, FeatureOnSeveralBodiesHighlightsAsAPlainFeature) {
    RuleFeature f(part, "two bodies", {part.solid(6), part.solid(6)});
    f.rule("%onObjectHighlight", {object_element(part.solid(6))});
    EXPECT_EQ(light(f.frec, true), 0);
    EXPECT_EQ(base.highlights, std::vector<bool>{true});
    EXPECT_FALSE(journal().contains("KBL_ask_value_of_rule"));
    EXPECT_FALSE(journal().contains("CONTEXT_set_work_part_quiet"));
    EXPECT_TRUE(hx::highlight::highlighted().empty());
}

// Eight elements go in and four objects light up: the body of the named instance, the listed body,
// the other feature and the part occurrence. The other four are passed over without an error.
TEST_F(ZvfHighlightTest, ListRuleLightsEachElementByItsKind) {
    const tag_t named_body = part.solid(6);
    const tag_t listed_body = part.sheet(2);
    RuleFeature other(part, "other feature");
    hx::knowledge::make_instance("named", named_body);
    Norvik::IM::Instance* loose = hx::knowledge::make_instance("loose", NULL_TAG);
    FixturePart component("component");
    const double rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, translation[3] = {0, 0, 0};
    const tag_t occurrence = hx::part::create_occurrence(part.tag(), component.tag(), rotation, translation);
    const tag_t assembly_instance = hx::model::new_tag();
    // Ties the assembly instance to its occurrence; the highlighted set must then hold the
    // occurrence and not the instance's own tag.
    hx::occ::set_instance(assembly_instance, occurrence);
    const tag_t expression = part.expression("width", "20");

    RuleFeature f(part, "lit", {part.solid(6)});
    f.rule("%onObjectHighlight", {
                                     instance_element(hx::knowledge::find_instance("named")),
                                     object_element(listed_body),
                                     object_element(other.tag),          // a feature: lit though not displayable
                                     object_element(assembly_instance),  // lit through its part occurrence
                                     integer_element(3),                 // not an object
                                     object_element(NULL_TAG),
                                     object_element(expression),         // not displayable
                                     instance_element(loose),            // an instance without object
                                 });
    // With another part as work part, the hook has to switch to the feature's part to ask the
    // rule, and light() checks that it switches back.
    FixturePart elsewhere("elsewhere");  // the work part while highlighting
    EXPECT_EQ(light(f.frec, true), 0);
    EXPECT_THAT(hx::highlight::highlighted(),
                ::testing::UnorderedElementsAre(named_body, listed_body, other.tag, occurrence));
    EXPECT_TRUE(journal().contains_fields("CONTEXT_set_work_part_quiet", {std::to_string(part.tag())}));
    int type = 0, subtype = 0;
    // The expected type and subtype are asked from the entity, so the check follows whatever
    // part.sheet makes.
    RM_ask_entity_type_and_subtype(listed_body, &type, &subtype);
    EXPECT_TRUE(journal().contains_fields(
        "SEL_highlight_single", {std::to_string(listed_body), std::to_string(type), std::to_string(subtype)}));

    EXPECT_EQ(light(f.frec, false), 0);
    EXPECT_TRUE(hx::highlight::highlighted().empty());
    // Switching off goes through the same list: one call for each of the four lit objects and none
    // for the elements passed over.
    EXPECT_EQ(journal().count("SEL_unhighlight_single"), 4u);
    // The base class is called once on and once off here as well, so the rule's objects come on
    // top of its highlight and do not replace it.
    EXPECT_EQ(base.highlights, (std::vector<bool>{true, false}));
}

// The returned answer is the status of asking the rule, not its value: the integer rule holds 1
// and gives 0, while a feature without the rule gives KBL_ERR_NO_RULE. Neither lights anything.
TEST_F(ZvfHighlightTest, RuleThatIsNoListReturnsItsAnswer) {
    RuleFeature integer(part, "integer");
    integer.rule("%onObjectHighlight", 1);
    RuleFeature none(part, "none");
    FixturePart elsewhere("elsewhere");
    EXPECT_EQ(light(integer.frec, true), 0);
    EXPECT_EQ(light(none.frec, true), KBL_ERR_NO_RULE);
    EXPECT_TRUE(hx::highlight::highlighted().empty());
}

TEST_F(ZvfHighlightTest, HostExceptionRestoresAndNamesTheHook) {
    RuleFeature f(part, "throwing");
    f.rule("%onObjectHighlight", {object_element(part.solid(6))});
    FixturePart elsewhere("elsewhere");
    // The exception comes when the first listed object is to be lit, while the work part is
    // switched and the rule's list is still held. The hook has to undo both before passing it on.
    hx::program("SEL_highlight_single").throws(5150);
    try {
        light(f.frec, true);
        FAIL() << "the exception did not reach the host";
    } catch (const Norvik::Error::Exception& e) {
        EXPECT_EQ(e.askCode(), 5150);
        // The host's code passes through unchanged, and the hook adds its own place to the
        // locations.
        EXPECT_THAT(e.askLocations(), ::testing::HasSubstr("zvf_ui"));
    }
    EXPECT_EQ(CONTEXT_ask_work_part(), elsewhere.tag());
    EXPECT_EQ(hx::knowledge::live_values(), 0);
}

// An exception from the dialog leaves the edit hook as it is, and p1 keeps 1.0 because no answer
// came that could start a write-back.
TEST_F(ZvfTest, HostExceptionInTheDialogEndsItsState) {
    RuleFeature f(part, "throwing");
    f.parameters(2);
    hx::program("mtDialogExtended").throws(5151);
    int result = -99;
    EXPECT_THROW(FMI_invoke_do_edit_dialog(f.frec, &result), Norvik::Error::Exception);
    EXPECT_EQ(hx::knowledge::parameter_value(f.instance, "p1").value_or(-1), 1.0);
}

}  // namespace
