// Match Edge: the options kept from one run to the next, Keep Selected
// across the record's clean-up, Reset Data, the edit edge taken from a
// picked face, the periodic match and the adjacent target, the target data
// kept across option changes, the messages of targets that make no curve
// and of a missing pole vector, the new-body question, the degree limits,
// the drag rules of the matched portion, the face hidden by its display
// status, the preview's pole display, and the handles and poles at the work
// occurrence in an assembly.
#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "earlier_release/freeform/medge_ui.h"
#include "hxdialog/dyn_pop.h"
#include "hxdefaults/cd.h"
#include "hxdialog/git.h"
#include "hxdialog/sel.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/entity_hide.h"
#include "hxentity/entity.h"
#include "hxmodel/anim_obj.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/parms_classes.h"
#include "hxentity/topology.h"
#include "hxgeom/smart_direction.h"
#include "hxgeom/smart_object.h"
#include "hxgeom/smart_point.h"
#include "hxgeom/smart_scalar.h"
#include "hxmodelgeom/cos_curve.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodel/matchedge.h"
#include "hxmodel/tool_answers.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo_log.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Only queues the pick on the scripted user. Nothing is selected until a running dialog takes the
// action from the queue, so picks must be pushed before MEDGE_UI_create is called, in the order
// the dialog is to receive them.
void pick(tag_t object) {
    auto a = std::make_unique<hx::PickAction>();
    a->object = object;
    hx::user().push(std::move(a));
}

// Builds a flat surface in the plane z = 0 with pole (i, j) at the point (i, j, 0) and weight 1,
// neither direction periodic. The caller owns the result and releases it with ev4350. An order is
// the degree plus one, so grid(7, 5, 4, 3) has degree 3 along u and 2 along v.
BSURF_DATA* grid(int nu, int nv, int order_u, int order_v) {
    std::vector<double> poles;
    // The first direction must run fastest, because the pole tests read pole (i, j) back at offset
    // 4 * (j * n_poles_u + i). With nu = 7, pole (1, 2) starts at 4 * 15 = 60.
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) poles.insert(poles.end(), {double(i), double(j), 0.0, 1.0});
    BSURF_DATA* s = nullptr;
    BSURF_create(nu, nv, order_u, order_v, nullptr, nullptr, poles.data(), false, false, &s);
    return s;
}

// A one-face B-surface sheet to edit and a second sheet whose edges are
// targets; the command's record prepared as the runner prepares it.
class MatchEdgeUiTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // The options outlive a run, so an earlier test's choices would leak into this one. They
        // are forgotten before start() reads them.
        MEDGE_UI_forget_first_run();
        sheet = hx::topology::create_grid(part.tag(), 1, 1);
        face = hx::entity::find(sheet)->faces.front();
        BSURF_DATA* s = grid(7, 5, 4, 3);
        hx::geom::bind_face_surface(face, s);
        // The local surface is released as soon as it is bound, so s must not be used past this
        // point.
        ev4350(s);
        edges = hx::entity::find(sheet)->edges;
        other = hx::topology::create_grid(part.tag(), 1, 1);
        targets = hx::entity::find(other)->edges;
        start();
    }
    // The record goes first, while the face still has its surface. The binding is removed next and
    // the host is torn down last.
    void TearDown() override {
        finish();
        hx::geom::unbind_face_surface(face);
        HostTest::TearDown();
    }
    // Starts the record from empty values, then attaches the selection and the options before the
    // client data is made. The ASSERT leaves only this helper when it fails, so a calling test
    // would go on with a half-prepared record.
    void start() {
        data = MEDGE_UI_data_t{};
        data.selection = &selection;
        MEDGE_UI_init_options(&data);
        GIT_init_context(&selection, &data);
        ASSERT_EQ(MEDGE_UI_init_client_data(&data), 0);
    }
    // Ends the preview before the record that holds its tags is cleaned. A test that needs a
    // second fresh record calls this and then start() again.
    void finish() {
        MEDGE_UI_end_animation(&data);
        MEDGE_UI_clean_ui_data(&data);
    }
    // Passes the edge both as the picked object and as the edge, which is how a direct edge pick
    // arrives. A pick on a face passes the face and NULL_TAG instead, and the edge is then worked
    // out from the face.
    void load_edge() { MEDGE_UI_load_edit_edge(edges[0], edges[0], &data); }
    bool messaged(const std::vector<std::string>& fields) { return journal().contains_fields("message", fields); }
    // Whether the handle is off the screen (a handle never made is).
    bool blanked(int kind) {
        DISP_OBJ_object_attr_s a{};
        // The null tag is tested first, so no attributes are asked of a missing handle. A failed
        // query also counts as blanked, so a true result does not prove that the handle exists.
        return data.handles[kind].object == NULL_TAG || DISP_OBJ_ask_object_attr(data.handles[kind].object, &a) != 0 ||
               a.blank;
    }

    FixturePart part{"plate"};
    tag_t sheet = NULL_TAG, face = NULL_TAG, other = NULL_TAG;
    // The first list holds the sides of the sheet being edited and the second those of the other
    // sheet. load_edge() takes edges[0], which leaves the remaining edges free to play adjacent or
    // opposite targets.
    std::vector<tag_t> edges, targets;
    QJUI_selection_s selection{};
    MEDGE_UI_data_t data;
};

TEST_F(MatchEdgeUiTest, ASecondRunKeepsTheKeptOptionsAndStartsTheOthersAgain) {
    MEDGE_UI_options_t& o = *data.options;
    o.method = MEDGE_EDGE_TO_CURVE, o.g2 = 1, o.g3 = 1, o.end_to_end = 1, o.opposite = 3;
    o.edge_degree = 5, o.edge_patches = 4, o.depth_degree = 2, o.depth_patches = 6, o.range = 0.25;
    o.shape_control = 1, o.keep_selected = 1, o.snap_toggles = 7;
    // These options must fall back on the next run, so each gets a value other than the one
    // expected below. Depth 0.1 and Skew 0.9, for instance, lie on either side of the 0.5 both
    // return to.
    o.step = 2, o.specify_direction = 1, o.move_poles = MEDGE_MOVE_PROJECT, o.start_constraint = 3;
    o.end_constraint = 4, o.start_lock = 1, o.end_lock = 1, o.exact = 1, o.edit_pole = 1, o.depth = 0.1, o.skew = 0.9;
    // Initialising the options again is what makes this a second run; the first took place in
    // start().
    MEDGE_UI_init_options(&data);
    // The table is filled after the second initialisation, so value holds what survived it. Built
    // any earlier, it would hold the numbers just assigned and the reset rows would fail.
    struct Case {
        const char* name;
        double value, expected;
    } cases[] = {
        {"method (kept)", double(o.method), MEDGE_EDGE_TO_CURVE}, {"G2 (kept)", double(o.g2), 1},
        {"G3 (kept)", double(o.g3), 1},                          {"End to End (kept)", double(o.end_to_end), 1},
        {"Opposite (kept)", double(o.opposite), 3},              {"edge degree (kept)", double(o.edge_degree), 5},
        {"edge patches (kept)", double(o.edge_patches), 4},      {"depth degree (kept)", double(o.depth_degree), 2},
        {"depth patches (kept)", double(o.depth_patches), 6},    {"Range (kept)", o.range, 0.25},
        {"Shape Control (kept)", double(o.shape_control), 1},    {"Keep Selected (kept)", double(o.keep_selected), 1},
        {"snap toggles (kept)", double(o.snap_toggles), 7},      {"step", double(o.step), 0},
        {"Specify", double(o.specify_direction), 0},             {"Move Poles", double(o.move_poles), 0},
        {"start", double(o.start_constraint), 0},                {"end", double(o.end_constraint), 0},
        {"start lock", double(o.start_lock), 0},                 {"end lock", double(o.end_lock), 0},
        {"Exact", double(o.exact), 0},                           {"Edit Pole", double(o.edit_pole), 0},
        {"Depth", o.depth, 0.5},                                 {"Skew", o.skew, 0.5},
    };
    // Exact comparison works for the doubles too, since 0.25 and 0.5 are stored values and not
    // results of arithmetic.
    for (const Case& c : cases) EXPECT_EQ(c.value, c.expected) << c.name;
}

TEST_F(MatchEdgeUiTest, KeepSelectedKeepsTheEdgeAndTargetsForTheNextFeature) {
    // The second pass begins with the edge and target that the first pass kept, so it also shows
    // that turning the option off clears a carried-over selection.
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep);
        load_edge();
        MEDGE_UI_insert_target(&data, targets[0]);
        data.options->keep_selected = keep ? 1 : 0;
        // Cleaning the record and initialising its client data again plays the change from one
        // feature to the next, with the options left as they are.
        MEDGE_UI_clean_ui_data(&data);
        ASSERT_EQ(MEDGE_UI_init_client_data(&data), 0);
        EXPECT_EQ(data.edit_edge, keep ? edges[0] : NULL_TAG);
        EXPECT_EQ(data.parent_face, keep ? face : NULL_TAG);
        EXPECT_EQ(data.targets, keep ? std::vector<tag_t>{targets[0]} : std::vector<tag_t>{});
    }
}

TEST_F(MatchEdgeUiTest, ResetDataDoesNothingBeforeThePreviewAndRestoresItsSnapshotAfter) {
    MEDGE_UI_options_t& o = *data.options;
    o.g2 = 1;
    // No snapshot has been loaded yet, so this reset must leave g2 at 1.
    MEDGE_UI_reset(&data);
    EXPECT_EQ(o.g2, 1);
    // The snapshot records the options as they are now: g2 at the 1 set above, exact at 0 and
    // opposite at 1. The later reset must return to these values and not to the defaults, which is
    // why g2 is changed before the snapshot.
    MEDGE_UI_load_reset_data(&data);
    o.g2 = 0, o.exact = 1, o.opposite = 4;
    MEDGE_UI_reset(&data);
    EXPECT_EQ(o.g2, 1);
    EXPECT_EQ(o.exact, 0);
    EXPECT_EQ(o.opposite, 1);
}

TEST_F(MatchEdgeUiTest, APickedFaceGivesItsClosestEdgeAndTheSamePickAgainChangesNothing) {
    MEDGE_UI_load_edit_edge(face, NULL_TAG, &data);
    ASSERT_NE(data.edit_edge, NULL_TAG);
    // Which side counts as closest is left open; the test asks only that the edge belongs to the
    // picked sheet.
    EXPECT_NE(std::find(edges.begin(), edges.end(), data.edit_edge), edges.end());
    EXPECT_EQ(data.picked_via_face, 1);
    EXPECT_EQ(data.parent_face, face);
    EXPECT_EQ(data.step, MEDGE_STEP_TARGETS);
    // Degrees and patches along the edge come from the face (side 1: along v).
    EXPECT_EQ(data.options->edge_degree, 2);
    // The bound surface has 5 poles of order 3 along v. That is degree 2, and 5 - 2 = 3 patches.
    EXPECT_EQ(data.options->edge_patches, 3);
    // The number of validation calls shows whether a pick was processed. Picking the same face
    // again must leave it unchanged, so the repeat ends before any new validation.
    const std::size_t validations = journal().count("MATCHEDGE_valid_matched_edge");
    const tag_t edge = data.edit_edge;
    MEDGE_UI_load_edit_edge(face, NULL_TAG, &data);
    EXPECT_EQ(journal().count("MATCHEDGE_valid_matched_edge"), validations);
    EXPECT_EQ(data.edit_edge, edge);
}

TEST_F(MatchEdgeUiTest, TheOppositeEdgeAsOnlyTargetStartsThePreviewAndDropsTheMatchDirection) {
    load_edge();
    const double origin[3] = {0, 0, 0}, z[3] = {0, 0, 1};
    // A direction has to exist beforehand, or there would be nothing to discard and no message to
    // check.
    data.match_direction = DIRR_create_doubles(part.tag(), 0, origin, z);
    // Makes the next validation place the picked edge on side 2 of the parent face. Edges
    // otherwise report side 1, the side of the edit edge, and would count as adjacent. This line
    // follows load_edge() because it reads data.parent_kernel_face at once.
    hx::program_next("MATCHEDGE_valid_matched_edge").returns(0).out(2, data.parent_kernel_face).out(3, 2);
    // Replies to the message about the discarded direction. Replies are queued before the call
    // that raises the message.
    hx::user().answer(1);
    MEDGE_UI_target_picked(&data, GIT_GESTURE_SELECT, {edges[1]});
    EXPECT_EQ(data.periodic, 1);
    EXPECT_EQ(data.step, MEDGE_STEP_PREVIEW);
    EXPECT_EQ(data.match_direction, NULL_TAG);
    // A periodic match shows neither the U/V arrows nor the edge handles.
    EXPECT_NE(data.preview.animation, NULL_TAG);
    EXPECT_EQ(journal().count("DSS_TEMP_display_text"), 0u);
    for (int kind : {MEDGE_HANDLE_MIDDLE, MEDGE_HANDLE_START, MEDGE_HANDLE_END, MEDGE_HANDLE_EDGE_MARKER})
        EXPECT_TRUE(blanked(kind)) << kind;
    EXPECT_TRUE(messaged({"information", "Match Edge", "Discarding the match direction.",
                          "Can not use a match direction while making a surface periodic."}));
}

TEST_F(MatchEdgeUiTest, AnAdjacentEdgeIsRefusedAsTargetAndDiscardedWhenAlreadyTheTarget) {
    // The filter compares a candidate with the parent face, so an edit edge has to be loaded
    // before it is asked.
    load_edge();
    // Every stand-in edge lies on side 1: an edge of the parent face is not opposite.
    EXPECT_EQ(MEDGE_UI_target_filter_cb(edges[1], &selection, &data), 0);
    EXPECT_EQ(MEDGE_UI_target_filter_cb(targets[0], &selection, &data), 1);
    EXPECT_EQ(MEDGE_UI_target_filter_cb(face, &selection, &data), 0);
    // Written straight into the record because the filter would refuse this edge. It becomes
    // adjacent when edges[2] of the same face is loaded as the edit edge, and loading must then
    // drop it.
    data.targets = {edges[1]};
    hx::user().answer(1);
    MEDGE_UI_load_edit_edge(edges[2], edges[2], &data);
    EXPECT_TRUE(data.targets.empty());
    EXPECT_TRUE(messaged({"information", "Match Edge", "Discarding the target object.",
                          "The target edge is adjacent to the edit edge."}));
}

// The picks are sheet edges and not datum planes, so it is the Edge to Datum method that holds the
// list to one entry, whatever the type of the target. Other methods can gather several targets, as
// the test that inserts a second one shows.
TEST_F(MatchEdgeUiTest, ASecondDatumPlaneReplacesTheFirst) {
    load_edge();
    data.options->method = MEDGE_EDGE_TO_DATUM;
    MEDGE_UI_target_picked(&data, GIT_GESTURE_SELECT, {targets[0]});
    MEDGE_UI_target_picked(&data, GIT_GESTURE_SELECT, {targets[1]});
    EXPECT_EQ(data.targets, std::vector<tag_t>{targets[1]});
}

TEST_F(MatchEdgeUiTest, TargetsThatMakeNoSmoothCurveGiveTheirMessageAndNoSurface) {
    // Each case makes a different stage of building the target curve fail: joining the strings,
    // converting the profile, and the G1 check. The first two answers are error codes, while the 0
    // of the third means that the curve is not G1.
    struct Case {
        const char* function;
        int answer;
        const char* line;
    } cases[] = {
        {"CMP_create_string_list", CMP_ERR_BAD_STRINGS, "Unable to create a single curve from the target objects."},
        {"convert_profile_2_cv", SKIN_ERR_GAP, "Unable to create a smooth curve from target objects."},
        {"ev_crv_is_g1_continous", 0, "Unable to create a smooth curve from target objects."},
    };
    load_edge();
    MEDGE_UI_insert_target(&data, targets[0]);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        // The second and third cases expect the same text, so a message left in the journal by one
        // could satisfy the other.
        journal().clear();
        hx::program_next(c.function).returns(c.answer);
        hx::user().answer(1);
        EXPECT_NE(MEDGE_UI_update_bsurf(&data, false, true), 0);
        EXPECT_EQ(data.result_surface, nullptr);
        EXPECT_TRUE(messaged({"error", "Match Edge", c.line}));
        // The failure must stop the update before the surface is requested, not merely discard a
        // surface afterwards.
        EXPECT_EQ(journal().count("MATCHEDGE_create_srfs"), 0u);
        // Target data can be kept from one update to the next, so it is released here to make the
        // following case build its curve from the start and reach the function it has programmed.
        MEDGE_UI_release_match_data(&data);
    }
}

TEST_F(MatchEdgeUiTest, AnOptionChangeKeepsTheTargetDataAndANewTargetRebuildsIt) {
    load_edge();
    MEDGE_UI_insert_target(&data, targets[0]);
    ASSERT_EQ(MEDGE_UI_update_bsurf(&data, false, true), 0);
    const QF_CURVE_struct_s* curve = data.match_data->target_curve;
    ASSERT_NE(curve, nullptr);
    data.options->g2 = 1;
    ASSERT_EQ(MEDGE_UI_update_bsurf(&data, false, true), 0);
    // The same pointer means the curve was reused and not rebuilt to an equal one, while the new
    // g2 still reached the match data.
    EXPECT_EQ(data.match_data->target_curve, curve);
    EXPECT_EQ(data.match_data->g2, 1);
    // The count runs over both updates, so 1 means the second made no new string list. Once
    // another target is inserted the total rises to 2.
    EXPECT_EQ(journal().count("CMP_create_string_list"), 1u);
    // The next side of the other sheet, which meets the first at a corner.
    MEDGE_UI_insert_target(&data, targets[1]);
    EXPECT_EQ(MEDGE_UI_update_bsurf(&data, false, true), 0);
    EXPECT_EQ(journal().count("CMP_create_string_list"), 2u);
}

// No target is inserted, since an edit edge alone is enough for this build. The missing vector is
// therefore the one thing that can stop it, and the axis choice further down succeeds with the
// same record.
TEST_F(MatchEdgeUiTest, AlongVectorWithoutAVectorBuildsNoSurface) {
    load_edge();
    data.options->move_poles = MEDGE_MOVE_ALONG_VECTOR;
    hx::user().answer(1);
    EXPECT_EQ(MEDGE_UI_update_bsurf(&data, false, true), MEDGE_ERR_NO_POLE_DIRECTION);
    EXPECT_TRUE(messaged({"information", "Match Edge", "Pole movement direction is not specified.",
                          "Cannot build a surface."}));
    EXPECT_EQ(data.result_surface, nullptr);
    // Along an axis of the work coordinate system a direction is made.
    data.options->move_poles = MEDGE_MOVE_ALONG_YC;
    EXPECT_EQ(MEDGE_UI_update_bsurf(&data, false, true), 0);
    EXPECT_NE(data.pole_direction, NULL_TAG);
}

TEST_F(MatchEdgeUiTest, AFaceThatCannotBeReplacedAsksForANewBodyAndYesMakesOne) {
    load_edge();
    MEDGE_UI_insert_target(&data, targets[0]);
    // The face has no reference: the replacement is refused.
    hx::user().answer(1).answer(1);
    // Refusing the replacement is not an error for the caller: a Yes to the question leads to a
    // new body and the result is still 0.
    EXPECT_EQ(MEDGE_UI_apply_match_edge(&data, true, false), 0);
    EXPECT_TRUE(messaged({"information", "Match Edge", "Unable to replace the original face.",
                          "Do you want to create a new body?"}));
    // The two counts tell the paths apart. A new body is recorded through j_create_brep_frec, and
    // no modify-surface feature may be left beside it.
    EXPECT_EQ(journal().count("j_create_brep_frec"), 1u);
    EXPECT_EQ(journal().count("MODIFYSRF_create_frec"), 0u);
}

TEST_F(MatchEdgeUiTest, DegreesOutsideTheirLimitsAreWarnedOfAndLimited) {
    struct Case {
        int typed;
        const char* line;
        int kept;
    } cases[] = {
        {30, "The maximum degree limit exceeded.", 24},
        {0, "The minimum degree limit exceeded.", 1},
        {25, "The maximum degree limit exceeded.", 24},  // "Edge Degree Raise" at 24
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        journal().clear();
        // Set again in each pass because a typed degree turns Exact off. Without this, the check
        // for 0 below would prove nothing after the first case.
        data.options->exact = 1;
        hx::user().answer(1);
        MEDGE_UI_match_deg_act_cb(&data, c.typed);
        EXPECT_EQ(data.options->edge_degree, c.kept);
        EXPECT_EQ(data.options->exact, 0);
        EXPECT_TRUE(journal().contains_fields("message", {"information", "Input Validation", c.line}));
    }
}

TEST_F(MatchEdgeUiTest, DragsKeepTheMatchedPortionApartAndOnTheCurve) {
    MATCH_E_data_t m{};
    // A refused drag leaves both ends as they were and does not move them to the nearest allowed
    // value. Start at 0.9995 or end at 0.2005 would leave a portion of 0.0005, which is too short.
    // The middle handle shifts both ends and keeps the width: from 0.2 to 0.6 the middle is 0.4,
    // so 0.5 gives 0.3 to 0.7, while 0.9 would give 0.7 to 1.1 and 0.1 would give -0.1 to 0.3,
    // both off the curve.
    struct Case {
        int handle;
        double start, end, value;
        bool taken;
        double new_start, new_end;
    } cases[] = {
        {MEDGE_HANDLE_START, 0.0, 1.0, 0.5, true, 0.5, 1.0},
        {MEDGE_HANDLE_START, 0.0, 1.0, 0.9995, false, 0.0, 1.0},
        {MEDGE_HANDLE_END, 0.2, 1.0, 0.2005, false, 0.2, 1.0},
        {MEDGE_HANDLE_END, 0.2, 1.0, 0.6, true, 0.2, 0.6},
        {MEDGE_HANDLE_MIDDLE, 0.2, 0.6, 0.5, true, 0.3, 0.7},
        {MEDGE_HANDLE_MIDDLE, 0.2, 0.6, 0.9, false, 0.2, 0.6},
        {MEDGE_HANDLE_MIDDLE, 0.2, 0.6, 0.1, false, 0.2, 0.6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        m.start_parameter = c.start, m.end_parameter = c.end;
        EXPECT_EQ(MEDGE_UI_drag_portion(&m, c.handle, c.value), c.taken);
        EXPECT_NEAR(m.start_parameter, c.new_start, 1e-12);
        EXPECT_NEAR(m.end_parameter, c.new_end, 1e-12);
    }
    // With the flag set, the results agree with taking 0.05 off and then limiting to 0 to 1: 0.5
    // gives 0.45, 0.01 gives -0.04 and so 0, and 1.2 gives 1.15 and so 1. With the flag clear, 0.5
    // comes back unchanged.
    EXPECT_DOUBLE_EQ(MEDGE_UI_depth_drag_parameter(0.5, true), 0.45);
    EXPECT_DOUBLE_EQ(MEDGE_UI_depth_drag_parameter(0.01, true), 0.0);
    EXPECT_DOUBLE_EQ(MEDGE_UI_depth_drag_parameter(1.2, true), 1.0);
    EXPECT_DOUBLE_EQ(MEDGE_UI_depth_drag_parameter(0.5, false), 0.5);
}

TEST_F(MatchEdgeUiTest, G0OffEndToEndAndTheStartLockFixTheHandles) {
    load_edge();
    MEDGE_UI_insert_target(&data, targets[0]);
    ASSERT_EQ(MEDGE_UI_update_bsurf(&data, false, true), 0);
    // Turning G0 off or End to End on fixes all three handles. The start lock also fixes the
    // middle handle, because dragging the middle would move the locked start, and it leaves the
    // end free.
    struct Case {
        int g0, end_to_end, start_lock;
        int middle, start, end;
    } cases[] = {
        {1, 0, 0, 1, 1, 1},
        {0, 0, 0, 0, 0, 0},
        {1, 1, 0, 0, 0, 0},
        {1, 0, 1, 1, 0, 1},
    };
    for (const Case& c : cases) {
        data.options->g0 = c.g0, data.options->end_to_end = c.end_to_end, data.options->start_lock = c.start_lock;
        MEDGE_UI_manage_draggability(&data);
        EXPECT_EQ(data.handles[MEDGE_HANDLE_MIDDLE].draggable, c.middle);
        EXPECT_EQ(data.handles[MEDGE_HANDLE_START].draggable, c.start);
        EXPECT_EQ(data.handles[MEDGE_HANDLE_END].draggable, c.end);
        // The edge marker offers a menu but no drag, so it stays fixed in each combination.
        EXPECT_EQ(data.handles[MEDGE_HANDLE_EDGE_MARKER].draggable, 0);
    }
}

// The dialog run as the designer runs it: edit edge and target picked,
// the preview entered, then the case's own steps, and Cancel.
class MatchEdgeDialogTest : public MatchEdgeUiTest {
protected:
    // MEDGE_UI_create prepares a record of its own, so the one made by the base fixture is
    // finished before the dialog runs.
    void SetUp() override {
        MatchEdgeUiTest::SetUp();
        finish();
    }
    // Does not call the base fixture's version, which would finish a record that SetUp has already
    // finished.
    void TearDown() override {
        HostTest::TearDown();
        hx::geom::unbind_face_surface(face);
    }
    // Queues the whole script first, because MEDGE_UI_create works through it and returns only
    // when the dialog closes. Code that must see the dialog partway through belongs in inspect(),
    // as steps() itself runs before the dialog opens.
    void run_with(std::function<void()> steps) {
        pick(edges[0]);
        pick(targets[0]);
        hx::user().set(1, "2");
        steps();
        hx::user().press("Cancel");
        MEDGE_UI_create();
        // A leftover action would mean that the dialog closed early or never asked for something
        // the script expected.
        EXPECT_EQ(hx::user().pending(), 0u);
    }
};

TEST_F(MatchEdgeDialogTest, G3BringsG1AndG2AndAFailedRecomputePutsAllThreeBack) {
    // The dialog works on this same option storage, so the reference shows its current values from
    // inside inspect().
    MEDGE_UI_options_t& o = *MEDGE_UI_ask_options();
    run_with([&] {
        hx::user().set(19, "0");  // G1 off first
        hx::user().inspect([&] {
            EXPECT_EQ(o.g1, 0);
            // Programmed from within the script so that the failure meets the recompute caused by
            // switching G3 on. Set before the run, it would be used up by the preview's first
            // build.
            hx::program_next("MATCHEDGE_create_srfs").returns(MODIFYSRF_ERR_BAD_SURFACE);
        });
        hx::user().set(23, "1");
        hx::user().answer(1);
        // G1 was switched off beforehand, so a sum of 0 shows that the two options G3 brought
        // along were put back together with G3 itself.
        hx::user().inspect([&] { EXPECT_EQ(o.g1 + o.g2 + o.g3, 0); });
        // The same change again, this time with a recompute that succeeds, so the three options
        // stay on.
        hx::user().set(23, "1");
        hx::user().inspect([&] { EXPECT_EQ(o.g1 + o.g2 + o.g3, 3); });
    });
    EXPECT_TRUE(journal().contains_fields("message", {"error", "Surface Animation", "Unable to build the surface."}));
}

TEST_F(MatchEdgeDialogTest, ZeroEdgePatchesAreWarnedOfAndGiveOneWithExactOff) {
    MEDGE_UI_options_t& o = *MEDGE_UI_ask_options();
    run_with([&] {
        hx::user().set(29, "1");
        // The host's surface of one patch along the edge (degree 2: three
        // poles along v), from which the items are read again.
        hx::user().inspect([] {
            BSURF_DATA* one_patch = grid(7, 3, 4, 3);
            // Queued at this point in the script so that the recompute after the patch entry
            // receives it, and not the preview's earlier build. With 3 poles of order 3 along v,
            // the surface has 3 - 2 = 1 patch there.
            hx::tool::queue_surface("MATCHEDGE_create_srfs", one_patch);
            ev4350(one_patch);
        });
        hx::user().set(48, "0");
        hx::user().answer(1);
        hx::user().inspect([&] {
            EXPECT_EQ(o.edge_patches, 1);
            EXPECT_EQ(o.exact, 0);
        });
    });
    EXPECT_TRUE(journal().contains_fields(
        "message", {"information", "Input Validation", "The minimum patch count limit exceeded.",
                    "Using the limiting value of 1."}));
}

TEST_F(MatchEdgeDialogTest, CancelAfterTwoAppliesUndoesOnlyToTheLastApplysMark) {
    hx::set_customer_default("Model_EditFreeForm_Associative", 1);
    // The script is written out here because run_with() plays a single round, and this test needs
    // two Applies before Cancel. The edge and the target are picked afresh for each round.
    pick(edges[0]);
    pick(targets[0]);
    hx::user().set(1, "2");
    hx::user().press("Apply");
    pick(edges[0]);
    pick(targets[0]);
    hx::user().set(1, "2");
    hx::user().press("Apply");
    // Starts a third round, so Cancel arrives with work in progress after the second Apply.
    pick(edges[0]);
    hx::user().press("Cancel");
    MEDGE_UI_create();
    EXPECT_EQ(hx::user().pending(), 0u);
    // The two Applies' features stay, each under its own visible mark;
    // Cancel took back only the mark set after the second.
    EXPECT_EQ(journal().count("MODIFYSRF_create_frec"), 2u);
    EXPECT_EQ(journal().count("mark.undone"), 1u);
    std::vector<std::string> marks;
    for (const auto& mark : hx::undo::marks()) marks.push_back(mark.name);
    EXPECT_EQ(marks, (std::vector<std::string>{"Match Edge", "Match Edge"}));
}

TEST_F(MatchEdgeUiTest, EdgeToDatumOffersOnlyNormalAndTurnsG3ExactAndEndToEndOff) {
    load_edge();
    MEDGE_UI_options_t& o = *data.options;
    o.method = MEDGE_EDGE_TO_DATUM, o.g3 = 1;
    // The options were assigned directly, so the rules of the method take effect only when the
    // items are updated. G3 must be cleared and not just made insensitive, or the next build would
    // still ask for it.
    MEDGE_UI_update_items(&data);
    EXPECT_EQ(o.g3, 0);
    EXPECT_TRUE(MEDGE_UI_is_sensitive(&data, 28, MEDGE_MOVE_NORMAL));
    // Relies on the pole movements from Project to Along Vector having consecutive values. A
    // movement added outside that range would not be checked here.
    for (int entry = MEDGE_MOVE_PROJECT; entry <= MEDGE_MOVE_ALONG_VECTOR; ++entry)
        EXPECT_FALSE(MEDGE_UI_is_sensitive(&data, 28, entry)) << entry;
    for (int item : {23, 29, 30, 36, 39}) EXPECT_FALSE(MEDGE_UI_is_sensitive(&data, item)) << item;
}

TEST_F(MatchEdgeUiTest, AlongVectorThenAnotherChoiceDiscardsTheVectorAndReturnsToThePreview) {
    load_edge();
    MEDGE_UI_insert_target(&data, targets[0]);
    // Puts the record in the preview step without building a preview. What matters is that the
    // step can be left for the direction step and returned to.
    data.step = data.options->step = MEDGE_STEP_PREVIEW;
    MEDGE_UI_pole_move_act_cb(&data, MEDGE_MOVE_ALONG_VECTOR);
    EXPECT_EQ(data.step, MEDGE_STEP_DIRECTION);
    EXPECT_EQ(data.pole_direction_active, 1);
    const double origin[3] = {0, 0, 0}, x[3] = {1, 0, 0};
    MEDGE_UI_pole_direction_cb(&data, DIRR_create_doubles(part.tag(), 0, origin, x));
    ASSERT_NE(data.pole_direction, NULL_TAG);
    MEDGE_UI_pole_move_act_cb(&data, MEDGE_MOVE_PROJECT);
    EXPECT_EQ(data.pole_direction, NULL_TAG);
    EXPECT_EQ(data.step, MEDGE_STEP_PREVIEW);
    EXPECT_TRUE(journal().contains_fields("status", {"Discarding the pole movement vector."}));
}

TEST_F(MatchEdgeUiTest, EachHandleOffersTheEntriesOfItsSensitiveItems) {
    load_edge();
    MEDGE_UI_insert_target(&data, targets[0]);
    // A menu entry follows the sensitivity of its dialog item, so the items are switched on first.
    // Entries missing further down are then due to the rules under test.
    for (bool& sensitive : data.item_sensitive) sensitive = true;
    data.options->step = MEDGE_STEP_PREVIEW;
    MEDGE_UI_transition_2_to_3(&data);
    ASSERT_NE(data.preview.animation, NULL_TAG);
    // Returns the entry names the popup callback offers for one handle. Each call gets its own
    // list, and the names are copied out before that list is freed.
    const auto menu = [&](int kind) {
        GIT_popup_event_s event{data.handles[kind].object, {0, 0}};
        DYN_POP_manager_list_s* list = nullptr;
        MEDGE_UI_popup_cb(&selection, &event, &data, &list);
        std::vector<std::string> paths;
        for (const auto& entry : hx::popup_list::entries(list)) paths.push_back(entry.path);
        if (list != nullptr) hx::popup_list::free_list(list);
        return paths;
    };
    using testing::ElementsAre;
    EXPECT_THAT(menu(MEDGE_HANDLE_MIDDLE),
                ElementsAre("Edge Degree Raise", "Edge Degree Lower", "Depth Degree Raise", "Depth Degree Lower",
                            "G0 Continuity", "G1 Continuity", "G2 Continuity", "G3 Continuity"));
    // Move Poles Project with a start of Iso U, the iso direction known from
    // the host's target surface: the end handle offers neither Free nor
    // Adjacent (nor the entries Project rules out).
    data.match_data->target_surface = grid(4, 4, 3, 3);
    // Set before the pole movement callback, so that the item update it triggers already sees a
    // start of Iso U.
    data.options->start_constraint = MEDGE_START_ISO_U;
    MEDGE_UI_pole_move_act_cb(&data, MEDGE_MOVE_PROJECT);
    // Compare the start handle below: with the same settings it still offers Free and Adjacent, so
    // the restriction falls on the end alone.
    EXPECT_THAT(menu(MEDGE_HANDLE_END), ElementsAre("Linked", "Locked"));
    EXPECT_THAT(menu(MEDGE_HANDLE_START), ElementsAre("Free", "Iso U", "Adjacent", "Locked"));
    // Edge to Datum: the marker offers neither pole movements nor Exact and End to End.
    data.options->method = MEDGE_EDGE_TO_DATUM;
    // Assigning the method does not change the items by itself; the menu reflects Edge to Datum
    // only after this update.
    MEDGE_UI_update_items(&data);
    EXPECT_THAT(menu(MEDGE_HANDLE_EDGE_MARKER), ElementsAre("Reset"));
    // The depth handle's "Display Poles" switches the host's pole-display
    // button to the opposite of what the preview shows, each time it is chosen.
    ASSERT_NE(data.handles[MEDGE_HANDLE_DEPTH].object, NULL_TAG);
    EXPECT_THAT(menu(MEDGE_HANDLE_DEPTH), ElementsAre("Display Poles"));
    // Expecting 1 and then 0 catches a callback that only ever switches the poles on. The button
    // and the preview are both checked, since the two must agree after each choice.
    for (logical expected : {1, 0}) {
        GIT_popup_event_s event{data.handles[MEDGE_HANDLE_DEPTH].object, {0, 0}};
        DYN_POP_manager_list_s* list = nullptr;
        MEDGE_UI_popup_cb(&selection, &event, &data, &list);
        const auto entries = hx::popup_list::entries(list);
        ASSERT_EQ(entries.size(), 1u);
        // Called with the entry's own id and client data, as a menu choice would do, and before
        // free_list releases the list the item came from.
        entries[0].item->callback(entries[0].item->id, NULL_TAG, entries[0].item->client_data);
        hx::popup_list::free_list(list);
        EXPECT_EQ(ANIMBB_ask_pole_display_toggle(), expected);
        logical shown = -1;
        ASSERT_EQ(ANIM_OBJ_ask_pole_display(data.preview.animation, &shown), 0);
        EXPECT_EQ(shown, expected);
    }
    // Outside the preview nothing is offered.
    MEDGE_UI_end_animation(&data);
    EXPECT_TRUE(menu(MEDGE_HANDLE_MIDDLE).empty());
}

// The preview takes the parent face off the screen exactly when the host's
// display status of the face (the flag es7034 gives) is 1, and shows it
// again when the preview ends.
TEST_F(MatchEdgeUiTest, ThePreviewHidesTheFaceByItsDisplayStatus) {
    load_edge();
    MEDGE_UI_insert_target(&data, targets[0]);
    for (int status : {1, 0}) {
        SCOPED_TRACE(status);
        // Sets the answer for the calls of this pass, so the face has the same display status
        // however often the preview asks for it.
        hx::program("es7034").returns(0).out(2, status);
        data.options->step = MEDGE_STEP_PREVIEW;
        MEDGE_UI_transition_2_to_3(&data);
        ASSERT_NE(data.preview.animation, NULL_TAG);
        EXPECT_EQ(hx::display::is_hidden(face), status == 1);
        MEDGE_UI_end_animation(&data);
        EXPECT_FALSE(hx::display::is_hidden(face));
        // Takes the record back to the target step, so that the next pass enters the preview again
        // from the same place.
        data.step = MEDGE_STEP_TARGETS;
    }
}

// Editing poles shows the preview's poles; leaving puts back what the
// preview showed before, whichever that was.
TEST_F(MatchEdgeUiTest, PoleEditingShowsThePreviewsPolesAndLeavingPutsTheirDisplayBack) {
    load_edge();
    MEDGE_UI_insert_target(&data, targets[0]);
    data.options->step = MEDGE_STEP_PREVIEW;
    MEDGE_UI_transition_2_to_3(&data);
    const tag_t animation = data.preview.animation;
    ASSERT_NE(animation, NULL_TAG);
    const auto shown = [animation] {
        logical on = -1;
        EXPECT_EQ(ANIM_OBJ_ask_pole_display(animation, &on), 0);
        return on;
    };
    // Both starting states are needed. From 0, leaving must switch the poles off again; from 1, it
    // must not switch them off.
    for (logical before : {0, 1}) {
        SCOPED_TRACE(before);
        ASSERT_EQ(ANIM_OBJ_set_pole_display(animation, before), 0);
        MEDGE_UI_enter_edit_pole_state(&data);
        ASSERT_NE(data.pole_group, NULL_TAG);
        EXPECT_EQ(shown(), 1);
        // Passing true leaves the state without the question about edited poles that false can
        // raise.
        EXPECT_TRUE(MEDGE_UI_exit_edit_pole_state(&data, true));
        EXPECT_EQ(shown(), before);
    }
}

// In an assembly the work part is shown through an occurrence: the handles
// and the poles are drawn where the occurrence puts the geometry, and their
// arrows turn with it.
TEST_F(MatchEdgeUiTest, InAnAssemblyTheHandlesAndPolesSitAtTheWorkOccurrence) {
    // Runs a complete preview and returns copies of what was drawn, so that the same steps can be
    // compared in the part alone and in the assembly. The copies are made before finish() releases
    // the record, and start() leaves a fresh one for the next call or for TearDown.
    const auto shown_geometry = [this] {
        load_edge();
        MEDGE_UI_insert_target(&data, targets[0]);
        data.options->g1 = 1;  // a row of poles to edit
        // Both runs are given the same result surface, so the occurrence is the one difference
        // between them.
        BSURF_DATA* result = grid(7, 5, 4, 3);
        hx::tool::queue_surface("MATCHEDGE_create_srfs", result);
        ev4350(result);
        data.options->step = MEDGE_STEP_PREVIEW;
        MEDGE_UI_transition_2_to_3(&data);
        // An edge as target has no surface, so no depth handle.
        std::vector<MEDGE_UI_handle_geometry_s> handles;
        for (int kind : {MEDGE_HANDLE_MIDDLE, MEDGE_HANDLE_START, MEDGE_HANDLE_END, MEDGE_HANDLE_EDGE_MARKER}) {
            const MEDGE_UI_handle_geometry_s* block = data.handles[kind].geometry;
            EXPECT_NE(block, nullptr) << kind;
            // A missing block is replaced by an empty one, which keeps the entries of the two runs
            // lined up by index after the failure has been reported.
            handles.push_back(block ? *block : MEDGE_UI_handle_geometry_s{});
        }
        MEDGE_UI_enter_edit_pole_state(&data);
        EXPECT_FALSE(data.poles.empty());
        DISP_OBJ_object_attr_s pole{};
        if (!data.poles.empty()) DISP_OBJ_ask_object_attr(data.poles.front().object, &pole);
        MEDGE_UI_exit_edit_pole_state(&data, true);
        finish();
        start();
        return std::make_pair(handles, pole.geometry);
    };
    // Has to run before the assembly becomes the context, because these positions are the
    // reference in the part's own coordinates.
    const auto [alone, alone_pole] = shown_geometry();
    const tag_t assembly = hx::part::create_part("assembly");
    // The quarter turn makes an arrow that was left unturned visible, and the shift does the same
    // for a point that was left in place. The expected values come from the context functions, so
    // the test does not depend on how the matrix is laid out.
    const double quarter_turn[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1}, shift[3] = {100, 20, -5};
    hx::part::set_work_part(part.tag(), hx::part::create_occurrence(assembly, part.tag(), quarter_turn, shift));
    ASSERT_TRUE(CONTEXT_ask_in_context());
    const auto [in_assembly, assembly_pole] = shown_geometry();
    // A point takes both the turn and the shift, a vector only the turn. Mapping an arrow as a
    // point would add the shift to its direction.
    const auto expect_mapped = [](const double* work, const double* shown, bool vector) {
        double expected[3];
        if (vector) CONTEXT_adjust_vector(CONTEXT_WORK_PART, work, CONTEXT_DISPLAYED_PART, expected);
        else CONTEXT_adjust_point(CONTEXT_WORK_PART, work, CONTEXT_DISPLAYED_PART, expected);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(shown[k], expected[k], 1e-9) << k;
    };
    for (std::size_t k = 0; k < alone.size(); ++k) {
        SCOPED_TRACE(k);
        expect_mapped(alone[k].point, in_assembly[k].point, false);
        expect_mapped(alone[k].vector, in_assembly[k].vector, true);
    }
    expect_mapped(alone_pole.points[0], assembly_pole.points[0], false);
    // Makes the plate the work part on its own again, so that TearDown does not run in the
    // assembly's context.
    hx::part::set_work_part(part.tag());
}

// Pole editing on the preview's result surface (the host's copy of the
// parent face's: 7 x 5 poles, order 4 across the edit edge on side 1).
class MatchEdgePoleTest : public MatchEdgeUiTest {
protected:
    // Enters the preview with the given continuity and goes on into pole editing. A result passed
    // in belongs to this function, which queues it for the build and releases it; without one, the
    // host supplies the surface. A failed ASSERT leaves only this helper, before pole editing
    // starts.
    void preview(int g1, int g2, int g3, BSURF_DATA* result = nullptr) {
        load_edge();
        MEDGE_UI_insert_target(&data, targets[0]);
        MEDGE_UI_options_t& o = *data.options;
        o.g1 = g1, o.g2 = g2, o.g3 = g3;
        if (result != nullptr) {
            hx::tool::queue_surface("MATCHEDGE_create_srfs", result);
            ev4350(result);
        }
        data.options->step = MEDGE_STEP_PREVIEW;
        MEDGE_UI_transition_2_to_3(&data);
        ASSERT_NE(data.result_surface, nullptr);
        MEDGE_UI_enter_edit_pole_state(&data);
    }
    // Lists each row once, in the order its first pole appears. Comparing the list therefore
    // checks the order of the rows away from the edge as well as their numbers.
    std::vector<int> rows() const {
        std::vector<int> out;
        for (const MEDGE_UI_pole_s& pole : data.poles)
            if (std::find(out.begin(), out.end(), pole.i) == out.end()) out.push_back(pole.i);
        return out;
    }
    // Leaves pole editing before the base fixture ends the preview. It passes true because a test
    // may finish with edits pending and no reply queued.
    void TearDown() override {
        MEDGE_UI_exit_edit_pole_state(&data, true);
        MatchEdgeUiTest::TearDown();
    }
};

TEST_F(MatchEdgePoleTest, TheContinuityAndTheDepthOrderDecideTheEditableRows) {
    struct Case {
        int g1, g2, g3;
        int depth_order;
        std::vector<int> rows;  // first-direction indices, away from the edge
    } cases[] = {
        {1, 0, 0, 4, {1}},
        {1, 1, 0, 4, {1, 2}},
        {1, 1, 1, 4, {1, 2, 3}},
        {1, 1, 1, 3, {1, 2}},  // G3 with a depth degree of 2: no third row
        {0, 0, 0, 4, {}},
    };
    for (const Case& c : cases) {
        // Packs the case into one number for the failure output: depth order 4 with G1 and G2
        // gives 4110.
        SCOPED_TRACE(c.depth_order * 1000 + c.g1 * 100 + c.g2 * 10 + c.g3);
        preview(c.g1, c.g2, c.g3, grid(7, 5, c.depth_order, 3));
        EXPECT_EQ(rows(), c.rows);
        // Every editable row has one pole per position along the edge and
        // a segment between each pair of neighbours.
        EXPECT_EQ(data.poles.size(), c.rows.size() * 5);
        // With 5 positions along the edge, three rows give 15 poles and 12 segments, and the case
        // without rows gives none of either.
        EXPECT_EQ(data.segments.size(), c.rows.size() * 4);
        EXPECT_TRUE(MEDGE_UI_exit_edit_pole_state(&data, true));
        EXPECT_EQ(data.pole_group, NULL_TAG);
        MEDGE_UI_end_animation(&data);
    }
}

TEST_F(MatchEdgePoleTest, AFirstRowDragWithG2MovesTheSecondRowAndNeverTheEdgePole) {
    preview(1, 1, 0);
    const MEDGE_UI_pole_s* first = nullptr;
    for (const MEDGE_UI_pole_s& pole : data.poles)
        if (pole.i == 1 && pole.j == 2) first = &pole;
    ASSERT_NE(first, nullptr);
    // Reads the surface through the record at each call, so it returns the position of the moment.
    // Dividing by the weight turns the stored homogeneous values into a point.
    const auto point = [&](int i, int j) {
        const double* p = data.pole_edited_surface->poles + 4 * (j * data.pole_edited_surface->n_poles_u + i);
        return std::vector<double>{p[0] / p[3], p[1] / p[3], p[2] / p[3]};
    };
    // Copies taken before the drag. Pole (0, 2) lies on the edge, (1, 2) is dragged, (2, 2) must
    // follow to hold G2, and (1, 3) belongs to the neighbouring chain. The local name other hides
    // the fixture's second sheet here.
    const std::vector<double> edge = point(0, 2), p1 = point(1, 2), p2 = point(2, 2), other = point(1, 3);
    ASSERT_TRUE(MEDGE_UI_process_pole_begin_drag(&data, first->object));
    const double to[3] = {1.5, 2.0, 0.0};
    MEDGE_UI_process_pole_drag_position(&data, to);
    MEDGE_UI_process_pole_end_drag(&data);
    EXPECT_EQ(point(0, 2), edge);
    EXPECT_NE(point(1, 2), p1);
    EXPECT_NE(point(2, 2), p2);
    EXPECT_EQ(point(1, 3), other);  // another chain stays
    // The drag counts as one edit although it moved two poles.
    EXPECT_EQ(data.pole_edits, 1);
    // Leaving with edits asks; No keeps the editing state.
    hx::user().answer(3);
    EXPECT_FALSE(MEDGE_UI_exit_edit_pole_state(&data, false));
    EXPECT_NE(data.pole_group, NULL_TAG);
    // The option must stay on together with the pole group, or the dialog would show pole editing
    // as ended while the poles are still there.
    EXPECT_EQ(data.options->edit_pole, 1);
}

TEST_F(MatchEdgeUiTest, AnEditWithoutStatusOrOfAnotherToolsRecordOpensNothing) {
    const tag_t feature = part.feature(Norvik::MODIFYSRF_feature_parmsClassId, "Modify", {sheet});
    Norvik::FEATURE_RECORD* record = hx::feature::record(feature);
    EXPECT_EQ(MODIFYSRF_3_edit(record, nullptr), MODIFYSRF_ERR_BAD_ARGUMENT);
    hx::program("MODIFYSRF_ask_type").returns(MODIFYSRF_TYPE_SNIP);
    // An arbitrary value that shows whether the status was written; the refused edit must leave it
    // alone.
    int result = 99;
    EXPECT_EQ(MODIFYSRF_3_edit(record, &result), MODIFYSRF_ERR_BAD_RECORD);
    EXPECT_EQ(result, 99);
    // Both refusals come before the dialog is opened and before an undo mark is set, so there is
    // nothing to take back.
    EXPECT_EQ(journal().count("mtDialogExtended"), 0u);
    EXPECT_EQ(journal().count("UNDO_QJ_set_mark"), 0u);
}

TEST_F(MatchEdgeUiTest, EdgeToCurveOffersTheBoundaryItemsOnlyForACurveOnASurface) {
    load_edge();
    data.options->method = MEDGE_EDGE_TO_CURVE;
    const tag_t target_face = hx::entity::find(other)->faces.front();
    std::vector<tag_t> points;
    // Two points at u = 0.2 and u = 0.8 with v = 0.5 give a straight curve of degree 1 across the
    // face. The scalars place them by the face's parameters, which ties the curve to that surface.
    for (double u : {0.2, 0.8}) {
        const tag_t su = SCALAR_create_double(part.tag(), SO_update_within_modeling, u, 0);
        const tag_t sv = SCALAR_create_double(part.tag(), SO_update_within_modeling, 0.5, 0);
        points.push_back(POINT_create_on_surf(part.tag(), SO_update_within_modeling, target_face, su, sv));
    }
    BCURVE_COS_data_t cos{};
    cos.face = target_face;
    cos.n_points = 2;
    cos.points = points.data();
    cos.tolerance = 0.001;
    cos.degree = 1;
    const tag_t on_surface = BCURVE_create_cos_v18(1, &cos);
    // The second target is an edge of the very same face. Bordering a face is not enough: only the
    // curve made on the surface turns the boundary item on and reports a face.
    struct Case {
        tag_t target;
        bool boundary;
    } cases[] = {{on_surface, true}, {targets[0], false}};
    for (const Case& c : cases) {
        data.targets = {c.target};
        // The target list was replaced directly, so the sensitivity has to be worked out again
        // before it is asked for.
        MEDGE_UI_update_items(&data);
        EXPECT_EQ(MEDGE_UI_is_sensitive(&data, 36), c.boundary);
        EXPECT_EQ(MEDGE_UI_curve_on_surface_face(&data), c.boundary ? target_face : NULL_TAG);
    }
}

}  // namespace
