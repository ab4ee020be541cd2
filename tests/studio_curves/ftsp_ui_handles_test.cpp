// Fit Spline handles: the marker of each point kind, the popup entries per
// point and fit, the auxiliary points a click adds, the inference at an end
// lying on a face or curve, the view-aligned axis, and the points a drag, a
// click in space and "Delete Point" change.
#include <gmock/gmock.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "handles/handle_client.h"
#include "hxcore/sm.h"
#include "hxdialog/dyn_pop.h"
#include "hxdialog/git.h"
#include "hxdialog/gwif.h"
#include "hxdialog/infer_pt.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxentity/face_eval.h"
#include "hxmath/bcdf_edit.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo.h"
#include "standin/scripted_user.h"
#include "studio_curves/ftsp_ui_handles.h"
#include "studio_curves/ftsp_fixture.h"
#include "support/model_builder.h"

namespace {

using Point = std::array<double, 3>;

// The points are flattened to x, y, z in a row, so five points make 15 doubles. The types are
// passed without a length and must hold one entry per point.
BCDF_s* fit_data(const std::vector<Point>& points, const std::vector<int>& types) {
    std::vector<double> flat;
    for (const Point& p : points) flat.insert(flat.end(), p.begin(), p.end());
    BCDF_s* data = BCDF_create_df_from_pts(flat.data(), static_cast<int>(points.size()), 3, 0);
    BCDF_add_constraint_type_array(data, types.data());
    // Least squares on one segment, as the dialog's defaults make it.
    BCDF_convert_to_least_squares(data);
    BCDF_change_number_of_segments(data, 1);
    return data;
}

// The x of each point equals its index, which makes expected positions easy to read: 0 and 4 are
// the ends, 2 is the usual interior point. With z at 0 throughout, the spline is planar in XY.
const std::vector<Point> row = {{0, 0, 0}, {1, 0.5, 0}, {2, 0.7, 0}, {3, 0.4, 0}, {4, 0, 0}};

class FitSplineHandlesTest : public FtspRecordFixture {
protected:
    // The record in the constraint step with this fit data as the current one.
    void start(BCDF_s* fit, tag_t target = NULL_TAG) {
        // The record has to be initialised before the step, target and fit are filled in. This
        // also marks it as started, so TearDown frees it.
        start_record();
        data.step = FTSP_STEP_CONSTRAINTS;
        data.target = target;
        // With a target the fit is the auxiliary one and the tests read aux_bcdf; without a target
        // it is the plain one in fit_bcdf.
        if (target != NULL_TAG) data.aux_bcdf = fit;
        else data.fit_bcdf = fit;
        ftsp_ui_hdl__update_handles(&data);
    }
    // The record is looked up from the tag at each call, so after an update of the handles the
    // index gives the current marker.
    FTSP_UI_marker_s* marker(int i) { return ftsp_ui_hdl__marker_record(data.handles[i]); }
    // Each call goes through part.sheet again, so a test that needs the same face as target and as
    // snap keeps the tag in a variable.
    tag_t face() { return hx::entity::find(part.sheet(1))->faces.front(); }
    tag_t line(const Point& from, const Point& to) {
        const tag_t curve = hx::entity::create_curve(part.tag(), ENTITY_TYPE_LINE);
        hx::skin::set_curve_points(curve, {from, to});
        return curve;
    }
    // The labels of the popup opened on `object`, separators as "-".
    std::vector<std::string> popup_of(tag_t object, DYN_POP_manager_list_s** kept = nullptr) {
        // The callback fills the list through the pointer, and the event carries just the object
        // under the cursor and a dummy position.
        DYN_POP_manager_list_s* list = nullptr;
        GIT_popup_event_s event{object, {0, 0}};
        ftsp_ui_hdl__popup_cb(&data.selection, &event, &data, &list);
        std::vector<std::string> labels;
        for (const auto& e : hx::popup_list::entries(list)) labels.push_back(e.kind == DYN_POP_SEPARATOR_ITEM ? "-" : e.path);
        // A caller that passes kept takes over the list and must free it, since the entries and
        // their callbacks live in it. Otherwise it is freed here once the labels are copied.
        if (kept != nullptr) *kept = list;
        else hx::popup_list::free_list(list);
        return labels;
    }
    // Chooses the entry of the popup opened on `object`.
    void choose(tag_t object, const std::string& label) {
        DYN_POP_manager_list_s* list = nullptr;
        popup_of(object, &list);
        // The holder keeps the list alive while an entry's callback runs and frees it on leaving
        // the method.
        std::unique_ptr<DYN_POP_manager_list_s, void (*)(DYN_POP_manager_list_s*)> held(list, hx::popup_list::free_list);
        // A label that is not in the popup calls nothing and raises no failure here, so the
        // expectations after choose have to notice it.
        for (const auto& e : hx::popup_list::entries(list))
            if (e.path == label) e.item->callback(e.id, object, e.item->client_data);
    }
    // Reads from whichever fit data is current, plain or auxiliary, so the tests need not know
    // which one the record uses.
    Point point(int i) {
        Point p{};
        BCDF_copy_single_3d_point(ftsp_ui_hdl__ask_fit_data(&data), i, p.data());
        return p;
    }
};

// ---------------------------------------------------------------- markers

struct KindCase {
    const char* what;
    int index;
    int type;        // constraint type of the point
    bool tangent, curvature;
    int degree;
    int marker;      // marker symbol
    int symbol;      // constraint symbol shown, 0 blanked
};

class FitSplineMarkerTest : public FitSplineHandlesTest, public ::testing::WithParamInterface<KindCase> {};

// Just the point at c.index is constrained, the others stay free. The slope and curvature are put
// in before start, because start builds the markers from the fit as it then is.
TEST_P(FitSplineMarkerTest, MarkerShowsThePointKind) {
    const KindCase c = GetParam();
    std::vector<int> types(row.size(), BCDF_POINT_FREE);
    types[static_cast<std::size_t>(c.index)] = c.type;
    BCDF_s* fit = fit_data(row, types);
    // The order is the degree plus one: degree 3 gives order 4, degree 2 gives order 3.
    BCDF_change_order(fit, c.degree + 1);
    const double slope[3] = {1, 0, 0}, curvature[3] = {0, 1, 0};
    if (c.tangent) BCDF_replace_slope(fit, c.index, slope, 2);
    if (c.curvature) BCDF_replace_curvature(fit, c.index, curvature, 0);
    start(fit);
    ASSERT_EQ(data.handle_count, 5);
    int kind = 0, subkind = 0;
    DISP_OBJ_ask_type_and_subtype(data.handles[c.index], &kind, &subkind);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(subkind, c.marker);
    DISP_OBJ_object_attr_s symbol{};
    DISP_OBJ_ask_object_attr(marker(c.index)->symbol, &symbol);
    // The constraint symbol is told by the size attribute. A blanked symbol still has a size, so
    // blank is mapped to 0, the value the free row expects.
    EXPECT_EQ(symbol.blank ? 0 : static_cast<int>(symbol.size), c.symbol);
}

// The same tangent gives 101 at interior point 2 but 102 at end 0. A curvature at end 4 gives 103
// for degree 3 and drops back to 102 for degree 2.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FitSplineMarkerTest,
    ::testing::Values(KindCase{"free", 2, BCDF_POINT_FREE, false, false, 3, 10, 0},
                      KindCase{"pass-through", 2, BCDF_POINT_PASS_THROUGH, false, false, 3, 4, 101},
                      KindCase{"interior tangent counts as G0", 2, BCDF_POINT_PASS_THROUGH, true, false, 3, 4, 101},
                      KindCase{"end tangent", 0, BCDF_POINT_PASS_THROUGH, true, false, 3, 4, 102},
                      KindCase{"end curvature", 4, BCDF_POINT_PASS_THROUGH, true, true, 3, 4, 103},
                      KindCase{"degree 2 never G2", 4, BCDF_POINT_PASS_THROUGH, true, true, 2, 4, 102}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "pass-through" becomes
        // "pass_through". Two texts that differ only in blanks and hyphens would clash.
        std::string name = info.param.what;
        for (char& ch : name)
            if (ch == ' ' || ch == '-') ch = '_';
        return name;
    });

TEST_F(FitSplineHandlesTest, MarkersFollowThePointsAndGoWithTheFit) {
    start(fit_data(row, std::vector<int>(5, 0)));
    EXPECT_EQ(data.handle_count, 5);
    EXPECT_NE(data.polyline, NULL_TAG);
    EXPECT_TRUE(data.popup_registered);
    // Five points less two leave three. The old point 4 is now index 2, which is why marker 2 must
    // carry index 2 and x 4 after the update.
    BCDF_remove_defining_points(data.fit_bcdf, 1, 2);
    ftsp_ui_hdl__update_handles(&data);
    ASSERT_EQ(data.handle_count, 3);
    EXPECT_EQ(marker(2)->index, 2);
    EXPECT_DOUBLE_EQ(marker(2)->position[0], 4);
    // The polyline and the popup registration go together with the markers, so a later start finds
    // nothing left over.
    ftsp_ui_hdl__delete_handles(&data);
    EXPECT_EQ(data.handle_count, 0);
    EXPECT_EQ(data.polyline, NULL_TAG);
    EXPECT_FALSE(data.popup_registered);
}

// ---------------------------------------------------------------- popup

struct PopupCase {
    const char* what;
    int index;
    int type;
    bool tangent, curvature;
    int degree;
    bool on_face;  // the point lies on a face target's face
    std::vector<std::string> labels;
};

class FitSplinePopupTest : public FitSplineHandlesTest, public ::testing::WithParamInterface<PopupCase> {};

// The labels are compared as a whole list, so the order of the entries and the place of the
// separators count as well.
TEST_P(FitSplinePopupTest, EntriesPerPointAndFit) {
    const PopupCase& c = GetParam();
    std::vector<int> types(row.size(), BCDF_POINT_FREE);
    types[static_cast<std::size_t>(c.index)] = c.type;
    BCDF_s* fit = fit_data(row, types);
    BCDF_change_order(fit, c.degree + 1);
    const double slope[3] = {1, 0, 0}, curvature[3] = {0, 1, 0};
    if (c.tangent) BCDF_replace_slope(fit, c.index, slope, 2);
    if (c.curvature) BCDF_replace_curvature(fit, c.index, curvature, 0);
    const tag_t target = c.on_face ? face() : NULL_TAG;
    start(fit, target);
    // The degree is set on the record as well as on the fit, and only after start, because start
    // initialises the record.
    data.degree = c.degree;
    // The snap is entered by hand on the marker, which exists only once start has built the
    // handles. Here the face is both the target and what the point lies on.
    if (c.on_face) marker(c.index)->snapped = target;
    EXPECT_EQ(popup_of(data.handles[c.index]), c.labels);
    // Opening the popup also notes the index of its point, which the entries' callbacks can then
    // work on.
    EXPECT_EQ(data.popup_index, c.index);
}

// The delete entries follow the constraint level: none for a free end, G0 for a pass-through end,
// up to G2 with a curvature. Degree 2 drops both "Delete G2" and "Infer G2". With a face as target
// the last entry toggles the auxiliary spline instead of the points.
INSTANTIATE_TEST_SUITE_P(
    Points, FitSplinePopupTest,
    ::testing::Values(
        PopupCase{"interior free", 2, BCDF_POINT_FREE, false, false, 3, false,
                  {"Make Constraint", "-", "Delete Point", "-", "Show All Points"}},
        PopupCase{"interior pass-through", 2, BCDF_POINT_PASS_THROUGH, false, false, 3, false,
                  {"Remove Constraint", "-", "Delete Point", "-", "Show All Points"}},
        PopupCase{"end with curvature", 0, BCDF_POINT_PASS_THROUGH, true, true, 3, false,
                  {"Specify Constraint", "-", "Delete Point", "Delete G0", "Delete G1", "Delete G2", "-",
                   "Show All Points"}},
        PopupCase{"end with curvature at degree 2", 0, BCDF_POINT_PASS_THROUGH, true, true, 2, false,
                  {"Specify Constraint", "-", "Delete Point", "Delete G0", "Delete G1", "-", "Show All Points"}},
        PopupCase{"free end", 4, BCDF_POINT_FREE, false, false, 3, false,
                  {"Specify Constraint", "-", "Delete Point", "-", "Show All Points"}},
        PopupCase{"end on a face", 4, BCDF_POINT_PASS_THROUGH, false, false, 3, true,
                  {"Infer G1", "Infer G2", "-", "Specify Constraint", "-", "Delete Point", "Delete G0", "-",
                   "Show Auxiliary Spline"}},
        PopupCase{"end on a face at degree 2", 4, BCDF_POINT_PASS_THROUGH, false, false, 2, true,
                  {"Infer G1", "-", "Specify Constraint", "-", "Delete Point", "Delete G0", "-",
                   "Show Auxiliary Spline"}}),
    [](const auto& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            if (ch == ' ' || ch == '-') ch = '_';
        return name;
    });

// The polyline belongs to no point, so the point entries fall away, the separator before the
// toggle stays, and popup_index is -1.
TEST_F(FitSplineHandlesTest, PolylinePopupOffersOnlyTheDisplayToggle) {
    start(fit_data(row, std::vector<int>(5, 0)));
    EXPECT_EQ(popup_of(data.polyline), std::vector<std::string>({"-", "Show All Points"}));
    choose(data.polyline, "Show All Points");
    EXPECT_TRUE(data.show_all_points);
    EXPECT_EQ(data.popup_index, -1);
}

TEST_F(FitSplineHandlesTest, DeletingTheOnlyPointLeftFreesTheFitData) {
    // Three points, so that one deletion leaves two and the next, with both markers taken, would
    // run out of points.
    start(fit_data({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {0, 0, 0}));
    // Two points are too few for the fit's cubic: the refit says so.
    hx::user().answer(1);
    // The answer has to be queued before this, because the message comes up during the deletion
    // itself. The point is deleted all the same: two points and two handles remain.
    choose(data.handles[1], "Delete Point");
    EXPECT_TRUE(journal().contains("message", "Insufficient number of points for specified degree."));
    ASSERT_NE(data.fit_bcdf, nullptr);
    EXPECT_EQ(BCDF_return_num_of_points(data.fit_bcdf), 2);
    EXPECT_EQ(data.handle_count, 2);
    // Deleting again with the other marker selected: the first deletion
    // leaves one point, no fit data, and nothing more is deleted.
    ftsp_ui_hdl__select(&data, data.handles[1], true);
    // The popup is opened on marker 0 while marker 1 is selected, so both are due for deletion. A
    // loop that went on after the fit data is freed would work on a null pointer.
    choose(data.handles[0], "Delete Point");
    EXPECT_EQ(data.fit_bcdf, nullptr);
    EXPECT_EQ(data.handle_count, 0);
}

// Taking away G0 takes the higher levels with it: a tangent or an inference makes no sense at an
// end the curve need not pass through.
TEST_F(FitSplineHandlesTest, RemovingTheConstraintOfAnEndTakesItsTangentAndInference) {
    BCDF_s* fit = fit_data(row, {1, 0, 0, 0, 1});
    const double slope[3] = {0, 1, 0};
    BCDF_replace_slope(fit, 0, slope, 2);
    start(fit);
    // The inference level is set by hand, so that its return to 0 can only come from the deletion.
    data.start_infer = 2;
    choose(data.handles[0], "Delete G0");
    EXPECT_EQ(BCDF_slope_at_point(data.fit_bcdf, 0), 0);
    EXPECT_EQ(data.fit_bcdf->constraint_types[0], BCDF_POINT_FREE);
    EXPECT_EQ(data.start_infer, 0);
    EXPECT_EQ(marker(0)->kind, FTSP_POINT_FREE);
}

// ---------------------------------------------------------------- auxiliary points

struct AppendCase {
    const char* what;
    bool curve_target;
    std::vector<int> before;
    std::vector<int> after;
};

class FitSplineAppendTest : public FitSplineHandlesTest, public ::testing::WithParamInterface<AppendCase> {};

// The types after the append are one longer than before, and the lengths of both lists come from
// the table row.
TEST_P(FitSplineAppendTest, NewLastPointTakesOverPassThrough) {
    const AppendCase& c = GetParam();
    std::vector<Point> points;
    for (std::size_t i = 0; i < c.before.size(); ++i) points.push_back({static_cast<double>(i), 0, 0});
    start(fit_data(points, c.before), c.curve_target ? line({0, 0, 0}, {9, 0, 0}) : face());
    // The new point has the next x and y 1, so with two points at x 0 and 1 it is (2, 1, 0) and
    // cannot coincide with the last one, which would be refused.
    const double p[3] = {static_cast<double>(points.size()), 1, 0};
    ftsp_ui_hdl__append_aux_point(&data, p);
    ASSERT_NE(data.aux_bcdf, nullptr);
    // The types are a plain array, so the expected list gives the length to read.
    EXPECT_EQ(std::vector<int>(data.aux_bcdf->constraint_types, data.aux_bcdf->constraint_types + c.after.size()),
              c.after);
    // The append leaves a request for resampling in the flags for the update to take up.
    EXPECT_TRUE(data.flags & FTSP_REQ_RESAMPLE);
}

// On a face the old last point hands its pass-through on: {1, 1} becomes {1, 0, 1}. If the last
// point was free, the new one is free too, as in {1, 0, 0}. On a curve the old last point keeps
// its type, giving {1, 1, 1}.
INSTANTIATE_TEST_SUITE_P(Types, FitSplineAppendTest,
                         ::testing::Values(AppendCase{"third_on_a_face", false, {1, 1}, {1, 0, 1}},
                                           AppendCase{"second_freed_by_the_user", false, {1, 0}, {1, 0, 0}},
                                           AppendCase{"on_a_curve_all_pass", true, {1, 1}, {1, 1, 1}}));

TEST_F(FitSplineHandlesTest, AuxiliaryPointOnTheLastOneIsRefused) {
    start(fit_data({{0, 0, 0}, {1, 0, 0}}, {1, 1}), face());
    // The pointer is kept because an append may rebuild the data. The same pointer afterwards
    // shows that the refusal came before any rebuilding, which the count of two alone would not.
    BCDF_s* before = data.aux_bcdf;
    const double same[3] = {1, 0, 0};
    hx::user().answer(1);
    ftsp_ui_hdl__append_aux_point(&data, same);
    EXPECT_EQ(data.aux_bcdf, before);
    EXPECT_EQ(BCDF_return_num_of_points(data.aux_bcdf), 2);
    EXPECT_TRUE(journal().contains("message", "New point location must be different from last point."));
}

TEST_F(FitSplineHandlesTest, RebuiltAuxiliaryDataKeepsItsEndTangents) {
    BCDF_s* aux = fit_data({{0, 0, 0}, {1, 0, 0}}, {1, 1});
    const double slope[3] = {0, 1, 0};
    // The tangent sits on point 1, the last one for now. After the append the last point is 2, so
    // the tangent must be found there and point 1, now interior, must have none.
    BCDF_replace_slope(aux, 1, slope, 2);
    start(aux, face());
    const double p[3] = {2, 1, 0};
    ftsp_ui_hdl__append_aux_point(&data, p);
    double kept[3];
    int type = 0;
    ASSERT_EQ(BCDF_copy_single_3d_slope(data.aux_bcdf, 2, kept, &type), 0);
    EXPECT_DOUBLE_EQ(kept[1], 1);
    EXPECT_EQ(BCDF_slope_at_point(data.aux_bcdf, 1), 0);
}

// ---------------------------------------------------------------- inference

TEST_F(FitSplineHandlesTest, DirectionOfTheInferredTangent) {
    const tag_t f = face();
    double mid[3], u[3], v[3], n[3];
    // The face's own frame supplies the expected directions, so the test does not depend on how
    // the sheet lies in space.
    ASSERT_TRUE(QX_planar_face_frame(f, mid, u, v, n));
    // The first point is the face's middle, so it really lies on the face it is said to be snapped
    // to.
    start(fit_data({{mid[0], mid[1], mid[2]}, {mid[0] + 1, mid[1], mid[2]}, {mid[0] + 2, mid[1], mid[2]}}, {1, 0, 1}),
          f);
    marker(0)->snapped = f;
    data.start_infer = 1;
    // The sign reverses and 2 stands for the v direction, so the expected slope is -v in each
    // component.
    data.start_direction = -2;
    ftsp_ui_hdl__apply_inference(&data, 0);
    double slope[3];
    int type = 0;
    ASSERT_EQ(BCDF_copy_single_3d_slope(data.aux_bcdf, 0, slope, &type), 0);
    EXPECT_NEAR(slope[0], -v[0], 1e-9);
    EXPECT_NEAR(slope[1], -v[1], 1e-9);
    EXPECT_NEAR(slope[2], -v[2], 1e-9);
    EXPECT_EQ(type, 2);

    // Level 0 takes the tangent away again.
    data.start_infer = 0;
    // The level is applied anew rather than just stored: without this call the slope of the
    // earlier inference would stay in the fit data.
    ftsp_ui_hdl__apply_inference(&data, 0);
    EXPECT_EQ(BCDF_slope_at_point(data.aux_bcdf, 0), 0);
}

// A curve has one direction of its own and no v, so a v setting left from a face must not survive
// the snap to a curve.
TEST_F(FitSplineHandlesTest, OnACurveTheVDirectionsFallBackAndTheVArrowsHide) {
    const tag_t rail = line({0, 0, 0}, {0, 5, 0});
    start(fit_data({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, {1, 0, 1}), rail);
    marker(0)->snapped = rail;
    data.start_infer = 1;
    data.start_direction = -2;
    ftsp_ui_hdl__apply_inference(&data, 0);
    EXPECT_EQ(data.start_direction, 1);  // automatic: the curve's own direction
    double slope[3];
    int type = 0;
    ASSERT_EQ(BCDF_copy_single_3d_slope(data.aux_bcdf, 0, slope, &type), 0);
    // The rail runs from the origin to (0, 5, 0), so its unit direction is (0, 1, 0) and the
    // slope's y is 1, not 5.
    EXPECT_NEAR(slope[1], 1, 1e-9);

    // The tool is switched on first and shown second. The arrows are then checked in pairs: V
    // minus blanked, U plus visible, so the V arrows are not missing merely because the whole tool
    // is hidden.
    ftsp_ui_hdl__set_surface_tool(&data, 0, true);
    ftsp_ui_hdl__show_tools(&data, true);
    DISP_OBJ_object_attr_s arrow{};
    DISP_OBJ_ask_object_attr(DYNUV_get_object(data.start_surface_tool, DYNUV_V_MINUS_HANDLE), &arrow);
    EXPECT_TRUE(arrow.blank);
    DISP_OBJ_ask_object_attr(DYNUV_get_object(data.start_surface_tool, DYNUV_U_PLUS_HANDLE), &arrow);
    EXPECT_FALSE(arrow.blank);
}

TEST_F(FitSplineHandlesTest, InferG2FieldStaysVisibleAtDegree2) {
    const tag_t f = face();
    start(fit_data({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {1, 0, 1}), f);
    data.degree = 2;
    marker(2)->snapped = f;
    // Both answers are scripted, so the test decides what the point counts as snapped to without a
    // real pick.
    hx::program("GIT_ask_snap_data").returns(0);
    hx::program("INFER_PT_ask_snap_type").returns(static_cast<int>(INFER_PT_SNAP_END_POINT));
    ftsp_ui_hdl__show_inference_fields(&data, 2);
    const auto box = hx::gwif::find(151000);
    ASSERT_TRUE(box.has_value());
    EXPECT_TRUE(box->shown);
    ASSERT_EQ(box->items.size(), 2u);
    // Unlike the popup, which leaves out "Infer G2" at degree 2, the second item of the box stays
    // visible here.
    EXPECT_TRUE(box->items[1].visible);
    EXPECT_EQ(data.infer_index, 2);
    // A snap to nothing the inference serves offers no fields.
    ftsp_ui_hdl__hide_inference_fields(&data);
    // This replaces the earlier answer. The box is hidden first, so neither its display nor
    // infer_index can be left over from the first call.
    hx::program("INFER_PT_ask_snap_type").returns(static_cast<int>(INFER_PT_SNAP_NONE));
    ftsp_ui_hdl__show_inference_fields(&data, 2);
    EXPECT_FALSE(hx::gwif::find(151000)->shown);
    EXPECT_EQ(data.infer_index, -1);
}

// ---------------------------------------------------------------- tools

TEST_F(FitSplineHandlesTest, AxisAlongTheViewCannotBePicked) {
    start(fit_data(row, std::vector<int>(5, 0)));
    ftsp_ui_hdl__set_move_tool(&data, 2, true);
    // The tool stands at point 2 and follows the view. X and Y lie across the view and can be
    // dragged; Z points along it, where a cursor motion gives no distance.
    const struct {
        DYNCS_disp_obj_type_t part;
        int accepted;
    } cases[] = {{DYNCS_X_TRANSLATE_HANDLE, 1}, {DYNCS_Y_TRANSLATE_HANDLE, 1}, {DYNCS_Z_TRANSLATE_HANDLE, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ftsp_ui_hdl__selection_filter(&data, DYNCS_get_object(data.move_tool, c.part), &data.selection),
                  c.accepted)
            << c.part;
}

// The tool stands at the point of marker 2, so that marker gives way to it and the neighbour
// stays. The blanking is checked after refresh_tools, and switching the tool off has to bring the
// marker back.
TEST_F(FitSplineHandlesTest, TranslationToolHidesItsMarker) {
    start(fit_data(row, std::vector<int>(5, 1)));
    ftsp_ui_hdl__set_move_tool(&data, 2, true);
    ftsp_ui_hdl__refresh_tools(&data);
    DISP_OBJ_object_attr_s a{};
    DISP_OBJ_ask_object_attr(data.handles[2], &a);
    EXPECT_TRUE(a.blank);
    DISP_OBJ_ask_object_attr(data.handles[1], &a);
    EXPECT_FALSE(a.blank);
    ftsp_ui_hdl__set_move_tool(&data, 2, false);
    ftsp_ui_hdl__refresh_tools(&data);
    DISP_OBJ_ask_object_attr(data.handles[2], &a);
    EXPECT_FALSE(a.blank);
}

// ---------------------------------------------------------------- in the dialog

class FitSplineGestureTest : public FitSplineHandlesTest {
protected:
    // Plain points fitted when the dialog opens: it then waits in step 2.
    void open_with(const std::vector<Point>& points) {
        ftsp_ui_init_data(&data, true);
        ftsp_ui_init_selection(&data);
        started = true;
        std::vector<double> flat;
        for (const Point& p : points) flat.insert(flat.end(), p.begin(), p.end());
        // The record owns this block once it is stored; the test does not free it. Five points
        // take 15 doubles.
        data.points = static_cast<double*>(SM_alloc(flat.size() * sizeof(double)));
        std::memcpy(data.points, flat.data(), flat.size() * sizeof(double));
        data.point_count = static_cast<int>(points.size());
        // This only asks for the fit. It is made when the dialog opens, so handles can be expected
        // inside the inspections but not right after open_with.
        data.flags |= FTSP_REQ_POINTS;
    }
    static hx::GesturePoint at(const Point& p) { return {p[0], p[1], p[2], true}; }
};

TEST_F(FitSplineGestureTest, SelectedMarkersMoveTogetherAndASurfaceToolEndStays) {
    open_with(row);
    const tag_t rail = line({-1, -1, 0}, {1, 1, 0});
    // Nothing in here runs until FTSP_UI__create_dialog below. The inner inspection is queued
    // behind the picks and the drag, so it sees their result, and its Cancel ends the dialog.
    hx::user().inspect([&] {
        ASSERT_EQ(data.step, FTSP_STEP_CONSTRAINTS);
        ASSERT_EQ(data.handle_count, 5);
        // The snap to the rail is what makes picking this end bring up the surface tool, and an
        // end with that tool must not follow the drag.
        marker(0)->snapped = rail;
        const tag_t m0 = data.handles[0], m1 = data.handles[1], m2 = data.handles[2], m3 = data.handles[3];
        hx::pick(m0);
        hx::pick(m1);
        hx::pick(m2);
        hx::drag(m3, {at(row[3]), at({3, 1.4, 0}), at({3, 1.4, 0})});
        hx::user().inspect([&] {
            EXPECT_TRUE(data.start_surface_tool_on);
            // The drag lifts point 3 from y 0.4 to 1.4, and the selected points 1 and 2 rise by
            // the same 1. Point 0 is selected but held by its surface tool, and point 4 is not
            // selected.
            const Point expected[] = {row[0], {1, 1.5, 0}, {2, 1.7, 0}, {3, 1.4, 0}, row[4]};
            for (int i = 0; i < 5; ++i)
                for (int k = 0; k < 3; ++k) EXPECT_NEAR(point(i)[k], expected[i][k], 1e-9) << i << " " << k;
        }).press("Cancel");
    });
    FTSP_UI__create_dialog(&data);
}

// The work part shown in an assembly turned a quarter about X: the planar
// spline's plane, the XY plane of the work part, is the XZ plane there.
TEST_F(FitSplineGestureTest, DragPlaneOfAPlanarSplineIsTheDisplayedOne) {
    // The turn takes the part's Z axis onto the assembly's Y axis, so the spline's plane normal
    // must come out along Y.
    const double about_x[9] = {1, 0, 0, 0, 0, -1, 0, 1, 0}, in_place[3] = {0, 0, 0};
    const tag_t assembly = hx::part::create_part("assembly");
    hx::part::set_work_part(part.tag(), hx::part::create_occurrence(assembly, part.tag(), about_x, in_place));
    ASSERT_TRUE(CONTEXT_ask_in_context());
    open_with(row);
    hx::user().inspect([&] {
        ASSERT_EQ(data.handle_count, 5);
        const double* shown = marker(3)->position;
        // The drag begins and ends at the same place: grabbing the marker is enough to set the
        // drag plane, and the fit stays as it was.
        hx::drag(data.handles[3], {at({shown[0], shown[1], shown[2]}), at({shown[0], shown[1], shown[2]})});
        hx::user().inspect([&] {
            // The last three of the plane's nine values are its normal. It may point either way,
            // hence the absolute value for y.
            const double* normal = data.drag_plane + 6;
            EXPECT_NEAR(std::fabs(normal[1]), 1, 1e-9);
            EXPECT_NEAR(normal[0], 0, 1e-9);
            EXPECT_NEAR(normal[2], 0, 1e-9);
        }).press("Cancel");
    });
    FTSP_UI__create_dialog(&data);
}

TEST_F(FitSplineGestureTest, ClickInSpaceMovesTheOneSelectedPointAndAddsNoPlainPoint) {
    open_with(row);
    hx::user().inspect([&] {
        ASSERT_EQ(data.handle_count, 5);
        // Nothing is selected at this click, so it must neither add a point nor move one: the
        // count stays five and point 2 keeps its y of 0.7.
        hx::pick_at(at({20, 20, 0}));
        hx::user().inspect([&] {
            EXPECT_EQ(BCDF_return_num_of_points(data.fit_bcdf), 5);
            EXPECT_NEAR(point(2)[1], 0.7, 1e-9);
            hx::pick(data.handles[2]);
            // The same click again, now with one marker selected, moves that point to (20, 20).
            // Each step is checked in an inspection nested in the one before, and only the
            // innermost presses Cancel.
            hx::pick_at(at({20, 20, 0}));
            hx::user().inspect([&] {
                EXPECT_EQ(BCDF_return_num_of_points(data.fit_bcdf), 5);
                EXPECT_NEAR(point(2)[0], 20, 1e-9);
                EXPECT_NEAR(point(2)[1], 20, 1e-9);
            }).press("Cancel");
        });
    });
    FTSP_UI__create_dialog(&data);
}

// What the markers, their constraint symbols and the polyline show, one
// line per display object: type, blank, size, highlight count, points.
std::vector<std::string> shown_handles(const FTSP_UI_DATA_s& data) {
    // The polyline comes first, then each marker followed by its constraint symbol, so five points
    // give eleven lines, in the same order on every call.
    std::vector<tag_t> objects{data.polyline};
    for (int i = 0; i < data.handle_count; ++i) {
        objects.push_back(data.handles[i]);
        objects.push_back(data.handle_records[i]->symbol);
    }
    std::vector<std::string> lines;
    for (tag_t object : objects) {
        int kind = 0, subkind = 0;
        DISP_OBJ_ask_type_and_subtype(object, &kind, &subkind);
        DISP_OBJ_object_attr_s a{};
        DISP_OBJ_ask_object_attr(object, &a);
        // Coordinates are printed by std::to_string with six decimals, so differences below that
        // do not make two displays unequal.
        std::string line = std::to_string(kind) + "/" + std::to_string(subkind) + (a.blank ? " blank" : " shown") +
                           " size " + std::to_string(a.size) + " lit " + std::to_string(hx::highlight::count(object));
        for (int k = 0; k < a.geometry.point_count; ++k)
            line += " (" + std::to_string(a.geometry.points[k][0]) + " " + std::to_string(a.geometry.points[k][1]) +
                    " " + std::to_string(a.geometry.points[k][2]) + ")";
        lines.push_back(line);
    }
    return lines;
}

struct DragShownCase {
    const char* what;
    bool constrained;        // every point pass-through, the last with a tangent
    bool show_all;           // "Show All Points"
    std::vector<int> picked;  // markers picked before the drag
    int dragged;
    bool in_assembly;        // the work part shown turned a quarter about X
};

class FitSplineDragShownTest : public FitSplineGestureTest, public ::testing::WithParamInterface<DragShownCase> {};

// A drag's motions leave alone what already shows: after the drag the
// display is the one a full update of the handles makes.
TEST_P(FitSplineDragShownTest, DragShowsWhatAFullUpdateShows) {
    // The drag is compared with a full update made right afterwards, so no expected display has to
    // be written down for the different cases.
    const DragShownCase& c = GetParam();
    if (c.in_assembly) {
        const double about_x[9] = {1, 0, 0, 0, 0, -1, 0, 1, 0}, in_place[3] = {0, 0, 0};
        const tag_t assembly = hx::part::create_part("assembly");
        hx::part::set_work_part(part.tag(), hx::part::create_occurrence(assembly, part.tag(), about_x, in_place));
    }
    open_with(row);
    hx::user().inspect([&] {
        ASSERT_EQ(data.handle_count, 5);
        if (c.constrained) {
            for (int i = 0; i < 5; ++i) ftsp_ui_hdl__set_constraint_type(&data, i, BCDF_POINT_PASS_THROUGH);
            const double slope[3] = {1, 0, 0};
            BCDF_replace_slope(data.fit_bcdf, 4, slope, 2);
            // The types and the slope were changed directly in the fit data, so a refit has to be
            // requested. The update below carries it out before the drag starts.
            ftsp_ui_hdl__request_refit(&data);
        }
        data.show_all_points = c.show_all;
        ftsp_ui_update(data.dialog, &data);
        for (int i : c.picked) hx::pick(data.handles[i]);
        const tag_t dragged = data.handles[c.dragged];
        // The position is copied, since the drag changes the marker's record. The inner inspection
        // takes this copy by value because it runs after this lambda has returned and its locals
        // are gone.
        const Point from{marker(c.dragged)->position[0], marker(c.dragged)->position[1], marker(c.dragged)->position[2]};
        // The steps are measured from the start and do not add up: 0.3, then 0.5, then 0.5 again,
        // so the point ends 0.5 further in x.
        hx::drag(dragged, {at(from), at({from[0] + 0.3, from[1], from[2]}), at({from[0] + 0.5, from[1], from[2]}),
                           at({from[0] + 0.5, from[1], from[2]})});
        hx::user().inspect([&, from] {
            ASSERT_FALSE(data.dragging);
            EXPECT_NEAR(marker(c.dragged)->position[0], from[0] + 0.5, 1e-9);
            // This has to be recorded before the full update, which would repaint whatever the
            // drag had left wrong.
            const std::vector<std::string> after_drag = shown_handles(data);
            ftsp_ui_hdl__update_handles(&data);
            EXPECT_EQ(after_drag, shown_handles(data));
        }).press("Cancel");
    });
    FTSP_UI__create_dialog(&data);
}

// The rows vary what a motion has to redraw: the dragged marker alone, picked markers moving
// along, constraint symbols at both ends, and positions turned into the assembly.
INSTANTIATE_TEST_SUITE_P(
    Drags, FitSplineDragShownTest,
    ::testing::Values(DragShownCase{"free points", false, false, {}, 2, false},
                      DragShownCase{"all points shown", false, true, {}, 1, false},
                      DragShownCase{"picked markers follow", false, false, {1, 3}, 2, false},
                      DragShownCase{"end with a tangent", true, false, {}, 4, false},
                      DragShownCase{"picked end with a tangent", true, true, {4}, 0, false},
                      DragShownCase{"in an assembly", false, true, {2}, 3, true}),
    [](const auto& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

TEST_F(FitSplineGestureTest, HoverTellsWhatAHandleDoes) {
    open_with(row);
    hx::user().inspect([&] {
        ASSERT_TRUE(data.tools_created);
        // The start tool is switched on by hand, so that its handles can be hovered without giving
        // the end a tangent first.
        data.start_tool_on = true;
        hx::preselect(data.handles[2]);
        hx::preselect(DYNCS_get_object(data.start_tool, DYNCS_X_TRANSLATE_HANDLE));
        hx::preselect(DYNCS_get_object(data.start_tool, DYNCS_ROTATE_HANDLE));
        hx::user().press("Cancel");
    });
    FTSP_UI__create_dialog(&data);
    // The journal is read after the dialog has closed. Three hovers must give at least three
    // status lines, and the checks below look for the text of each.
    EXPECT_TRUE(journal().has_subsequence({"status", "status", "status"}));
    EXPECT_TRUE(journal().contains("status", "Drag to change the location, select to enable the translation tool"));
    EXPECT_TRUE(journal().contains("status", "Changing tangent magnitude not allowed"));
    EXPECT_TRUE(journal().contains("status", "Rotate to change the tangent direction"));
}

}  // namespace
