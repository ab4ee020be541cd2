// Picks on a trimmed planar face: a ray meets the face's plane, containment
// places the hit inside the trim, in a hole or beside the face, and the
// nearest point of the trim stands in for a hit outside it. Rays meet a
// cylinder face twice, once or not at all.
#include <cmath>
#include <vector>

#include "hxentity/analytic_surf.h"
#include "hxentity/entity.h"
#include "hxentity/edge_closest.h"
#include "hxentity/face_trim.h"
#include "hxentity/kernel_geometry.h"
#include "hxeval/evcrv.h"
#include "hxmath/math_records.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo.h"
#include "support/host_fixture.h"

namespace {

class FaceTrimTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        hx::part::create_part("model");
        const tag_t body = hx::entity::create_body(CONTEXT_ask_work_part(), true, 1);
        face_ = hx::entity::find(body)->faces[0];
        kernel_face_ = hx::entity::find(face_)->kernel;
    }

    struct Pick {
        int status = 0;       // of the intersection
        int containment = -1;
        double uv[2] = {0, 0};  // of the hit inside, else of the nearest point of the trim
    };

    // What a command does with a pick ray through the face's (u, v), along `direction`.
    Pick pick(double u, double v, const double direction[3]) {
        const auto* f = hx::entity::find(face_);
        const double k = qxsfac.part_to_kernel;
        const double from[3] = {(f->point.x + u - 0.5) * k, (f->point.y + v - 0.5) * k, (f->point.z + 5) * k};
        Pick result;
        tag_t surface = NULL_TAG, line = NULL_TAG;
        logical reversed = false;
        EXPECT_EQ(JQ_FACE_ask_oriented_surf(kernel_face_, &surface, &reversed), 0);
        EXPECT_EQ(JQ_LINE_create(from, direction, &line), 0);
        const double interval[2] = {-1000, 1000};
        int n = 0;
        JQ_intersection_s* hits = nullptr;
        result.status = JQ_SURF_intersect_curve(surface, line, interval, &n, &hits);
        JQ_ENTITY_delete(1, &line);
        if (result.status != 0) return result;
        EXPECT_EQ(n, 1);
        JQ_FACE_contains_vectors(kernel_face_, 1, hits[0].point, &result.containment);
        if (result.containment == JQ_CONTAINS_INSIDE) {
            result.uv[0] = hits[0].uv[0], result.uv[1] = hits[0].uv[1];
        } else {
            const double model[3] = {hits[0].point[0] / k, hits[0].point[1] / k, hits[0].point[2] / k};
            double position[3];
            EXPECT_EQ(MODL_ask_face_parm(face_, model, result.uv, position), 0);
        }
        JQ_MEMORY_free(hits);
        return result;
    }

    tag_t face_ = NULL_TAG;
    tag_t kernel_face_ = NULL_TAG;
};

TEST_F(FaceTrimTest, PicksOnAFaceWithAHoleFindTheTrimOrItsNearestEdge) {
    ASSERT_TRUE(hx::trim::add_hole(face_, 0.25, 0.75, 0.4, 0.6));
    const double down[3] = {0, 0, -1}, slanted[3] = {0.2, 0.1, -1}, along[3] = {1, 0, 0};
    // Rays start 5 above the face at (u, v); the slanted one lands 1 along u and 0.5 along v further.
    struct Case {
        const char* what;
        double u, v;
        const double* direction;
        int status, containment;
        double uv[2];
    } cases[] = {
        {"inside the trim", 0.1, 0.2, down, 0, JQ_CONTAINS_INSIDE, {0.1, 0.2}},
        {"slanted, inside", -0.9, -0.3, slanted, 0, JQ_CONTAINS_INSIDE, {0.1, 0.2}},
        {"in the hole: the nearest side of the hole", 0.5, 0.45, down, 0, JQ_CONTAINS_OUTSIDE, {0.5, 0.4}},
        {"beside the face: its nearest edge", 1.3, 0.5, down, 0, JQ_CONTAINS_OUTSIDE, {1.0, 0.5}},
        {"beyond a corner: the corner", -0.2, 1.4, down, 0, JQ_CONTAINS_OUTSIDE, {0.0, 1.0}},
        {"parallel to the plane", 0.5, 0.5, along, JQ_ERR_NO_INTERSECTION, -1, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Pick p = pick(c.u, c.v, c.direction);
        EXPECT_EQ(p.status, c.status);
        if (c.status != 0) continue;
        EXPECT_EQ(p.containment, c.containment);
        EXPECT_NEAR(p.uv[0], c.uv[0], 1e-9);
        EXPECT_NEAR(p.uv[1], c.uv[1], 1e-9);
    }
}

TEST_F(FaceTrimTest, AHoleMakesTheFaceMoreThanItsBoxUntilUndone) {
    logical is_box = false;
    ASSERT_EQ(JQ_FACE_is_uvbox(kernel_face_, &is_box), 0);
    EXPECT_TRUE(is_box);
    double box[4];
    ASSERT_EQ(JQ_FACE_find_uvbox(kernel_face_, box), 0);
    EXPECT_EQ(box[1], 1.0);
    EXPECT_EQ(box[3], 1.0);

    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Hole");
    ASSERT_TRUE(hx::trim::add_hole(face_, 0.1, 0.3, 0.1, 0.3));
    EXPECT_FALSE(hx::trim::add_hole(face_, 0.2, 0.4, 0.2, 0.4));  // overlaps the first
    EXPECT_FALSE(hx::trim::add_hole(face_, 0.0, 0.5, 0.6, 0.8));  // touches the box
    JQ_FACE_is_uvbox(kernel_face_, &is_box);
    EXPECT_FALSE(is_box);
    int n = 0;
    tag_t* loops = nullptr;
    ASSERT_EQ(JQ_FACE_ask_loops(kernel_face_, &n, &loops), 0);
    EXPECT_EQ(n, 2);
    JQ_MEMORY_free(loops);

    UNDO_QJ_undo_to_mark(mark, nullptr);
    JQ_FACE_is_uvbox(kernel_face_, &is_box);
    EXPECT_TRUE(is_box);
    UNDO_QJ_delete_to_mark(mark, nullptr);
    EXPECT_EQ(JQ_FACE_find_uvbox(CONTEXT_ask_work_part(), box), JQ_ERR_NOT_AN_ENTITY);
}

TEST_F(FaceTrimTest, RaysMeetACylinderFaceAroundItsAxis) {
    // A cylinder of radius 3 about the Z axis, its midpoint at the origin.
    const tag_t body = hx::entity::create_body(CONTEXT_ask_work_part(), true, {{JQ_SURF_CYLINDER, {0, 0, 0}, {0, 0, 1}}});
    const auto* face = hx::entity::find(hx::entity::find(body)->faces[0]);
    const double k = qxsfac.part_to_kernel;
    hx::entity::set_analytic(face->tag, {3 * k});
    tag_t surface = NULL_TAG;
    logical reversed = false;
    ASSERT_EQ(JQ_FACE_ask_oriented_surf(face->kernel, &surface, &reversed), 0);
    const double x = 3 * std::sqrt(0.75);  // where y = 1.5 meets the circle
    struct Case {
        const char* what;
        double from[3], direction[3];
        int status;
        std::vector<double> u, v;  // of each hit, in the ray's order
    } cases[] = {
        {"across: in at 30 degrees, out at 150", {20, 1.5, 0.2}, {-1, 0, 0}, 0, {0.5 + 30.0 / 360, 0.5 + 150.0 / 360},
         {0.7, 0.7}},
        {"touching: once", {20, 3, -0.1}, {-1, 0, 0}, 0, {0.75}, {0.4}},
        {"along the axis", {1, 1, 20}, {0, 0, -1}, JQ_ERR_NO_INTERSECTION, {}, {}},
        {"wide of it", {20, 4, 0}, {-1, 0, 0}, JQ_ERR_NO_INTERSECTION, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double from[3] = {c.from[0] * k, c.from[1] * k, c.from[2] * k}, interval[2] = {-1000, 1000};
        tag_t line = NULL_TAG;
        ASSERT_EQ(JQ_LINE_create(from, c.direction, &line), 0);
        int n = -1;
        JQ_intersection_s* hits = nullptr;
        EXPECT_EQ(JQ_SURF_intersect_curve(surface, line, interval, &n, &hits), c.status);
        JQ_ENTITY_delete(1, &line);
        ASSERT_EQ(n, static_cast<int>(c.u.size()));
        for (int i = 0; i < n; ++i) {
            EXPECT_NEAR(hits[i].uv[0], c.u[i], 1e-9);
            EXPECT_NEAR(hits[i].uv[1], c.v[i], 1e-9);
            EXPECT_NEAR(std::hypot(hits[i].point[0], hits[i].point[1]), 3 * k, 1e-12) << "on the cylinder";
            int inside = -1;
            JQ_FACE_contains_vectors(face->kernel, 1, hits[i].point, &inside);
            EXPECT_EQ(inside, JQ_CONTAINS_INSIDE);
        }
        if (n == 2) {
            EXPECT_NEAR(hits[0].point[0], x * k, 1e-12) << "the nearer hit first";
        }
        JQ_MEMORY_free(hits);
    }
    // Above the face's trim (V beyond 1): the nearest point of its upper edge, on the cylinder.
    const double above[3] = {3, 0, 0.9};
    double uv[2], position[3];
    ASSERT_EQ(MODL_ask_face_parm(face->tag, above, uv, position), 0);
    EXPECT_NEAR(uv[0], 0.5, 1e-12);
    EXPECT_NEAR(uv[1], 1.0, 1e-12);
    EXPECT_NEAR(position[0], 3.0, 1e-9);
    EXPECT_NEAR(position[2], 0.5, 1e-9);
}

TEST_F(FaceTrimTest, PickLinesFindTheNearestPointsOfACylindersEdges) {
    // A cylinder of radius 3 about the Z axis with its four edges: side 0
    // the circle at z = -0.5, side 1 the seam line at angle pi (x = -3),
    // side 2 the circle at z = 0.5.
    const tag_t body = hx::entity::create_body(CONTEXT_ask_work_part(), true,
                                               {{JQ_SURF_CYLINDER, {0, 0, 0}, {0, 0, 1}}},
                                               {{0, -1}, {0, -1}, {0, -1}, {0, -1}});
    const auto* face = hx::entity::find(hx::entity::find(body)->faces[0]);
    hx::entity::set_analytic(face->tag, {3 * qxsfac.part_to_kernel});
    ASSERT_EQ(face->edges.size(), 4u);
    const double r8 = std::sqrt(8.0);
    struct Case {
        const char* what;
        int side;
        double start[3], direction[3];
        double distance;
        double point[3];
    } cases[] = {
        // Beside the lower circle, parallel to the axis: the circle's point towards it.
        {"a line beside the lower circle", 0, {5, 0, -10}, {0, 0, 1}, 2, {3, 0, -0.5}},
        // Above the upper circle at x = 1: the circle's points with x = 1 lie right under it.
        {"a line above the upper circle", 2, {1, -10, 2}, {0, 1, 0}, 1.5, {1, r8, 0.5}},
        {"a line touching the upper circle", 2, {-10, 3, 0.5}, {1, 0, 0}, 0, {0, 3, 0.5}},
        {"a line beside the seam", 1, {-5, -10, 0.2}, {0, 1, 0}, 2, {-3, 0, 0.2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tag_t line = NULL_TAG;
        ASSERT_EQ(kfp_c03(c.start, c.direction, 20, &line), 0);
        void* evaluator = kcrvev(line);
        double point[3], distance = -1;
        ASSERT_EQ(qxclso(evaluator, face->edges[c.side], point, &distance), 0);
        evcrvf(evaluator);
        JQ_ENTITY_delete(1, &line);
        EXPECT_NEAR(distance, c.distance, 1e-9);
        EXPECT_NEAR(std::hypot(point[0], point[1]), 3, 1e-9) << "on the cylinder";
        EXPECT_NEAR(point[0], c.point[0], 1e-6);
        EXPECT_NEAR(std::fabs(point[1]), c.point[1], 1e-6);  // either of two mirror points
        EXPECT_NEAR(point[2], c.point[2], 1e-9);
    }
}

}  // namespace
