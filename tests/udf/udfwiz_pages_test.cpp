// The definition wizard's pages: references recomputed from the features
// (children, removals, excluded and added references), the expression tree
// with its prompts and rules, and the summary lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "hxcore/file_root.h"
#include "hxcore/om_object.h"
#include "hxcore/om_set.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/sm.h"
#include "hxdefaults/cd.h"
#include "hxdialog/easytl.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxfeature/frec_relations.h"
#include "hxmodel/feature_kinds.h"
#include "hxmodel/iset.h"
#include "hxmodel/parm_constraint.h"
#include "hxmodel/rpo.h"
#include "hxmodel/udfs_library.h"
#include "hxpartdoc/exp.h"
#include "hxuihelp/wiz.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"
#include "udf/udfwiz.h"

namespace {

using Button = hx::WizardAction::Button;

// resolve answers 0 on success; on any other answer the write is skipped and the result is false.
bool write_file(const std::string& name, const std::vector<std::string>& lines) {
    std::string path;
    return hx::files::resolve(name.c_str(), &path) == 0 && hx::files::write_lines(path, lines);
}

// Turns a page's own item number into the wizard's. The numbers mean different things from page to
// page: item 4 is a button on the Features page, the prompt field on the References page and the
// list of inputs on the Expressions page.
int item(int index) { return WIZ_get_item_offset() + index; }

// A block, a pad on it and a rib on the pad, with expressions: the block's
// "depth" and the pad's "height = depth * 2".
class WizardPagesTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // The library file, the configuration that reads it and the choice of "parts" build on one
        // another in this order, and an ASSERT ends the set-up at the first step that fails.
        ASSERT_TRUE(write_file("lib/udf.def", {"library parts lib/parts"}));
        hx::set_customer_default("Solids_UdfLibraryFile", std::string("lib/udf.def"));
        int status = 0;
        ASSERT_NE(UDFS_config_library("", nullptr, "lib/udf.def", nullptr, nullptr, nullptr, false, &status), nullptr);
        ASSERT_EQ(UDFS_set_current_library("parts"), 0);
        // The parents form the chain block, pad, rib, which decides what the reference tests
        // expect.
        ASSERT_EQ(hx::feature::set_parents(pad, {block}), 0);
        ASSERT_EQ(hx::feature::set_parents(rib, {pad}), 0);
        hx::rpo::set_expressions(block, {{depth, "Depth"}});
        // The pad lists depth as well as the block does, which gives the tree test an expression
        // reached twice. Its height has an empty prompt.
        hx::rpo::set_expressions(pad, {{height, ""}, {depth, "Depth"}});
        UDFWIZ__init_data(&data);
    }
    // The record is freed before the host fixture goes down, while the host that its sets and
    // strings came from is still up.
    void TearDown() override {
        UDFWIZ__free_data(&data);
        HostTest::TearDown();
    }

    // Changes the feature set alone. The references do not follow until
    // UDFWIZ__recompute_references runs, either called by the test or by a wizard page.
    void take(tag_t feature) { OM_insert_into_set(data.features, hx::feature::record(feature)); }
    void drop(tag_t feature) { OM_remove_from_set(data.features, hx::feature::record(feature)); }
    // Returns a copy, so a list noted in the middle of a run stays as it was when later steps
    // reorder or remove references.
    std::vector<tag_t> references() const { return {data.ref_tags, data.ref_tags + data.num_refs}; }

    // Shows the Expressions page of an edit run over the record's features.
    void on_expressions_page(std::function<void()> steps) {
        // The calls here only queue a script; UDFWIZ__run below plays it. steps() is therefore
        // called before any page exists, and whatever it wants to read from the page or the record
        // must sit inside an inspect(). The Cancel goes in last, as it ends the run.
        hx::press_wizard(Button::step, 3);
        steps();
        hx::press_wizard(Button::cancel);
        int response = 0;
        UDFWIZ__run(&data, UDFWIZ_EDIT, &response, false);
        EXPECT_EQ(response, WIZ_CANCEL_RESPONSE);
    }

    // Members are built in the order declared: the part comes before its features, and depth
    // before the formula of height that names it.
    FixturePart part{"work"};
    tag_t body = part.solid(6);
    tag_t block = part.feature(Norvik::BLOCK_PARMSClassId, "BLOCK", {body});
    tag_t pad = part.feature(Norvik::BLOCK_PARMSClassId, "PAD", {body});
    tag_t rib = part.feature(Norvik::BLOCK_PARMSClassId, "RIB", {body});
    tag_t depth = part.expression("depth", "10");
    tag_t height = part.expression("height", "depth*2");
    UDFWIZ__data_ui_t data{};
};

// A reference is a parent of a taken feature that is not itself taken. The three steps go from
// {rib} to {rib, pad} and back, and the reference moves from the pad to the block and back with
// them.
TEST_F(WizardPagesTest, ReferencesFollowTheFeatures) {
    take(rib);
    UDFWIZ__recompute_references(&data);
    EXPECT_EQ(references(), std::vector<tag_t>{pad}) << "the rib needs the pad";
    take(pad);
    UDFWIZ__recompute_references(&data);
    EXPECT_EQ(references(), std::vector<tag_t>{block}) << "the pad is inside now; it needs the block";
    drop(pad);
    UDFWIZ__recompute_references(&data);
    EXPECT_EQ(references(), std::vector<tag_t>{pad}) << "the block was needed only by the pad";
}

TEST_F(WizardPagesTest, AnExcludedReferenceIsNotProposedAgainAndAnAddedOneStays) {
    take(rib);
    UDFWIZ__recompute_references(&data);
    ASSERT_EQ(references(), std::vector<tag_t>{pad});
    // As Remove Geometry leaves it: the reference out, its tag excluded.
    SM_free(data.ref_prompts[0]);
    // The arrays already have room for one entry from the recompute above, so slot 0 is used again
    // for the body once its old prompt is freed.
    data.num_refs = 0;
    OM_insert_into_tag_set(data.excluded_refs, pad);
    OM_insert_into_tag_set(data.added_refs, body);
    data.ref_tags[0] = body;
    // The prompt must come from the SM allocator, as prompts are released with SM_free, and the
    // zeroed storage makes it an empty string.
    data.ref_prompts[0] = static_cast<char*>(SM_calloc(UDFWIZ_ADDED_PROMPT_SIZE, 1));
    data.num_refs = 1;
    UDFWIZ__recompute_references(&data);
    // The rib still needs the pad, yet the exclusion keeps it out; no taken feature has the body
    // as a reference of its own, yet its place in added_refs keeps it in.
    EXPECT_EQ(references(), std::vector<tag_t>{body});
    // Once the pad is no parent, its exclusion goes with it.
    drop(rib);
    // With the rib gone no taken feature has the pad as parent, so an exclusion lasts no longer
    // than the need it answers. The added body depends on no feature and stays.
    UDFWIZ__recompute_references(&data);
    EXPECT_FALSE(OM_is_member_of_tag_set(data.excluded_refs, pad));
    EXPECT_EQ(references(), std::vector<tag_t>{body});
}

// On this page item 1 is the list, items 2 and 3 move the chosen row up and down, item 4 is its
// prompt and item 6 removes it. The boss is there to give a second reference, the block beside the
// rib's pad.
TEST_F(WizardPagesTest, TheReferencesPageOrdersRenamesAndRemovesReferences) {
    const tag_t boss = part.feature(Norvik::BLOCK_PARMSClassId, "BOSS", {body});
    ASSERT_EQ(hx::feature::set_parents(boss, {block}), 0);
    take(rib);
    take(boss);
    UDFWIZ__recompute_references(&data);
    ASSERT_EQ(references(), (std::vector<tag_t>{pad, block}));
    // These are filled by the inspect steps while the wizard runs and checked after it returns, so
    // they must outlive the whole script.
    std::vector<tag_t> first_up, moved, removed;
    std::string prompt;
    bool excluded = false;
    hx::press_wizard(Button::step, 4);
    hx::user().choose(hx::ItemRef(item(1)), {"@0"}).press(hx::ItemRef(item(2)));
    hx::user().inspect([&] { first_up = references(); });
    // The pad is still the chosen row after the move up that did nothing, so this press takes it
    // from row 0 to row 1.
    hx::user().press(hx::ItemRef(item(3)));
    hx::user().inspect([&] { moved = references(); });
    // Row 0 is the block by now, so the prompt typed here is the block's, and row 1, removed
    // further down, is the pad.
    hx::user().choose(hx::ItemRef(item(1)), {"@0"}).set(hx::ItemRef(item(4)), "Base face");
    hx::user().inspect([&] { prompt = data.ref_prompts[0]; });
    hx::user().choose(hx::ItemRef(item(1)), {"@1"}).press(hx::ItemRef(item(6)));
    hx::user().inspect([&] {
        removed = references();
        excluded = OM_is_member_of_tag_set(data.excluded_refs, pad);
    });
    hx::press_wizard(Button::cancel);
    int response = 0;
    UDFWIZ__run(&data, UDFWIZ_EDIT, &response, false);
    EXPECT_EQ(first_up, (std::vector<tag_t>{pad, block})) << "the first reference does not move up";
    EXPECT_EQ(moved, (std::vector<tag_t>{block, pad}));
    EXPECT_EQ(prompt, "Base face");
    EXPECT_EQ(removed, std::vector<tag_t>{block});
    EXPECT_TRUE(excluded);
}

// A reference whose object is a stub (it stands in for an object of a part
// not loaded) is selected like any other, but nothing of it is lit.
TEST_F(WizardPagesTest, SelectingAStubReferenceLightsNothing) {
    const tag_t boss = part.feature(Norvik::BLOCK_PARMSClassId, "BOSS", {body});
    ASSERT_EQ(hx::feature::set_parents(boss, {block}), 0);
    take(rib);
    take(boss);
    UDFWIZ__recompute_references(&data);
    ASSERT_EQ(references(), (std::vector<tag_t>{pad, block}));
    hx::om::set_stub(hx::feature::record(block), true);
    const tag_t shown = hx::entity::find(body)->faces[0];
    // The host answers with the same face for either reference, so a difference in highlighting
    // can come only from the stub mark on the block.
    hx::program("MOD_UI_disp_entity_of_ref").returns(shown);
    // Row 1 is the block, the stub, and row 0 is the pad, an ordinary feature that shows the
    // highlight does happen when it may.
    const struct {
        const char* row;
        bool lit;
    } cases[] = {{"@1", false}, {"@0", true}};
    std::vector<std::size_t> lights;
    std::vector<tag_t> selected;
    hx::press_wizard(Button::step, 4);
    for (const auto& c : cases) {
        // Clearing the journal just before the choice makes the count below belong to this row
        // alone.
        hx::user().inspect([&] { journal().clear(); });
        hx::user().choose(hx::ItemRef(item(1)), {c.row});
        hx::user().inspect([&] {
            lights.push_back(journal().count("DSS_HILT_highlight_object"));
            selected.push_back(data.highlighted_ref);
        });
    }
    hx::press_wizard(Button::cancel);
    int response = 0;
    UDFWIZ__run(&data, UDFWIZ_EDIT, &response, false);
    // Checked before the loop indexes the lists, which are short if the script did not run to its
    // end.
    ASSERT_EQ(lights.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].row);
        EXPECT_EQ(lights[i] != 0, cases[i].lit);
        EXPECT_EQ(selected[i], shown) << "the stub's reference is selected all the same";
    }
}

// On this page item 5 lists the features that can be taken and item 7 is the button that takes the
// chosen ones. Item 4 is pressed first, and the rib then comes in along with the pad.
TEST_F(WizardPagesTest, AddingAFeatureWithChildrenOnTheFeaturesPageBringsThemIn) {
    bool pad_in = false, rib_in = false;
    std::vector<tag_t> refs;
    hx::press_wizard(Button::step, 2);
    hx::user().press(hx::ItemRef(item(4)));
    hx::user().choose(hx::ItemRef(item(5)), {"PAD(2)"});
    hx::user().press(hx::ItemRef(item(7)));
    hx::user().inspect([&] {
        pad_in = OM_is_member_of_set(data.features, hx::feature::record(pad));
        rib_in = OM_is_member_of_set(data.features, hx::feature::record(rib));
        // The test never recomputes the references itself, so this shows that the page does. The
        // rib's parent, the pad, is inside, which leaves the block that the pad needs.
        refs = references();
    });
    hx::press_wizard(Button::cancel);
    int response = 0;
    UDFWIZ__run(&data, UDFWIZ_EDIT, &response, false);
    EXPECT_TRUE(pad_in);
    EXPECT_TRUE(rib_in) << "the rib is built on the pad";
    EXPECT_EQ(refs, std::vector<tag_t>{block});
}

// A row chosen in either feature list is only selected; a double-click
// moves it across as the arrow button beside its list does.
TEST_F(WizardPagesTest, ADoubleClickMovesAFeatureBetweenTheListsAndAChoiceDoesNot) {
    std::vector<bool> pad_in;
    // Queues a look at the set at this point of the script; reading it directly would give its
    // state before the wizard opens.
    const auto note = [&] { hx::user().inspect([&] { pad_in.push_back(OM_is_member_of_set(data.features, hx::feature::record(pad))); }); };
    hx::press_wizard(Button::step, 2);
    hx::user().choose(hx::ItemRef(item(5)), {"PAD(2)"});
    note();
    hx::user().double_click(hx::ItemRef(item(5)), "PAD(2)");
    note();
    // Item 6 lists the features already taken, where the pad now stands after the double-click in
    // item 5.
    hx::user().choose(hx::ItemRef(item(6)), {"PAD(2)"});
    note();
    hx::user().double_click(hx::ItemRef(item(6)), "PAD(2)");
    note();
    hx::press_wizard(Button::cancel);
    int response = 0;
    UDFWIZ__run(&data, UDFWIZ_EDIT, &response, false);
    // In order: chosen among the available, double-clicked there, chosen among the taken,
    // double-clicked there. Only the second and fourth steps change the answer.
    EXPECT_EQ(pad_in, (std::vector<bool>{false, true, true, false}));
}

// On the Expressions page a double-click on an input's row removes it; a
// choice selects it and shows its prompt.
TEST_F(WizardPagesTest, ADoubleClickOnAnInputRemovesItAndAChoiceSelectsIt) {
    take(block);
    std::vector<int> counts;
    std::string prompt;
    on_expressions_page([&] {
        // Item 7 on this page adds the selected tree row to the inputs, which item 4 lists. Later
        // tests on the Expressions page use the same pair of steps.
        hx::select_row("depth = 10");
        hx::user().press(hx::ItemRef(item(7)));
        hx::user().choose(hx::ItemRef(item(4)), {"@0"});
        hx::user().inspect([&] {
            counts.push_back(data.num_exps);
            // exp_prompt is the prompt the page shows for the chosen input; here it comes from the
            // block, which lists depth as "Depth".
            prompt = data.exp_prompt;
        });
        hx::user().double_click(hx::ItemRef(item(4)), "@0");
        hx::user().inspect([&] { counts.push_back(data.num_exps); });
    });
    EXPECT_EQ(counts, (std::vector<int>{1, 0}));
    EXPECT_EQ(prompt, "Depth");
}

TEST_F(WizardPagesTest, AnExpressionReachedByTwoFeaturesHasOneRowUnderTheOlder) {
    take(block);
    take(pad);
    std::vector<hx::tree::RowView> rows;
    // The tree has rows only while its page is up, so they are copied out by an inspect step.
    on_expressions_page([&rows] { hx::user().inspect([&rows] { rows = hx::tree::rows(); }); });
    std::vector<tag_t> keys;
    for (const auto& row : rows) keys.push_back(row.key);
    // Depth belongs to both features but appears once, below the block; the pad's part of the tree
    // holds height alone.
    EXPECT_EQ(keys, (std::vector<tag_t>{block, depth, pad, height}));
}

TEST_F(WizardPagesTest, AddingAnExpressionTwiceKeepsOneRecordWithItsPrompt) {
    take(block);
    // Starts at -1 so that a script that never reaches the inspect step cannot pass for a real
    // count.
    int count = -1;
    std::string prompt;
    on_expressions_page([&] {
        hx::select_row("depth = 10");
        hx::user().press(hx::ItemRef(item(7)));
        hx::user().press(hx::ItemRef(item(7)));
        hx::user().inspect([&] {
            count = data.num_exps;
            if (count > 0) prompt = data.exps[0]->prompt;
        });
    });
    EXPECT_EQ(count, 1);
    EXPECT_EQ(prompt, "Depth");
}

TEST_F(WizardPagesTest, ADiameterHeldByAConstraintIsPromptedDiameter) {
    const tag_t diameter = part.expression("dia", "8");
    const tag_t constraint = hx::constraint::create(part.tag(), {diameter});
    // The rib lists the constraint, not the expression it holds. The tree still shows the row "dia
    // = 8", and the prompt becomes "Diameter" in place of the "Hole" given here.
    hx::rpo::set_expressions(rib, {{constraint, "Hole"}});
    take(rib);
    std::string prompt;
    on_expressions_page([&] {
        hx::select_row("dia = 8");
        hx::user().press(hx::ItemRef(item(7)));
        hx::user().inspect([&] { prompt = data.num_exps > 0 ? data.exps[0]->prompt : ""; });
    });
    EXPECT_EQ(prompt, "Diameter");
}

// An array's spacing joins its own expressions: a linear array's two
// offsets, a circular array's angle while it evaluates; adding the array's
// row makes each an input under the prompt of its place.
TEST_F(WizardPagesTest, AnArraysSpacingIsOfferedWithItsPrompts) {
    struct Case {
        const char* name;
        int kind;
        std::vector<std::pair<const char*, const char*>> spacing;  // variable, formula
        bool evaluates;                                            // the host finds the spacing valid
        std::vector<std::string> rows;                             // below the array's row
        std::vector<std::string> prompts;
    };
    // The cases share one part, so each gives its spacing expressions names of their own.
    const Case cases[] = {
        {"linear", ISET_KIND_LINEAR, {{"xo", "10"}, {"yo", "20"}}, true, {"xo = 10", "yo = 20"},
         {"XC Offset", "YC Offset"}},
        {"circular", ISET_KIND_CIRCULAR, {{"ang", "45"}}, true, {"ang = 45"}, {"Angle"}},
        {"circular, angle no longer valid", ISET_KIND_CIRCULAR, {{"bad", "30"}}, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const tag_t array = hx::iset::create_array(block, c.kind, 3, "Array");
        ASSERT_NE(array, NULL_TAG);
        std::vector<tag_t> spacing;
        for (const auto& [name, formula] : c.spacing) spacing.push_back(part.expression(name, formula));
        ASSERT_EQ(std::count(spacing.begin(), spacing.end(), NULL_TAG), 0);
        if (c.kind == ISET_KIND_LINEAR) {
            ASSERT_TRUE(hx::iset::set_offsets(array, spacing[0], spacing[1]));
        }
        if (c.kind == ISET_KIND_CIRCULAR) {
            ASSERT_TRUE(hx::iset::set_angle(array, spacing[0]));
        }
        // The row is later selected by its exact text, so the label is asked of the host instead
        // of being spelled out. The string is the caller's to free.
        char* label = FREC_ask_feature_name_with_mark(hx::feature::record(array));
        const std::string array_row = label ? label : "";
        SM_free(label);
        take(array);
        // The angle is set on the array as in the case before, but the host now calls it invalid,
        // so neither a row nor an input may come of it.
        if (!c.evaluates) hx::program("EXP_is_exp_valid").returns(0);
        std::vector<std::string> rows, prompts;
        on_expressions_page([&] {
            hx::user().inspect([&] {
                // The array is the only feature taken, so the rows left after skipping its own are
                // those offered below it.
                for (const auto& row : hx::tree::rows())
                    if (row.key != array) rows.push_back(row.text);
            });
            // Selecting the feature's row and not an expression makes one press add everything
            // below it: two inputs for the linear array, one for the circular.
            hx::select_row(array_row);
            hx::user().press(hx::ItemRef(item(7)));
            hx::user().inspect([&] {
                for (int i = 0; i < data.num_exps; ++i) prompts.emplace_back(data.exps[i]->prompt);
            });
        });
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(prompts, c.prompts);
        // The scripted answer must not reach a later case, nor may inputs already added, so the
        // record is freed and set up afresh too. The last pass also leaves TearDown a record it
        // can free.
        hx::clear_program("EXP_is_exp_valid");
        drop(array);
        UDFWIZ__free_data(&data);
        data = UDFWIZ__data_ui_t{};
        UDFWIZ__init_data(&data);
    }
}

TEST_F(WizardPagesTest, TheFirstRangeRuleTakesThePagesRangeAndLaterOnesTheRecords) {
    take(block);
    std::string min, max, later_min;
    on_expressions_page([&] {
        hx::select_row("depth = 10");
        hx::user().press(hx::ItemRef(item(7)));
        // Item 11 chooses the rule and item 13 holds the lower limit. The first choice of a range
        // copies the page's 0 and 1000 into the input's record.
        hx::user().choose(hx::ItemRef(item(11)), {"By Whole Number Range"});
        hx::user().inspect([&] {
            min = data.exps[0]->min;
            max = data.exps[0]->max;
        });
        hx::user().set(hx::ItemRef(item(13)), "5");
        // Leaving the rule and coming back shows where the range is taken from the second time:
        // the record's 5 survives, where the page's own start value would bring back 0.
        hx::user().choose(hx::ItemRef(item(11)), {"None"});
        hx::user().choose(hx::ItemRef(item(11)), {"By Whole Number Range"});
        hx::user().inspect([&] { later_min = data.exps[0]->min; });
    });
    EXPECT_EQ(min, "0");
    EXPECT_EQ(max, "1000");
    EXPECT_EQ(later_min, "5");
}

TEST_F(WizardPagesTest, ADuplicatePromptOfADeformablePartIsWarnedAndStored) {
    // Gives height the same prompt as depth, so adding the second input makes a duplicate.
    hx::rpo::set_expressions(pad, {{height, "Depth"}});
    std::vector<std::string> prompts;
    hx::press_wizard(Button::step, 2);
    hx::user().choose(hx::ItemRef(item(5)), {"BLOCK(1)", "PAD(2)"});
    hx::user().press(hx::ItemRef(item(7)));
    hx::press_wizard(Button::step, 3);
    hx::select_row("depth = 10");
    hx::user().press(hx::ItemRef(item(7)));
    hx::select_row("height = depth*2");
    hx::user().press(hx::ItemRef(item(7)));
    // The reply to the warning that adding height brings up; after it the input is kept with its
    // duplicate prompt.
    hx::user().answer(1);
    hx::user().inspect([&] {
        for (int i = 0; i < data.num_exps; ++i) prompts.emplace_back(data.exps[i]->prompt);
    });
    hx::press_wizard(Button::cancel);
    // This happens before the script plays, which starts with the run below. The create run is
    // handed an all-zero record without UDFWIZ__init_data, so the features are taken on its own
    // page and not with take().
    UDFWIZ__free_data(&data);
    data = UDFWIZ__data_ui_t{};
    int response = 0;
    UDFWIZ__run(&data, UDFWIZ_CREATE, &response, true);
    EXPECT_EQ(prompts, (std::vector<std::string>{"Depth", "Depth"}));
    EXPECT_TRUE(journal().contains_fields("message", {"user-controlled", "Define Deformable Part"}));
}

TEST_F(WizardPagesTest, SummaryListsTheDefinitionLineByLine) {
    take(block);
    std::strcpy(data.def_name_data, "bracket");
    std::strcpy(data.def_part_data, "bracket");
    UDFS_exp_t options{};
    options.kind = UDFS_EXP_OPTIONS;
    options.expression = EXP_ask_object_of_exp(depth);
    std::strcpy(options.prompt, "Depth");
    std::vector<std::string> values;
    // Each value has 9 characters, so the 30 come to 270 before any separator. Two lines of at
    // most 132 hold 264, hence the three lines expected below.
    for (int i = 0; i < 30; ++i) values.push_back("value_" + std::to_string(100 + i));
    std::vector<char*> texts;
    // Keeps pointers into the strings of values, which must not grow or change from here on. A
    // null pointer closes the list and is not counted in num_options.
    for (auto& v : values) texts.push_back(v.data());
    texts.push_back(nullptr);
    options.options = texts.data();
    options.num_options = static_cast<int>(values.size());
    UDFS_exp_t* exps[] = {&options};
    // The record only borrows these: the input, its option list and the array are locals of the
    // test.
    data.exps = exps;
    data.num_exps = 1;
    char** lines = nullptr;
    int count = 0;
    UDFWIZ__summary_lines(&data, &lines, &count);
    // Taken out again before any check can end the test, or TearDown would have UDFWIZ__free_data
    // release storage that was never allocated.
    data.exps = nullptr;
    data.num_exps = 0;
    // Copied first, since the lines and the array holding them are the caller's and are freed
    // straight after.
    std::vector<std::string> got(lines, lines + count);
    for (int i = 0; i < count; ++i) SM_free(lines[i]);
    SM_free(lines);
    ASSERT_GE(got.size(), 12u);
    EXPECT_EQ(got[0], "Library: parts\r");
    EXPECT_EQ(got[2], "Feature name: bracket\r");
    EXPECT_EQ(got[3], "Part file: bracket.prt\r");
    EXPECT_EQ(got[4], "CGM file: bracket.cgm\r");
    EXPECT_EQ(got[6], "Allow Feature Explosion: Yes\r");
    EXPECT_EQ(got[7], "  ");
    EXPECT_EQ(got[8], "Number of component features: 1\r");
    EXPECT_EQ(got[11], "Number of input parameters: 1\r");
    EXPECT_EQ(got[12], "depth -> Depth\r");
    // The 30 values wrap into lines of about 130 characters.
    std::size_t option_lines = 0;
    // A line of two spaces closes a section, so this counts the lines between the input at 12 and
    // the next section.
    for (std::size_t i = 13; i < got.size() && got[i] != "  "; ++i) {
        EXPECT_LE(got[i].size(), 132u) << got[i];
        option_lines++;
    }
    EXPECT_EQ(option_lines, 3u);
    EXPECT_EQ(got.back(), "Number of references: 0\r");
}

TEST_F(WizardPagesTest, SummaryWithDataManagementNamesThePartNumber) {
    // The configuration is shared beyond this test. It is set back to 0 before the first ASSERT,
    // which could otherwise return with data management still on.
    UDFS_get_config()->pdm = 1;
    std::strcpy(data.def_part_data, "000123");
    std::strcpy(data.def_revision_data, "A");
    char** lines = nullptr;
    int count = 0;
    UDFWIZ__summary_lines(&data, &lines, &count);
    std::vector<std::string> got(lines, lines + count);
    for (int i = 0; i < count; ++i) SM_free(lines[i]);
    SM_free(lines);
    UDFS_get_config()->pdm = 0;
    ASSERT_GE(got.size(), 4u);
    // The test sets no feature name, and the line reads "untitled". It stands at index 1, where
    // the summary without data management has it at 2.
    EXPECT_EQ(got[1], "Feature name: untitled\r") << "no directory line with data management";
    EXPECT_EQ(got[2], "Part number: 000123\r");
    EXPECT_EQ(got[3], "Part revision: A\r");
    // Nothing was taken or added, so each empty section is replaced by a sentence. These are
    // searched for in the whole list, so their position is left open.
    EXPECT_NE(std::find(got.begin(), got.end(), "No feature selected."), got.end());
    EXPECT_NE(std::find(got.begin(), got.end(), "No input parameter defined."), got.end());
}

}  // namespace
