// The translation tools of a studio spline: which tool a selected position
// gets, typed values in the tools' fields, and the translations their drags
// produce or refuse.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "handles/handle_client.h"
#include "hxdialog/gwif.h"
#include "hxentity/entity.h"
#include "hxeval/bsurf.h"
#include "hxmodel/bs_face_edit.h"
#include "hxgeom/smart_point.h"
#include "hxgeom/smart_scalar.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxundo/undo.h"
#include "hxundo/undo_log.h"
#include "studio_curves/stsp_classes.h"
#include "studio_curves/stsp_fixture.h"
#include "studio_curves/stsp_status.h"
#include "studio_curves/stsp_ui.h"
#include "studio_curves/stsp_ui_geometry.h"

namespace {

class StspToolsTest : public StspFixture {
protected:
    StspToolsTest() : StspFixture(STSP_UI_TYPE_THRU_POINTS) {}
    void SetUp() override {
        StspFixture::SetUp();
        with_selection();
    }
    tag_t on_curve(double t) { return on_line({0, -5, 0}, {0, 5, 0}, t); }
    static std::vector<double> xyz(Norvik::STSP_cnstr* c) {
        double v[3] = {};
        c->get_g0_or_g1_value(STSP_UI_CNSTR_G0, v);
        return {v[0], v[1], v[2]};
    }
    // The field box of a tool that is shown now (0 when none is).
    static int shown_box() {
        for (int id : hx::gwif::field_ids())
            if (auto box = hx::gwif::find(id); box && box->shown) return id;
        return 0;
    }
    static std::string shows(int box, int item) { return hx::gwif::find(box)->items.at(item).value; }
};

// A selected position gets the tool its point allows: in space the xyz
// tool, on a face the uv tool with both pairs of arrows, on a curve the uv
// tool with the arrows along the curve only.
TEST_F(StspToolsTest, EachPositionGetsTheToolItsPointAllows) {
    struct Case {
        const char* what;
        bool face, curve;
        bool uv;
        bool v_minus_shown;
    };
    const Case cases[] = {
        {"space", false, false, false, false},
        {"face", true, false, true, true},
        {"curve", false, true, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        SplinePtr s = spline_with(k.face ? on_face(0.5, 0.5) : k.curve ? on_curve(0.5) : point(0, 5));
        Norvik::STSP_cnstr* middle = members(*s)[1];
        Norvik::DYNCS* xyz_tool = nullptr;
        Norvik::DYNUV* uv_tool = nullptr;
        s->get_xyz_uv_tools(&xyz_tool, &uv_tool);
        s->display_xyz_uv_tool(marker(middle), false, false);
        tag_t xyz = NULL_TAG, uv = NULL_TAG;
        s->get_tool_g0_handles(&xyz, &uv);
        EXPECT_EQ(xyz, k.uv ? NULL_TAG : marker(middle));
        EXPECT_EQ(uv, k.uv ? marker(middle) : NULL_TAG);
        EXPECT_TRUE(hidden(marker(middle)));
        EXPECT_EQ(hidden(DYNCS_get_object(xyz_tool, DYNCS_ORIGIN_HANDLE)), k.uv);
        EXPECT_EQ(hidden(DYNUV_get_object(uv_tool, DYNUV_U_PLUS_HANDLE)), !k.uv);
        EXPECT_EQ(hidden(DYNUV_get_object(uv_tool, DYNUV_V_MINUS_HANDLE)), !k.v_minus_shown);
        // Hiding it shows the marker again.
        s->display_xyz_uv_tool(marker(middle), true, false);
        EXPECT_FALSE(hidden(marker(middle)));
        EXPECT_TRUE(hidden(DYNCS_get_object(xyz_tool, DYNCS_ORIGIN_HANDLE)));
    }
}

TEST_F(StspToolsTest, MovingTheToolShowsThePreviousMarkerAgain) {
    SplinePtr s = spline_of(3);
    auto all = members(*s);
    s->display_xyz_uv_tool(marker(all[0]), false, false);
    s->display_xyz_uv_tool(marker(all[2]), false, false);
    EXPECT_FALSE(hidden(marker(all[0])));
    EXPECT_TRUE(hidden(marker(all[2])));
    tag_t held = NULL_TAG, uv = NULL_TAG;
    s->get_tool_g0_handles(&held, &uv);
    EXPECT_EQ(held, marker(all[2]));
    double origin[3] = {};
    Norvik::DYNCS* tool = nullptr;
    Norvik::DYNUV* uv_tool = nullptr;
    s->get_xyz_uv_tools(&tool, &uv_tool);
    DYNCS_get_origin(tool, origin);
    EXPECT_EQ(std::vector<double>(origin, origin + 3), xyz(all[2]));
    s->display_xyz_uv_tool(held, true, true);
}

// A text that does not evaluate puts the tool's value back and leaves no
// mark; a number moves the position there.
TEST_F(StspToolsTest, TypedCoordinatesMoveThePositionAndBadTextChangesNothing) {
    SplinePtr s = spline_of(3);
    Norvik::STSP_cnstr* middle = members(*s)[1];
    s->log_to_edit(marker(middle), true, false);
    s->display_xyz_uv_tool(marker(middle), false, true);
    const int box = shown_box();
    ASSERT_NE(box, 0);
    const auto marks_before = hx::undo::marks().size();
    ASSERT_TRUE(hx::gwif::type(box, 0, "abc"));
    EXPECT_EQ(shows(box, 0), "10");
    EXPECT_EQ(xyz(middle), (std::vector<double>{10, 5, 0}));
    EXPECT_EQ(hx::undo::marks().size(), marks_before);

    ASSERT_TRUE(hx::gwif::type(box, 0, "12.5"));
    EXPECT_EQ(xyz(middle), (std::vector<double>{12.5, 5, 0}));
    // The move is the event "Change Position", which keeps its mark.
    const auto marks = hx::undo::marks();
    ASSERT_EQ(marks.size(), marks_before + 1);
    EXPECT_EQ(marks.back().name, "Change Position");
    s->display_xyz_uv_tool(marker(middle), true, true);
    UNDO_QJ_delete_to_mark(marks.back().id, nullptr);
}

TEST_F(StspToolsTest, AUvPercentageOutsideTheFaceIsRefused) {
    SplinePtr s = spline_with(on_face(0.5, 0.5));
    Norvik::STSP_cnstr* middle = members(*s)[1];
    s->display_xyz_uv_tool(marker(middle), false, false);
    const int box = shown_box();
    ASSERT_NE(box, 0);
    const std::string before = shows(box, 0);
    const auto position = xyz(middle);
    ASSERT_TRUE(hx::gwif::type(box, 0, "100.5"));
    EXPECT_EQ(shows(box, 0), before);
    EXPECT_EQ(xyz(middle), position);
    s->display_xyz_uv_tool(marker(middle), true, true);
}

TEST_F(StspToolsTest, ARotationDragTurnsTheToolAndMovesNoPosition) {
    SplinePtr s = spline_of(3);
    Norvik::STSP_cnstr* middle = members(*s)[1];
    s->display_xyz_uv_tool(marker(middle), false, false);
    Norvik::DYNCS* tool = nullptr;
    Norvik::DYNUV* uv = nullptr;
    s->get_xyz_uv_tools(&tool, &uv);
    const tag_t rotation = DYNCS_get_object(tool, DYNCS_ROTATE_XY_HANDLE);
    EXPECT_EQ(s->process_xyz_uv_begin_drag(rotation), STSP_DONE);
    const double cursor[3] = {3, 4, 0};
    EXPECT_EQ(s->process_xyz_uv_drag_position(rotation, cursor), STSP_XYZ_TOOL_ROTATED);
    const STSP_UI_drag_data_t* drag = s->get_drag_data();
    EXPECT_EQ(std::vector<double>(drag->translation, drag->translation + 3), std::vector<double>(3, 0.0));
    EXPECT_EQ(xyz(middle), (std::vector<double>{10, 5, 0}));
    s->display_xyz_uv_tool(marker(middle), true, true);
}

// A uv arrow on a face whose surface cannot be read has no guide: the drag
// begins refused and its steps translate nothing.
TEST_F(StspToolsTest, AUvArrowWithoutAGuideTranslatesNothing) {
    SplinePtr s = spline_with(on_face(0.5, 0.5));
    Norvik::STSP_cnstr* middle = members(*s)[1];
    s->display_xyz_uv_tool(marker(middle), false, false);
    Norvik::DYNCS* tool = nullptr;
    Norvik::DYNUV* uv = nullptr;
    s->get_xyz_uv_tools(&tool, &uv);
    const tag_t arrow = DYNUV_get_object(uv, DYNUV_U_PLUS_HANDLE);
    hx::program("bs_from_rec_face").returns(2);
    middle->SetBeginDragPosition();
    EXPECT_EQ(s->process_xyz_uv_begin_drag(arrow), STSP_NO_GUIDE_CURVE);
    EXPECT_EQ(s->get_guide_curve(), nullptr);
    const double cursor[3] = {3, 4, 0};
    EXPECT_EQ(s->process_xyz_uv_drag_position(arrow, cursor), STSP_DONE);
    const STSP_UI_drag_data_t* drag = s->get_drag_data();
    EXPECT_EQ(std::vector<double>(drag->translation, drag->translation + 3), std::vector<double>(3, 0.0));
    s->process_xyz_uv_end_drag();
    EXPECT_EQ(s->get_guide_object(), NULL_TAG);
    s->display_xyz_uv_tool(marker(middle), true, true);
}

}  // namespace

namespace {

// A uv arrow on a B-surface face slides along the iso-parameter curve
// through the position: the translation keeps the other parameter.
TEST_F(StspToolsTest, AUvArrowSlidesAlongTheIsoCurveOfTheFace) {
    const tag_t body = hx::entity::create_body(part.tag(), true, {{JQ_SURF_BSURF, {}, {0, 0, 1}}});
    const tag_t face = hx::entity::find(body)->faces.at(0);
    std::vector<double> poles;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) poles.insert(poles.end(), {double(i), double(j), 0.0, 1.0});
    BSURF_DATA* grid = nullptr;
    ASSERT_EQ(BSURF_create(4, 4, 4, 4, nullptr, nullptr, poles.data(), false, false, &grid), 0);
    ASSERT_TRUE(hx::geom::bind_face_surface(face, grid));
    ev4350(grid);
    SplinePtr s = spline_with(JA_POINT_COLLECTION_create_point_on_surface(NULL_TAG, 0, face, scalar(0.5), scalar(0.5)));
    Norvik::STSP_cnstr* middle = members(*s)[1];
    s->display_xyz_uv_tool(marker(middle), false, false);
    Norvik::DYNCS* tool = nullptr;
    Norvik::DYNUV* uv = nullptr;
    s->get_xyz_uv_tools(&tool, &uv);
    middle->SetBeginDragPosition();
    for (auto part : {DYNUV_U_PLUS_HANDLE, DYNUV_V_MINUS_HANDLE}) {
        SCOPED_TRACE(part);
        const tag_t arrow = DYNUV_get_object(uv, part);
        ASSERT_EQ(s->process_xyz_uv_begin_drag(arrow), STSP_DONE);
        EXPECT_NE(s->get_guide_curve(), nullptr);
        EXPECT_EQ(s->get_guide_object(), face);
        const double cursor[3] = {0, 0, 0};
        const int projected = s->process_xyz_uv_drag_position(arrow, cursor);
        EXPECT_TRUE(projected == 1 || projected == 2) << projected;
        const STSP_UI_drag_data_t* drag = s->get_drag_data();
        // Along u the y stays, along v the x stays; the face is flat.
        EXPECT_NEAR(drag->translation[part == DYNUV_U_PLUS_HANDLE ? 1 : 0], 0.0, 1e-9);
        EXPECT_NEAR(drag->translation[2], 0.0, 1e-9);
        s->process_xyz_uv_end_drag();
        EXPECT_EQ(s->get_guide_curve(), nullptr);
    }
    s->display_xyz_uv_tool(marker(middle), true, true);
    hx::geom::unbind_face_surface(face);
}

}  // namespace
