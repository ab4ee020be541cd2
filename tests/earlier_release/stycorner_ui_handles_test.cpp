// Styled Corner's handles: a drag turned into a tangent magnitude, a depth
// or a skew, an open vertex that stops at its rest point, the handles an
// isoparametric trim curve hides or locks, and the value field's typed
// values with the snap message.
#include <gmock/gmock.h>

#include <array>
#include <cmath>
#include <vector>

#include "earlier_release/freeform/stycorner_ui_handles.h"
#include "handles/handle_client.h"
#include "hxcore/sm.h"
#include "hxdialog/gwif.h"
#include "hxdisplay/disp_obj.h"
#include "hxentity/entity.h"
#include "hxentity/qx.h"
#include "hxmodelgeom/skin_profile.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Gives the face at index k, or NULL_TAG when the body has fewer faces. The tag is read before the
// array goes back through SM_free.
tag_t face_of(tag_t body, int k) {
    int n = 0;
    tag_t* faces = nullptr;
    QX_body_ask_faces_sm(body, &n, &faces);
    const tag_t face = k < n ? faces[k] : NULL_TAG;
    SM_free(faces);
    return face;
}

// A corner of three faces of one sheet, previewed untrimmed.
class StyCornerHandleTest : public HostTest {
protected:
    FixturePart part{"corner"};
    STYCORNER_UI_data_t data{};

    // The base SetUp has to run first, since init and the update call the host. Each test then
    // starts with a finished preview.
    void SetUp() override {
        HostTest::SetUp();
        const tag_t sheet = part.sheet(3);
        data.mode = STYCORNER_UI_CREATE;
        data.settings = STYCORNER_UI_settings();
        ASSERT_EQ(STYCORNER_UI_init_client_data(&data), 0);
        STYCORNER_data_t* c = data.corner;
        for (int k = 0; k < 3; ++k) c->input_blends[k].face = face_of(sheet, k);
        c->attachment_method = 0;
        // The interior curve is switched on because the handles of most tests here sit on
        // iso-curve U, which is off the screen without it.
        c->interior_curve_option = 1;
        int result = -1;
        STYCORNER_UI_do_animation(&data, &result);
        ASSERT_EQ(result, 0);
        // Clears what the first update left marked and presents the preview as shown and not
        // deferred, so a drag in a test is carried out at once.
        STYCORNER_UI_set_all_anim_flag(&data, false);
        data.preview_active = true;
        data.display_deferred = false;
    }
    void TearDown() override {
        // The reverse of SetUp: the client data is released while the host is still up.
        STYCORNER_UI_clean_client_data(&data);
        HostTest::TearDown();
    }
    // The iso-curve U under control, shaped by `mode`, with its handles.
    void shape_iso_u(int mode) {
        // The mode must be set before the handles are made, because it decides which ones exist: 0
        // brings the depth and skew handle, 1 the tangent arrows, 3 the end handles.
        data.corner->curve_control = STYCORNER_SHAPE_ISO_U;
        data.corner->shapes[STYCORNER_SHAPE_ISO_U].mode = mode;
        STYCORNER_UI_create_handle_with_option(&data);
    }
    // Null when the slot holds no vector handle, so tests assert on it before use.
    Norvik::DYNVEC* vector(int kind) { return data.handle_slots[STYCORNER_UI_slot_of(kind)].vector; }
    tag_t object(int kind) { return data.handle_slots[STYCORNER_UI_slot_of(kind)].object; }
    bool blanked(tag_t handle) {
        DISP_OBJ_object_attr_s a{};
        DISP_OBJ_ask_object_attr(handle, &a);
        return a.blank;
    }
};

TEST_F(StyCornerHandleTest, TangentArrowLengthInChordThirdsIsTheMagnitude) {
    shape_iso_u(1);
    Norvik::DYNVEC* arrow = vector(STYCORNER_HANDLE_TANGENT_1);
    ASSERT_NE(arrow, nullptr);
    double origin[3], csys[9];
    DYNVEC_get_origin(arrow, origin);
    DYNVEC_get_csys(arrow, csys);
    const double chord = STYCORNER_UI_chord(&data);
    ASSERT_GT(chord, 0);
    for (const double magnitude : {1.0, 2.0}) {
        // A tangent magnitude of 1 is an arrow a third of the chord long. With a chord of 30,
        // magnitude 2 puts the point 20 from the origin along the first axis of the arrow's
        // system, and the drag has to turn that back into 2.
        const double length = chord / 3 * magnitude;
        const double point[3] = {origin[0] + csys[0] * length, origin[1] + csys[1] * length,
                                 origin[2] + csys[2] * length};
        ASSERT_TRUE(STYCORNER_UI_drag_handle_to(&data, STYCORNER_HANDLE_TANGENT_1, DYNVEC_TRANSLATE_HANDLE, point));
        EXPECT_NEAR(data.corner->shapes[STYCORNER_SHAPE_ISO_U].tangent_magnitude[0], magnitude, 1e-9);
        EXPECT_EQ(data.corner->iso[0].shape_flag, 1);
    }
}

TEST_F(StyCornerHandleTest, DepthHandleTakesLengthAndAngleAsFractions) {
    shape_iso_u(0);
    Norvik::DYNVEC* handle = vector(STYCORNER_HANDLE_DEPTH_SKEW);
    ASSERT_NE(handle, nullptr);
    // The rotation handle turned to 90 degrees: a skew of one half.
    DYNVEC_data_t d;
    // The handle is first turned by a typed angle so that it can tell where its rotation grip lies
    // at 90 degrees. Dragging to that very point avoids working out the position here. The result
    // 0.5 is 90 out of 180.
    DYNVEC_reset_data(&d);
    d.update_type = DYNVEC_ANGLE_TEXT;
    std::snprintf(d.angle_text, sizeof d.angle_text, "%s", "90");
    DYNVEC_update_system(handle, NULL_TAG, &d);
    double at[3];
    DYNVEC_get_rotate_obj_position(handle, at);
    ASSERT_TRUE(STYCORNER_UI_drag_handle_to(&data, STYCORNER_HANDLE_DEPTH_SKEW, DYNVEC_ROTATE_HANDLE, at));
    EXPECT_NEAR(data.corner->shapes[STYCORNER_SHAPE_ISO_U].skew, 0.5, 1e-9);
    // A typed depth of 200 percent is twice the chord.
    STYCORNER_GWIF_update_dyvec_handle(&data, STYCORNER_HANDLE_DEPTH_SKEW, DYNVEC_TRANSLATE_HANDLE, 200);
    EXPECT_NEAR(data.corner->shapes[STYCORNER_SHAPE_ISO_U].depth, 2.0, 1e-12);
    EXPECT_FALSE(data.corner->changed[STYCORNER_CHANGE_SURFACE]);
}

TEST_F(StyCornerHandleTest, OpenVertexStopsAtItsRestPoint) {
    const tag_t curve = hx::entity::create_curve(part.tag(), 3);
    // The curve runs from x = 0 to x = 10, so x divided by 10 is the parameter, and the rest point
    // at x = 4 lies at 0.4.
    hx::skin::set_curve_points(curve, {{0, 0, 0}, {10, 0, 0}});
    // The direction tells on which side of the rest point the vertex may move. With 1 it may go
    // up: 2 is held at 0.4 and 7 gives 0.7. With -1 it may go down: 7 is held at 0.4 and 1 gives
    // 0.1.
    const struct {
        int direction;
        double x, parameter;
    } cases[] = {
        {1, 2, 0.4},   // behind the rest point: it stays there
        {1, 7, 0.7},
        {-1, 7, 0.4},
        {-1, 1, 0.1},
    };
    for (const auto& c : cases) {
        STYCORNER_OPEN_VRTX_s vertex{};
        vertex.curve = curve;
        vertex.rest_point[0] = 4;
        vertex.direction = c.direction;
        // The point lies 1 off the curve in y, so it has to be brought onto the curve first. The
        // call writes the place it reached back into it.
        double point[3] = {c.x, 1, 0};
        ASSERT_EQ(STYCORNER_update_open_vertex(&vertex, true, point), 0);
        EXPECT_NEAR(vertex.parameter, c.parameter, 1e-12) << c.direction << " " << c.x;
        EXPECT_NEAR(point[0], c.parameter * 10, 1e-9);
    }
    // Without a curve there is nothing to move along, and the call returns -1.
    STYCORNER_OPEN_VRTX_s none{};
    double point[3] = {1, 0, 0};
    EXPECT_EQ(STYCORNER_update_open_vertex(&none, true, point), -1);
}

TEST_F(StyCornerHandleTest, ControlPointCarriesBothEndsButNotPastTheirRestPoints) {
    STYCORNER_data_t* c = data.corner;
    // Two parallel lines, 10 long and 5 apart. Both ends start at x = 5, so their middle is (5,
    // 2.5) and a drag at y = 2.5 moves them in x alone.
    const double lines[2][2][3] = {{{0, 0, 0}, {10, 0, 0}}, {{0, 5, 0}, {10, 5, 0}}};
    for (int end = 0; end < 2; ++end) {
        const tag_t curve = hx::entity::create_curve(part.tag(), 3);
        hx::skin::set_curve_points(curve, {{lines[end][0][0], lines[end][0][1], lines[end][0][2]},
                                           {lines[end][1][0], lines[end][1][1], lines[end][1][2]}});
        STYCORNER_OPEN_VRTX_s& v = c->open_vertices[end];
        v.curve = curve;
        v.direction = end == 0 ? 1 : -1;
        // The first end may move up from 4 and the second down from 6, so the range open to both
        // is 4 to 6.
        v.rest_point[0] = end == 0 ? 4 : 6, v.rest_point[1] = lines[end][0][1];
        v.current_point[0] = 5, v.current_point[1] = lines[end][0][1];
    }
    c->curve_control = STYCORNER_SHAPE_TOP;
    const struct {
        double x;
        // Dragging to 6 asks both ends for x = 6, which is just allowed for the second. Dragging
        // to 3 asks both for x = 3: the first stops at 0.4 while the second goes on to 0.3.
        double first, second;  // the open vertices' parameters after the drag
    } cases[] = {{6, 0.6, 0.6}, {3, 0.4, 0.3}};
    // Each drag moves both ends by the point's offset from their middle.
    for (const auto& k : cases) {
        const double point[3] = {k.x, 2.5, 0};
        ASSERT_TRUE(STYCORNER_UI_drag_handle_to(&data, STYCORNER_HANDLE_CONTROL_POINT, DYNVEC_NONE, point));
        EXPECT_NEAR(c->open_vertices[0].parameter, k.first, 1e-12) << k.x;
        EXPECT_NEAR(c->open_vertices[1].parameter, k.second, 1e-12) << k.x;
        // The trim curve ends where the first open vertex is, so its end parameter must follow,
        // including when the vertex is held.
        EXPECT_NEAR(c->trim_curves[0].end_parameter, k.first, 1e-12);
    }
    EXPECT_FALSE(c->changed[STYCORNER_CHANGE_TOP_CURVE]);
}

TEST_F(StyCornerHandleTest, IsoparametricTrimCurveHidesItsStartAndLocksTheControlPoint) {
    STYCORNER_data_t* c = data.corner;
    // A top curve that is no point: its ends apart.
    c->open_vertices[1].current_point[0] = c->open_vertices[0].current_point[0] + 1;
    c->top.end_points[1][0] = c->top.end_points[0][0] + 1;
    c->curve_control = STYCORNER_SHAPE_TOP;
    STYCORNER_UI_create_handle_with_option(&data);
    ASSERT_NE(object(STYCORNER_HANDLE_CONTROL_POINT), NULL_TAG);
    EXPECT_TRUE(STYCORNER_is_handle_draggable(&data, object(STYCORNER_HANDLE_CONTROL_POINT)));
    c->trim_curves[0].option = 2;
    // The handles have to be made again for the new option to show in them.
    STYCORNER_UI_create_handle_with_option(&data);
    EXPECT_TRUE(blanked(object(STYCORNER_HANDLE_START)));
    EXPECT_FALSE(blanked(object(STYCORNER_HANDLE_END)));
    EXPECT_FALSE(STYCORNER_is_handle_draggable(&data, object(STYCORNER_HANDLE_CONTROL_POINT)));
    // The markers and the chord are never dragged.
    EXPECT_FALSE(STYCORNER_is_handle_draggable(&data, object(STYCORNER_HANDLE_CHORD)));
    EXPECT_FALSE(STYCORNER_is_handle_draggable(&data, object(STYCORNER_HANDLE_VERTEX_1)));
}

TEST_F(StyCornerHandleTest, TypedEndBeyondItsCurveSnapsAndSaysSo) {
    const tag_t curve = hx::entity::create_curve(part.tag(), 3);
    STYCORNER_ISOCURVE_s& iso = data.corner->iso[0];
    // The curve starts at the iso-curve's present end and runs 4 in y, so that end lies at
    // parameter 0 and a typed percentage measures along this curve.
    hx::skin::set_curve_points(curve, {{iso.end_points[1][0], iso.end_points[1][1], iso.end_points[1][2]},
                                       {iso.end_points[1][0], iso.end_points[1][1] + 4, iso.end_points[1][2]}});
    // The defining curve must be in place before the handles are made, as it is what the end
    // slides on.
    iso.defining_curves[1] = curve;
    shape_iso_u(3);
    STYCORNER_create_gwif(&data);
    // The value field follows the selected slot, so the end handle is put there before the fields
    // are updated; the label "End" shows that it was picked up.
    data.handle_slots[STYCORNER_SLOT_SELECTED].object = object(STYCORNER_HANDLE_END);
    STYCORNER_update_gwifs(&data, false);
    ASSERT_TRUE(hx::gwif::find(142000)->shown);
    EXPECT_EQ(hx::gwif::find(142000)->items.at(0).label, "End");
    // 100: the end of the curve, no message.
    ASSERT_TRUE(hx::gwif::type(142000, 0, "100"));
    EXPECT_NEAR(iso.end_parameters[1], 1.0, 1e-12);
    EXPECT_FALSE(journal().contains("message"));
    // 150 lies beyond it: snapped to the end, with the message.
    hx::user().answer(1);
    // 150 percent would be parameter 1.5; it is held at 1.0, and the field must go back to 100 so
    // that it agrees with the curve.
    ASSERT_TRUE(hx::gwif::type(142000, 0, "150"));
    EXPECT_NEAR(iso.end_parameters[1], 1.0, 1e-12);
    EXPECT_TRUE(journal().contains_fields(
        "message", {"information", "Styled Corner",
                    "The input position value is beyond the range and we will snap to the best availabe value"}));
    EXPECT_EQ(hx::gwif::find(142000)->items.at(0).value, "100.000000");
    // Not a number: the status area says so and nothing moves.
    ASSERT_TRUE(hx::gwif::type(142000, 0, "end"));
    EXPECT_NEAR(iso.end_parameters[1], 1.0, 1e-12);
    // The selected slot names the same object as the end handle's own slot, so it is emptied
    // before TearDown cleans the data.
    data.handle_slots[STYCORNER_SLOT_SELECTED].object = NULL_TAG;
}

}  // namespace
