// Sketch services as commands use them: members and the active sketch
// (undoable), the sketch's view and plane, constraints the builder layer
// makes, sketches created by name, routing port points, the one-position
// picker that places a new sketch, and the session line that declares a
// sketch.
#include <gmock/gmock.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "hxcore/error.h"
#include "hxcore/object_class.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdialog/one_position_picker.h"
#include "hxdisplay/view_query.h"
#include "hxentity/entity.h"
#include "hxgeom/smart_point.h"
#include "hxroute/route.h"
#include "hxsketch/ja_sketch.h"
#include "hxsketch/sket.h"
#include "hxsketch/sketch_spline.h"
#include "hxsketch/sketch_wcs.h"
#include "hxsketch/skutil.h"
#include "hxsketchui/sketchui.h"
#include "hxundo/undo.h"
#include "standin/host_state.h"
#include "standin/session.h"
#include "support/host_fixture.h"
#include "support/thrown_code.h"
#include "support/model_builder.h"
#include "support/session_file.h"

namespace {

using Vec = std::array<double, 3>;
using ::testing::HasSubstr;

// Exercises the sketch, routing and picker calls on one fixture part that holds two declared
// sketches and a line and a spline belonging to neither. Tests build state through the same calls
// that commands use, then read it back through the ask functions. The SKET, SKUTIL and ROUTE calls
// report a refusal in their return value, while the JA_SKETCH calls throw, which thrown_code turns
// back into a comparable code. Tests of undo set a mark, change members or constraints, and
// compare the state after undoing with the state before. The last tests reach the same services
// through session lines.
class SketchTest : public HostTest {
protected:
    // The order matters: the base fixture is set up first, then the part, because the sketches and
    // curves are created under the part's tag.
    void SetUp() override {
        HostTest::SetUp();
        part = std::make_unique<FixturePart>("sketches");
        sketch = made_sketch();
        other = made_sketch();
        line = hx::entity::create_curve(part->tag(), ENTITY_TYPE_LINE);
        spline = hx::entity::create_curve(part->tag(), ENTITY_TYPE_SPLINE);
    }
    // The entity has to exist before it is declared, since declare takes its tag.
    tag_t made_sketch() {
        const tag_t s = hx::entity::create_object(part->tag(), ENTITY_TYPE_SKETCH, ENTITY_SUBTYPE_SKETCH);
        hx::sketch::declare(s);
        return s;
    }
    // A pointer, because the part is made in SetUp after the base fixture is ready and not when
    // the test object is constructed.
    std::unique_ptr<FixturePart> part;
    tag_t sketch = NULL_TAG, other = NULL_TAG, line = NULL_TAG, spline = NULL_TAG;
};

TEST_F(SketchTest, MembersAndTheActiveSketchFollowUndo) {
    // The spline joins before the mark is set and the line joins after it, so the undo below has
    // to tell the two apart.
    ASSERT_EQ(SKET_add_new_curve(sketch, spline), 0);
    EXPECT_EQ(SKET_ask_parent_sketch(spline), sketch);
    EXPECT_EQ(SKET_ask_sketch_of_member(spline), sketch);
    EXPECT_EQ(SKET_check_object(sketch, spline), 0);
    EXPECT_EQ(SKET_check_object(other, spline), SKET_ERR_OTHER_SKETCH);
    EXPECT_EQ(SKET_add_new_curve(other, spline), SKET_ERR_OTHER_SKETCH) << "a curve belongs to one sketch";
    // The line stands where a sketch is expected. That is reported before or instead of the
    // spline's existing membership, which would give SKET_ERR_OTHER_SKETCH.
    EXPECT_EQ(SKET_add_new_curve(line, spline), SKET_ERR_NOT_A_SKETCH);
    EXPECT_EQ(SKET_ask_parent_sketch(line), NULL_TAG);
    EXPECT_EQ(SKET_ask_active_sketch(), NULL_TAG);

    const int mark = UNDO_QJ_set_mark(UNDO_QJ_visible, "Sketch");
    ASSERT_EQ(SKUTIL_activate_sketch_ext(other), 0);
    JA_SKETCH_add_geometry(other, line);
    EXPECT_EQ(SKET_ask_active_sketch(), other);
    EXPECT_EQ(SKET_ask_parent_sketch(line), other);
    // This call has no status to return, so adding a curve of another sketch throws the code that
    // SKET_add_new_curve returns.
    EXPECT_EQ(thrown_code([&] { JA_SKETCH_add_geometry(other, spline); }), SKET_ERR_OTHER_SKETCH);
    EXPECT_EQ(SKUTIL_activate_sketch_ext(line), SKET_ERR_NOT_A_SKETCH);

    // One undo takes back both the activation and the line's membership.
    ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, nullptr), 0);
    EXPECT_EQ(SKET_ask_active_sketch(), NULL_TAG);
    EXPECT_EQ(SKET_ask_parent_sketch(line), NULL_TAG);
    EXPECT_EQ(SKET_ask_parent_sketch(spline), sketch) << "what the mark did not cover stays";
    // Undoing to a mark leaves the mark itself in place, so it is deleted separately.
    UNDO_QJ_delete_mark(mark, nullptr);
}

TEST_F(SketchTest, ViewTypeAndProjectionOntoThePlane) {
    const tag_t view = SKET_ask_view_tag(sketch);
    ASSERT_NE(view, NULL_TAG);
    EXPECT_EQ(VIEW_ask_type(view), SKET_MODEL_VIEW_TYPE);
    hx::sketch::set_view_type(sketch, 3);
    EXPECT_EQ(VIEW_ask_type(view), 3);
    EXPECT_EQ(SKET_ask_view_tag(line), NULL_TAG);
    // Each sketch has its own coordinate system, even though both were made the same way.
    EXPECT_NE(SKET_ask_cs_of_sketch(sketch), SKET_ask_cs_of_sketch(other));

    // A plane at z = 5 given by an unnormalised normal; a tilted one x = y.
    hx::sketch::set_plane(sketch, {0, 0, 5}, {0, 0, 2});
    // This normal has length √2, so the projection has to allow for its length. For (2, 0, 7) the
    // dot product is 2 and the squared length is 2, so one whole normal is subtracted, giving (1,
    // 1, 7). Without the division the result would be (0, 2, 7).
    hx::sketch::set_plane(other, {0, 0, 0}, {1, -1, 0});
    struct Case {
        tag_t sketch;
        Vec point, projected;
    } cases[] = {
        {sketch, {1, 2, 9}, {1, 2, 5}},
        {sketch, {1, 2, 5}, {1, 2, 5}},
        {other, {2, 0, 7}, {1, 1, 7}},
    };
    for (const Case& c : cases) {
        Vec out{};
        ASSERT_EQ(SKET_project_point_onto_sketch_plane(c.sketch, c.point.data(), out.data()), 0);
        // The tolerance allows for rounding when the normal's length is taken into account.
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(out[k], c.projected[k], 1e-12) << c.point[0] << " " << k;
    }
    Vec out{};
    // A tag that is no sketch and a missing point are told apart by their codes.
    EXPECT_EQ(SKET_project_point_onto_sketch_plane(line, cases[0].point.data(), out.data()), SKET_ERR_NOT_A_SKETCH);
    EXPECT_EQ(SKET_project_point_onto_sketch_plane(sketch, nullptr, out.data()), SKET_ERR_BAD_INPUT);
}

TEST_F(SketchTest, ConstraintsAreMadeCountedAndRemovedByKind) {
    JA_SKETCH_add_geometry(sketch, spline);
    // start and on_spline name the same spline and differ only in the second field, 1 against 0.
    const JA_SKETCH_geometry_s start{spline, 1, 0, {0, 0, 0}};
    const JA_SKETCH_geometry_s on_line{line, 0, 0, {0, 0, 0}};
    const JA_SKETCH_geometry_s on_spline{spline, 0, 0, {0, 0, 0}};
    EXPECT_NE(JA_SKETCH_create_coincident_constraint(sketch, &start, &on_line), NULL_TAG);
    EXPECT_NE(JA_SKETCH_create_midpoint_constraint(sketch, &start, &on_line), NULL_TAG);
    // An unsuitable curve gives NULL_TAG, unlike a bad sketch or side, which throws further down.
    // Callers therefore have to check the tag as well as catch.
    EXPECT_EQ(JA_SKETCH_create_midpoint_constraint(sketch, &start, &on_spline), NULL_TAG)
        << "a midpoint needs a line or an arc";
    // The refused midpoint is not counted. With a null second argument the call gives only the
    // count.
    EXPECT_EQ(SKET_ask_con_of_geom(spline, nullptr), 2);
    tag_t* on = nullptr;
    // The same two constraints are found from their other side. This time the call hands over an
    // array, which the caller frees with SM_free.
    EXPECT_EQ(SKET_ask_con_of_geom(line, &on), 2);
    ASSERT_NE(on, nullptr);
    SM_free(on);

    // The first side must be geometry of the sketch; a bad sketch or side throws.
    const JA_SKETCH_geometry_s loose{line, 1, 0, {0, 0, 0}};
    // The line was accepted above as a second side without being a member; as the first side it is
    // refused.
    EXPECT_EQ(thrown_code([&] { JA_SKETCH_create_point_on_curve_constraint(sketch, &loose, &on_spline); }),
              SKET_ERR_OTHER_SKETCH);
    EXPECT_EQ(thrown_code([&] { JA_SKETCH_create_coincident_constraint(line, &start, &on_line); }), SKET_ERR_NOT_A_SKETCH);
    EXPECT_EQ(thrown_code([&] { JA_SKETCH_create_coincident_constraint(sketch, &start, nullptr); }), SKET_ERR_BAD_INPUT);
    EXPECT_EQ(thrown_code([&] { JA_SKETCH_update(line); }), SKET_ERR_NOT_A_SKETCH);

    const int mark = UNDO_QJ_set_mark(UNDO_QJ_visible, "Constraints");
    const int midpoint[] = {SKET_CON_MIDPOINT, 28};
    // Two kinds are asked for and one constraint goes. The call answers -2 all the same, so a
    // non-zero answer does not mean that nothing was removed.
    EXPECT_EQ(SKET_remove_cons_of_types(spline, 2, midpoint, 1), -2);
    EXPECT_EQ(SKET_ask_con_of_geom(spline, nullptr), 1) << "only the midpoint constraint goes";
    EXPECT_EQ(SKET_remove_cons_of_types(spline, 1, nullptr, 1), SKET_ERR_BAD_INPUT);
    // Takes away the coincident constraint that the removal by kind left.
    ASSERT_EQ(SKET_remove_cons_and_defining_points(sketch, spline, false), 0);
    EXPECT_EQ(SKET_ask_con_of_geom(spline, nullptr), 0);
    // The mark was set before both removals, so one undo brings the count from 0 back to 2.
    UNDO_QJ_undo_to_mark(mark, nullptr);
    EXPECT_EQ(SKET_ask_con_of_geom(spline, nullptr), 2);
    UNDO_QJ_delete_mark(mark, nullptr);
}

TEST_F(SketchTest, SketchesAreCreatedByValidUnusedNames) {
    struct Name {
        const char* text;
        bool valid;
    } names[] = {
        {"SKETCH_ON_PATH_000", true}, {"_a1", true},  {"", false},   {"1abc", false},
        {"a b", false},               {"a-b", false}, {"abcdefghijabcdefghijabcdefghij", true},
        {"abcdefghijabcdefghijabcdefghijk", false},
    };
    // A name starts with a letter or underscore and goes on with letters, digits or underscores.
    // The two long names have 30 and 31 characters, which puts the limit at 30.
    for (const Name& n : names) EXPECT_EQ(SKET_is_entity_name_valid(n.text) != 0, n.valid) << n.text;
    EXPECT_FALSE(SKET_is_entity_name_valid(nullptr));

    const tag_t datum = hx::entity::create_datum(part->tag(), ENTITY_TYPE_DATUM_PLANE, {0, 0, 4}, {0, 0, 1});
    SKET_attach_data_s attach{};
    const double horizontal[3] = {1, 0, 0};
    ASSERT_EQ(SKET_init_attach_data(&attach, datum, NULL_TAG, horizontal), 0);
    EXPECT_EQ(attach.placement, datum);
    const double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    tag_t made = NULL_TAG;
    ASSERT_EQ(SKUTIL_create_sketch("SKETCH_ON_PATH_000", matrix, &attach, &made), 0);
    EXPECT_EQ(SKET_ask_sketch_tag("SKETCH_ON_PATH_000"), made);
    EXPECT_EQ(SKET_ask_sketch_tag("SKETCH_ON_PATH_001"), NULL_TAG);
    Vec at{0, 0, 0}, out{};
    // The matrix is the identity and the datum lies at z = 4, so the origin projects to z = 4 only
    // if the plane's position comes from the attach data.
    SKET_project_point_onto_sketch_plane(made, at.data(), out.data());
    EXPECT_NEAR(out[2], 4, 1e-12) << "the plane lies through the placement";

    // Starts at a value other than NULL_TAG to show that the refused call writes the tag.
    tag_t again = 99;
    EXPECT_EQ(SKUTIL_create_sketch("SKETCH_ON_PATH_000", matrix, &attach, &again), SKET_ERR_NAME_IN_USE);
    EXPECT_EQ(again, NULL_TAG);
    EXPECT_EQ(SKUTIL_create_sketch("bad name", matrix, &attach, &again), SKET_ERR_BAD_INPUT);
    EXPECT_EQ(SKUTIL_update_sketch(made, 1), 0);
    EXPECT_EQ(SKUTIL_update_sketch(datum, 1), SKET_ERR_NOT_A_SKETCH);

    // Activated, given a point, then left without an update.
    const tag_t point = hx::entity::create_point(part->tag(), {1, 1, 4});
    ASSERT_EQ(SKUTIL_activate_sketch_ext(made), 0);
    ASSERT_EQ(SKETCH_assoc_point(made, point), 0);
    ASSERT_EQ(SKET_deactivate_no_update(), 0);
    EXPECT_EQ(SKET_ask_active_sketch(), NULL_TAG);
    // Membership outlasts the active state: the point still belongs to the sketch after it is
    // deactivated.
    EXPECT_EQ(SKET_ask_parent_sketch(point), made);
}

TEST_F(SketchTest, PortPointsLieAlongThePortAtItsDistances) {
    const tag_t port = hx::entity::create_datum(part->tag(), ENTITY_TYPE_DATUM_AXIS, {1, 0, 0}, {0, 0, 1});
    // These distances belong to the port and are what the next calls give back.
    hx::route::set_port_distances(port, {2, 5});
    int count = -1;
    double* distances = nullptr;
    ASSERT_EQ(ROUTE_calc_distances_for_port(port, 2, true, &count, &distances), 0);
    ASSERT_EQ(count, 2);
    ASSERT_NE(distances, nullptr);
    EXPECT_EQ(distances[1], 5);
    SM_free(distances);
    // The pointer still holds the address freed just above. The call has to set it to null, or a
    // caller that frees it afterwards would free the same block twice.
    ASSERT_EQ(ROUTE_calc_distances_for_port(port, 2, false, &count, &distances), 0);
    EXPECT_EQ(count, 2) << "without distances only the count";
    EXPECT_EQ(distances, nullptr);

    const double wanted[] = {2, 5};
    logical allocated = false;
    tag_t* points = nullptr;
    ASSERT_EQ(ROUTE_create_port_aligned_points(port, 2, wanted, &allocated, &points), 0);
    ASSERT_TRUE(allocated);
    Vec at{};
    POINT_ask_coordinates(points[1], at.data());
    // The axis starts at (1, 0, 0) and runs along z, so distance 5 gives (1, 0, 5).
    EXPECT_EQ(at, (Vec{1, 0, 5}));
    SM_free(points);

    // Counted here because the successful call above has already made points in the part; the
    // refused call is measured against this number.
    const std::size_t before = hx::entity::entities_of(part->tag(), ENTITY_TYPE_POINT).size();
    EXPECT_EQ(ROUTE_create_port_aligned_points(line, 2, wanted, &allocated, &points), ROUTE_ERR_NOT_A_PORT);
    // Still true from the successful call, so false shows that a refusal resets it. The count
    // below likewise goes from 2 to 0.
    EXPECT_FALSE(allocated);
    EXPECT_EQ(ROUTE_calc_distances_for_port(line, 2, true, &count, &distances), ROUTE_ERR_NOT_A_PORT);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(hx::entity::entities_of(part->tag(), ENTITY_TYPE_POINT).size(), before) << "nothing made";
}

// The command's record as the picker's notification: the picker is deleted
// in its own callback, as the commands do.
struct Placing {
    // Set to null by the callback once the picker is deleted, which also tells the test that the
    // callback ran.
    Norvik::GitUI::OnePositionPicker* picker = nullptr;
    tag_t sketch = NULL_TAG;
    Vec start{};
};

// Receives the Placing record as the untyped pointer given at registration. It stops the picker,
// makes the sketch from the picked data, and stores the picked point projected onto that sketch.
// The result goes into the record because the picker is gone when the callback returns.
void placed(Norvik::GitUI::OnePositionPicker* picker, void* notification) {
    auto* p = static_cast<Placing*>(notification);
    picker->Deactivate();
    GIT_one_pp_data_s* data = picker->AskOnePPData();
    p->sketch = Norvik::SketchUI::CreateActiveSketchFrom1PPData(data, 1);
    Vec at{};
    POINT_ask_coordinates(data->point, at.data());
    SKET_project_point_onto_sketch_plane(p->sketch, at.data(), p->start.data());
    // Has to follow the last use of the picker and of the data obtained through it.
    delete picker;
    p->picker = nullptr;
}

TEST_F(SketchTest, OnePositionPickerPlacesAnActiveSketch) {
    const tag_t plane = hx::entity::create_datum(part->tag(), ENTITY_TYPE_DATUM_PLANE, {0, 0, 3}, {0, 0, 1});
    Placing placing;
    placing.picker = new Norvik::GitUI::OnePositionPicker;
    placing.picker->RegisterPickedCallback(placed, &placing);
    ASSERT_EQ(placing.picker->Activate(plane, 1, 1), 0);
    // A second activation answers 1 and leaves the first one waiting, as the pick below still
    // arrives.
    EXPECT_EQ(placing.picker->Activate(plane, 1, 1), 1) << "already waiting";
    // A picker left waiting shows up as a balance problem, so a command that forgets to deactivate
    // one is reported.
    EXPECT_THAT(hx::check_balance(), ::testing::Contains(HasSubstr("one-position picker")));

    hx::PickAction click;
    click.at = hx::GesturePoint{2, 3, 7, true};
    hx::gesture::perform(click);
    // The callback runs inside this call, so its results can be checked on the next line.
    EXPECT_EQ(placing.picker, nullptr);
    ASSERT_NE(placing.sketch, NULL_TAG);
    EXPECT_EQ(SKET_ask_active_sketch(), placing.sketch);
    // The projection leaves (2, 3, 7) unchanged, so the sketch plane contains it. A plane left at
    // the datum's z = 3 would have given (2, 3, 3).
    EXPECT_EQ(placing.start, (Vec{2, 3, 7})) << "the sketch lies through the picked position";

    // The command made nothing in the sketch: cleaning takes it away.
    QJUI_selection_s selection{};
    // The picked data can still be asked for after the picker is deleted, and it names the sketch
    // made in the callback.
    GIT_one_pp_data_s* data = GIT_ask_one_pp_data(&selection);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->sketch, placing.sketch);
    Norvik::SketchUI::CleanOnePPDataAndEmptySketch(data);
    EXPECT_EQ(SKET_ask_active_sketch(), NULL_TAG);
    EXPECT_EQ(hx::entity::find(placing.sketch), nullptr);
    // The tag is cleared along with the sketch, so the data does not go on naming a deleted
    // entity.
    EXPECT_EQ(data->sketch, NULL_TAG);
    EXPECT_EQ(GIT_ask_one_pp_data(nullptr), nullptr);
}

TEST_F(SketchTest, SessionLineDeclaresActiveSketchWithMembersAndViewType) {
    hx::session::Replay replay;
    // Session lines refer to objects by name, so the fixture's curves are bound before the line
    // lists them as members.
    replay.bind("c1", "tag", line);
    replay.bind("c2", "tag", spline);
    hx::session::run(replay, hx::session::parse_file(write_session_file(
                                 "sketch profile active view-type 3 members c1 c2\nsketch bare\n")));
    const auto profile = static_cast<tag_t>(replay.lookup("profile", "tag"));
    EXPECT_EQ(SKET_ask_active_sketch(), profile);
    EXPECT_EQ(SKET_ask_parent_sketch(spline), profile);
    EXPECT_EQ(VIEW_ask_type(SKET_ask_view_tag(profile)), 3);
    // Without a view-type the sketch keeps the default, which shows that the 3 above was set for
    // profile alone.
    EXPECT_EQ(VIEW_ask_type(SKET_ask_view_tag(static_cast<tag_t>(replay.lookup("bare", "tag")))), SKET_MODEL_VIEW_TYPE);

    struct Bad {
        const char* text;
        const char* message;
    } bad[] = {
        {"sketch s2 shown\n", "not \"shown\""},
        {"sketch s2 view-type\n", "not \"view-type\""},
        {"sketch s2 members c1\n", "already a member of a sketch"},
    };
    // An option that lacks its value is reported by its own name, as with view-type. The last line
    // is refused because c1 joined profile above.
    for (const Bad& b : bad) {
        // Stays empty when nothing is thrown, so the substring check then fails without a separate
        // test for a missing exception.
        std::string error;
        try {
            hx::session::run(replay, hx::session::parse_file(write_session_file(b.text)));
        } catch (const hx::session::SessionError& e) {
            error = e.what();
        }
        EXPECT_THAT(error, HasSubstr(b.message)) << b.text;
    }
}

TEST_F(SketchTest, SessionLineConstraintsTieMembersAndASplineWithDefiningDataIsParameterized) {
    hx::session::Replay replay;
    hx::session::run(replay, hx::session::parse_file(write_session_file(
                                 "curve fitted fit 4 points 0 0 0 10 5 0 20 0 0 30 2 0\n"
                                 "curve plain 0 0 0 5 5 0 10 0 0\n"
                                 "curve outside fit 4 points 0 0 0 10 5 0 20 0 0 30 2 0\n"
                                 "point tip 0 0 0\n"
                                 "point loose 1 1 1\n"
                                 "sketch profile constraint 13 fitted constraint 1 tip fitted members fitted tip plain\n")));
    const auto tag = [&](const char* name) { return static_cast<tag_t>(replay.lookup(name, "tag")); };
    // The spline named fitted takes part in both constraints, alone in kind 13 and with tip in
    // kind 1. That gives 2 for it, 1 for tip and none for plain, which is only a member.
    EXPECT_EQ(SKET_ask_con_of_geom(tag("fitted"), nullptr), 2);
    EXPECT_EQ(SKET_ask_con_of_geom(tag("tip"), nullptr), 1);
    EXPECT_EQ(SKET_ask_con_of_geom(tag("plain"), nullptr), 0);
    struct Spline {
        const char* name;
        bool parameterized;
    } splines[] = {{"fitted", true}, {"plain", false}, {"outside", false}};
    // Both conditions are needed: plain is a member without fit data, and outside has fit data but
    // belongs to no sketch. Only fitted has both.
    for (const Spline& s : splines) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(bc_is_spline_parameterized(tag(s.name)) != 0, s.parameterized);
        EXPECT_EQ(Norvik::Sketch::IsSplineEditable(tag(s.name)) != 0, s.parameterized);
    }

    struct Bad {
        const char* text;
        const char* message;
    } bad[] = {
        {"sketch s3 constraint 0 loose members loose\n", "kind runs from 1 to 99"},
        {"sketch s3 constraint 5\n", "not \"constraint\""},
        {"sketch s3 constraint 1 loose\n", "no member of the sketch"},
        {"curve bad fit 4 points 0 0 0 1 1\n", "two or more points, X Y Z each"},
    };
    // Kind 0 lies just below the range, constraint 5 names no geometry, loose is missing from the
    // members, and five numbers do not make two full points.
    for (const Bad& b : bad) {
        std::string error;
        try {
            hx::session::run(replay, hx::session::parse_file(write_session_file(b.text)));
        } catch (const hx::session::SessionError& e) {
            error = e.what();
        }
        EXPECT_THAT(error, HasSubstr(b.message)) << b.text;
        EXPECT_FALSE(replay.has("s3")) << "nothing of a refused line is made";
    }
    // Two of the refused lines named loose in a constraint; a count of 0 shows that neither left
    // one behind.
    EXPECT_EQ(SKET_ask_con_of_geom(tag("loose"), nullptr), 0);
}

}  // namespace
