// R-Odid's feature checks, Change Degree and Insert Knot, Falloff and
// Proportional Movement, Move Points, Revert and the handle popup on live
// edit objects; and the dialog's switches that exclude each other.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "earlier_release/xfm_session_fixture.h"
#include "hxdialog/dyn_pop.h"
#include "hxdialog/mt_inspect.h"
#include "hxdialog/sel.h"
#include "hxfeature/frec.h"
#include "hxundo/undo.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/model_builder.h"

namespace {

class XfmStructureTest : public XfmSessionTest {
protected:
    // Whether a message box with this title showed a line containing `text`.
    static bool message_shown(const std::string& title, const std::string& text) {
        for (const auto& e : hx::journal().named("message")) {
            if (e.fields.size() < 2 || e.fields[1] != title) continue;
            for (std::size_t k = 2; k < e.fields.size(); ++k)
                if (e.fields[k].find(text) != std::string::npos) return true;
        }
        return false;
    }
    static bool prompted(const std::string& text) { return hx::journal().contains("mtPromptArea", text); }
    // A feature made of the curve, its parameters those of a B-curve.
    FEATURE_RECORD_p_t curve_feature() {
        const tag_t feature = hx::feature::create_feature(part, {Norvik::FLIPNORMAL_feature_parmsClassId, "Studio Spline", {curve}});
        return hx::feature::record(feature);
    }
    std::string class_of(XFM_s* o) { return OM_ask_class_name(reinterpret_cast<Norvik::OM::Object*>(o)->askClassId()); }
};

// The curve check: a studio spline through points is converted after Yes
// and kept out after No; with Move Points on it is asked about losing its
// parameters instead, which Yes removes.
TEST_F(XfmStructureTest, CurveFeatureCheck) {
    edit({});
    ASSERT_NE(curve_feature(), nullptr);
    hx::program("BCURVE_is_bcurve_frec").returns(1);
    hx::program("BCURVE_get_spline_method").returns(0).out(1, 0);
    hx::program("BCURVE_change_to_by_pole_spline").returns(0);
    struct Case {
        unsigned move_points;
        int answer;  // message box button: 1 Yes, 3 No
        int expected;
        const char* question;
        const char* action;
    } cases[] = {
        {0, 3, 0, "Studio Spline by Points will be converted to Spline by Poles.", "BCURVE_change_to_by_pole_spline"},
        {0, 1, 1, "Studio Spline by Points will be converted to Spline by Poles.", "BCURVE_change_to_by_pole_spline"},
        {1, 3, 0, "This operation removes parameters from the curve feature.", "ECP_remove_parms"},
        {1, 1, 1, "This operation removes parameters from the curve feature.", "ECP_remove_parms"},
    };
    for (const Case& c : cases) {
        hx::journal().clear();
        data.move_points = c.move_points;
        hx::user().answer(c.answer);
        const std::string label = std::string(c.question) + " answer " + std::to_string(c.answer);
        EXPECT_EQ(xfm_check_valid_crv_feature(&data, curve), c.expected) << label;
        EXPECT_TRUE(message_shown("R-Odid", c.question)) << label;
        EXPECT_EQ(hx::journal().contains(c.action), c.expected == 1) << label;
    }
    // A spline the host fails to convert stays out of the edit.
    data.move_points = 0;
    hx::program_next("BCURVE_change_to_by_pole_spline").returns(1);
    hx::user().answer(1);
    EXPECT_EQ(xfm_check_valid_crv_feature(&data, curve), 0);
    // A curve no feature made is taken without a question.
    hx::journal().clear();
    const tag_t plain = hx::entity::create_curve(part, ENTITY_TYPE_SPLINE);
    EXPECT_EQ(xfm_check_valid_crv_feature(&data, plain), 1);
    EXPECT_FALSE(hx::journal().contains("message"));
}

// The surface check: a face of a body feature is taken silently; the face
// of a feature with parameters is converted after Yes, refused after No,
// and a failed conversion answers 2 with its mark undone; kind 2 and the
// associative default give their edit kinds without a check.
TEST_F(XfmStructureTest, SurfaceFeatureCheck) {
    edit({});
    // The feature keeps a pristine body, so the face is edited in it as it is.
    hx::program("FREC_can_optimize_pristine_body").returns(1);
    const tag_t body = hx::entity::find(face)->body;
    hx::feature::create_feature(part, {Norvik::BREP_PARMSClassId, "BREP", {body}});
    ASSERT_NE(FREF_ask_frec_of_fref(FREF_ask_fref_of_face(ES_solid_ask_keldon_tag(face))), nullptr);
    int edit_kind = -1;
    EXPECT_EQ(xfm_check_valid_srf_feature(face, 0, &edit_kind), 0);
    EXPECT_EQ(edit_kind, 0);
    EXPECT_FALSE(hx::journal().contains("message"));

    // A face of a feature with parameters.
    const tag_t other = hx::topology::create_grid(part, 1, 1);
    hx::feature::create_feature(part, {Norvik::FLIPNORMAL_feature_parmsClassId, "Reverse Normal", {other}});
    const tag_t parametric = hx::entity::find(other)->faces.front();
    hx::user().answer(3);
    EXPECT_EQ(xfm_check_valid_srf_feature(parametric, 0, &edit_kind), 1);
    EXPECT_TRUE(message_shown("R-Odid", "This operation removes parameters from the feature."));
    EXPECT_FALSE(hx::journal().contains("convert_to_brep_feature"));

    hx::program_next("convert_to_brep_feature").returns(1);
    hx::user().answer(1);
    EXPECT_EQ(xfm_check_valid_srf_feature(parametric, 0, &edit_kind), 2);
    EXPECT_TRUE(hx::journal().contains("mark.undone", "Check Surface Selection"));

    EXPECT_EQ(xfm_check_valid_srf_feature(face, 2, &edit_kind), 0);
    EXPECT_EQ(edit_kind, 2);
    hx::program("cdUIaskoutput_editff_assoc").out(0, 1);
    EXPECT_EQ(xfm_check_valid_srf_feature(face, 0, &edit_kind), 0);
    EXPECT_EQ(edit_kind, 1);
}

// Typed degrees and patch counts on one face: 30 is clamped to 24 and
// raises the degree; U Deg 1 with three patches is refused and the fields
// take the object's values again; each change ends on a fresh edit object.
TEST_F(XfmStructureTest, SurfaceDegreeAndPatches) {
    edit({{XSPL_c, face}});
    settings->change_degree = 1;
    XFM_degree_change_cb(nullptr, &data);
    EXPECT_EQ(settings->u_degree, 2);
    EXPECT_EQ(settings->u_patches, 2);
    EXPECT_EQ(data.degree_pending, 1);

    settings->u_degree = 30;
    XFM_u_degree_act_cb(nullptr, &data);
    EXPECT_EQ(settings->u_degree, 24);
    EXPECT_TRUE(hx::journal().contains("XFM_raise_degree"));
    int degrees[2] = {0, 0};
    ASSERT_EQ(data.n_objects, 1);
    m(data.objects[0]).ask_degrees(data.objects[0], degrees);
    EXPECT_EQ(degrees[0], 24);
    EXPECT_EQ(data.degree_u, 24);
    EXPECT_EQ(data.knot_degree_active, 0);

    settings->u_degree = 1;
    settings->u_patches = 3;
    hx::user().answer(1);
    const std::size_t rebuilds = calls("XFM_rebuild");
    XFM_u_patch_act_cb(nullptr, &data);
    EXPECT_TRUE(message_shown("Input Validation", "Degree must be 2 or higher to have multiple patches."));
    EXPECT_EQ(calls("XFM_rebuild"), rebuilds);
    EXPECT_EQ(settings->u_degree, 24);
    EXPECT_EQ(settings->u_patches, 2);
    EXPECT_EQ(data.degree_pending, 0);
    const hx::xfm::Structure* st = hx::xfm::structure_of(data.objects[0]);
    ASSERT_NE(st, nullptr);
    EXPECT_TRUE(st->sub_display);
}

// A single-patch cubic curve: 3 to 5 raises the degree, 5 to 2 rebuilds;
// an error of the object's change shows its message and the fields go back.
TEST_F(XfmStructureTest, CurveRaiseOrRebuildAndErrors) {
    edit({{XCPL_c, curve}});
    hx::xfm::program(nullptr, "ask_degrees").out(0, 3);
    hx::xfm::program(nullptr, "ask_patches").out(0, 1);
    settings->change_degree = 1;
    XFM_degree_change_cb(nullptr, &data);
    struct Case {
        int typed;
        const char* operation;
        const char* field;
    } cases[] = {{5, "raise_degree", "degrees=5,0"}, {2, "rebuild", "degrees=2,0"}};
    for (const Case& c : cases) {
        settings->u_degree = c.typed;
        XFM_u_degree_act_cb(nullptr, &data);
        bool seen = false;
        for (const auto& call : hx::xfm::calls())
            if (call.method == c.operation)
                for (const auto& f : call.fields) seen = seen || f == c.field;
        EXPECT_TRUE(seen) << c.operation;
    }
    for (const XFM_degree_error_s* e : {XFM_degree_error(XFM_DEGREE_ERR_DECREASE), XFM_degree_error(6)}) {
        ASSERT_NE(e, nullptr);
        hx::journal().clear();
        hx::xfm::program_next(nullptr, "rebuild").returns(e->code);
        settings->u_degree = 1;
        hx::user().answer(1);
        XFM_u_degree_act_cb(nullptr, &data);
        EXPECT_TRUE(message_shown(e->title, e->lines[0])) << e->code;
        EXPECT_EQ(settings->u_degree, 3) << e->code;
    }
    EXPECT_EQ(XFM_degree_error(12345), nullptr);
}

// Change Degree with two objects commits both and waits for one pick;
// Insert Knot with two prompts that only one object can be selected.
TEST_F(XfmStructureTest, OneObjectModesDropSeveralObjects) {
    edit({{XSPL_c, face}, {XCPL_c, curve}});
    settings->change_degree = 1;
    XFM_degree_change_cb(nullptr, &data);
    EXPECT_EQ(data.n_objects, 0);
    EXPECT_EQ(calls("XFM_commit"), 2u);
    EXPECT_TRUE(prompted("Only one object can be selected when change degree"));
    EXPECT_EQ(data.n_marks, 1);

    settings->change_degree = 0;
    XFM_degree_change_cb(nullptr, &data);
    ASSERT_EQ(add_selected_entity(0, nullptr, face, &data), 0);
    ASSERT_EQ(add_selected_entity(0, nullptr, curve, &data), 0);
    ASSERT_EQ(data.n_objects, 2);
    settings->insert_knot = 1;
    XFM_insert_knot_cb(nullptr, &data);
    EXPECT_TRUE(prompted("Only one object can be selected when insert knot"));
    EXPECT_EQ(data.n_objects, 0);
}

// Insert Knot on one face: the position previews at its fraction, the
// button inserts, and switching off applies the change on a new object.
TEST_F(XfmStructureTest, InsertKnotOnOneFace) {
    edit({{XSPL_c, face}});
    settings->insert_knot = 1;
    settings->knot_pos = 20;
    XFM_insert_knot_cb(nullptr, &data);
    EXPECT_EQ(data.descriptor->mode, 18);
    EXPECT_EQ(data.knot_degree_active, 1);
    settings->knot_pos = 50;
    XFM_knot_position_cb(&data);
    XFM_insert_knot_now_cb(&data);
    const hx::xfm::Structure* st = hx::xfm::structure_of(data.objects[0]);
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(st->knots_inserted, 1);
    EXPECT_DOUBLE_EQ(st->last_knot, 0.5);
    // A position at the end of the range is taken just inside it.
    settings->knot_pos = 100;
    XFM_insert_knot_now_cb(&data);
    EXPECT_DOUBLE_EQ(st->last_knot, 0.99);
    XFM_s* before = data.objects[0];
    settings->insert_knot = 0;
    XFM_insert_knot_cb(nullptr, &data);
    EXPECT_EQ(data.knot_degree_active, 0);
    EXPECT_NE(data.objects[0], before);
    EXPECT_TRUE(hx::journal().contains("XFM_apply_degree_change"));
}

// Falloff with two curves drops them; the falloff shape before any falloff
// drag does nothing and after one re-applies it; the proportional shape
// likewise waits for a drag.
TEST_F(XfmStructureTest, FalloffAndProportionalShapes) {
    const tag_t second = hx::entity::create_curve(part, ENTITY_TYPE_SPLINE);
    hx::skin::set_curve_points(second, {{0, 5, 0}, {1, 5, 0}, {2, 5, 0}});
    edit({{XCPL_c, curve}, {XCPL_c, second}});
    settings->falloff = 1;
    XFM_fall_off_cb(nullptr, &data);
    EXPECT_TRUE(prompted("Only one object can be selected when using Falloff"));
    EXPECT_EQ(data.n_objects, 0);
    EXPECT_EQ(hx::xfm::objects().size(), 0u);

    ASSERT_EQ(add_selected_entity(0, nullptr, face, &data), 0);
    XFM_fall_off_cb(nullptr, &data);
    EXPECT_EQ(data.falloff_on, 1);
    settings->falloff_value = 4;
    XFM_falloff_scale_cb(&data);
    EXPECT_FALSE(hx::journal().contains("XFM_apply_falloff"));
    data.descriptor->anchor_pole = 2;
    XFM_falloff_scale_cb(&data);
    EXPECT_TRUE(hx::journal().contains("XFM_apply_falloff"));
    XFM_falloff_reset_linear(&data);
    EXPECT_EQ(settings->falloff_value, 0);
    EXPECT_EQ(data.falloff_scale, 0);

    settings->falloff = 0;
    XFM_fall_off_cb(nullptr, &data);
    EXPECT_EQ(data.falloff_on, 0);
    EXPECT_EQ(data.descriptor->anchor_pole, -1);
    settings->prop_move = 1;
    XFM_propmov_cb(nullptr, &data);
    ASSERT_EQ(hx::xfm::select_poles(data.objects[0], {5}), 0);
    settings->prop_value = 3;
    XFM_prop_scale_cb(&data);
    EXPECT_FALSE(hx::journal().contains("XFM_move_proportional"));
    EXPECT_DOUBLE_EQ(data.prop_data->falloff_value[1], 3);
    data.descriptor->fair_done = 1;
    XFM_prop_scale_cb(&data);
    EXPECT_TRUE(hx::journal().contains("XFM_move_proportional"));
}

// The fair window: 3 typed into Before U is the word 4, kept for the next
// run and told to the list object; -5 shows 0 and changes nothing; a pole
// whose weight is 1e-11 keeps its normal handle.
TEST_F(XfmStructureTest, FairWindowAndPoleSizes) {
    edit({{XSPL_c, face}});
    settings->prop_move = 1;
    XFM_propmov_cb(nullptr, &data);
    QJUI_value_cb_s typed{};
    typed.integer = 3;
    XFM_befu_act_cb(&data, &typed);
    EXPECT_EQ(data.prop_data->fair_before_u, 4);
    int kept[2][2] = {};
    xfm_ask_fair_window_modal(kept);
    EXPECT_EQ(kept[0][0], 4);
    ASSERT_NE(hx::xfm::dialog_list(data.edit_list), nullptr);
    EXPECT_EQ(hx::xfm::dialog_list(data.edit_list)->fair_window[0], 4);
    typed.integer = -5;
    XFM_aftu_act_cb(&data, &typed);
    EXPECT_EQ(settings->fair_after_u, 0);
    EXPECT_EQ(data.prop_data->fair_after_u, 1);

    hx::xfm::program(nullptr, "compute_fair_weights").out(0, 1e-11).out(1, -0.5);
    XFM_change_fair_poles_size(&data);
    XFM_PNT_s** handles = m(data.objects[0]).ask_pole_handles(data.objects[0]);
    EXPECT_FALSE(XFM_PNT_is_enlarged(handles[0]));
    EXPECT_TRUE(XFM_PNT_is_enlarged(handles[1]));
    EXPECT_FALSE(XFM_PNT_is_enlarged(handles[2]));
    XFM_restore_fair_poles_size(&data);
    EXPECT_FALSE(XFM_PNT_is_enlarged(handles[1]));

    EXPECT_EQ(XFM_if_all_crvs(&data), false);
    EXPECT_EQ(xfm_ask_more_opts_modal(), 0);
    for (int k = 0; k < 3; ++k) xfm_set_more_opts_modal();
    EXPECT_EQ(xfm_ask_more_opts_modal(), 1);
}

// The handle popup by movement type: the axes (and planes) with the current
// direction checked, a separator and Redo; Redo alone for the normal and
// polygon moves.
TEST_F(XfmStructureTest, HandlePopupEntries) {
    edit({{XSPL_c, face}});
    struct Case {
        int move_type, direction;
        std::vector<std::string> entries;
        std::string checked;
    } cases[] = {
        {1, 4, {"Xc", "Yc", "Zc", "-", "Redo"}, "Yc"},
        {0, 7, {"Xc", "Yc", "Zc", "Xc-Yc", "Xc-Zc", "Yc-Zc", "-", "Redo"}, "Xc-Yc"},
        {3, 1, {"Redo"}, ""},
    };
    for (const Case& c : cases) {
        settings->move_type = c.move_type;
        settings->direction = c.direction;
        DYN_POP_manager_list_s* list = nullptr;
        XFM_load_handle_popup(&data, &list);
        ASSERT_NE(list, nullptr);
        std::vector<std::string> shown;
        std::string checked;
        for (const auto& e : hx::popup_list::entries(list)) {
            shown.push_back(e.kind == DYN_POP_SEPARATOR_ITEM ? "-" : e.path);
            if (e.checked) checked = e.path;
            EXPECT_EQ(e.item->presentation, 2) << e.path;
        }
        EXPECT_EQ(shown, c.entries) << c.move_type;
        EXPECT_EQ(checked, c.checked) << c.move_type;
        hx::popup_list::free_list(list);
    }
    settings->move_type = 0;
    XFM_popup_direction(&data, XFM_DIR_Y);
    EXPECT_EQ(settings->direction, XFM_DIR_Y);
    EXPECT_EQ(data.descriptor->direction[1], 1.0);
}

// Move Points on a curve that would lose its feature's parameters: "&No"
// leaves the switch off and the object as it was; Yes replaces it by an
// edit of its defining points. Revert stops at a curve as the first object.
TEST_F(XfmStructureTest, MovePointsQuestionAndRevert) {
    edit({{XCPL_c, curve}, {XSPL_c, face}});
    ASSERT_NE(curve_feature(), nullptr);
    XFM_s* before = data.objects[0];
    settings->edit_points = 1;
    hx::user().answer(3);
    XFM_move_points_cb(nullptr, &data);
    EXPECT_TRUE(message_shown("R-Odid", "This operation removes parameters from the curve feature."));
    EXPECT_EQ(settings->edit_points, 0);
    EXPECT_EQ(data.move_points, 0u);
    EXPECT_EQ(data.objects[0], before);

    ASSERT_EQ(hx::xfm::select_poles(data.objects[1], {0}), 0);
    TRASNF_DESCRIPTOR_s d = *data.descriptor;
    d.mode = 0, d.value = 1, d.direction[2] = 1;
    int status = 0;
    m(data.objects[1]).move(data.objects[1], &d, 0, &status);
    ASSERT_EQ(pole(face, 0, 0), (std::array<double, 3>{0, 0, 1}));
    XFM_revert_action_cb(&data);
    EXPECT_EQ(pole(face, 0, 0), (std::array<double, 3>{0, 0, 1}));
    EXPECT_FALSE(hx::journal().contains("XFM_GEOM_revert"));

    settings->edit_points = 1;
    hx::user().answer(1);
    XFM_move_points_cb(nullptr, &data);
    EXPECT_EQ(data.move_points, 1u);
    EXPECT_EQ(class_of(data.objects[0]), "XCPT");
    EXPECT_EQ(class_of(data.objects[1]), "XSPT");
    EXPECT_EQ(data.keep_changes_on_cancel, 1);
    EXPECT_TRUE(hx::xfm::dialog_list(data.edit_list)->move_points);
}

class XfmStructureDialogTest : public HostTest {
protected:
    FixturePart part{"xform"};
};

// In the dialog: Rotate makes Falloff and Proportional Movement insensitive;
// Proportional Movement makes Rotate and Scale insensitive; Move Points
// leaves Translate the only movement type.
TEST_F(XfmStructureDialogTest, SwitchesAndMovementTypesExcludeEachOther) {
    XFM_movtype_reset_module_state();
    hx::user()
        .set(1, "1")  // Rotate
        .inspect([] {
            const auto d = hx::dialog::current();
            EXPECT_FALSE(d.at(5).sensitive);
            EXPECT_FALSE(d.at(6).sensitive);
        })
        .set(1, "0")
        .set(6, "1")  // Proportional Movement
        .inspect([] {
            const auto d = hx::dialog::current();
            EXPECT_FALSE(d.at(1).entry_sensitive.at(1));
            EXPECT_FALSE(d.at(1).entry_sensitive.at(2));
            EXPECT_TRUE(d.at(1).entry_sensitive.at(3));
            EXPECT_TRUE(d.at(31).visible);
            EXPECT_FALSE(d.at(4).sensitive);
        })
        .set(6, "0")
        .set(10, "1")  // Move Points
        .inspect([] {
            const auto d = hx::dialog::current();
            EXPECT_TRUE(d.at(1).entry_sensitive.at(0));
            for (int type = 1; type <= 4; ++type) EXPECT_FALSE(d.at(1).entry_sensitive.at(static_cast<std::size_t>(type))) << type;
            EXPECT_FALSE(d.at(5).sensitive);
        })
        .press("Cancel");
    EPE_ui_main();
    EXPECT_EQ(hx::user().pending(), 0u);
}

// Insert Knot with two curves picked drops both and keeps the Advanced
// switches insensitive until it is switched off again.
TEST_F(XfmStructureDialogTest, InsertKnotWithTwoObjectsLocksTheSwitches) {
    tag_t curves[2];
    for (int k = 0; k < 2; ++k) {
        curves[k] = hx::entity::create_curve(part.tag(), ENTITY_TYPE_SPLINE);
        hx::skin::set_curve_points(curves[k], {{0, 2.0 * k, 0}, {1, 2.0 * k + 1, 0}, {2, 2.0 * k, 0}, {3, 2.0 * k + 1, 0}});
        hx::pick(curves[k]);
    }
    hx::user()
        .set(9, "1")
        .inspect([] {
            const auto d = hx::dialog::current();
            EXPECT_TRUE(hx::xfm::objects().empty());
            for (int item = 4; item <= 8; ++item) EXPECT_FALSE(d.at(item).sensitive) << item;
        })
        .set(9, "0")
        .inspect([] {
            const auto d = hx::dialog::current();
            for (int item = 4; item <= 8; ++item) EXPECT_TRUE(d.at(item).sensitive) << item;
        })
        .press("Cancel");
    EPE_ui_main();
    EXPECT_TRUE(hx::journal().contains("mtPromptArea", "Only one object can be selected when insert knot"));
    EXPECT_EQ(hx::user().pending(), 0u);
}

// With only curves edited, Proportional Movement leaves Before V, After V
// and All V insensitive.
TEST_F(XfmStructureDialogTest, CurvesOnlyLeaveTheVWindowInsensitive) {
    const tag_t curve = hx::entity::create_curve(part.tag(), ENTITY_TYPE_SPLINE);
    hx::skin::set_curve_points(curve, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}});
    hx::pick(curve);
    hx::user()
        .set(6, "1")
        .inspect([] {
            const auto d = hx::dialog::current();
            ASSERT_EQ(hx::xfm::objects().size(), 1u);
            for (int item : {34, 35, 36}) EXPECT_FALSE(d.at(item).sensitive) << item;
            EXPECT_TRUE(d.at(31).sensitive);
        })
        .set(6, "0")
        .press("Cancel");
    EPE_ui_main();
    EXPECT_EQ(hx::user().pending(), 0u);
}

}  // namespace
