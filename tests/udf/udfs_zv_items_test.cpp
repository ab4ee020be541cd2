// Rule-parameter items: what each element of "input_parameters" becomes,
// the labels that follow a value while the dialog is open (the model left
// as it was), the dynamic rules written back, and the mapping of a
// definition's references.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "hxcore/om_set.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_inspect.h"
#include "hxundo/undo.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/rule_feature.h"
#include "udf/udfs_zv_items.h"

namespace {

using hx::knowledge::integer_element;
using hx::knowledge::name_element;
using hx::knowledge::number_element;
using hx::knowledge::string_element;

// The tests share one sequence: give the instance its rules, name them in "input_parameters", call
// `build()`, run the dialog with scripted input, then apply and look at the dynamic rules. A rule
// that the list does not name gets no item.
class ZvItemsTest : public HostTest {
protected:
    void TearDown() override {
        // Runs after every test, also those that opened no dialog, and comes before the base
        // teardown.
        UDFS_zv_end_dialog();
        HostTest::TearDown();
    }
    void value(const std::string& rule, hx::knowledge::Element e) { hx::knowledge::set_value_rule(f.instance, rule, e); }
    // For values given as a type and a text, such as booleans and points. A failing ASSERT leaves
    // only this helper, not the test that called it.
    void dynamic(const char* rule, const char* type, const char* text) {
        ASSERT_EQ(KBL_create_dynamic_rule(IM_ask_instance_manager(part.tag()), "bracket", rule, type, text), 0);
    }
    void parameters(std::vector<hx::knowledge::Element> list) { f.rule("input_parameters", std::move(list)); }
    // Builds from position 1 (position 0 stays the caller's); the next free position.
    int build() {
        // Starts at -1, so a call that does not set the count cannot pass for one that answers 0.
        count = -1;
        const int n = UDFS_zv_ask_num_item(f.instance, &count);
        // One slot more than asked for, as position 0 is the label made here. Assigning anew drops
        // the items of an earlier build, so pointers to them must not be kept.
        items.assign(static_cast<std::size_t>(n + 1), MT_item_s{});
        MT_initialize_item(&items[0]);
        items[0].kind = MT_LABEL_ITEM;
        // The answer is 1 plus the number of items made, which can be less than the slots asked
        // for. The tests pass it to the dialog as the item count, with position 0 included.
        return UDFS_zv_set_item(f.instance, n, items.data(), 1);
    }
    // Null means that the rule has no dynamic text, which the tests read as "not written back".
    const hx::knowledge::DynamicTexts* written(const char* rule) { return hx::knowledge::dynamic_texts(f.instance, rule); }

    FixturePart part{"work"};
    RuleFeature f{part, "bracket"};
    std::vector<MT_item_s> items;
    int count = 0;
};

TEST_F(ZvItemsTest, WithoutInputParametersThereAreNoItems) {
    // The rule `d` exists but no list names it, so it yields nothing. The start position 3 comes
    // back unchanged.
    value("d", number_element(4));
    EXPECT_EQ(UDFS_zv_ask_num_item(f.instance, &count), 0);
    EXPECT_EQ(count, 0);
    MT_item_s item{};
    EXPECT_EQ(UDFS_zv_set_item(f.instance, 0, &item, 3), 3);
    EXPECT_FALSE(UDFS_zv_apply(f.instance));
}

TEST_F(ZvItemsTest, EachKindBuildsItsItems) {
    value("len", number_element(2.5));
    // The companion rule `len_label` supplies the label "Length"; fields without such a rule show
    // their own name.
    value("len_label", string_element("Length"));
    value("n", integer_element(3));
    value("n_range", number_element(0));  // a range whose range rule is no list: a slot, no item
    value("title", string_element("abc"));
    value("shape", name_element("round"));
    dynamic("flag", "boolean", "True");
    dynamic("at", "point", "Point(1,2,3)");
    value("depth", integer_element(4));
    f.rule("depth_range", {integer_element(1), integer_element(9)});
    value("mode", integer_element(2));
    f.rule("mode_option", {integer_element(1), integer_element(2)});
    // Has a rule but is missing from the list below, so no item may appear for it.
    value("drawing", string_element("a.prt"));
    value("nothing", hx::knowledge::object_element(NULL_TAG));
    parameters({name_element("separator"), name_element("len"), string_element("a label line"), name_element("n"),
                name_element("title"), name_element("shape"), name_element("flag"), name_element("at"),
                name_element("depth"), name_element("mode"), name_element("nothing"), name_element("unknown"),
                integer_element(7)});
    const int end = build();
    struct Expected {
        int kind;
        const char* label;
    } expected[] = {
        {MT_SEPARATOR_ITEM, ""}, {MT_REAL_ITEM, "Length"},   {MT_LABEL_ITEM, "a label line"}, {MT_TEXT_ITEM, "title"},
        {MT_TEXT_ITEM, "shape"}, {MT_TOGGLE_ITEM, "flag"},   {MT_LABEL_ITEM, "at"},           {MT_BUTTON_ITEM, "at"},
        {MT_INTEGER_ITEM, "depth"}, {MT_SCALE_ITEM, ""}, {MT_OPTION_MENU_ITEM, "mode"},
    };
    // Slots: one each for the separator, len, the label line, title, shape, flag, mode and
    // nothing, two each for n, at and depth, which makes 14. The two of n and the one of nothing
    // stay unused, so 11 items are made and `end` is 12.
    ASSERT_EQ(end, 1 + static_cast<int>(std::size(expected)));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const MT_item_s& item = items[i + 1];
        EXPECT_EQ(item.kind, expected[i].kind);
        EXPECT_STREQ(item.label ? item.label : "", expected[i].label);
    }
    // Counted: every name with a rule (two items for a range or a point,
    // one otherwise, the one that cannot be shown too), the separator and
    // the label line.
    EXPECT_EQ(static_cast<int>(items.size()) - 1, 14);
    EXPECT_EQ(count, 12);
    // What `value` points to depends on the kind: a double for a real field, characters for a text
    // field, and an int for an option menu, where it is the index of the choice counted from 0.
    EXPECT_EQ(*static_cast<double*>(items[2].value), 2.5);
    EXPECT_STREQ(static_cast<char*>(items[4].value), "abc");
    EXPECT_STREQ(items[8].bitmap, "topointdialog");
    // Item 9 is the integer field of `depth` and item 10 its scale, whose ends come from the two
    // elements of `depth_range`.
    EXPECT_EQ(items[10].scale->minimum, 1);
    EXPECT_EQ(items[10].scale->maximum, 9);
    EXPECT_EQ(*static_cast<int*>(items[11].value), 1) << "the option equal to the current value";
    // A field lies beside the item before it; the string field is 20 wide.
    EXPECT_EQ(items[4].layout[0][0], 17);
    EXPECT_EQ(items[4].layout[0][1], 20);
    EXPECT_EQ(items[2].attachments[1][0], 1);
    EXPECT_EQ(items[2].attachments[1][1], 1);
    EXPECT_EQ(items[8].attachments[0][1], 6) << "the button lies beside the item before its label";
}

TEST_F(ZvItemsTest, TheLastEqualOptionWinsAndIsWrittenByItsElementsType) {
    value("mode", name_element("b"));
    f.rule("mode_option", {name_element("a"), name_element("b"), string_element("c"), name_element("b"),
                           integer_element(5)});
    parameters({name_element("mode")});
    const int end = build();
    // The current value `b` equals the options at index 1 and 3, and the later one is selected.
    EXPECT_EQ(*static_cast<int*>(items[1].value), 3);
    EXPECT_EQ(items[1].choice_count, 5);
    // The script is queued before the dialog runs and picks the option by its shown text. Option 5
    // is an integer element, so the rule is written as an integer although its value was a name
    // before.
    hx::user().choose("mode", {"5"}).press("OK");
    ASSERT_EQ(mtDialog("", "Parameters", end, items.data()), MT_OK_RESPONSE);
    EXPECT_TRUE(UDFS_zv_apply(f.instance));
    ASSERT_NE(written("mode"), nullptr);
    EXPECT_EQ(written("mode")->type, "integer");
    EXPECT_EQ(written("mode")->value, "5");
}

TEST_F(ZvItemsTest, ChangedValuesAreWrittenBackAsDynamicRules) {
    value("title", string_element("abc"));
    value("quoted", string_element(""));
    value("shape", name_element("round"));
    value("n", integer_element(3));
    dynamic("flag", "boolean", "False");
    parameters({name_element("title"), name_element("quoted"), name_element("shape"), name_element("n"),
                name_element("flag")});
    const int end = build();
    hx::user()
        .set("title", "abc")
        .set("quoted", "say \"hi\"")
        .set("shape", "square")
        .set("flag", "1")
        .press("OK");
    ASSERT_EQ(mtDialog("", "Parameters", end, items.data()), MT_OK_RESPONSE);
    EXPECT_TRUE(UDFS_zv_apply(f.instance));
    struct Case {
        const char* rule;
        const char* type;
        const char* value;
    } cases[] = {
        {"title", "string", "\"abc\""},
        {"quoted", "string", "\"say \\\"hi\\\"\""},
        {"shape", "Name", "#square"},
        {"flag", "boolean", "True"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        ASSERT_NE(written(c.rule), nullptr);
        EXPECT_EQ(written(c.rule)->type, c.type);
        EXPECT_EQ(written(c.rule)->value, c.value);
    }
    EXPECT_EQ(written("n"), nullptr) << "an unchanged value is not written";
}

// The label line is recomputed from d's current value.
std::vector<hx::knowledge::Element> length_label(Norvik::IM::Instance* instance) {
    // If `d` had no value the label would read "Length -1", which none of the checks accepts. The
    // elements keep their number and order, so the label stays at position 3 after each
    // recomputation.
    const hx::knowledge::Element* d = hx::knowledge::rule_value(instance, "d");
    char text[64];
    std::snprintf(text, sizeof text, "Length %g", d ? d->number_value : -1.0);
    return {name_element("separator"), name_element("d"), string_element(text)};
}

TEST_F(ZvItemsTest, ALabelLineFollowsItsNumberWhileTheModelStaysAsItWas) {
    value("d", number_element(10));
    // The list is computed by a function instead of being fixed, so a change of `d` can reach the
    // label while the dialog is open.
    hx::knowledge::set_recompute(f.instance, "input_parameters", length_label);
    const int end = build();
    ASSERT_EQ(end, 4);
    EXPECT_STREQ(items[3].label, "Length 10");
    hx::user()
        .set("d", "25")
        .inspect([] { EXPECT_EQ(hx::dialog::current().at(3).label, "Length 25"); })
        .press("Cancel");
    ASSERT_EQ(mtDialog("", "Parameters", end, items.data()), MT_CANCEL_RESPONSE);
    EXPECT_EQ(written("d"), nullptr) << "the live update is undone to its mark";
    EXPECT_EQ(hx::knowledge::parameter_value(f.instance, "d").value_or(-1), 10.0);
    EXPECT_EQ(hx::knowledge::live_values(), 0);
}

TEST_F(ZvItemsTest, AFileWithoutExtensionsOffersEveryFileAndTakesTheChosenName) {
    value("drawing", string_element("old.prt"));
    // The extension rule holds an integer instead of a list of extensions, and the file dialog is
    // then expected to open with the filter *.*.
    value("drawing_file_extension", integer_element(0));
    parameters({name_element("drawing")});
    const int end = build();
    ASSERT_EQ(end, 3);
    EXPECT_STREQ(items[2].bitmap, "fileopen");
    // Item 2 is the file button beside the text field. The typed name is the file dialog's answer,
    // and it reaches the rule as a quoted string.
    hx::user().press(2).type({"new.prt"}).press("OK");
    ASSERT_EQ(mtDialog("", "Parameters", end, items.data()), MT_OK_RESPONSE);
    EXPECT_TRUE(journal().contains_fields("file-dialog", {"Select File", "*.*"}));
    UDFS_zv_apply(f.instance);
    ASSERT_NE(written("drawing"), nullptr);
    EXPECT_EQ(written("drawing")->value, "\"new.prt\"");
}

TEST_F(ZvItemsTest, APointFromItsSubDialogIsMarkedAndWrittenBack) {
    dynamic("at", "point", "Point(0,0,0)");
    parameters({name_element("at")});
    const int end = build();
    ASSERT_EQ(end, 3);
    EXPECT_STREQ(items[2].bitmap, "topointdialog");
    // Item 2 is the point button and the three texts are x, y and z. They return as
    // Point(1,2.5,-3), without trailing zeros.
    hx::user().press(2).type({"1", "2.5", "-3"}).press("OK");
    ASSERT_EQ(mtDialog("", "Parameters", end, items.data()), MT_OK_RESPONSE);
    EXPECT_TRUE(journal().contains("UI_POINT_construct", "\"Select point\""));
    EXPECT_TRUE(journal().contains("DSS_TEMP_display_markers"));
    EXPECT_TRUE(UDFS_zv_apply(f.instance));
    ASSERT_NE(written("at"), nullptr);
    EXPECT_EQ(written("at")->type, "point");
    EXPECT_EQ(written("at")->value, "Point(1,2.5,-3)");
    // The marker is temporary display, and its erasing has to be in the journal once the values
    // are applied.
    EXPECT_TRUE(journal().contains("DSS_TEMP_erase_temp_display"));
}

TEST_F(ZvItemsTest, TheRootInstanceGivesTheParameters) {
    Norvik::IM::Instance* inner = hx::knowledge::make_instance("inner", NULL_TAG);
    hx::knowledge::set_value_rule(inner, "w", number_element(3));
    hx::knowledge::set_rule(inner, "input_parameters", {name_element("w")});
    // The outer list holds only the inner instance, whose own "input_parameters" is used in its
    // place, so `w` is the single item.
    parameters({hx::knowledge::instance_element(inner)});
    build();
    EXPECT_EQ(count, 1);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_STREQ(items[1].label, "w");
}

TEST_F(ZvItemsTest, MappingWithNothingToMapTakesTheImpliedPairsWithoutADialog) {
    const tag_t left = part.solid(6);
    const tag_t right = part.solid(6);
    Norvik::OM_tag_map* map = OM_create_tag_map();
    Norvik::OM::Set* references = OM_create_set();
    // The pair from an earlier mapping, with flip 1. `data` only points to it, so it has to
    // outlive the call.
    UDFS_reference_result_s previous{0, left, right, {}, 1};
    UDFS_reference_data_s data{};
    data.udf_part_tag = part.tag();
    // Both tags name the same part, the case in which the result is also entered in `map`.
    data.work_part_tag = part.tag();
    data.previous_count = 1;
    data.previous_results = &previous;
    data.references = references;
    data.map = map;
    UDFS_mapping(&data);
    EXPECT_FALSE(journal().contains("mtDialogExtended"));
    EXPECT_TRUE(journal().contains("qjUIendSpecial"));
    ASSERT_EQ(data.result_count, 1);
    EXPECT_EQ(data.results[0].left_object, left);
    EXPECT_EQ(data.results[0].right_object, right);
    EXPECT_EQ(data.results[0].flip, 1);
    EXPECT_EQ(OM_lookup_in_tag_map(map, left), right) << "in one part the results enter the reference map";
    // The result array is the caller's to free, as are the set and the map made above.
    SM_free(data.results);
    OM_delete_object(references);
    OM_delete_object(map);
}

}  // namespace
