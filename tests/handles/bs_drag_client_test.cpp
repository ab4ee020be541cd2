// The drag clients' shared services: the occurrence transform that moves a
// built surface into part space, and the transform/deform/swoop start callback.
#include "sheet_editing/bs_drag_client.h"

#include <gmock/gmock.h>

#include "handles/drag_feature_fixture.h"
#include "hxpartdoc/part.h"

namespace {

class BsDragClientTest : public DragFeatureTest {
protected:
    // An occurrence of the fixture part turned a quarter about Z and moved by 10 along X.
    tag_t occurrence() {
        const double quarter[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
        const double shift[3] = {10, 0, 0};
        return hx::part::create_occurrence(assembly.tag(), part.tag(), quarter, shift);
    }
    // A 2 x 2 linear surface with weight 2 on every pole.
    BSURF_DATA* weighted() {
        double poles[16] = {0, 0, 0, 2, 2, 0, 0, 2, 0, 2, 0, 2, 2, 2, 0, 2};
        BSURF_DATA* s = nullptr;
        EXPECT_EQ(BSURF_create(2, 2, 2, 2, nullptr, nullptr, poles, false, false, &s), 0);
        return s;
    }
    FixturePart assembly{"assembly"};
};

TEST_F(BsDragClientTest, CachedOccurrenceTransformMovesEveryPoleRigidly) {
    BSURF_DATA* s = weighted();
    BS_DRAG_cnvt_occ_bs(NULL_TAG, s);
    EXPECT_DOUBLE_EQ(BSURF_pole(s, 1, 0)[0], 2) << "nothing cached: nothing moves";

    BS_DRAG_cnvt_occ_bs(occurrence(), nullptr);
    BS_DRAG_cnvt_occ_bs(NULL_TAG, s);
    // The point (1, 0, 0) of weight 2 turns to (0, 1, 0) and moves to (10, 1, 0).
    EXPECT_THAT(std::vector<double>(BSURF_pole(s, 1, 0), BSURF_pole(s, 1, 0) + 4),
                ::testing::Pointwise(::testing::DoubleNear(1e-12), std::vector<double>{20, 2, 0, 2}));
    EXPECT_THAT(std::vector<double>(BSURF_pole(s, 0, 0), BSURF_pole(s, 0, 0) + 4),
                ::testing::Pointwise(::testing::DoubleNear(1e-12), std::vector<double>{20, 0, 0, 2}));

    BS_DRAG_cnvt_occ_bs(4242, nullptr);  // no such occurrence: the cache is dropped
    BS_DRAG_cnvt_occ_bs(NULL_TAG, s);
    EXPECT_DOUBLE_EQ(BSURF_pole(s, 1, 0)[0], 20);
    ev4350(s);
}

TEST_F(BsDragClientTest, StartCallbackSetsTheStartStateAndTruncatedClientInts) {
    BS_DRAG_client_s client{};
    BS_DRAG_animate_s animate{&client, nullptr, nullptr, nullptr};
    double values[3] = {1, 2, 6.9};
    BS_DRAG_init_CB_t(&animate, 1, values);
    EXPECT_EQ(client.start_state, 2);
    EXPECT_EQ(client.client_int1, 6);
    EXPECT_EQ(client.client_int2, 6);
}

}  // namespace
