// Curve-fit data and the splines made from it: parameters, least squares and
// interpolation, refusals that make nothing, the defining data kept with a
// spline across undo, knot insertion and reversal, sampling and windows of
// evaluators, points files and curve-analysis records.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <vector>

#include "geometry_fixtures.h"
#include "hxcore/error.h"
#include "hxcore/file_root.h"
#include "hxcore/sm.h"
#include "hxdialog/pt_file.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_surfaces.h"
#include "hxeval/bcev.h"
#include "hxeval/bspline_eval.h"
#include "hxeval/evcrv.h"
#include "hxeval/ev_routines.h"
#include "hxmath/bcdf.h"
#include "hxmath/bcdf_edit.h"
#include "hxmath/geom_vec.h"
#include "hxmodelgeom/crvanl.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

using namespace hx::geom;
using geomtest::join;
using geomtest::pole;

namespace {

// Points go in as one flat list of x, y, z triples, and data_of turns them into fit data that the
// test frees with BCDF_free_structure.
class CurveFitTest : public HostTest {
protected:
    // A host block of the points, as a reader hands them over.
    static double* host_points(const std::vector<double>& xyz) {
        // The block comes from SM_alloc because it is handed over to the fit data, which could not
        // release memory of a vector.
        auto* block = static_cast<double*>(SM_alloc(xyz.size() * sizeof(double)));
        std::memcpy(block, xyz.data(), xyz.size() * sizeof(double));
        return block;
    }
    static BCDF_s* data_of(const std::vector<double>& xyz) {
        // The final 1 hands the block over with the points; tests that pass an array on the stack
        // give 0. If the points are refused, the block is still the caller's to free.
        return BCDF_create_df_from_pts(host_points(xyz), static_cast<int>(xyz.size() / 3), 3, 1);
    }
};

// A non-planar cubic on knots 0, 0, 0, 0, 0.5, 1, 1, 1, 1 (five poles).
BCURVE_DATA* cubic() {
    // The inner knot at 0.5 splits the curve into two cubic spans, which the fitting, knot and
    // window tests below count on. The caller frees the curve.
    auto poles = join({pole(0, 0, 0), pole(2, 3, 0), pole(4, -1, 1), pole(6, 2, 2), pole(8, 0, 0)});
    BCURVE_DATA* c = nullptr;
    BCURVE_create(5, 4, nullptr, poles.data(), false, &c);
    return c;
}

std::vector<double> point_at(const BCURVE_DATA* c, double t) {
    double d[3];
    eval_curve(c, t, 0, d);
    return {d[0], d[1], d[2]};
}

std::vector<double> evaluator_point(void* evaluator, double t) {
    // Evaluation writes into a zeroed triple, and its return code is not looked at, so a failed
    // call would show up as a wrong point.
    double d[3] = {0, 0, 0};
    evcrve(evaluator, t, 0, d);
    return {d[0], d[1], d[2]};
}

double gap(const std::vector<double>& a, const std::vector<double>& b) { return distance3(a.data(), b.data()); }

TEST_F(CurveFitTest, ChordParametersFollowTheDistancesBetweenPoints) {
    const double points[] = {0, 0, 0, 4, 0, 0, 10, 0, 0};
    // The chords are 4 and 6 long, 10 in all, so the middle point sits at 4, or at 4 / 10 = 0.4
    // when normalised.
    struct Case {
        logical normalise;
        double expected[3];
    } cases[] = {{true, {0, 0.4, 1}}, {false, {0, 4, 10}}};
    for (const Case& c : cases) {
        double params[3];
        ASSERT_EQ(BCDF_CALC_parameters(3, 3, points, 1.0, c.normalise, params), 0);
        for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(params[i], c.expected[i]) << "normalise " << c.normalise;
    }
    // Coincident points cannot be normalised.
    const double same[] = {1, 1, 1, 1, 1, 1};
    double params[2];
    // The total chord length is 0, which leaves nothing to divide by.
    EXPECT_EQ(BCDF_CALC_parameters(2, 3, same, 1.0, true, params), GEOM_ERR_BAD_PARAMETER);
}

TEST_F(CurveFitTest, PointsSampledFromACubicFitBackToThatCubic) {
    BCURVE_DATA* source = cubic();
    std::vector<double> xyz, ts;
    // 41 samples in steps of 0.025 are far more than the five poles to be found, so the fit is
    // overdetermined.
    for (int i = 0; i <= 40; ++i) {
        const double t = i / 40.0;
        const auto p = point_at(source, t);
        xyz.insert(xyz.end(), p.begin(), p.end());
        ts.push_back(t);
    }
    BCDF_s* data = data_of(xyz);
    ASSERT_NE(data, nullptr);
    // The true parameters replace the chord ones. With chord parameters the points would no longer
    // be a cubic in t on the same knots, and the poles would not come back.
    std::memcpy(BCDF_return_param_array(data), ts.data(), ts.size() * sizeof(double));
    ASSERT_EQ(BCDF_change_order(data, 4), 0);
    ASSERT_EQ(BCDF_convert_to_least_squares(data), 0);
    // Two segments at order 4 give 2 + 4 - 1 = 5 poles, and uniform segments put the break at 0.5,
    // the source's own inner knot. The source then lies in the space being fitted, so the best fit
    // is the source itself.
    ASSERT_EQ(BCDF_change_number_of_segments(data, 2), 0);
    ASSERT_EQ(BCDF_set_ls_uniform_segments(data, true), 0);

    double errors[2] = {-1, -1};
    // Starts as true so that the false expected below must have been written by the call.
    logical interpolated = true;
    void* fitted = BCEV_create_fitted(data, 0, errors, &interpolated);
    ASSERT_NE(fitted, nullptr);
    const BCURVE_DATA* result = evcrv_ask_bcurve(fitted);
    ASSERT_EQ(result->n_poles, 5);
    // Four values are compared per pole, so the weight is checked along with the position.
    for (int i = 0; i < 5; ++i)
        for (int m = 0; m < 4; ++m) EXPECT_NEAR(BCURVE_pole(result, i)[m], BCURVE_pole(source, i)[m], 1e-9);
    EXPECT_LT(errors[0], 1e-9);
    EXPECT_FALSE(interpolated);
    evcrvf(fitted);
    BCDF_free_structure(data);
    BCURVE_free(source);
}

TEST_F(CurveFitTest, InterpolationPassesThroughEveryPointAndToleranceFitsStayWithin) {
    std::vector<double> xyz;
    for (int i = 0; i < 30; ++i) xyz.insert(xyz.end(), {double(i), std::sin(0.4 * i), 0.1 * i * i / 30});
    BCDF_s* data = data_of(xyz);
    ASSERT_NE(data, nullptr);

    void* exact = BCEV_create_exact(data);
    ASSERT_NE(exact, nullptr);
    for (int i = 0; i < 30; ++i) {
        const std::vector<double> p(xyz.begin() + 3 * i, xyz.begin() + 3 * i + 3);
        // data->params[i] is the parameter at which the curve has to meet point i, so the gap is
        // taken there and not at the nearest point of the curve.
        EXPECT_LT(gap(evaluator_point(exact, data->params[i]), p), 1e-9) << "point " << i;
    }
    evcrvf(exact);

    // Least squares within a tolerance: fewer poles than points, every point within it.
    BCDF_convert_to_least_squares(data);
    BCDF_change_tolerance(data, 0.05);
    double errors[2];
    logical interpolated = true;
    void* fitted = BCEV_create_fitted(data, 0, errors, &interpolated);
    ASSERT_NE(fitted, nullptr);
    // errors[0] bounds the deviation at each point, as the loop below confirms, and errors[1] may
    // not exceed it.
    EXPECT_LE(errors[0], 0.05);
    EXPECT_LE(errors[1], errors[0]);
    // Interpolating 30 points takes 30 poles, so a smaller count shows that the points were really
    // approximated.
    EXPECT_LT(evcrv_ask_bcurve(fitted)->n_poles, 30);
    EXPECT_FALSE(interpolated);
    for (int i = 0; i < 30; ++i) {
        const std::vector<double> p(xyz.begin() + 3 * i, xyz.begin() + 3 * i + 3);
        // The small addition allows for rounding in evaluating the curve again.
        EXPECT_LE(gap(evaluator_point(fitted, data->params[i]), p), 0.05 + 1e-12);
    }
    evcrvf(fitted);
    BCDF_free_structure(data);
}

TEST_F(CurveFitTest, PassThroughPointsAreHeldByALooseFit) {
    std::vector<double> xyz;
    for (int i = 0; i < 12; ++i) xyz.insert(xyz.end(), {double(i), (i % 2) ? 1.0 : -1.0, 0});
    BCDF_s* data = data_of(xyz);
    BCDF_convert_to_least_squares(data);
    // Two segments leave five poles for twelve zigzag points, too few to follow them, so the held
    // points must win over the free ones.
    BCDF_change_number_of_segments(data, 2);
    std::vector<int> types(12, BCDF_POINT_FREE);
    // Both ends and one inner point are held; the other nine may be missed.
    types[0] = types[11] = types[5] = BCDF_POINT_PASS_THROUGH;
    ASSERT_EQ(BCDF_add_constraint_type_array(data, types.data()), 0);
    double errors[2];
    void* fitted = BCEV_create_fitted(data, 0, errors, nullptr);
    ASSERT_NE(fitted, nullptr);
    EXPECT_GT(errors[0], 0.5);  // a zigzag is no cubic of two spans
    for (int i : {0, 5, 11}) {
        const std::vector<double> p(xyz.begin() + 3 * i, xyz.begin() + 3 * i + 3);
        // Held points are checked to 1e-4, looser than the 1e-9 asked of an interpolation.
        EXPECT_LT(gap(evaluator_point(fitted, data->params[i]), p), 1e-4) << "point " << i;
    }
    evcrvf(fitted);
    // What the fit was asked is kept, also when a test answers for the host.
    hx::program_next("BCEV_create_fitted").returns(0);
    // The segment count is changed after the real fit, so the 3 found in the request proves that
    // the scripted call recorded its own data and not the earlier ones.
    BCDF_change_number_of_segments(data, 3);
    EXPECT_EQ(BCEV_create_fitted(data, 0, errors, nullptr), nullptr);
    const FitDataValue& asked = last_fit_request();
    EXPECT_EQ(asked.scalars.order, 4);
    EXPECT_EQ(asked.scalars.ls_segments, 3);
    EXPECT_EQ(asked.scalars.least_squares, 1);
    EXPECT_EQ(asked.constraint_types, types);
    EXPECT_EQ(asked.points, xyz);
    BCDF_free_structure(data);
}

TEST_F(CurveFitTest, DataThatCannotBeFittedMakesNothing) {
    // Order 4 needs at least four points, and three are given. Three segments at order 4 need 3 +
    // 4 - 1 = 6 poles, more than the five points, though interpolating those five still works. Two
    // equal points in a row share one chord parameter, so a curve cannot be asked to interpolate
    // them.
    struct Case {
        const char* what;
        std::vector<double> xyz;
        int order;
        int segments;  // -1: interpolation
        bool interpolation_fails;
    } cases[] = {
        {"order above the points", {0, 0, 0, 1, 0, 0, 2, 1, 0}, 4, -1, true},
        {"more segments than the points allow", {0, 0, 0, 1, 0, 0, 2, 1, 0, 3, 0, 0, 4, 1, 0}, 4, 3, false},
        {"coincident points", {0, 0, 0, 1, 0, 0, 1, 0, 0, 2, 0, 0}, 2, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BCDF_s* data = data_of(c.xyz);
        ASSERT_NE(data, nullptr);
        BCDF_change_order(data, c.order);
        if (c.segments >= 0) {
            BCDF_convert_to_least_squares(data);
            BCDF_change_number_of_segments(data, c.segments);
        }
        // The error and interpolation outputs are optional, and null is passed for both.
        EXPECT_EQ(BCEV_create_fitted(data, 0, nullptr, nullptr), nullptr);
        void* exact = BCEV_create_exact(data);
        // Both outcomes are checked: the second case must still give an interpolating curve
        // although its least-squares fit is refused.
        EXPECT_EQ(exact == nullptr, c.interpolation_fails);
        evcrvf(exact);
        BCDF_free_structure(data);
    }
    // Setters refuse what no curve can have and leave the data as it was.
    BCDF_s* data = data_of({0, 0, 0, 1, 0, 0, 2, 0, 0});
    EXPECT_EQ(BCDF_change_order(data, 1), GEOM_ERR_BAD_ORDER);
    EXPECT_EQ(BCDF_change_tolerance(data, -1), GEOM_ERR_BAD_PARAMETER);
    // Three points start at order 3, and the refused order 1 has not replaced it.
    EXPECT_EQ(BCDF_return_order(data), 3);
    // One point starts fit data that waits for more: the data is made, its
    // fit is refused. No point, another dimension, a coordinate that is no
    // number make no data.
    double one[] = {0, 0, 0};
    // The array is on the stack, so the last argument is 0 and the data may not take it over.
    BCDF_s* lone = BCDF_create_df_from_pts(one, 1, 3, 0);
    ASSERT_NE(lone, nullptr);
    EXPECT_EQ(BCDF_return_num_of_points(lone), 1);
    EXPECT_EQ(BCEV_create_fitted(lone, 0, nullptr, nullptr), nullptr);
    BCDF_free_structure(lone);
    EXPECT_EQ(BCDF_create_df_from_pts(one, 0, 3, 0), nullptr);
    double pairs[] = {0, 0, 1, 1};
    EXPECT_EQ(BCDF_create_df_from_pts(pairs, 2, 2, 0), nullptr);
    // One coordinate that is not a number, here the x of the second point, is enough to refuse the
    // whole array.
    double* bad = host_points({0, 0, 0, NAN, 0, 0});
    EXPECT_EQ(BCDF_create_df_from_pts(bad, 2, 3, 1), nullptr);
    SM_free(bad);  // a refused array stays the caller's
    BCDF_free_structure(data);
}

TEST_F(CurveFitTest, ARefitTheDataCannotMakeRaisesAndKeepsTheCurve) {
    BCDF_s* data = data_of({0, 0, 0, 1, 1, 0, 2, 0, 0, 3, 1, 0});
    void* evaluator = BCEV_create_exact(data);
    ASSERT_NE(evaluator, nullptr);
    const auto before = evaluator_point(evaluator, 0.5);
    // Order 6 needs at least six points, and the data has four.
    BCDF_change_order(data, 6);
    try {
        BCEV_edit_ev(data, evaluator, 1, 1, nullptr, nullptr);
        ADD_FAILURE() << "the refit did not raise";
    } catch (const Norvik::Error::Exception& e) {
        EXPECT_EQ(e.askCode(), BCEV_ERR_FIT_FAILED);
    }
    // Compared with exactly 0.0, because the curve must be untouched and not merely refitted to
    // something close.
    EXPECT_EQ(gap(evaluator_point(evaluator, 0.5), before), 0.0);
    // A refit it can make changes the curve in place.
    BCDF_change_order(data, 2);
    // Starts as false so that the true expected below must come from the refit.
    logical interpolated = false;
    EXPECT_EQ(BCEV_edit_ev(data, evaluator, 1, 1, nullptr, &interpolated), 0);
    EXPECT_TRUE(interpolated);
    // The same evaluator pointer now gives the new curve, so holders of it need no replacement.
    EXPECT_EQ(evcrv_ask_bcurve(evaluator)->order, 2);
    evcrvf(evaluator);
    BCDF_free_structure(data);
}

TEST_F(CurveFitTest, TangentsAndCurvaturesAreFoundAtTheirPointsByParameter) {
    // Points of y = x^2 at x = 0, 1, 3: the automatic slope is the parabola's.
    BCDF_s* data = data_of({0, 0, 0, 1, 1, 0, 3, 9, 0});
    const double x[] = {0, 1, 3};
    // With the parameter equal to x, the points lie on (t, t * t), whose derivative is (1, 2t).
    // The spacing is uneven on purpose: the chord slopes are 1 and 4, and their plain average at x
    // = 1 would be 2.5 where the parabola has 2.
    for (int i = 0; i < 3; ++i) data->params[i] = x[i];
    for (int i = 0; i < 3; ++i) {
        double slope[3];
        ASSERT_EQ(BCDF_CALC_auto_slope(data, i, slope), 0);
        EXPECT_NEAR(slope[0], 1.0, 1e-12);
        EXPECT_NEAR(slope[1], 2 * x[i], 1e-12);
    }
    // A tangent given at the last point only, with a curvature.
    const double tangent[] = {1, 6, 0}, at[] = {3}, curvature[] = {0, 2, 0};
    // Tangents sit in lists of their own, and a parameter ties each one to its point. The single
    // entry with parameter 3 belongs to point 2 because params[2] is 3, although it is entry 0 of
    // the list.
    data->slopes = PNTLST_create_from_list_of_pts(1, 3, tangent);
    data->slope_params = PNTLST_create_from_list_of_pts(1, 1, at);
    // These arrays become part of the data; the test frees nothing but the structure itself.
    data->slope_types = static_cast<int*>(SM_alloc(sizeof(int)));
    data->slope_types[0] = 2;
    data->curvatures = PNTLST_create_from_list_of_pts(1, 3, curvature);
    data->curvature_params = PNTLST_create_from_list_of_pts(1, 1, at);
    EXPECT_EQ(BCDF_slope_at_point(data, 0), 0);
    EXPECT_EQ(BCDF_slope_at_point(data, 2), 1);
    EXPECT_EQ(BCDF_curvature_at_slope(data, 2), 1);
    double out[3];
    // Set to a value that is no result here, so the 2 expected below must have been copied out.
    int type = -1;
    ASSERT_EQ(BCDF_copy_single_3d_slope(data, 2, out, &type), 0);
    EXPECT_EQ(out[1], 6.0);
    EXPECT_EQ(type, 2);
    // Point 1 exists but has no tangent, and asking to copy one is answered as a bad index,
    // whereas the query above simply says 0.
    EXPECT_EQ(BCDF_copy_single_3d_slope(data, 1, out, &type), GEOM_ERR_BAD_INDEX);
    BCDF_free_structure(data);
}

TEST_F(CurveFitTest, EditedDataKeepsTangentsWithTheirPoints) {
    BCDF_s* data = data_of({0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0});
    // Only point 1 has type 0, so its removal below leaves three types of 1.
    const int types[] = {1, 0, 1, 1};
    BCDF_add_constraint_type_array(data, types);
    const double up[] = {0, 1, 0}, bend[] = {1, 0, 0}, far[] = {3, 4, 0};
    // Replacing also adds where there was no tangent yet. Point 3 gets its tangent before point 0,
    // so the calls are not in point order.
    ASSERT_EQ(BCDF_replace_slope(data, 3, up, 2), 0);
    ASSERT_EQ(BCDF_replace_curvature(data, 3, bend, 0), 0);
    ASSERT_EQ(BCDF_replace_slope(data, 0, up, 2), 0);
    // A moved point and its new chord parameters: the tangent stays at point 3.
    ASSERT_EQ(BCDF_replace_defining_point(data, 3, far, 3), 0);
    // With null the parameters are worked out from the chords again. They are not normalised: the
    // last chord runs from (2,0,0) to (3,4,0), so point 3 moves from 3 to 2 + sqrt(17), about
    // 6.12.
    ASSERT_EQ(BCDF_add_params(data, nullptr), 0);
    EXPECT_NEAR(data->params[3], 2 + std::sqrt(17.0), 1e-12);
    // Tangents and curvatures are found by parameter, so the stored parameter must have moved
    // along with the point's or this would be 0.
    EXPECT_EQ(BCDF_curvature_at_slope(data, 3), 1);
    // Removing point 1 moves the later points, their types and tangents down.
    ASSERT_EQ(BCDF_remove_defining_points(data, 1, 1), 0);
    EXPECT_EQ(data->n_points, 3);
    EXPECT_EQ(std::vector<int>(data->constraint_types, data->constraint_types + 3), std::vector<int>({1, 1, 1}));
    EXPECT_EQ(BCDF_slope_at_point(data, 2), 1);
    EXPECT_EQ(BCDF_curvature_at_slope(data, 2), 1);
    EXPECT_EQ(BCDF_slope_at_point(data, 0), 1);
    // Taking a tangent away takes its curvature; points it lacks are no error.
    ASSERT_EQ(BCDF_remove_slope(data, 2), 0);
    // It was the only curvature, so the list itself is gone and the pointer is null, not an empty
    // list.
    EXPECT_EQ(data->curvatures, nullptr);
    EXPECT_EQ(BCDF_remove_curvature(data, 1), 0);
    // Three points are left, so index 3, valid at the start of the test, is now past the end.
    EXPECT_EQ(BCDF_replace_slope(data, 3, up, 2), GEOM_ERR_BAD_INDEX);
    // Two points from index 2 would run to 4, past the three there are. Nothing is removed, not
    // even the one point that could be.
    EXPECT_EQ(BCDF_remove_defining_points(data, 2, 2), 1);
    EXPECT_EQ(data->n_points, 3);
    BCDF_free_structure(data);
}

TEST_F(CurveFitTest, MaximumPolesAreTheHostsToSay) {
    BCDF_s* data = data_of({0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0});
    // Unless a test scripts another answer, the limit is the number of points.
    EXPECT_EQ(BCDF_ask_max_npoles_for_fit(data), 4);
    hx::program("BCDF_ask_max_npoles_for_fit").returns(12);
    EXPECT_EQ(BCDF_ask_max_npoles_for_fit(data), 12);
    BCDF_free_structure(data);
}

TEST_F(CurveFitTest, ASplineKeepsItsCurveAndDefiningDataAcrossUndo) {
    hx::part::create_part("model");
    BCDF_s* data = data_of({0, 0, 0, 1, 2, 0, 3, 1, 0, 4, 0, 1});
    void* evaluator = BCEV_create_exact(data);
    // Set before the spline is made, so undoing to this mark removes the spline, while the later
    // mark only takes back the refit.
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_visible, "Fit");
    const tag_t spline = BC_generate_eid(data, evaluator, 1);
    ASSERT_NE(spline, NULL_TAG);
    EXPECT_TRUE(BC_ask_spline_has_def_data(spline));

    // A refit to a line changes both; undo to a mark between brings back the first.
    const int refit = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Refit");
    BCDF_change_order(data, 2);
    BCDF_convert_to_least_squares(data);
    // One segment at order 2 gives 1 + 2 - 1 = 2 poles, a straight line, easily told from the four
    // poles of the first curve.
    BCDF_change_number_of_segments(data, 1);
    ASSERT_EQ(BCEV_edit_ev(data, evaluator, 1, 1, nullptr, nullptr), 0);
    // The refit changes the test's own evaluator; this call is what carries curve and data over to
    // the spline.
    ASSERT_EQ(BC_update_curve(spline, data, evaluator), 0);
    EXPECT_EQ(bound_curve(spline)->n_poles, 2);
    UNDO_QJ_undo_to_mark(refit, nullptr);
    // The curve is asked for again after the undo, as a pointer from before it may no longer hold.
    ASSERT_NE(bound_curve(spline), nullptr);
    EXPECT_EQ(bound_curve(spline)->n_poles, 4);
    BCDF_s* kept = nullptr;
    // The data read back is the caller's to free, apart from the data the spline was made from.
    ASSERT_EQ(BC_read_df_data(spline, &kept), 0);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(BCDF_is_least_squares(kept), 0);
    EXPECT_EQ(BCDF_return_num_of_points(kept), 4);
    // Index 4 is 3 * 1 + 1, the y of the second point.
    EXPECT_EQ(BCDF_return_df_point_array(kept)[4], 2.0);
    BCDF_free_structure(kept);

    // Only the defining data goes; the spline itself goes with the undo that follows.
    EXPECT_EQ(BC_delete_df_data(spline), 0);
    EXPECT_FALSE(BC_ask_spline_has_def_data(spline));
    UNDO_QJ_undo_to_mark(mark, nullptr);
    EXPECT_EQ(hx::entity::find(spline), nullptr);
    EXPECT_FALSE(BC_ask_spline_has_def_data(spline));
    UNDO_QJ_delete_to_mark(mark, nullptr);
    // Undo reaches the part's objects only, so the evaluator and the fit data are still the test's
    // to free.
    evcrvf(evaluator);
    BCDF_free_structure(data);
}

TEST_F(CurveFitTest, KnotInsertionKeepsTheShapeAndReversalRunsItBackwards) {
    BCURVE_DATA* c = cubic();
    // The insertion edits the curve in place, so the points are taken beforehand.
    std::vector<std::vector<double>> before;
    for (double t : {0.1, 0.3, 0.5, 0.77, 1.0}) before.push_back(point_at(c, t));
    // A knot inserted twice adds two poles, from 5 to 7, without changing the shape.
    ASSERT_EQ(bc_insert_knot(c, 0.3, 2, 0.001), 0);
    EXPECT_EQ(c->n_poles, 7);
    int i = 0;
    for (double t : {0.1, 0.3, 0.5, 0.77, 1.0}) EXPECT_LT(gap(point_at(c, t), before[i++]), 1e-12) << t;
    // A knot already within the tolerance, or a parameter off the range: no change.
    EXPECT_EQ(bc_insert_knot(c, 0.5004, 1, 0.001), 0);
    EXPECT_EQ(bc_insert_knot(c, 1.5, 1, 0.001), GEOM_ERR_BAD_PARAMETER);
    // Four equal inner knots are more than the degree, 3, so the request is refused outright and
    // not cut down.
    EXPECT_EQ(bc_insert_knot(c, 0.6, 4, 0.001), GEOM_ERR_BAD_PARAMETER);
    EXPECT_EQ(c->n_poles, 7);

    // The range stays 0 to 1, so the point once at t is now at 1 - t. It is compared with the
    // points from before the insertion, so both edits are checked together.
    ASSERT_EQ(bc_rev_dir(c), 0);
    i = 0;
    for (double t : {0.1, 0.3, 0.5, 0.77, 1.0}) EXPECT_LT(gap(point_at(c, 1.0 - t), before[i++]), 1e-12) << t;
    BCURVE_free(c);

    // Five poles at order 4 take 9 knots. With the end knots repeated four times nothing wraps,
    // giving 0; evenly spaced knots running past both ends give 3, one less than the order.
    struct Wrap {
        std::vector<double> knots;
        int expected;
    } wraps[] = {{{0, 0, 0, 0, 0.5, 1, 1, 1, 1}, 0}, {{-3, -2, -1, 0, 1, 2, 3, 4, 5}, 3}};
    for (const Wrap& w : wraps) EXPECT_EQ(em0928(5, 4, w.knots.data()), w.expected);
}

TEST_F(CurveFitTest, SamplesCoverTheEvaluatorsWindowAndItsKnots) {
    BCURVE_DATA* c = cubic();
    void* evaluator = open_evaluator(c);
    const double window[] = {0.2, 0.8};
    // The window narrows the evaluator only; the curve still evaluates over its whole range below.
    ASSERT_EQ(ev_crv_set_p(evaluator, window), 0);
    double range[2];
    evcrvp(evaluator, range);
    EXPECT_EQ(range[0], 0.2);
    EXPECT_EQ(range[1], 0.8);
    // Carries the wanted number in and the number delivered out. Six even samples of 0.2 to 0.8
    // are 0.12 apart and pass from 0.44 to 0.56, so the knot has to be added.
    int n = 6;
    double* params = nullptr;
    ASSERT_EQ(BCEV_sample_parameters(evaluator, 2, &n, &params), 0);
    EXPECT_EQ(n, 7);  // the knot 0.5 joins the six even samples
    EXPECT_EQ(params[0], 0.2);
    EXPECT_EQ(params[n - 1], 0.8);
    // An exact search, which works because the knot's own value is put in, not one computed from
    // the spacing.
    EXPECT_NE(std::find(params, params + n, 0.5), params + n);
    SM_free(params);
    // Evaluation clamps to the window; a window outside the curve is refused.
    EXPECT_LT(gap(evaluator_point(evaluator, 0.0), point_at(c, 0.2)), 1e-12);
    const double outside[] = {0.5, 1.5};
    // The window starts inside the curve but ends at 1.5, past its range, and one bad end is
    // enough to refuse it.
    EXPECT_EQ(ev_crv_set_p(evaluator, outside), 1);
    evcrvf(evaluator);
    BCURVE_free(c);
}

TEST_F(CurveFitTest, LinesAndPolylinesEvaluateByArcLength) {
    hx::part::create_part("model");
    const tag_t curve = hx::entity::create_curve(CONTEXT_ask_work_part(), ENTITY_TYPE_SPLINE);
    // Legs of 3 and 4 units with a right angle between them make unequal shares of the length, so
    // a parameter spaced evenly by point would put the corner at 0.5 and fail.
    hx::skin::set_curve_points(curve, {{0, 0, 0}, {3, 0, 0}, {3, 4, 0}});
    int form = 0;
    void* evaluator = nullptr;
    ASSERT_EQ(evcrvu(curve, &form, &evaluator), 0);
    EXPECT_EQ(form, 2);
    double range[2];
    evcrvp(evaluator, range);
    EXPECT_EQ(range[1], 1.0);
    // 3 of the 7 units of length lie before the corner.
    EXPECT_LT(gap(evaluator_point(evaluator, 3.0 / 7.0), {3, 0, 0}), 1e-12);
    EXPECT_NEAR(ev_crv_length(evaluator, 0.0, 1.0, 0.0), 7.0, 1e-9);
    // The last argument is a length to start from: 3 already covered plus 4 for the second leg
    // gives 7.
    EXPECT_NEAR(ev_crv_length(evaluator, 3.0 / 7.0, 1.0, 3.0), 7.0, 1e-9);
    EXPECT_EQ(ev_crv_is_g1_continous(evaluator, 0.01), 0);  // the corner turns by 90 degrees
    evcrvf(evaluator);
}

TEST_F(CurveFitTest, AnArcEvaluatesOnItsCircleAtItsAngles) {
    hx::part::create_part("model");
    // The normal has length 2 on purpose: only its direction may count, or the radius would not
    // come out as 5.
    const double centre[3] = {1, 2, 3}, normal[3] = {0, 0, 2};
    const tag_t arc = hx::kernel::create_arc(CONTEXT_ask_work_part(), centre, normal, 5.0);
    int form = 0;
    void* evaluator = nullptr;
    ASSERT_EQ(evcrvu(arc, &form, &evaluator), 0);
    EXPECT_EQ(form, 3);
    double range[2];
    ASSERT_EQ(evcrvp(evaluator, range), 0);
    EXPECT_EQ(range[0], 0.0);
    EXPECT_NEAR(range[1], 2 * M_PI, 1e-15);
    // At the quarters the parameter is the angle from the arc's x axis.
    EXPECT_LT(gap(evaluator_point(evaluator, 0.0), {6, 2, 3}), 1e-12);
    EXPECT_LT(gap(evaluator_point(evaluator, M_PI / 2), {1, 7, 3}), 1e-12);
    EXPECT_LT(gap(evaluator_point(evaluator, M_PI), {-4, 2, 3}), 1e-12);
    // Steps of 0.7 from 0.1 miss the quarters, so the circle is also checked between them.
    for (double t = 0.1; t < 2 * M_PI; t += 0.7) {
        const auto p = evaluator_point(evaluator, t);
        EXPECT_NEAR(gap(p, {1, 2, 3}), 5.0, 1e-12) << t;
        EXPECT_NEAR(p[2], 3.0, 1e-12);
    }
    // The full turn is 2 * pi * 5. The tolerance is wider than for the points.
    EXPECT_NEAR(ev_crv_length(evaluator, 0.0, 2 * M_PI, 0.0), 10 * M_PI, 1e-6);
    EXPECT_EQ(ev_crv_is_g1_continous(evaluator, 1e-6), 1);
    evcrvf(evaluator);
    // A conic the kernel has no geometry for: no evaluator.
    const tag_t conic = hx::entity::create_curve(CONTEXT_ask_work_part(), ENTITY_TYPE_CONIC);
    // The call returns 0 even without an evaluator, so callers have to look at the form or the
    // pointer. The pointer still held the freed evaluator before, so null shows that it was
    // written.
    EXPECT_EQ(evcrvu(conic, &form, &evaluator), 0);
    EXPECT_EQ(form, 0);
    EXPECT_EQ(evaluator, nullptr);
}

TEST_F(CurveFitTest, AnEllipseEvaluatesOnItsAxesWithItsLengthAndCentre) {
    hx::part::create_part("model");
    const double centre[3] = {1, 2, 3}, normal[3] = {0, 0, 1};
    const tag_t ellipse = hx::kernel::create_ellipse(CONTEXT_ask_work_part(), centre, normal, 5.0, 3.0);
    ASSERT_NE(ellipse, NULL_TAG);
    int form = 0;
    void* evaluator = nullptr;
    ASSERT_EQ(evcrvu(ellipse, &form, &evaluator), 0);
    EXPECT_EQ(form, EVCRV_FORM_CONIC);
    // The major axis along x, the minor along y, the angle at each quarter.
    EXPECT_LT(gap(evaluator_point(evaluator, 0.0), {6, 2, 3}), 1e-12);
    EXPECT_LT(gap(evaluator_point(evaluator, M_PI / 2), {1, 5, 3}), 1e-12);
    EXPECT_LT(gap(evaluator_point(evaluator, M_PI), {-4, 2, 3}), 1e-12);
    for (double t = 0.1; t < 2 * M_PI; t += 0.7) {
        const auto p = evaluator_point(evaluator, t);
        // Scaling the offsets from the centre by the two radii turns the ellipse into a unit
        // circle, so the squares must add up to 1.
        const double dx = (p[0] - 1) / 5, dy = (p[1] - 2) / 3;
        EXPECT_NEAR(dx * dx + dy * dy, 1.0, 1e-12) << t;
        EXPECT_NEAR(p[2], 3.0, 1e-12);
    }
    // Ramanujan's second perimeter formula, exact to far below the tolerance here.
    const double h = std::pow((5.0 - 3.0) / (5.0 + 3.0), 2);
    const double perimeter = M_PI * 8 * (1 + 3 * h / (10 + std::sqrt(4 - 3 * h)));
    EXPECT_NEAR(ev_crv_length(evaluator, 0.0, 2 * M_PI, 0.0), perimeter, 1e-5);
    evcrvf(evaluator);

    double at[3] = {0, 0, 0};
    ASSERT_EQ(em0210(ellipse, at), 0);
    EXPECT_EQ(at[1], 2);
    // The vector (0, 0, 1) serves as centre and as normal, so the z of the centre is 1.
    const tag_t arc = hx::kernel::create_arc(CONTEXT_ask_work_part(), normal, normal, 2.0);
    ASSERT_EQ(em0210(arc, at), 0);
    EXPECT_EQ(at[2], 1);
    const tag_t line = hx::entity::create_curve(CONTEXT_ask_work_part(), ENTITY_TYPE_LINE);
    // A line has no centre: the code is 1 and the output keeps the arc's value.
    EXPECT_EQ(em0210(line, at), 1);
    EXPECT_EQ(at[2], 1);
    // The first radius is the major one, so 2 with a minor of 3 is refused.
    EXPECT_EQ(hx::kernel::create_ellipse(CONTEXT_ask_work_part(), centre, normal, 2.0, 3.0), NULL_TAG);
}

TEST_F(CurveFitTest, AnIsoCurveOfABilinearPatchIsItsEdgeLine) {
    // One pole per corner, and no two opposite edges alike, so a mix-up of direction or end gives
    // other points.
    auto poles = join({pole(0, 0, 0), pole(4, 0, 0), pole(0, 2, 1), pole(4, 2, 3)});
    BSURF_DATA* patch = nullptr;
    ASSERT_EQ(BSURF_create(2, 2, 2, 2, nullptr, nullptr, poles.data(), false, false, &patch), 0);
    // Direction 1 holds u at the parameter and runs along v; direction 2 holds v and runs along u.
    // So direction 1 at 0.0 goes from (0,0,0) to (0,2,1).
    struct Case {
        int direction;
        double param;
        std::vector<double> from, to;
    } cases[] = {{1, 0.0, {0, 0, 0}, {0, 2, 1}}, {1, 1.0, {4, 0, 0}, {4, 2, 3}}, {2, 1.0, {0, 2, 1}, {4, 2, 3}}};
    for (const Case& c : cases) {
        BCURVE_DATA* iso = em0918(patch, c.direction, c.param);
        ASSERT_NE(iso, nullptr);
        EXPECT_LT(gap(point_at(iso, 0.0), c.from), 1e-12);
        EXPECT_LT(gap(point_at(iso, 1.0), c.to), 1e-12);
        // Along an edge the patch is linear, so the middle parameter must give the average of the
        // ends.
        const auto mid = point_at(iso, 0.5);
        std::vector<double> half{(c.from[0] + c.to[0]) / 2, (c.from[1] + c.to[1]) / 2, (c.from[2] + c.to[2]) / 2};
        EXPECT_LT(gap(mid, half), 1e-12);
        BCURVE_free(iso);
    }
    // Only directions 1 and 2 exist, and a parameter off the surface is refused, not clamped.
    EXPECT_EQ(em0918(patch, 3, 0.5), nullptr);
    EXPECT_EQ(em0918(patch, 1, 1.5), nullptr);
    ev4350(patch);
}

TEST_F(CurveFitTest, APointsFileWithAMalformedLineIsRefusedNamingIt) {
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before it is read. Its third line has only two numbers.
    std::ofstream(hx::files::root() + "/bad.txt") << "0 0 0\n1 1 0\n2 2\n3 3 0\n";
    // The comment line and the blank line are to be skipped, leaving three points.
    std::ofstream(hx::files::root() + "/good.txt") << "# profile\n0 0 0\n1 1 0\n\n2 4 0.5\n";
    // The count starts at -1 so that the 0 after the refusal must have been set by the call.
    int format = 5, option = 0, dimension = 3, n = -1;
    double* points = nullptr;
    // Replies are queued before the call that uses them. The refused names have an answer queued
    // after them, and the good name needs none.
    hx::user().type({"bad.txt"}).answer(1);
    EXPECT_EQ(bc_get_pts(BC_PTS_FROM_FILE, 0, &format, &option, &n, &points, &dimension), BC_PTS_BAD_FILE);
    EXPECT_TRUE(journal().contains("message", "Points file bad.txt line 3: a point needs 3 numbers"));
    EXPECT_EQ(n, 0);
    EXPECT_EQ(points, nullptr);

    hx::user().type({"good.txt"});
    ASSERT_EQ(bc_get_pts(BC_PTS_FROM_FILE, 0, &format, &option, &n, &points, &dimension), 0);
    ASSERT_EQ(n, 3);
    // Index 8 is the z of the third and last point.
    EXPECT_EQ(points[8], 0.5);
    SM_free(points);

    // Answering 2 without typing a name cancels, which has a code apart from that of a bad file.
    hx::user().answer(2);
    EXPECT_EQ(bc_get_pts(BC_PTS_FROM_FILE, 0, &format, &option, &n, &points, &dimension), BC_PTS_CANCELLED);
    // A name that climbs out of the file root gives the same code as a malformed file.
    hx::user().type({"../outside.txt"}).answer(1);
    EXPECT_EQ(bc_get_pts(BC_PTS_FROM_FILE, 0, &format, &option, &n, &points, &dimension), BC_PTS_BAD_FILE);
    // The test freed the earlier block without clearing its pointer, so null shows that the calls
    // since then reset it.
    EXPECT_EQ(points, nullptr);
}

TEST_F(CurveFitTest, AnalysisRecordsAreKeptPerCurveAndUndone) {
    hx::part::create_part("model");
    const tag_t curve = hx::entity::create_curve(CONTEXT_ask_work_part(), ENTITY_TYPE_SPLINE);
    CRVANL_REC_s record{};
    // Reading a curve that has no record yet is no error.
    ASSERT_EQ(CRVANL_read_CARecord(curve, &record), 0);
    EXPECT_EQ(record.analysis_off, 0);
    // Set before the record is written, so undo returns the curve to having none.
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Analysis");
    record.analysis_off = 1;
    record.comb_scale = 2.5;
    ASSERT_EQ(CRVANL_write_CARecord(curve, &record), 0);
    CRVANL_REC_s back{};
    CRVANL_read_CARecord(curve, &back);
    EXPECT_EQ(back.analysis_off, 1);
    EXPECT_EQ(back.comb_scale, 2.5);
    UNDO_QJ_undo_to_mark(mark, nullptr);
    // The struct still holds 2.5 from the last read, so the 0.0 expected shows that reading
    // without a record clears the old values.
    CRVANL_read_CARecord(curve, &back);
    EXPECT_EQ(back.comb_scale, 0.0);
    UNDO_QJ_delete_to_mark(mark, nullptr);
    // The part is a live object but no curve, so the record is refused.
    EXPECT_EQ(CRVANL_write_CARecord(CONTEXT_ask_work_part(), &record), RM_ERR_NO_ENTITY);
}

}  // namespace
