// Styled blend stages: per stage, which update-status slots a success and
// a failure leave out of date; the datum plane refused after a face; the
// adjacent blend read and its error box; the center curve reversed against
// its own state; the tangent curves of the user's curve sets; and the
// tube law.
#include <cmath>
#include <cstring>
#include <functional>
#include <set>
#include <string>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "hxentity/kernel_geometry.h"
#include "hxeval/curve_enquiry.h"
#include "hxmessages/messages.h"
#include "hxmodelgeom/law.h"
#include "hxpartdoc/update.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "styled_surfaces/stybld_ui_stages.h"
#include "stybld_fixture.h"

namespace {

using Slots = std::set<int>;
using P = StybldPath;

// Turns the record's numbered status slots into sets, so one comparison covers the whole record: a
// slot outdated by mistake fails a case just as a missed one does.
class StybldStagesTest : public StybldRecordFixture {
protected:
    // Writes each slot, not only the named ones: whatever is absent from the set becomes current.
    // A case therefore calls this after its setup, or the marks the setup left would be mixed with
    // the expected ones.
    void set_stale(const Slots& stale) {
        for (int slot = 1; slot <= STYBLD_STATUS_SLOTS; ++slot)
            STYBLD_status(&data_, static_cast<STYBLD_status_slot_t>(slot)) =
                stale.count(slot) ? STYBLD_STATUS_OUT_OF_DATE : STYBLD_STATUS_CURRENT;
    }
    // Collects the slots holding exactly STYBLD_STATUS_OUT_OF_DATE; a slot with another value
    // counts as not stale. With slots 1 and 3 outdated the result is {1, 3}.
    Slots stale() {
        Slots out;
        for (int slot = 1; slot <= STYBLD_STATUS_SLOTS; ++slot)
            if (STYBLD_status(&data_, static_cast<STYBLD_status_slot_t>(slot)) == STYBLD_STATUS_OUT_OF_DATE)
                out.insert(slot);
        return out;
    }
    // Flattens a curve into x, y, z triples, so two points give six numbers. The result is a copy
    // and stays valid when the stage reverses or replaces the curve. A null curve gives an empty
    // vector, because the loop tests the pointer before it reads n_points.
    std::vector<double> points_of(const QF_CURVE_struct_s* curve) {
        std::vector<double> out;
        for (int i = 0; curve != nullptr && i < curve->n_points; ++i)
            out.insert(out.end(), curve->points[i], curve->points[i] + 3);
        return out;
    }

};

// Unscoped and based on int, so the names go straight into the braces of a Slots set without
// casts.
enum : int {
    WALL1 = STYBLD_STATUS_WALL1, ADJ1 = STYBLD_STATUS_ADJACENT1, ADJ2 = STYBLD_STATUS_ADJACENT2,
    TW1 = STYBLD_STATUS_TRIM_WALLS1, TW2 = STYBLD_STATUS_TRIM_WALLS2, TC1 = STYBLD_STATUS_TRIM_CURVES1,
    TAN1 = STYBLD_STATUS_TANGENT1, TAN2 = STYBLD_STATUS_TANGENT2, RAD = STYBLD_STATUS_RADIUS_LAW,
    TUBE1 = STYBLD_STATUS_TUBE1, TUBE2 = STYBLD_STATUS_TUBE2, PROF = STYBLD_STATUS_PROFILE,
    CENTER = STYBLD_STATUS_CENTER, REV = STYBLD_STATUS_REVERSE, EXT = STYBLD_STATUS_EXTEND,
    SPINE = STYBLD_STATUS_SPINE, SURF_ = STYBLD_STATUS_SURFACE, SURF_UPD = STYBLD_STATUS_SURFACE_UPDATE,
    HND = STYBLD_STATUS_HANDLES, HND2 = STYBLD_STATUS_HANDLES2, TRIM = STYBLD_STATUS_TRIM,
};

// Runs one stage per row and compares its return code and the complete set of stale slots. On
// success the stage's own slot disappears from the set and its dependants appear; on failure its
// own slot stays, so the next update tries it again. A few failures outdate dependants as well,
// and the rows spell those out.
TEST_F(StybldStagesTest, EachStageLeavesItsDependantsOutOfDateOnSuccessAndItselfOnFailure) {
    struct Case {
        const char* name;
        int method;
        std::function<void(STYBLD_data_s&)> setup;  // program the host, prepare the record
        std::function<int(STYBLD_data_s*)> stage;
        Slots before;
        int result;
        Slots after;
    };
    // Shared by the wall 1 rows, which differ only in method, setup and programmed failures; what
    // changes in their results comes from the record and not from the call.
    auto wall1 = [](STYBLD_data_s* d) { return STYBLD_UI__update_wall_1(d, P::component); };
    auto none = [](STYBLD_data_s&) {};
    // The setup lambdas return void because a fatal gtest assertion needs that. A failed assertion
    // leaves only the lambda, so the case still goes on to run its stage and may report further
    // mismatches.
    auto center_curve = [](STYBLD_data_s& d) { ASSERT_EQ(STYBLD__create_center_curve(&d), 0); };
    // Creating the surface needs both curves: the row that makes only the first one expects
    // STYBLD_TANGENTS_INCOMPATIBLE.
    auto tangents = [](STYBLD_data_s& d) {
        ASSERT_EQ(STYBLD__create_tangent_crv(&d, 1), 0);
        ASSERT_EQ(STYBLD__create_tangent_crv(&d, 2), 0);
    };
    // The wall 1 rows show how the next step is chosen. With method 1 and no center curve, CENTER
    // goes stale; with method 0, SURF_ does; with an extended center curve already present, TUBE1
    // does. ADJ1, ADJ2, TW1 and TW2 go stale in all three.
    const Case cases[] = {
        {"wall 1, center to build", 1, none, wall1, {WALL1}, 0, {CENTER, ADJ1, ADJ2, TW1, TW2}},
        {"wall 1, curve sets", 0, none, wall1, {WALL1}, 0, {SURF_, ADJ1, ADJ2, TW1, TW2}},
        {"wall 1, no cylinder yet", 1, [](STYBLD_data_s& d) {
             // With the center curve both made and extended, CENTER has nothing left to do, and
             // the change of wall 1 is passed on to the first cylinder instead.
             ASSERT_EQ(STYBLD__create_center_curve(&d), 0);
             ASSERT_EQ(STYBLD__extend_center_curve(&d), 0);
         }, wall1, {WALL1}, 0, {TUBE1, ADJ1, ADJ2, TW1, TW2}},
        {"wall 1, sheet refused", 1, [](STYBLD_data_s&) { hx::program("STYBLD__make_sewed_sheet").returns(555); },
         wall1, {WALL1}, 555, {WALL1}},
        {"wall 1 without faces", 1, [](STYBLD_data_s& d) { d.num_wall1_faces = 0; }, wall1, {WALL1},
         STYBLD_NO_FACES_WALL1, {WALL1}},
        {"trimming edge 1 to walls", 1, none, [](STYBLD_data_s* d) { return STYBLD_UI__trim_edge_to_walls(d, 1, P::component); },
         {TW1}, 0, {TC1}},
        {"trimming edge 1 to curves", 1, none,
         [](STYBLD_data_s* d) { return STYBLD_UI__trim_edge_to_curves(d, 1, P::dialog); }, {TC1}, 0, {RAD, SURF_}},
        {"center by the system", 1, [](STYBLD_data_s& d) { d.center_by_system = 1; }, STYBLD_update_center_curve,
         {CENTER}, 0, {REV}},
        {"center refused", 1,
         [](STYBLD_data_s& d) {
             // The builder's code 9 does not reach the caller: the stage replaces it with
             // STYBLD_CENTER_FAILED. CENTER stays stale and REV is not touched.
             d.center_by_system = 1;
             hx::program("STYBLD__create_center_curve").returns(9);
         },
         STYBLD_update_center_curve, {CENTER}, STYBLD_CENTER_FAILED, {CENTER}},
        {"no center from three curves", 1, [](STYBLD_data_s& d) { d.center_count = 3; }, STYBLD_update_center_curve,
         {CENTER}, STYBLD_NO_CENTER_CURVE, {CENTER}},
        {"dialog: no center from one curve", 1, [](STYBLD_data_s& d) { d.center_count = 1; }, STYBLD_UI__update_center,
         {CENTER}, STYBLD_CENTER_FAILED, {REV}},
        {"reverse", 1, [&](STYBLD_data_s& d) { center_curve(d); d.parms->reverse_center = 1; },
         STYBLD_update_reverse_center_curve, {REV}, 0, {EXT}},
        {"reverse refused", 1,
         [&](STYBLD_data_s& d) {
             // A zero from em0960 counts as no reversed curve. This failure leaves two slots
             // stale, REV for the retry and EXT as its dependant, where a refused extension leaves
             // just its own.
             center_curve(d);
             d.parms->reverse_center = 1;
             hx::program("em0960").returns(0);
         },
         STYBLD_update_reverse_center_curve, {REV}, STYBLD_CENTER_FAILED, {REV, EXT}},
        {"extend", 1, center_curve, STYBLD_update_extend_center_curve, {EXT}, 0, {RAD, TUBE1, TUBE2}},
        {"extend refused", 1,
         [&](STYBLD_data_s& d) {
             // Unlike a refused center curve, a refused extension hands the host's code through
             // unchanged, so 4 goes in and 4 comes out.
             center_curve(d);
             hx::program("STYBLD__extend_center_curve").returns(4);
         },
         STYBLD_update_extend_center_curve, {EXT}, 4, {EXT}},
        {"spine, law method", 1, none, [](STYBLD_data_s* d) { return STYBLD_UI__update_spine(d, P::component); },
         {SPINE}, 0, {TUBE1, TUBE2, RAD, HND, HND2}},
        {"dialog spine, curve sets", 0, none, [](STYBLD_data_s* d) { return STYBLD_UI__update_spine(d, P::dialog); },
         {SPINE}, 0, {SURF_, RAD, HND}},
        {"radius law", 1, [](STYBLD_data_s& d) { d.adjacent[0].edge = 7; }, STYBLD_UI__update_radius_law, {RAD}, 0,
         {TUBE1, TUBE2}},
        {"radius law refused", 1,
         [](STYBLD_data_s& d) {
             // The adjacent edge has to be set for this row: with it the stage reaches
             // STYBLD_set_adjacent_radius_law, whose code 3 is returned as it is. Neither cylinder
             // goes stale, since no new law exists for them to follow.
             d.adjacent[0].edge = 7;
             hx::program("STYBLD_set_adjacent_radius_law").returns(3);
         },
         STYBLD_UI__update_radius_law, {RAD}, 3, {RAD}},
        {"shape cylinder 1", 1, none, [](STYBLD_data_s* d) { return STYBLD_UI__update_tube(d, 1, P::component); },
         {TUBE1}, 0, {TAN1}},
        {"shape cylinder 2 refused", 1, [](STYBLD_data_s&) { hx::program("STYBLD__create_tube").returns(6); },
         [](STYBLD_data_s* d) { return STYBLD_UI__update_tube(d, 2, P::dialog); }, {TUBE2}, 6, {TUBE2}},
        {"profile cylinder", 2, none, [](STYBLD_data_s* d) { return STYBLD_UI__update_profile_tube(d, P::component); },
         {PROF, TUBE1}, 0, {TAN1, TAN2}},
        {"tangent curve 1", 1, none, [](STYBLD_data_s* d) { return STYBLD_UI__update_tangent(d, 1, P::component); },
         {TAN1}, 0, {SURF_, HND, HND2}},
        {"tangent curve 2 refused", 1, [](STYBLD_data_s&) { hx::program("STYBLD__create_tangent_crv").returns(8); },
         [](STYBLD_data_s* d) { return STYBLD_UI__update_tangent(d, 2, P::component); }, {TAN2},
         STYBLD_TANGENT2_FAILED, {TAN2, SURF_, HND, HND2}},
        {"create surface", 1, tangents, [](STYBLD_data_s* d) { return STYBLD_UI__create_surface(d); }, {SURF_}, 0,
         {SURF_UPD}},
        {"create surface without tangent curve 2", 1,
         [](STYBLD_data_s& d) { ASSERT_EQ(STYBLD__create_tangent_crv(&d, 1), 0); },
         [](STYBLD_data_s* d) { return STYBLD_UI__create_surface(d); }, {SURF_}, STYBLD_TANGENTS_INCOMPATIBLE, {SURF_}},
        {"surface the kernel cannot make a body of", 1,
         [&](STYBLD_data_s& d) {
             // Both tangent curves are made first, so that the failure can only come from the body
             // step. Its code 77 is replaced by STYBLD_SURFACE_FAILED.
             tangents(d);
             hx::program("qxbsby_a").returns(77);
         },
         [](STYBLD_data_s* d) { return STYBLD_UI__create_surface(d); }, {SURF_}, STYBLD_SURFACE_FAILED, {SURF_}},
        {"shape surface", 1, [](STYBLD_data_s& d) { ASSERT_EQ(STYBLD__create_bsurf(&d), 0); },
         [](STYBLD_data_s* d) { return STYBLD_UI__shape_surface(d, P::component); }, {SURF_UPD}, 0, {TRIM}},
        {"shape surface, scaling refused", 1,
         [](STYBLD_data_s& d) {
             // The surface must exist before it can be scaled, hence the order. The refused
             // scaling is reported as STYBLD_SURFACE_FAILED instead of 2, and TRIM stays current
             // because the shape did not change.
             ASSERT_EQ(STYBLD__create_bsurf(&d), 0);
             hx::program("bs_scale_law_soft_c2").returns(2);
         },
         [](STYBLD_data_s* d) { return STYBLD_UI__shape_surface(d, P::component); }, {SURF_UPD},
         STYBLD_SURFACE_FAILED, {SURF_UPD}},
    };
    // All rows share one fixture record, so each pass has to bring it back to its starting state;
    // otherwise a curve from an earlier row would change which slots a later one marks.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Display and data are given up before the record is zeroed. The other way round, the
        // memset would wipe the pointers and tags that the two cleanup calls work from.
        STYBLD_UI__cleanup_temp_display(&data_);
        STYBLD__clean_data(&data_, 0);
        std::memset(&data_, 0, sizeof data_);
        // The memset also cleared this pointer. The stages and the setups read the parameters
        // through it, so it has to be back before they run.
        data_.parms = &parms_;
        STYBLD__init_data(&data_, false);
        set_walls(data_);
        // The parameters live outside the record and survive the memset. Without these two
        // assignments the reverse flag set by the "reverse" rows would carry over into the rows
        // after them.
        parms_.method = c.method;
        parms_.reverse_center = 0;
        // Setup comes before set_stale because the builders it calls may move status slots
        // themselves; the marks in c.before must be the last thing written ahead of the stage.
        c.setup(data_);
        set_stale(c.before);
        EXPECT_EQ(c.stage(&data_), c.result);
        EXPECT_EQ(stale(), c.after);
        // A plain hx::program stays in force until it is cleared. The list has to name each
        // function that a row programs, so a new row that makes another function fail must add its
        // name here, or the failure leaks into the following rows.
        for (const char* f : {"STYBLD__make_sewed_sheet", "STYBLD__create_center_curve", "em0960",
                              "STYBLD__extend_center_curve", "STYBLD_set_adjacent_radius_law", "STYBLD__create_tube",
                              "STYBLD__create_tangent_crv", "qxbsby_a", "bs_scale_law_soft_c2"})
            hx::clear_program(f);
    }
}

// Refusal here is not an error code: both entry points return 0 and tell the user through the
// status line. The sheet tag in the record is what shows whether a wall was built.
TEST_F(StybldStagesTest, ADatumPlaneAfterAFaceIsRefusedAndTheSheetDeleted) {
    const tag_t datum = hx::entity::create_datum(part_.tag(), ENTITY_TYPE_DATUM_PLANE, {0, 0, 5}, {0, 0, 1});
    // Both entry points go through the same steps; they differ in the wording of the refusal,
    // "face chain 2" for the component and "wall 2" for the dialog.
    for (P path : {P::component, P::dialog}) {
        tag_t entries[2] = {faces_[3], datum};
        data_.wall2_faces = entries;
        data_.num_wall2_faces = 2;
        ASSERT_EQ(STYBLD_set_wall_2(&data_), 0);  // faces_[3] and a datum: refused
        // Lowering the count to 1 hides the datum from the stage, leaving a valid wall of one
        // face. That gives the test a real sheet whose deletion it can watch.
        data_.num_wall2_faces = 1;
        ASSERT_EQ(path == P::component ? STYBLD_set_wall_2(&data_) : STYBLD_UI__set_wall_2(&data_), 0);
        // The tag is kept aside because the refusal sets the record's own field to 0, and the
        // entity could not be looked up afterwards.
        const std::uint32_t sheet = data_.wall2_sheet;
        ASSERT_NE(sheet, 0u);
        data_.num_wall2_faces = 2;
        // Set by hand so that a refusal which outdated the wall would show; a slot that was
        // already stale could not reveal it.
        data_.status_wall2 = STYBLD_STATUS_CURRENT;
        EXPECT_EQ(path == P::component ? STYBLD_set_wall_2(&data_) : STYBLD_UI__set_wall_2(&data_), 0);
        EXPECT_EQ(data_.wall2_sheet, 0u);
        EXPECT_FALSE(JQ_ENTITY_is(sheet));
        EXPECT_EQ(data_.status_wall2, STYBLD_STATUS_CURRENT);  // nothing built, nothing outdated
        EXPECT_EQ(hx::messages::status_text(), path == P::component
                                                   ? "Datum plane cannot be selected after face for face chain 2"
                                                   : "Datum plane cannot be selected after face for wall 2");
        // The datum alone is a wall.
        entries[0] = datum;
        // The count is still 2 from the refused pair, and the second entry is the same datum, so
        // it has to drop to 1 for the datum to stand alone.
        data_.num_wall2_faces = 1;
        EXPECT_EQ(STYBLD_set_wall_2(&data_), 0);
        EXPECT_EQ(data_.wall2_is_datum, 1);
        EXPECT_EQ(hx::messages::status_text(), "Updating datum plane... ");
        // The record still points at the local array, which ends with this pass of the loop, so
        // the fixture's own faces go back in. The rebuild also shows that wall2_is_datum is
        // cleared when a face replaces the datum.
        data_.wall2_faces = wall2_;
        data_.num_wall2_faces = 1;
        ASSERT_EQ(STYBLD_set_wall_2(&data_), 0);
        EXPECT_EQ(data_.wall2_is_datum, 0);
    }
}

// Follows the first adjacent blend through a successful read, a repeat that must cost nothing, and
// a failed read on each path.
TEST_F(StybldStagesTest, AnAdjacentBlendIsReadOnceAndAFailedReadShowsThePathsText) {
    FEATURE_RECORD_p_t adjacent = make_feature([](STYBLD_parms_s&) {});
    data_.adjacent_frecs[0] = adjacent;
    data_.adjacent[0].edge = 11;
    data_.adjacent[0].link = 1;
    // Both dependants start current, so that their change to out of date can only come from the
    // read.
    data_.status_radius_law = data_.status_surface = STYBLD_STATUS_CURRENT;
    ASSERT_EQ(STYBLD_update_adjacent_blend_1(&data_), 0);
    EXPECT_NE(data_.adjacent[0].surface, nullptr);
    EXPECT_EQ(data_.status_adjacent1, STYBLD_STATUS_CURRENT);
    EXPECT_EQ(data_.status_radius_law, STYBLD_STATUS_OUT_OF_DATE);
    EXPECT_EQ(data_.status_surface, STYBLD_STATUS_OUT_OF_DATE);
    EXPECT_EQ(hx::messages::status_text(), "Retrieving 1st blend info...");
    // Current: the host is not asked again.
    const auto asked = journal().count("STYBLD__update_body_geometry");
    EXPECT_EQ(STYBLD_update_adjacent_blend_1(&data_), 0);
    EXPECT_EQ(journal().count("STYBLD__update_body_geometry"), asked);

    struct Case {
        P path;
        const char* text;
    };
    for (const Case& c : {Case{P::component, "Can't retrieve info from 1st blend !"},
                          Case{P::dialog, "Cannot retrieve info from 1st blend."}}) {
        // The slot has to be stale again, because a current one returns 0 without reading, as
        // shown just above, and the programmed failure would never be met.
        data_.status_adjacent1 = STYBLD_STATUS_OUT_OF_DATE;
        // The program serves a single call, so each path gets its own. The code 31 comes back to
        // the caller unchanged on both.
        hx::program_next("STYBLD__update_body_geometry").returns(31);
        // The error box takes its reply from the scripted user, so the answer is queued before the
        // stage opens the box.
        hx::user().answer(1);
        EXPECT_EQ(c.path == P::component ? STYBLD_update_adjacent_blend_1(&data_)
                                         : STYBLD_UI__read_adjacent_blend(&data_, 1),
                  31);
        EXPECT_TRUE(journal().contains_fields("message", {"error", "Styled Blend", c.text}));
        EXPECT_EQ(data_.status_adjacent1, STYBLD_STATUS_OUT_OF_DATE);
        EXPECT_EQ(data_.adjacent[0].surface, nullptr);  // the old geometry went; none half made
    }
    STYBLD_UI__end_session(&data_);
}

// The stage does not flip the curve each time it runs. It compares the wanted sense in
// parms_.reverse_center with data_.center_reversed and reverses only when they differ, so the
// number of earlier switches has no effect.
TEST_F(StybldStagesTest, ReversingTwiceBeforeAnUpdateLeavesTheCenterCurveAsItWas) {
    ASSERT_EQ(STYBLD__create_center_curve(&data_), 0);
    const std::vector<double> original = points_of(data_.center_curve);
    data_.status_reverse = STYBLD_STATUS_OUT_OF_DATE;
    // Two switches before one update: the stage sees only the last value, 0, which equals
    // center_reversed, and leaves the points alone.
    parms_.reverse_center = 1;
    parms_.reverse_center = 0;
    ASSERT_EQ(STYBLD_update_reverse_center_curve(&data_), 0);
    EXPECT_EQ(points_of(data_.center_curve), original);
    EXPECT_EQ(data_.center_reversed, 0);

    // Once reversed, choosing the sense back reverses it again.
    parms_.reverse_center = 1;
    // Changing the parameter does not mark the slot by itself in this test, so it is made stale by
    // hand before each update.
    data_.status_reverse = STYBLD_STATUS_OUT_OF_DATE;
    ASSERT_EQ(STYBLD_update_reverse_center_curve(&data_), 0);
    std::vector<double> reversed = points_of(data_.center_curve);
    ASSERT_EQ(reversed.size(), original.size());
    // The last three numbers are the last point, which must be the original first point. For
    // points A, B the reversed list is B, A.
    EXPECT_EQ(std::vector<double>(reversed.end() - 3, reversed.end()), std::vector<double>(original.begin(), original.begin() + 3));
    EXPECT_EQ(data_.center_reversed, 1);
    // Compares pointers: the section must refer to the same curve as the record after the
    // reversal, not to the one held before it.
    EXPECT_EQ(data_.section_curves[STYBLD_SECTION_CENTER], data_.center_curve);
    // Wanted 0 against a recorded 1 makes them differ, so the curve is turned once more. The
    // comparison is exact, since reversing only reorders the points and must not alter a
    // coordinate.
    parms_.reverse_center = 0;
    data_.status_reverse = STYBLD_STATUS_OUT_OF_DATE;
    ASSERT_EQ(STYBLD_update_reverse_center_curve(&data_), 0);
    EXPECT_EQ(points_of(data_.center_curve), original);
}

// Checks the extension on both paths: the component's stage leaves a visible entity in the record,
// the dialog's stage leaves the entity field at 0.
TEST_F(StybldStagesTest, TheExtendedCenterCurveIsShownAndMeasured) {
    ASSERT_EQ(STYBLD__create_center_curve(&data_), 0);
    data_.status_extend = STYBLD_STATUS_OUT_OF_DATE;
    ASSERT_EQ(STYBLD_update_extend_center_curve(&data_), 0);
    EXPECT_EQ(data_.center_extended, 1);
    EXPECT_EQ(data_.section_curves[STYBLD_SECTION_CENTER], data_.center_extended_curve);
    ASSERT_NE(data_.extended_center_entity, 0);
    EXPECT_FALSE(ES_is_blanked(static_cast<tag_t>(data_.extended_center_entity)));
    // The length is that of the center curve before extension. The fixture's curve is straight, so
    // the distance between its first and last points serves as the expected value.
    STYBLD_UI__measure_center(&data_);
    const double* a = data_.center_curve->points[0];
    const double* b = data_.center_curve->points[data_.center_curve->n_points - 1];
    const double chord = std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) + (b[2] - a[2]) * (b[2] - a[2]));
    EXPECT_NEAR(data_.center_length, chord, 1e-9);
    // The dialog shows no entity of its own.
    data_.extended_center_entity = 0;
    // With the flag and the slot reset the extension has to run again, and a nonzero entity
    // afterwards could only have come from the dialog's stage.
    data_.center_extended = 0;
    data_.status_extend = STYBLD_STATUS_OUT_OF_DATE;
    ASSERT_EQ(STYBLD_UI__update_extend_center(&data_), 0);
    EXPECT_EQ(data_.extended_center_entity, 0);
    STYBLD_UI__delete_law_curves(&data_);
}

// With method 0 the tangent curve is the user's own. The stage builds nothing; it checks that
// objects were selected and that both a profile and a curve came of them.
TEST_F(StybldStagesTest, UserCurveSetsGiveTheTangentCurvesOrSayWhatIsMissing) {
    parms_.method = 0;
    struct Case {
        const char* name;
        int selected;
        bool profile;
        bool curve;
        int result;
    };
    // Only the address of this empty profile is used, to stand for a profile being present, so its
    // contents do not matter.
    CM_profile profile{};
    QF_CURVE_struct_s* curve = nullptr;
    const double points[2][3] = {{0, 0, 0}, {1, 0, 0}};
    curve = QF_CURVE_create(2, points);
    // An empty selection is reported first, as STYBLD_NO_CURVE_SET1. With two objects selected,
    // lacking either the profile or the curve gives STYBLD_NO_CURVE_FROM_SET1, so neither of them
    // is enough alone.
    const Case cases[] = {
        {"nothing selected", 0, false, false, STYBLD_NO_CURVE_SET1},
        {"selected, no curve made", 2, true, false, STYBLD_NO_CURVE_FROM_SET1},
        {"selected, no profile", 2, false, true, STYBLD_NO_CURVE_FROM_SET1},
        {"the user's curve", 2, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data_.set1_count = c.selected;
        data_.profiles[STYBLD_SECTION_SET1] = c.profile ? &profile : nullptr;
        data_.tangent_curve1 = c.curve ? curve : nullptr;
        data_.status_tangent1 = STYBLD_STATUS_OUT_OF_DATE;
        // The possible dependants start current, so a failed check that outdated one of them would
        // be noticed.
        data_.status_surface = data_.status_handles = data_.status_handles2 = STYBLD_STATUS_CURRENT;
        EXPECT_EQ(STYBLD_UI__update_tangent(&data_, 1, P::dialog), c.result);
        EXPECT_EQ(data_.status_tangent1, c.result == 0 ? STYBLD_STATUS_CURRENT : STYBLD_STATUS_OUT_OF_DATE);
        EXPECT_EQ(data_.status_surface, c.result == 0 ? STYBLD_STATUS_OUT_OF_DATE : STYBLD_STATUS_CURRENT);
        EXPECT_EQ(data_.status_handles2, STYBLD_STATUS_CURRENT);  // the dialog's curve sets leave it
    }
    // Covers all the rows together: not even the successful one may call the builder, which would
    // put a computed curve in place of the user's.
    EXPECT_FALSE(journal().contains("STYBLD__create_tangent_crv"));
    // The record borrowed a stack profile and a curve that this test frees. Both pointers are
    // dropped first, so that no later cleanup of the record can follow them.
    data_.tangent_curve1 = nullptr;
    data_.profiles[STYBLD_SECTION_SET1] = nullptr;
    QF_CURVE_free(curve);
}

// Both paths return the same code, but only the dialog switches show_tube on, which lets the user
// see the cylinders the curve could not be built from.
TEST_F(StybldStagesTest, AFailedTangentCurveShowsTheCylindersOnTheDialog) {
    parms_.method = 1;
    parms_.show_tube = 0;
    // Stays programmed for both calls below. The 8 is not passed on; the stage answers with
    // STYBLD_TANGENT1_FAILED.
    hx::program("STYBLD__create_tangent_crv").returns(8);
    // Set once for two calls: a failed stage leaves its slot stale, so the dialog's call tries
    // again without a reset.
    data_.status_tangent1 = STYBLD_STATUS_OUT_OF_DATE;
    EXPECT_EQ(STYBLD_UI__update_tangent(&data_, 1, P::component), STYBLD_TANGENT1_FAILED);
    EXPECT_EQ(parms_.show_tube, 0);
    EXPECT_EQ(hx::messages::status_text(), "Cannot build tangent curve for face chain 1... ");
    EXPECT_EQ(STYBLD_UI__update_tangent(&data_, 1, P::dialog), STYBLD_TANGENT1_FAILED);
    EXPECT_EQ(parms_.show_tube, 1);
    EXPECT_EQ(hx::messages::status_text(), "Can't build tangent curve for wall 1... ");
}

// A return of 1 means the request was handled, not that a law exists; the id tells that, 0
// standing for no law.
TEST_F(StybldStagesTest, AShapeCylinderGetsItsLawOnlyWhenItsTransitionIsDynamic) {
    ASSERT_EQ(STYBLD__create_center_curve(&data_), 0);
    ASSERT_EQ(STYBLD__extend_center_curve(&data_), 0);
    parms_.tube_radius = 4.0;
    struct Case {
        const char* name;
        int transition0;
        int transition1;
        int single_wall;
        int tube;
        bool law;
    };
    // A transition of 4 is the dynamic one, and cylinder n reads entry n - 1. The linear row puts
    // a 4 in the other cylinder's entry to show that it is not read by mistake. Under single-wall
    // control cylinder 2 gets no law even when its own entry is 4.
    const Case cases[] = {
        {"cylinder 1, dynamic", 4, 0, 0, 1, true},
        {"cylinder 1, linear", 1, 4, 0, 1, false},
        {"cylinder 2, dynamic", 0, 4, 0, 2, true},
        {"cylinder 2 under single-wall control", 0, 4, 1, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parms_.transitions[0] = c.transition0;
        parms_.transitions[1] = c.transition1;
        parms_.single_wall_control = c.single_wall;
        // An id that is already set is kept, so both must be zero here or a law from the previous
        // row would be taken for a new one.
        data_.shape_law_ids[0] = data_.shape_law_ids[1] = 0;
        EXPECT_EQ(STYBLD_UI__make_tube_law(&data_, c.tube), 1);
        const int id = data_.shape_law_ids[c.tube - 1];
        EXPECT_EQ(id != 0, c.law);
        if (!c.law) continue;
        double value = 0.0;
        // Evaluated in the middle of the range; a constant law gives the tube radius of 4.0 there.
        ASSERT_EQ(MODL_law_ev_e(id, 0, 0.5, &value), 0);
        EXPECT_DOUBLE_EQ(value, 4.0);  // the constant law of the tube radius
        // Made once: asked again, the same law stands.
        EXPECT_EQ(STYBLD_UI__make_tube_law(&data_, c.tube), 1);
        EXPECT_EQ(data_.shape_law_ids[c.tube - 1], id);
    }
}

}  // namespace

namespace {

// The return value says whether a box was shown. Not every stage code gets one:
// STYBLD_SURFACE_FAILED, 0 and a code from elsewhere are left to the caller.
TEST_F(StybldStagesTest, AStageFailureIsToldInOneStyledBlendBoxOtherCodesAreNot) {
    struct Case {
        int code;
        bool shown;
    };
    const Case cases[] = {{STYBLD_NO_FACES_WALL1, true}, {STYBLD_NO_CURVE_FROM_SET2, true}, {STYBLD_CENTER_FAILED, true},
                          {STYBLD_SURFACE_FAILED, false}, {0, false}, {1395098, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Boxes of earlier rows remain in the journal, so the check is on the increase, which also
        // catches a failure told twice.
        const std::size_t boxes = journal().count("mtErrorDialog");
        // An answer is queued only where a box is due; one left unused could be taken by a later
        // box.
        if (c.shown) hx::user().answer(1);
        EXPECT_EQ(STYBLD_UI__report_stage_failure(c.code), c.shown);
        EXPECT_EQ(journal().count("mtErrorDialog"), boxes + (c.shown ? 1 : 0));
        if (c.shown) {
            // The expected text is decoded from the code itself, so the test follows the message
            // table and holds no wording of its own.
            char text[128] = {};
            UIERROR_decode_error(text, c.code);
            EXPECT_TRUE(journal().contains_fields("message", {"error", "Styled Blend", text}));
        }
    }
}

}  // namespace

namespace {

// One callback serves all the sections; data_.step and the builder passed in decide which part of
// the record is filled. A filled curve set and an empty center are taken in turn.
TEST_F(StybldStagesTest, AChangedSectionTakesTheBuildersCurvesAndAnEmptyCenterIsTheSystems) {
    data_.section_tolerances[0] = 0.01;
    data_.section_tolerances[1] = 0.01;
    data_.section_tolerances[2] = 0.5;
    std::vector<tag_t> curves;
    for (int i = 0; i < 2; ++i) curves.push_back(hx::entity::create_curve(part_.tag(), ENTITY_TYPE_LINE));
    SC_section* set1 = hx::collectors::new_section(part_.tag(), data_.section_tolerances, curves);
    SC_section* center = hx::collectors::new_section(part_.tag(), data_.section_tolerances, {});
    // The record must know the builders before the callback is given one of them.
    data_.section_builders[STYBLD_SECTION_SET1] = set1;
    data_.section_builders[STYBLD_SECTION_CENTER] = center;

    // Curve set 1: two curves, a profile and the curve along it.
    data_.step = STYBLD_STEP_CURVE_SET1;
    // Made current first, so that the change of selection is seen to outdate it.
    data_.status_tangent1 = STYBLD_STATUS_CURRENT;
    EXPECT_EQ(STYBLD_UI__section_changed(set1, nullptr, true, &data_), 0);
    EXPECT_EQ(data_.set1_count, 2);
    ASSERT_NE(data_.set1_objects, nullptr);
    EXPECT_EQ(data_.set1_objects[1], curves[1]);
    ASSERT_NE(data_.profiles[STYBLD_SECTION_SET1], nullptr);
    ASSERT_NE(data_.tangent_curve1, nullptr);
    // The section and the tangent curve share one curve; it is the same pointer and not a copy, so
    // it must not be freed through both.
    EXPECT_EQ(data_.section_curves[STYBLD_SECTION_SET1], data_.tangent_curve1);
    EXPECT_EQ(data_.section_shown[STYBLD_SECTION_SET1], 1);
    EXPECT_EQ(data_.status_tangent1, STYBLD_STATUS_OUT_OF_DATE);

    // The center step with nothing selected: the system's curve, extended.
    data_.step = STYBLD_STEP_CENTER;
    // Pretends that an earlier center curve was reversed. The system's new curve has not been, so
    // the flag must return to 0, or the next reverse stage would compare against the wrong state.
    data_.center_reversed = 1;
    EXPECT_EQ(STYBLD_UI__section_changed(center, nullptr, false, &data_), 0);
    EXPECT_EQ(data_.center_by_system, 1);
    EXPECT_NE(data_.center_curve, nullptr);
    ASSERT_NE(data_.center_extended_curve, nullptr);
    EXPECT_EQ(data_.section_curves[STYBLD_SECTION_CENTER], data_.center_extended_curve);
    EXPECT_GT(data_.center_length, 0.0);
    EXPECT_EQ(data_.center_reversed, 0);
    EXPECT_EQ(data_.status_center, STYBLD_STATUS_OUT_OF_DATE);  // the step's slot

    STYBLD_UI__free_section_objects(&data_);
    for (int s = 0; s < STYBLD_SECTIONS; ++s) {
        // Each profile is deleted and its slot cleared at once, so that the record is not left
        // pointing at a deleted one.
        if (data_.profiles[s] != nullptr) CMP_delete_profile(1, nullptr, data_.profiles[s]);
        data_.profiles[s] = nullptr;
    }
    // The builders are the test's own entities. Once they are logged for deletion the record's
    // pointers to them are cleared too.
    for (SC_section* builder : {set1, center}) UPDATE_log_entity_to_delete(OM_ask_object_tag(builder));
    data_.section_builders[STYBLD_SECTION_SET1] = data_.section_builders[STYBLD_SECTION_CENTER] = nullptr;
}

}  // namespace
