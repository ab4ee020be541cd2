// The stand-in's shortcuts on curve paths: evaluators of a curve given by
// points open on the B-curve remembered from the last opening while the
// points are the same, and the closest point on a B-curve samples only the
// spans near the point. Both must answer exactly what the full work answers,
// through edits of the path that a stale memo or a wrong bound would miss.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hxentity/entity.h"
#include "hxeval/bspline_eval.h"
#include "hxeval/evc.h"
#include "hxeval/evcrv.h"
#include "hxmath/bcurve.h"
#include "hxmodelgeom/datum_constr.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "standin/host_state.h"
#include "support/host_fixture.h"

namespace {

using Points = std::vector<std::array<double, 3>>;

// A path along X through n points on a wave of the given height.
Points wave(int n, double height) {
    Points points;
    for (int i = 0; i < n; ++i) {
        const double x = 100.0 * i / (n - 1);
        points.push_back({x, height * std::sin(0.1 * x), 0});
    }
    return points;
}

// One step of a drag along an edited path: the edit (none for a plain
// motion), then the point picked.
struct Step {
    const char* what;
    std::function<void(Points&)> edit;
    std::array<double, 3> pick;
};

// What the drag's host calls answer at each step: the point on the path
// nearest the pick, its fraction, and the point at 37 % of the path.
std::vector<double> drag_answers(const std::vector<Step>& steps, bool shortcuts) {
    hx::reset_host();
    hx::eval::remember_polylines(shortcuts);
    hx::geom::sample_near_spans_only(shortcuts);
    const tag_t part = hx::part::create_part("paths");
    hx::part::set_work_part(part);
    const tag_t path = hx::entity::create_curve(part, ENTITY_TYPE_SPLINE);
    Points points = wave(300, 2);
    hx::skin::set_curve_points(path, points);
    std::vector<double> answers;
    for (const Step& step : steps) {
        if (step.edit) {
            step.edit(points);
            hx::skin::set_curve_points(path, points);
        }
        double foot[3] = {0, 0, 0}, fraction = -1, parameter = -1, at[6] = {0, 0, 0, 0, 0, 0};
        void* evaluator = nullptr;
        const int codes[] = {DMT_evaluate_pt_on_crv_handle_loc(path, step.pick.data(), NULL_TAG, foot),
                             CONSTR_MNGMT_ask_curve_parameter(path, foot, &fraction),
                             DATUM_ask_para_from_perc_value(path, 37, &parameter),
                             EVC_initialize(path, &evaluator)};
        const int evaluated = evcrve(evaluator, parameter, 1, at);
        EVC_free(evaluator);
        for (int code : codes) answers.push_back(code);
        answers.insert(answers.end(),
                       {foot[0], foot[1], foot[2], fraction, parameter, double(evaluated), at[0], at[1], at[3], at[4]});
    }
    hx::reset_host();
    return answers;
}

class CurvePathShortcutsTest : public HostTest {};

TEST_F(CurvePathShortcutsTest, ADragOverEditedPathsAnswersAsTheFullWork) {
    const std::vector<Step> steps = {
        {"motion", nullptr, {30, 2, 0}},
        {"another motion", nullptr, {42, -1, 0}},
        {"a point of the path moved", [](Points& p) { p[126][1] += 5; }, {42, -1, 0}},
        {"the same points given again", [](Points&) {}, {42, -1, 0}},
        {"a flatter wave", [](Points& p) { p = wave(300, 0.5); }, {60, 3, 0}},
        {"fewer points", [](Points& p) { p = wave(40, 0.5); }, {60, 3, 0}},
        {"a pick before the start", nullptr, {-20, 0, 0}},
        {"a pick beyond the end", nullptr, {130, 4, 0}},
        {"a pick far off the path", nullptr, {50, 400, 0}},
        {"more points back", [](Points& p) { p = wave(300, 2); }, {30, 2, 0}},
    };
    const std::vector<double> remembered = drag_answers(steps, true);
    const std::vector<double> full = drag_answers(steps, false);
    ASSERT_EQ(remembered.size(), full.size());
    const std::size_t per_step = remembered.size() / steps.size();
    for (std::size_t i = 0; i < remembered.size(); ++i) {
        SCOPED_TRACE(std::string(steps[i / per_step].what) + ", answer " + std::to_string(i % per_step));
        EXPECT_EQ(remembered[i], full[i]);
    }
    // The edits reach the answers: a memo that kept the first path would
    // answer the moved point's step as the step before it.
    EXPECT_NE(full[2 * per_step + 5], full[1 * per_step + 5]);
}

BCURVE_DATA* curve_of(int order, const std::vector<std::array<double, 4>>& poles, const std::vector<double>& knots) {
    std::vector<double> flat;
    for (const auto& p : poles) flat.insert(flat.end(), {p[0] * p[3], p[1] * p[3], p[2] * p[3], p[3]});
    BCURVE_DATA* curve = nullptr;
    EXPECT_EQ(BCURVE_create(static_cast<int>(poles.size()), order, knots.empty() ? nullptr : knots.data(), flat.data(),
                            false, &curve),
              0);
    return curve;
}

// A closed polygon of n points round the origin: a point at its centre is
// nearly as far from every span, so the first nearest sample decides.
std::vector<std::array<double, 4>> polygon(int n, double radius) {
    std::vector<std::array<double, 4>> poles;
    for (int i = 0; i <= n; ++i) {
        const double a = 2 * 3.141592653589793 * (i % n) / n;
        poles.push_back({radius * std::cos(a), radius * std::sin(a), 0, 1});
    }
    return poles;
}

std::vector<double> polyline_knots(int n_poles) {
    std::vector<double> knots{0};
    for (int i = 0; i < n_poles; ++i) knots.push_back(double(i) / (n_poles - 1));
    knots.push_back(1);
    return knots;
}

TEST_F(CurvePathShortcutsTest, ClosestPointsOfNearSpansAreThoseOfEverySpan) {
    using Curve = std::unique_ptr<BCURVE_DATA, void (*)(BCURVE_DATA*)>;
    struct Case {
        const char* what;
        Curve curve;
        std::array<double, 3> point;
    };
    const auto owned = [](BCURVE_DATA* curve) { return Curve(curve, BCURVE_free); };
    const auto ring = polygon(400, 10);
    const double w = std::sqrt(0.5);
    Case cases[] = {
        {"ring, at its centre", owned(curve_of(2, ring, polyline_knots(401))), {0, 0, 0}},
        {"ring, off its plane", owned(curve_of(2, ring, polyline_knots(401))), {1, 2, 30}},
        {"ring, outside", owned(curve_of(2, ring, polyline_knots(401))), {25, -3, 0}},
        {"cubic, near the middle", owned(curve_of(4, {{0, 0, 0, 1}, {10, 8, 0, 1}, {20, -8, 0, 1}, {30, 8, 0, 1}, {40, 0, 0, 1}}, {})),
         {21, 1, 0}},
        {"cubic, before its start", owned(curve_of(4, {{0, 0, 0, 1}, {10, 8, 0, 1}, {20, -8, 0, 1}, {30, 8, 0, 1}, {40, 0, 0, 1}}, {})),
         {-10, -10, 0}},
        {"quadratic with a double knot",
         owned(curve_of(3, {{0, 0, 0, 1}, {5, 5, 0, 1}, {10, 0, 0, 1}, {15, -5, 0, 1}, {20, 0, 0, 1}},
                        {0, 0, 0, 0.5, 0.5, 1, 1, 1})),
         {10, 1, 0}},
        {"rational quarter circles",
         owned(curve_of(3, {{1, 0, 0, 1}, {1, 1, 0, w}, {0, 1, 0, 1}, {-1, 1, 0, w}, {-1, 0, 0, 1}},
                        {0, 0, 0, 1, 1, 2, 2, 2})),
         {0.1, 0.05, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.curve.get(), nullptr);
        hx::geom::CurveFoot near{}, every{};
        hx::geom::sample_near_spans_only(true);
        ASSERT_EQ(hx::geom::closest_point_on_curve(c.curve.get(), c.point.data(), nullptr, &near), 0);
        hx::geom::sample_near_spans_only(false);
        ASSERT_EQ(hx::geom::closest_point_on_curve(c.curve.get(), c.point.data(), nullptr, &every), 0);
        EXPECT_EQ(near.t, every.t);
        EXPECT_EQ(near.distance, every.distance);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(near.point[k], every.point[k]);
        EXPECT_EQ(near.kind, every.kind);
    }
}

}  // namespace
