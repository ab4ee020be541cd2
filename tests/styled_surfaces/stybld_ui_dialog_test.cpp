// Styled Blend dialog: the command run by the host's component, its steps,
// preview, OK and Apply, the item callbacks and the state rules, driven by
// the scripted user on the fixture's walls.
#include <gmock/gmock.h>

#include <array>
#include <string>
#include <vector>

#include "hxcore/sm.h"
#include "hxdialog/mt_inspect.h"
#include "hxdisplay/dss_hilt.h"
#include "hxfeature/fmi.h"
#include "hxsystem/ldr.h"
#include "hxentity/entity.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/exp.h"
#include "hxuihelp/help.h"
#include "hxundo/undo.h"
#include "hxundo/undo_log.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "styled_surfaces/stybld_fixture.h"
#include "styled_surfaces/stybld_ui_dialog.h"

namespace {

using ::testing::ElementsAre;

// The label under which the tests find the steps item, move to a step with set, and name the steps
// as the target of a wall or edge selection.
constexpr const char* kSteps = "Selection Steps";

// Asks the current dialog anew at each call and returns the view by value, so what an inspect step
// reads is the state at that moment.
hx::dialog::ItemView item(int position) { return hx::dialog::current().at(position); }

// Neither accessor checks for null. The tests call session() only from inspect steps, while the
// command has a session open; parms() they also read after create() has returned, and without a
// dialog at all.
STYBLD_data_s& session() { return *STYBLD_UI__current_session(); }
STYBLD_parms_s& parms() { return *STYBLD_UI__ask_parms(); }

// The steps the dialog shows, by position.
std::vector<int> shown_steps() {
    const auto steps = hx::dialog::current().item(kSteps);
    std::vector<int> shown;
    // entry_visible has one flag for each step, so the index of a set flag is the step's number.
    // The result comes out in ascending order and can be compared with a plain list.
    for (std::size_t k = 0; k < steps.entry_visible.size(); ++k)
        if (steps.entry_visible[k]) shown.push_back(static_cast<int>(k));
    return shown;
}

// A test first queues the steps of the scripted user and then calls create(), which runs the
// command and plays them. Assertions about an open dialog therefore stand in inspect steps, while
// those about the response, the journal and the marks follow create(). Whatever an inspect lambda
// captures by reference must still be alive when create() is called.
class StybldDialogTest : public StybldFixture {
protected:
    // Makes a line of length 1 along x at the given height, so curve1_ and curve2_ are two
    // parallel curves one unit apart.
    tag_t line(double y) {
        const tag_t curve = hx::entity::create_curve(part_.tag(), ENTITY_TYPE_LINE);
        hx::skin::set_curve_points(curve, {{0.0, y, 0.0}, {1.0, y, 0.0}});
        return curve;
    }

    // Returns the response that closed the dialog: MT_OK_RESPONSE after an accepted OK,
    // MT_CANCEL_RESPONSE after Cancel, even when an Apply went before it.
    int create() { return STYBLD_ui_create_styled_blend(&component_); }

    // The user builds a blend from curve sets on the fixture's walls and
    // goes to the preview step.
    hx::ScriptedUser& to_preview() {
        // The type comes first because it decides which steps are shown; Curve has 0, 1, 2, 3, 6
        // and 9. Steps 0 and 1 take the walls, 2 and 3 one curve each, and 9 is the preview. Step
        // 0 needs no set, since a new session stands on it. The returned script lets a test append
        // its own steps.
        return hx::user()
            .choose("Type", {"Curve"})
            .select({wall1_[0], wall1_[1]}, kSteps)
            .set(kSteps, "1")
            .select({wall2_[0]}, kSteps)
            .set(kSteps, "2")
            .select({curve1_})
            .answer(3)
            .set(kSteps, "3")
            .select({curve2_})
            .answer(3)
            .set(kSteps, "9");
    }

    // Handed to the command by address; as a member it outlives each create() call, also in the
    // tests that open the dialog twice.
    Norvik::UICOMP_stybld component_;
    // These initializers run while the test object is constructed, before SetUp, so the part they
    // create the lines in has to be ready once the base class is constructed.
    tag_t curve1_ = line(0.0);
    tag_t curve2_ = line(1.0);
};

// Counts the feature records of the part whose parameters have the styled blend class. A failed
// query gives -1, which cannot be mistaken for a count.
int styled_blends(tag_t part) {
    int count = 0, blends = 0;
    FEATURE_RECORD_p_t* frecs = nullptr;
    if (FREC_ask_frecs_of_part(part, &count, &frecs) != 0) return -1;
    for (int i = 0; i < count; ++i) {
        // A record may have no parameters; it is passed over, not counted.
        const Norvik::FEATURE_PARMS* p = FREC_ask_parms_of_frec(frecs[i]);
        if (p != nullptr && p->ClassId() == Norvik::STYBLD_feature_parmsClassId) ++blends;
    }
    // The query hands over the array, so it is freed here; the records it points to are left
    // alone.
    SM_free(frecs);
    return blends;
}

// A handle node of the Depth list, as the handle placement makes them.
void add_depth_handle(STYBLD_data_s& data) {
    // SM_calloc zeroes the node, so the fields not set here, links included, start as null or 0.
    auto* node = static_cast<STYBLD_handle_set_s*>(SM_calloc(1, sizeof(STYBLD_handle_set_s)));
    node->kind = 6;
    // The one node is both the head of the whole chain and the first entry of its control list.
    // From here on the session holds it, and the test expects the session to drop it.
    data.interact->control_lists[0] = data.interact->head = node;
}

TEST_F(StybldDialogTest, AFailingStageWithdrawsTheHandlesAndGreysOutOkAndApplyUntilAChangeSucceeds) {
    // program_next spoils a single call: the first preview fails, and the rebuild after the
    // continuity change gets a surface again.
    hx::program_next("STYBLD__create_bsurf").returns(STYBLD_SURFACE_FAILED);
    // Queued ahead of to_preview(), so that a handle already exists when the failing stage runs
    // and its removal can be seen.
    hx::user().inspect([] { add_depth_handle(session()); });
    to_preview()
        .inspect([] {
            const auto view = hx::dialog::current();
            EXPECT_FALSE(view.ok_sensitive);
            EXPECT_FALSE(view.apply_sensitive);
            EXPECT_EQ(session().interact->control_lists[0], nullptr);
            EXPECT_EQ(session().preview_valid, 0);
            EXPECT_FALSE(item(STYBLD_ITEM_REVERSE_BLEND).sensitive);
        })
        .choose(STYBLD_ITEM_WALL1_CONTINUITY, {"G2   "})
        .inspect([] {
            const auto view = hx::dialog::current();
            EXPECT_TRUE(view.ok_sensitive);
            EXPECT_TRUE(view.apply_sensitive);
            EXPECT_TRUE(item(STYBLD_ITEM_REVERSE_BLEND).sensitive);
        })
        .press("OK");
    // The queued script plays inside this call, so the inspections above have run by the time it
    // returns.
    EXPECT_EQ(create(), MT_OK_RESPONSE);
    EXPECT_EQ(journal().count("STYBLD_create_frec"), 1u);
    // The created blend keeps the session's invisible mark.
    hx::undo::expect_marks_left(1, 0);
}

TEST_F(StybldDialogTest, OkWithAHandleSelectedOnlyDeselectsItASecondOkCreates) {
    // A wall face stands in for the handle; the test only needs a tag that can be highlighted and
    // compared.
    const tag_t handle = faces_[2];
    to_preview()
        .inspect([handle] {
            // Makes by hand the two traces of a selected handle, the highlight and the drag_handle
            // tag. The first OK must clear both, and only the second may create the blend.
            DSS_HILT_highlight_object(handle);
            session().interact->drag_handle = handle;
        })
        .press("OK")
        .inspect([handle] {
            EXPECT_EQ(session().interact->drag_handle, 0u);
            EXPECT_EQ(hx::highlight::count(handle), 0);
            EXPECT_EQ(hx::journal().count("STYBLD_create_frec"), 0u);
        })
        .press("OK");
    EXPECT_EQ(create(), MT_OK_RESPONSE);
    EXPECT_EQ(journal().count("STYBLD_create_frec"), 1u);
    // The created blend keeps the session's invisible mark.
    hx::undo::expect_marks_left(1, 0);
}

// A dynamic law that cannot be made keeps the dialog open, and the user is
// told why; a Dynamic control without handles falls back to Constant.
TEST_F(StybldDialogTest, ADynamicLawThatCannotBeMadeKeepsTheDialogOpenAndSaysSo) {
    to_preview()
        .inspect([] {
            // Transition 4 is the dynamic one. It is written straight into the parameters and the
            // handles are shown afterwards, so this control has the handles a dynamic law is made
            // from.
            parms().transitions[2] = 4;
            STYBLD_show_handles(&session());
            // A failed ASSERT leaves only this lambda; the rest of the script still plays.
            ASSERT_NE(session().interact->control_lists[0], nullptr);
            // Programmed at this late point so that the failure meets the law made for the coming
            // OK and is not used up by an earlier call.
            hx::program_next("MODL_law_mk_multi_seg_pm").returns(MODL_LAW_ERR_PARAMETERS);
        })
        .press("OK")
        .inspect([] {
            EXPECT_EQ(hx::messages::status_text(), "Cannot create the dynamic laws of the shape controls");
            EXPECT_EQ(hx::journal().count("STYBLD_create_frec"), 0u);
            // Sets up the other case: the handles are gone and control 3 is made dynamic without
            // any. The programmed failure is spent, so the second OK can go through.
            STYBLD_delete_handles(&session(), false);
            parms().transitions[3] = 4;
        })
        .press("OK");
    EXPECT_EQ(create(), MT_OK_RESPONSE);
    // The parameters outlast the dialog, so the fallback can be read here: 4, Dynamic, was turned
    // into 0, Constant.
    EXPECT_EQ(parms().transitions[3], 0);
    EXPECT_EQ(journal().count("STYBLD_create_frec"), 1u);
    hx::undo::expect_marks_left(1, 0);
}

TEST_F(StybldDialogTest, ApplyKeepsTheBlendAndStartsANewSessionAtTheFirstStep) {
    to_preview()
        .press("Apply")
        .inspect([] {
            // Read between Apply and Cancel, these values belong to the new session: it stands on
            // step 0 with no objects and no faces of wall 1, although the applied blend had two.
            EXPECT_EQ(item(STYBLD_ITEM_STEPS).value, "0");
            EXPECT_TRUE(item(STYBLD_ITEM_STEPS).objects.empty());
            EXPECT_EQ(session().num_wall1_faces, 0);
        })
        .press("Cancel");
    // The response is that of the closing Cancel, although the Apply before it has already created
    // a feature.
    EXPECT_EQ(create(), MT_CANCEL_RESPONSE);
    EXPECT_EQ(journal().count("STYBLD_create_frec"), 1u);
    // The applied blend stays under its invisible mark; the second session's mark is gone.
    EXPECT_EQ(styled_blends(part_.tag()), 1);
    EXPECT_EQ(journal().count("mark.deleted"), 1u);
    hx::undo::expect_marks_left(1, 0);
}

TEST_F(StybldDialogTest, CancelTakesTheModelBackToTheSessionsMark) {
    to_preview().press("Cancel");
    EXPECT_EQ(create(), MT_CANCEL_RESPONSE);
    EXPECT_EQ(journal().count("STYBLD_create_frec"), 0u);
    // A lower bound, as the test does not fix how often the command goes back to a mark, only that
    // Cancel does so.
    EXPECT_GE(journal().count("mark.undone"), 1u);
}

// A mark the host cannot set leaves the session without one: Cancel then
// undoes nothing rather than naming mark 0.
TEST_F(StybldDialogTest, WithoutAMarkCancelUndoesNothing) {
    // program, unlike program_next, answers each call with 0, so no later attempt can give the
    // session a mark either.
    hx::program("UNDO_QJ_set_mark").returns(0);
    hx::user().press("Cancel");
    EXPECT_EQ(create(), MT_CANCEL_RESPONSE);
    // Two separate checks: the undo function is not called at all, and no unknown mark is
    // reported.
    EXPECT_EQ(journal().count("UNDO_QJ_undo_to_mark"), 0u);
    EXPECT_EQ(journal().count("mark.unknown"), 0u);
}

TEST_F(StybldDialogTest, TwoEdgesInAnAdjacentBlendStepKeepTheSecond) {
    // The answer 3 lets plain sheet edges pass as edges of a styled blend. Without it they are
    // turned away, as the next test shows.
    hx::program("STYBLD_get_feature_edge_from_eid").returns(3);
    // A copy of the edge list, captured by reference below; it lives until create() at the end of
    // the test has played the script.
    const std::vector<tag_t> edges = hx::entity::find(sheet_)->edges;
    hx::user()
        .press("Adjacent Blend Continuity")
        .set(kSteps, "7")
        .select({edges[0], edges[1]}, kSteps)
        .inspect([&edges] {
            EXPECT_THAT(item(STYBLD_ITEM_STEPS).objects, ElementsAre(edges[1]));
            EXPECT_EQ(session().adjacent[0].edge, edges[1]);
        })
        .press("Cancel");
    create();
}

TEST_F(StybldDialogTest, EdgesOfNoStyledBlendAreRefusedInTheAdjacentSteps) {
    const tag_t edge = hx::entity::find(sheet_)->edges[0];
    hx::user()
        .press("Adjacent Blend Continuity")
        .set(kSteps, "7")
        .select({edge}, kSteps)
        .inspect([] {
            // Both places must stay empty, the step's objects in the dialog and the edge in the
            // session's record.
            EXPECT_TRUE(item(STYBLD_ITEM_STEPS).objects.empty());
            EXPECT_EQ(session().adjacent[0].edge, 0u);
        })
        .press("Cancel");
    create();
}

TEST_F(StybldDialogTest, EachTypeShowsTheStepsOfItsMethod) {
    struct Case {
        const char* type;
        bool adjacent;
        std::vector<int> steps;
    };
    // Steps 7 and 8 appear only with adjacent blends, 2 and 3 only for Curve, 4 only for Profile;
    // 0, 1, 6 and 9 are common to the types tried here.
    const Case cases[] = {
        {"Law", false, {0, 1, 5, 6, 9}},
        {"Law", true, {0, 1, 5, 6, 7, 8, 9}},
        {"Curve", false, {0, 1, 2, 3, 6, 9}},
        {"Profile", true, {0, 1, 4, 5, 6, 7, 8, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.adjacent ? " with adjacent blends" : ""));
        hx::user().choose("Type", {c.type});
        if (c.adjacent) hx::user().press("Adjacent Blend Continuity");
        // c refers into the cases array, not to a copy made by the loop, so it is still valid when
        // create() plays this step.
        hx::user().inspect([&c] { EXPECT_EQ(shown_steps(), c.steps); });
        // The button is a toggle: a second press takes the adjacent steps away again, so the next
        // case starts without them.
        if (c.adjacent) hx::user().press("Adjacent Blend Continuity");
    }
    hx::user().press("Cancel");
    create();
}

// A radius constraint needs a spine; the Tangent Magnitude control then
// gives way to Skew.
TEST_F(StybldDialogTest, ARadiusConstraintTurnsTangentMagnitudeIntoSkew) {
    hx::user()
        .press("More Options")
        .set(kSteps, "6")
        .select({curve1_})
        .answer(3)
        .set(kSteps, "9")
        .inspect([] { parms().control_type = 4; })
        .choose(STYBLD_ITEM_RADIUS_TYPE, {"Minimum"})
        .inspect([] {
            EXPECT_EQ(parms().control_type, 3);
            EXPECT_EQ(item(STYBLD_ITEM_CONTROL_TYPE).value, "3");
            // Besides the value moving from 4 to 3, entries 4 and 2 are greyed out, so the user
            // cannot choose them while the constraint stands.
            EXPECT_FALSE(item(STYBLD_ITEM_CONTROL_TYPE).entry_sensitive[4]);
            EXPECT_FALSE(item(STYBLD_ITEM_CONTROL_TYPE).entry_sensitive[2]);
        })
        .press("Cancel");
    create();
}

TEST_F(StybldDialogTest, ALinkedAdjacentBlendHidesTheTransitionItems) {
    // The answer 4 makes the edge count as one of a linked blend; 3, used above, is accepted
    // without that.
    hx::program("STYBLD_get_feature_edge_from_eid").returns(4);
    const tag_t edge = hx::entity::find(sheet_)->edges[0];
    hx::user()
        .press("More Options")
        .press("Adjacent Blend Continuity")
        .set(kSteps, "7")
        .select({edge}, kSteps)
        .set(kSteps, "9")
        .inspect([] {
            for (int i : {STYBLD_ITEM_LINK_HANDLES, STYBLD_ITEM_TRANSITION, STYBLD_ITEM_PARAMETER_LABEL,
                          STYBLD_ITEM_START, STYBLD_ITEM_END})
                EXPECT_FALSE(item(i).visible) << "item " << i;
        })
        .press("Cancel");
    create();
}

TEST_F(StybldDialogTest, TheDefaultsShowTheTangentAndTubeTexts) {
    // Works without a dialog, since the parameters exist outside a session. The texts are compared
    // as strings because their decimals differ: 10 shows five decimals as a control text but four
    // as the tube radius.
    STYBLD_UI__set_default_parms(&parms());
    EXPECT_STREQ(parms().control_texts[0], "10.00000");
    EXPECT_STREQ(parms().tube_radius_text, "10.0000");
    EXPECT_STREQ(parms().start_text[2], "50.00000");
    EXPECT_STREQ(parms().control_texts[5], "100.0000");
    EXPECT_EQ(parms().trim_method, 1);
    EXPECT_EQ(parms().surface_degree[1], 5);
}

TEST_F(StybldDialogTest, ACommandReopenedAfterProfileStartsWithTheProfileHelp) {
    // The first command exists only to leave Profile behind as the remembered type; the second one
    // is the subject of the test.
    hx::user().choose("Type", {"Profile"}).press("Cancel");
    create();
    std::vector<std::string> pushed;
    // The contexts are copied while the dialog is open, because closing it takes them off again,
    // as the last check shows.
    hx::user().inspect([&pushed] { pushed = hx::help::contexts(); }).press("Cancel");
    create();
    ASSERT_FALSE(pushed.empty());
    EXPECT_EQ(pushed.back(), "VLR_surf_styled_blend_profile");
    EXPECT_TRUE(hx::help::contexts().empty());
}

TEST_F(StybldDialogTest, RebuildNumbersAreClampedAndWrittenBack) {
    struct Case {
        const char* guide;
        int item;
        const char* typed;
        const char* shown;
    };
    // The limits at work: the degree stays within 2 to 24, the segments within 1 to 1000, and the
    // highest degree is at most 24. A number outside is moved to the nearer limit, not refused.
    const Case cases[] = {
        {"Manual", STYBLD_ITEM_DEGREE, "30", "24"},
        {"Manual", STYBLD_ITEM_DEGREE, "1", "2"},
        {"##23Advanced", STYBLD_ITEM_MAX_SEGMENTS, "0", "1"},
        {"##23Advanced", STYBLD_ITEM_MAX_SEGMENTS, "2000", "1000"},
        {"##23Advanced", STYBLD_ITEM_MAX_DEGREE, "25", "24"},
    };
    hx::user().press("More Options");
    for (const Case& c : cases) {
        hx::user().choose("Guide", {c.guide}).set(c.item, c.typed).inspect([&c] {
            // The trace is opened inside the step because the step runs in create(), when the loop
            // that queued it is over.
            SCOPED_TRACE(c.typed);
            EXPECT_EQ(item(c.item).value, c.shown);
        });
    }
    hx::user()
        .inspect([] {
            // What remains is the last number typed for each item: 1 raised to 2, 2000 cut to 1000
            // and 25 cut to 24.
            EXPECT_EQ(parms().rebuild->degree[0], 2);
            EXPECT_EQ(parms().rebuild->max_segments[0], 1000);
            EXPECT_EQ(parms().rebuild->max_degree[0], 24);
        })
        .press("Cancel");
    create();
}

TEST_F(StybldDialogTest, AZeroToleranceBecomesTheModelingTolerance) {
    std::array<char, 64> angle{}, distance{};
    // The expected texts go through the host's own formatting, so the test does not depend on how
    // many decimals it shows.
    EXP_format_value(srfc1.angle_tolerance, angle.data());
    EXP_format_value(srfc1.distance_tolerance, distance.data());
    std::vector<double> builder_tolerances;
    hx::user()
        .press("More Options")
        .set("G1", "0")
        .inspect([&angle] {
            EXPECT_EQ(item(STYBLD_ITEM_G1).value, angle.data());
            EXPECT_DOUBLE_EQ(parms().angle_tolerance, srfc1.angle_tolerance);
        })
        .set("G0", "0")
        .inspect([&distance] {
            EXPECT_EQ(item(STYBLD_ITEM_G0).value, distance.data());
            // The section builders got the corrected tolerance, never 0.
            EXPECT_DOUBLE_EQ(STYBLD_UI__dialog_values().collector_settings.distance_tolerance, srfc1.distance_tolerance);
        })
        .press("Cancel");
    create();
}

TEST_F(StybldDialogTest, ATypedExpressionThatDoesNotEvaluateChangesNothing) {
    hx::user()
        .press("More Options")
        .press("Show Parameter Label")
        .set("Start", "no_such_name")
        .inspect([] {
            // 50 is the default of this control; the failed text must leave both the number and
            // its stored text untouched.
            EXPECT_DOUBLE_EQ(parms().start[2], 50.0);
            // Left (reason 11): the stored text is shown again.
            EXPECT_EQ(item(STYBLD_ITEM_START).value, "50.00000");
        })
        .press("Cancel");
    create();
    // The failure is also reported to the user; the count is a lower bound.
    EXPECT_GE(journal().count("CMERR_print_error"), 1u);
}

TEST_F(StybldDialogTest, NegativeTubeRadiusAndValueAreIgnored) {
    hx::user()
        .set("Tube Radius", "-4")
        .inspect([] { EXPECT_DOUBLE_EQ(parms().tube_radius, 10.0); })
        .press("Cancel");
    create();
}

TEST_F(StybldDialogTest, FourReverseBlendDirectionPressesRestoreBothSideFlags) {
    std::vector<std::array<int, 2>> seen;
    // The presses are appended to the same script, so they act on a finished preview.
    to_preview();
    for (int i = 0; i < 4; ++i)
        hx::user().press("Reverse Blend Direction").inspect([&seen] {
            seen.push_back({parms().reverse_sides[0], parms().reverse_sides[1]});
        });
    hx::user().press("Cancel");
    create();
    // One flag changes with each press, so the four presses pass through all four combinations and
    // end where they began.
    EXPECT_EQ(seen, (std::vector<std::array<int, 2>>{{1, 0}, {1, 1}, {0, 1}, {0, 0}}));
}

TEST_F(StybldDialogTest, SingleWallControlCopiesTheWall1ContinuityAndStart) {
    hx::user()
        .press("More Options")
        .press("Show Parameter Label")
        .choose(STYBLD_ITEM_WALL1_CONTINUITY, {"G3   "})
        .choose("Control Type", {"Tangent Curve 1"})
        .press("Single Wall Control")
        .inspect([] {
            // G3 is entry 2 of the continuity list. Wall 1 got it before the button was pressed,
            // so the press itself has to copy it to wall 2.
            EXPECT_EQ(parms().continuities[1], 2);
            EXPECT_EQ(item(STYBLD_ITEM_WALL2_CONTINUITY).value, "2");
        })
        .set("Start", "12")
        .inspect([] {
            // With the single control on, a start typed for Tangent Curve 1 goes to both walls'
            // entries, 0 and 1.
            EXPECT_DOUBLE_EQ(parms().start[0], 12.0);
            EXPECT_DOUBLE_EQ(parms().start[1], 12.0);
        })
        .press("Cancel");
    create();
}

TEST_F(StybldDialogTest, ALinearTransitionPeaksBetweenStartAndEndAtItsPosition) {
    hx::user()
        .press("More Options")
        .press("Show Parameter Label")
        .choose("Transition Type", {"Linear"})
        .set("Start", "10")
        .set("End", "20")
        .choose("Transition Type", {"Non-Inflecting"})
        .set("Position", "25")
        .choose("Transition Type", {"Linear"})
        .inspect([] {
            // 25 percent of the way from 10 to 20: 10 + (20 - 10) * 0.25 = 12.5.
            EXPECT_DOUBLE_EQ(parms().peak[2], 12.5);
            EXPECT_STREQ(parms().peak_text[2], "12.500000");
        })
        .press("Cancel");
    create();
}

TEST_F(StybldDialogTest, ShownValuesReplaceATypedExpressionByItsNumber) {
    part_.expression("d", "60");
    hx::user()
        .press("More Options")
        .press("Show Parameter Label")
        .set("Start", "d")
        .inspect([] {
            EXPECT_DOUBLE_EQ(parms().start[2], 60.0);
            // The name d is gone from the stored text as well as from the dialog. A typed value is
            // rewritten with six decimals, where the default text has five.
            EXPECT_STREQ(parms().start_text[2], "60.000000");
            EXPECT_EQ(item(STYBLD_ITEM_START).value, "60.000000");
        })
        .press("Cancel");
    create();
}

TEST_F(StybldDialogTest, TheEditHookStartsTheHostsComponentOnTheFeature) {
    // The edit command is found by its name, so the test supplies the lookup. It gives null for
    // other names and stays in place until the edit has been invoked.
    hx::loader::set_library_exports([](const char* name) -> void* {
        return std::string(name) == "STYBLD_ui_edit_styled_blend" ? reinterpret_cast<void*>(&STYBLD_ui_edit_styled_blend)
                                                                  : nullptr;
    });
    STYBLD_init_ui_method();
    const tag_t feature = part_.feature(Norvik::STYBLD_feature_parmsClassId, "Styled Blend", {sheet_});
    hx::stybld::set(feature, {wall1_[0]}, {wall2_[0]});
    // Queued before the edit is invoked, because that call runs the dialog to its end; the title
    // check proves that it opened.
    hx::user().inspect([] { EXPECT_EQ(hx::dialog::current().title, "Styled Blend"); }).press("Cancel");
    int result = 0;
    // Two results: the return value says that the hook was reached, and result receives the
    // response that closed the dialog.
    EXPECT_EQ(FMI_invoke_do_edit_dialog(hx::feature::record(feature), &result), 0);
    hx::loader::set_library_exports({});
    EXPECT_EQ(result, MT_CANCEL_RESPONSE);
    // A cancelled edit must not write to the feature.
    EXPECT_EQ(journal().count("STYBLD_edit_frec"), 0u);
}

}  // namespace
