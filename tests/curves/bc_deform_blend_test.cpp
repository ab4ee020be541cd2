// Shape by Template, the blend: the factor table (clamped at both ends), the
// template stretched between the spline's own ends, a template taking the
// spline's knots before the poles blend, the refit onto the template's
// knots, the splines that cannot be shaped (closed, other degrees, a
// template left with fewer poles) and the list run that names a failed
// spline by its position.
#include "curves/bc_deform.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "hxeval/curve_record.h"
#include "hxeval/bcev.h"
#include "standin/host_call.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

namespace bcd = brevel::curves::bc_deform;
using Point = std::array<double, 3>;

struct Curve {
    BCURVE_DATA* data = nullptr;
    explicit Curve(BCURVE_DATA* d) : data(d) {}
    Curve(const Curve&) = delete;
    ~Curve() { BCURVE_free(data); }
};

BCURVE_DATA* cubic(const std::vector<Point>& points, int order = 4) {
    std::vector<double> poles;
    for (const Point& p : points) poles.insert(poles.end(), {p[0], p[1], p[2], 1.0});
    BCURVE_DATA* c = nullptr;
    EXPECT_EQ(BCURVE_create(static_cast<int>(points.size()), order, nullptr, poles.data(), false, &c), 0);
    return c;
}

Point pole(const BCURVE_DATA* c, int i) {
    const double* p = BCURVE_pole(c, i);
    return {p[0] / p[3], p[1] / p[3], p[2] / p[3]};
}

class TemplateBlendTest : public HostTest {
protected:
    FixturePart part{"shapes"};
    // A flat arch from (0,0,0) to (10,0,0), and a taller one three long.
    Curve spline{cubic({{0, 0, 0}, {3, 1, 0}, {7, 1, 0}, {10, 0, 0}})};
    Curve templ{cubic({{0, 0, 0}, {1, 2, 0}, {2, 2, 0}, {3, 0, 0}})};
    // The template stretched onto the spline's ends.
    const std::vector<Point> mapped{{0, 0, 0}, {10.0 / 3, 20.0 / 3, 0}, {20.0 / 3, 20.0 / 3, 0}, {10, 0, 0}};
    const std::vector<Point> own{{0, 0, 0}, {3, 1, 0}, {7, 1, 0}, {10, 0, 0}};

    static void expect_poles(const BCURVE_DATA* c, const std::vector<Point>& expected) {
        ASSERT_NE(c, nullptr);
        ASSERT_EQ(c->n_poles, static_cast<int>(expected.size()));
        for (int i = 0; i < c->n_poles; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_NEAR(pole(c, i)[j], expected[i][j], 1e-9) << "pole " << i;
    }
};

TEST_F(TemplateBlendTest, FactorMovesThePolesAndIsClamped) {
    std::vector<Point> half;
    for (std::size_t i = 0; i < own.size(); ++i)
        half.push_back({(own[i][0] + mapped[i][0]) / 2, (own[i][1] + mapped[i][1]) / 2, 0});
    const struct {
        double factor;
        const std::vector<Point>* expected;
    } cases[] = {{0.0, &own}, {1.0, &mapped}, {1.5, &mapped}, {-0.2, &own}, {0.5, &half}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.factor);
        Curve shaped{bcd::blend(spline.data, templ.data, c.factor, false, {})};
        expect_poles(shaped.data, *c.expected);
    }
}

TEST_F(TemplateBlendTest, TemplateTurnsOntoASplineRunningTheOtherWay) {
    ASSERT_EQ(bc_rev_dir(spline.data), 0);
    Curve shaped{bcd::blend(spline.data, templ.data, 1.0, false, {})};
    // Its start at (10,0,0): the arch, turned half round, bulges the other way.
    expect_poles(shaped.data, {{10, 0, 0}, {20.0 / 3, -20.0 / 3, 0}, {10.0 / 3, -20.0 / 3, 0}, {0, 0, 0}});
}

TEST_F(TemplateBlendTest, RefitTakesTheTemplatesKnots) {
    Curve five{cubic({{0, 0, 0}, {2, 1, 0}, {5, 1.5, 0}, {8, 1, 0}, {10, 0, 0}})};
    // Made compatible instead, the template gains the spline's knot.
    Curve unrefitted{bcd::blend(five.data, templ.data, 1.0, false, {})};
    ASSERT_NE(unrefitted.data, nullptr);
    EXPECT_EQ(unrefitted.data->n_poles, 5);
    Curve refitted{bcd::blend(five.data, templ.data, 1.0, true, {})};
    expect_poles(refitted.data, mapped);
    EXPECT_TRUE(journal().contains("crvfit_template"));
}

TEST_F(TemplateBlendTest, TemplateTakesTheSplinesKnotBeforeThePolesBlend) {
    // The five-pole spline has a knot at 0.5 that the one-span template
    // lacks; inserting it halves the template's legs: (0,0), (0.5,1),
    // (1.5,2), (2.5,1), (3,0), stretched by 10/3 onto the spline's ends.
    Curve five{cubic({{0, 0, 0}, {2, 1, 0}, {5, 1.5, 0}, {8, 1, 0}, {10, 0, 0}})};
    const std::vector<Point> own_five{{0, 0, 0}, {2, 1, 0}, {5, 1.5, 0}, {8, 1, 0}, {10, 0, 0}};
    const std::vector<Point> split{
        {0, 0, 0}, {5.0 / 3, 10.0 / 3, 0}, {5, 20.0 / 3, 0}, {25.0 / 3, 10.0 / 3, 0}, {10, 0, 0}};
    for (const double factor : {0.0, 0.25, 1.0}) {
        SCOPED_TRACE(factor);
        std::vector<Point> expected;
        for (std::size_t i = 0; i < own_five.size(); ++i)
            expected.push_back({(1 - factor) * own_five[i][0] + factor * split[i][0],
                                (1 - factor) * own_five[i][1] + factor * split[i][1], 0});
        Curve shaped{bcd::blend(five.data, templ.data, factor, false, {})};
        expect_poles(shaped.data, expected);
    }
}

TEST_F(TemplateBlendTest, SplinesThatCannotBeShaped) {
    Curve closed{cubic({{0, 0, 0}, {5, 5, 0}, {10, 0, 0}, {0, 0, 0}})};
    EXPECT_EQ(Curve{bcd::blend(closed.data, templ.data, 0.5, false, {})}.data, nullptr);
    Curve quintic{cubic({{0, 0, 0}, {2, 1, 0}, {4, 1, 0}, {6, 1, 0}, {8, 1, 0}, {10, 0, 0}}, 6)};
    EXPECT_EQ(Curve{bcd::blend(quintic.data, templ.data, 0.5, false, {})}.data, nullptr);
    // A compatibility that answers success yet leaves the template with
    // fewer poles than the spline: the blend must not read past them.
    Curve five{cubic({{0, 0, 0}, {2, 1, 0}, {5, 1.5, 0}, {8, 1, 0}, {10, 0, 0}})};
    hx::program("BCEV_make_2bcs_compatible").returns(0);
    EXPECT_EQ(Curve{bcd::blend(five.data, templ.data, 0.5, false, {})}.data, nullptr);
}

TEST_F(TemplateBlendTest, ListNamesTheSplineThatFailedAndShapesTheRest) {
    Curve closed{cubic({{0, 0, 0}, {5, 5, 0}, {10, 0, 0}, {0, 0, 0}})};
    std::vector<bcd::ShapedSpline> list(2);
    list[0].data = closed.data;
    list[1].data = spline.data;
    for (bcd::ShapedSpline& e : list) ASSERT_EQ(k0990c(e.data, &e.working_copy), 0);
    list[0].changed = true;
    journal().clear();
    bcd::blend_list(list, templ.data, 1.0, false);
    EXPECT_TRUE(journal().contains_fields("status", {"Unable to change curve  1"}));
    EXPECT_FALSE(list[0].changed);
    EXPECT_TRUE(list[1].changed);
    ASSERT_EQ(journal().count("j0990c"), 1u);
    EXPECT_EQ(journal().named("j0990c")[0].fields.at(0), std::to_string(list[1].working_copy));
    EXPECT_EQ(list[0].shaped, nullptr);
    Curve kept{list[1].shaped};
    expect_poles(kept.data, mapped);
}

}  // namespace
