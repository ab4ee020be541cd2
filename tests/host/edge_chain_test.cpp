// Chains of edges for the face blend's walls: the picked edges ordered end
// to end from the first, refused when they do not join, and the faces
// either side of the chain.
#include "hxentity/edge_chain.h"

#include <gtest/gtest.h>

#include <vector>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxentity/topology.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

class EdgeChainTest : public HostTest {
protected:
    FixturePart part{"chain"};
    tag_t cube = hx::topology::create_block(part.tag());
    // Kernel tags of the top face's four edges, in the face's order.
    std::vector<tag_t> top() const {
        std::vector<tag_t> out;
        for (tag_t e : hx::entity::find(hx::entity::find(cube)->faces.at(1))->edges) out.push_back(ES_solid_ask_keldon_tag(e));
        return out;
    }
    // A bottom edge that shares no vertex with the first top edge.
    tag_t far_edge() const {
        const std::vector<tag_t> t = top();
        for (tag_t e : hx::entity::find(hx::entity::find(cube)->faces.at(0))->edges) {
            const tag_t k = ES_solid_ask_keldon_tag(e);
            tag_t* chain = nullptr;
            int n = 0;
            const tag_t pair[2] = {t[0], k};
            const int status = JQP_EDGE_chainG0_edges(2, pair, t[0], &n, &chain);
            SM_free(chain);
            if (status != 0) return k;
        }
        return NULL_TAG;
    }
};

TEST_F(EdgeChainTest, EdgesAreChainedFromTheStartOrRefused) {
    const std::vector<tag_t> t = top();
    ASSERT_EQ(t.size(), 4u);
    const tag_t apart = far_edge();
    ASSERT_NE(apart, NULL_TAG);
    struct Case {
        const char* name;
        std::vector<tag_t> edges;
        tag_t start;
        int status;
        std::size_t length;
    };
    const Case cases[] = {
        {"a closed loop in any order", {t[2], t[0], t[3], t[1]}, t[2], 0, 4},
        {"one edge", {t[1]}, t[1], 0, 1},
        {"an edge that joins none", {t[0], apart}, t[0], JQP_ERR_NOT_A_CHAIN, 0},
        {"a start outside the edges", {t[0], t[1]}, t[2], JQP_ERR_NOT_A_CHAIN, 0},
        {"no kernel edge", {t[0], 987654}, t[0], JQ_ERR_NOT_AN_ENTITY, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int n = -1;
        tag_t* chain = nullptr;
        EXPECT_EQ(JQP_EDGE_chainG0_edges(static_cast<int>(c.edges.size()), c.edges.data(), c.start, &n, &chain), c.status);
        EXPECT_EQ(static_cast<std::size_t>(n), c.length);
        if (c.length > 0) {
            ASSERT_NE(chain, nullptr);
            EXPECT_TRUE(chain[0] == c.start || chain[n - 1] == c.start) << "the chain grows from its start edge";
        }
        SM_free(chain);
    }
}

TEST_F(EdgeChainTest, FacesEitherSideOfTheChainEachOnce) {
    const std::vector<tag_t> t = top();
    int n_left = 0, n_right = 0;
    tag_t *left = nullptr, *right = nullptr;
    ASSERT_EQ(JQP_EDGE_find_left_right_facesets(4, t.data(), &n_left, &left, &n_right, &right), 0);
    const tag_t top_face = ES_solid_ask_keldon_tag(hx::entity::find(cube)->faces.at(1));
    std::vector<tag_t> lefts(left, left + n_left), rights(right, right + n_right);
    SM_free(left);
    SM_free(right);
    // Every top edge lies between the top face and one side face.
    EXPECT_EQ(lefts.size() + rights.size(), 5u);
    const bool top_left = lefts == std::vector<tag_t>{top_face}, top_right = rights == std::vector<tag_t>{top_face};
    EXPECT_TRUE(top_left != top_right) << "the top face is on one side only, once";
}

}  // namespace
