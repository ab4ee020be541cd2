// Placing a picked point on a face along the view direction: the piercing
// point of a flat 4 x 4 face, the nearest boundary point when the line
// passes beside the face, and the refusals of bad input.
#include <cmath>

#include "hxentity/entity.h"
#include "hxeval/bsurf.h"
#include "hxgeom/point_project.h"
#include "hxmodel/bs_face_edit.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// A one-face sheet whose face carries a flat B-surface over [0, 4] x [0, 4]
// at height 0, and a sheet whose face carries none.
class PointProjectTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        face_ = hx::entity::find(part_.sheet(1))->faces[0];
        plain_face_ = hx::entity::find(part_.sheet(1))->faces[0];
        const double poles[16] = {0, 0, 0, 1, 4, 0, 0, 1, 0, 4, 0, 1, 4, 4, 0, 1};
        BSURF_DATA* flat = nullptr;
        ASSERT_EQ(BSURF_create(2, 2, 2, 2, nullptr, nullptr, poles, false, false, &flat), 0);
        ASSERT_TRUE(hx::geom::bind_face_surface(face_, flat));
        ev4350(flat);
        ASSERT_EQ(POINT_init_surface_data(face_, &data_), 0);
    }
    void TearDown() override {
        hx::geom::unbind_face_surface(face_);
        HostTest::TearDown();
    }

    FixturePart part_{"plate"};
    tag_t face_ = NULL_TAG;
    tag_t plain_face_ = NULL_TAG;
    POINT_surface_data_s data_{};
};

TEST_F(PointProjectTest, APointGoesToWhereItsLineMeetsTheFaceOrElseToTheNearestBoundaryPoint) {
    struct Case {
        const char* what;
        double point[3];
        double direction[3];
        int closest;            // what the piercing projection answers
        double foot[3];         // the foot of the projection that succeeds
        double uv[2];
    };
    const Case cases[] = {
        {"above the face, looking down", {1, 3, 5}, {0, 0, -1}, 0, {1, 3, 0}, {0.25, 0.75}},
        {"below the face, looking down", {2, 2, -7}, {0, 0, -1}, 0, {2, 2, 0}, {0.5, 0.5}},
        {"along a slanted line", {0, 0, 2}, {1, 1, -1}, 0, {2, 2, 0}, {0.5, 0.5}},
        {"beside the face, looking down", {6, 1, 5}, {0, 0, -1}, POINT_ERR_NO_PROJECTION, {4, 1, 0}, {1, 0.25}},
        {"beyond a corner, looking down", {-3, -2, 1}, {0, 0, 1}, POINT_ERR_NO_PROJECTION, {0, 0, 0}, {0, 0}},
        {"beside the face, along a slanted line", {6, 2, 1}, {0, 1, -1}, POINT_ERR_NO_PROJECTION, {4, 3, 0}, {1, 0.75}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double foot[3] = {-9, -9, -9}, uv[2] = {-9, -9};
        const int closest = POINT_project_to_closest_on_surface(&data_, c.point, c.direction, 1e-6, foot, uv);
        ASSERT_EQ(closest, c.closest);
        if (closest != 0) {
            EXPECT_EQ(foot[0], -9);  // a miss writes nothing
            ASSERT_EQ(POINT_project_to_surface_boundary(&data_, c.point, c.direction, foot, uv), 0);
        }
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(foot[k], c.foot[k], 1e-6) << k;
        EXPECT_NEAR(uv[0], c.uv[0], 1e-6);
        EXPECT_NEAR(uv[1], c.uv[1], 1e-6);
    }
}

TEST_F(PointProjectTest, BadInputIsRefusedAndWritesNothing) {
    const double point[3] = {1, 1, 1}, down[3] = {0, 0, -1}, zero[3] = {0, 0, 0};
    POINT_surface_data_s empty{plain_face_, nullptr};
    struct Case {
        const char* what;
        const POINT_surface_data_s* data;
        const double* point;
        const double* direction;
        int error;
    };
    const Case cases[] = {
        {"no record", nullptr, point, down, POINT_ERR_BAD_ARGUMENT},
        {"no point", &data_, nullptr, down, POINT_ERR_BAD_ARGUMENT},
        {"no direction", &data_, point, nullptr, POINT_ERR_BAD_ARGUMENT},
        {"a direction of zero length", &data_, point, zero, POINT_ERR_BAD_ARGUMENT},
        {"a record of no surface", &empty, point, down, POINT_ERR_NOT_BSURFACE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double foot[3] = {-9, -9, -9}, uv[2] = {-9, -9};
        EXPECT_EQ(POINT_project_to_closest_on_surface(c.data, c.point, c.direction, 1e-6, foot, uv), c.error);
        EXPECT_EQ(POINT_project_to_surface_boundary(c.data, c.point, c.direction, foot, uv), c.error);
        EXPECT_EQ(foot[0], -9);
        EXPECT_EQ(uv[0], -9);
    }

    // A face of no B-surface, or none at all, leaves the record as it was.
    POINT_surface_data_s kept = data_;
    EXPECT_EQ(POINT_init_surface_data(plain_face_, &kept), POINT_ERR_NOT_BSURFACE);
    EXPECT_EQ(POINT_init_surface_data(NULL_TAG, &kept), POINT_ERR_NOT_BSURFACE);
    EXPECT_EQ(kept.face, face_);
    EXPECT_EQ(kept.surface, data_.surface);
    EXPECT_EQ(POINT_init_surface_data(face_, nullptr), POINT_ERR_BAD_ARGUMENT);
}

}  // namespace
