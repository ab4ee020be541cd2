// The stand-in's datum constraints: the solver's answers on a path, the
// parameter of a point, and the datum features made from a record.
#include <gtest/gtest.h>

#include <cstring>

#include "hxentity/entity.h"
#include "hxfeature/frec_query.h"
#include "hxgeom/dplane_geometry.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/datum.h"
#include "hxmodelgeom/datum_constr.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxcore/sm.h"
#include "support/host_fixture.h"

namespace {

// The tests share a path of length 40 along Z and a record placed at 25 percent of it, so a datum
// made from the record sits at z = 10.
class DatumConstrTest : public HostTest {
protected:
    // The work part is set before the curve is created, and the record is initialised before its
    // fields are filled, so that the values given here are the ones that stand.
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("datums");
        hx::part::set_work_part(part);
        path = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
        hx::skin::set_curve_points(path, {{0, 0, 0}, {0, 0, 40}});
        CONSTR_MNGMT_init_data(&record);
        record.kind = 1;
        record.curve = path;
        record.percentage = 25;
    }

    // The list of expressions is allocated for the caller, so it is freed even though only the
    // count is wanted.
    int expression_count() {
        int count = 0;
        tag_t* exps = nullptr;
        EXP_ask_exps(part, &count, &exps);
        SM_free(exps);
        return count;
    }

    tag_t part = NULL_TAG;
    tag_t path = NULL_TAG;
    CONSTR_MNGMT_data_t record{};
};

TEST_F(DatumConstrTest, SolutionsOfAPlaneOnAPath) {
    const double programmed_normal[3] = {0, 1, 0}, programmed_axis[3] = {1, 0, 0};
    // Solution 2 is given a normal along Y, which no other case below has, so its answer cannot be
    // mistaken for one derived from the path.
    hx::datum_constr::set_solution(2, programmed_normal, programmed_axis);
    struct Case {
        int solution;
        unsigned char flag;
        double normal_z;
        double normal_y;
    };
    // Solutions 1 and 3 take the normal along the path, +Z, and solution 4 the opposite. Setting
    // the flag reverses solution 1 to -Z, while solution 2 returns the programmed normal (0, 1,
    // 0).
    const Case cases[] = {{1, 0, 1, 0}, {4, 0, -1, 0}, {1, 1, -1, 0}, {2, 0, 0, 1}, {3, 0, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.solution * 10 + c.flag);
        record.solution = c.solution;
        record.flag = c.flag;
        double origin[3], normal[3], x[3];
        ASSERT_EQ(CONSTR_MNGMT_plane_evaluate(&record, origin, normal, x), 0);
        EXPECT_DOUBLE_EQ(origin[2], 10.0);
        EXPECT_DOUBLE_EQ(normal[2], c.normal_z);
        EXPECT_DOUBLE_EQ(normal[1], c.normal_y);
        // The evaluation also writes the origin back into the record, not just to the output
        // arrays: 25 percent of 40 is 10.
        EXPECT_DOUBLE_EQ(record.origin[2], 10.0);
    }
    // Without a curve there is nothing to evaluate on, and the call returns 1.
    record.curve = NULL_TAG;
    double origin[3], normal[3], x[3];
    EXPECT_EQ(CONSTR_MNGMT_plane_evaluate(&record, origin, normal, x), 1);
}

TEST_F(DatumConstrTest, FractionOfTheNearestPointAndParameterOfAPercentage) {
    // The point lies 3 off the path. Its nearest point is (0, 0, 30), and 30 / 40 gives the
    // fraction 0.75.
    const double near[3] = {3, 0, 30};
    double fraction = -1;
    ASSERT_EQ(CONSTR_MNGMT_ask_curve_parameter(path, near, &fraction), 0);
    EXPECT_DOUBLE_EQ(fraction, 0.75);
    double parameter = -1;
    ASSERT_EQ(DATUM_ask_para_from_perc_value(path, 50, &parameter), 0);
    EXPECT_DOUBLE_EQ(parameter, 0.5);
    // A curve that was given no points has no parameter to answer, so the call returns 1.
    const tag_t bare = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
    EXPECT_EQ(CONSTR_MNGMT_ask_curve_parameter(bare, near, &fraction), 1);
}

TEST_F(DatumConstrTest, PlaneFeatureTakesANewExpressionOrTheNamedOne) {
    const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    const tag_t datum = DPLANE_create_doubles(part, 1, o, x, y);
    std::strcpy(record.exp_text, "25");
    // Counted after the datum exists, so the difference is only what creating the feature adds.
    const int before = expression_count();
    Norvik::FEATURE_RECORD* feature = DATUM_CONSTR_plane_create_feature(&record, datum);
    ASSERT_NE(feature, nullptr);
    EXPECT_EQ(FREC_ask_body_eid_p(feature), datum);
    EXPECT_EQ(expression_count(), before + 1);
    ASSERT_NE(record.created_exp, NULL_TAG);

    // A record that names an expression: the feature uses it.
    const tag_t axis = hx::entity::create_datum(part, ENTITY_TYPE_DATUM_AXIS, {0, 0, 0}, {1, 0, 0});
    // The same record is passed again, with created_exp set by the plane feature. The text "25" is
    // therefore not turned into a second expression, and the count stays at before + 1.
    ASSERT_NE(DATUM_CONSTR_axis_create_feature(&record, axis), nullptr);
    EXPECT_EQ(expression_count(), before + 1);

    // A text that makes no expression, or no datum of the kind: nothing is left.
    CONSTR_MNGMT_data_t bad{};
    // A fresh record is needed here: the earlier one already names an expression, so its text
    // would not be put to the test.
    CONSTR_MNGMT_init_data(&bad);
    std::strcpy(bad.exp_text, "25 +");
    const tag_t other = DPLANE_create_doubles(part, 1, o, x, y);
    EXPECT_EQ(DATUM_CONSTR_plane_create_feature(&bad, other), nullptr);
    // This text is valid, but the datum is an axis handed to the plane function. The count and
    // created_exp checked below show that no expression outlives the failure.
    std::strcpy(bad.exp_text, "5");
    EXPECT_EQ(DATUM_CONSTR_plane_create_feature(&bad, axis), nullptr);
    EXPECT_EQ(expression_count(), before + 1);
    EXPECT_EQ(bad.created_exp, NULL_TAG);
}

// A datum feature is a plane or an axis by the datum it lives on; a
// feature of another class on a datum plane, or one deleted, is neither.
TEST_F(DatumConstrTest, TheDatumKindOfAFeatureIsTheKindOfItsDatum) {
    const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    std::strcpy(record.exp_text, "25");
    Norvik::FEATURE_RECORD* plane = DATUM_CONSTR_plane_create_feature(&record, DPLANE_create_doubles(part, 1, o, x, y));
    const tag_t axis_datum = hx::entity::create_datum(part, ENTITY_TYPE_DATUM_AXIS, {0, 0, 0}, {1, 0, 0});
    Norvik::FEATURE_RECORD* axis = DATUM_CONSTR_axis_create_feature(&record, axis_datum);
    ASSERT_NE(plane, nullptr);
    ASSERT_NE(axis, nullptr);
    // The block lives on a real datum plane but has another class, and the loose feature has the
    // datum class but no datum. Both must answer false twice, so neither the class nor the datum
    // is enough alone.
    const tag_t on_plane = hx::entity::create_datum(part, ENTITY_TYPE_DATUM_PLANE, {0, 0, 5}, {0, 0, 1});
    const tag_t block = hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "Block", {on_plane}});
    const tag_t loose = hx::feature::create_feature(part, {Norvik::DATUM_PARMSClassId, "DATUM_PLANE", {}});
    struct Case {
        const char* what;
        Norvik::FEATURE_RECORD* feature;
        bool plane, axis;
    };
    const Case cases[] = {
        {"a plane feature", plane, true, false},
        {"an axis feature", axis, false, true},
        {"a block on a datum plane", hx::feature::record(block), false, false},
        {"a datum feature on no datum", hx::feature::record(loose), false, false},
        {"no feature", nullptr, false, false},
    };
    for (const Case& c : cases) {
        // The answers are compared with 0 first, so any nonzero value counts as true against the
        // bool in the table.
        EXPECT_EQ(DATUM_is_frec_a_dplane(c.feature) != 0, c.plane) << c.what;
        EXPECT_EQ(DATUM_is_frec_a_daxis(c.feature) != 0, c.axis) << c.what;
    }
    // The tag is read while the feature still exists, since deletion goes by tag. The same feature
    // answered true in the table above, so the false that follows comes from the deletion.
    const tag_t plane_tag = plane->Tag();
    ASSERT_TRUE(hx::feature::delete_feature(plane_tag));
    EXPECT_FALSE(DATUM_is_frec_a_dplane(plane)) << "a deleted feature";
}

TEST_F(DatumConstrTest, CornersSetOnADatumPlaneAreTheOnesItAnswers) {
    const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    const tag_t datum = DPLANE_create_doubles(part, 1, o, x, y);
    const double start[3] = {-5, -5, 0}, end[3] = {5, 5, 0};
    ASSERT_EQ(DPLANE_set_end_points(datum, start, end), 0);
    double s[3], e[3];
    ASSERT_EQ(DPLANE_ask_end_points(datum, s, e), 0);
    EXPECT_DOUBLE_EQ(s[0], -5.0);
    EXPECT_DOUBLE_EQ(e[1], 5.0);
    // The path is a line, not a datum plane, so setting corners on it is refused with 1.
    EXPECT_EQ(DPLANE_set_end_points(path, start, end), 1);
}

}  // namespace
