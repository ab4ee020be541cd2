// B-curve services of shaping by a template: making two curves compatible
// gives both every knot of either, as often as either has it, with their
// shapes unchanged, or changes neither.
#include <vector>

#include "geometry_fixtures.h"
#include "hxeval/bc_template.h"
#include "hxeval/bspline_eval.h"
#include "support/host_fixture.h"

namespace {

using geomtest::pole;

class BcTemplateTest : public HostTest {};

// A curve of `order` on [0, 1] with these interior knots and wavy poles.
BCURVE_DATA* curve_with(int order, const std::vector<double>& interior, double lift) {
    // The end knots are repeated as often as the order. Order 4 with one interior knot gives 4 + 1
    // + 4 = 9 knots and so 9 - 4 = 5 poles.
    std::vector<double> knots(static_cast<std::size_t>(order), 0.0);
    knots.insert(knots.end(), interior.begin(), interior.end());
    knots.insert(knots.end(), static_cast<std::size_t>(order), 1.0);
    const int n = static_cast<int>(knots.size()) - order;
    std::vector<double> poles;
    for (int i = 0; i < n; ++i) {
        // The lift sets the second curve apart from the first, so mixing up the two would show in
        // the samples.
        const auto p = pole(i, (i % 2 ? 1.0 : -1.0) + lift, 0.1 * i, 1.0 + 0.2 * (i % 3));
        poles.insert(poles.end(), p.begin(), p.end());
    }
    BCURVE_DATA* c = nullptr;
    BCURVE_create(n, order, knots.data(), poles.data(), false, &c);
    return c;
}

// Skips the repeated end knots: with order 4 and 5 poles this is index 4 alone, the single
// interior knot.
std::vector<double> interior_of(const BCURVE_DATA* c) {
    return std::vector<double>(c->knots + c->order, c->knots + c->n_poles);
}

// Takes 17 points at steps of 1/16, both ends included, as 51 numbers in a row.
std::vector<double> samples(const BCURVE_DATA* c) {
    std::vector<double> xyz;
    for (int i = 0; i <= 16; ++i) {
        double d[3];
        hx::geom::eval_curve(c, i / 16.0, 0, d);
        xyz.insert(xyz.end(), {d[0], d[1], d[2]});
    }
    return xyz;
}

void expect_same(const std::vector<double>& a, const std::vector<double>& b) {
    // Stops here on different lengths, since the loop reads b up to the size of a.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t k = 0; k < a.size(); ++k) EXPECT_NEAR(a[k], b[k], 1e-12) << k;
}

// A shared knot is taken at its higher count, not the sum: 0.5 twice in one curve and once in the
// other gives it twice in both.
TEST_F(BcTemplateTest, CompatibleCurvesShareEveryKnotAsOftenAsEitherHasIt) {
    struct Case {
        const char* what;
        int first_order, second_order;
        std::vector<double> first, second;
        int status;
        std::vector<double> merged;  // both curves' interior knots after a success
    } cases[] = {
        {"knots of their own", 4, 4, {0.25}, {0.75}, 0, {0.25, 0.75}},
        {"a double knot and a single one", 4, 4, {0.3, 0.5, 0.5}, {0.5}, 0, {0.3, 0.5, 0.5}},
        {"knots closer than the order on either side", 4, 4, {0.1, 0.2, 0.2, 0.3}, {0.15, 0.25, 0.9}, 0,
         {0.1, 0.15, 0.2, 0.2, 0.25, 0.3, 0.9}},
        {"other orders", 4, 3, {0.3, 0.5, 0.5}, {0.5}, BC_TEMPLATE_ERR_INCOMPATIBLE, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        BCURVE_DATA* a = curve_with(k.first_order, k.first, 0.0);
        BCURVE_DATA* b = curve_with(k.second_order, k.second, 2.0);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        // Sampled before the call, because it changes both curves in place.
        const std::vector<double> shape_a = samples(a), shape_b = samples(b);
        EXPECT_EQ(BCEV_make_2bcs_compatible(a, b), k.status);
        if (k.status == 0) {
            // Compared exactly, so knots must be carried over as given and not recomputed.
            EXPECT_EQ(interior_of(a), k.merged);
            EXPECT_EQ(interior_of(b), k.merged);
            EXPECT_EQ(a->n_poles, b->n_poles);
        } else {
            EXPECT_EQ(interior_of(a), k.first) << "unchanged";
            EXPECT_EQ(interior_of(b), k.second) << "unchanged";
        }
        // Runs for the refused pair as well, whose shapes must also stay as they were.
        expect_same(samples(a), shape_a);
        expect_same(samples(b), shape_b);
        BCURVE_free(a);
        BCURVE_free(b);
    }
}

}  // namespace
