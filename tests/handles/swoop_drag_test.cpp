// The swoop drag's client: reading older shape data, and the rebuild
// callbacks keeping the live surface and the degree consistent.
#include <gmock/gmock.h>

#include <vector>

#include "handles/swoop_drag.h"
#include "hxmodel/bs_builders.h"
#include "standin/journal.h"
#include "support/host_fixture.h"

namespace {

using namespace brevel::swoop;

// A flat 4 x n_v grid of v order n_v, lifted to height z.
BSURF_DATA* grid(int n_v, double z = 0) {
    std::vector<double> poles;
    for (int j = 0; j < n_v; ++j)
        for (int i = 0; i < 4; ++i) poles.insert(poles.end(), {double(i), double(j), z, 1.0});
    BSURF_DATA* s = nullptr;
    EXPECT_EQ(BSURF_create(4, n_v, 4, n_v, nullptr, nullptr, poles.data(), false, false, &s), 0);
    return s;
}

void builder_answers(BSURF_DATA* surface) {
    EXPECT_TRUE(hx::geom::program_result_surface("BSRF_cre_swoop_sf", surface));
    if (surface != nullptr) ev4350(surface);
}

// Stored doubles whose shape values are 0.25 except the two bends.
std::vector<double> stored_with_bends(double horizontal, double vertical) {
    std::vector<double> d(kStoredValues, 0.25);
    d[kConstructionValues + 1] = horizontal;
    d[kConstructionValues + 6] = vertical;
    return d;
}

class SwoopClientTest : public HostTest {};

TEST_F(SwoopClientTest, OlderShapeDataHasItsHorizontalAndVerticalBendsConverted) {
    struct Case {
        int version;
        double horizontal, vertical;
        double shown_horizontal, shown_vertical;
    };
    for (const Case& c : {Case{2, -1.0, 1.0, 0.0, 1.0}, Case{2, 0.0, 0.5, 0.5, 0.75}, Case{3, -1.0, 1.0, -1.0, 1.0},
                          Case{4, 0.2, 0.4, 0.2, 0.4}}) {
        const auto doubles = stored_with_bends(c.horizontal, c.vertical);
        ASSERT_TRUE(prepare({doubles, c.version, 0, 7, 1}));
        const SwoopState& s = state();
        EXPECT_DOUBLE_EQ(s.shape[1], c.shown_horizontal) << "version " << c.version;
        EXPECT_DOUBLE_EQ(s.shape[6], c.shown_vertical) << "version " << c.version;
        for (int k : {0, 2, 5, 11, 24}) EXPECT_DOUBLE_EQ(s.shape[k], 0.25) << "only the two bends change";
        EXPECT_EQ(s.construction.version, c.version);
        EXPECT_EQ(s.construction.further, 7);
    }
}

TEST_F(SwoopClientTest, AShortStoredListIsRefusedAndLeavesTheStateAlone) {
    const auto doubles = stored_with_bends(0.5, 0.5);
    ASSERT_TRUE(prepare({doubles, 3, 1, 9, 2}));
    const std::vector<double> short_list(kStoredValues - 1, 0.0);
    EXPECT_FALSE(prepare({short_list, 2, 0, 0, 1}));
    EXPECT_EQ(state().construction.further, 9);
    EXPECT_DOUBLE_EQ(state().shape[1], 0.5);
}

TEST_F(SwoopClientTest, AFailedDegreeRebuildKeepsTheSurfaceAndTheStoredDegree) {
    const auto doubles = stored_with_bends(0.5, 0.5);
    ASSERT_TRUE(prepare({doubles, 3, 0, 0, 1}));  // cubic
    BSURF_DATA* live = grid(4);
    BSURF_DATA* const before = live;
    double shape[kShapeValues] = {0.75};

    builder_answers(nullptr);
    int status = 0;
    SWOOP_drag_degree_CB(shape, 1, &live, &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(live, before);
    EXPECT_EQ(state().construction.degree1, 0);
    EXPECT_EQ(state().construction.degree2, 1);
    EXPECT_DOUBLE_EQ(state().shape[0], 0.25) << "the shape values are kept only with a surface";

    builder_answers(grid(6));
    SWOOP_drag_degree_CB(shape, 1, &live, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(live->order_v, 6);
    EXPECT_EQ(state().construction.degree1, 1);
    EXPECT_EQ(state().construction.degree2, 2);
    EXPECT_DOUBLE_EQ(state().shape[0], 0.75);
    EXPECT_EQ(degree_mode(live), 1);
    const auto calls = hx::journal().named("BSRF_cre_swoop_sf");
    ASSERT_EQ(calls.size(), 2u);

    builder_answers(grid(4));
    SWOOP_drag_degree_CB(shape, 0, &live, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(state().construction.degree1, 0);
    EXPECT_EQ(state().construction.degree2, 1);
    EXPECT_EQ(degree_mode(live), 0);
    ev4350(live);
}

TEST_F(SwoopClientTest, UpdateMovesNewPolesIntoTheLiveSurfaceOrChangesNothing) {
    const auto doubles = stored_with_bends(0.5, 0.5);
    ASSERT_TRUE(prepare({doubles, 3, 0, 0, 1}));
    BSURF_DATA* live = grid(4);
    BS_DRAG_client_s client{};
    client.modified = true;
    double shape[kShapeValues] = {0.9};
    int status = 0;

    builder_answers(grid(4, 2.0));
    SWOOP_drag_cverts_CB(shape, &client, live, &status);
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(client.modified);
    EXPECT_DOUBLE_EQ(BSURF_pole(live, 1, 1)[2], 2.0);
    EXPECT_DOUBLE_EQ(state().shape[0], 0.9);

    struct Case {
        const char* what;
        BSURF_DATA* answer;
    };
    for (const Case& c : {Case{"builder fails", nullptr}, Case{"other pole layout", grid(6, 5.0)}}) {
        builder_answers(c.answer);
        double other[kShapeValues] = {0.1};
        SWOOP_drag_cverts_CB(other, &client, live, &status);
        EXPECT_EQ(status, 1) << c.what;
        EXPECT_DOUBLE_EQ(BSURF_pole(live, 1, 1)[2], 2.0) << c.what;
        EXPECT_DOUBLE_EQ(state().shape[0], 0.9) << c.what;
    }
    ev4350(live);
}

}  // namespace
