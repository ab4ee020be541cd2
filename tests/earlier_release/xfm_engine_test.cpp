// The R-Odid engine without its dialog: the gesture masks a pick leaves, the
// pivot of the active objects, the dialog's redo of drag steps and what the
// feature update is told of an edited entity.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "earlier_release/freeform/xfm_ui_ops.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxentity/topology.h"
#include "hxeval/bsurf.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "hxsteps/curve_ui.h"
#include "hxundo/undo.h"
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

}  // namespace
