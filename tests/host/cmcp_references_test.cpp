// The copy/paste services the reference items rely on: the outside parents
// of a feature list as reference entries, the pick points of (reference,
// object) pairs, the reference map with the pairs a match implies, what the
// references put out, and the feature copy buffer.
#include "hxmodel/cmcp_references.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hxcore/om_error.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxentity/entity.h"
#include "hxfeature/bref.h"
#include "hxfeature/cm_object.h"
#include "hxfeature/eref.h"
#include "hxfeature/frec_relations.h"
#include "hxmodel/cmcp.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "hxsteps/sc_collector.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"
#include "support/tag_sets.h"

namespace {

// base <- rib; base, rib <- boss; boss <- pocket. Copying boss and pocket
// takes base and rib along as outside parents.
class CmcpReferencesTest : public HostTest {
protected:
    // The part is a member, so it exists before SetUp runs, and gtest makes a new fixture object
    // for each test: what one test deletes or changes in it does not reach the next.
    FixturePart part{"bracket"};
    tag_t solid = NULL_TAG, base = NULL_TAG, rib = NULL_TAG, boss = NULL_TAG, pocket = NULL_TAG;

    void SetUp() override {
        HostTest::SetUp();
        // One body carries all four features. The tests below index its faces from 0 up to 5, so
        // it must keep at least six faces, and an edge besides.
        solid = part.solid(6);
        base = part.feature(Norvik::BLOCK_PARMSClassId, "Block", {solid});
        rib = part.feature(Norvik::BLOCK_PARMSClassId, "Rib", {solid});
        boss = part.feature(Norvik::BLOCK_PARMSClassId, "Boss", {solid});
        pocket = part.feature(Norvik::BLOCK_PARMSClassId, "Pocket", {solid});
        ASSERT_EQ(hx::feature::set_parents(rib, {base}), 0);
        ASSERT_EQ(hx::feature::set_parents(boss, {base, rib}), 0);
        // The order inside the braces matters: later tests expect outside parents in the order
        // they are given here, so pocket alone yields boss before base. A failed ASSERT in SetUp
        // also keeps the test body from running on a half-built tree.
        ASSERT_EQ(hx::feature::set_parents(pocket, {boss, base}), 0);
    }

    // Looks the record up from the tag at each call. A test that needs the record of a deleted
    // feature must therefore fetch it before the deletion.
    FEATURE_RECORD_p_t rec(tag_t feature) { return hx::feature::record(feature); }
};

// Walks the list feature by feature. Boss gives base and rib; pocket gives boss, which is in the
// list itself, and base, which is already taken. What is left is base, rib, in the order first
// met.
TEST_F(CmcpReferencesTest, OutsideParentsOfTwoFeaturesComeInOrderWithTheirPickPoints) {
    FEATURE_RECORD_p_t list[] = {rec(boss), rec(pocket)};
    CMCP_parent_select_c* parents = nullptr;
    int count = 0;
    Norvik::OM::Set* set = nullptr;
    // On success the entry array and the set both belong to the caller, and they are released
    // separately: the array with its own free function, the set as an object.
    ASSERT_EQ(CMCP_ask_ext_parents_of_frecs(list, 2, true, false, false, &parents, &count, &set), 0);
    ASSERT_EQ(count, 2);  // boss is in the list; base is asked twice and comes once
    EXPECT_EQ(parents[0].reference, base);
    EXPECT_EQ(parents[1].reference, rib);
    EXPECT_EQ(std::string(parents[0].name), hx::feature::name_of(rec(base)));
    EXPECT_EQ(std::string(parents[1].name), hx::feature::name_of(rec(rib)));
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(parents[i].triple_count, 0);  // a feature: any solid or curve feature
        EXPECT_EQ(parents[i].scope, 1);         // it lies in the work part
        EXPECT_TRUE(parents[i].map_on_apply);
        EXPECT_TRUE(parents[i].rule_option);
    }
    // The set holds the same parents as the entries, as plain tags, for callers that need only
    // membership.
    EXPECT_EQ(tag_set_members(set), (std::vector<tag_t>{base, rib}));

    // The pick points the host keeps for the pairs come back with the entries.
    const tag_t face = hx::entity::find(solid)->faces[0];
    const double at[3] = {1, 2, 3};
    // Both calls use the same face and differ in the reference and the two flags. If points were
    // kept by object alone, the second call would overwrite the first and base would come back
    // with the flags 0, 1 instead of 1, 0.
    CMCP_set_object_pick_point(parents[0].reference, face, at, 1, 0);
    CMCP_set_object_pick_point(parents[1].reference, face, at, 0, 1);
    // Pocket never got a point for this face. Its row expects the answer 0 and cleared outputs,
    // not outputs left as they were.
    struct Case {
        tag_t reference;
        int kept, reverse, start_side;
        double x;
    } cases[] = {{base, 1, 1, 0, 1}, {rib, 1, 0, 1, 1}, {pocket, 0, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        // The presets 9 and 7 occur in none of the expected rows, so an output that the call
        // leaves unwritten shows up as a mismatch.
        double point[3] = {9, 9, 9};
        int reverse = 7, start_side = 7;
        EXPECT_EQ(CMCP_ask_object_pick_point(c.reference, face, point, &reverse, &start_side), c.kept);
        EXPECT_EQ(reverse, c.reverse);
        EXPECT_EQ(start_side, c.start_side);
        EXPECT_EQ(point[0], c.x);
    }

    // Without the first option the entries stay out of the apply step.
    CMCP_free_cmcp_parent_select_array(parents, count);
    // The array and the set must go before the next call, which writes a new array into the same
    // pointer; the old one could no longer be reached after that.
    OM_delete_object(set);
    // The last argument may be null when the caller wants no set. The count stays 2: the first
    // option changes only how the entries are marked, not which parents are found.
    ASSERT_EQ(CMCP_ask_ext_parents_of_frecs(list, 2, false, false, false, &parents, &count, nullptr), 0);
    ASSERT_EQ(count, 2);
    EXPECT_FALSE(parents[0].map_on_apply);
    CMCP_free_cmcp_parent_select_array(parents, count);
}

// Each refusal must leave all three outputs cleared, so that a caller who ignores the status finds
// no entries, a count of 0 and no set.
TEST_F(CmcpReferencesTest, RefusedFeatureListsMakeNothing) {
    const tag_t gone = part.feature(Norvik::BLOCK_PARMSClassId, "Gone", {solid});
    // Taken while the feature still lives, because afterwards the pointer is the only handle left
    // to a record whose feature is gone.
    FEATURE_RECORD_p_t stale = rec(gone);
    ASSERT_TRUE(hx::feature::delete_feature(gone));
    // The live boss comes first, so the call meets a good entry before the bad one. The result
    // must still be empty: one stale record refuses the whole list, not just its own share.
    FEATURE_RECORD_p_t with_stale[] = {rec(boss), stale};
    FEATURE_RECORD_p_t with_null[] = {nullptr};
    struct Case {
        const char* what;
        FEATURE_RECORD_p_t* features;
        int count;
        int status;
    } cases[] = {
        {"negative count", with_stale, -1, CMCP_ERR_BAD_ARGUMENT},
        {"no array", nullptr, 1, CMCP_ERR_BAD_ARGUMENT},
        {"a deleted feature", with_stale, 2, CMCP_ERR_NO_OBJECT},
        {"a null entry", with_null, 1, CMCP_ERR_NO_OBJECT},
    };
    // Serves only as a non-null address for the output pointers below. Nothing reads it as entries
    // or as a set.
    CMCP_parent_select_c junk[1];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMCP_parent_select_c* parents = junk;  // must be cleared
        int count = 5;
        auto* set = reinterpret_cast<Norvik::OM::Set*>(junk);
        EXPECT_EQ(CMCP_ask_ext_parents_of_frecs(c.features, c.count, true, false, false, &parents, &count, &set),
                  c.status);
        EXPECT_EQ(parents, nullptr);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(set, nullptr);
    }
    // Without memory for the entries nothing is handed out, and nothing left behind.
    hx::fail_nth_allocation(1);
    CMCP_parent_select_c* none = junk;
    int none_count = 5;
    Norvik::OM::Set* none_set = nullptr;
    // Boss has two parents outside this list, base and rib, so the call has entries to make and
    // cannot get by without memory.
    FEATURE_RECORD_p_t boss_only[] = {rec(boss)};
    EXPECT_EQ(CMCP_ask_ext_parents_of_frecs(boss_only, 1, true, false, false, &none, &none_count, &none_set),
              OM_ERR_NO_MEMORY);
    // Disarmed before the checks and the calls that follow, which must run with allocation working
    // normally again.
    hx::disarm_faults();
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(none_count, 0);
    EXPECT_EQ(none_set, nullptr);

    // An empty list has no parents, and an empty set.
    CMCP_parent_select_c* parents = nullptr;
    int count = 3;
    Norvik::OM::Set* set = nullptr;
    // A null array is accepted here because the count is 0; with a count of 1 the same null was
    // refused above. The entry pointer stays null, yet the set is a real, empty object that the
    // caller has to delete.
    ASSERT_EQ(CMCP_ask_ext_parents_of_frecs(nullptr, 0, true, false, false, &parents, &count, &set), 0);
    EXPECT_EQ(parents, nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(tag_set_members(set).empty());
    OM_delete_object(set);
}

// Covers both ways to copy an entry. They differ in the reference and the name, and agree in
// giving the target its own filter triples, its own set of equivalent references and the snapping
// flag.
TEST_F(CmcpReferencesTest, CopiesOfEntriesOwnTheirFilterAndSets) {
    const tag_t face = hx::entity::find(solid)->faces[1];
    CMCP_parent_select_c from;
    CMCP_init_cmcp_parent_select(&from);
    from.reference = face;
    std::strcpy(from.name, "Face of the block");
    // Derives the filter from an example object: a face gives one triple, solid with subtype face,
    // which then admits other faces as well. The triples are allocated and belong to the entry.
    ASSERT_EQ(CMCP_ask_triple_of_tag(face, &from.triples, &from.triple_count, &from.scope), 0);
    ASSERT_EQ(from.triple_count, 1);
    EXPECT_EQ(from.triples[0].type, ENTITY_TYPE_SOLID);
    EXPECT_EQ(from.triples[0].subtype, ENTITY_SUBTYPE_FACE);
    EXPECT_EQ(from.scope, 1);
    from.equivalent_refs = OM_create_tag_set();
    OM_insert_into_tag_set(from.equivalent_refs, base);
    from.snapping = 1;

    CMCP_parent_select_c entries[2];
    CMCP_init_cmcp_parent_select_array(entries, 2);
    // Reference and name are filled in before the copy, because the check below is that the old
    // form leaves exactly these two alone.
    entries[1].reference = rib;
    std::strcpy(entries[1].name, "Collapsed rib");
    CMCP_copy_cmcp_parent_select(&from, &entries[0]);
    CMCP_copy_old_cmcp_parent_select(&from, &entries[1]);
    // The source is freed before the copies are looked at. Were a copy to share its triples or its
    // set, the loop below would read freed memory and then free it a second time.
    CMCP_free_cmcp_parent_select(&from);  // the copies keep theirs

    EXPECT_EQ(entries[0].reference, face);
    EXPECT_STREQ(entries[0].name, "Face of the block");
    EXPECT_EQ(entries[1].reference, rib);  // the old form keeps the entry's own reference and name
    EXPECT_STREQ(entries[1].name, "Collapsed rib");
    for (CMCP_parent_select_c& e : entries) {
        ASSERT_EQ(e.triple_count, 1);
        EXPECT_EQ(e.triples[0].subtype, ENTITY_SUBTYPE_FACE);
        EXPECT_EQ(tag_set_members(e.equivalent_refs), std::vector<tag_t>{base});
        EXPECT_TRUE(e.snapping);
        // Face 2 is neither the entry's reference nor one of its equivalents. It passes because
        // the filter compares type and subtype, not the object.
        EXPECT_TRUE(CMCP_check_selection(hx::entity::find(solid)->faces[2], &e));
        EXPECT_FALSE(CMCP_check_selection(solid, &e));  // a body is no face
        CMCP_free_cmcp_parent_select(&e);
        // Freeing an entry also nulls its pointers, so the entry does not keep addresses of
        // released memory.
        EXPECT_EQ(e.triples, nullptr);
        EXPECT_EQ(e.equivalent_refs, nullptr);
    }

    // Again just a non-null address, which the refused call must replace with null. It must not be
    // freed.
    SEL_filter_triple_s* triples = reinterpret_cast<SEL_filter_triple_s*>(&from);
    int triple_count = 4, scope = 4;
    EXPECT_EQ(CMCP_ask_triple_of_tag(NULL_TAG, &triples, &triple_count, &scope), CMCP_ERR_NO_OBJECT);
    EXPECT_EQ(triples, nullptr);
    EXPECT_EQ(triple_count, 0);
}

// Pick points live in the host between calls, so this test follows one store through replacing,
// switching off, switching on and emptying.
TEST_F(CmcpReferencesTest, PickPointsAreReplacedResetAndNotKeptWhileDisabled) {
    const double first[3] = {1, 0, 0}, second[3] = {0, 2, 0};
    CMCP_set_object_pick_point(NULL_TAG, solid, first, 0, 0);  // the object alone
    // The same pair as the line before with other values. The store keeps one point per pair: the
    // y of 2 and the reverse flag of 1 read back below can only come from this second call.
    CMCP_set_object_pick_point(NULL_TAG, solid, second, 1, 0);
    double point[3];
    int reverse = 0, start_side = 0;
    ASSERT_EQ(CMCP_ask_object_pick_point(NULL_TAG, solid, point, &reverse, &start_side), 1);
    EXPECT_EQ(point[1], 2);
    EXPECT_EQ(reverse, 1);

    CMCP_disable_pick_point_temporally();
    // Set while disabled, the point is dropped and not held back: enabling again does not bring it
    // to light, and the query for this pair answers 0.
    CMCP_set_object_pick_point(base, solid, first, 0, 1);
    CMCP_enable_pick_point();
    EXPECT_EQ(CMCP_ask_object_pick_point(base, solid, point, &reverse, &start_side), 0);
    EXPECT_EQ(CMCP_ask_object_pick_point(NULL_TAG, solid, point, &reverse, &start_side), 1);  // kept before stays

    // Empties the store, including the point that had come through the disabled stretch.
    CMCP_init_object_pick_point();
    EXPECT_EQ(CMCP_ask_object_pick_point(NULL_TAG, solid, point, &reverse, &start_side), 0);
}

// Two sources fill the map: direct matches, where the latest wins, and implied pairs, which only
// fill gaps. An implied pair never overrides a match that is already there.
TEST_F(CmcpReferencesTest, TheMapTakesMatchesAndThePairsTheyImply) {
    const std::vector<tag_t>& faces = hx::entity::find(solid)->faces;
    Norvik::OM_tag_map* map = OM_create_tag_map();
    Norvik::OM::Set* unmapped = OM_create_tag_set();
    OM_insert_into_tag_set(unmapped, faces[2]);
    OM_insert_into_tag_set(unmapped, faces[3]);

    ASSERT_EQ(CMCP_insert_ref_object_to_map(map, faces[0], faces[1]), 0);
    ASSERT_EQ(CMCP_insert_ref_object_to_map(map, faces[0], faces[4]), 0);  // a new match replaces the old
    EXPECT_EQ(OM_lookup_in_tag_map(map, faces[0]), faces[4]);
    // Face 3 is matched with itself so that the implied pair 3 -> 0 below runs into an existing
    // match. It stays in the unmapped set, since this call is given only the map.
    ASSERT_EQ(CMCP_insert_ref_object_to_map(map, faces[3], faces[3]), 0);
    struct Refused {
        Norvik::OM_tag_map* map;
        tag_t reference, object;
        int status;
    } refused[] = {{nullptr, faces[1], faces[1], CMCP_ERR_BAD_ARGUMENT},
                   {map, NULL_TAG, faces[1], CMCP_ERR_NO_OBJECT},
                   {map, faces[1], NULL_TAG, CMCP_ERR_NO_OBJECT}};
    for (const Refused& r : refused) EXPECT_EQ(CMCP_insert_ref_object_to_map(r.map, r.reference, r.object), r.status);
    // Two pairs, for faces 0 and 3: replacing the match of face 0 added none, and neither did the
    // refused calls.
    EXPECT_EQ(map->count(), 2);

    // Mapping face 0 to face 4 implies 2 -> 5 and 3 -> 0; face 3 is mapped already.
    hx::cmcp::set_implied(faces[0], faces[4], {{faces[2], faces[5]}, {faces[3], faces[0]}});
    ASSERT_EQ(CMCP_add_imply_object_to_map(faces[0], faces[4], map, unmapped), 0);
    // Face 2 had no match, so it takes the implied face 5 and leaves the unmapped set. Face 3
    // keeps its own match, and because nothing was added for it, it also stays in the set.
    EXPECT_EQ(OM_lookup_in_tag_map(map, faces[2]), faces[5]);
    EXPECT_EQ(OM_lookup_in_tag_map(map, faces[3]), faces[3]);
    EXPECT_EQ(tag_set_members(unmapped), std::vector<tag_t>{faces[3]});
    EXPECT_EQ(CMCP_add_imply_object_to_map(faces[0], faces[4], nullptr, unmapped), CMCP_ERR_BAD_ARGUMENT);

    OM_delete_object(map);
    OM_delete_object(unmapped);
}

TEST_F(CmcpReferencesTest, AClearedMatchKeepsItsPlaceAndCountsAsUnmapped) {
    const std::vector<tag_t>& faces = hx::entity::find(solid)->faces;
    Norvik::OM_tag_map* map = OM_create_tag_map();
    ASSERT_EQ(CMCP_insert_ref_object_to_map(map, faces[0], faces[1]), 0);
    ASSERT_EQ(CMCP_insert_ref_object_to_map(map, faces[2], faces[3]), 0);
    // A null object clears a match only for a reference the map already knows. For one without a
    // pair it is refused with CMCP_ERR_NO_OBJECT, as the test above shows.
    ASSERT_EQ(CMCP_insert_ref_object_to_map(map, faces[0], NULL_TAG), 0);
    EXPECT_EQ(OM_lookup_in_tag_map(map, faces[0]), NULL_TAG);
    EXPECT_EQ(map->count(), 2) << "the pair keeps its place";
    ASSERT_EQ(CMCP_insert_ref_object_to_map(map, faces[0], faces[4]), 0);
    // The new match goes into the place of the cleared one: face 0 is still the first key, ahead
    // of face 2. Removing and inserting the pair again would have moved it to the end.
    EXPECT_EQ(map->keys()[0], faces[0]);
    EXPECT_EQ(OM_lookup_in_tag_map(map, faces[0]), faces[4]);
    OM_delete_object(map);
}

// The closure carries what the copy needs: the map that says which inputs to replace, and the two
// sets in which sources and copies are noted down.
TEST_F(CmcpReferencesTest, AnIntentCopiesItselfThroughAClosureWithItsInputsReplaced) {
    FixturePart other{"other"};
    const std::vector<tag_t>& faces = hx::entity::find(solid)->faces;
    const std::vector<tag_t>& other_faces = hx::entity::find(other.solid(6))->faces;
    SC_rule_s rules[2] = {};
    rules[0].type = rules[1].type = SC_RULE_FACES;
    rules[0].seed = faces[0];
    rules[1].seed = faces[1];
    const tag_t collector = OM_ask_object_tag(SC_collectorFactory::from_rules(part.tag(), 2, rules));

    int n = 0;
    tag_t* inputs = nullptr;
    // The inputs come back as the seeds of the rules, in rule order, in an array that the caller
    // frees with SM_free.
    ASSERT_EQ(CMCP_ask_sc_ui_parents(collector, &n, &inputs), 0);
    EXPECT_EQ(std::vector<tag_t>(inputs, inputs + n), (std::vector<tag_t>{faces[0], faces[1]}));
    SM_free(inputs);
    EXPECT_EQ(CMCP_ask_sc_ui_parents(faces[0], &n, &inputs), CMCP_ERR_NO_OBJECT);

    Norvik::OM_tag_map* map = OM_create_tag_map();
    OM_insert_into_tag_map(map, faces[0], other_faces[2]);  // faces[1] unmapped: it stays
    Norvik::OM::Set* sources = OM_create_tag_set();
    Norvik::OM::Set* copies = OM_create_tag_set();
    Norvik::CMCP_closure* closure = Norvik::CMCP_closureFactory::with_data(sources, copies, nullptr, map);
    // The copy is made in the other part. Input 0 has an entry in the map and becomes the other
    // part's face 2; input 1 has none and is carried over as it is, so the copy holds one face of
    // each part.
    const tag_t copy = SC_copy_through_closure(collector, closure, other.tag());
    ASSERT_NE(copy, NULL_TAG);
    tag_t* members = nullptr;
    SC_collector_ask_members(copy, &n, &members);
    EXPECT_EQ(std::vector<tag_t>(members, members + n), (std::vector<tag_t>{other_faces[2], faces[1]}));
    SM_free(members);
    // These are the caller's own sets, written through the closure. The collector lands in the
    // sources and its copy in the copies, one for one.
    EXPECT_EQ(tag_set_members(sources), std::vector<tag_t>{collector});
    EXPECT_EQ(tag_set_members(copies), std::vector<tag_t>{copy});
    EXPECT_EQ(SC_copy_through_closure(faces[0], closure, other.tag()), NULL_TAG) << "no intent";
    // Deleting the closure does not delete the sets or the map it was given. They stay with the
    // caller, who deletes them afterwards.
    CMCP_delete_closure(closure);
    OM_delete_object(sources);
    OM_delete_object(copies);
    OM_delete_object(map);
}

TEST_F(CmcpReferencesTest, NameMatchesAnswerOnlyLiveObjectsThatPassTheFilter) {
    const std::vector<tag_t>& faces = hx::entity::find(solid)->faces;
    const tag_t point = hx::entity::create_point(part.tag(), {1, 1, 1});
    const tag_t edge = hx::entity::find(solid)->edges[0];
    CMCP_parent_select_c entry;
    CMCP_init_cmcp_parent_select(&entry);
    // The filter comes from a face, so the entry admits only faces.
    ASSERT_EQ(CMCP_ask_triple_of_tag(faces[0], &entry.triples, &entry.triple_count, &entry.scope), 0);
    hx::cmcp::set_name_match(faces[0], faces[1]);
    // An edge is a live object but no face. It is refused for its type when the entry is given,
    // and returned when the call gets no entry.
    hx::cmcp::set_name_match(faces[2], edge);
    hx::cmcp::set_name_match(faces[3], point);
    // Deleted only after the match was registered, so the name still leads to a tag, but to one
    // without a living object behind it.
    ASSERT_TRUE(hx::entity::delete_entity(point));
    struct Case {
        tag_t named, match;
    } cases[] = {{faces[0], faces[1]}, {faces[2], NULL_TAG}, {faces[3], NULL_TAG}, {faces[4], NULL_TAG}};
    for (const Case& c : cases) EXPECT_EQ(CMCP_find_eid_from_named_eid(c.named, &entry), c.match) << c.named;
    EXPECT_EQ(CMCP_find_eid_from_named_eid(faces[2], nullptr), edge);  // no entry: no filter
    CMCP_free_cmcp_parent_select(&entry);
}

// The same three entries, a collector, a line and a face, are asked twice over: for what each puts
// out before and after mapping, and for their curves with and without the map.
TEST_F(CmcpReferencesTest, OutputsAndCurvesOfReferencesFollowTheMap) {
    const std::vector<tag_t>& faces = hx::entity::find(solid)->faces;
    SEL_selected_object_s picked[2] = {{faces[0], {0, 0, 0}}, {faces[1], {0, 0, 0}}};
    SEL_list_s list{2, picked};
    const tag_t collector = UI_SC_create_collector_from_selection_list(&list, part.tag(), 0, 1, 0);
    ASSERT_NE(collector, NULL_TAG);
    const tag_t line = hx::entity::create_curve(part.tag(), ENTITY_TYPE_LINE);
    hx::skin::set_curve_points(line, {{0, 0, 0}, {5, 0, 0}});
    const tag_t copy = hx::entity::create_curve(part.tag(), ENTITY_TYPE_LINE);
    // The copy lies one unit beside the line in y and is otherwise the same, so a start y of 1
    // tells the mapped curve from the original.
    hx::skin::set_curve_points(copy, {{0, 1, 0}, {5, 1, 0}});

    CMCP_parent_select_c entries[3];
    CMCP_init_cmcp_parent_select_array(entries, 3);
    entries[0].reference = collector;
    entries[1].reference = line;
    entries[2].reference = faces[2];
    Norvik::OM_tag_map* map = OM_create_tag_map();
    OM_insert_into_tag_map(map, line, copy);

    int n = 0;
    Norvik::OM::Set **before = nullptr, **after = nullptr;
    // Both arrays run parallel to the entries: index i holds the outputs of entry i, with an empty
    // set where the map has no match. The set objects and the two arrays are separate allocations,
    // so each set goes first and its array after.
    ASSERT_EQ(CMCP_ask_output_of_ui_parents_of_frecs(3, entries, map, &n, &before, &after), 0);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(tag_set_members(before[0]), (std::vector<tag_t>{faces[0], faces[1]}));  // the collector's members
    EXPECT_EQ(tag_set_members(before[1]), std::vector<tag_t>{line});
    EXPECT_TRUE(tag_set_members(after[0]).empty());  // not mapped
    EXPECT_EQ(tag_set_members(after[1]), std::vector<tag_t>{copy});
    for (int i = 0; i < n; ++i) {
        OM_delete_object(before[i]);
        OM_delete_object(after[i]);
    }
    SM_free(before);
    SM_free(after);

    int count = 0;
    CMCP_wireframe_data_s* curves = nullptr;
    // Without a map the curves are those of the references themselves. Only the line contributes
    // one; the collector of faces and the single face give none, hence a count of 1 for three
    // entries.
    ASSERT_EQ(CMCP_get_wireframe_data(3, entries, nullptr, &count, &curves), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(curves[0].reference, line);
    EXPECT_EQ(curves[0].curve, line);
    EXPECT_EQ(curves[0].end[0], 5);
    CMCP_free_wireframe_data(count, curves);
    // With the map the line is replaced by its match: the curve is the copy.
    ASSERT_EQ(CMCP_get_wireframe_data(3, entries, map, &count, &curves), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(curves[0].curve, copy);
    EXPECT_EQ(curves[0].start[1], 1);
    CMCP_free_wireframe_data(count, curves);

    EXPECT_EQ(CMCP_get_wireframe_data(2, nullptr, map, &count, &curves), CMCP_ERR_BAD_ARGUMENT);
    EXPECT_EQ(CMCP_ask_output_of_ui_parents_of_frecs(-1, entries, map, &n, &before, &after), CMCP_ERR_BAD_ARGUMENT);
    // The pointer still held the address of the array freed above, so null here means that the
    // refused call cleared it.
    EXPECT_EQ(before, nullptr);
    OM_delete_object(map);
}

TEST_F(CmcpReferencesTest, TheCopyBufferKeepsLiveFeaturesOfALoadedPart) {
    // Both records are from one part. The buffer remembers them across calls, but checks them
    // again each time it is asked.
    FEATURE_RECORD_p_t chosen[] = {rec(boss), rec(pocket)};
    ASSERT_EQ(CMCP_set_copy_buffer(2, chosen), 0);

    // A refused copy leaves the buffer as it was.
    FixturePart other{"other"};
    const tag_t foreign = other.feature(Norvik::BLOCK_PARMSClassId, "Foreign", {other.solid(4)});
    // Every record here is live, but they come from two parts, and a copy has to come from one.
    FEATURE_RECORD_p_t mixed[] = {rec(boss), rec(foreign)};
    FEATURE_RECORD_p_t with_null[] = {rec(boss), nullptr};
    EXPECT_EQ(CMCP_set_copy_buffer(2, mixed), CMCP_ERR_NO_OBJECT);
    EXPECT_EQ(CMCP_set_copy_buffer(2, with_null), CMCP_ERR_NO_OBJECT);
    EXPECT_EQ(CMCP_set_copy_buffer(-1, chosen), CMCP_ERR_BAD_ARGUMENT);

    ASSERT_TRUE(hx::feature::delete_feature(pocket));  // gone since the copy
    int count = 0;
    FEATURE_RECORD_p_t* features = nullptr;
    ASSERT_EQ(CMCP_ask_copy_buffer(&count, &features), 0);
    // Pocket was live when copied and is left out now. A deleted feature shortens the answer
    // instead of failing it, and the rest stays usable.
    ASSERT_EQ(count, 1);
    EXPECT_EQ(features[0], rec(boss));
    SM_free(features);

    ASSERT_TRUE(hx::part::change_part(part.tag(), [](hx::part::PartRecord& r) { r.load_state = hx::part::LoadState::partial; },
                                      "partly loaded"));
    // A part that is only partly loaded refuses the whole buffer, even though boss still lives,
    // and both outputs are cleared.
    EXPECT_EQ(CMCP_ask_copy_buffer(&count, &features), CMCP_ERR_PART_NOT_LOADED);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(features, nullptr);
}

TEST_F(CmcpReferencesTest, AGroupTravelsWithItsCopiedFeature) {
    tag_t group = NULL_TAG;
    ASSERT_EQ(hx::feature::make_group(part.tag(), "Cuts", {boss, pocket}, false, &group), 0);
    Norvik::OM::Set* set = OM_create_set();
    // The set holds records, not tags. Adding the group brings the group itself and its two
    // members, three in all; adding boss afterwards changes nothing, as it is in already.
    ASSERT_EQ(CMCP_add_more_features_to_set(rec(group), set), 0);
    ASSERT_EQ(CMCP_add_more_features_to_set(rec(boss), set), 0);  // already there: once
    EXPECT_EQ(OM_sizeof_set(set), 3);
    EXPECT_TRUE(OM_is_member_of_set(set, rec(pocket)));
    EXPECT_EQ(CMCP_add_more_features_to_set(nullptr, set), CMCP_ERR_NO_OBJECT);
    OM_delete_object(set);
}

// The reference and feature-model classes answer for the objects the
// stand-in keeps in its own tables.
TEST_F(CmcpReferencesTest, ReferencesAndFeatureModelObjectsAnswerTheirClasses) {
    const hx::entity::Entity* body = hx::entity::find(solid);
    ASSERT_NE(body, nullptr);
    const tag_t face = body->faces[0];
    const tag_t edge = body->edges[0];
    const tag_t collector = OM_ask_object_tag(SC_CURVEFactory::sc_curve(part.tag()));
    // A tagged object with neither an entity nor a feature behind it, to show that having a tag
    // does not make something a model object.
    const tag_t plain = OM_ask_object_tag(Norvik::OM::ObjectFactory::CreateObject(Norvik::OM::TaggedObjectClassId, 0, nullptr));
    struct Case {
        const char* what;
        tag_t object;
        bool reference, model_object;
    };
    // In each row a reference is also a model object, but not the other way round: body
    // references, features and collectors belong to the wider class only.
    const Case cases[] = {
        {"a reference object of a face", hx::feature::entity_reference(face), true, true},
        {"an edge reference", hx::feature::edge_reference(edge), true, true},
        {"a feature's face reference", hx::feature::face_reference(face), true, true},
        {"a body reference", BREF_ask_bref_of_eidbody(solid), false, true},
        {"a feature", base, false, true},
        {"a collector", collector, false, true},
        {"the face itself", face, false, false},
        {"a plain object", plain, false, false},
        {"no object", NULL_TAG, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Guards the rows that expect no class at all. If the plain object failed to be made, its
        // null tag would give the same two answers and the row would pass without testing
        // anything.
        if (std::strcmp(c.what, "no object") != 0) { ASSERT_NE(c.object, NULL_TAG); }
        EXPECT_EQ(bool(OM_check_tag_class(c.object, Norvik::CM_referenceClassId)), c.reference);
        EXPECT_EQ(bool(OM_check_tag_class(c.object, Norvik::CM_objectClassId)), c.model_object);
    }
}

// A face a feature is placed on travels with a copy of it as a reference of
// the face, after its parent features, while the face lives.
TEST_F(CmcpReferencesTest, PlacementFacesAreOutsideParentsAsReferences) {
    const tag_t face = hx::entity::find(solid)->faces[1];
    hx::cmcp::set_placement_faces(pocket, {face});
    const std::vector<tag_t> placed = hx::cmcp::placement_references_of(pocket);
    ASSERT_EQ(placed.size(), 1u);
    // The reference leads back to the face it was made for, so the entry list can hold the
    // reference and the face is still found through it.
    EXPECT_EQ(hx::feature::referenced_entity(placed[0], ENTITY_SUBTYPE_FACE), face);
    FEATURE_RECORD_p_t list[] = {rec(pocket)};
    CMCP_parent_select_c* entries = nullptr;
    int count = 0;
    ASSERT_EQ(CMCP_ask_ext_parents_of_frecs(list, 1, true, false, false, &entries, &count, nullptr), 0);
    // Boss and base come first, in the order SetUp gave them as parents of pocket, then the
    // placement reference. It is the same object that was asked for above, not a second reference
    // to the face.
    ASSERT_EQ(count, 3);
    EXPECT_EQ(entries[0].reference, boss);
    EXPECT_EQ(entries[1].reference, base);
    EXPECT_EQ(entries[2].reference, placed[0]);
    CMCP_free_cmcp_parent_select_array(entries, count);
}

}  // namespace
