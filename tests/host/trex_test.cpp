// Trim-and-extend features: the application data a command fills makes a
// feature that reads back equal, the checks name the first fault, undo takes
// the feature back, and a data set of another feature or a label table of
// another feature changes nothing.
#include <gmock/gmock.h>

#include <cstring>
#include <string>
#include <vector>

#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxentity/entity.h"
#include "hxentity/topology.h"
#include "hxfeature/frec.h"
#include "hxmodel/gen_pktpad_sheet_normal.h"
#include "hxmodel/trex.h"
#include "standin/host_call.h"
#include "hxpartdoc/part.h"
#include "hxsteps/sc_collector.h"
#include "hxundo/undo.h"
#include "support/host_fixture.h"

namespace trex_test {

using ::testing::ElementsAre;

// A data set of the host allocator, as the dialog makes one.
TREX_data_set_s* new_set(tag_t collector, const char* value, const char* until, int reversed) {
    // The set is allocated with SM_alloc because it ends up in application data that
    // TREX_free_appl_data releases.
    auto* set = static_cast<TREX_data_set_s*>(SM_alloc(sizeof(TREX_data_set_s)));
    // The fresh block holds arbitrary bytes. It is initialised before the fields are written, so
    // members this helper does not touch, such as start_erefs, have a defined value and the values
    // set below are not overwritten.
    TREX_init_data_set(set);
    set->collector = collector;
    // The texts are copied into the set without a length check, so callers must pass strings that
    // fit its fields.
    std::strcpy(set->value, value);
    std::strcpy(set->until_value, until);
    set->reversed = reversed;
    return set;
}

// Copies the pointers, not the sets, into an allocator block and keeps their order. The array and
// the sets then belong to the application data they are stored in.
TREX_data_set_s** set_array(std::vector<TREX_data_set_s*> sets) {
    auto** array = static_cast<TREX_data_set_s**>(SM_alloc(sets.size() * sizeof(TREX_data_set_s*)));
    std::copy(sets.begin(), sets.end(), array);
    return array;
}

// Holds a part with two separate sheets and one set of application data. appl is released in
// TearDown, so a test may leave only allocator blocks or null pointers in it.
class TrexTest : public HostTest {
protected:
    // The part is made the work part before anything is built in it. The target is a grid of 1 by
    // 2 and the tool one of 1 by 1, so the two sheets can be told apart.
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("sheets");
        hx::part::set_work_part(part);
        target_sheet = hx::topology::create_grid(part, 1, 2);
        tool_sheet = hx::topology::create_grid(part, 1, 1);
        TREX_init_appl_data(&appl);
    }
    // The data is released before the host goes down, while its allocator is still there.
    void TearDown() override {
        TREX_free_appl_data(&appl);
        HostTest::TearDown();
    }
    // Builds a collector from a single rule on one body. The rule type decides what it collects:
    // the tests use the body's edges, and its faces where a collector without edges is wanted.
    tag_t collector_of(tag_t body, int rule_type) {
        const SC_rule_s rule{rule_type, body, NULL_TAG, 0, 0, 0, nullptr};
        return OM_ask_object_tag(SC_collectorFactory::from_rules(part, 1, &rule));
    }
    // Targets: the edges of one sheet; tools: the edges of the other, by percentage.
    void fill_percentage() {
        targets = collector_of(target_sheet, SC_RULE_BODY_EDGES);
        tools = collector_of(tool_sheet, SC_RULE_BODY_EDGES);
        // Gives the tool sheet a feature of its own. The first test needs this later, when it asks
        // for the bref of that sheet and requires one to exist.
        hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "Tool sheet", {tool_sheet}});
        appl.n_target_sets = 1;
        // The two sets differ in value, until text and direction, so a reader that mixed up
        // targets and tools would show in the comparison.
        appl.target_sets = set_array({new_set(targets, "25.0", "", 1)});
        appl.n_tool_sets = 1;
        appl.tool_sets = set_array({new_set(tools, "10.0", "0.0000", 0)});
        // With this limit the checks read the tool set's value, here "10.0". With a distance they
        // read the target set's value, here "25.0".
        appl.to_option = TREX_TO_PERCENTAGE;
        appl.extend_method = 2;
        appl.region = 1;
        appl.make_corner = 1;
        appl.keep_original_edges = 1;
        appl.tolerance = 0.02;
    }
    tag_t part = NULL_TAG, target_sheet = NULL_TAG, tool_sheet = NULL_TAG, targets = NULL_TAG, tools = NULL_TAG;
    TREX_appl_data_s appl{};
};

// Compares content and not pointers, as data read back has sets of its own. There is no bounds
// check: the caller must first assert that both sides hold n sets.
void expect_same_sets(int n, TREX_data_set_s** read, TREX_data_set_s** made) {
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(read[i]->collector, made[i]->collector);
        EXPECT_STREQ(read[i]->value, made[i]->value);
        EXPECT_STREQ(read[i]->until_value, made[i]->until_value);
        EXPECT_EQ(read[i]->reversed, made[i]->reversed);
    }
}

TEST_F(TrexTest, AFeatureMadeFromTheDataReadsBackEqual) {
    fill_percentage();
    // The check runs on its own first, so a fault in the data is told apart from a fault in making
    // the feature.
    ASSERT_EQ(TREX_check_data(&appl), 0);
    ASSERT_EQ(TREX_create_frec(&appl), 0);
    ASSERT_NE(appl.feature, nullptr);
    EXPECT_TRUE(OM_check_ptr_class(FREC_ask_parms_of_frec(appl.feature), Norvik::TREX_feature_parmsClassId));
    // Only the target sheet counts as a body of the feature; the tool sheet is used without
    // becoming one.
    EXPECT_THAT(hx::feature::bodies_of(appl.feature->Tag()), ElementsAre(target_sheet));

    TREX_appl_data_s read{};
    // The feature is read into a second structure, so the comparisons below are against what it
    // stored and not against the input.
    TREX_init_appl_data(&read);
    ASSERT_EQ(TREX_read_parms(appl.feature, &read), 0);
    EXPECT_EQ(read.feature, appl.feature);
    EXPECT_EQ(read.extend_method, 2);
    EXPECT_EQ(read.to_option, TREX_TO_PERCENTAGE);
    EXPECT_EQ(read.region, 1);
    EXPECT_EQ(read.make_corner, 1);
    EXPECT_EQ(read.keep_original_edges, 1);
    EXPECT_EQ(read.tolerance, 0.02);
    ASSERT_EQ(read.n_target_sets, 1);
    ASSERT_EQ(read.n_tool_sets, 1);
    expect_same_sets(1, read.target_sets, appl.target_sets);
    expect_same_sets(1, read.tool_sets, appl.tool_sets);
    EXPECT_EQ(TREX_get_target_collector(&read, 0), targets);
    EXPECT_EQ(TREX_get_tool_collector(&read, 0), tools);
    // Each side has one set, so index 1 is past the end. The call answers NULL_TAG instead of
    // reading beyond the array.
    EXPECT_EQ(TREX_get_tool_collector(&read, 1), NULL_TAG);
    // The read data has its own arrays and sets and is released here; appl is released separately
    // in TearDown.
    TREX_free_appl_data(&read);

    // The tool sheet is no target: the feature takes it as a tool only with Until Selected.
    EXPECT_FALSE(TREX_is_a_meta_frec(appl.feature));
    // Without this assertion the next comparison could pass with NULL_TAG on both sides.
    ASSERT_NE(BREF_ask_bref_of_eidbody(tool_sheet), NULL_TAG);
    EXPECT_EQ(TREX_ask_tool_bref_of_frec(appl.feature), BREF_ask_bref_of_eidbody(tool_sheet));
}

// A set that could not be initialised while the feature is read holds no
// pointer that freeing the data would follow.
TEST_F(TrexTest, ReadingPastAFailedSetInitialisationFreesCleanly) {
    fill_percentage();
    ASSERT_EQ(TREX_create_frec(&appl), 0);
    // The count is taken just before the failure is set up, so only bad frees from this read and
    // its release can change it.
    const std::size_t bad_frees = hx::allocator_stats().bad_frees;
    // This has to follow fill_percentage, because new_set calls the same function and needs it to
    // work.
    hx::program("TREX_init_data_set").returns(1);
    TREX_appl_data_s read{};
    TREX_init_appl_data(&read);
    // The read still answers 0 and reports its set although the initialisation failed. The set's
    // pointers therefore have to be null without help from that function.
    ASSERT_EQ(TREX_read_parms(appl.feature, &read), 0);
    ASSERT_EQ(read.n_target_sets, 1);
    EXPECT_EQ(read.target_sets[0]->start_erefs, nullptr);
    TREX_free_appl_data(&read);
    EXPECT_EQ(hx::allocator_stats().bad_frees, bad_frees);
}

TEST_F(TrexTest, AnEditIsWrittenAndUndoTakesTheFeatureBack) {
    fill_percentage();
    // The mark is set before the feature is made, so going back to it removes the creation as well
    // as the edit.
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Trim and Extend");
    ASSERT_EQ(TREX_create_frec(&appl), 0);
    // The tag is kept because the record pointer means nothing once the undo has removed the
    // feature.
    const tag_t feature = appl.feature->Tag();
    appl.to_option = TREX_TO_UNTIL_SELECTED;
    std::strcpy(appl.tool_sets[0]->until_value, "0.0000");
    // The update writes the changed limit into the existing feature. That alone makes it a meta
    // feature: with a percentage limit, the same tool sheet gives false in the first test.
    ASSERT_EQ(TREX_update_frec(&appl), 0);
    EXPECT_TRUE(TREX_is_a_meta_frec(appl.feature));

    UNDO_QJ_undo_to_mark(mark, nullptr);
    UNDO_QJ_delete_mark(mark, nullptr);
    EXPECT_EQ(hx::feature::record(feature), nullptr);
    // The record is gone, so the pointer is cleared before TearDown hands appl to
    // TREX_free_appl_data.
    appl.feature = nullptr;
}

TEST_F(TrexTest, TheChecksNameTheFirstFault) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, as the lambdas capture nothing and change only the
        // data they are given.
        void (*spoil)(TREX_appl_data_s&);
        int code;
    };
    const Case cases[] = {
        {"no target collector", [](TREX_appl_data_s& a) { a.target_sets[0]->collector = NULL_TAG; }, TREX_ERR_NO_TARGETS},
        {"percentage without tools", [](TREX_appl_data_s& a) { a.n_tool_sets = 0; }, TREX_ERR_NO_TOOLS},
        {"percentage not a number", [](TREX_appl_data_s& a) { std::strcpy(a.tool_sets[0]->value, "ten"); },
         TREX_ERR_BAD_VALUE},
        {"distance not above 0",
         [](TREX_appl_data_s& a) {
             // The limit changes along with the text, because the target's value is read as a
             // distance only under this option. "-1" is a valid number, so the range is refused
             // and not the format.
             a.to_option = TREX_TO_DISTANCE;
             std::strcpy(a.target_sets[0]->value, "-1");
         },
         TREX_ERR_VALUE_RANGE},
        {"tolerance 0", [](TREX_appl_data_s& a) { a.tolerance = 0; }, TREX_ERR_BAD_TOLERANCE},
        {"unknown limit", [](TREX_appl_data_s& a) { a.to_option = static_cast<TREX_to_option_e>(7); }, TREX_ERR_BAD_DATA},
    };
    fill_percentage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigning the structure copies its pointers, which would still lead to appl's own sets.
        // The first set of each side is therefore copied too, and the arrays are pointed at these
        // locals, so every case starts from good data. The spoiled copy must not be passed to
        // TREX_free_appl_data, as its arrays are on the stack.
        TREX_appl_data_s spoiled = appl;
        TREX_data_set_s target = *appl.target_sets[0], tool = *appl.tool_sets[0];
        TREX_data_set_s* target_sets[] = {&target};
        TREX_data_set_s* tool_sets[] = {&tool};
        spoiled.target_sets = target_sets;
        spoiled.tool_sets = tool_sets;
        c.spoil(spoiled);
        EXPECT_EQ(TREX_check_data(&spoiled), c.code);
        // Creation gives the same code as the check and leaves the feature pointer null.
        EXPECT_EQ(TREX_create_frec(&spoiled), c.code);
        EXPECT_EQ(spoiled.feature, nullptr);
    }
    EXPECT_EQ(TREX_check_data(nullptr), TREX_ERR_BAD_DATA);
}

TEST_F(TrexTest, TheLimitTextSuitsItsOption) {
    struct Case {
        int option;
        const char* text;
        int code;
    };
    // "0" is a number but not above 0, so it fails on range; an empty text or "2x" fails as no
    // number at all. A trailing blank is accepted. With until-selected the text is not judged, and
    // option 3 is refused before its text matters.
    const Case cases[] = {
        {TREX_TO_DISTANCE, "25.0000", 0},         {TREX_TO_DISTANCE, "0", TREX_ERR_VALUE_RANGE},
        {TREX_TO_DISTANCE, "", TREX_ERR_BAD_VALUE}, {TREX_TO_DISTANCE, "2x", TREX_ERR_BAD_VALUE},
        {TREX_TO_PERCENTAGE, "10.0000 ", 0},      {TREX_TO_PERCENTAGE, nullptr, TREX_ERR_BAD_VALUE},
        {TREX_TO_UNTIL_SELECTED, "anything", 0},  {3, "1", TREX_ERR_BAD_DATA},
    };
    for (const Case& c : cases) {
        // A std::string cannot be built from a null pointer, so the null case shows the word
        // "null" in the trace.
        SCOPED_TRACE(std::to_string(c.option) + " " + (c.text ? c.text : "null"));
        EXPECT_EQ(TREX_check_to_value(c.option, c.text), c.code);
    }
}

TEST_F(TrexTest, ADataSetOrALabelTableOfAnotherFeatureChangesNothing) {
    fill_percentage();
    ASSERT_EQ(TREX_create_frec(&appl), 0);
    FEATURE_RECORD_p_t first = appl.feature;

    // A second feature whose target set is the first one's.
    TREX_appl_data_s second{};
    TREX_init_appl_data(&second);
    second.n_target_sets = 1;
    // This set names the collector that the first feature already holds. Nothing else is wrong
    // with it, so the refusal is about ownership.
    second.target_sets = set_array({new_set(targets, "5.0", "", 0)});
    EXPECT_EQ(TREX_create_frec(&second), TREX_ERR_FOREIGN_SET);
    EXPECT_EQ(second.feature, nullptr);
    // With a collector of its own the second feature can be made. It is needed to try the same
    // foreign collector again as an update.
    second.target_sets[0]->collector = collector_of(tool_sheet, SC_RULE_BODY_EDGES);
    ASSERT_EQ(TREX_create_frec(&second), 0);
    second.target_sets[0]->collector = targets;
    EXPECT_EQ(TREX_update_frec(&second), TREX_ERR_FOREIGN_SET);
    TREX_appl_data_s read{};
    ASSERT_EQ(TREX_read_parms(second.feature, &read), 0);
    // The stored feature is read because second still holds the refused collector in memory. A
    // difference here shows that the update wrote nothing.
    EXPECT_NE(read.target_sets[0]->collector, targets);
    TREX_free_appl_data(&read);

    // Dropped references leave the feature's own table only.
    const std::vector<tag_t> labels = hx::trex::labels(first->Tag(), targets);
    ASSERT_FALSE(labels.empty());
    TREX_label_table_s* table = TREX_edit_label_table(first, targets);
    ASSERT_NE(table, nullptr);
    // The table belongs to the first feature but is passed with the second one. The call is
    // refused and the labels stay as they were.
    EXPECT_EQ(TREX_delete_refs(second.feature, table, static_cast<int>(labels.size()), labels.data(), 0, nullptr),
              TREX_ERR_FOREIGN_SET);
    EXPECT_EQ(hx::trex::labels(first->Tag(), targets), labels);
    // The first list holds the labels as they are, the second those that remain. With labels a, b,
    // c the second list is b, c, so only a is dropped.
    EXPECT_EQ(TREX_delete_refs(first, table, static_cast<int>(labels.size()), labels.data(),
                               static_cast<int>(labels.size()) - 1, labels.data() + 1),
              0);
    EXPECT_EQ(hx::trex::labels(first->Tag(), targets),
              std::vector<tag_t>(labels.begin() + 1, labels.end()));

    // Reading a feature of another class leaves the record as it was.
    const tag_t other = hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "Block", {}});
    EXPECT_EQ(TREX_read_parms(hx::feature::record(other), &read), TREX_ERR_NOT_A_TREX);
    // The read was refused because of the feature's class. The structure, released above, still
    // shows no sets, so the failed call put nothing into it.
    EXPECT_EQ(read.n_target_sets, 0);
    EXPECT_EQ(TREX_edit_label_table(hx::feature::record(other), targets), nullptr);
    TREX_free_appl_data(&second);
}

TEST_F(TrexTest, CollectorsNotKeptByAFeatureAreDeleted) {
    fill_percentage();
    const tag_t kept = targets;
    ASSERT_EQ(TREX_create_frec(&appl), 0);
    // The new collector is put only into appl and never written to the feature. The feature goes
    // on holding its earlier tool collector, so nothing keeps this one.
    appl.tool_sets[0]->collector = collector_of(target_sheet, SC_RULE_BODY_FACES);
    // The tag is kept aside because the deletion below resets the field in appl.
    const tag_t loose = appl.tool_sets[0]->collector;
    EXPECT_FALSE(TREX_is_edge_collector(loose));
    EXPECT_TRUE(TREX_is_edge_collector(kept));
    ASSERT_EQ(TREX_delete_collectors(&appl), 0);
    // Deleting clears the field as well as the object, so appl is not left with a tag that leads
    // nowhere. The target collector is held by the feature, and both it and its field stay.
    EXPECT_EQ(appl.tool_sets[0]->collector, NULL_TAG);
    EXPECT_FALSE(OM_valid_pointer(TAG_ask_pointer_of_tag(loose)));
    EXPECT_EQ(appl.target_sets[0]->collector, kept);
}

TEST_F(TrexTest, TheSheetNormalIsThatOfTheNearestFace) {
    const hx::entity::Entity* sheet = hx::entity::find(target_sheet);
    // The point lies in the plane of the sheet, off the middle of the grid, so the call has to
    // pick one face as the nearest.
    const double near_second[3] = {1.6, 0.5, 0};
    double normal[3] = {};
    ASSERT_EQ(GEN_PKTPAD_get_sheet_normal(sheet->kernel, near_second, normal), 0);
    EXPECT_EQ(normal[2], 1.0);
    // A block is a solid body. The call answers with an error instead of choosing one of its
    // faces.
    EXPECT_EQ(GEN_PKTPAD_get_sheet_normal(hx::entity::find(hx::topology::create_block(part))->kernel, near_second,
                                          normal),
              GEN_PKTPAD_ERR_NOT_A_SHEET);
}

}  // namespace trex_test
