// Point inference: a cursor position put into a plane snaps to the nearest
// declared point or curve end within the tolerance, the methods mask
// decides which kinds may snap, a gesture's snap onto a face lies on the
// face with its (u, v), and the point-construction data make smart points
// of what a position snaps to.
#include <gmock/gmock.h>

#include <array>
#include <string>

#include "hxdialog/git.h"
#include "hxdialog/infer_pt.h"
#include "hxdialog/uipos.h"
#include "hxentity/entity.h"
#include "hxeval/bsurf.h"
#include "hxgeom/smart_object.h"
#include "hxgeom/smart_point.h"
#include "hxmath/wcs.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "support/host_fixture.h"

namespace {

using Vec = std::array<double, 3>;

// Supplies two kinds of snap target: a declared point at (10, 0, 0) that belongs to no entity, and
// the two ends of the curve `rail`. They lie far apart, so a cursor near one cannot be drawn to
// the other.
class InferPtTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // The work part has to exist before the curve is created, because `create_curve` is handed
        // whatever `CONTEXT_ask_work_part` returns.
        hx::part::set_work_part(hx::part::create_part("model.prt"));
        const double candidate[3] = {10, 0, 0};
        hx::infer::add_candidate(candidate);
        // The work view looks along Z: the cursor (x, y) is the ray through (x, y, 0).
        rail = hx::entity::create_curve(CONTEXT_ask_work_part(), ENTITY_TYPE_SPLINE);
        // The order of the points matters: (0, 20, 0) is the curve's start and (0, 28, 0) its end,
        // and the gesture test expects a start point snap at y = 20. The length of 8 leaves a
        // middle that is out of reach of both ends.
        hx::skin::set_curve_points(rail, {{0, 20, 0}, {0, 28, 0}});
    }
    tag_t rail = NULL_TAG;
};

// Compares component by component, not by distance, and fails at the first component more than
// 1e-9 off. That is tight enough to tell a snapped position from a cursor that merely came close.
MATCHER_P(Near, expected, "") {
    for (int k = 0; k < 3; ++k)
        if (std::abs(arg[k] - expected[k]) > 1e-9) return false;
    return true;
}

TEST_F(InferPtTest, CursorInAPlaneSnapsWithinTheTolerance) {
    // Read as three rows, the last one is the plane's normal: Z for `xy`, X for `yz`. View rays
    // run along Z, so they cross `xy` once but run parallel to `yz`.
    constexpr double xy[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    constexpr double yz[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
    struct Case {
        const char* name;
        double x, y;
        Vec anchor;
        const double* plane;
        int status;
        Vec expected;
    };
    // The cases bracket the tolerance: (10.6, 0.5) is about 0.78 from the declared point and
    // snaps, while (11.01, 0) is 1.01 away and stays. The cursor (0.3, 27.6) is 0.5 from the curve
    // end. With the anchor at z = 5 the result keeps z = 5 even when the snap point itself has z =
    // 0.
    const Case cases[] = {
        {"within the tolerance of a declared point", 10.6, 0.5, {0, 0, 0}, xy, 0, {10, 0, 0}},
        {"just outside it", 11.01, 0, {0, 0, 0}, xy, 0, {11.01, 0, 0}},
        {"at a curve end", 0.3, 27.6, {0, 0, 0}, xy, 0, {0, 28, 0}},
        {"a plane off the view plane: the position is projected onto it", 3, 4, {0, 0, 5}, xy, 0, {3, 4, 5}},
        {"a snap point off the plane is projected into it", 10.2, 0, {0, 0, 5}, xy, 0, {10, 0, 5}},
        {"a plane seen edge-on", 3, 4, {0, 0, 0}, yz, UIPOS_ERR_PARALLEL, {-1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UIPOS_position_s at{c.x, c.y, NULL_TAG};
        // The value -1 is a marker: the edge-on case expects it back, which shows that a failing
        // call leaves the output unwritten.
        Vec model{-1, -1, -1};
        EXPECT_EQ(UIPOS_in_plane_with_snap(&at, c.anchor.data(), c.plane, model.data()), c.status);
        EXPECT_THAT(model, Near(c.expected));
    }
}

TEST_F(InferPtTest, MethodsMaskDecidesWhatSnapsAndTheWcsPlaneIsUsed) {
    const UIPOS_position_s near_end{0.3, 27.6, NULL_TAG};
    Vec model{};
    // Clears just the end point bit. The cursor is 0.5 from the curve end, so it would snap under
    // the full mask; here it must come back unchanged.
    ASSERT_EQ(INFER_PT_set_methods_mask(INFER_PT_METHODS_ALL & ~INFER_PT_METHOD_END_POINT), 0);
    ASSERT_EQ(UIPOS_in_wcs_plane_with_snap(&near_end, model.data()), 0);
    EXPECT_THAT(model, Near(Vec{0.3, 27.6, 0}));
    ASSERT_EQ(INFER_PT_set_methods_mask(INFER_PT_METHODS_ALL), 0);
    ASSERT_EQ(UIPOS_in_wcs_plane_with_snap(&near_end, model.data()), 0);
    EXPECT_THAT(model, Near(Vec{0, 28, 0}));
    // The variant without snap returns the raw cursor although the full mask is in force again and
    // an end is within reach.
    ASSERT_EQ(UIPOS_in_wcs_plane(&near_end, model.data()), 0);
    EXPECT_THAT(model, Near(Vec{0.3, 27.6, 0}));

    // A WCS whose plane the view sees edge-on.
    const double origin[3] = {0, 0, 0}, turned[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
    ASSERT_TRUE(hx::wcs::set(origin, turned));
    EXPECT_EQ(UIPOS_in_wcs_plane(&near_end, model.data()), UIPOS_ERR_PARALLEL);
}

TEST_F(InferPtTest, GestureSnapAtACurveEndIsTypedAndRectified) {
    // About 0.45 from the curve's start. `describe` works in place: it replaces the type given
    // here and moves the position that is later asked for.
    GIT_snap_data_s snap{rail, {0.2, 20.4, 0}, INFER_PT_SNAP_NONE};
    hx::infer::describe(&snap);
    EXPECT_EQ(INFER_PT_ask_snap_type(&snap), INFER_PT_SNAP_START_POINT);
    Vec at{};
    ASSERT_EQ(INFER_PT_ask_rectified_pos(&snap, at.data()), 0);
    EXPECT_THAT(at, Near(Vec{0, 20, 0}));

    // Lies on the curve but 4 from either end, so no end point claims it and the snap is typed as
    // on the curve.
    GIT_snap_data_s middle{rail, {0, 24, 0}, INFER_PT_SNAP_NONE};
    hx::infer::describe(&middle);
    EXPECT_EQ(INFER_PT_ask_snap_type(&middle), INFER_PT_SNAP_ON_CURVE);
    // Rectifying near the declared point moves the snap there.
    GIT_snap_data_s loose{NULL_TAG, {9.5, 0.2, 0}, INFER_PT_SNAP_NONE};
    // No `describe` call comes first: rectifying finds the target by itself. The position is about
    // 0.54 from the declared point.
    EXPECT_TRUE(INFER_PT_rectify_pos(&loose));
    INFER_PT_ask_rectified_pos(&loose, at.data());
    EXPECT_THAT(at, Near(Vec{10, 0, 0}));
    // Both start as non-null, so reading NULL_TAG afterwards proves that the call wrote them. A
    // declared point has no entity behind it to report.
    tag_t object = 1, second = 1;
    ASSERT_EQ(INFER_PT_ask_snap_objects(&loose, &object, &second), 0);
    EXPECT_EQ(object, NULL_TAG);
    EXPECT_EQ(second, NULL_TAG);
}

// Walks the client data through its order of calls: reset, load, create, free. A second load
// before the free is refused with 2, and a create after the free is refused with 1.
TEST_F(InferPtTest, ClientDataMakeASmartPointThatFollowsTheCurve) {
    ISP_client_data_t client{};
    ASSERT_EQ(ISP_reset_client(&client), 0);
    const double near_end[3] = {0.2, 27.9, 0};
    ASSERT_EQ(ISP_load_infer_data(&client, near_end, NULL_TAG), 0);
    EXPECT_EQ(ISP_load_infer_data(&client, near_end, NULL_TAG), 2);  // free first
    tag_t point = NULL_TAG;
    ASSERT_EQ(ISP_base_create(&client, &point), 0);
    EXPECT_EQ(POINT_ask_on_curve(point), rail);
    // Moves the curve's end from (0, 28, 0) to (5, 20, 0) after the point was made. The point must
    // report the new end without being created again, so it depends on the curve and does not hold
    // a copied position.
    hx::skin::set_curve_points(rail, {{0, 20, 0}, {5, 20, 0}});
    Vec at{};
    POINT_ask_coordinates(point, at.data());
    EXPECT_THAT(at, Near(Vec{5, 20, 0}));

    // Loaded and not freed is reported; freed, it balances.
    EXPECT_THAT(hx::check_balance(), ::testing::Contains(::testing::HasSubstr("ISP_free_data")));
    ASSERT_EQ(ISP_free_data(&client), 0);
    EXPECT_EQ(ISP_base_create(&client, &point), 1);

    // Nowhere near a snap point: a point of its own coordinates.
    const double free_position[3] = {50, 50, 0};
    // The same client is loaded again without another reset; the free alone makes it ready for
    // reuse.
    ASSERT_EQ(ISP_load_infer_data(&client, free_position, NULL_TAG), 0);
    ASSERT_EQ(ISP_base_create(&client, &point), 0);
    EXPECT_FALSE(POINT_is_on_curve(point));
    POINT_ask_coordinates(point, at.data());
    EXPECT_THAT(at, Near(Vec{50, 50, 0}));
    ISP_free_data(&client);
}

// Faces a snap can lie on: a B-surface of poles (i, j, 0), i and j 0 to 3,
// away from the rail and the declared point; a plane across Z at (21, 0, 0)
// (its box [0, 1] x [0, 1] around it); a cylinder face.
class InferPtFaceTest : public InferPtTest {
protected:
    void SetUp() override {
        // The base set-up must run first, since it makes the work part that the body is created
        // in.
        InferPtTest::SetUp();
        const tag_t part = CONTEXT_ask_work_part();
        hx::entity::FaceSpec bsurface, plane, cylinder;
        bsurface.surface_kind = JQ_SURF_BSURF;
        bsurface.midpoint = {1.5, 1.5, 0};
        plane.midpoint = {21, 0, 0};
        cylinder.surface_kind = JQ_SURF_CYLINDER;
        cylinder.midpoint = {40, 0, 0};
        const auto& faces = hx::entity::find(hx::entity::create_body(part, true, {bsurface, plane, cylinder}))->faces;
        // Faces come in the order of the specs given to `create_body`. All three belong to one
        // body, so deleting that body removes them together.
        patch = faces[0], flat = faces[1], round = faces[2];
        std::vector<double> poles;
        // The i loop runs innermost, so x varies fastest. Each pole takes four numbers, x, y, z
        // and a weight of 1, giving 16 poles and 64 values.
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) poles.insert(poles.end(), {double(i), double(j), 0.0, 1.0});
        BSURF_DATA* s = nullptr;
        // Evenly spaced poles from 0 to 3 make the surface linear in its parameters, x = 3u and y
        // = 3v. A position of (0.75, 2.25) therefore has (u, v) = (0.25, 0.75).
        ASSERT_EQ(BSURF_create(4, 4, 4, 4, nullptr, nullptr, poles.data(), false, false, &s), 0);
        ASSERT_TRUE(hx::geom::bind_face_surface(patch, s));
        ev4350(s);
    }
    tag_t patch = NULL_TAG, flat = NULL_TAG, round = NULL_TAG;
};

TEST_F(InferPtFaceTest, ASnapOnAFaceLiesOnItWithItsParameters) {
    struct Case {
        const char* name;
        tag_t face;
        Vec cursor;
        INFER_PT_snap_type_t type;
        Vec position;
        double u, v;
    };
    // On the plane, u and v count from the box corner at (20.5, -0.5): x = 21.25 gives u = 0.75
    // and y = 0.25 gives v = 0.75. The cursor at x = 23 is held to the edge at 21.5, so u = 1. The
    // -1 parameters of the cylinder row are never compared.
    const Case cases[] = {
        {"over the middle of a B-surface", patch, {1.5, 1.5, 2}, INFER_PT_SNAP_ON_FACE, {1.5, 1.5, 0}, 0.5, 0.5},
        {"over a B-surface's corner part", patch, {0.75, 2.25, -1}, INFER_PT_SNAP_ON_FACE, {0.75, 2.25, 0}, 0.25, 0.75},
        {"on a plane across Z", flat, {21.25, 0.25, 0}, INFER_PT_SNAP_ON_FACE, {21.25, 0.25, 0}, 0.75, 0.75},
        {"beside a plane: its nearest edge", flat, {23, 0, 0}, INFER_PT_SNAP_ON_FACE, {21.5, 0, 0}, 1, 0.5},
        {"a cylinder: no point on it", round, {40, 1, 0}, INFER_PT_SNAP_NONE, {40, 1, 0}, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const tag_t face = c.face;
        GIT_snap_data_s snap{face, {c.cursor[0], c.cursor[1], c.cursor[2]}, INFER_PT_SNAP_NONE};
        hx::infer::describe(&snap);
        EXPECT_EQ(INFER_PT_ask_snap_type(&snap), c.type);
        Vec at{};
        ASSERT_EQ(INFER_PT_ask_rectified_pos(&snap, at.data()), 0);
        EXPECT_THAT(at, Near(c.position));
        tag_t object = NULL_TAG, second = 1;
        // The face is reported as the snap's object even for the cylinder, where the type stays
        // none and the position does not move.
        ASSERT_EQ(INFER_PT_ask_snap_objects(&snap, &object, &second), 0);
        EXPECT_EQ(object, face);

        // The snapped position loads the face; the point made lies on it at (u, v).
        ISP_client_data_t client{};
        ISP_reset_client(&client);
        // Loads the rectified position, not the cursor. The face is found through the `describe`
        // call just made, so the two must stay in this order.
        ASSERT_EQ(ISP_load_infer_data(&client, at.data(), NULL_TAG), 0);
        tag_t point = NULL_TAG;
        ASSERT_EQ(ISP_base_create(&client, &point), 0);
        // The point is queried after the client data are freed, so it must not depend on them.
        ISP_free_data(&client);
        EXPECT_EQ(POINT_is_on_surface(point), c.type == INFER_PT_SNAP_ON_FACE);
        if (c.type == INFER_PT_SNAP_ON_FACE) {
            tag_t on = NULL_TAG;
            double uv[2] = {-1, -1};
            ASSERT_EQ(POINT_ask_surface_parms(point, &on, uv), 0);
            EXPECT_EQ(on, face);
            EXPECT_NEAR(uv[0], c.u, 1e-6);
            EXPECT_NEAR(uv[1], c.v, 1e-6);
        }
        Vec made{};
        POINT_ask_coordinates(point, made.data());
        EXPECT_THAT(made, Near(c.position)) << "the point is where the snap put it";
    }
}

// Both snaps lie on the same face, so what separates the cases is which position was described
// last, not which face is under it.
TEST_F(InferPtFaceTest, OnlyTheLastFaceSnapsPositionLoadsItsFace) {
    GIT_snap_data_s first{patch, {0.75, 0.75, 0}, INFER_PT_SNAP_NONE};
    hx::infer::describe(&first);
    GIT_snap_data_s last{patch, {1.5, 1.5, 0}, INFER_PT_SNAP_NONE};
    hx::infer::describe(&last);
    struct Case {
        const char* name;
        Vec position;
        bool on_face;
    };
    // The third position also lies on the surface, but no snap was ever described there, so lying
    // on a face is not enough to load it.
    const Case cases[] = {
        {"the last face snap's position", {1.5, 1.5, 0}, true},
        {"an earlier face snap's position", {0.75, 0.75, 0}, false},
        {"a plain position over the face", {2, 2, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ISP_client_data_t client{};
        ISP_reset_client(&client);
        ASSERT_EQ(ISP_load_infer_data(&client, c.position.data(), NULL_TAG), 0);
        EXPECT_EQ(client.snap_type, c.on_face ? INFER_PT_SNAP_ON_FACE : INFER_PT_SNAP_NONE);
        EXPECT_EQ(client.object, c.on_face ? patch : NULL_TAG);
        ISP_free_data(&client);
    }

    // The face gone, its position is a plain one again.
    ASSERT_TRUE(hx::entity::delete_body(hx::entity::find(patch)->body));
    ISP_client_data_t client{};
    ISP_reset_client(&client);
    // This very position loaded the face in the first case above. With the body deleted, the
    // remembered snap must not hand out the tag of a face that no longer exists.
    ASSERT_EQ(ISP_load_infer_data(&client, last.position, NULL_TAG), 0);
    EXPECT_EQ(client.object, NULL_TAG);
    ISP_free_data(&client);
}

}  // namespace
