// Edge references made with a label and found again among a part's
// reference nodes by a match function, as a command finds the reference of
// a datum axis or makes one; bad input refused with the host's code.
#include "hxfeature/cm_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "hxentity/entity.h"
#include "hxfeature/eref.h"
#include "hxfeature/topology_labels.h"
#include "hxfeature/topology_refs.h"
#include "hxundo/undo.h"
#include "standin/host_call.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// The search passes its key on as an untyped pointer, so the cast holds only while callers hand
// over an EREF_edge_label_s, as search() does. The answer goes back unchanged: 1 for a match, 0 to
// go on, an error code to end the search.
int match_label(tag_t node, const void* label) {
    return EREF_search_edge_label(node, static_cast<const EREF_edge_label_s*>(label));
}

// A solid of three faces (two edges) made by a block feature, and a datum
// axis with a feature of its own.
class EdgeReferenceNodesTest : public HostTest {
protected:
    FixturePart part{"bracket"};
    tag_t solid = NULL_TAG, edge = NULL_TAG, other_edge = NULL_TAG, axis = NULL_TAG;
    FEATURE_RECORD_p_t block = nullptr, datum = nullptr;

    void SetUp() override {
        HostTest::SetUp();
        solid = part.solid(3);
        // Three faces give two edges, so both indexes exist; a solid with fewer faces would leave
        // other_edge without an entry to read.
        edge = hx::entity::find(solid)->edges[0];
        other_edge = hx::entity::find(solid)->edges[1];
        block = hx::feature::record(part.feature(Norvik::BLOCK_PARMSClassId, "Block", {solid}));
        axis = hx::entity::create_datum(part.tag(), ENTITY_TYPE_DATUM_AXIS, {0, 0, 0}, {0, 0, 1});
        datum = hx::feature::record(part.feature(Norvik::BLOCK_PARMSClassId, "Datum Axis"));
    }
    tag_t search(const EREF_edge_label_s& label, int* status = nullptr) {
        tag_t node = 7;  // a stale value the search must clear
        const int answer = CM_search_node_list(part.tag(), &match_label, &label, &node);
        // A caller that passes status judges the answer itself; without it, a nonzero answer fails
        // the test here. Finding nothing still answers 0.
        if (status) *status = answer;
        else EXPECT_EQ(answer, 0);
        return node;
    }
    // Counts the nodes without going through a label, so a test can tell a reference that is gone
    // from one that merely fails to match.
    std::size_t nodes() const { return hx::feature::edge_reference_nodes(part.tag()).size(); }
};

TEST_F(EdgeReferenceNodesTest, TheReferenceOfALabelIsFoundOnceMadeAndGoesWithItsMark) {
    // The axis has one feature, so that feature stands on both sides of the label.
    const EREF_edge_label_s label{datum, datum, 0, 0};
    EXPECT_EQ(search(label), NULL_TAG);

    // The mark has to be set before the reference is made, or the undo below would not take the
    // reference away.
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Orientation");
    tag_t eref = NULL_TAG;
    ASSERT_EQ(EREF_create_eref(axis, &label, &eref), 0);
    ASSERT_NE(eref, NULL_TAG);
    EXPECT_EQ(search(label), eref);
    EXPECT_EQ(EREF_search_edge_label(eref, &label), 1);

    UNDO_QJ_undo_to_mark(mark, nullptr);
    UNDO_QJ_delete_mark(mark, nullptr);
    EXPECT_EQ(search(label), NULL_TAG);
    EXPECT_EQ(nodes(), 0u);
}

TEST_F(EdgeReferenceNodesTest, AReferenceCarriesItsOwnLabelOrTheFeaturesBesideItsEdge) {
    // The two features differ, as do the two numbers, so changing one field in a case below shows
    // whether that field is compared. The third field is the face label, the fourth the edge
    // number.
    const EREF_edge_label_s made{block, datum, 4, 9};
    tag_t labelled = NULL_TAG;
    ASSERT_EQ(EREF_create_eref(other_edge, &made, &labelled), 0);
    const tag_t plain = EREF_find_eref_of_edge(edge);  // the feature model's own reference
    ASSERT_NE(plain, NULL_TAG);
    struct Case {
        const char* what;
        tag_t eref;
        EREF_edge_label_s label;
        // 1 for a match, 0 for none, or the error code for a tag that is no reference.
        int answer;
    };
    const Case cases[] = {
        {"the label it was made with", labelled, made, 1},
        {"its features the other way round", labelled, {datum, block, 4, 9}, 1},
        {"another edge number", labelled, {block, datum, 4, 8}, 0},
        {"another face label", labelled, {block, datum, 3, 9}, 0},
        {"another feature", labelled, {block, block, 4, 9}, 0},
        {"the features beside an edge", plain, {block, block, 0, 0}, 1},
        {"the features beside an edge with numbers", plain, {block, block, 1, 0}, 0},
        {"no reference: the edge itself", edge, made, EREF_ERR_NO_REFERENCE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(EREF_search_edge_label(c.eref, &c.label), c.answer);
    }
    EXPECT_EQ(EREF_search_edge_label(labelled, nullptr), EREF_ERR_BAD_LABEL);

    // Oldest first: the made reference comes before the feature model's.
    EXPECT_EQ(search({block, datum, 4, 9}), labelled);
    // The labelled node answers 0 here, because its own label is block and datum with 4 and 9, so
    // the walk goes on until plain matches block on both sides.
    EXPECT_EQ(search({block, block, 0, 0}), plain);

    // The edges deleted: their references answer an error and are no nodes.
    ASSERT_TRUE(hx::entity::delete_body(solid));
    // The tags are kept past the deletion of their edges and now answer like a tag that is no
    // reference, even for the label that matched before.
    EXPECT_EQ(EREF_search_edge_label(labelled, &made), EREF_ERR_NO_REFERENCE);
    EXPECT_EQ(EREF_search_edge_label(plain, &made), EREF_ERR_NO_REFERENCE);
    EXPECT_EQ(nodes(), 0u);
    EXPECT_EQ(search(made), NULL_TAG);
}

TEST_F(EdgeReferenceNodesTest, BadInputMakesNoReference) {
    // The edge comes from a second solid, so deleting its body leaves the fixture's solid and edge
    // usable for the other cases.
    const tag_t gone = hx::entity::find(part.solid(2))->edges[0];
    ASSERT_TRUE(hx::entity::delete_body(hx::entity::find(gone)->body));
    const tag_t face = hx::entity::find(solid)->faces[0];
    const tag_t gone_feature = part.feature(Norvik::BLOCK_PARMSClassId, "Gone");
    // Labels hold records, not tags, so the record has to be fetched while the feature still
    // exists.
    FEATURE_RECORD_p_t deleted = hx::feature::record(gone_feature);
    ASSERT_TRUE(hx::feature::delete_feature(gone_feature));
    const EREF_edge_label_s good{block, block, 0, 0};
    struct Case {
        const char* what;
        tag_t entity;
        const EREF_edge_label_s* label;
        int code;
    };
    const EREF_edge_label_s dead_first{deleted, block, 0, 0}, dead_second{block, deleted, 0, 0};
    const Case cases[] = {
        {"a deleted edge", gone, &good, EREF_ERR_NO_EDGE},
        {"a face", face, &good, EREF_ERR_NO_EDGE},
        {"no label", edge, nullptr, EREF_ERR_BAD_LABEL},
        {"a deleted first feature", edge, &dead_first, EREF_ERR_BAD_LABEL},
        {"a deleted second feature", edge, &dead_second, EREF_ERR_BAD_LABEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A stale value: a refusal must also reset the output to NULL_TAG, not just return its
        // code.
        tag_t eref = 5;
        EXPECT_EQ(EREF_create_eref(c.entity, c.label, &eref), c.code);
        EXPECT_EQ(eref, NULL_TAG);
        // Zero is right because neither SetUp nor the lines above make a reference; one made
        // earlier in this test would break each case.
        EXPECT_EQ(nodes(), 0u);
    }
    EXPECT_EQ(EREF_create_eref(edge, &good, nullptr), EREF_ERR_BAD_LABEL);
    // A null second feature is accepted, unlike a deleted one. This success makes a node, so it
    // has to follow the loop that expects none.
    const EREF_edge_label_s no_second{block, nullptr, 0, 0};
    tag_t eref = NULL_TAG;
    EXPECT_EQ(EREF_create_eref(edge, &no_second, &eref), 0) << "an edge of one feature names it once";
}

TEST_F(EdgeReferenceNodesTest, TheSearchStopsAtAnErrorItsMatchAnswersAndRefusesBadArguments) {
    const EREF_edge_label_s label{block, block, 0, 0};
    tag_t first = NULL_TAG, second = NULL_TAG;
    ASSERT_EQ(EREF_create_eref(edge, &label, &first), 0);
    // Both edges get the same label, so a search by label stops at the older reference, first.
    ASSERT_EQ(EREF_create_eref(other_edge, &label, &second), 0);

    std::vector<tag_t> asked;
    // The key the search hands to each match call. It is received as const, so the log is held by
    // pointer and can still be written.
    struct Asked {
        std::vector<tag_t>* asked;
        int answer;
    };
    // A lambda without captures converts to a plain function pointer, which is why its log and its
    // answer travel in the key.
    const auto refuse = [](tag_t node, const void* key) {
        const auto* a = static_cast<const Asked*>(key);
        a->asked->push_back(node);
        return a->answer;
    };
    const Asked failing{&asked, 670001};
    tag_t node = 9;
    // The match's own code must come back unchanged, with node reset from 9 to NULL_TAG.
    EXPECT_EQ(CM_search_node_list(part.tag(), refuse, &failing, &node), 670001);
    EXPECT_EQ(node, NULL_TAG);
    EXPECT_EQ(asked, std::vector<tag_t>{first}) << "the error ends the search";
    asked.clear();
    const Asked none{&asked, 0};
    // With 0 from each node the search runs to the end, asks first and then second, and still
    // answers 0.
    EXPECT_EQ(CM_search_node_list(part.tag(), refuse, &none, &node), 0);
    EXPECT_EQ(asked, (std::vector<tag_t>{first, second}));

    EXPECT_EQ(CM_search_node_list(NULL_TAG, &match_label, &label, &node), CM_ERR_BAD_NODE_SEARCH);
    EXPECT_EQ(CM_search_node_list(part.tag(), nullptr, &label, &node), CM_ERR_BAD_NODE_SEARCH);
    EXPECT_EQ(CM_search_node_list(part.tag(), &match_label, &label, nullptr), CM_ERR_BAD_NODE_SEARCH);

    // A programmed answer, and a fault that finds no match.
    hx::program_next("CM_search_node_list").returns(0).out("CM_search_node_list", "node", second);
    // A real search would find first, since both nodes carry this label; getting second proves
    // that the programmed answer was used.
    EXPECT_EQ(CM_search_node_list(part.tag(), &match_label, &label, &node), 0);
    EXPECT_EQ(node, second);
    hx::fail_nth_call("EREF_search_edge_label", 1, 1);
    // The failure hits the first node asked, through match_label, so the search ends with that
    // error. The node still held second from the call before and must be cleared.
    EXPECT_EQ(CM_search_node_list(part.tag(), &match_label, &label, &node), EREF_ERR_NO_REFERENCE);
    EXPECT_EQ(node, NULL_TAG);
}

}  // namespace
