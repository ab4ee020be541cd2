// One position of a studio spline: how its constraint objects are attached,
// replaced and removed, its marker and keys, and how drags, snaps and
// commands change its constraints.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "handles/handle_client.h"
#include "handles/handle_records.h"
#include "hxcore/sm.h"
#include "hxdisplay/disp_obj.h"
#include "hxentity/entity.h"
#include "hxgeom/smart_direction.h"
#include "hxgeom/smart_object.h"
#include "hxgeom/smart_on_face.h"
#include "hxgeom/smart_point.h"
#include "hxgeom/smart_scalar.h"
#include "studio_curves/stsp_classes.h"
#include "studio_curves/stsp_status.h"
#include "studio_curves/stsp_ui.h"
#include "studio_curves/stsp_ui_geometry.h"
#include "studio_curves/stsp_fixture.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Checks one spline position by driving it and reading back its state, the values of the host
// objects it holds and the journal of host calls. A test either makes a loose position with
// STSP_cnstrFactory::create and deletes it with OM_delete_object, or borrows a member of a built
// spline and leaves it to that spline. Constraints go in through set_constraint or, for drags,
// update_constraint. The journal tells apart outcomes that getters cannot, such as a deletion that
// was logged from one put on the delete list. StspOnFaceTest reuses these helpers and adds
// programmed host answers.
class StspCnstrTest : public StspFixture {
protected:
    StspCnstrTest() : StspFixture(STSP_UI_TYPE_THRU_POINTS) {}
    // Makes a new object at the origin on each call, so the tests can tell by tag whether a
    // position kept its old object or took the new one.
    static tag_t direction(double x, double y, double z) {
        const double origin[3] = {}, v[3] = {x, y, z};
        return JA_DIRECTION_COLLECTION_create_direction(NULL_TAG, 0, origin, v);
    }
    // A spline through (0,0,0), (10,0,0), (20,0,0) with its curve built.
    SplinePtr straight_spline() {
        // A return code of 200 or more counts as a failed attachment. The curve tag is checked
        // too, because tests that ask the curve for slopes or tangents need a real curve behind
        // the positions.
        SplinePtr s = make();
        for (double x : {0.0, 10.0, 20.0}) EXPECT_LT(s->create_g0_constraint(point(x), true), 200);
        EXPECT_NE(s->get_spline_tag(), NULL_TAG);
        return s;
    }
    // Reads the value behind the tag, which matters because a replaced constraint keeps its tag
    // while its vector changes. Returning a std::vector lets EXPECT_EQ compare the three
    // components at once.
    static std::vector<double> vector_of(tag_t direction) {
        double v[3] = {};
        DIRR_ask_direction(direction, v);
        return {v[0], v[1], v[2]};
    }
    // The tag is handed to the journal search as decimal text, the form in which it is looked for
    // among the recorded arguments.
    bool called_with(const std::string& function, tag_t tag) {
        return journal().contains(function, std::to_string(tag));
    }
};

// The curvature is attached before the symmetric direction, so that making the position symmetric
// has something to drop.
TEST_F(StspCnstrTest, ASymmetricPositionReadsOnlyItsDirection) {
    SplinePtr s = make();
    Norvik::STSP_cnstr* c = Norvik::STSP_cnstrFactory::create(s.get());
    const tag_t g1 = direction(1, 0, 0), g2 = direction(0, 1, 0);
    c->set_constraint(STSP_UI_CNSTR_G0, point(0));
    c->set_constraint(STSP_UI_CNSTR_G2, g2);
    c->set_constraint(STSP_UI_CNSTR_SYMMETRIC, g1);
    EXPECT_EQ(c->get_symmetric(), 1);
    EXPECT_EQ(c->get_constraint(STSP_UI_CNSTR_SYMMETRIC), g1);
    // The held direction must not show up under G1 either, although it is a direction: callers
    // have to ask for the symmetric kind. The loop relies on the kinds from G1 to G3 being
    // consecutive numbers.
    for (int kind = STSP_UI_CNSTR_G1; kind <= STSP_UI_CNSTR_G3; ++kind) EXPECT_EQ(c->get_constraint(kind), NULL_TAG);
    EXPECT_EQ(c->get_assigned_constr_type(), STSP_UI_CNSTR_SYMMETRIC);
    // A symmetric constraint stands alone: the curvature goes (logged: no
    // deletion was journalled for this position yet).
    EXPECT_TRUE(called_with("UPDATE_log_entity_to_delete", g2));
    OM_delete_object(c);
}

// Each row starts from a position with a G0 point and, when `symmetric`, a
// symmetric direction D; it sets `kind` to the same tag it holds, a fresh
// object, or none.
TEST_F(StspCnstrTest, SettingAConstraintKeepsOrEndsTheSymmetry) {
    // SAME passes the tag made for that kind during setup, FRESH an object the position has not
    // seen, and NONE passes NULL_TAG, which is how a constraint is removed.
    enum Tag { SAME, FRESH, NONE };
    struct Case {
        const char* what;
        bool symmetric;
        int kind;
        Tag tag;
        int symmetric_after;
    };
    const Case cases[] = {
        {"the same direction again changes nothing", true, STSP_UI_CNSTR_SYMMETRIC, SAME, 1},
        {"the same G0 point changes nothing", true, STSP_UI_CNSTR_G0, SAME, 1},
        {"a G2 on a symmetric position ends the symmetry", true, STSP_UI_CNSTR_G2, FRESH, 0},
        {"a G1 on a plain position", false, STSP_UI_CNSTR_G1, FRESH, 0},
        {"removing an absent G3 changes nothing", true, STSP_UI_CNSTR_G3, NONE, 1},
        {"removing the symmetric direction", true, STSP_UI_CNSTR_SYMMETRIC, NONE, 0},
    };
    SplinePtr s = make();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Norvik::STSP_cnstr* c = Norvik::STSP_cnstrFactory::create(s.get());
        const tag_t g0 = point(0), d = direction(1, 0, 0);
        c->set_constraint(STSP_UI_CNSTR_G0, g0);
        if (k.symmetric) c->set_constraint(STSP_UI_CNSTR_SYMMETRIC, d);
        // For kinds other than G0 this is d, which is attached only in the symmetric rows. The
        // SAME rows therefore use just G0 and the symmetric kind, where the tag really is held.
        const tag_t held = k.kind == STSP_UI_CNSTR_G0 ? g0 : d;
        const tag_t fresh = k.kind == STSP_UI_CNSTR_G0 ? point(5) : direction(0, 0, 1);
        const tag_t given = k.tag == SAME ? held : (k.tag == FRESH ? fresh : NULL_TAG);
        // Taken after the setup and after all objects exist, so that their own journal entries are
        // not mistaken for writes made by the call under test.
        const std::size_t before = journal().size();
        c->set_constraint(k.kind, given);
        EXPECT_EQ(c->get_symmetric(), k.symmetric_after);
        // In both FRESH rows the slot asked for was empty, so the new object itself is attached. A
        // filled slot would keep its old tag instead. The row that removes the symmetric direction
        // also ends at 0 but has no object to compare.
        if (k.symmetric_after == 0 && k.tag == FRESH) {
            EXPECT_EQ(c->get_constraint(k.kind), fresh);
        }
        if (k.tag == SAME) {
            bool wrote = false;  // read whole: entries moved out of memory are not in entries()
            std::size_t index = 0;
            journal().visit([&](const hx::JournalEntry& e) {
                // The index must advance for each entry, so it stands on the left of the && where
                // it is always evaluated. With before = 40, entries 0 to 39 are passed over and
                // entry 40 is the first that counts. rfind with position 0 matches the name's
                // beginning only.
                wrote |= index++ >= before && e.name.rfind("OM_set_", 0) == 0;
                return true;
            });
            EXPECT_FALSE(wrote);
        }
        OM_delete_object(c);
    }
}

// The attached object keeps its tag: a smart newcomer lends it its
// parameters, a plain one its value and is deleted.
TEST_F(StspCnstrTest, AReplacedConstraintKeepsItsObjectAndTakesTheNewValue) {
    SplinePtr s = make();
    for (bool smart : {true, false}) {
        SCOPED_TRACE(smart ? "smart" : "plain");
        Norvik::STSP_cnstr* c = Norvik::STSP_cnstrFactory::create(s.get());
        const tag_t first = direction(1, 0, 0), second = direction(0, 1, 0);
        // Without its parameters the direction is a plain object, which selects the second way of
        // replacing: copy the value, then delete the newcomer.
        if (!smart) JA_SMART_OBJECT_remove_parameters(second);
        c->set_constraint(STSP_UI_CNSTR_G1, first);
        c->set_constraint(STSP_UI_CNSTR_G1, second);
        EXPECT_EQ(c->get_constraint(STSP_UI_CNSTR_G1), first);
        EXPECT_EQ(vector_of(first), (std::vector<double>{0, 1, 0}));
        // Each pass expects one of the two calls and the absence of the other, so a smart newcomer
        // must not be put on the delete list here and a plain one must not lend parameters.
        EXPECT_EQ(called_with("JA_SMART_OBJECT_replace_parameters", second), smart);
        EXPECT_EQ(called_with("JA_UPDATE_add_to_delete_list", second), !smart);
        OM_delete_object(c);
    }
}

TEST_F(StspCnstrTest, AfterTheDirectionGoesTheCurvaturesAreLoggedNotJournalled) {
    SplinePtr s = make();
    Norvik::STSP_cnstr* c = Norvik::STSP_cnstrFactory::create(s.get());
    const tag_t g1 = direction(1, 0, 0), g2 = direction(0, 1, 0), g3 = direction(0, 0, 1);
    c->set_constraint(STSP_UI_CNSTR_G1, g1);
    c->set_constraint(STSP_UI_CNSTR_G2, g2);
    c->set_constraint(STSP_UI_CNSTR_G3, g3);
    // Switched on by hand so that the first removal takes the journalled path. Removing G1 then
    // clears the flag, and that is what sends G2 and G3 to the log instead. The order of the three
    // removals is therefore part of the test.
    c->SetCanJournalDeletion(true);
    c->set_constraint(STSP_UI_CNSTR_G1, NULL_TAG);
    EXPECT_TRUE(called_with("JA_UPDATE_add_to_delete_list", g1));
    EXPECT_FALSE(c->GetCanJournalDeletion());
    c->set_constraint(STSP_UI_CNSTR_G2, NULL_TAG);
    c->set_constraint(STSP_UI_CNSTR_G3, NULL_TAG);
    for (tag_t t : {g2, g3}) {
        EXPECT_TRUE(called_with("UPDATE_log_entity_to_delete", t));
        EXPECT_FALSE(called_with("JA_UPDATE_add_to_delete_list", t));
    }
    OM_delete_object(c);
}

// Two objects are attached, the point and the scalar, yet the count stays at 1.
TEST_F(StspCnstrTest, TheMagnitudeIsNotCounted) {
    SplinePtr s = make();
    Norvik::STSP_cnstr* c = Norvik::STSP_cnstrFactory::create(s.get());
    c->set_constraint(STSP_UI_CNSTR_G0, point(0));
    c->set_constraint(STSP_UI_CNSTR_G1_MAGNITUDE, JA_SCALAR_COLLECTION_create_scalar(NULL_TAG, 0, 2.0, 0));
    EXPECT_EQ(c->get_num_constraints(), 1);
    OM_delete_object(c);
}

TEST_F(StspCnstrTest, MarkerAndSymbolComeWithThePositionAndGoWithIt) {
    SplinePtr s = make();
    Norvik::STSP_cnstr* c = Norvik::STSP_cnstrFactory::create(s.get());
    // Kept in a local because the position can no longer be asked for it after the deletion.
    const tag_t marker = c->get_point_pole_handle();
    ASSERT_TRUE(DISP_OBJ_is_display_object(marker));
    EXPECT_EQ(DISP_OBJ_ask_owner(marker), 32);
    // The marker carries a raw pointer back to its position. It has to disappear together with the
    // position, or that pointer would dangle.
    EXPECT_EQ(DISP_OBJ_ask_appl_data(marker), c);
    OM_delete_object(c);
    EXPECT_FALSE(DISP_OBJ_is_display_object(marker));
}

TEST_F(StspCnstrTest, ToolPositionsWithoutAToolAreAnInternalError) {
    SplinePtr s = make();
    Norvik::STSP_cnstr* c = Norvik::STSP_cnstrFactory::create(s.get());
    // Starts away from zero so that the check below proves the failing call clears its output
    // rather than leaving it untouched.
    double at[3] = {1, 1, 1};
    EXPECT_FALSE(c->get_constr_handle_pos(STSP_UI_CNSTR_G1, at));
    EXPECT_TRUE(journal().contains("error.internal", "STSP_cnstr is not initialized to update the constraint tool."));
    EXPECT_EQ(at[0], 0.0);
    EXPECT_FALSE(c->get_constr_handle_pos(STSP_UI_CNSTR_G3, at)) << "kind 4 has no tool part";
    OM_delete_object(c);
}

TEST_F(StspCnstrTest, KeysOfNewPositions) {
    SplinePtr s = straight_spline();
    // The middle of three positions. Asking it for a new key must change nothing, in contrast to
    // the loose position made below.
    Norvik::STSP_cnstr* member = members(*s)[1];
    const double member_key = member->get_key();
    member->assign_key(true);
    EXPECT_EQ(member->get_key(), member_key) << "a member keeps its key";

    Norvik::STSP_cnstr* c = Norvik::STSP_cnstrFactory::create(s.get());
    c->set_constraint(STSP_UI_CNSTR_G0, point(30));
    c->assign_key(true);
    EXPECT_EQ(c->get_key(), 2.0) << "appended through points";
    // The same loose position gets another key once the type changes, so assign_key follows the
    // spline's current type. The three positions from straight_spline give 3.0; the loose one is
    // not counted.
    s->set_type(STSP_UI_TYPE_BY_POLES);
    c->assign_key(true);
    EXPECT_EQ(c->get_key(), 3.0) << "by poles: the count of positions";
    OM_delete_object(c);
}

// ---- updates ----

TEST_F(StspCnstrTest, AG0DragFollowsTheMoveCondition) {
    struct Case {
        const char* what;
        int condition;
        double translation[3];
        double expected[3];
    };
    // The point starts at the origin, so the expected coordinates equal the move that was applied.
    // Forward keeps only the part along +x: (5,2,0) projects to (5,0,0). A part of -5 points
    // backward, and 1e-12 is too small to count as leaving the line's origin, so both leave the
    // point where it was.
    const Case cases[] = {
        {"free", STSP_UI_C1_FREE, {5, 2, 0}, {5, 2, 0}},
        {"fixed never moves", STSP_UI_C1_FIXED, {5, 0, 0}, {0, 0, 0}},
        {"forward along the line", STSP_UI_C1_FORWARD, {5, 2, 0}, {5, 0, 0}},
        {"backward is refused", STSP_UI_C1_FORWARD, {-5, 0, 0}, {0, 0, 0}},
        {"onto the line's origin is refused", STSP_UI_C1_FORWARD, {1e-12, 3, 0}, {0, 0, 0}},
    };
    SplinePtr s = make();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Norvik::STSP_cnstr* c = Norvik::STSP_cnstrFactory::create(s.get());
        const tag_t g0 = point(0);
        c->set_constraint(STSP_UI_CNSTR_G0, g0);
        // The marker is brought to the G0 point first, then the start of the drag is recorded, and
        // only then does the drag run.
        c->update_point_pole_geometry();
        c->SetBeginDragPosition();
        // The first three numbers are a point on the line and the last three its direction. The
        // free case passes six zeros instead; that temporary vector lives until the end of the
        // call.
        const double line[6] = {0, 0, 0, 1, 0, 0};
        c->set_move_dir_info(k.condition == STSP_UI_C1_FREE ? std::vector<double>(6, 0.0).data() : line, k.condition);
        STSP_UI_drag_data_t drag{};
        for (int i = 0; i < 3; ++i) drag.translation[i] = k.translation[i];
        // A refused move still returns 0, so callers cannot tell from the code whether the point
        // moved.
        EXPECT_EQ(c->update_constraint(STSP_UI_CNSTR_G0, NULL_TAG, &drag, false), 0);
        double at[3];
        POINT_ask_coordinates(g0, at);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(at[i], k.expected[i], 1e-9);
        OM_delete_object(c);
    }
}

TEST_F(StspCnstrTest, ARotationOfTwoHundredSeventyDegreesTurnsBackByNinety) {
    // Micro mode applies a percentage of the dragged change; here 50 means half of it.
    settings.micro_enable = 1;
    settings.micro_rate = 50;
    SplinePtr s = straight_spline();
    Norvik::STSP_cnstr* c = members(*s)[1];
    c->set_constraint(STSP_UI_CNSTR_G1, direction(1, 0, 0));
    STSP_UI_drag_data_t drag{};
    // Seen from the position at (10,0,0), the pointer goes from +x to -y. The translation is the
    // straight difference between both places, (-1,-1,0), so the angle has to be worked out from
    // the start, the end and the axis.
    const double start[3] = {11, 0, 0}, turned[3] = {10, -1, 0};  // +x turned by 270 degrees about +z
    for (int i = 0; i < 3; ++i) {
        drag.start[i] = start[i];
        drag.translation[i] = turned[i] - start[i];
    }
    drag.rotation_axis[2] = 1;
    EXPECT_EQ(c->update_constraint(STSP_UI_CNSTR_G1, NULL_TAG, &drag, false), 0);
    // Half of -90 degrees: -45, not half of 270.
    const auto v = vector_of(c->get_constraint(STSP_UI_CNSTR_G1));
    // Turning (1,0,0) by -45 degrees gives (0.707, -0.707). Half of 270 would be 135 degrees and
    // give (-0.707, 0.707), so the signs separate the two readings.
    EXPECT_NEAR(v[0], std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(v[1], -std::sqrt(0.5), 1e-9);
    // After a direction drag the position may journal deletions, the state that decides how a
    // later removal is recorded.
    EXPECT_TRUE(c->GetCanJournalDeletion());
}

TEST_F(StspCnstrTest, AMagnitudeDragMovesByTheMicroRate) {
    settings.micro_enable = 1;
    settings.micro_rate = 10;
    SplinePtr s = straight_spline();
    Norvik::STSP_cnstr* c = members(*s)[1];
    DYNCS_create_data_t data{};
    DYNCS_reset_create_data(&data);
    // Puts the tool at the middle position's point, (10,0,0).
    data.origin[0] = 10;
    Norvik::DYNCS* tool = DYNCS_create_system(&data, nullptr);
    // The handle positions asked for next come from the tool; without one those calls fail.
    c->set_cnstr_tool(tool);
    double g[3], h[3];
    c->get_constr_handle_pos(STSP_UI_CNSTR_G0, g);
    c->get_constr_handle_pos(STSP_UI_CNSTR_G1, h);
    double u[3], size = 0;
    // Points from the G1 handle towards the G0 handle. Its length is checked before it is used as
    // a divisor for the unit vector u.
    const double gh[3] = {g[0] - h[0], g[1] - h[1], g[2] - h[2]};
    size = std::sqrt(gh[0] * gh[0] + gh[1] * gh[1] + gh[2] * gh[2]);
    ASSERT_GT(size, 0.0);
    for (int i = 0; i < 3; ++i) u[i] = gh[i] / size;
    // Dragged from one unit out to two: the full change would double it.
    STSP_UI_drag_data_t drag{};
    // The magnitude at the start of the drag. The distance from the G0 handle grows from 1 to 2,
    // so the full change would be from 4 to 8. Ten percent of that difference is 0.4, which gives
    // the 4.4 expected below.
    drag.magnitude = 4.0;
    for (int i = 0; i < 3; ++i) {
        drag.start[i] = g[i] + u[i];
        drag.translation[i] = u[i];
    }
    EXPECT_EQ(c->update_constraint(STSP_UI_CNSTR_G1_MAGNITUDE, NULL_TAG, &drag, false), 0);
    double magnitude = 0;
    SCALAR_ask_double(c->get_constraint(STSP_UI_CNSTR_G1_MAGNITUDE), &magnitude);
    EXPECT_NEAR(magnitude, 4.4, 1e-9);
    // Detached before the tool is deleted, because the position belongs to the spline and outlives
    // it.
    c->set_cnstr_tool(nullptr);
    OM_delete_object(tool);
}

// The drag returns 0 although it assigns nothing, so having no inferred method is not treated as
// an error.
TEST_F(StspCnstrTest, AG3DragWithoutAnInferredMethodAssignsNothing) {
    SplinePtr s = straight_spline();
    Norvik::STSP_cnstr* c = members(*s)[1];
    const tag_t g1 = direction(1, 0, 0);
    c->set_constraint(STSP_UI_CNSTR_G1, g1);
    STSP_UI_drag_data_t drag{};
    drag.translation[1] = 3;
    EXPECT_EQ(c->update_constraint(STSP_UI_CNSTR_G3, NULL_TAG, &drag, false), 0);
    EXPECT_EQ(c->get_constraint(STSP_UI_CNSTR_G1), g1);
    // The unchanged tag alone would not prove that the direction was left alone, since a replaced
    // constraint keeps its tag and takes a new value.
    EXPECT_EQ(vector_of(g1), (std::vector<double>{1, 0, 0}));
    EXPECT_EQ(c->get_constraint(STSP_UI_CNSTR_G3), NULL_TAG);
}

TEST_F(StspCnstrTest, AStoredInferredTypeRestoresTheMethod) {
    SplinePtr s = make();
    Norvik::STSP_cnstr* c = Norvik::STSP_cnstrFactory::create(s.get());
    // Switched off first, so that the true read at the end can only come from LoadConstrMethod.
    c->SetAutoConstraint(false);
    c->LoadConstrMethod(102, 1);
    EXPECT_EQ(c->get_cnstr_method(), STSP_UI_METHOD_G2);
    EXPECT_EQ(c->GetG1DirectionType(), STSP_UI_DIR_SECTIONAL);
    EXPECT_TRUE(c->GetAutoConstraint());
    OM_delete_object(c);
}

// A position whose G0 point lies on a face, with a G1 direction that the
// host reports on the same face along +u (directions on faces are the
// host's: their answers are programmed).
class StspOnFaceTest : public StspCnstrTest {
protected:
    tag_t face = NULL_TAG;
    void SetUp() override {
        StspCnstrTest::SetUp();
        // The base setup has to run first, as the part comes from the fixture. at(0) throws if the
        // sheet has no face.
        face = hx::entity::find(part.sheet(1))->faces.at(0);
    }
    // The point and the direction take separate u values and share v = 0.5, so a test can move
    // them apart in u alone. The host answers are programmed after both constraints are attached,
    // and a later call replaces the earlier answers. The caller deletes the returned position.
    Norvik::STSP_cnstr* on_face(Norvik::STSP& s, double u_point, double u_direction) {
        Norvik::STSP_cnstr* c = Norvik::STSP_cnstrFactory::create(&s);
        c->set_constraint(STSP_UI_CNSTR_G0,
                          JA_POINT_COLLECTION_create_point_on_surface(NULL_TAG, 0, face, scalar(u_point), scalar(0.5)));
        c->set_constraint(STSP_UI_CNSTR_G1, direction(1, 0, 0));
        hx::program("DIRR_is_on_surface").returns(1);
        hx::program("DIRR_ask_on_surface")
            .returns(0)
            .out(1, face)
            .out(2, scalar(u_direction))
            .out(3, scalar(0.5));
        hx::program("DIRR_ask_on_surface_type").returns(0).out(1, 0);
        return c;
    }
};

TEST_F(StspOnFaceTest, TheMethodIsReadBackOnlyAtTheSameParameters) {
    struct Case {
        double gap;
        int method, type;
    };
    // A gap of 2e-10 in u, 0.25 against 0.2500000002, already counts as a different place on the
    // face, and both outputs become -1.
    const Case cases[] = {{0.0, STSP_UI_METHOD_G1, STSP_UI_DIR_PLUS_U}, {2e-10, -1, -1}};
    SplinePtr s = make();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.gap);
        Norvik::STSP_cnstr* c = on_face(*s, 0.25, 0.25 + k.gap);
        // Neither expected result is 9, so a call that left its outputs alone would be noticed.
        int method = 9, type = 9;
        c->AskCnstrMethodAndG1DirType(&method, &type);
        EXPECT_EQ(method, k.method);
        EXPECT_EQ(type, k.type);
        OM_delete_object(c);
    }
}

TEST_F(StspOnFaceTest, AnArrowAlongTheDirectionOnlySwitchesAutoOff) {
    SplinePtr s = make();
    Norvik::STSP_cnstr* c = on_face(*s, 0.25, 0.25);
    hx::program("SO_is_so").returns(1);
    // Type and auto flag are set to values that differ from the expected ones, so both changes are
    // visible. The G1 object must survive, because it already runs along the chosen arrow.
    c->SetG1DirectionType(STSP_UI_DIR_SECTIONAL);
    c->SetAutoConstraint(true);
    const tag_t g1 = c->get_constraint(STSP_UI_CNSTR_G1);
    EXPECT_EQ(c->adopt_g1_direction(1), 0);
    EXPECT_EQ(c->GetG1DirectionType(), STSP_UI_DIR_PLUS_U);
    EXPECT_FALSE(c->GetAutoConstraint());
    EXPECT_EQ(c->get_constraint(STSP_UI_CNSTR_G1), g1);
    OM_delete_object(c);
}

}  // namespace

namespace {

// Without a magnitude object the tangent magnitude is the curve's derivative
// length brought to its parameter range: divided by the host's first scale
// item when the curve has one, else by the spline's last parameter (none
// for an empty list).
TEST_F(StspCnstrTest, TheFreeMagnitudeIsTheDerivativeLengthOverTheCurvesScale) {
    struct Case {
        const char* name;
        int scale_items;
        double scale;
    };
    // The second row's 0.0 is never a divisor: with no scale items the spline's last parameter is
    // used.
    const Case cases[] = {{"host scale item", 1, 4.0}, {"no scale item", 0, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built before the scale answers are programmed, and those are cleared at the end of the
        // pass, so that building the next row's spline does not see them.
        SplinePtr s = straight_spline();
        Norvik::STSP_cnstr* member = members(*s)[1];
        hx::program("es0918i").returns(c.scale_items);
        hx::program("es0918p").returns(c.scale);
        double at[3] = {}, tangent[3] = {}, length = 0.0;
        ES_ask_coordinates_of_point(member->get_constraint(STSP_UI_CNSTR_G0), at);
        // The reference length is taken from the curve at the same point the member holds,
        // independently of get_constraint_info. With the scale item 4, a length of 20 would have
        // to come back as a magnitude of 5.
        STSP_UI__ask_slope(s->get_spline_tag(), at, tangent, &length);
        ASSERT_GT(length, 0.0);
        // An empty parameter list divides nothing.
        const int n = s->GetNumberOfParameters();
        // The last parameter sits at n - 1, which is valid only when n is above zero; an empty
        // list falls back to 1, leaving the length as it is.
        const double divisor = c.scale_items >= 1 ? c.scale : n > 0 ? s->GetParameter(n - 1) : 1.0;
        ASSERT_GT(divisor, 0.0);

        double direction[3], magnitude = 0.0, curvature[3], derivative[3];
        ASSERT_TRUE(member->get_constraint_info(direction, &magnitude, curvature, derivative));
        EXPECT_NEAR(magnitude, length / divisor, 1e-9);
        // The points lie along x, so the unit tangent is +x or -x. The absolute value accepts
        // either sense.
        EXPECT_NEAR(std::fabs(direction[0]), 1.0, 1e-9);
        hx::clear_program("es0918i");
        hx::clear_program("es0918p");
    }
}

}  // namespace
