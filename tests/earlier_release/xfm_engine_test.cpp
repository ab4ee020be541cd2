// The R-Odid engine without its dialog: the gesture masks a pick leaves, the
// pivot of the active objects, the dialog's redo of drag steps and what the
// feature update is told of an edited entity.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "earlier_release/freeform/xfm_ui_ops.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_layout.h"
#include "hxdisplay/dss_temp.h"
#include "hxdisplay/dss_view.h"
#include "hxmath/wcs.h"
#include "hxmodel/xfm_hooks.h"
#include "hxmodelgeom/stybld.h"
#include "hxentity/entity.h"
#include "hxentity/topology.h"
#include "hxeval/bsurf.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "hxsteps/curve_ui.h"
#include "hxuihelp/edit_list_state.h"
#include "hxundo/undo.h"
#include "standin/scripted_user.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "support/host_fixture.h"

namespace {

TEST(XfmGestureMask, ByPickModeContinuityAndPlanarOnly) {
    using K = XFM_pick_kind;
    struct Case {
        K kind;
        int mode;
        bool kc, planar;
        int mask;
    } cases[] = {
        {K::object, 0, false, false, 0x10984B4},
        {K::object, 17, false, false, 0x10984B4 & ~0x1800000},
        {K::rectangle, 0, true, false, 0x10984B4},
        {K::rectangle, 17, false, false, 0x10984B4 & ~0x1800000},
        {K::point_handle, 1, false, false, 0x110484},
        {K::point_handle, 1, false, true, 0x110484 | 0x14},
        {K::point_handle, 7, false, true, 0x184B6},
        {K::point_handle, 10, true, false, 0x118492},
        {K::point_handle, 12, true, false, 0x118492},
        {K::point_handle, 0, false, true, 0x10984B4},
        {K::point_handle, 17, false, false, 0x10984B4 & ~0x1800000},
        {K::polyline, 1, false, true, -1},
        {K::polyline, 7, false, false, 0x184B6},
        {K::polyline, 11, true, false, 0x118492},
        {K::handle_deselect, 10, true, false, 0x18404},
        {K::handle_deselect, 1, false, false, 0x110484},
        {K::handle_deselect, 0, false, false, -1},
        {K::rectangle_deselect, 11, true, false, 0x150436},
        {K::rectangle_deselect, 1, false, false, 0x110484},
        {K::rectangle_deselect, 7, false, false, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XFM_gesture_mask(c.kind, c.mode, c.kc, c.planar), c.mask)
            << "kind " << static_cast<int>(c.kind) << " mode " << c.mode << " kc " << c.kc << " planar " << c.planar;
}

class XfmEngineTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("model.prt");
        hx::part::set_work_part(part);
        ASSERT_EQ(XFM__init_all_schemas(), 0);
        const tag_t body = hx::topology::create_grid(part, 1, 1);
        face = hx::entity::find(body)->faces.front();
        std::vector<double> poles;  // 4 x 5 poles at (i, j, 0)
        for (int j = 0; j < 5; ++j)
            for (int i = 0; i < 4; ++i) poles.insert(poles.end(), {double(i), double(j), 0.0, 1.0});
        BSURF_DATA* s = nullptr;
        ASSERT_EQ(BSURF_create(4, 5, 3, 3, nullptr, nullptr, poles.data(), false, false, &s), 0);
        ASSERT_TRUE(hx::geom::bind_face_surface(face, s));
        ev4350(s);
        curve = hx::entity::create_curve(part, ENTITY_TYPE_SPLINE);
        hx::skin::set_curve_points(curve, {{10, 0, 0}, {11, 0, 0}, {12, 0, 0}});
    }
    void TearDown() override {
        if (data.descriptor != nullptr) {
            CURVE_UI_local_update_end(data.n_objects, data.display_data);
            xfm_data_free(&data);
        }
        SM_free(data.objects);
        HostTest::TearDown();
    }
    // A session record over edit objects of the entities, started.
    void edit(std::vector<std::pair<Norvik::OM::ClassId, tag_t>> entities) {
        data.settings = XFM_ask_settings();
        data.n_objects = static_cast<int>(entities.size());
        data.objects = static_cast<XFM_s**>(SM_alloc_persistent(sizeof(XFM_s*) * entities.size()));
        for (std::size_t i = 0; i < entities.size(); ++i) {
            XFM_create_s context{entities[i].second, 0, nullptr};
            const auto cls = entities[i].first;
            data.objects[i] = reinterpret_cast<XFM_s*>(OM_ask_class_descriptor(cls)->create(cls, &context));
            ASSERT_NE(data.objects[i], nullptr);
        }
        xfm_data_re_init(&data);
        xfm_start(&data);
    }
    static const XFM_methods_s& m(XFM_s* o) { return *XFM_ask_methods(o); }
    static int marks() {
        UNDO_QJ_mark_pair_t* list = nullptr;
        int count = 0;
        UNDO_QJ_ask_mark_list(2, &list, &count);
        SM_free(list);
        return count;
    }

    XFM_DATA_s data{};
    tag_t part = NULL_TAG, face = NULL_TAG, curve = NULL_TAG;
};

// The pivot is the mean of the active objects' centres: an inactive object
// neither pulls it nor counts in the division.
TEST_F(XfmEngineTest, SelectionCentreIsTheMeanOfTheActiveObjects) {
    edit({{XSPL_c, face}, {XCPL_c, curve}});
    std::array<double, 3> face_centre{}, curve_centre{};
    m(data.objects[0]).ask_center(data.objects[0], face_centre.data());
    m(data.objects[1]).ask_center(data.objects[1], curve_centre.data());
    ASSERT_NE(face_centre[0], curve_centre[0]);

    get_selection_center(&data);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(data.descriptor->center[i], (face_centre[i] + curve_centre[i]) / 2, 1e-9);

    m(data.objects[1]).activate(data.objects[1], 0, 0);
    get_selection_center(&data);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(data.descriptor->center[i], face_centre[i], 1e-9) << i;
}

// Redo with nothing to redo takes its step mark back; a redo that redid a
// step keeps it as one more step of the dialog.
TEST_F(XfmEngineTest, RedoLeavesAMarkOnlyWhenAStepWasRedone) {
    edit({{XSPL_c, face}});
    data.n_marks = 1;
    data.session_mark = UNDO_QJ_set_mark(UNDO_QJ_visible, XFM_MARK_NAME);
    const int before = marks();
    XFM_redo(&data);
    EXPECT_EQ(marks(), before);
    EXPECT_EQ(data.n_marks, 1);
    EXPECT_EQ(data.redo_in_progress, 0);

    hx::xfm::program(data.objects[0], "redo").returns(0);
    XFM_redo(&data);
    EXPECT_EQ(marks(), before + 1);
    EXPECT_EQ(data.n_marks, 2);
    EXPECT_NE(data.first_drag_mark, 0);
    const auto& calls = hx::xfm::calls();
    const bool modified = std::any_of(calls.begin(), calls.end(), [](const hx::xfm::Call& c) {
        return c.method == "set_modified" && !c.fields.empty() && c.fields.front() == "on=1";
    });
    EXPECT_TRUE(modified);
    UNDO_QJ_delete_to_mark(data.session_mark, XFM_MARK_NAME);
}

// An entity that is no face or edge of a feature is logged as changed itself.
TEST_F(XfmEngineTest, CurveIsLoggedAsAChangedEntity) {
    EXPECT_EQ(xfm_log_object_to_update(curve), 0);
    EXPECT_EQ(hx::journal().count("UPDATE_log_entity_changed"), 1);
    EXPECT_EQ(hx::journal().count("UPDATE_log_object_to_update"), 0);
}

// The descriptor's frame from the WCS: the settings' plane choice turns the
// rows (X-Z gives Z, X, Y; Y-Z gives Y, Z, X; X-Y and anything else keep
// them); the principal plane is the WCS itself; the view vector is the work
// view's normal with the origin at 0.
TEST_F(XfmEngineTest, FramesFromTheWcsAndTheWorkView) {
    edit({{XSPL_c, face}});
    const double origin[3] = {1, 2, 3};
    const double wcs[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};  // X, Y, Z rows
    ASSERT_TRUE(hx::wcs::set(origin, wcs));
    const std::array<int, 3> X{0, 1, 0}, Y{-1, 0, 0}, Z{0, 0, 1};
    struct Case {
        int direction;
        std::array<std::array<int, 3>, 3> rows;
    } cases[] = {{6, {Z, X, Y}}, {7, {X, Y, Z}}, {8, {Y, Z, X}}, {1, {X, Y, Z}}};
    for (const Case& c : cases) {
        data.settings->direction = c.direction;
        std::fill_n(data.descriptor->matrix, 9, 9.0);
        get_current_WCS_plane(&data);
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(data.descriptor->matrix[3 * r + k], c.rows[r][k], 1e-12) << c.direction << " " << r;
        for (int k = 0; k < 3; ++k) EXPECT_EQ(data.descriptor->origin[k], origin[k]);
    }
    std::fill_n(data.descriptor->matrix, 9, 9.0);
    get_current_principal_WCS_plane(&data);
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(data.descriptor->matrix[k], wcs[k], 1e-12) << k;

    double view[9];
    ASSERT_EQ(DSS_VIEW_ask_3x3(LAYOUT_ask_current_work_view(DISPLAY_ask_current_layout()), view), 0);
    get_current_view_vector(&data);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(data.descriptor->matrix[k], view[k]);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(data.descriptor->direction[k], view[6 + k]);
        EXPECT_EQ(data.descriptor->origin[k], 0.0);
    }
}

// The pivot the user gives becomes the centre; leaving the prompt without a
// point keeps the one there was. The objects' own centre is shown with one
// marker in the contrast colour.
TEST_F(XfmEngineTest, PivotFromTheUserOrFromTheObjects) {
    edit({{XSPL_c, face}});
    hx::user().position(4, 5, 6);
    define_pivot_point(&data);
    EXPECT_EQ((std::array<double, 3>{data.descriptor->center[0], data.descriptor->center[1], data.descriptor->center[2]}),
              (std::array<double, 3>{4, 5, 6}));
    hx::user().answer(2);
    define_pivot_point(&data);
    EXPECT_EQ(data.descriptor->center[0], 4);

    save_object_center(&data);
    std::array<double, 3> expected{};
    m(data.objects[0]).write_center(data.objects[0], expected.data());
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(data.descriptor->center[k], expected[k], 1e-12);
    std::vector<hx::temp::Drawing> markers;
    for (const auto& label : hx::temp::labels())
        for (const auto& d : label.drawings)
            if (d.kind == "markers") markers.push_back(d);
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0].colour, xfm_get_bcui_contrast_color());
    ASSERT_EQ(markers[0].points.size(), 3u);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(markers[0].points[k], expected[k], 1e-12);
}

// After the host regenerated the geometry, a face's edit reloads its surface
// when the dynamic update is on (either setting); a curve's never does.
TEST_F(XfmEngineTest, ReloadAfterAnUpdateFollowsTheDynamicUpdateSetting) {
    edit({{XSPL_c, face}, {XCPL_c, curve}});
    for (const int setting : {0, 1, 2}) {
        hx::program("CURVE_UI_ask_DynamicUpdate").out(0, setting);
        const std::size_t from = hx::xfm::calls().size();
        XFM_process_dynamic_update_after_update(&data);
        std::vector<const XFM_s*> reloaded, redisplayed;
        const auto& calls = hx::xfm::calls();
        for (std::size_t i = from; i < calls.size(); ++i) {
            if (calls[i].method == "reload_geometry") reloaded.push_back(calls[i].object);
            if (calls[i].method == "redisplay") redisplayed.push_back(calls[i].object);
        }
        const std::vector<const XFM_s*> expected =
            setting == 0 ? std::vector<const XFM_s*>{} : std::vector<const XFM_s*>{data.objects[0]};
        EXPECT_EQ(reloaded, expected) << setting;
        EXPECT_EQ(redisplayed, expected) << setting;
    }
}

// Drags on a pole handle of a face, delivered to the engine's gesture
// callback as the host delivers them.
class XfmDragTest : public XfmEngineTest {
protected:
    void SetUp() override {
        XfmEngineTest::SetUp();
        edit({{XSPL_c, face}});
        data.session_mark = UNDO_QJ_set_mark(UNDO_QJ_visible, XFM_MARK_NAME);
        data.selection = &selection;
        GIT_init_context(&selection, &data);
        GIT_register_gesture_cb(&selection, XFM_gesture_cb);
        GIT_register_drag_filter_cb(&selection, XFM_drag_filter, &data);
        ASSERT_EQ(hx::xfm::select_poles(data.objects[0], {1}), 0);
    }
    void TearDown() override {
        hx::gesture::forget(&selection);
        UNDO_QJ_delete_to_mark(data.session_mark, XFM_MARK_NAME);
        XfmEngineTest::TearDown();
    }
    tag_t pole_handle(int pole) {
        XFM_s* o = data.objects[0];
        return XFM_PNT_ask_display(m(o).ask_pole_handles(o)[pole]);
    }
    void drag(std::vector<hx::GesturePoint> path, int modifier = 0) {
        hx::DragAction a;
        a.object = pole_handle(1);
        a.path = std::move(path);
        a.modifier = modifier;
        hx::gesture::perform(a);
    }
    // The descriptors the object's move calls were handed, in order.
    // Since `from`.
    std::vector<TRASNF_DESCRIPTOR_s> moves() const {
        std::vector<TRASNF_DESCRIPTOR_s> out;
        const auto& calls = hx::xfm::calls();
        for (std::size_t i = from; i < calls.size(); ++i)
            if (calls[i].method == "move") out.push_back(calls[i].descriptor);
        return out;
    }
    std::vector<std::string> methods_called() const {
        std::vector<std::string> out;
        const auto& calls = hx::xfm::calls();
        for (std::size_t i = from; i < calls.size(); ++i) out.push_back(calls[i].method);
        return out;
    }
    QJUI_selection_s selection{};
    std::size_t from = 0;
};

// Each mode turns the same kind of motion into its own scalar: a distance
// along the unit drag direction, a ratio of distances from the pivot, or the
// signed angle in degrees round the pivot; modifier 2 in mode 0 holds the
// drag to the dominant screen axis.
TEST_F(XfmDragTest, DescriptorValueAndDirectionPerMode) {
    const double c[2] = {1.5, 2.0};  // the pivot the scale and rotation cases set
    const double vx = 1 - c[0], vy = 0 - c[1];  // the press, seen from the pivot
    struct Case {
        const char* name;
        int mode;
        int modifier;
        hx::GesturePoint motion;
        double value;
        std::array<double, 3> direction;  // checked for the translations
    } cases[] = {
        {"translate up", 0, 0, {1, 1}, 1.0, {0, 1, 0}},
        {"translate diagonally", 0, 0, {2, 1}, std::sqrt(2.0), {std::sqrt(0.5), std::sqrt(0.5), 0}},
        {"vertical hold", 0, 2, {1.3, 2}, 2.0, {0, 1, 0}},
        {"horizontal hold", 0, 2, {3, 0.4}, 2.0, {1, 0, 0}},
        {"scale away from the pivot", 2, 0, {c[0] + 2 * vx, c[1] + 2 * vy}, 2.0, {}},
        {"scale towards the pivot", 3, 0, {c[0] + 0.5 * vx, c[1] + 0.5 * vy}, 0.5, {}},
        {"rotate a quarter turn anticlockwise", 6, 0, {c[0] - vy, c[1] + vx}, 90.0, {}},
        {"rotate thirty degrees clockwise", 6, 0,
         {c[0] + vx * std::cos(-M_PI / 6) - vy * std::sin(-M_PI / 6),
          c[1] + vx * std::sin(-M_PI / 6) + vy * std::cos(-M_PI / 6)},
         -30.0, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        from = hx::xfm::calls().size();
        data.descriptor->mode = k.mode;
        data.descriptor->pivot_kind = 0;  // the pivot is the one set here
        data.descriptor->center[0] = c[0];
        data.descriptor->center[1] = c[1];
        drag({{1, 0}, k.motion, k.motion}, k.modifier);
        const auto moved = moves();
        ASSERT_FALSE(moved.empty());
        const TRASNF_DESCRIPTOR_s& d = moved.front();
        EXPECT_EQ(d.mode, k.mode);
        EXPECT_NEAR(d.value, k.value, 1e-6);
        if (k.mode == 0) {
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(d.direction[i], k.direction[i], 1e-6) << i;
        }
        EXPECT_EQ(d.pole_index, 1);
        // The poles go back for the next case.
        UNDO_QJ_undo_to_mark(data.session_mark, XFM_MARK_NAME);
        data.n_marks = 1;
    }
}

// The objects hear of a scale drag in the host's order: begin_scale before
// the move begins, continue_scale before each move.
TEST_F(XfmDragTest, ScaleDragCallsTheObjectInOrder) {
    from = hx::xfm::calls().size();
    data.descriptor->mode = 2;
    drag({{1, 0}, {1, -1}, {1, -1}});
    const auto called = methods_called();
    auto at = [&](const char* name) { return std::find(called.begin(), called.end(), name) - called.begin(); };
    EXPECT_LT(at("begin_scale"), at("begin_move"));
    EXPECT_LT(at("begin_move"), at("drag_started"));
    EXPECT_LT(at("drag_started"), at("continue_scale"));
    EXPECT_LT(at("continue_scale"), at("move"));
    EXPECT_NE(at("show_drag_feedback"), static_cast<std::ptrdiff_t>(called.size()));
}

// A scale drag pressed on the pivot scales by 1: the poles stay, rather than
// collapsing onto the pivot by 0.001.
TEST_F(XfmDragTest, ScaleFromThePivotKeepsTheSize) {
    from = hx::xfm::calls().size();
    data.descriptor->mode = 2;
    data.descriptor->pivot_kind = 0;
    data.descriptor->center[0] = 1;
    data.descriptor->center[1] = 0;
    drag({{1, 0}, {2, 2}, {2, 2}});
    const auto moved = moves();
    ASSERT_FALSE(moved.empty());
    EXPECT_DOUBLE_EQ(moved.front().value, 1.0);
}

// With the dynamic update on, an object without dependents is redisplayed
// after its move on even drag steps only; with it off, after every move.
TEST_F(XfmDragTest, RedisplayDuringADragFollowsTheDynamicUpdate) {
    struct Case {
        int setting;
        std::vector<bool> redisplayed;  // by drag step
    } cases[] = {{2, {true, false, true, false}}, {0, {true, true, true, true}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.setting);
        hx::program("CURVE_UI_ask_DynamicUpdate").out(0, k.setting);
        from = hx::xfm::calls().size();
        drag({{1, 0}, {1, 0.5}, {1, 1}, {1, 1.5}, {1, 2}, {1, 2}});
        const auto called = methods_called();
        std::vector<bool> redisplayed;
        for (std::size_t i = 0; i < called.size(); ++i)
            if (called[i] == "move") redisplayed.push_back(i + 1 < called.size() && called[i + 1] == "redisplay");
        EXPECT_EQ(redisplayed, k.redisplayed);
        UNDO_QJ_undo_to_mark(data.session_mark, XFM_MARK_NAME);
        data.n_marks = 1;
    }
}

// The drag starts exactly on the handle: a press beside it is moved onto it,
// so that the vertical hold of modifier 2 keeps the handle's own screen x.
TEST_F(XfmDragTest, ADragStartsExactlyOnItsHandle) {
    from = hx::xfm::calls().size();
    data.descriptor->mode = 0;
    drag({{1.2, 0.1}, {1.5, 2}, {1.5, 2}}, 2);
    const auto moved = moves();
    ASSERT_FALSE(moved.empty());
    EXPECT_NEAR(moved.front().value, 2.0, 1e-6);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(moved.front().direction[i], (i == 1 ? 1.0 : 0.0), 1e-6) << i;
}

// With no active object a drag is refused whole: no step mark, no move.
TEST_F(XfmDragTest, DragWithNoActiveObjectLeavesNothing) {
    m(data.objects[0]).activate(data.objects[0], 0, 0);
    from = hx::xfm::calls().size();
    const int before = marks();
    drag({{1, 0}, {2, 1}, {2, 1}});
    EXPECT_TRUE(moves().empty());
    EXPECT_EQ(marks(), before);
    EXPECT_EQ(data.n_marks, 0);
    std::array<double, 3> p{};
    ASSERT_TRUE(hx::xfm::entity_pole(face, 1, 0, p.data()));
    EXPECT_EQ(p, (std::array<double, 3>{1, 0, 0}));
}

// With Plane of Curve (mode 1, planar only) a drag moves the planar curves
// in their own plane and leaves a curve that is not planar where it was.
TEST_F(XfmEngineTest, PlaneOfCurveMovesOnlyPlanarCurves) {
    const tag_t flat = hx::entity::create_curve(part, ENTITY_TYPE_SPLINE);
    hx::skin::set_curve_points(flat, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
    const tag_t twisted = hx::entity::create_curve(part, ENTITY_TYPE_SPLINE);
    hx::skin::set_curve_points(twisted, {{0, 3, 0}, {1, 3, 1}, {1, 4, 0}, {0, 4, 1}});
    edit({{XCPL_c, flat}, {XCPL_c, twisted}});
    double plane[9];
    EXPECT_FALSE(xfm_obj_is_planar_curve(data.objects[1], plane));
    ASSERT_TRUE(xfm_obj_is_planar_curve(data.objects[0], plane));
    EXPECT_NEAR(std::fabs(plane[8]), 1.0, 1e-9);  // the XY plane's normal

    data.session_mark = UNDO_QJ_set_mark(UNDO_QJ_visible, XFM_MARK_NAME);
    QJUI_selection_s selection{};
    data.selection = &selection;
    GIT_init_context(&selection, &data);
    GIT_register_gesture_cb(&selection, XFM_gesture_cb);
    GIT_register_drag_filter_cb(&selection, XFM_drag_filter, &data);
    ASSERT_EQ(hx::xfm::select_poles(data.objects[0], {1}), 0);
    data.descriptor->mode = 1;
    data.planar_only = 1;
    const std::size_t from = hx::xfm::calls().size();
    hx::DragAction a;
    a.object = XFM_PNT_ask_display(m(data.objects[0]).ask_pole_handles(data.objects[0])[1]);
    a.path = {{1, 1}, {1.5, 1.5}, {1.5, 1.5}};
    hx::gesture::perform(a);
    std::vector<const XFM_s*> moved;
    const auto& calls = hx::xfm::calls();
    for (std::size_t i = from; i < calls.size(); ++i)
        if (calls[i].method == "move") {
            moved.push_back(calls[i].object);
            EXPECT_NEAR(std::fabs(calls[i].descriptor.matrix[8]), 1.0, 1e-9);
        }
    EXPECT_FALSE(moved.empty());
    EXPECT_EQ(std::count(moved.begin(), moved.end(), data.objects[1]), 0);
    hx::gesture::forget(&selection);
    UNDO_QJ_delete_to_mark(data.session_mark, XFM_MARK_NAME);
}

// Picks and rectangles through the gesture callback, from an empty edit.
class XfmPickTest : public XfmEngineTest {
protected:
    void SetUp() override {
        XfmEngineTest::SetUp();
        data.settings = XFM_ask_settings();
        data.objects = static_cast<XFM_s**>(SM_alloc_persistent(sizeof(XFM_s*)));
        xfm_data_re_init(&data);
        data.selection = &selection;
        GIT_init_context(&selection, &data);
        GIT_register_gesture_cb(&selection, XFM_gesture_cb);
    }
    void TearDown() override {
        hx::gesture::forget(&selection);
        SEL_clear_list(&selection);
        XfmEngineTest::TearDown();
    }
    void pick(tag_t object) {
        hx::PickAction a;
        a.object = object;
        hx::gesture::perform(a);
    }
    QJUI_selection_s selection{};
};

// Picking a face already edited takes its edit object up again instead of
// editing the face twice.
TEST_F(XfmPickTest, PickingAnEditedFaceAgainAddsNoObject) {
    pick(face);
    ASSERT_EQ(data.n_objects, 1);
    XFM_s* first = data.objects[0];
    m(first).activate(first, 0, 0);
    pick(face);
    EXPECT_EQ(data.n_objects, 1);
    EXPECT_EQ(data.objects[0], first);
    EXPECT_TRUE(m(first).is_active(first));
}

// A rectangle over a whole row catches its poles and its polyline; only the
// poles are selected, the row stays unselected.
TEST_F(XfmPickTest, RectangleSelectsOnlyPoles) {
    pick(face);
    ASSERT_EQ(data.n_objects, 1);
    hx::RubberBandAction band;
    band.from = {-0.3, -0.3};
    band.to = {3.3, 0.3};
    hx::gesture::perform(band);
    XFM_s* o = data.objects[0];
    EXPECT_EQ(m(o).ask_selected_count(o), 4);
    int rows = 0;
    for (tag_t t : hx::display::objects()) {
        if (!disp_obj_is_polyline(t)) continue;
        ++rows;
        EXPECT_FALSE(XFM_PLINE_is_selected(static_cast<XFM_PLINE_s*>(DISP_OBJ_ask_appl_data(t)))) << t;
    }
    EXPECT_EQ(rows, 5);
    EXPECT_EQ(data.drag_handle != NULL_TAG && disp_obj_is_point_handle(data.drag_handle), true);
}

// A face whose edit object cannot be made is not edited, and what its
// display block loaded is given back (the fixture's balance check of the
// curve display data would name it).
TEST_F(XfmPickTest, AFaceWhoseEditCannotBeMadeLeavesNothingLoaded) {
    const tag_t bare = hx::entity::find(hx::topology::create_grid(part, 1, 1))->faces.front();  // no B-surface
    pick(bare);
    EXPECT_EQ(hx::journal().count("xfm.refused"), 1);
    EXPECT_EQ(data.n_objects, 0);
    EXPECT_EQ(hx::journal().count("CURVE_UI_clean_display_data"), 1);
}

// Each object added puts its entity into the host's edit list (once) and
// marks the list in use, so that the host's edit looks at it.
TEST_F(XfmPickTest, AddedObjectsGoIntoTheHostEditList) {
    set_edit_list_state(false);
    pick(face);
    ASSERT_EQ(data.n_objects, 1);
    EXPECT_TRUE(ask_edit_list_state());
    EXPECT_TRUE(OM_is_member_of_tag_set(ask_edit_list(), face));
    pick(curve);
    ASSERT_EQ(data.n_objects, 2);
    EXPECT_TRUE(OM_is_member_of_tag_set(ask_edit_list(), curve));
    EXPECT_TRUE(OM_is_member_of_tag_set(ask_edit_list(), face));
    OM_delete_all_from_set(ask_edit_list());
    set_edit_list_state(false);
}

// Under a keep-continuity handle mode a curve's row and a face's single pole
// are refused (taken out of the selection, left unselected); any other
// handle, and every handle without such a mode, is selected.
TEST_F(XfmPickTest, HandleRefusedUnderKeepContinuity) {
    pick(face);
    pick(curve);
    ASSERT_EQ(data.n_objects, 2);
    auto handle = [](int entity_kind, bool row) {
        for (tag_t t : hx::display::objects())
            if (ask_entity_obj_type(t) == entity_kind && (row ? disp_obj_is_polyline(t) : disp_obj_is_point_handle(t)))
                return t;
        return NULL_TAG;
    };
    auto selected = [](tag_t t) {
        if (XFM_PNT_s* p = static_cast<XFM_PNT_s*>(disp_obj_is_point_handle(t) ? DISP_OBJ_ask_appl_data(t) : nullptr))
            return static_cast<bool>(XFM_PNT_is_selected(p));
        return static_cast<bool>(XFM_PLINE_is_selected(static_cast<XFM_PLINE_s*>(DISP_OBJ_ask_appl_data(t))));
    };
    struct Case {
        const char* what;
        bool keep_tangent;
        int mode, entity_kind;
        bool row, refused;
    } cases[] = {
        {"face pole, no handle mode", false, 0, 2, false, false},
        {"curve row, no handle mode", false, 0, 1, true, false},
        {"face pole, G1 handles", true, 10, 2, false, true},
        {"curve row, G1 handles", true, 10, 1, true, true},
        {"face row, G1 handles", true, 10, 2, true, false},
        {"curve pole, G1 handles", true, 10, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const tag_t t = handle(c.entity_kind, c.row);
        ASSERT_NE(t, NULL_TAG);
        data.keep_tangent_on = c.keep_tangent;
        data.descriptor->mode = c.mode;
        // The handle is the pick being handled, and held by the selection.
        SEL_selected_object_s picked;
        SEL_initialize_selected_object(&picked, t, 0, 0);
        GIT_set_picked_object(&selection, &picked, NULL_TAG, GIT_GESTURE_SELECT);
        SEL_add_to_list(&selection, t);
        EXPECT_EQ(check_invalid_handle_selection(&data), c.refused);
        SEL_list_p list = SEL_ask_list(&selection);
        EXPECT_EQ(SEL_find_in_list(list, t) >= 0, !c.refused);
        SEL_free_list(list);
        EXPECT_EQ(selected(t), !c.refused);
        SEL_find_and_remove_from_list(&selection, t);
        GIT_set_picked_object(&selection, nullptr, NULL_TAG, 0);
        if (XFM_PLINE_s* l = disp_obj_is_polyline(t) ? static_cast<XFM_PLINE_s*>(DISP_OBJ_ask_appl_data(t)) : nullptr)
            XFM_PLINE_set_selected(l, 0);
        else
            XFM_PNT_select(static_cast<XFM_PNT_s*>(DISP_OBJ_ask_appl_data(t)), 0);
    }
    data.keep_tangent_on = 0;
}

}  // namespace
