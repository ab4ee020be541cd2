// The silhouette flange's geometric tests of its inputs: the nearest point
// of the base faces with its normal, where a point projects onto the sewn
// sheet, whether neighbouring faces meet smoothly, whether the base curve
// runs along the view, and what they refuse.
#include <cmath>
#include <vector>

#include "hxentity/entity.h"
#include "hxeval/bsurf.h"
#include "hxeval/curve_enquiry.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodelgeom/sflange.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// A flat patch at z = 0 from x0 to x1, with y from 0 to 4. Its four poles are x, y, z and weight,
// x running fastest. The caller has to release it.
BSURF_DATA* flat_square(double x0, double x1) {
    const double poles[16] = {x0, 0, 0, 1, x1, 0, 0, 1, x0, 4, 0, 1, x1, 4, 0, 1};
    BSURF_DATA* s = nullptr;
    BSURF_create(2, 2, 2, 2, nullptr, nullptr, poles, false, false, &s);
    return s;
}

// A two-face sheet whose faces carry flat squares side by side ([0, 4] and
// [5, 9] along x, [0, 4] along y) and face up alike; a second sheet whose
// faces meet at a right angle; a face without a B-surface.
class SflangeChecksTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        const tag_t sheet = part_.sheet(2);
        for (int i = 0; i < 2; ++i) {
            const tag_t face = hx::entity::find(sheet)->faces[static_cast<std::size_t>(i)];
            // i = 0 gives x from 0 to 4 and i = 1 from 5 to 9, which leaves a gap one unit wide
            // between the squares.
            BSURF_DATA* square = flat_square(5.0 * i, 5.0 * i + 4);
            // Surfaces are bound by host tag, while the checks under test take kernel tags, so
            // both kinds are kept.
            ASSERT_TRUE(hx::geom::bind_face_surface(face, square));
            ev4350(square);
            faces_.push_back(face);
            kernel_.push_back(hx::entity::find(face)->kernel);
        }
        // Both faces get the same flat square below, so the right angle lies only in the planes'
        // normals, (0, 0, 1) and (1, 0, 0).
        const tag_t kinked = hx::entity::create_body(
            part_.tag(), true, {{JQ_SURF_PLANE, {0, 0, 0}, {0, 0, 1}}, {JQ_SURF_PLANE, {1, 0, 0}, {1, 0, 0}}});
        for (tag_t face : hx::entity::find(kinked)->faces) {
            BSURF_DATA* square = flat_square(0, 4);
            ASSERT_TRUE(hx::geom::bind_face_surface(face, square));
            ev4350(square);
            faces_.push_back(face);
            kinked_.push_back(hx::entity::find(face)->kernel);
        }
        plain_ = hx::entity::find(hx::entity::find(part_.sheet(1))->faces[0])->kernel;
    }
    void TearDown() override {
        // The unbinding comes before the base class's tear-down, while the host is still up.
        for (tag_t face : faces_) hx::geom::unbind_face_surface(face);
        HostTest::TearDown();
    }

    FixturePart part_{"plate"};
    std::vector<tag_t> faces_;   // host faces carrying surfaces
    std::vector<tag_t> kernel_;  // the smooth sheet's faces
    std::vector<tag_t> kinked_;  // the right-angled sheet's faces
    tag_t plain_ = NULL_TAG;     // a face of no B-surface
};

TEST_F(SflangeChecksTest, TheNearestPointOfTheFacesAndWhereAPointProjects) {
    struct Case {
        const char* what;
        double point[3];
        int face;        // the nearest face
        double foot[3];
        int projects;    // SFLANGE_project_pt_on_faces
    };
    // The last number is 1 when the point projects inside a square, 2 when it lands on an edge and
    // 0 when it misses. Over the gap, x = 4.4 is 0.4 from the first square and 0.6 from the
    // second, so the nearest point is at x = 4 on face 0, although nothing lies straight below.
    const Case cases[] = {
        {"above the first square", {1, 2, 3}, 0, {1, 2, 0}, 1},
        {"below the second square", {7, 1, -2}, 1, {7, 1, 0}, 1},
        {"above the second square's edge", {9, 2, 1}, 1, {9, 2, 0}, 2},
        {"over the gap between them", {4.4, 2, 1}, 0, {4, 2, 0}, 0},
        {"beyond the sheet", {20, 2, 0}, 1, {9, 2, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int index = -1;
        double foot[3], normal[3];
        ASSERT_EQ(SFLANGE_find_closest_point(2, kernel_.data(), c.point, 1e-6, &index, foot, normal), 0);
        // The answer is a position in the array passed in, not a tag.
        EXPECT_EQ(index, c.face);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(foot[k], c.foot[k], 1e-6) << k;
        // Only the normal's line is checked, since it may point up or down.
        EXPECT_NEAR(std::fabs(normal[2]), 1, 1e-9);
        EXPECT_EQ(SFLANGE_project_pt_on_faces(2, kernel_.data(), c.point, 1e-6, 1e-5), c.projects);
    }
}

TEST_F(SflangeChecksTest, NeighbouringFacesAreSmoothUnlessTheirNormalsPartAndTheCurveMayRunAlongTheView) {
    EXPECT_EQ(SFLANGE_check_g1_faces(2, kernel_.data(), 0.01, 0.5), 0);
    EXPECT_EQ(SFLANGE_check_g1_faces(2, kinked_.data(), 0.01, 0.5), 1);
    // A single face has no neighbour to part from, so it counts as smooth.
    EXPECT_EQ(SFLANGE_check_g1_faces(1, kinked_.data(), 0.01, 0.5), 0);
    EXPECT_EQ(SFLANGE_check_g1_faces(2, kinked_.data(), 0.01, 90), 0);  // a right angle within the tolerance

    // The curve has two straight legs, 4 long along x and 3 long along z.
    const double points[3][3] = {{0, 0, 0}, {4, 0, 0}, {4, 0, 3}};
    QF_CURVE_struct_s* bent = QF_CURVE_create(3, points);
    struct Case {
        double direction[3];
        int parallel;
    };
    // One leg along the direction is enough, whatever the sign or length of the vector: (-2, 0, 0)
    // matches the first leg and (0, 0, 5) the second. (1, 0, 1) lies at 45 degrees to both and
    // matches neither.
    for (const Case& c : {Case{{-2, 0, 0}, 1}, Case{{0, 0, 5}, 1}, Case{{0, 1, 0}, 0}, Case{{1, 0, 1}, 0}}) {
        SCOPED_TRACE(testing::Message() << c.direction[0] << " " << c.direction[1] << " " << c.direction[2]);
        EXPECT_EQ(SFLANGE_check_curve_parallel_dir(bent, c.direction), c.parallel);
    }
    QF_CURVE_free(bent);
}

TEST_F(SflangeChecksTest, BadInputIsRefusedAndWritesNothing) {
    const double point[3] = {1, 1, 1}, zero[3] = {0, 0, 0};
    const double along_x[2][3] = {{0, 0, 0}, {4, 0, 0}};
    QF_CURVE_struct_s* curve = QF_CURVE_create(2, along_x);
    // The good face comes first, so the refusal must leave the outputs alone even though one face
    // could have been measured.
    const tag_t with_plain[2] = {kernel_[0], plain_};
    struct Case {
        const char* what;
        int count;
        const tag_t* faces;
        const double* point;
    };
    const Case cases[] = {
        {"no faces for a count", 2, nullptr, point},
        {"a face of no B-surface", 2, with_plain, point},
        {"no point", 2, kernel_.data(), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int index = -7;
        double foot[3] = {-7, -7, -7}, normal[3] = {-7, -7, -7};
        EXPECT_EQ(SFLANGE_find_closest_point(c.count, c.faces, c.point, 1e-6, &index, foot, normal),
                  SFLANGE_ERR_BAD_ARGUMENT);
        EXPECT_EQ(index, -7);
        EXPECT_EQ(foot[0], -7);
        EXPECT_EQ(normal[0], -7);
        EXPECT_EQ(SFLANGE_project_pt_on_faces(c.count, c.faces, c.point, 1e-6, 1e-5), SFLANGE_ERR_BAD_ARGUMENT);
        // The smoothness check takes no point, so the row without one holds nothing that it should
        // refuse.
        if (c.point != nullptr) {
            EXPECT_EQ(SFLANGE_check_g1_faces(c.count, c.faces, 0.01, 0.5), SFLANGE_ERR_BAD_ARGUMENT);
        }
    }
    EXPECT_EQ(SFLANGE_check_curve_parallel_dir(curve, zero), SFLANGE_ERR_BAD_ARGUMENT);
    // The direction is a good one here, so the missing curve is the only cause.
    EXPECT_EQ(SFLANGE_check_curve_parallel_dir(nullptr, point), SFLANGE_ERR_BAD_ARGUMENT);
    // The faces are the smooth pair from above, so only the zero in the third place can be what is
    // refused.
    EXPECT_EQ(SFLANGE_check_g1_faces(2, kernel_.data(), 0, 0.5), SFLANGE_ERR_BAD_ARGUMENT);
    QF_CURVE_free(curve);
}

}  // namespace
