// R-Odid's option families on live edit objects: the descriptor each
// movement type and direction sets up, the step buttons, the keep-continuity
// checks, modes and side controls, and the lock region's question, window
// and flexibility.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "earlier_release/freeform/xfm_ui_ops.h"
#include "earlier_release/freeform/xfm_ui_engine.h"
#include "earlier_release/freeform/xfm_ui_options.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdialog/mt_inspect.h"
#include "hxentity/entity.h"
#include "hxentity/topology.h"
#include "hxeval/bsurf.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodel/xfm_object.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "hxsteps/curve_ui.h"
#include "hxundo/undo.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"
#include "earlier_release/xfm_session_fixture.h"

namespace {

class XfmOptionsTest : public XfmSessionTest {};

// What each movement type and direction sets up in the descriptor, and the
// gesture mask the direction leaves when the user picks it.
TEST_F(XfmOptionsTest, MovementTypeAndDirectionSetUpTheDescriptor) {
    edit({{XSPL_c, face}});
    constexpr int kAny = -1;
    struct Case {
        int move_type, direction;
        int mode, along, use_wcs;
        std::array<double, 3> axis;  // checked when not zero
        int mask_after_direction;    // kAny: not checked
    } cases[] = {
        {0, 1, 0, 0, 0, {}, kAny},               // Translate, View Plane
        {0, 3, 0, 1, 1, {1, 0, 0}, 17400980},    // Translate, X Direction
        {0, 5, 0, 1, 1, {0, 0, 1}, 17400980},    // Translate, Z Direction
        {0, 7, 1, 0, 1, {}, kAny},               // Translate, X-Y Plane
        {1, 3, 6, kAny, 1, {1, 0, 0}, kAny},     // Rotate about X (WCS plane 8's normal)
        {1, 4, 6, kAny, 1, {0, 1, 0}, kAny},     // Rotate about Y (plane 6)
        {1, 5, 6, kAny, 1, {0, 0, 1}, kAny},     // Rotate about Z (plane 7)
        {2, 0, 4, kAny, 0, {}, 1115284},         // Scale uniformly
        {2, 4, 2, kAny, 0, {0, 1, 0}, 1115284},  // Scale along Y
        {2, 6, 3, kAny, 1, {}, 1115284},         // Scale in the X-Z plane
        {3, 1, 7, 1, 0, {}, kAny},               // Translate Normal
        {4, 1, 17, 0, 0, {}, kAny},              // along the control polygon
    };
    for (const Case& c : cases) {
        settings->move_type = c.move_type;
        settings->direction = c.direction;
        XFM_movtype_methods_cb(nullptr, &data, c.move_type);
        const TRASNF_DESCRIPTOR_s& d = *data.descriptor;
        const std::string label = "type " + std::to_string(c.move_type) + " direction " + std::to_string(c.direction);
        EXPECT_EQ(d.mode, c.mode) << label;
        if (c.along != kAny) { EXPECT_EQ(data.along_direction, c.along) << label; }
        EXPECT_EQ(data.use_wcs, c.use_wcs) << label;
        if (c.axis != std::array<double, 3>{}) {
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(d.direction[i], c.axis[i], 1e-12) << label;
        }
        // The set-up ends with the mask of the movement type.
        EXPECT_EQ(GIT_ask_gesture_mask(&selection), 17401012) << label;
        if (c.mask_after_direction != kAny) {
            XFM_direction_change_cb(nullptr, &data, c.direction);
            EXPECT_EQ(GIT_ask_gesture_mask(&selection), c.mask_after_direction) << label;
        }
    }
}

// The constructed direction is asked when the user picks Arbitrary
// Direction, and kept when only the movement type changes; a plane prompt
// the user cancels leaves the translation free (mode 0) and the dialog's
// list object drops the plane.
TEST_F(XfmOptionsTest, ArbitraryDirectionKeptAndCancelledPlaneLeavesModeZero) {
    edit({{XSPL_c, face}});
    hx::program("UI_DIRR_construct").returns(NULL_TAG);
    data.descriptor->direction[0] = 0, data.descriptor->direction[1] = 0.6, data.descriptor->direction[2] = 0.8;
    XFM_direction_change_cb(nullptr, &data, 9);
    EXPECT_EQ(calls("UI_DIRR_construct"), 1u);
    settings->move_type = 2;
    XFM_movtype_methods_cb(nullptr, &data, 2);
    EXPECT_EQ(calls("UI_DIRR_construct"), 1u);
    EXPECT_EQ(data.descriptor->mode, 2);
    EXPECT_DOUBLE_EQ(data.descriptor->direction[1], 0.6);

    settings->move_type = 0;
    hx::program("v7040").returns(0).out(2, 2);  // the user cancels the plane
    XFM_direction_change_cb(nullptr, &data, 10);
    EXPECT_EQ(calls("v7040"), 1u);
    EXPECT_EQ(data.descriptor->mode, 0);
    ASSERT_NE(hx::xfm::dialog_list(data.edit_list), nullptr);
    EXPECT_EQ(hx::xfm::dialog_list(data.edit_list)->planes_dropped, 1);
}

// Two presses of "-" with the step 0.5 along X move the selected poles by
// -1.0, one undo step each; "+" in Scale and a step of 0 or no number move
// nothing and set no mark.
TEST_F(XfmOptionsTest, StepButtons) {
    edit({{XSPL_c, face}});
    ASSERT_EQ(hx::xfm::select_poles(data.objects[0], {0, 1}), 0);
    settings->direction = 3;
    XFM_movtype_methods_cb(nullptr, &data, 0);
    settings->step = 0.5;
    const std::size_t marks_before = calls("UNDO_QJ_set_mark_extended");
    XFM_act_minus_cb(&data);
    XFM_act_minus_cb(&data);
    EXPECT_EQ(pole(face, 0, 0), (std::array<double, 3>{-1, 0, 0}));
    EXPECT_EQ(pole(face, 1, 0), (std::array<double, 3>{0, 0, 0}));
    EXPECT_EQ(pole(face, 2, 0), (std::array<double, 3>{2, 0, 0}));
    EXPECT_EQ(calls("UNDO_QJ_set_mark_extended"), marks_before + 2);
    EXPECT_EQ(data.n_marks, 3);
    EXPECT_EQ(data.step_mode, 0);

    struct Refused {
        const char* name;
        int move_type;
        double step;
    } refused[] = {
        {"plus in Scale", 2, 0.5},
        {"a step of 0", 0, 0.0},
        {"no number", 0, std::numeric_limits<double>::quiet_NaN()},
    };
    XFM_remember_step(0.5);
    hx::user().answer(1).answer(1).answer(1);  // each refused step's message
    for (const Refused& r : refused) {
        settings->move_type = r.move_type;
        settings->step = r.step;
        XFM_act_plus_cb(&data);
        EXPECT_EQ(pole(face, 0, 0), (std::array<double, 3>{-1, 0, 0})) << r.name;
        EXPECT_EQ(calls("UNDO_QJ_set_mark_extended"), marks_before + 2) << r.name;
        if (r.move_type == 0) { EXPECT_EQ(settings->step, 0.5) << r.name; }
    }
    QJUI_value_cb_s typed{};
    typed.real = 0;
    XFM_step_act_cb(&data, &typed);
    EXPECT_EQ(settings->step, 0.5);
}

// A step with a lock region pending applies the region first.
TEST_F(XfmOptionsTest, StepAppliesAPendingLockRegionFirst) {
    edit({{XSPL_c, face}});
    ASSERT_EQ(hx::xfm::select_poles(data.objects[0], {0}), 0);
    settings->direction = 3;
    XFM_movtype_methods_cb(nullptr, &data, 0);
    XFM_ready_to_lock(&data);
    ASSERT_TRUE(data.lock_region_on);
    XFM_act_plus_cb(&data);
    EXPECT_FALSE(data.lock_region_on);
    EXPECT_TRUE(data.lock_applied);
    // Post-processing replaced the object by a fresh one before the step.
    EXPECT_EQ(calls("XFM_end_lock"), 1u);
    EXPECT_EQ(pole(face, 0, 0), (std::array<double, 3>{0, 0, 0}));  // the new object has no pole selected
}

TEST(XfmKeepContinuity, ChoicesThePolesCanCarry) {
    struct Case {
        int n, min_choice, max_choice;
        bool valid;
    } cases[] = {
        {7, 4, 4, false}, {7, 4, 3, true}, {3, 3, 3, false}, {3, 2, 1, true}, {3, 2, 2, false},
        {2, 1, 1, true},  {2, 2, 1, false}, {1, 2, 0, true}, {8, 4, 4, true}, {4, 2, 2, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XFM_is_kc_input_valid(c.n, c.min_choice, c.max_choice), c.valid)
            << c.n << " poles, " << c.min_choice << "/" << c.max_choice;
}

// The mode (and side) a grabbed row takes from the side choices: the row
// table below eight poles, the half rule from eight on; a row outside every
// zone keeps the mode as it was (here 5).
TEST(XfmKeepContinuity, ModeAndSideOfAGrabbedRow) {
    struct Case {
        const char* name;
        int nu, nv;
        std::array<int, 4> sides;  // U-min, U-max, V-min, V-max
        int row;
        int mode, side;
    } cases[] = {
        {"4 G1/G1, row 0", 4, 1, {2, 2, 2, 2}, 1 + 0, 10, 1},
        {"4 G1/G1, row 1", 4, 1, {2, 2, 2, 2}, 1 + 1, 10, 1},
        {"4 G1/G1, row 2", 4, 1, {2, 2, 2, 2}, 1 + 2, 10, 2},
        {"4 G1/G1, row 3", 4, 1, {2, 2, 2, 2}, 1 + 3, 10, 2},
        {"4 G3/Free, row 0", 4, 1, {4, 0, 0, 0}, 1 + 0, 12, 1},
        {"4 G3/Free, row 2", 4, 1, {4, 0, 0, 0}, 1 + 2, 12, 1},
        {"4 G3/Free, row 3 keeps", 4, 1, {4, 0, 0, 0}, 1 + 3, 5, -1},
        {"G0 at the min side", 4, 1, {1, 0, 0, 0}, 1 + 0, 9, 0},
        {"2 Free/G0, row 1", 2, 1, {0, 1, 0, 0}, 1 + 1, 9, 2},
        {"5 G0/G3, inner row keeps", 5, 1, {1, 4, 0, 0}, 1 + 2, 5, -1},
        {"10 V poles, G2 at V-min, row 4", 3, 10, {0, 0, 3, 0}, 4, 11, -1},
        {"10 V poles, G2 at V-min, row 5", 3, 10, {0, 0, 3, 0}, 5, 8, -1},
        {"outside both families", 3, 10, {2, 2, 2, 2}, 13, 0, -1},
    };
    for (const Case& c : cases) {
        TRASNF_DESCRIPTOR_s d{};
        d.mode = 5;
        d.kc_side = -1;
        d.kc_u_min = c.sides[0], d.kc_u_max = c.sides[1], d.kc_v_min = c.sides[2], d.kc_v_max = c.sides[3];
        XFM_kc_mode_of_row(&d, c.row, c.nu, c.nv);
        EXPECT_EQ(d.mode, c.mode) << c.name;
        EXPECT_EQ(d.kc_side, c.side) << c.name;
    }
    TRASNF_DESCRIPTOR_s d{};
    d.kc_u_min = 3, d.kc_u_max = 1;
    XFM_kc_mode_of_curve_pole(&d, 1, 5);
    EXPECT_EQ(d.mode, 11);
    XFM_kc_mode_of_curve_pole(&d, 2, 5);
    EXPECT_EQ(d.mode, 9);
}

TEST(XfmKeepContinuity, EndConstraintPolesOfADraggedSplinePole) {
    using List = std::vector<std::pair<int, int>>;
    struct Case {
        int pole, n, start, end;
        bool micro;
        List list;
    } cases[] = {
        {1, 6, 1, 0, false, {{1, 1}}},
        {0, 6, 1, 0, true, {{0, 1}, {1, 1}, {2, 2}}},
        {2, 6, 2, 0, false, {{2, 2}}},
        {5, 6, 1, 2, false, {{5, 1}, {3, 2}}},
        {4, 6, 0, 1, true, {{4, 1}, {3, 2}}},
        {3, 6, 1, 1, false, {{3, 2}}},
        // A two-pole spline: the list keeps only its own poles.
        {1, 2, 0, 2, false, {{1, 1}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XFM_end_constraint_poles(c.pole, c.n, c.start, c.end, c.micro), c.list)
            << "pole " << c.pole << " of " << c.n << ", ends " << c.start << "/" << c.end;
}

// After a keep-continuity drag of the second pole of a spline with a
// tangent start constraint, the spline is handed [(1, 1)].
TEST_F(XfmOptionsTest, KeepContinuityDragHandsTheSplineItsConstraintPoles) {
    edit({{XCPL_c, curve}});
    hx::xfm::set_curve_end_constraints(curve, 1, 0);
    hx::program("BCURVE_get_constraint_type_at_ends").returns(0).out(1, 1).out(2, 0);
    XFM_s* o = data.objects[0];
    data.drag_handle = XFM_PNT_ask_display(m(o).ask_pole_handles(o)[1]);
    XFM_transfer_end_constraints(&data);
    const auto handed = hx::journal().named("BCA_set_end_constraint_poles");
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0].fields.at(1), "1");
}

// A refused keep-continuity handle still drags, in mode 0 with no dependent
// object, and the refused mode is kept.
TEST_F(XfmOptionsTest, RefusedKeepContinuityHandleDragsInModeZero) {
    edit({{XCPL_c, curve}});
    settings->keep_continuity = 1;
    GIT_register_gesture_cb(&selection, XFM_gesture_cb);
    ASSERT_EQ(hx::xfm::select_poles(data.objects[0], {1}), 0);
    hx::xfm::program(nullptr, "check_keep_curve_pole").returns(0);
    XFM_s* o = data.objects[0];
    hx::DragAction a;
    a.object = XFM_PNT_ask_display(m(o).ask_pole_handles(o)[1]);
    a.path = {{11, 0}, {11, 0.5}, {11, 0.5}};
    hx::gesture::perform(a);
    EXPECT_EQ(data.descriptor->rejected_mode, 10);  // G1 at the U-min side
    EXPECT_EQ(data.descriptor->mode, 0);
    EXPECT_EQ(pole(curve, 1, 0)[1], 0.5);
}

// The side controls: a refused side goes back to the value in force and
// switches All off; with All on an accepted side is copied to the others in
// order until a copy is refused.
TEST_F(XfmOptionsTest, SideChoicesAreCheckedAndCopiedByAll) {
    edit({{XSPL_c, face}});  // 4 poles in U, 5 in V
    hx::user().answer(1).answer(1);  // the two refusals' messages
    settings->kc_all = 1;
    settings->kc_umin = 4;  // G3 with G1 needs six poles
    XFM_umin_act_cb(&data);
    EXPECT_EQ(settings->kc_umin, 2);
    EXPECT_EQ(data.descriptor->kc_u_min, 2);
    EXPECT_EQ(settings->kc_all, 0);

    settings->kc_all = 1;
    settings->kc_umin = 1;  // G0: copied to U-max, V-min and V-max
    XFM_umin_act_cb(&data);
    EXPECT_EQ(data.descriptor->mode, 9);
    for (int side : {data.descriptor->kc_u_max, data.descriptor->kc_v_min, data.descriptor->kc_v_max})
        EXPECT_EQ(side, 1);
    EXPECT_EQ(settings->kc_all, 1);

    settings->kc_vmax = 3;  // G2 at V-max (1 + 3 <= 5); copied to V-min (3 + 3 > 5): refused
    XFM_vmax_act_cb(&data);
    EXPECT_EQ(data.descriptor->mode, 11);
    EXPECT_EQ(data.descriptor->kc_v_max, 3);
    EXPECT_EQ(data.descriptor->kc_v_min, 1);
    EXPECT_EQ(settings->kc_vmin, 1);
    EXPECT_EQ(data.descriptor->kc_u_min, 1);
    EXPECT_EQ(settings->kc_all, 0);
    EXPECT_EQ(hx::user().pending(), 0u);
}

// Keep Continuity with two objects ends their edit and empties the edit set.
TEST_F(XfmOptionsTest, KeepContinuityWithTwoObjectsDropsThem) {
    edit({{XSPL_c, face}, {XCPL_c, curve}});
    settings->keep_continuity = 1;
    XFM_g1g2g3_act_cb(nullptr, &data);
    EXPECT_EQ(data.n_objects, 0);
    EXPECT_TRUE(hx::journal().contains("XFM_commit"));
    bool prompted = false;
    for (const auto& e : hx::journal().named("mtPromptArea"))
        prompted = prompted || e.args().find("Only one object can be selected in Keep Slope/curvature") != std::string::npos;
    EXPECT_TRUE(prompted);
}

// The C0/C1 question is asked exactly when the degree less the
// flexibility is 1 or less; "&No" (-3) puts the value in force back, a
// negative flexibility counts as 0, one above the degree is refused.
TEST_F(XfmOptionsTest, LockFlexibilityAndItsQuestion) {
    edit({{XSPL_c, face}});  // degree 2 both ways
    struct Case {
        int typed;
        int answer;  // of the question, when asked
        bool asked;
        int kept;  // the flexibility in force afterwards
    } cases[] = {
        {0, -2, false, 0}, {1, -2, true, 1}, {2, -3, true, 1}, {-1, -2, false, 0}, {3, -2, false, 0},
    };
    hx::user().answer(1);  // a flexibility above the degree is refused with a message
    for (const Case& c : cases) {
        const std::size_t asked_before = calls("MT_user_controlled_message");
        hx::program("MT_user_controlled_message").returns(c.answer);
        settings->lock_flex_u1 = c.typed;
        XFM_lock_flex_cb(&data, 0);
        EXPECT_EQ(calls("MT_user_controlled_message") - asked_before, c.asked ? 1u : 0u) << c.typed;
        EXPECT_EQ(data.lock_flex[0], c.kept) << c.typed;
        EXPECT_EQ(settings->lock_flex_u1, c.kept) << c.typed;
    }
}

// The End U scale at 60 is kept as 0.6 for the next run; a window whose
// start would reach its end is refused and nothing is applied.
TEST_F(XfmOptionsTest, LockWindowIsKeptAndAnEmptyWindowRefused) {
    edit({{XSPL_c, face}});
    xfm_set_lock_param_modal(std::array<double, 4>{0.2, 0.8, 0.2, 0.8}.data());
    XFM_ready_to_lock(&data);
    lock_done_func(&data);
    QJUI_value_cb_s moved{};
    moved.item_index = 58;  // End U
    moved.real = 60;
    lock_uv_drag_fun(&data, &moved);
    std::array<double, 4> kept{};
    xfm_ask_lock_param_modal(kept.data());
    EXPECT_DOUBLE_EQ(kept[1], 0.6);
    EXPECT_EQ(settings->lock_end_u, 60);

    const std::size_t windows = calls("XFM_set_lock_window");
    hx::user().answer(1);
    moved.item_index = 53;  // Start U at the end
    moved.real = 60;
    lock_uv_drag_fun(&data, &moved);
    xfm_ask_lock_param_modal(kept.data());
    EXPECT_DOUBLE_EQ(kept[0], 0.2);
    EXPECT_EQ(settings->lock_start_u, 20);
    EXPECT_EQ(calls("XFM_set_lock_window"), windows);
}

}  // namespace

namespace {

// A host error while an object is being added can end the session with the
// object counted and its display block not yet there: the release frees the
// blocks the record holds and reads nothing past them.
TEST_F(XfmOptionsTest, ReleaseAfterAnObjectCountedBeforeItsBlock) {
    edit({{XSPL_c, face}});
    CURVE_UI_local_update_end(data.n_objects, data.display_data);
    data.n_objects = 2;
    xfm_data_free(&data);
    EXPECT_EQ(data.display_data, nullptr);
    data.n_objects = 1;
}

}  // namespace

namespace {

class XfmOptionsDialogTest : public HostTest {
protected:
    FixturePart part{"xform"};
};

// What the dialog shows for each movement type: the groups, their labels,
// the direction and pivot options and the switches; Rotate turns the X-Y
// Plane direction into View Plane.
TEST_F(XfmOptionsDialogTest, EachMovementTypeShowsItsGroupsAndOptions) {
    XFM_movtype_reset_module_state();
    hx::user()
        .set(13, "7")  // X-Y Plane
        .set(1, "1")   // Rotate
        .inspect([] {
            const auto d = hx::dialog::current();
            EXPECT_EQ(d.at(13).value, "1");
            EXPECT_EQ(d.at(12).label, "Rotation Axis");
            EXPECT_TRUE(d.at(15).visible);
            EXPECT_EQ(d.at(15).label, "Rotation Pivot");
            EXPECT_EQ(d.at(16).entries.at(0), "Rotate about WCS");
            EXPECT_FALSE(d.at(16).entry_visible.at(3));
            EXPECT_FALSE(d.at(13).entry_visible.at(7));
            EXPECT_TRUE(d.at(13).entry_visible.at(10));
            EXPECT_FALSE(d.at(5).sensitive);  // Falloff
            EXPECT_TRUE(d.at(8).sensitive);   // Lock Region
        })
        .set(1, "2")  // Scale
        .inspect([] {
            const auto d = hx::dialog::current();
            EXPECT_EQ(d.at(12).label, "Scale Direction");
            EXPECT_EQ(d.at(15).label, "Scale Center");
            EXPECT_EQ(d.at(16).entries.at(0), "Scale about WCS");
            EXPECT_FALSE(d.at(16).entry_visible.at(1));
            EXPECT_TRUE(d.at(16).entry_visible.at(4));
            EXPECT_TRUE(d.at(13).entry_visible.at(0));
        })
        .set(1, "3")  // Translate Normal
        .inspect([] {
            const auto d = hx::dialog::current();
            EXPECT_FALSE(d.at(12).visible);
            EXPECT_FALSE(d.at(15).visible);
            EXPECT_FALSE(d.at(7).sensitive);  // Keep Continuity
            EXPECT_TRUE(d.at(5).sensitive);
        })
        .set(1, "0")  // Translate
        .inspect([] {
            const auto d = hx::dialog::current();
            EXPECT_TRUE(d.at(12).visible);
            EXPECT_EQ(d.at(12).label, "Translation Direction");
            EXPECT_FALSE(d.at(15).visible);
            EXPECT_FALSE(d.at(13).entry_visible.at(0));
            EXPECT_FALSE(d.at(13).entry_visible.at(2));
            EXPECT_TRUE(d.at(7).sensitive);
        })
        .press("Cancel");
    EPE_ui_main();
    EXPECT_EQ(hx::user().pending(), 0u);
}

}  // namespace
