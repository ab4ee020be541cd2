// Smart points, directions and scalars of the host: they follow their
// parents, keep their tag when they take new parameters, go "gone" when a
// parent is deleted, refuse bad parents, and undo restores all of it.
#include <gmock/gmock.h>

#include <array>
#include <functional>
#include <set>
#include <string>

#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxfeature/fmi.h"
#include "hxgeom/smart_direction.h"
#include "hxgeom/smart_object.h"
#include "hxgeom/smart_point.h"
#include "hxgeom/smart_scalar.h"
#include "hxmodel/cmcp.h"
#include "hxmodel/cmcp_references.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxundo/undo.h"
#include "support/host_fixture.h"

namespace {

using Vec = std::array<double, 3>;

// Gives each test a work part and `rail`, a straight curve of length 10 along X from the origin. A
// point on it at parameter t lies at x = 10t, which is where expected values such as (5, 0, 0) and
// (2, 0, 0) come from.
class SmartObjectTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("model.prt");
        hx::part::set_work_part(part);
        rail = make_curve({{{0, 0, 0}, {10, 0, 0}}});
    }

    // The points form a polyline, and a curve parameter measures the fraction of its total length.
    // Calling `set_curve_points` on the same tag later reshapes the curve, and the objects built
    // on it must follow.
    tag_t make_curve(std::vector<Vec> points) {
        const tag_t curve = hx::entity::create_curve(part, ENTITY_TYPE_SPLINE);
        hx::skin::set_curve_points(curve, std::move(points));
        return curve;
    }

    // Asks the host each time, so it shows where the point is now. The vector starts at zero, so a
    // failed call that writes nothing still returns defined numbers next to the reported failure.
    Vec where(tag_t point) {
        Vec at{};
        EXPECT_EQ(POINT_ask_coordinates(point, at.data()), 0);
        return at;
    }

    // Makes the parameter as a smart scalar first, so the point has two parents, the curve and the
    // scalar, and a change to either one moves it.
    tag_t point_on(tag_t curve, double t) {
        const tag_t scalar = SCALAR_create_double(part, SO_update_within_modeling, t, 0);
        return POINT_create_on_curve(part, SO_update_within_modeling, curve, scalar);
    }

    // Deletes through the deferred-deletion flush, as commands do.
    void delete_now(tag_t object) {
        // An ASSERT that fails here leaves only this helper; the calling test goes on.
        ASSERT_EQ(UPDATE_log_entity_to_delete(object), 0);
        ASSERT_EQ(UPDATE_do_delete_no_update(), 0);
    }

    tag_t part = NULL_TAG;
    tag_t rail = NULL_TAG;
};

// Compares three components with an absolute tolerance of 1e-9, enough to absorb rounding in
// evaluated positions. Stored numbers such as a parameter or an angle are compared exactly
// instead.
MATCHER_P(Near, expected, "") {
    for (int k = 0; k < 3; ++k)
        if (std::abs(arg[k] - expected[k]) > 1e-9) return false;
    return true;
}

TEST_F(SmartObjectTest, PointOnCurveFollowsTheCurveAndUndoTakesBothBack) {
    const tag_t mid = point_on(rail, 0.5);
    ASSERT_NE(mid, NULL_TAG);
    EXPECT_TRUE(SO_is_so(mid));
    EXPECT_TRUE(POINT_is_on_curve(mid));
    EXPECT_EQ(POINT_ask_on_curve(mid), rail);
    EXPECT_THAT(where(mid), Near(Vec{5, 0, 0}));

    // The mark is set before the first edit, so a single undo has to take back both the new curve
    // shape and the new parameter value.
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "edit");
    // The new curve has two legs of 4, so its length is 8. Half of that is 4, which is the corner
    // at (0, 4, 0).
    hx::skin::set_curve_points(rail, {{0, 0, 0}, {0, 4, 0}, {0, 4, 4}});
    EXPECT_THAT(where(mid), Near(Vec{0, 4, 0}));

    // A change of the parameter scalar moves the point along the curve too.
    tag_t curve = NULL_TAG, scalar = NULL_TAG;
    ASSERT_EQ(POINT_ask_on_curve(mid, &curve, &scalar), 0);
    // 0.75 of the length 8 is 6: the whole first leg of 4, then 2 along the second, which gives
    // (0, 4, 2).
    JA_SCALAR_set_value(scalar, 0.75);
    EXPECT_THAT(where(mid), Near(Vec{0, 4, 2}));

    ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, nullptr), 0);
    UNDO_QJ_delete_mark(mark, nullptr);
    // Checks the evaluated position as well as the scalar. With only one of the two edits undone,
    // the point would not be back at the middle of the straight rail.
    EXPECT_THAT(where(mid), Near(Vec{5, 0, 0}));
    double t = 0;
    ASSERT_EQ(SCALAR_ask_double(scalar, &t), 0);
    EXPECT_EQ(t, 0.5);
}

// A point on an arc at an angle and a point on a curve answer their curve
// and their number, each only for its own kind; an angle off 0 to 360 is refused.
TEST_F(SmartObjectTest, PointsOnArcsAndCurvesAnswerTheirAngleOrParameter) {
    // Three legs of 10 make a length of 30. The angle counts as a share of 360, so 240 is two
    // thirds, or 20 along the curve: the second corner at (10, 10, 0).
    const tag_t arc = make_curve({{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}});
    const tag_t angle = SCALAR_create_double(part, SO_update_within_modeling, 240, 0);
    const tag_t on_arc = POINT_create_on_arc_angle(part, SO_update_within_modeling, arc, angle);
    ASSERT_NE(on_arc, NULL_TAG);
    EXPECT_THAT(where(on_arc), Near(Vec{10, 10, 0}));  // two thirds of the length
    const tag_t on_curve = point_on(rail, 0.25);
    tag_t curve = NULL_TAG;
    double value = 0;
    ASSERT_EQ(POINT_ask_on_arc_angle(on_arc, &curve, &value), 0);
    EXPECT_EQ(curve, arc);
    EXPECT_EQ(value, 240);
    ASSERT_EQ(POINT_ask_curve_parms(on_curve, &curve, &value), 0);
    EXPECT_EQ(curve, rail);
    EXPECT_EQ(value, 0.25);
    // Each query refuses the other kind of point, and only the code is of interest here, so no
    // outputs are passed.
    EXPECT_EQ(POINT_ask_on_arc_angle(on_curve, nullptr, nullptr), SO_ERR_NOT_SMART);
    EXPECT_EQ(POINT_ask_curve_parms(on_arc, nullptr, nullptr), SO_ERR_NOT_SMART);
    // One degree past the full turn. The creating call answers this with a null tag and not with
    // an error code.
    const tag_t too_far = SCALAR_create_double(part, SO_update_within_modeling, 361, 0);
    EXPECT_EQ(POINT_create_on_arc_angle(part, SO_update_within_modeling, arc, too_far), NULL_TAG);
}

TEST_F(SmartObjectTest, DirectionFlippedTwiceIsTheFirstAgain) {
    // The vector has length 2 on purpose: the direction must come back as a unit vector, (0, 0,
    // 1).
    const Vec origin{1, 2, 3}, vector{0, 0, 2};
    const tag_t dir = DIRR_create_doubles(part, SO_update_within_modeling, origin.data(), vector.data());
    ASSERT_NE(dir, NULL_TAG);
    Vec first{}, now{};
    ASSERT_EQ(DIRR_ask_direction(dir, first.data()), 0);
    EXPECT_THAT(first, Near(Vec{0, 0, 1}));

    ASSERT_EQ(DIRR_flip_direction(dir), 0);
    EXPECT_TRUE(DIRR_is_flipped(dir));
    DIRR_ask_direction(dir, now.data());
    EXPECT_THAT(now, Near(Vec{0, 0, -1}));

    // The second flip has to clear the flag and also bring back the vector. The origin is read
    // afterwards to show that flipping leaves it alone.
    ASSERT_EQ(DIRR_flip_direction(dir), 0);
    EXPECT_FALSE(DIRR_is_flipped(dir));
    DIRR_ask_direction(dir, now.data());
    EXPECT_THAT(now, Near(first));
    DIRR_ask_point(dir, now.data());
    EXPECT_THAT(now, Near(origin));
}

// A flipped direction along a curve keeps its flip when the curve moves.
TEST_F(SmartObjectTest, DirectionOnCurveFollowsTheCurveFlipped) {
    const tag_t scalar = JA_SCALAR_COLLECTION_create_scalar(part, SO_update_within_modeling, 0.5, 0);
    // The last argument of 1 asks for a flipped direction, so along the +X rail it answers -X.
    const tag_t dir = JA_DIRECTION_COLLECTION_create_direction_on_curve(part, SO_update_within_modeling, rail, scalar, 1);
    Vec v{};
    DIRR_ask_direction(dir, v.data());
    EXPECT_THAT(v, Near(Vec{-1, 0, 0}));
    // The rail now runs along +Y. An unflipped direction would answer +Y, so -Y shows that the
    // flip is applied again to the new tangent.
    hx::skin::set_curve_points(rail, {{0, 0, 0}, {0, 10, 0}});
    DIRR_ask_direction(dir, v.data());
    EXPECT_THAT(v, Near(Vec{0, -1, 0}));
    double u = 0;
    ASSERT_EQ(DIRR_ask_curve_u_value(dir, &u), 0);
    EXPECT_EQ(u, 0.5);
}

TEST_F(SmartObjectTest, DeletedParentLeavesTheChildGoneAndEvaluationAnswersTheProgrammedError) {
    const tag_t mid = point_on(rail, 0.5);
    EXPECT_EQ(SO_ask_parent_status(mid), SO_PARENTS_ALIVE);
    EXPECT_EQ(SO_evaluate(mid), 0);

    // Logged for deletion only: still alive until the flush.
    ASSERT_EQ(UPDATE_log_entity_to_delete(rail), 0);
    EXPECT_EQ(SO_ask_parent_status(mid), SO_PARENTS_ALIVE);
    ASSERT_EQ(UPDATE_do_delete_no_update(), 0);

    EXPECT_EQ(SO_ask_parent_status(mid), SO_PARENT_GONE);
    // The code for a gone parent can be chosen, and 777001 is easy to tell apart. Plain evaluation
    // and the recursive query must both answer the code set here.
    hx::smart::set_gone_parent_error(777001);
    EXPECT_EQ(SO_evaluate(mid), 777001);
    EXPECT_EQ(SO_ask_update_error_code_recursively(mid), 777001);
    EXPECT_THAT(where(mid), Near(Vec{5, 0, 0}));  // its value stays

    // Its own child is gone through it.
    const tag_t copy = POINT_create_extract(part, SO_update_within_modeling, mid, NULL_TAG);
    ASSERT_NE(copy, NULL_TAG);
    EXPECT_EQ(SO_ask_parent_status(copy), SO_PARENT_GONE);
}

TEST_F(SmartObjectTest, ReplacedParametersKeepTheTagAndUndoRestoresThem) {
    const tag_t pole = point_on(rail, 0.2);
    // Lies away from the rail in both Y and Z, so the donor's place at half its length, (0, 5, 5),
    // cannot be mistaken for a point on the rail.
    const tag_t other = make_curve({{0, 0, 5}, {0, 10, 5}});
    const tag_t donor = point_on(other, 0.5);
    // Kept to show that the replacement gives the point another parameter object, and that undo
    // brings back this very one and not an equal copy.
    const tag_t old_parms = SO_ask_parms(pole);
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "replace");

    // The point takes over the donor's parents and value under its own tag, so whatever refers to
    // `pole` stays valid.
    ASSERT_EQ(SO_replace_parms(pole, donor), 0);
    EXPECT_THAT(where(pole), Near(Vec{0, 5, 5}));
    EXPECT_EQ(POINT_ask_on_curve(pole), other);
    EXPECT_NE(SO_ask_parms(pole), old_parms);
    EXPECT_TRUE(SO_is_so(donor));  // the donor stays as it was

    // Its children follow the new parameters.
    int count = 0;
    tag_t* children = nullptr;
    // The two children are the donor and the point that took its parameters. A count of 1 would
    // mean that the replacement did not register `pole` with its new curve. The caller frees the
    // returned array.
    ASSERT_EQ(SO_ask_children(other, &count, &children), 0);
    EXPECT_EQ(count, 2);
    SM_free(children);

    ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, nullptr), 0);
    UNDO_QJ_delete_mark(mark, nullptr);
    EXPECT_EQ(POINT_ask_on_curve(pole), rail);
    EXPECT_EQ(SO_ask_parms(pole), old_parms);
    EXPECT_THAT(where(pole), Near(Vec{2, 0, 0}));
    // The parent links are checked on their own, since a correct position alone would not show
    // that `other` has been dropped again. The caller makes the set and deletes it.
    auto* parents = OM_create_tag_set();
    ASSERT_EQ(SO_ask_parents(pole, 1, parents), 0);
    EXPECT_TRUE(OM_is_member_of_tag_set(parents, rail));
    EXPECT_FALSE(OM_is_member_of_tag_set(parents, other));
    OM_delete_object(parents);
}

TEST_F(SmartObjectTest, DeletedParametersLeaveAPlainPoint) {
    const tag_t mid = point_on(rail, 0.5);
    // Cuts the point loose from its parents but keeps its last value, so it stays at (5, 0, 0)
    // when the rail is reshaped. A second call is refused because nothing smart is left to delete.
    ASSERT_EQ(SO_delete_parms(mid), 0);
    EXPECT_FALSE(SO_is_so(mid));
    hx::skin::set_curve_points(rail, {{0, 0, 0}, {0, 10, 0}});
    EXPECT_THAT(where(mid), Near(Vec{5, 0, 0}));
    EXPECT_EQ(SO_delete_parms(mid), SO_ERR_NOT_SMART);
}

// Bad input gets an error code and changes nothing: no new object, the
// existing ones as they were.
TEST_F(SmartObjectTest, BadParentsAndParametersAreRefused) {
    // One input for each kind of fault: an object that is no curve, a curve already deleted
    // through the flush, and a parameter beyond 1. `half` and `target` are good, so each row fails
    // for one reason.
    const tag_t body = hx::entity::create_body(part, true, 1);
    const tag_t dead = make_curve({{0, 0, 0}, {1, 0, 0}});
    delete_now(dead);
    const tag_t half = SCALAR_create_double(part, 1, 0.5, 0);
    const tag_t beyond = SCALAR_create_double(part, 1, 1.5, 0);
    const tag_t target = point_on(rail, 0.5);
    struct Case {
        const char* name;
        std::function<int()> attempt;  // the error code, 0 when something was made
        int error;
    };
    // Turns the throwing create calls into codes, so they fit the same table as the calls that
    // return a status. It answers the exception's code, 0 when an object was made, and -1 for a
    // null tag without an exception, so a silent failure does not look like success.
    const auto throws = [](const std::function<tag_t()>& make) {
        try {
            return make() == NULL_TAG ? -1 : 0;
        } catch (const Norvik::Error::Exception& e) {
            return e.askCode();
        }
    };
    const Case cases[] = {
        {"parameter off the curve",
         [&] { return throws([&] { return JA_POINT_COLLECTION_create_point_on_curve(part, 1, rail, beyond); }); },
         SO_ERR_OFF_RANGE},
        {"dead curve",
         [&] { return throws([&] { return JA_POINT_COLLECTION_create_point_on_curve(part, 1, dead, half); }); },
         SO_ERR_PARENT_GONE},
        {"a body is no curve",
         [&] { return throws([&] { return JA_POINT_COLLECTION_create_point_on_curve(part, 1, body, half); }); },
         SO_ERR_BAD_PARENT},
        {"a point is no parameter",
         [&] { return throws([&] { return JA_POINT_COLLECTION_create_point_on_curve(part, 1, rail, target); }); },
         SO_ERR_BAD_PARENT},
        {"zero vector",
         [&] {
             // The same zeros serve as origin and vector. An origin at zero is ordinary; it is the
             // vector of no length that gives no direction.
             const double o[3] = {0, 0, 0};
             return throws([&] { return JA_DIRECTION_COLLECTION_create_direction(part, 1, o, o); });
         },
         SO_ERR_BAD_INPUT},
        {"unknown update option",
         [&] { return throws([&] { return JA_SCALAR_COLLECTION_create_scalar(part, 9, 1.0, 0); }); },
         SO_ERR_BAD_INPUT},
        {"replace a point by a scalar", [&] { return SO_replace_parms(target, half); }, SO_ERR_BAD_INPUT},
        {"replace with itself as parent",
         [&] {
             // The copy is a child of `target`, so taking over its parameters would make `target`
             // its own ancestor. The copy is deleted again before the status is returned, and so
             // it does not outlive its row.
             const tag_t copy = POINT_create_extract(part, 1, target, NULL_TAG);
             const int status = SO_replace_parms(target, copy);
             delete_now(copy);
             return status;
         },
         SO_ERR_BAD_INPUT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The journal is counted before and after, which shows an object created by a refused call
        // even if no tag comes back.
        const auto before = hx::journal().count("smart.created");
        EXPECT_EQ(c.attempt(), c.error);
        // The row that names itself as parent makes its copy on purpose, so the difference there
        // is 1. The comparison gives true, which counts as 1, and false, or 0, for the others.
        EXPECT_EQ(hx::journal().count("smart.created") - before, std::string(c.name) == "replace with itself as parent");
        // `target` is shared by all rows, so it must come through each refusal still on the rail
        // and in its place.
        EXPECT_EQ(POINT_ask_on_curve(target), rail);
        EXPECT_THAT(where(target), Near(Vec{5, 0, 0}));
    }
    // The legacy calls answer a null tag for the same faults.
    EXPECT_EQ(POINT_create_on_curve(part, 1, dead, half), NULL_TAG);
    EXPECT_TRUE(SO_is_an_so_error(SO_ERR_OFF_RANGE));
    EXPECT_FALSE(SO_is_an_so_error(1));
}

// Callers treat a smart-object error as a failed geometry step and let any
// other host error pass: a "no method" or a copy/paste refusal that read as
// a smart-object error would be swallowed. Each code names one fault.
TEST_F(SmartObjectTest, OnlyItsOwnCodesAreSmartObjectErrors) {
    const struct {
        int code;
        bool smart;
    } cases[] = {
        {SO_ERR_NOT_SMART, true},        {SO_ERR_PARENT_GONE, true},      {SO_ERR_OFF_RANGE, true},
        {SO_ERR_BAD_PARENT, true},       {SO_ERR_BAD_INPUT, true},        {FMI_ERR_NO_METHOD, false},
        {CMCP_ERR_NO_DIRECTION, false},  {CMCP_ERR_BAD_CLOSURE, false},   {CMCP_ERR_NO_OBJECT, false},
        {CMCP_ERR_BAD_ARGUMENT, false},  {CMCP_ERR_PART_NOT_LOADED, false},
    };
    std::set<int> codes;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(SO_is_an_so_error(c.code) != 0, c.smart);
        // `insert` reports false in `second` when the code is already in the set. Two of the
        // eleven names sharing a number would fail here, even if both are classified correctly.
        EXPECT_TRUE(codes.insert(c.code).second) << "the code names another fault already";
    }
}

TEST_F(SmartObjectTest, PointsFromScalarsSurfacesAndDatumsFollowTheirParents) {
    const tag_t x = SCALAR_create_double(part, 1, 1, 0), y = SCALAR_create_double(part, 1, 2, 0);
    const tag_t z = SCALAR_create_double(part, 1, 3, 0);
    const tag_t p = POINT_create_three_scalars(part, 1, x, y, z);
    EXPECT_THAT(where(p), Near(Vec{1, 2, 3}));
    // Only the middle scalar changes, so only y may move: (1, 2, 3) becomes (1, -2, 3).
    JA_SCALAR_set_value(y, -2);
    EXPECT_THAT(where(p), Near(Vec{1, -2, 3}));

    const tag_t body = hx::entity::create_body(part, true, 1);
    const tag_t face = hx::entity::find(body)->faces[0];
    const tag_t u = SCALAR_create_double(part, 1, 0.5, 0), v = SCALAR_create_double(part, 1, 0.5, 0);
    // With both parameters at 0.5 the point must fall on the point the face's own record holds.
    const tag_t on_face = POINT_create_on_surf(part, 1, face, u, v);
    const auto& mid = hx::entity::find(face)->point;
    EXPECT_THAT(where(on_face), Near(Vec{mid.x, mid.y, mid.z}));
    double uv[2] = {};
    tag_t found = NULL_TAG;
    ASSERT_EQ(POINT_ask_surface_parms(on_face, &found, uv), 0);
    EXPECT_EQ(found, face);
    EXPECT_EQ(uv[0], 0.5);

    // The axis is given with length 3 and must answer the unit vector (0, 1, 0). The direction
    // made from it is not flipped, so it answers the same.
    const double origin[3] = {1, 1, 1}, along[3] = {0, 3, 0};
    const tag_t axis = DAXIS_create_doubles(part, 1, origin, along);
    Vec d{};
    ASSERT_EQ(DAXIS_ask_direction(axis, d.data()), 0);
    EXPECT_THAT(d, Near(Vec{0, 1, 0}));
    const tag_t dir = JA_DIRECTION_COLLECTION_create_direction_datum_axis(part, 1, axis, 0);
    DIRR_ask_direction(dir, d.data());
    EXPECT_THAT(d, Near(Vec{0, 1, 0}));

    const tag_t scale = JA_SCALAR_COLLECTION_create_scalar(part, 1, 4, 0);
    // An offset is its scalar times its direction: 4 * (0, 1, 0) gives (0, 4, 0).
    const tag_t offset = JA_OFFSET_COLLECTION_create_offset(part, 1, scale, dir);
    ASSERT_EQ(OFFSET_ask_offset(offset, d.data()), 0);
    EXPECT_THAT(d, Near(Vec{0, 4, 0}));
    // Reverses the direction object in place. The offset is not touched, yet it has to answer (0,
    // -4, 0), because it reads its direction parent.
    JA_DIRECTION_reverse_direction(dir);
    OFFSET_ask_offset(offset, d.data());
    EXPECT_THAT(d, Near(Vec{0, -4, 0}));
}

TEST_F(SmartObjectTest, TemporaryDisplayMustBeTakenDown) {
    const tag_t mid = point_on(rail, 0.5);
    EXPECT_EQ(SO_temp_display(mid, -1, 0, 0), 0);
    // A display left standing shows up in the balance check, so each temporary display needs its
    // matching delete. The delete below takes it down.
    EXPECT_THAT(hx::check_balance(), ::testing::Contains(::testing::HasSubstr("still shown temporarily")));
    EXPECT_EQ(SO_temp_display_delete(mid, 0), 0);
    // Nothing is shown any more, so the second delete is refused. The call after it is refused
    // too, because `rail` is a plain curve.
    EXPECT_EQ(SO_temp_display_delete(mid, 0), SO_ERR_NOT_SMART);
    EXPECT_EQ(SO_temp_display(rail, -1, 0, 0), SO_ERR_NOT_SMART);
}

}  // namespace
