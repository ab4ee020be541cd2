// The local frame of a law extension along its spine: origin on the spine,
// unit and mutually perpendicular axes, X following the extension direction
// across the spine, and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "handles/gls.h"
#include "handles/gls_test_support.h"
#include "handles/handle_classes.h"
#include "hxcore/sm.h"
#include "hxeval/bspline_eval.h"
#include "hxeval/evcrv.h"
#include "support/host_fixture.h"

namespace {

// Each test here binds its curve under this one tag and unbinds it when done, so no curve is
// carried over into the next test or case.
constexpr tag_t kSpine = 6101;

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

class GlsFrameTest : public HostTest {
protected:
    GLS_client_s client{};
    void* spine = nullptr;

    // A bent quadratic spine: (0,0,0) -> (2,2,0) -> (4,0,1).
    void SetUp() override {
        HostTest::SetUp();
        // The helper hands back the evaluator for the bound curve. The fixture keeps it for two
        // uses: activating the client, and computing the expected points independently with
        // evcrve.
        spine = gls_test::bind_bent_spine(kSpine);
        ASSERT_NE(spine, nullptr);
        GLS_reset(&client);
        GLS_init(nullptr, &client);
        GLS_activate(&client, static_cast<QF_CURVE_struct_s*>(spine));
    }
    void TearDown() override {
        // The client was activated with the evaluator, so it goes first, then the evaluator, and
        // last the curve binding behind it.
        GLS_delete(&client);
        evcrvf(spine);
        hx::geom::unbind_curve(kSpine);
        HostTest::TearDown();
    }
    // Returns the status of the call, where 0 means that origin and frame were filled in. The
    // three axes lie one after another in frame: X at 0, Y at 3, Z at 6.
    int frame_at(double t, const double direction[3], double origin[3], double frame[9], int faces = 0) {
        tag_t face = 77, sheet = NULL_TAG;
        return GLS_eval_local_csys(&client, faces, &face, 1, &sheet, direction, 1e-3, t, 10, origin, frame);
    }
};

TEST_F(GlsFrameTest, FrameIsOrthonormalWithXAcrossTheSpine) {
    struct Case {
        double t;
        double direction[3];
    };
    // Both ends and inner parameters are covered. The directions are deliberately not all unit
    // length: (2, 0, 5) has length sqrt(29), so the axes come out as unit vectors only if the
    // frame code normalizes them.
    const Case cases[] = {{0.0, {0, 0, 1}}, {0.3, {0, 0, 1}}, {0.5, {1, 1, 1}}, {0.9, {0, -3, 0.2}}, {1.0, {2, 0, 5}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        double origin[3], f[9], point[6];
        ASSERT_EQ(frame_at(c.t, c.direction, origin, f), 0);
        // With one derivative asked for, point holds the position in its first three numbers and
        // the tangent in the last three, which is why point + 3 serves as the tangent below.
        ASSERT_EQ(evcrve(spine, c.t, 1, point), 0);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(origin[i], point[i], 1e-12);
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(dot(f + 3 * a, f + 3 * a), 1.0, 1e-12) << "axis " << a;
            for (int b = a + 1; b < 3; ++b) EXPECT_NEAR(dot(f + 3 * a, f + 3 * b), 0.0, 1e-12) << a << "," << b;
        }
        // Right-handed: Z = X x Y.
        const double* x = f;
        const double* y = f + 3;
        const double z[3] = {x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]};
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(f[6 + i], z[i], 1e-12);
        // X lies across the spine and leans towards the given direction; Z runs along the tangent.
        EXPECT_NEAR(dot(x, point + 3), 0.0, 1e-9);
        // Being perpendicular to the tangent would also hold for the opposite X, so the sign of
        // this product settles which side of the spine X points to.
        EXPECT_GT(dot(x, c.direction), 0.0);
        // Z may run either way along the tangent, hence the absolute value. The tangent is not a
        // unit vector, so its length is divided out, leaving the cosine of the angle.
        EXPECT_NEAR(std::fabs(dot(f + 6, point + 3)) / std::sqrt(dot(point + 3, point + 3)), 1.0, 1e-9);
    }
}

TEST_F(GlsFrameTest, ADirectionAlongTheSpineIsRefusedAndLeavesTheOutputs) {
    // Marker values that a refused call must leave alone. The initializer sets only f[0] to 7 and
    // the rest to 0, so f[0] is the element checked afterwards.
    double origin[3] = {9, 9, 9}, f[9] = {7};
    double along[3];
    double point[6];
    ASSERT_EQ(evcrve(spine, 0.0, 1, point), 0);
    // The spine's own tangent serves as the direction, so nothing of it is left across the spine
    // from which X could be made.
    for (int i = 0; i < 3; ++i) along[i] = point[3 + i];
    EXPECT_NE(frame_at(0.0, along, origin, f), 0);
    EXPECT_EQ(origin[0], 9);
    EXPECT_EQ(f[0], 7);
}

// Activation gives the manager the spine's parameter range and whether the
// spine is closed: periodic, or its first and last poles meet once divided
// by their weights.
class GlsSpineLimits : public HostTest {};
TEST_F(GlsSpineLimits, RangeAndClosureComeFromTheSpine) {
    struct Case {
        const char* what;
        std::vector<double> knots;
        std::vector<double> poles;  // homogeneous
        bool periodic;
        double range[2];
        bool closed;
    };
    // Poles are stored as x, y, z already multiplied by the weight, then the weight. So (2, 0, 0,
    // 2) is the point (1, 0, 0) and meets (1, 0, 0, 1), while (1, 0, 0, 2) is (0.5, 0, 0) and does
    // not, although its first three numbers match. The periodic row has ends that lie apart and
    // still counts as closed.
    const Case cases[] = {
        {"open", {0, 0, 0, 1, 1, 1}, {0, 0, 0, 1, 2, 2, 0, 1, 4, 0, 1, 1}, false, {0, 1}, false},
        {"ends meet", {2, 2, 2, 5, 5, 5}, {1, 0, 0, 1, 2, 2, 0, 1, 1, 0, 0, 1}, false, {2, 5}, true},
        {"ends meet once weighted", {0, 0, 0, 1, 1, 1}, {1, 0, 0, 1, 2, 2, 0, 1, 2, 0, 0, 2}, false, {0, 1}, true},
        {"ends apart by the weight", {0, 0, 0, 1, 1, 1}, {1, 0, 0, 1, 2, 2, 0, 1, 1, 0, 0, 2}, false, {0, 1}, false},
        {"periodic", {0, 0, 0, 1, 1, 1}, {0, 0, 0, 1, 2, 2, 0, 1, 4, 0, 1, 1}, true, {0, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BCURVE_DATA* curve = nullptr;
        ASSERT_EQ(BCURVE_create(3, 3, c.knots.data(), c.poles.data(), c.periodic, &curve), 0);
        hx::geom::bind_curve(kSpine, curve);
        // The test gives up its own curve as soon as it is bound. From here on the curve is
        // reached through the tag alone.
        BCURVE_free(curve);
        void* spine = nullptr;
        int form = 0;
        ASSERT_EQ(evcrvu(kSpine, &form, &spine), 0);
        GLS_client_s client{};
        GLS_reset(&client);
        Norvik::GLS_manager* manager = GLS_init(nullptr, &client);
        GLS_activate(&client, static_cast<QF_CURVE_struct_s*>(spine));
        EXPECT_DOUBLE_EQ(manager->GetSpineStartParameter(), c.range[0]);
        EXPECT_DOUBLE_EQ(manager->GetSpineEndParameter(), c.range[1]);
        EXPECT_EQ(manager->IsSpineClosed(), c.closed);
        GLS_delete(&client);
        evcrvf(spine);
        hx::geom::unbind_curve(kSpine);
    }
}

}  // namespace
