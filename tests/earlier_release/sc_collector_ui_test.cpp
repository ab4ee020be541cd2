// The smart edge and face collector toolkits as a client dialog drives them:
// the method item's entries, picks turned into complete or incomplete
// rules, the client told of a made collector and of a broken rule, an
// incomplete rule's collector deleted at deactivation, "More..." ending the
// client's dialog, and a collector of no rule refused with the undo button
// given back.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "earlier_release/solids/sc_collector_ui.h"
#include "hxcore/om_object.h"
#include "hxdialog/sel.h"
#include "hxentity/entity.h"
#include "hxentity/topology.h"
#include "hxfeature/frec.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

using ::testing::ElementsAre;

// Keeps what the client callback was last told and how often it was called. The flags start at -1,
// so a call that passes 0 can be told from no call.
struct Told {
    int calls = 0;
    tag_t body = NULL_TAG;
    int flags = -1;
    void* collector = nullptr;
};

// The data pointer is the address of the fixture's record, handed over at activation and returned
// with each call.
void tell_edge(DLG_cb_data_s*, void* data, SC_EDGE_s* collector, tag_t body, int flags) {
    auto* told = static_cast<Told*>(data);
    ++told->calls;
    told->body = body;
    told->flags = flags;
    told->collector = collector;
}
// Writes into the same record as the edge callback, so the counts of both add up. A test that
// starts a second phase has to reset the record first.
void tell_face(DLG_cb_data_s*, void* data, SC_FACE_s* collector, tag_t body, int flags) {
    auto* told = static_cast<Told*>(data);
    ++told->calls;
    told->body = body;
    told->flags = flags;
    told->collector = collector;
}

// Holds one edge toolkit and one face toolkit side by side, each with its own state, both
// reporting to the same record.
class CollectorToolkitTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("collectors");
        hx::part::set_work_part(part);
        block = hx::topology::create_block(part);
        edges = hx::entity::find(block)->edges;
        faces = hx::entity::find(block)->faces;
        // Both states are initialised before a test touches them, because the teardown deactivates
        // and frees both even if the test used one.
        SC_EDGE_ui_init_ui_data(&edge);
        SC_FACE_ui_init_ui_data(&face);
    }
    void TearDown() override {
        // Deactivation comes before freeing, as the selection works on the data that is freed.
        // Tests may already have deactivated it, so a second deactivation has to be harmless.
        SC_EDGE_ui_deactivate_selection(&edge);
        SC_FACE_ui_deactivate_selection(&face);
        SC_EDGE_ui_free_ui_data(&edge);
        SC_FACE_ui_free_ui_data(&face);
        HostTest::TearDown();
    }
    // The overload is chosen by the type of the method value. The null tag in second place means
    // no body restriction; a test that wants one calls the toolkit directly with the body there.
    void activate(SC_EDGE_ui_method_t method, SC_EDGE_s* collector = nullptr) {
        double tolerances[2] = {0.01, 0.5};
        SC_EDGE_ui_activate_selection(nullptr, NULL_TAG, collector, nullptr, tolerances, method, &edge, &tell_edge,
                                      &told);
    }
    void activate(SC_FACE_ui_method_t method) {
        double tolerances[2] = {0.01, 0.5};
        SC_FACE_ui_activate_selection(nullptr, NULL_TAG, nullptr, nullptr, tolerances, method, &face, &tell_face, &told);
    }
    // The two edges of the block's first face.
    std::pair<tag_t, tag_t> edges_of_one_face() const {
        const std::vector<tag_t>& of = hx::entity::find(faces[0])->edges;
        return {of[0], of[1]};
    }
    tag_t part = NULL_TAG, block = NULL_TAG;
    std::vector<tag_t> edges, faces;
    SC_EDGE_ui_data_t edge{};
    SC_FACE_ui_data_t face{};
    Told told;
};

TEST_F(CollectorToolkitTest, TheMethodItemShowsTheTableLessTheExcludedMethods) {
    MT_item_s items[2];
    MT_options_s options{};
    const SC_EDGE_ui_method_t excluded[] = {SC_EDGE_UI_CHAIN, SC_EDGE_UI_TANGENT};
    // Item 1 of the array is filled and item 0 is left alone. Two methods are excluded, so four of
    // the six entries remain.
    SC_EDGE_ui_add_method_item(1, items, &options, "Method", false, 2, excluded, &edge);
    std::vector<std::string> labels(options.labels, options.labels + options.count);
    EXPECT_THAT(labels, ElementsAre("Edges", "Face Edges", "Body Edges", "More..."));
    // This list leads from an entry's position to its method number. With 1 and 2 excluded,
    // position 1 shows "Face Edges" but stands for method 3.
    EXPECT_THAT(std::vector<int>(edge.methods, edge.methods + edge.entry_count), ElementsAre(0, 3, 4, 5));
    EXPECT_EQ(items[1].kind, 8);
    EXPECT_EQ(items[1].options, &options);
    // The item points into the toolkit's data and the options record, so both must live as long as
    // the dialog that shows the item.
    EXPECT_EQ(items[1].value, &edge.item_value);
    EXPECT_EQ(edge.item_value, 0);

    // All methods: the whole table, whatever is excluded.
    SC_FACE_ui_add_method_item(0, items, &options, "Method", true, 0, nullptr, &face);
    labels.assign(options.labels, options.labels + options.count);
    EXPECT_THAT(labels, ElementsAre("Faces", "Region Faces", "Tangent Faces", "Feature Faces", "Body Faces", "More..."));
}

TEST_F(CollectorToolkitTest, ARuleIsCompleteByItsMethodsPicks) {
    const auto [first, second] = edges_of_one_face();
    // State 3 is a complete rule and 0 an incomplete one. A tangent rule needs its start edge
    // alone, while a chain needs an end edge as well.
    struct Case {
        const char* name;
        SC_EDGE_ui_method_t method;
        std::vector<tag_t> picks;
        int state;
    } cases[] = {
        {"tangent start only", SC_EDGE_UI_TANGENT, {first}, 3},
        {"chain start only", SC_EDGE_UI_CHAIN, {first}, 0},
        {"chain start and end", SC_EDGE_UI_CHAIN, {first, second}, 3},
        {"edges", SC_EDGE_UI_EDGES, {first}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        activate(c.method);
        for (tag_t t : c.picks) ASSERT_TRUE(hx::selection::pick(edge.selection, t));
        EXPECT_EQ(edge.rule_state, c.state);
        // The next round activates again, and an activation on top of an active selection is
        // refused.
        SC_EDGE_ui_deactivate_selection(&edge);
    }
}

TEST_F(CollectorToolkitTest, BodyEdgesKeepsOnlyTheNewestBody) {
    const tag_t other = hx::topology::create_block(part);
    edge.body = NULL_TAG;
    activate(SC_EDGE_UI_BODY_EDGES);
    ASSERT_TRUE(hx::selection::pick(edge.selection, block));
    // The body restriction comes from the first pick only for the one-body
    // dialog; the toolkit alone takes the second body.
    ASSERT_TRUE(hx::selection::pick(edge.selection, other));
    // The second body pushed the first out of the selection, and the rule is still complete with
    // the one that is left.
    EXPECT_THAT(hx::selection::held(edge.selection), ElementsAre(other));
    EXPECT_EQ(edge.rule_state, 3);
}

TEST_F(CollectorToolkitTest, FaceRulesAreCompleteByTheirSeedAndBoundary) {
    activate(SC_FACE_UI_REGION);
    ASSERT_TRUE(hx::selection::pick(face.selection, faces[0]));
    // The first pick of a region becomes its seed and leaves the rule incomplete. The second pick
    // supplies the boundary and completes it.
    EXPECT_EQ(face.seed_face, faces[0]);
    EXPECT_EQ(face.rule_state, 0);
    ASSERT_TRUE(hx::selection::pick(face.selection, faces[1]));
    EXPECT_EQ(face.rule_state, 3);
    SC_FACE_ui_deactivate_selection(&face);

    // One call in all: the seed alone was not reported, the completing pick was, and deactivating
    // a complete rule adds none.
    EXPECT_EQ(told.calls, 1);
    // Cleared so that the count of 1 expected below belongs to the tangent rule alone.
    told = {};
    activate(SC_FACE_UI_TANGENT);
    ASSERT_TRUE(hx::selection::pick(face.selection, faces[0]));
    EXPECT_EQ(face.rule_state, 3);
    EXPECT_EQ(told.calls, 1);
    // Tests the one bit, so other flags may be set beside it.
    EXPECT_EQ(told.flags & SC_UI_FLAG_CREATED, SC_UI_FLAG_CREATED);
    EXPECT_EQ(SC_FACE_ui_ask_ui_method(face.collector), SC_FACE_UI_TANGENT);
    EXPECT_EQ(SC_FACE_ui_ask_num_of_parents(face.collector), 1);
}

TEST_F(CollectorToolkitTest, BreakingACompleteRuleTellsTheClientAndDeactivationDeletesTheCollector) {
    activate(SC_EDGE_UI_EDGES);
    ASSERT_TRUE(hx::selection::pick(edge.selection, edges[0]));
    ASSERT_EQ(told.calls, 1);
    // The pick that completes the rule makes the collector and counts as a change as well, so both
    // flags arrive in one call.
    EXPECT_EQ(told.flags, SC_UI_FLAG_CREATED | SC_UI_FLAG_CHANGED);
    SC_EDGE_s* made = edge.collector;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(SC_EDGE_ui_ask_num_of_parents(made), 1);
    // The tag is read while the object still exists; after the deactivation below the pointer may
    // no longer be used for that.
    const tag_t made_tag = OM_ask_object_tag(made);

    // Releasing the one picked edge leaves the rule without objects. The client is told of a
    // deletion with no body, and the object itself is checked for being gone after the
    // deactivation.
    ASSERT_TRUE(hx::selection::release(edge.selection, edges[0]));
    EXPECT_EQ(told.calls, 2);
    EXPECT_EQ(told.body, NULL_TAG);
    EXPECT_EQ(told.flags, SC_UI_FLAG_DELETED);
    EXPECT_EQ(edge.rule_state, 0);

    SC_EDGE_ui_deactivate_selection(&edge);
    EXPECT_FALSE(SC_EDGE_ui_is_selection_activate(&edge));
    EXPECT_EQ(edge.collector, nullptr);
    // The toolkit's own data keeps the deletion flag, so a client can still read it there once the
    // selection has ended.
    EXPECT_NE(edge.flags & SC_UI_FLAG_DELETED, 0);
    EXPECT_FALSE(OM_valid_pointer(made));
    EXPECT_NE(made_tag, NULL_TAG);
}

TEST_F(CollectorToolkitTest, MoreEndsTheClientsDialogWithTheMethodItem) {
    MT_item_s items[3];
    MT_options_s options{};
    // With all methods shown the table has six entries at positions 0 to 5, and "More..." is the
    // last. The 2 is the method item's place in the client's dialog, and the event loop is ended
    // with that number.
    SC_EDGE_ui_add_method_item(2, items, &options, "Method", true, 0, nullptr, &edge);
    activate(SC_EDGE_UI_EDGES);
    QJUI_value_cb_s value{};
    value.integer = 5;  // "More..."
    SC_EDGE_ui_method_item_cb(nullptr, &edge, &value);
    EXPECT_FALSE(SC_EDGE_ui_is_selection_activate(&edge));
    EXPECT_TRUE(journal().contains("mtEndEventLoop", ", 2"));
    // The edge toolkit puts its item back to the method used before. The face toolkit below keeps
    // "More..." as its current method.
    EXPECT_EQ(SC_EDGE_ui_ask_current_method(&edge), SC_EDGE_UI_EDGES);  // the item's value again

    SC_FACE_ui_add_method_item(2, items, &options, "Method", true, 0, nullptr, &face);
    activate(SC_FACE_UI_FACES);
    SC_FACE_ui_method_item_cb(nullptr, &face, &value);
    EXPECT_FALSE(SC_FACE_ui_is_selection_activate(&face));
    EXPECT_EQ(SC_FACE_ui_ask_current_method(&face), SC_FACE_UI_MORE);

    // Inactive: only the message.
    hx::user().answer(1);
    SC_FACE_ui_method_item_cb(nullptr, &face, &value);
    EXPECT_TRUE(journal().contains_fields("message", {"message", "", "Face collector selection is not active"}));
}

TEST_F(CollectorToolkitTest, ActivationTwiceOrWithoutAMethodIsAnInternalError) {
    // 6 lies past the last entry, "More..." at 5. The activation is refused before anything
    // becomes active, so the next one can go ahead.
    activate(static_cast<SC_EDGE_ui_method_t>(6));
    EXPECT_TRUE(journal().contains("error.internal", "Invalid collection method"));
    EXPECT_FALSE(SC_EDGE_ui_is_selection_activate(&edge));
    activate(SC_EDGE_UI_EDGES);
    activate(SC_EDGE_UI_EDGES);
    EXPECT_TRUE(journal().contains("error.internal", "Edge collector selection is active."));
    // One selection is on the stack: neither the invalid method nor the second activation pushed
    // another.
    EXPECT_EQ(hx::selection::pushed_count(), 1u);
}

// The lock is taken by the pick and outlives the selection. Deactivation leaves it in place and
// freeing the data gives it back, so a client that skips the free keeps undo locked.
TEST_F(CollectorToolkitTest, ThePickLocksUndoUntilFreeUnlocksIt) {
    ASSERT_TRUE(undo_is_unlocked());
    activate(SC_EDGE_UI_EDGES);
    ASSERT_TRUE(hx::selection::pick(edge.selection, edges[0]));
    EXPECT_FALSE(undo_is_unlocked());
    SC_EDGE_ui_deactivate_selection(&edge);
    EXPECT_FALSE(undo_is_unlocked());
    SC_EDGE_ui_free_ui_data(&edge);
    EXPECT_TRUE(undo_is_unlocked());
    // The data is made valid again because the teardown will deactivate and free it once more.
    SC_EDGE_ui_init_ui_data(&edge);
}

TEST_F(CollectorToolkitTest, APickOfAnotherBodyIsRefused) {
    const tag_t other = hx::topology::create_block(part);
    hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "Block", {block}});
    hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "Block", {other}});
    double tolerances[2] = {0.01, 0.5};
    // The block is given as the body, so picks are held to it. The refused pick is not reported to
    // the client, which leaves one call for the accepted one.
    SC_EDGE_ui_activate_selection(nullptr, block, nullptr, nullptr, tolerances, SC_EDGE_UI_BODY_EDGES, &edge,
                                  &tell_edge, &told);
    EXPECT_FALSE(hx::selection::pick(edge.selection, other));
    EXPECT_TRUE(journal().contains_fields("status", {"Object from a different body"}));
    EXPECT_TRUE(hx::selection::pick(edge.selection, block));
    EXPECT_EQ(told.calls, 1);
}

TEST_F(CollectorToolkitTest, ThePreviewWhileEditingShowsTheStoredEdgesUntilThePicksChange) {
    // The record of this feature goes into the activation as its first argument, where the other
    // tests pass null. That makes it an edit.
    const tag_t made = hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "Block", {block}});
    SC_input_data_s input{};
    SC_init_input_data(&input);
    tag_t picked[2] = {edges[0], edges[1]};
    input.first = 2;
    input.objects = picked;
    SC_create_data_s data{SC_EDGE_KIND_EDGES, &input};
    auto* collector = static_cast<SC_EDGE_s*>(OM_ask_class_descriptor(SC_EDGE_c)->create(SC_EDGE_c, &data));
    double tolerances[2] = {0.01, 0.5};
    SC_EDGE_ui_activate_selection(hx::feature::record(made), NULL_TAG, collector, nullptr, tolerances,
                                  SC_EDGE_UI_EDGES, &edge, &tell_edge, &told);
    // The rule is complete without a single pick, because activation loaded the two edges from the
    // collector.
    ASSERT_EQ(edge.rule_state, 3);
    // The preview callback is called in pairs, one pair before the release of an edge and one
    // after, and the count is read after the first call of each pair: 2 stored edges, then 0 once
    // the picks differ.
    SC_EDGE_ui_preview_item_cb(nullptr, &edge, nullptr);
    EXPECT_EQ(edge.preview.count, 2);
    SC_EDGE_ui_preview_item_cb(nullptr, &edge, nullptr);
    ASSERT_TRUE(hx::selection::release(edge.selection, edges[1]));
    SC_EDGE_ui_preview_item_cb(nullptr, &edge, nullptr);
    EXPECT_EQ(edge.preview.count, 0);
    SC_EDGE_ui_preview_item_cb(nullptr, &edge, nullptr);
}

TEST_F(CollectorToolkitTest, TheNumberOfParentsFollowsTheRule) {
    // A null collector has no parents and no method, and asking is allowed.
    EXPECT_EQ(SC_EDGE_ui_ask_num_of_parents(nullptr), 0);
    EXPECT_EQ(SC_EDGE_ui_ask_ui_method(nullptr), SC_EDGE_UI_NONE);
    // A face collector is no edge collector: no rule of its class.
    activate(SC_FACE_UI_FACES);
    ASSERT_TRUE(hx::selection::pick(face.selection, faces[0]));
    ASSERT_TRUE(hx::selection::pick(face.selection, faces[1]));
    EXPECT_EQ(SC_FACE_ui_ask_num_of_parents(face.collector), 2);
    // The same object that has two parents as a face collector gives 0 here, together with an
    // internal error, because its class has no edge rule.
    EXPECT_EQ(SC_EDGE_ui_ask_num_of_parents(reinterpret_cast<SC_EDGE_s*>(face.collector)), 0);
    EXPECT_TRUE(journal().contains("error.internal", "Collection method is invalid for edit"));
}

}  // namespace
