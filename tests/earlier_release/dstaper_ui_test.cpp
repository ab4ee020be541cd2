// Body Taper as the user drives it: the remembered options of a first, a
// second and an edit run; the ready check; the direction check against the
// parting; what each step takes; the pick counts; and the collector of a
// step emptied in an edit going at apply.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "earlier_release/solids/dstaper_ui.h"
#include "hxdialog/mt_inspect.h"
#include "hxentity/entity.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/parms_classes.h"
#include "hxpartdoc/part.h"
#include "hxsteps/ui_steps.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

// Items of the dialog (the engine's from 2 to 8, its steps item first).
constexpr int kType = 0, kSteps = 2, kAngle = 9, kRadius = 10, kDraft = 11, kRepair = 12;

// Plays scripted runs of the taper dialog on a part with three sheet bodies and one solid. A test
// queues the user's picks, settings and buttons first and then opens the dialog, which works
// through that script. Lambdas given to inspect run while the dialog is up and copy what it shows
// into locals. Afterwards the test judges the return value, the journal of host calls and the
// number of taper features in the part.
class BodyTaperDialogTest : public HostTest {
public:
    // The host has to be set up before the part, and the part before the bodies, since body()
    // creates into it.
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("taper");
        hx::part::set_work_part(part);
        sheet = body(true, 3);
        other_sheet = body(true, 2);
        solid = body(false, 2);
        parting = body(true, 1);
    }
    // Each body also gets a feature of its own, so the part's feature list is not empty before a
    // taper is made.
    tag_t body(bool is_sheet, int faces) {
        const tag_t made = hx::entity::create_body(part, is_sheet, faces);
        hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "Body", {made}});
        return made;
    }
    // Indexes start at 0 and neither the lookup nor the index is checked, so the body must still
    // exist and have that many faces.
    tag_t face(tag_t of, int i) const { return hx::entity::find(of)->faces[static_cast<std::size_t>(i)]; }
    tag_t edge(tag_t of, int i) const { return hx::entity::find(of)->edges[static_cast<std::size_t>(i)]; }
    // The parting and the direction: the user picks them and moves on.
    hx::ScriptedUser& parting_and_direction(tag_t with) {
        // Returns the script so that a test can chain its next action. The pick that follows lands
        // in step 2, the edges, without setting the step.
        return hx::user().select({with}).choose(3, {"Draw Direction"}).vector(0, 0, 1);
    }
    // Filters by parameter class, because the features made by body() are in the same list.
    std::size_t tapers() const {
        std::size_t n = 0;
        for (tag_t f : hx::part::find_part(part)->features)
            if (OM_check_ptr_class(hx::feature::parms_of(f), Norvik::DSTAPER_feature_parmsClassId)) ++n;
        return n;
    }
    struct Shown {
        std::string type, angle, radius, draft, repair;
    };
    // Reads the dialog that is open at the moment, so it is called from within inspect. The values
    // are the texts displayed, which is why the tests compare with "2.0" and not a number.
    Shown shown() const {
        const hx::dialog::DialogView v = hx::dialog::current();
        return {v.at(kType).value, v.at(kAngle).value, v.at(kRadius).value, v.at(kDraft).value, v.at(kRepair).value};
    }
    tag_t part = NULL_TAG, sheet = NULL_TAG, other_sheet = NULL_TAG, solid = NULL_TAG, parting = NULL_TAG;
};

// Four runs share the remembered options, so their order matters: a cancelled create, a create
// that makes the taper, a cancelled edit of it, and a last create that shows what was kept.
TEST_F(BodyTaperDialogTest, ACreateRemembersItsOptionsAndAnEditLeavesThemAlone) {
    Shown first, second, after_edit;
    // The options are read before anything is set, so they are the initial ones. The run ends in
    // Cancel, yet the next create must start from its angle of 5 and repair of 1.
    hx::user()
        .inspect([&] { first = shown(); })
        .set(kAngle, "5")
        .set("Match taper", "1")
        .set(kRepair, "1")
        .press("Cancel");
    UI_DSTAPER_create_feature_dialog(nullptr);
    EXPECT_EQ(first.type, "0");
    EXPECT_EQ(first.draft, "0");
    EXPECT_EQ(first.repair, "0");
    EXPECT_EQ(first.angle, "2.0");
    EXPECT_EQ(first.radius, "0.25");

    // A second create starts from the first; it makes a taper to edit.
    parting_and_direction(parting).select({edge(sheet, 0)}).inspect([&] { second = shown(); }).press("OK");
    // An accepted OK is expected to return -2.
    EXPECT_EQ(UI_DSTAPER_create_feature_dialog(nullptr), -2);
    EXPECT_EQ(second.angle, "5");
    EXPECT_EQ(second.repair, "1");
    ASSERT_EQ(tapers(), 1u);

    tag_t feature = NULL_TAG;
    // The loop keeps the last match; the count of one asserted above makes that the taper just
    // created.
    for (tag_t f : hx::part::find_part(part)->features)
        if (OM_check_ptr_class(hx::feature::parms_of(f), Norvik::DSTAPER_feature_parmsClassId)) feature = f;
    Shown edited;
    // The 7 and 3 differ from the remembered 5 and 1, so an edit that wrote to the create options
    // would show in the last run.
    hx::user().inspect([&] { edited = shown(); }).set(kAngle, "7").set(kRepair, "3").press("Cancel");
    UI_DSTAPER_edit_feature_dialog(hx::feature::record(feature), nullptr);
    EXPECT_EQ(edited.angle, "5");

    hx::user().inspect([&] { after_edit = shown(); }).press("Cancel");
    UI_DSTAPER_create_feature_dialog(nullptr);
    EXPECT_EQ(after_edit.angle, "5");
    EXPECT_EQ(after_edit.repair, "1");
}

// Each case leaves out one thing and presses OK. The dialog must stay open, report the missing
// input and move to the step that takes it.
TEST_F(BodyTaperDialogTest, TheReadyCheckNamesWhatIsMissingAndShowsItsStep) {
    struct Case {
        const char* what;
        const char* type;
        bool direction;
        const char* message;
        // Steps count from 0, in the same numbering that setting kSteps uses.
        int step;
    } cases[] = {
        {"edges", "0", true, "Require valid edges", 2},
        {"faces", "1", true, "Require valid faces", 4},
        {"direction", "0", false, "Require valid draw direction", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No step has this number, so an inspect that is not reached fails the comparison.
        int step = -1;
        hx::user().set(kType, c.type);
        if (c.direction) parting_and_direction(parting);
        // Going straight to step 2 supplies the edges, so the check gets past them and reports the
        // direction.
        if (!c.direction) hx::user().set(kSteps, "2").select({edge(sheet, 0)});
        hx::user().press("OK").inspect([&] { step = hx::steps::current().step; }).press("Cancel");
        // Drops the messages of the previous case, which could otherwise satisfy the check below.
        journal().clear();
        UI_DSTAPER_create_feature_dialog(nullptr);
        EXPECT_TRUE(journal().contains("status", c.message));
        EXPECT_EQ(step, c.step);
        EXPECT_EQ(tapers(), 0u);
    }
}

// The plane serves as the parting and its normal, +z, as the draw direction. With the plane at z =
// -5 the edge midpoint at z = 0 lies 5 along the direction and the taper is made; at z = 5 it lies
// 5 against it and the dialog refuses.
TEST_F(BodyTaperDialogTest, ALoopAboveAgainstTheDrawDirectionIsRefused) {
    struct Case {
        double plane_z;
        bool made;
    } cases[] = {{-5, true}, {5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plane_z);
        const tag_t plane = hx::entity::create_datum(part, ENTITY_TYPE_DATUM_PLANE, {0, 0, c.plane_z}, {0, 0, 1});
        // The loop's edge has its midpoint at (1, 0, 0).
        hx::program("JQ_EDGE_ask_geometry").returns(0).out(1, 77);
        // Sets the first coordinate of the evaluated point to 1, which gives the midpoint named
        // above.
        hx::program("JQ_CURVE_eval").returns(0).out(2, 1.0);
        // The first OK moves on from the picked plane to the edges; the second applies.
        hx::user().select({plane}).press("OK").select({edge(sheet, 0)}).press("OK");
        // A refusal leaves the dialog open, so the script needs a Cancel to end it.
        if (!c.made) hx::user().press("Cancel");
        journal().clear();
        UI_DSTAPER_create_feature_dialog(nullptr);
        EXPECT_EQ(journal().contains("DSTAPER_create_feature"), c.made);
        EXPECT_EQ(journal().contains("error.print", "3430012"), !c.made);
        // The programmed replies are removed in each pass so that they do not reach later calls.
        hx::clear_program("JQ_EDGE_ask_geometry");
        hx::clear_program("JQ_CURVE_eval");
    }
}

TEST_F(BodyTaperDialogTest, AnAngleThatDoesNotEvaluateMakesNothingAndKeepsTheDialog) {
    int step = -1;
    parting_and_direction(parting)
        .select({edge(sheet, 0)})
        .set(kAngle, "no_such_angle")
        .press("OK")
        .inspect([&] { step = hx::steps::current().step; })
        .press("Cancel");
    // The OK fails and the Cancel after it ends the run, hence -3 and not the -2 of an accepted
    // OK.
    EXPECT_EQ(UI_DSTAPER_create_feature_dialog(nullptr), -3);
    EXPECT_FALSE(journal().contains("DSTAPER_create_feature"));
    EXPECT_TRUE(journal().contains("error.print"));
    // The dialog remains on the edges step, where it was when OK was pressed.
    EXPECT_EQ(step, 2);
    EXPECT_EQ(tapers(), 0u);
}

TEST_F(BodyTaperDialogTest, EachStepTakesOnlyWhatTheTaperCanUse) {
    const tag_t plane = hx::entity::create_datum(part, ENTITY_TYPE_DATUM_PLANE, {0, 0, 0}, {0, 0, 1});
    // One datum plane fills two steps: picked as the parting, it also leaves one direction in step
    // 1. In step 5 only an edge already picked in step 2 is taken, so edge 0 is accepted and edge
    // 1 refused.
    std::size_t directions_after_plane = 0;
    hx::user()
        .refused_pick(face(parting, 0))
        .select({plane})
        .inspect([&] { directions_after_plane = hx::steps::current().selected[1].size(); })
        .set(kSteps, "2")
        .select({edge(sheet, 0)})
        .set(kSteps, "5")
        .refused_pick(edge(sheet, 1))
        .select({edge(sheet, 0)})
        .press("Cancel");
    UI_DSTAPER_create_feature_dialog(nullptr);
    EXPECT_EQ(directions_after_plane, 1u);
    EXPECT_TRUE(journal().contains("DIRR_create_doubles"));

    // Faces may come from different sheet bodies, but a solid's face is refused beside them.
    hx::user()
        .set(kType, "1")
        .set(kSteps, "4")
        .select({face(sheet, 0), face(other_sheet, 0)})
        .refused_pick(face(solid, 0))
        .press("Cancel");
    UI_DSTAPER_create_feature_dialog(nullptr);
}

TEST_F(BodyTaperDialogTest, TheCountsFollowThePicks) {
    hx::user()
        .set(kSteps, "2")
        .select({edge(sheet, 0)})
        .select({edge(sheet, 1)})
        .set(kType, "1")
        .set(kSteps, "4")
        .select({face(sheet, 0)})
        .select({face(sheet, 1)})
        .deselect({face(sheet, 0)})
        .deselect({face(sheet, 1)})
        .press("Cancel");
    journal().clear();
    UI_DSTAPER_create_feature_dialog(nullptr);
    std::vector<std::string> lines;
    // A status entry without fields is kept as an empty text, so clearing the line reads the same
    // as showing "".
    for (const auto& e : journal().entries())
        if (e.name == "status") lines.push_back(e.fields.empty() ? "" : e.fields[0]);
    // Other status lines may come in between, so only the presence of the four counts is required.
    // Faces are counted from 1 although two edges are already picked.
    EXPECT_THAT(lines, testing::IsSupersetOf({"1 edge selected.", "2 edges selected.", "1 face selected.",
                                              "2 faces selected."}));
    // Taking back the last face must clear the line instead of reporting a count of zero.
    EXPECT_EQ(lines.back(), "");
}

// Step 3 may be left empty: the edit is accepted without it. Emptying it must then log an entity
// for deletion as well as edit the feature record.
TEST_F(BodyTaperDialogTest, AStepEmptiedInAnEditHasItsCollectorDeleted) {
    parting_and_direction(parting).select({edge(sheet, 0)}).set(kSteps, "3").select({edge(sheet, 1)}).press("OK");
    ASSERT_EQ(UI_DSTAPER_create_feature_dialog(nullptr), -2);
    ASSERT_EQ(tapers(), 1u);
    tag_t feature = NULL_TAG;
    for (tag_t f : hx::part::find_part(part)->features)
        if (OM_check_ptr_class(hx::feature::parms_of(f), Norvik::DSTAPER_feature_parmsClassId)) feature = f;
    hx::user().set(kSteps, "3").deselect({edge(sheet, 1)}).press("OK");
    journal().clear();
    EXPECT_EQ(UI_DSTAPER_edit_feature_dialog(hx::feature::record(feature), nullptr), -2);
    EXPECT_TRUE(journal().contains("UPDATE_log_entity_to_delete"));
    EXPECT_TRUE(journal().contains("DSTAPER_edit_frec"));
}

TEST_F(BodyTaperDialogTest, AnEditShowsTheSnapshotCurvesOfConsumedEdges) {
    // The two edges come from different sheets, so deleting the first sheet below leaves the edge
    // of step 3 alive.
    parting_and_direction(parting).select({edge(sheet, 0)}).set(kSteps, "3").select({edge(other_sheet, 0)}).press("OK");
    ASSERT_EQ(UI_DSTAPER_create_feature_dialog(nullptr), -2);
    tag_t feature = NULL_TAG;
    for (tag_t f : hx::part::find_part(part)->features)
        if (OM_check_ptr_class(hx::feature::parms_of(f), Norvik::DSTAPER_feature_parmsClassId)) feature = f;
    ASSERT_NE(feature, NULL_TAG);
    int error = 0;
    // The snapshot curve is asked for while the sheet exists, because edge() looks the body up.
    const tag_t curve = CMP_ask_curve_snapshot(edge(sheet, 0), hx::feature::record(feature), 0, 0, &error);
    ASSERT_NE(curve, NULL_TAG);
    ASSERT_TRUE(hx::entity::delete_body(sheet));

    // Released and picked again, the curve is back in the step.
    std::vector<tag_t> above, released;
    hx::user()
        .inspect([&] { above = hx::steps::current().selected[2]; })
        .set(kSteps, "2")
        .deselect({curve})
        .inspect([&] { released = hx::steps::current().selected[2]; })
        .select({curve})
        .press("Cancel");
    journal().clear();
    UI_DSTAPER_edit_feature_dialog(hx::feature::record(feature), nullptr);
    EXPECT_THAT(above, testing::Contains(curve));
    EXPECT_THAT(released, testing::Not(testing::Contains(curve)));
    // Both sleep states must be recorded for the curve during the edit; the two checks do not fix
    // their order.
    EXPECT_TRUE(journal().contains("RM_set_sleep_state", std::to_string(curve) + ", 0"));
    EXPECT_TRUE(journal().contains("RM_set_sleep_state", std::to_string(curve) + ", 1"));
}

}  // namespace
