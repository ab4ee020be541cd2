// The reference items: the matches found when the items are built, the
// marks of the reference list, the reference the engine works on next, the
// pick flags of a direction, the prompt line, the completion of the map and
// the end of the engine.
#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxentity/entity.h"
#include "hxfeature/parms_classes.h"
#include "standin/host_call.h"
#include "hxmodel/cmcp.h"
#include "hxmodel/cmcp_references.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxsteps/sc_collector.h"
#include "standin/journal.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"
#include "udf/cmcp_ref_engine.h"
#include "udf/cmcp_ref_items.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Index of the first reference item. The four slots before it belong to the caller, and the
// expected indexes below are all given relative to it.
constexpr int kFirst = 4;

// Three face references of a definition part and a work part whose faces
// can match them; the engine's records as a placement fills them.
class ReferenceItemsTest : public HostTest {
protected:
    // Every test starts with three face entries that take part in the apply and have no match. The
    // first name has leading blanks on purpose: its row later reads "Top face", so the blanks are
    // dropped and the first letter is raised.
    void SetUp() override {
        HostTest::SetUp();
        map = OM_create_tag_map();
        unmapped = OM_create_tag_set();
        CMCP_init_cmcp_parent_select_array(entries, 3);
        const char* names[] = {"  top face", "side face", "bottom face"};
        for (int i = 0; i < 3; ++i) {
            entries[i].reference = definition_faces[i];
            std::snprintf(entries[i].name, sizeof entries[i].name, "%s", names[i]);
            entries[i].map_on_apply = true;
        }
        CMCP_init_cmcp_sc_data(&sc_data);
        copy_data = {entries, 3, map};
        CMCP_init_cmcp_appl_data(&sc_data, nullptr, &copy_data, &appl);
    }
    // Ends the engine before its entries, set and map go away. Some tests have ended it already,
    // one of them through an exception, so ending it a second time has to work.
    void TearDown() override {
        CMCP_ref_end_dialog(&appl);
        for (CMCP_parent_select_c& e : entries) CMCP_free_cmcp_parent_select(&e);
        OM_delete_object(unmapped);
        OM_delete_object(map);
        HostTest::TearDown();
    }

    // Returns the index that the builder reports. A count below 3 offers only the first entries to
    // the builder, while copy_data still lists all three.
    int build(int count = 3, int mode = 0) {
        return CMCP_ref_set_item(entries, count, nullptr, items, kFirst, mode, map, unmapped, prompt, &appl);
    }
    // The rows the list shows when the dialog loads it.
    std::vector<std::string> loaded_rows() {
        std::vector<std::string> rows;
        const MT_item_s& list = items[kFirst + 1];
        // The lambda captures nothing, so it can be passed as a plain function, and the vector
        // travels through the untyped argument. Each row is copied into a string, so the result
        // stays valid after the engine releases its texts.
        list.list_load(&rows, [](void* into, const char* row) { static_cast<std::vector<std::string>*>(into)->push_back(row); },
                       list.list_client_data);
        return rows;
    }
    std::vector<tag_t> unmapped_references() {
        int n = 0;
        tag_t* members = nullptr;
        // The flattened array belongs to the caller, so it is copied and then freed. For an empty
        // set n stays 0 and the result is an empty vector.
        OM_flatten_tag_set(unmapped, &n, &members);
        std::vector<tag_t> out(members, members + n);
        SM_free(members);
        return out;
    }
    // Looks up whatever the entry refers to now, so it still works in tests that replace
    // entries[0].reference with a collector or a feature.
    tag_t match(int i) { return OM_lookup_in_tag_map(map, entries[i].reference); }
    int current() { return brevel::udf::reference_engine().current; }

    FixturePart definition{"definition"};
    // Must stay declared after definition, which it reads while the fixture is being constructed.
    // SetUp then relies on it for the entries.
    std::vector<tag_t> definition_faces = hx::entity::find(definition.solid(4))->faces;
    FixturePart work{"work"};
    std::vector<tag_t> faces = hx::entity::find(work.solid(4))->faces;
    Norvik::OM_tag_map* map = nullptr;
    Norvik::OM::Set* unmapped = nullptr;
    CMCP_parent_select_c entries[3];
    CMCP_sc_data_t sc_data{};
    CMCP_copy_data_t copy_data{};
    CMCP_appl_data_t appl{};
    MT_item_s items[kFirst + 5] = {};
    char prompt[64] = "Select the reference";
};

TEST_F(ReferenceItemsTest, ItemsTakeTheirPlacesAndAnEmptyListBuildsNothing) {
    EXPECT_EQ(CMCP_ref_ask_num_item(entries), 3);
    EXPECT_EQ(CMCP_ref_ask_num_item(nullptr), 0);
    // With no references the index comes back unchanged as 4 and that slot still has kind 0, which
    // can be checked because items starts out zeroed.
    EXPECT_EQ(build(0), kFirst) << "no entries and no steps: nothing built";
    EXPECT_EQ(items[kFirst].kind, 0);

    // The result is the index of the last item written, not of the next free slot: five items fill
    // 4 to 8, and 8 holds the close callback.
    EXPECT_EQ(build(), kFirst + 4);
    EXPECT_EQ(items[kFirst].kind, MT_SELECTION_ITEM);
    EXPECT_EQ(items[kFirst + 1].kind, MT_LIST_ITEM);
    EXPECT_STREQ(items[kFirst + 2].label, "Reverse Direction");
    EXPECT_STREQ(items[kFirst + 3].label, "Complete reference and start next reference");
    EXPECT_EQ(items[kFirst + 4].kind, MT_CLOSE_CB_ITEM);
    EXPECT_EQ(current(), -1) << "no reference is current until the dialog chooses one";
}

// A host error while the pick points are forgotten still ends the engine:
// its list texts are given back (the fixture's balance check) and no
// reference is held.
TEST_F(ReferenceItemsTest, EndOfTheEngineCompletesWhenTheHostFailsToForgetPickPoints) {
    build();
    // Loading the rows makes the engine create its list texts. Without them the failing end below
    // would have nothing to give back.
    EXPECT_FALSE(loaded_rows().empty());
    hx::program_next("CMCP_init_object_pick_point").throws(77);
    // The error has to reach the caller, and the checks after it show that the engine was emptied
    // all the same, before or while the exception passed through.
    EXPECT_THROW(CMCP_ref_end_dialog(&appl), Norvik::Error::Exception);
    EXPECT_EQ(brevel::udf::reference_engine().entries, nullptr);
    EXPECT_EQ(brevel::udf::reference_engine().count, 0);
}

TEST_F(ReferenceItemsTest, NameMatchesMarkTheRowsAndLeaveOnlyTheUnmatchedUnmapped) {
    struct Case {
        const char* what;
        std::vector<int> named;  // references with a name match in the work part
        std::vector<std::string> rows;
    };
    // In the second case references 0 and 2 have name matches, so row 1 is marked (-) and the
    // unmapped set holds just the second face.
    const Case cases[] = {
        {"all matched", {0, 1, 2}, {"(+)_Top face", "(+)_Side face", "(+)_Bottom face"}},
        {"the second without a match", {0, 2}, {"(+)_Top face", "(-)_Side face", "(+)_Bottom face"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMCP_ref_end_dialog(&appl);
        // Removes what the round before left. Entering NULL_TAG as the match makes a later lookup
        // report the reference as unmapped.
        for (int i = 0; i < 3; ++i) {
            hx::cmcp::set_name_match(definition_faces[i], NULL_TAG);
            CMCP_insert_ref_object_to_map(map, entries[i].reference, NULL_TAG);
        }
        // The loop runs over a copy of the set's members, so removing them from the set does not
        // disturb it.
        for (tag_t t : unmapped_references()) OM_remove_from_tag_set(unmapped, t);
        for (int i : c.named) hx::cmcp::set_name_match(definition_faces[i], faces[i]);

        build();
        EXPECT_THAT(loaded_rows(), ElementsAreArray(c.rows));
        std::vector<tag_t> expected_unmapped;
        for (int i = 0; i < 3; ++i) {
            const bool named = std::find(c.named.begin(), c.named.end(), i) != c.named.end();
            EXPECT_EQ(match(i), named ? faces[i] : NULL_TAG);
            // Collected in the order of the entries, because the comparison below also checks the
            // order of the unmapped set.
            if (!named) expected_unmapped.push_back(entries[i].reference);
        }
        EXPECT_EQ(unmapped_references(), expected_unmapped);
    }
}

TEST_F(ReferenceItemsTest, ACollectorIsRebuiltFromItsMatchedInputsOrStaysUnmapped) {
    SC_rule_s rules[2] = {};
    rules[0].type = rules[1].type = SC_RULE_FACES;
    rules[0].seed = definition_faces[0];
    rules[1].seed = definition_faces[1];
    const tag_t collector = OM_ask_object_tag(SC_collectorFactory::from_rules(definition.tag(), 2, rules));
    // The collector takes the place of the first face, and only this entry is built. Its two input
    // faces are not references, so their matches have to be found by name.
    entries[0].reference = collector;

    // The first build has a match for only one of the two inputs. The collector must stay unmapped
    // as a whole and not be made with a single face.
    hx::cmcp::set_name_match(definition_faces[0], faces[0]);
    build(1);
    EXPECT_EQ(match(0), NULL_TAG) << "one input without a match";
    EXPECT_THAT(unmapped_references(), ElementsAre(collector));

    CMCP_ref_end_dialog(&appl);
    // The first build put the collector in this set. It is taken out here so that the empty set at
    // the end shows that the second build did not add it again.
    OM_remove_from_tag_set(unmapped, collector);
    hx::cmcp::set_name_match(definition_faces[1], faces[1]);
    build(1);
    const tag_t rebuilt = match(0);
    ASSERT_NE(rebuilt, NULL_TAG);
    EXPECT_NE(rebuilt, collector);
    int n = 0;
    tag_t* members = nullptr;
    SC_collector_ask_members(rebuilt, &n, &members);
    EXPECT_THAT(std::vector<tag_t>(members, members + n), ElementsAre(faces[0], faces[1]));
    SM_free(members);
    EXPECT_TRUE(unmapped_references().empty());
}

TEST_F(ReferenceItemsTest, APickOnTheFirstOfThreeWithTheSecondMappedMovesToTheThird) {
    // Maps the middle reference in advance. After a pick for reference 0, the next one to work on
    // must then be 2, as 1 already has its match.
    CMCP_insert_ref_object_to_map(map, entries[1].reference, faces[1]);
    build(3, 1);  // every reference may be visited
    CMCP_ref_map_CB(&appl, nullptr);
    EXPECT_EQ(current(), 0);

    SEL_pick_data_s pick{SEL_REASON_SELECT, SEL_REASON_SELECT, faces[0], {}, NULL_TAG, nullptr};
    CMCP_selectCB(nullptr, &appl, &pick);
    EXPECT_EQ(match(0), faces[0]);
    EXPECT_EQ(current(), 2);

    // The pick is used again with another face. It goes to reference 2 because that one is
    // current, and nothing in the pick itself says so.
    pick.object = faces[2];
    CMCP_selectCB(nullptr, &appl, &pick);
    EXPECT_EQ(current(), -1) << "every reference mapped: none is current";
    EXPECT_EQ(journal().named("prompt").back().fields[0], "Select the reference");
}

TEST_F(ReferenceItemsTest, APromptNamesEachTypeOfTheReferenceOnce) {
    // The third triple repeats the first. The three name Face, Edge and Face, and the prompt has
    // to read "Face/Edge" with no second Face.
    const SEL_filter_triple_s triples[] = {{70, 2, -1}, {70, 3, -1}, {70, 2, -1}};
    // Copied into host memory and not pointed at the local array, because the entry is freed in
    // TearDown, when this test's locals no longer exist.
    entries[0].triples = static_cast<SEL_filter_triple_s*>(SM_alloc(sizeof triples));
    std::memcpy(entries[0].triples, triples, sizeof triples);
    entries[0].triple_count = 3;
    build();
    CMCP_ref_map_CB(&appl, nullptr);
    EXPECT_EQ(journal().named("prompt").back().fields[0], "Select the reference -  Face/Edge");
}

// Refuses exactly the tag that data points to and accepts everything else, NULL_TAG included. That
// tag is read at each call, so it must outlive the filter's use.
int refuse_second_face(tag_t candidate, int, void* data) {
    return candidate == *static_cast<tag_t*>(data) ? 0 : 1;
}

TEST_F(ReferenceItemsTest, TheFilterTakesAFeatureForItsFaceAndLetsTheClientDecide) {
    const tag_t feature = work.feature(Norvik::BLOCK_PARMSClassId, "Block");
    const tag_t definition_feature = definition.feature(Norvik::BLOCK_PARMSClassId, "Block");
    entries[0].reference = definition_feature;
    build(1);
    CMCP_ref_map_CB(&appl, nullptr);

    tag_t refused = faces[1];
    // The client is asked about a face the engine would take, so the refusal of faces[1] and the
    // acceptance of faces[2] differ only by the client's answer.
    appl.client_filter = refuse_second_face;
    appl.client_filter_data = &refused;
    tag_t candidate = faces[1];
    EXPECT_EQ(CMCP_filterCB(&candidate, 70, &appl, nullptr), 0);
    candidate = faces[2];
    EXPECT_EQ(CMCP_filterCB(&candidate, 70, &appl, nullptr), 1);
    candidate = NULL_TAG;
    // The client would accept NULL_TAG, since it differs from the refused face. The 0 therefore
    // comes from the engine's own check.
    EXPECT_EQ(CMCP_filterCB(&candidate, 0, &appl, nullptr), 0) << "nothing to load";

    // The client is removed so that the last answer is the engine's alone. The host is then made
    // to name the feature that the displayed face belongs to.
    appl.client_filter = nullptr;
    hx::program("MOD_UI_ask_ref_of_disp_entity").returns(static_cast<long long>(feature));
    candidate = faces[0];
    EXPECT_EQ(CMCP_filterCB(&candidate, 70, &appl, nullptr), 1);
    EXPECT_EQ(candidate, feature) << "a feature reference takes the face's feature";
}

TEST_F(ReferenceItemsTest, ALinePickedNearItsEndThenNearItsStartTurnsTheDirectionOnce) {
    const tag_t line = hx::entity::create_curve(work.tag(), ENTITY_TYPE_LINE);
    // The line runs from x = 0 to x = 10, so its middle is at 5: a pick at 9 lies near the end,
    // and picks at 1 and 2 lie near the start.
    hx::skin::set_curve_points(line, {{0, 0, 0}, {10, 0, 0}});
    build(1);
    CMCP_ref_map_CB(&appl, nullptr);

    auto flags_after_pick = [&](tag_t curve, double x) {
        CMCP_ref_map_CB(&appl, nullptr);  // the one reference current again
        // After the first pick the only reference is mapped and the callback would leave none
        // current. It is made current by hand so that the next pick goes to it again.
        brevel::udf::reference_engine().current = 0;
        SEL_pick_data_s pick{SEL_REASON_SELECT, SEL_REASON_SELECT, curve, {x, 0, 0}, NULL_TAG, nullptr};
        CMCP_selectCB(nullptr, &appl, &pick);
        double point[3] = {};
        int reverse = 0, start_side = 0;
        CMCP_ask_object_pick_point(entries[0].reference, curve, point, &reverse, &start_side);
        return std::array<int, 2>{reverse, start_side};
    };
    EXPECT_EQ(flags_after_pick(line, 9), (std::array<int, 2>{0, 0})) << "near the end: as picked";
    EXPECT_EQ(flags_after_pick(line, 1), (std::array<int, 2>{1, 1})) << "near the start: turned once";
    // A second pick near the start must set the same flags again. If each such pick toggled them,
    // this one would return to 0 and 0.
    EXPECT_EQ(flags_after_pick(line, 2), (std::array<int, 2>{1, 1})) << "the start again: no further turn";
}

TEST_F(ReferenceItemsTest, ReverseDirectionOnASectionReversesItAndClearsBothFlags) {
    const tag_t line = hx::entity::create_curve(work.tag(), ENTITY_TYPE_LINE);
    hx::skin::set_curve_points(line, {{0, 0, 0}, {10, 0, 0}});
    const double tolerances[3] = {0.01, 0.01, 0.5};
    const tag_t section = OM_ask_object_tag(hx::collectors::new_section(work.tag(), tolerances, {line}));
    build(1);
    CMCP_ref_map_CB(&appl, nullptr);
    // The section is entered after the callback, and the current object is set by hand below,
    // which gives the state after a section was picked without sending a pick.
    CMCP_insert_ref_object_to_map(map, entries[0].reference, section);
    const double at[3] = {1, 0, 0};
    // Both flags start at 1, so the two zeros expected below show that they were cleared and not
    // merely left alone.
    CMCP_set_object_pick_point(entries[0].reference, section, at, 1, 1);
    brevel::udf::reference_engine().current_object = section;

    CMCP_direction_CB(nullptr, &appl, nullptr);
    double point[3] = {};
    // Set to 1 so that the zeros must have been written by the lookup. Its return value of 1 tells
    // that a pick point is still stored for this pair.
    int reverse = 1, start_side = 1;
    ASSERT_EQ(CMCP_ask_object_pick_point(entries[0].reference, section, point, &reverse, &start_side), 1);
    EXPECT_EQ(reverse, 0);
    EXPECT_EQ(start_side, 0);
    EXPECT_TRUE(journal().contains("SC_section_reverse"));
}

// The three entries show three outcomes of one apply: the first is matched and brings an implied
// object, the second has no match and is mapped to itself, and the third is excluded and stays
// unmapped.
TEST_F(ReferenceItemsTest, ApplyKeepsReusableParentsInModeTwoAndAddsImpliedObjects) {
    CMCP_insert_ref_object_to_map(map, entries[0].reference, faces[0]);
    // States that matching the first reference to this face also matches definition face 3 to work
    // face 3. Face 3 is not an entry, so only the apply can put it in the map.
    hx::cmcp::set_implied(entries[0].reference, faces[0], {{definition_faces[3], faces[3]}});
    entries[2].map_on_apply = false;
    build(3, 2);
    CMCP_ref_apply();
    EXPECT_EQ(OM_lookup_in_tag_map(map, definition_faces[3]), faces[3]) << "implied by the first match";
    EXPECT_EQ(match(1), entries[1].reference) << "a reusable parent keeps itself";
    EXPECT_EQ(match(2), NULL_TAG) << "not taking part in the apply";
}

TEST_F(ReferenceItemsTest, TheEndEmptiesTheEngineAndLeavesTheCallersMapAndEntries) {
    CMCP_insert_ref_object_to_map(map, entries[0].reference, faces[0]);
    build();
    // Makes a reference current before the end, so that the -1 expected afterwards shows a reset
    // and not a value that was there from the start.
    CMCP_ref_map_CB(&appl, nullptr);
    CMCP_ref_end_dialog(&appl);
    const brevel::udf::ReferenceEngine& e = brevel::udf::reference_engine();
    EXPECT_EQ(e.entries, nullptr);
    EXPECT_EQ(e.current, -1);
    EXPECT_EQ(e.count, 0);
    // The map and the entries belong to the caller. The engine lets go of them without clearing
    // them, so both are read again here after its end.
    EXPECT_EQ(match(0), faces[0]);
    EXPECT_EQ(entries[0].reference, definition_faces[0]);
    double point[3] = {};
    int reverse = 0, start_side = 0;
    EXPECT_EQ(CMCP_ask_object_pick_point(entries[0].reference, faces[0], point, &reverse, &start_side), 0)
        << "pick points forgotten";
}

}  // namespace
