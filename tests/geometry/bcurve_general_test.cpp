// General B-curves: the constraints the host infers at automatic positions,
// what a curve constrains at its ends, turning a curve through points into
// one by poles of the same shape (and back by undo), and the B-curve feature
// a curve belongs to, found from either side, and defining points at one
// place.
#include <vector>

#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxeval/bspline_eval.h"
#include "hxeval/evcrv.h"
#include "hxfeature/frec.h"
#include "hxfeature/frec_query.h"
#include "hxgeom/smart_object.h"
#include "hxmodelgeom/bcurve_feature.h"
#include "hxmodelgeom/bcurve_general.h"
#include "hxmodelgeom/modelgeom.h"
#include "hxcore/om_attribute.h"
#include "hxundo/undo.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using hx::bcurve_general::Inferred;

class BcurveGeneralTest : public HostTest {
protected:
    FixturePart part{"model"};

    tag_t point(double x, double y, double z = 0) { return hx::entity::create_point(part.tag(), {x, y, z}); }

    // A curve through (or by) the points, with these constraint types and
    // the given objects at each position (NULL_TAG where none).
    tag_t curve(const std::vector<tag_t>& points, const std::vector<int>& types, int method = 0,
                const std::vector<tag_t>& directions = {}) {
        // All lists are read up to the number of points, so types, and directions when given, need
        // one entry for each point.
        const std::size_t n = points.size();
        std::vector<tag_t> none(n, NULL_TAG), dirs = directions.empty() ? none : directions;
        std::vector<int> dir_types(n, BCURVE_GENERAL_G1_DIR_OTHER), kinds = types;
        // The data structure is filled with pointers to these local copies, which therefore have
        // to live until the create call returns.
        std::vector<tag_t> pts = points;
        BCURVE_GENERAL_data_s data{};
        // The defaults go in first, and the fields a test controls are then set over them.
        BCURVE_init_general(&data);
        data.method = method;
        data.n_points = static_cast<int>(n);
        data.points = pts.data();
        data.constraint_types = kinds.data();
        data.g1_direction_types = dir_types.data();
        data.g1_directions = dirs.data();
        // One list of null tags serves all three, so a direction is the one object this helper can
        // attach; magnitudes, curvatures and derivatives stay empty.
        data.g1_magnitudes = data.g2_curvatures = data.g3_derivatives = none.data();
        return BCURVE_create_general(0, &data);
    }

    // The fourth point lies at z = 1 while the others lie at 0, so the curve is not planar and an
    // error in z can show.
    std::vector<tag_t> five_points() {
        return {point(0, 0), point(3, 2), point(6, -1), point(9, 2, 1), point(12, 0)};
    }
};

// Points along the curve's bound B-curve at evenly spread parameters.
std::vector<double> shape_of(tag_t curve) {
    const BCURVE_DATA* c = hx::geom::bound_curve(curve);
    std::vector<double> xyz;
    // Without a bound curve the result is empty. Callers check for that first, since two empty
    // shapes would otherwise compare as equal.
    if (c == nullptr) return xyz;
    double t0, t1;
    hx::geom::curve_range(c, &t0, &t1);
    for (int i = 0; i <= 20; ++i) {
        double d[3];
        // Gives 21 points, or 63 numbers, from the start of the range to its end: the first number
        // is the x of the start and the third from last the x of the end.
        hx::geom::eval_curve(c, t0 + (t1 - t0) * i / 20.0, 0, d);
        xyz.insert(xyz.end(), {d[0], d[1], d[2]});
    }
    return xyz;
}

// An automatic position takes inferred objects up to its own degree, and a specified one keeps
// what it was given.
TEST_F(BcurveGeneralTest, AutomaticPositionsTakeWhatTheHostInfers) {
    const std::vector<tag_t> points = five_points();
    const tag_t given = point(0, 0, 9), direction = point(1, 0, 9), curvature = point(2, 0, 9),
                derivative = point(3, 0, 9);
    // Points 1, 2 and 3 get the same full offer, so the differences in the result come from the
    // constraint types alone. Point 4 gets no offer.
    hx::bcurve_general::infer(points[1], {direction, curvature, derivative, BCURVE_GENERAL_G1_DIR_SECTIONAL});
    hx::bcurve_general::infer(points[2], {direction, curvature, derivative, BCURVE_GENERAL_G1_DIR_SECTIONAL});
    hx::bcurve_general::infer(points[3], {direction, curvature, derivative, BCURVE_GENERAL_G1_DIR_SECTIONAL});
    // Position 3 is specified (G1): what the host would infer there does not count.
    const tag_t c = curve(points,
                          {BCURVE_GENERAL_CTYPE_G0, BCURVE_GENERAL_CTYPE_AUTO_G2, BCURVE_GENERAL_CTYPE_AUTO_G1,
                           BCURVE_GENERAL_CTYPE_G1, BCURVE_GENERAL_CTYPE_AUTO_G3},
                          0, {NULL_TAG, NULL_TAG, NULL_TAG, given, given});
    ASSERT_NE(c, NULL_TAG);

    BCURVE_GENERAL_data_s data{};
    ASSERT_EQ(BCURVE_ask_general(c, &data), 0);
    struct Expected {
        tag_t direction, curvature, derivative;
        int direction_type;
    } expected[] = {
        {NULL_TAG, NULL_TAG, NULL_TAG, BCURVE_GENERAL_G1_DIR_OTHER},
        {direction, curvature, NULL_TAG, BCURVE_GENERAL_G1_DIR_SECTIONAL},
        {direction, NULL_TAG, NULL_TAG, BCURVE_GENERAL_G1_DIR_SECTIONAL},
        {given, NULL_TAG, NULL_TAG, BCURVE_GENERAL_G1_DIR_OTHER},
        {given, NULL_TAG, NULL_TAG, BCURVE_GENERAL_G1_DIR_OTHER},  // nothing inferred at its point
    };
    // Position 1 (automatic G2) takes direction and curvature but not the derivative, and position
    // 2 (automatic G1) the direction alone. Position 3 keeps its given direction and the type
    // OTHER. Position 4 is automatic G3, yet with no offer it falls back on the direction it was
    // given.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(data.g1_directions[i], expected[i].direction);
        EXPECT_EQ(data.g2_curvatures[i], expected[i].curvature);
        EXPECT_EQ(data.g3_derivatives[i], expected[i].derivative);
        EXPECT_EQ(data.g1_direction_types[i], expected[i].direction_type);
    }
    // Releases the lists that BCURVE_ask_general filled in; nothing may read them after this.
    BCURVE_free_general(&data);
}

// The reported number is 0 for no constraint beyond position, 1 for a tangent and 2 for curvature.
// G3 is reported as 2 as well, and automatic types count like the specified ones.
TEST_F(BcurveGeneralTest, EndsReportTheTangentOrCurvatureTheyConstrain) {
    struct Case {
        int first, last;
        int start, end;
    } cases[] = {
        {BCURVE_GENERAL_CTYPE_G0, BCURVE_GENERAL_CTYPE_G0, 0, 0},
        {BCURVE_GENERAL_CTYPE_G1, BCURVE_GENERAL_CTYPE_AUTO_G1, 1, 1},
        {BCURVE_GENERAL_CTYPE_G2, BCURVE_GENERAL_CTYPE_G3, 2, 2},
        {BCURVE_GENERAL_CTYPE_AUTO_G3, BCURVE_GENERAL_CTYPE_NONE, 2, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.first);
        // The middle position stays G0, so the two answers depend on the end types alone.
        const tag_t c = curve({point(0, 0), point(5, 3), point(10, 0)}, {k.first, BCURVE_GENERAL_CTYPE_G0, k.last});
        int start = -1, end = -1;
        ASSERT_EQ(BCURVE_get_constraint_type_at_ends(c, &start, &end), 0);
        EXPECT_EQ(start, k.start);
        EXPECT_EQ(end, k.end);
    }
    // A curve the general service did not make has no ends to report.
    const tag_t plain = hx::entity::create_curve(part.tag(), ENTITY_TYPE_SPLINE);
    // These start values differ from what is expected below, so the failing calls must have
    // written the outputs themselves: 0 for both ends and -1 for the method.
    int start = -1, end = -1, method = 5;
    EXPECT_EQ(BCURVE_get_constraint_type_at_ends(plain, &start, &end), RM_ERR_NO_ENTITY);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 0);
    EXPECT_EQ(BCURVE_get_spline_method(plain, &method), RM_ERR_NO_ENTITY);
    EXPECT_EQ(method, -1);
    // The conversion refuses such a curve with the same error as the two queries.
    EXPECT_EQ(BCURVE_change_to_by_pole_spline(plain, 1), RM_ERR_NO_ENTITY);
}

TEST_F(BcurveGeneralTest, ACurveThroughPointsTurnsIntoOneByPolesOfTheSameShapeUntilUndone) {
    const std::vector<tag_t> points = five_points();
    const tag_t direction = point(1, 1, 1);
    // Every position carries a G1 direction, so the conversion has constraints to drop and the
    // undo has something to bring back.
    const tag_t c = curve(points, std::vector<int>(5, BCURVE_GENERAL_CTYPE_G1), 0,
                          std::vector<tag_t>(5, direction));
    const std::vector<double> before = shape_of(c);
    ASSERT_FALSE(before.empty());
    // Set after the curve exists, so the undo below takes back the conversion and not the curve.
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_visible, "By Poles");

    // Changes the curve under its own tag: the queries below use c again and find method 1.
    ASSERT_EQ(BCURVE_change_to_by_pole_spline(c, 1), 0);
    int method = -1;
    ASSERT_EQ(BCURVE_get_spline_method(c, &method), 0);
    EXPECT_EQ(method, 1);
    BCURVE_GENERAL_data_s data{};
    ASSERT_EQ(BCURVE_ask_general(c, &data), 0);
    const BCURVE_DATA* shape = hx::geom::bound_curve(c);
    ASSERT_NE(shape, nullptr);
    // A curve by poles has one defining point for each pole of the bound B-curve, so the point
    // count is no longer the original five by rule but follows the shape.
    ASSERT_EQ(data.n_points, shape->n_poles);
    for (int i = 0; i < data.n_points; ++i) {
        const auto* p = hx::entity::find(data.points[i]);
        ASSERT_NE(p, nullptr);
        const double* pole = BCURVE_pole(shape, i);
        // Compares x alone; the samples further down cover y and z.
        EXPECT_NEAR(p->point.x, pole[0], 1e-9);
        // Each new position is a plain G0 without direction, since the poles alone now fix the
        // shape.
        EXPECT_EQ(data.constraint_types[i], BCURVE_GENERAL_CTYPE_G0);
        EXPECT_EQ(data.g1_directions[i], NULL_TAG);
    }
    // Copied before the data is freed, because the tags are needed once more after the undo.
    const std::vector<tag_t> pole_points(data.points, data.points + data.n_points);
    BCURVE_free_general(&data);
    const std::vector<double> after = shape_of(c);
    ASSERT_EQ(after.size(), before.size());
    // The conversion must keep the parameters as well as the shape, since both lists were sampled
    // at evenly spread parameters.
    for (std::size_t k = 0; k < after.size(); ++k) EXPECT_NEAR(after[k], before[k], 1e-9) << k;
    // Already by poles: nothing more to do.
    EXPECT_EQ(BCURVE_change_to_by_pole_spline(c, 1), 0);

    UNDO_QJ_undo_to_mark(mark, nullptr);
    ASSERT_EQ(BCURVE_get_spline_method(c, &method), 0);
    EXPECT_EQ(method, 0);
    ASSERT_EQ(BCURVE_ask_general(c, &data), 0);
    // Compares tags and not coordinates: the undo has to bring back the original point objects,
    // not new points at the same places.
    EXPECT_EQ(std::vector<tag_t>(data.points, data.points + data.n_points), points);
    EXPECT_EQ(data.g1_directions[2], direction);
    BCURVE_free_general(&data);
    // The points made for the poles must be gone after the undo, or they would be left in the part
    // with no curve using them.
    for (tag_t p : pole_points) EXPECT_EQ(hx::entity::find(p), nullptr);
}

// The loose curve comes from the same service as the spline, so what tells them apart is the
// feature's link and not how they were made.
TEST_F(BcurveGeneralTest, ACurveKnowsTheBcurveFeatureThatMadeIt) {
    const tag_t spline = curve({point(0, 0), point(5, 3), point(10, 0)}, std::vector<int>(3, BCURVE_GENERAL_CTYPE_G0));
    const tag_t loose = curve({point(0, 5), point(5, 8), point(10, 5)}, std::vector<int>(3, BCURVE_GENERAL_CTYPE_G0));
    const tag_t feature = part.feature(Norvik::BCURVE_feature_parmsClassId, "Studio Spline(1)");
    const tag_t other = part.feature(Norvik::FLIPNORMAL_feature_parmsClassId, "Reverse Normal");
    // Links the feature to its spline through the tag attribute on the feature's parameters. The
    // lookup by curve depends on this link.
    ASSERT_EQ(OM_set_tag(FREC_ask_parms_of_frec(hx::feature::record(feature)),
                         Norvik::BCURVE_feature_parms::bcurveAttId, spline),
              0);

    EXPECT_EQ(BCURVE_ask_frec_of_eid(spline), hx::feature::record(feature));
    EXPECT_EQ(BCURVE_ask_frec_of_eid(loose), nullptr);
    // An entity that is not a curve gives a null answer and no error.
    EXPECT_EQ(BCURVE_ask_frec_of_eid(point(1, 1)), nullptr);
    EXPECT_TRUE(BCURVE_is_bcurve_frec(hx::feature::record(feature)));
    // A feature of another class and a null record both answer false, so a caller need not check
    // for null first.
    EXPECT_FALSE(BCURVE_is_bcurve_frec(hx::feature::record(other)));
    EXPECT_FALSE(BCURVE_is_bcurve_frec(nullptr));
}

// The host's general queries of an entity's feature find a B-curve
// feature's spline too, as the feature finds its spline, and follow the
// feature's parameters when an undo takes the spline from them.
TEST_F(BcurveGeneralTest, ACurveAndItsBcurveFeatureFindEachOther) {
    const tag_t spline = curve({point(0, 0), point(5, 3), point(10, 0)}, std::vector<int>(3, BCURVE_GENERAL_CTYPE_G0));
    const tag_t loose = curve({point(0, 5), point(5, 8), point(10, 5)}, std::vector<int>(3, BCURVE_GENERAL_CTYPE_G0));
    const tag_t feature = part.feature(Norvik::BCURVE_feature_parmsClassId, "Studio Spline(1)");
    // The mark stands between making the objects and linking them. Undoing to it removes the link
    // while the spline and the feature remain.
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_visible, "Spline");
    ASSERT_EQ(OM_set_tag(FREC_ask_parms_of_frec(hx::feature::record(feature)),
                         Norvik::BCURVE_feature_parms::bcurveAttId, spline),
              0);

    tag_t made = NULL_TAG;
    // Asks from the feature's side; the next two checks ask from the spline's side and must lead
    // back to the same feature.
    EXPECT_EQ(BCURVE_ask_curve(feature, &made), 0);
    EXPECT_EQ(made, spline);
    EXPECT_EQ(frec_by_eid(spline), hx::feature::record(feature));
    EXPECT_EQ(MODL_ask_feature_of_rm_entity(spline), hx::feature::record(feature));
    EXPECT_EQ(frec_by_eid(loose), nullptr);

    UNDO_QJ_undo_to_mark(mark, nullptr);
    // The same query found the feature before the undo, so an answer remembered from then would be
    // wrong now. The result has to follow the parameters as they stand.
    EXPECT_EQ(frec_by_eid(spline), nullptr);
    EXPECT_EQ(BCURVE_ask_frec_of_eid(spline), nullptr);
}

// Two consecutive defining points at one place are kept as two positions;
// the curve passes there once. Points that all lie at one place make none.
TEST_F(BcurveGeneralTest, CoincidentDefiningPointsAreKeptAndPassedOnce) {
    // The second and third points are two objects with their own tags at (5, 3).
    const std::vector<tag_t> points = {point(0, 0), point(5, 3), point(5, 3), point(10, 0)};
    const tag_t c = curve(points, std::vector<int>(4, BCURVE_GENERAL_CTYPE_G0));
    ASSERT_NE(c, NULL_TAG);
    BCURVE_GENERAL_data_s data{};
    ASSERT_EQ(BCURVE_ask_general(c, &data), 0);
    // The comparison is by tag, so it fails if one of the two is dropped or replaced by the other.
    EXPECT_EQ(std::vector<tag_t>(data.points, data.points + data.n_points), points);
    BCURVE_free_general(&data);
    const std::vector<double> along = shape_of(c);
    ASSERT_FALSE(along.empty());
    EXPECT_NEAR(along[0], 0.0, 1e-9);
    // Index size - 3 is the x of the last sample, so the curve still ends at the last defining
    // point.
    EXPECT_NEAR(along[along.size() - 3], 10.0, 1e-9);

    try {
        // Three separate points at (1, 1) leave no length to run a curve through. The refusal
        // comes as an exception with SO_ERR_BAD_INPUT, not as a null tag.
        curve({point(1, 1), point(1, 1), point(1, 1)}, std::vector<int>(3, BCURVE_GENERAL_CTYPE_G0));
        ADD_FAILURE() << "a curve through one place was made";
    } catch (const Norvik::Error::Exception& e) {
        EXPECT_EQ(e.askCode(), SO_ERR_BAD_INPUT);
    }
}

}  // namespace
