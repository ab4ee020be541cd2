// The Bridge command: its selection steps, OK and Apply, the creation and
// its failure, the edit with its write-back, and the drag's pole search and
// magnitudes.
#include <gmock/gmock.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "hxcore/om_object.h"
#include "hxdialog/git.h"
#include "hxdialog/mt_inspect.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxentity/topology.h"
#include "hxeval/ev_routines.h"
#include "hxmodel/bs_face_edit.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo_log.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"
#include "surfaces_from_curves/bridgesrf_ui.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each test queues the user's actions on hx::user() first and then calls the command, which runs
// the queue while its dialog is up. Checks of the open dialog are queued the same way, as inspect
// callbacks. Once the command returns, the test reads the journal, the undo marks and the bridge
// features of the part. A queue has to end in a Cancel or an accepted OK, which closes the dialog.
class BridgeTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // The part is held in an optional so that it is built only after HostTest::SetUp has run.
        part.emplace("bridge");
        // The tests index up to faces[5], so the 2 by 3 grid must keep yielding at least six
        // faces.
        const tag_t grid = hx::topology::create_grid(part->tag(), 2, 3);
        part->feature(Norvik::BREP_PARMSClassId, "Base", {grid});  // the faces' references
        faces = hx::entity::find(grid)->faces;
        line = hx::entity::create_curve(part->tag(), ENTITY_TYPE_LINE);
    }
    // Reads the dialog that is open at this moment, so it belongs inside an inspect callback and
    // not in the test body around it.
    static std::string step() { return hx::dialog::current().item("Selection Steps").value; }
    // Only queues the check. The lambda copies the pointer, not the text, so value must still be
    // valid when the command runs; the string literals passed here are.
    static void expect_step(const char* value) {
        hx::user().inspect([value] { EXPECT_EQ(step(), value); });
    }
    // Steps are numbered from 0: 0 takes the primary faces, 1 the side faces, 2 and 3 one side
    // string each. The dialog item holds the number as text.
    static void set_step(int s) { hx::user().set("Selection Steps", std::to_string(s)); }
    static std::vector<std::string> mark_names() {
        std::vector<std::string> names;
        for (const auto& m : hx::undo::marks()) names.push_back(m.name);
        return names;
    }
    // The features are read anew on each call, so a result taken before a command runs does not
    // change with it. The "Base" feature from SetUp has no bridge parameters and is left out.
    std::vector<tag_t> bridges() const {
        std::vector<tag_t> found;
        for (tag_t f : hx::part::find_part(part->tag())->features)
            if (hx::bridge::parms_of(f) != nullptr) found.push_back(f);
        return found;
    }
    // A bridge between faces 0 and 2, made through the dialog's Apply.
    tag_t applied_bridge() {
        // Apply creates the bridge but leaves the dialog open, hence the Cancel to end it.
        hx::user().select({faces[0], faces[2]}).press("Apply").press("Cancel");
        BRIDGESRF_ui_create();
        // NULL_TAG tells the caller that nothing was made. With several bridges in the part this
        // is the first one, not the newest, so a test that calls this repeatedly has to delete its
        // bridges in between.
        return bridges().empty() ? NULL_TAG : bridges().front();
    }
    // The return value of the edit call is always expected to be 0; how the dialog ended comes
    // back through status, 3 after an accepted OK and 2 after Cancel.
    int edit(tag_t feature) {
        int status = 0;
        EXPECT_EQ(BRIDGESRF_UI_edit(hx::feature::record(feature), &status), 0);
        return status;
    }

    std::optional<FixturePart> part;
    std::vector<tag_t> faces;
    tag_t line = NULL_TAG;
};

// With one primary face OK creates nothing and only moves on a step: four presses go from 0
// through 1, 2 and 3 back to 0. The creation method is not reached and no undo mark remains.
TEST_F(BridgeTest, OkWithOnePrimaryFaceOnlyStepsRound) {
    hx::user().select({faces[0]});
    for (const char* next : {"1", "2", "3", "0"}) {
        hx::user().press("OK");
        expect_step(next);
    }
    hx::user().press("Cancel");
    BRIDGESRF_ui_create();
    EXPECT_FALSE(journal().contains("BRIDGESRF_pi_method"));
    EXPECT_THAT(bridges(), IsEmpty());
    EXPECT_THAT(mark_names(), IsEmpty());
}

// The script comes in two parts because the first Cancel ends the first dialog. The second call of
// the command starts with an empty selection, so faces[0] is its only primary face.
TEST_F(BridgeTest, TheStepFollowsThePrimaryFacesAndTheSideObjects) {
    hx::user().select({faces[0]});
    expect_step("0");
    hx::user().select({faces[2]});
    expect_step("1");  // the second primary face moves on by itself
    hx::user().press("Cancel");
    BRIDGESRF_ui_create();
    // One primary face: OK goes on to the side faces; two side objects move back.
    hx::user().select({faces[0]}).press("OK");
    expect_step("1");
    hx::user().select({faces[3], faces[4]});
    expect_step("0");
    hx::user().press("Cancel");
    BRIDGESRF_ui_create();
}

TEST_F(BridgeTest, AnEmptyStepIsRefusedOnceTwoSideObjectsExist) {
    hx::user().select({faces[0], faces[2]});  // now in Side faces
    hx::user().select({faces[3], faces[5]});
    // Two side faces already use up both sides, so asking for the string step 2 brings up a
    // message. The answer closes it, and the dialog is back on step 1.
    set_step(2);
    hx::user().answer(1);
    expect_step("1");
    hx::user().press("Cancel");
    BRIDGESRF_ui_create();
    EXPECT_TRUE(journal().contains_fields("message", {"message", "", "Cannot have more than two side objects"}));
}

// Step 2 stays empty and only step 3 gets a line. The feature stores its strings without a gap, so
// the line lands in cmp1 and cmp2 stays null.
TEST_F(BridgeTest, OnlyTheSecondStringBecomesTheFirstSideString) {
    hx::user().select({faces[0], faces[2]});
    set_step(3);
    hx::user().select({line}).press("OK").press("OK");
    BRIDGESRF_ui_create();
    ASSERT_EQ(bridges().size(), 1u);
    const auto* parms = hx::bridge::parms_of(bridges().front());
    ASSERT_NE(parms->cmp1, nullptr);
    // The curves are a plain array with its length in n_curves, copied into a vector so that the
    // matcher can compare them.
    EXPECT_THAT(std::vector<tag_t>(parms->cmp1->curves, parms->cmp1->curves + parms->cmp1->n_curves), ElementsAre(line));
    EXPECT_EQ(parms->cmp2, nullptr);
    EXPECT_EQ(parms->bridge_type, BRIDGESRF_TYPE_SIDE_STRINGS);
}

// The message counts the strings that are filled, not the steps. A line in step 3 alone is the
// first string when refused; with both steps filled, one refusal falls on the first string, and
// two refusals name both.
TEST_F(BridgeTest, InvalidSideStringsAreNamedAndNothingIsMade) {
    const tag_t second_line = hx::entity::create_curve(part->tag(), ENTITY_TYPE_LINE);
    struct Case {
        std::vector<int> filled_steps;  // string steps given a line
        int refusals;                   // CMP_validate_strings answers this many refusals
        const char* text;
    } cases[] = {
        {{3}, 1, "First side string is invalid"},
        {{2, 3}, 1, "First side string is invalid"},
        {{2, 3}, 2, "Both side strings are invalid"},
    };
    for (const Case& c : cases) {
        // Drops answers left over from the case before, which would otherwise be given to this
        // case's validation.
        hx::clear_program("CMP_validate_strings");
        // First the refusals, then acceptance.
        for (int r = 0; r < c.refusals; ++r) hx::program_next("CMP_validate_strings").returns(CMP_ERR_BAD_STRINGS);
        hx::user().select({faces[0], faces[2]});
        for (int s : c.filled_steps) {
            set_step(s);
            hx::user().select({s == 2 ? line : second_line});
        }
        hx::user().press("Apply").answer(1).press("Cancel");
        BRIDGESRF_ui_create();
        EXPECT_TRUE(journal().contains_fields("message", {"message", "", c.text})) << c.text;
        EXPECT_THAT(bridges(), IsEmpty()) << c.text;
        // The first two cases expect the same text, so without this the second would pass on the
        // message of the first.
        journal().clear();
    }
}

TEST_F(BridgeTest, AFaceWithoutEdgesCannotBePicked) {
    const tag_t edgeless_body = hx::entity::create_body(part->tag(), true, {hx::entity::FaceSpec{}});
    const tag_t edgeless = hx::entity::find(edgeless_body)->faces.front();
    hx::user().select({edgeless});
    // Item 4 of the dialog holds the objects selected in the current step; the refused face must
    // not turn up there.
    hx::user().inspect([] { EXPECT_THAT(hx::dialog::current().at(4).objects, IsEmpty()); });
    hx::user().press("Cancel");
    BRIDGESRF_ui_create();
    EXPECT_TRUE(journal().contains_fields("select.refused", {std::to_string(edgeless)}));
}

// The drag is offered for plain types 0 and 5 without side faces, and withdrawn as soon as a side
// face is given, even with plain type 0.
TEST_F(BridgeTest, ApplyKeepsTheBridgeUnderItsMarkAndOffersTheDragByType) {
    struct Case {
        int plain_type;
        bool side_faces;
        bool drag;
    } cases[] = {{0, false, true}, {5, false, true}, {0, true, false}};
    for (const Case& c : cases) {
        hx::bridge::set_plain_type(c.plain_type);
        // Every round leaves one mark behind, so the counts are relative. Starting from n marks,
        // the open dialog shows n + 2 after Apply and Cancel brings that down to n + 1.
        const std::size_t marks_before = mark_names().size();
        hx::user().select({faces[0], faces[2]});
        if (c.side_faces) hx::user().select({faces[3]});
        hx::user().press("Apply");
        hx::user().inspect([&] {
            EXPECT_EQ(hx::dialog::current().item("Drag").sensitive, c.drag) << c.plain_type << c.side_faces;
            // Apply has used up the selection: the dialog is back on the primary faces and Apply
            // waits for new ones.
            EXPECT_FALSE(hx::dialog::current().apply_sensitive);
            EXPECT_EQ(step(), "0");
            // The bridge's own mark and a fresh one.
            EXPECT_EQ(mark_names().size(), marks_before + 2);
            EXPECT_EQ(mark_names().back(), "Bridge Surface");
        });
        hx::user().press("Cancel");
        // Although the presses are already queued, nothing has run yet, so this still counts the
        // bridges before the Apply.
        const std::size_t before = bridges().size();
        BRIDGESRF_ui_create();
        EXPECT_EQ(bridges().size(), before + 1);
        // Cancel only took back the fresh mark.
        EXPECT_EQ(mark_names().size(), marks_before + 1);
    }
}

// While the dialog stays open there is one mark, against two after a successful Apply, since the
// failed attempt keeps none of its own. Both faces stay highlighted exactly once; a count of 2
// would mean that they were highlighted again without being released. Cancel then clears both the
// highlights and the last mark.
TEST_F(BridgeTest, AFailedCreationRollsBackAndShowsTheSelectionAgain) {
    hx::program("BRIDGESRF_pi_method").returns(740009);
    hx::user().select({faces[0], faces[2]}).press("Apply");
    hx::user().inspect([&] {
        EXPECT_THAT(mark_names(), ElementsAre("Bridge Surface"));
        EXPECT_EQ(hx::highlight::count(faces[0]), 1);
        EXPECT_EQ(hx::highlight::count(faces[2]), 1);
        EXPECT_FALSE(hx::dialog::current().item("Drag").sensitive);
    });
    hx::user().press("Cancel");
    BRIDGESRF_ui_create();
    EXPECT_TRUE(journal().contains_fields("error.print", {"740009"}));
    EXPECT_THAT(bridges(), IsEmpty());
    EXPECT_EQ(hx::highlight::count(faces[0]), 0);
    EXPECT_THAT(mark_names(), IsEmpty());
}

TEST_F(BridgeTest, AnEditOkWritesTheFeatureAndReportsOk) {
    const tag_t bridge = applied_bridge();
    ASSERT_NE(bridge, NULL_TAG);
    // Clears the records of the creation, so that the logged update below can only come from the
    // edit.
    journal().clear();
    hx::user().choose("Continuity type", {"Curvature"}).press("OK").press("OK");
    EXPECT_EQ(edit(bridge), 3);
    EXPECT_TRUE(journal().contains("UPDATE_log_object_to_update"));
    const auto* parms = hx::bridge::parms_of(bridge);
    // Curvature is stored as continuity 2.
    EXPECT_EQ(parms->continuity[0], 2);
    EXPECT_EQ(parms->face_count, 2);
}

// Each round makes one of the two reference calls answer 0, a null tag. The OK is then refused and
// the dialog stays open, which is why a Cancel follows and the status is 2. The feature must keep
// its references and continuity as they were, with no partial write.
TEST_F(BridgeTest, AReferenceThatCannotBeHadChangesNothing) {
    const tag_t bridge = applied_bridge();
    ASSERT_NE(bridge, NULL_TAG);
    const auto* parms = hx::bridge::parms_of(bridge);
    // Taken as values because parms points at the feature's own data, which a wrong write would
    // change along with it.
    struct Kept {
        tag_t fref0, eref1;
        int continuity0;
    } const before{parms->fref[0], parms->eref[1], parms->continuity[0]};
    for (const char* function : {"FREF_ask_fref_of_face", "EREF_ask_eref_of_edge"}) {
        hx::program(function).returns(0);
        hx::user().choose("Continuity type", {"Curvature"}).press("OK").press("OK").press("Cancel");
        EXPECT_EQ(edit(bridge), 2) << function;
        // Lets this call succeed again, so that the next round fails in the other one alone.
        hx::clear_program(function);
        const auto* after = hx::bridge::parms_of(bridge);
        EXPECT_EQ(after->fref[0], before.fref0) << function;
        EXPECT_EQ(after->eref[1], before.eref1) << function;
        EXPECT_EQ(after->continuity[0], before.continuity0) << function;
        EXPECT_FALSE(journal().contains("UPDATE_log_object_to_update")) << function;
    }
    // The journal is not cleared between the rounds, so the errors of both are still there to be
    // found.
    EXPECT_TRUE(journal().contains_fields("error.print", {"670077"}));
    EXPECT_TRUE(journal().contains_fields("error.print", {"670178"}));
}

// With both string steps filled, step 2 goes to cmp1 and step 3 to cmp2. The edit has to show them
// in the same steps and write them back in the same order.
TEST_F(BridgeTest, AnEditShowsEachSideStringInItsStepAndKeepsBoth) {
    const tag_t second_line = hx::entity::create_curve(part->tag(), ENTITY_TYPE_LINE);
    hx::user().select({faces[0], faces[2]});
    set_step(2);
    hx::user().select({line});
    set_step(3);
    hx::user().select({second_line}).press("OK");
    BRIDGESRF_ui_create();
    ASSERT_EQ(bridges().size(), 1u);
    const tag_t bridge = bridges().front();

    // Queued only after the creation has returned; queued earlier, these actions would have gone
    // to the creation dialog.
    set_step(2);
    hx::user().inspect([&] { EXPECT_THAT(hx::dialog::current().at(4).objects, ElementsAre(line)); });
    set_step(3);
    hx::user().inspect([&] { EXPECT_THAT(hx::dialog::current().at(4).objects, ElementsAre(second_line)); });
    hx::user().press("OK");
    EXPECT_EQ(edit(bridge), 3);
    const auto* parms = hx::bridge::parms_of(bridge);
    ASSERT_NE(parms->cmp1, nullptr);
    ASSERT_NE(parms->cmp2, nullptr);
    EXPECT_THAT(std::vector<tag_t>(parms->cmp1->curves, parms->cmp1->curves + parms->cmp1->n_curves), ElementsAre(line));
    EXPECT_THAT(std::vector<tag_t>(parms->cmp2->curves, parms->cmp2->curves + parms->cmp2->n_curves),
                ElementsAre(second_line));
}

TEST_F(BridgeTest, AnObjectMadeAfterTheBridgeLeavesTheEditSelection) {
    const tag_t bridge = applied_bridge();
    // This grid is created after the bridge, so its face is newer than the feature being edited.
    // Picking it brings up a message, and the face is dropped from the selection.
    const tag_t newer = hx::entity::find(hx::topology::create_grid(part->tag(), 1, 1))->faces.front();
    hx::user().select({newer}).answer(1);
    hx::user().inspect([&] { EXPECT_THAT(hx::dialog::current().at(4).objects, ::testing::Not(::testing::Contains(newer))); });
    hx::user().press("Cancel");
    EXPECT_EQ(edit(bridge), 2);
    EXPECT_TRUE(journal().contains_fields("message", {"message", "", "Selected object is created after bridge feature"}));
}

// ---- the drag ----

class BridgeDragTest : public BridgeTest {
protected:
    // A face whose 4 x 3 poles lie at (i, j, 0); the view shows model X and Y.
    void load(const std::vector<std::pair<int, std::array<double, 2>>>& moved = {}) {
        // Each pole takes four doubles, x, y, z and the weight 1, with i running fastest. Pole (i,
        // j) has the index 4 * j + i; index 5 is pole (1, 1) and starts at offset 20.
        std::vector<double> poles;
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 4; ++i) poles.insert(poles.end(), {double(i), double(j), 0.0, 1.0});
        // Replaces only x and y of the pole with the given index; z and the weight stay.
        for (const auto& [index, at] : moved) poles[4 * index] = at[0], poles[4 * index + 1] = at[1];
        BSURF_DATA* s = nullptr;
        ASSERT_EQ(BSURF_create(4, 3, 3, 3, nullptr, nullptr, poles.data(), false, false, &s), 0);
        ASSERT_TRUE(hx::geom::bind_face_surface(faces[0], s));
        ev4350(s);
        int error = 0;
        ASSERT_EQ(j4311(faces[0], BS_EDIT_POLES, definition, further, ids, &error), 0);
    }
    void TearDown() override {
        // ids[0] is still 0 when load did not get as far as starting the pole edit, and then there
        // is none to end. The edit is ended before the surface under it is unbound.
        if (ids[0]) j4313(ids);
        hx::geom::unbind_face_surface(faces[0]);
        DSS_TEMP_erase_temp_display(0);
        BridgeTest::TearDown();
    }
    int definition[6] = {}, further[2] = {}, ids[5] = {};
};

TEST_F(BridgeDragTest, TheWallPoleNearestTheCursorIsPicked) {
    struct Case {
        // Mode 1 takes the columns i = 0 and i = 3 as walls, mode 2 the rows j = 0 and j = 2. In
        // both modes end_index is the pole's column and row its row. For the cursor (1.4, 1.0) the
        // inner pole (1, 1) is only 0.4 away, yet the pick goes to (0, 1) at 1.4, ahead of (3, 1)
        // at 1.6.
        int mode;
        double cursor[2];
        int end_index, row;
        double pole_x, pole_y;
    } cases[] = {
        {1, {-0.2, 1.1}, 0, 1, 0, 1},   // start of the middle row
        {1, {3.4, 2.2}, 3, 2, 3, 2},    // end of the last row
        {1, {1.4, 1.0}, 0, 1, 0, 1},    // inner poles are no walls
        {2, {2.1, -0.3}, 2, 0, 2, 0},   // mode 2: the first row, column 2
        {2, {0.9, 2.4}, 1, 2, 1, 2},    // mode 2: the last row
        {1, {0.0, 0.5}, 0, 0, 0, 0},    // a tie between rows 0 and 1: the first found
    };
    load();
    for (const Case& c : cases) {
        brevel::bridgesrf::DragPick pick{};
        ASSERT_TRUE(brevel::bridgesrf::drag_get_data(c.mode, 4, 3, ids[0], c.cursor, &pick));
        EXPECT_EQ(pick.end_index, c.end_index) << c.cursor[0] << "," << c.cursor[1];
        EXPECT_EQ(pick.row, c.row) << c.cursor[0] << "," << c.cursor[1];
        EXPECT_DOUBLE_EQ(pick.pole[0], c.pole_x);
        EXPECT_DOUBLE_EQ(pick.pole[1], c.pole_y);
    }
}

// A wall pole lying on its inner neighbour gives no direction to drag in, so it is passed over.
// Moved to (1, 0), it is as far from the cursor as pole (0, 1), a distance of 1 each, and as the
// first found it would win the tie if it were not excluded.
TEST_F(BridgeDragTest, ADegenerateWallPoleCannotBePicked) {
    load({{0, {1.0, 0.0}}});  // pole (0, 0) lies on its inner neighbour
    brevel::bridgesrf::DragPick pick{};
    const double cursor[2] = {0.0, 0.0};
    ASSERT_TRUE(brevel::bridgesrf::drag_get_data(1, 4, 3, ids[0], cursor, &pick));
    EXPECT_EQ(pick.row, 1);
    EXPECT_EQ(pick.end_index, 0);
    // Direction from the wall inward, span across the row.
    EXPECT_DOUBLE_EQ(pick.direction[0], 1.0);
    // Row 1 runs from (0, 1) to (3, 1), hence 3.
    EXPECT_DOUBLE_EQ(pick.span, 3.0);
}

TEST_F(BridgeTest, TheDragWritesTheDraggedMagnitudesAndKeepsThemAboveTheFloor) {
    struct Case {
        // Written into both magnitudes of the feature before the edit, so that the edit starts
        // from it.
        double stored;  // the magnitude the feature holds before
        std::vector<hx::GesturePoint> path;  // pressed at the first, the wall picked at the second
        // One unit inward adds 0.2, so 40 units outward would take 1 to -7; the floor of 1e-4 is
        // written instead.
        double expected;  // the first wall's magnitude written
    } cases[] = {
        {0.0, {{0, 1.5}, {0, 1.5}, {1, 1.5}}, 1.0 + 0.2},  // 0 is read as 1; one handle length inward
        {1.0, {{0, 1.5}, {0, 1.5}, {-40, 1.5}}, 1e-4},     // far outward: the floor
    };
    for (const Case& c : cases) {
        const tag_t bridge = applied_bridge();
        ASSERT_NE(bridge, NULL_TAG);
        hx::bridge::parms_of(bridge)->magnitudes[0] = c.stored;
        hx::bridge::parms_of(bridge)->magnitudes[1] = c.stored;
        journal().clear();
        hx::user().press("Drag");
        // The gesture is made on the bridge's own sheet, not on the faces it joins.
        const tag_t sheet_face = hx::entity::find(hx::feature::bodies_of(bridge).front())->faces.front();
        hx::drag(sheet_face, c.path);
        hx::user().press("OK");
        EXPECT_EQ(edit(bridge), 3);  // the accepted drag ends the edit with OK
        const auto* parms = hx::bridge::parms_of(bridge);
        EXPECT_NEAR(parms->magnitudes[0], c.expected, 1e-9) << c.stored;
        // The undragged wall gets 1 in both rounds: the stored 0 is written back as 1, and the
        // stored 1 is unchanged.
        EXPECT_DOUBLE_EQ(parms->magnitudes[1], 1.0) << c.stored;
        // applied_bridge returns the first bridge in the part, so this one has to go before the
        // next round.
        for (tag_t b : bridges()) hx::feature::delete_feature(b);
    }
}

}  // namespace
