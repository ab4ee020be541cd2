// Laws: constant, linear and cubic laws, multi-segment laws through 2 and 5
// keys (their key values at the keys, continuous across them), runtime laws
// from the host's runtime record, and refusal of bad keys.
#include <cmath>
#include <cstring>
#include <vector>

#include "hxcore/sm.h"
#include "hxmath/math_records.h"
#include "hxmodelgeom/law.h"
#include "support/host_fixture.h"

namespace {

class LawTest : public HostTest {};

// The three vectors run in parallel: entry i of each describes station i. The parameters must rise
// strictly, or the law is refused.
struct Keys {
    const char* what;
    std::vector<int> codes;
    std::vector<double> parameters;
    std::vector<double> values;
};

const Keys kKeySets[] = {
    {"2 keys, linear", {2, 3}, {0.0, 1.0}, {1.0, 4.0}},
    {"2 keys, blend", {3, 3}, {0.2, 0.9}, {-1.0, 2.0}},
    {"5 keys, mixed", {2, 3, 3, 2, 3}, {0.0, 0.1, 0.45, 0.7, 1.0}, {5.0, 2.0, 7.5, -1.0, 3.0}},
    {"5 keys, blends", {3, 3, 3, 3, 3}, {0.0, 0.25, 0.5, 0.75, 1.0}, {0.0, 1.0, 0.0, 1.0, 0.0}},
};

TEST_F(LawTest, MultiSegmentLawsHitTheirKeysAndAreContinuous) {
    for (const Keys& k : kKeySets) {
        const int n = static_cast<int>(k.codes.size());
        int error = -1;
        Norvik::MODL_law* law =
            MODL_law_mk_multi_seg_pm(n, k.codes.data(), k.parameters.data(), k.values.data(), nullptr, nullptr, &error);
        ASSERT_NE(law, nullptr) << k.what;
        EXPECT_EQ(error, 0);
        for (int i = 0; i < n; ++i) {
            double at = 0, before = 0, after = 0;
            // The steepest straight run between neighbouring keys falls from 7.5 to -1.0 over
            // 0.25, a slope of 34, which moves the value by about 3.4e-6 over this step. The limit
            // of 1e-4 leaves room for that and still catches a jump.
            const double eps = 1e-7;
            ASSERT_EQ(MODL_law_evaluate(law, k.parameters[i], &at), 0);
            EXPECT_NEAR(at, k.values[i], 1e-12) << k.what << " key " << i;
            // At the first and last key one of the two probes lies outside the keyed range, so
            // this also checks that the law holds its end value there.
            MODL_law_evaluate(law, k.parameters[i] - eps, &before);
            MODL_law_evaluate(law, k.parameters[i] + eps, &after);
            EXPECT_NEAR(before, at, 1e-4) << k.what << " left of key " << i;
            EXPECT_NEAR(after, at, 1e-4) << k.what << " right of key " << i;
        }
        MODL_law_pm_free(law);
    }
}

TEST_F(LawTest, SegmentShapesFollowTheKeyCodes) {
    // Constant holds the key's value, linear is straight, a blend is smooth:
    // stations of code 0 are not keys and do not bend the law.
    const int codes[] = {1, 2, 0, 3, 3};
    const double parameters[] = {0.0, 0.4, 0.5, 0.6, 1.0};
    // The 99.0 sits at the station of code 0. If it were taken as a key, the value at 0.5 would be
    // 99.0 and not 3.0.
    const double values[] = {2.0, 2.0, 99.0, 4.0, 0.0};
    int error = 0;
    Norvik::MODL_law* law = MODL_law_mk_multi_seg_pm(5, codes, parameters, values, nullptr, nullptr, &error);
    ASSERT_NE(law, nullptr);
    double v = 0;
    MODL_law_evaluate(law, 0.3, &v);
    EXPECT_DOUBLE_EQ(v, 2.0) << "constant";
    // The straight segment runs from 2.0 at 0.4 to 4.0 at 0.6, so its middle is 3.0.
    MODL_law_evaluate(law, 0.5, &v);
    EXPECT_NEAR(v, 3.0, 1e-12) << "linear through the station of code 0";
    // The blend segment's slope at its start is shared with the left side.
    double a = 0, b = 0;
    // Both samples lie to the right of the key at 0.6, so the straight segment before it, with
    // slope 10, does not enter. The expected slope is that of the line through the neighbouring
    // keys, (0.4, 2.0) and (1.0, 0.0), about -3.33. The station at 0.5 is no neighbour because its
    // code is 0.
    MODL_law_evaluate(law, 0.6 + 1e-6, &a);
    MODL_law_evaluate(law, 0.6 + 2e-6, &b);
    EXPECT_NEAR((b - a) / 1e-6, (0.0 - 2.0) / (1.0 - 0.4), 1e-3);
    // A parameter below the first key is accepted and gives the first key's value; it is neither
    // refused nor extrapolated.
    MODL_law_evaluate(law, -1.0, &v);
    EXPECT_DOUBLE_EQ(v, 2.0) << "clamped before the first key";
    MODL_law_pm_free(law);
}

TEST_F(LawTest, ConstantLinearAndCubicLaws) {
    int error = 0;
    Norvik::MODL_law* constant = MODL_law_create_constant(3.5, &error);
    Norvik::MODL_law* linear = MODL_law_create_linear(1.0, 3.0, &error);
    // With the last two arguments zero the cubic is flat at both ends. At 0.25 it gives 3 * 0.0625
    // - 2 * 0.015625 = 0.15625.
    Norvik::MODL_law* cubic = MODL_law_create_cubic(0.0, 1.0, 0.0, 0.0, &error);
    // One check covers all three laws before the table below uses them, since the shared error
    // code only tells about the last creation.
    ASSERT_TRUE(constant && linear && cubic);
    struct Case {
        Norvik::MODL_law* law;
        double t, expected;
    } cases[] = {{constant, 0.7, 3.5}, {linear, 0.25, 1.5}, {linear, 1.0, 3.0},
                 {cubic, 0.5, 0.5},    {cubic, 0.25, 0.15625}};  // 3t^2 - 2t^3
    for (const Case& c : cases) {
        double v = 0;
        ASSERT_EQ(MODL_law_evaluate(c.law, c.t, &v), 0);
        EXPECT_NEAR(v, c.expected, 1e-14) << "t " << c.t;
    }
    MODL_law_pm_free(constant);
    MODL_law_pm_free(linear);
    MODL_law_pm_free(cubic);
}

TEST_F(LawTest, BadKeysAreRefusedWithAnErrorCode) {
    struct Case {
        const char* what;
        std::vector<int> codes;
        std::vector<double> parameters;
        int error;
    } cases[] = {
        {"no keys", {0, 0}, {0, 1}, MODL_LAW_ERR_NO_KEYS},
        {"code 5", {2, 5}, {0, 1}, MODL_LAW_ERR_BAD_CODE},
        {"decreasing parameters", {2, 2, 2}, {0, 0.7, 0.5}, MODL_LAW_ERR_PARAMETERS},
        {"repeated parameter", {2, 2}, {0.5, 0.5}, MODL_LAW_ERR_PARAMETERS},
    };
    for (const Case& c : cases) {
        // One equal value per station, so nothing but the codes or the parameters can be the cause
        // of a refusal.
        const std::vector<double> values(c.codes.size(), 1.0);
        int error = 0;
        EXPECT_EQ(MODL_law_mk_multi_seg_pm(static_cast<int>(c.codes.size()), c.codes.data(), c.parameters.data(),
                                           values.data(), nullptr, nullptr, &error),
                  nullptr)
            << c.what;
        // The code was 0 before the call, so a refusal has to report its reason as well as return
        // null.
        EXPECT_EQ(error, c.error) << c.what;
    }
}

TEST_F(LawTest, RuntimeLawFromTheHostRecordEvaluatesAndIsFreed) {
    // The record is zeroed, so the fields not filled in below are zero or null.
    auto* rd = static_cast<MODL_law_r_data*>(SM_calloc(1, sizeof(MODL_law_r_data)));
    // The record only points at these local arrays. Freeing it later releases the record alone.
    int codes[] = {2, 0, 3, 3};
    double parameters[] = {0.0, 0.3, 0.5, 1.0};
    double values[] = {1.0, 0.0, 3.0, 2.0};
    rd->law_type = 8;
    rd->factor = 1.0;
    rd->distance_tolerance = srfc1.distance_tolerance;
    rd->angle_tolerance = srfc1.angle_tolerance;
    rd->spine_count = 1;
    rd->n_stations = 4;
    rd->transition_codes = codes;
    rd->parameters = parameters;
    rd->values = values;
    rd->version = 75;
    int error = -1;
    const int id = MODL_law_rd_ini(rd, &error);
    // The evaluation below runs after this free, so the runtime law cannot depend on the record's
    // memory.
    SM_free(rd);  // the id outlives the record
    ASSERT_NE(id, 0);
    EXPECT_EQ(error, 0);
    double v = 0;
    // The station at 0.3 has code 0, so its stored 0.0 is ignored. The linear segment from 1.0 at
    // 0.0 to 3.0 at 0.5 gives 1.0 + 0.6 * 2.0 = 2.2.
    ASSERT_EQ(MODL_law_ev_e(id, 0, 0.3, &v), 0);
    EXPECT_NEAR(v, 2.2, 1e-12) << "the dependent station takes the law's value";
    MODL_law_id_free(id);
    // A freed id is recognised and refused with an error code.
    EXPECT_EQ(MODL_law_ev_e(id, 0, 0.3, &v), MODL_LAW_ERR_NO_LAW);

    MODL_law_r_data other{};
    other.law_type = 3;
    // A refused record yields the id 0, which is why 0 counts as no law in the check above.
    EXPECT_EQ(MODL_law_rd_ini(&other, &error), 0);
    EXPECT_EQ(error, MODL_LAW_ERR_UNSUPPORTED);
}

TEST_F(LawTest, ParameterDataRoundTripsTheKeys) {
    const int codes[] = {1, 0, 3};
    const double parameters[] = {0.0, 0.5, 1.0}, values[] = {4.0, 0.0, 6.0};
    int error = 0;
    Norvik::MODL_law* law = MODL_law_mk_multi_seg_pm(3, codes, parameters, values, nullptr, nullptr, &error);
    MODL_law_t_data* data = nullptr;
    ASSERT_EQ(MODL_law_pm_2_td(law, &data), 0);
    // The station of code 0 is counted too: it does not shape the law, but the law keeps it.
    ASSERT_EQ(data->n, 3);
    EXPECT_EQ(std::memcmp(data->codes, codes, sizeof codes), 0);
    // The comparison is bitwise. The middle station must return its stored 0.0, not the 4.0 that
    // the constant segment has there.
    EXPECT_EQ(std::memcmp(data->values, values, sizeof values), 0);
    // No expressions were given at creation, so the data has no array for them at all.
    EXPECT_EQ(data->expressions, nullptr);
    MODL_law_td_free(data);
    MODL_law_pm_free(law);
}

}  // namespace
