// The studio spline builder taking over an existing spline: the positions
// of the curve it makes by each method (the defining points where the
// spline's data interpolate them, else the poles), the splines it refuses
// without making anything, and undo taking the adopted curve back.
#include <gmock/gmock.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxeval/bcev.h"
#include "hxfeaturebuilders/feature_builders.h"
#include "hxmath/bcurve.h"
#include "hxmodelgeom/bcurve_general.h"
#include "hxundo/undo.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Flat x, y, z triples, 18 numbers for six points. The second point, (10, 5, 0), is checked again
// by the adoption test, so change both together.
constexpr double kPoints[] = {0, 0, 0, 10, 5, 0, 20, 6, 0, 30, 4, 0, 40, 0, 0, 50, -2, 0};
// Must stay a third of the length of kPoints, as the fit is given this count and not the array's
// size.
constexpr int kPointCount = 6;

class StudioSplineBuilderTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part = std::make_unique<FixturePart>("splines");
        ASSERT_EQ(JA_FEATURE_create_studio_spline_builder(part->tag(), NULL_TAG, &builder), 0);
    }
    // The builder goes before the host fixture is torn down. The part outlives both, because its
    // unique_ptr is released when the test object itself is destroyed.
    void TearDown() override {
        JA_BUILDER_destroy(builder);
        HostTest::TearDown();
    }
    // A cubic spline through the six points, by least squares on `segments`
    // spans when above 0; it keeps the fit's defining data.
    tag_t fitted(int segments) {
        // Every call hands the fit a fresh SM_alloc copy, so the constant table is not passed on,
        // and the copy is not touched here afterwards.
        auto* points = static_cast<double*>(SM_alloc(sizeof kPoints));
        std::copy(std::begin(kPoints), std::end(kPoints), points);
        std::string problem;
        // The 4 is the order of the curve, one more than the degree 3 that the adoption test reads
        // back.
        const tag_t spline = hx::geom::fit_spline_through(points, kPointCount, 4, segments, &problem);
        // EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a
        // function that returns a tag.
        EXPECT_NE(spline, NULL_TAG) << problem;
        return spline;
    }
    // The builder's present curve. Asking succeeds with NULL_TAG when there is none, which the
    // refusal and undo tests rely on.
    tag_t adopted() {
        tag_t curve = NULL_TAG;
        EXPECT_EQ(JAX_STUDIO_SPLINE_BUILDER_get_curve(builder, &curve), 0);
        return curve;
    }

    std::unique_ptr<FixturePart> part;
    unsigned builder = 0;
};

TEST_F(StudioSplineBuilderTest, AdoptsByDefiningPointsOnlyWhereTheDataInterpolate) {
    struct Case {
        const char* what;
        int segments;
        int method_asked;
        // Differs from method_asked where the builder falls back from through points (0) to poles
        // (1).
        int method_made;
        int positions;
    };
    // Zero segments interpolate the six points, giving six positions either way. Two cubic spans
    // give 2 + 3 = 5 poles, so the count of 5 shows that the poles were used and not the six
    // fitted points.
    const Case cases[] = {
        {"interpolating data, through points", 0, 0, 0, kPointCount},
        {"interpolating data, by poles", 0, 1, 1, kPointCount},
        {"least-squares data asked through points: by its poles", 2, 0, 1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const tag_t spline = fitted(c.segments);
        // All the cases share one builder, so from the second case on the call replaces a curve
        // adopted earlier.
        ASSERT_EQ(JA_STUDIO_SPLINE_BUILDER_set_non_parametric_spline(builder, spline, c.method_asked), 0);
        const tag_t curve = adopted();
        ASSERT_NE(curve, NULL_TAG);
        EXPECT_NE(curve, spline) << "the spline stays as it was; the builder's curve is a new one";
        BCURVE_GENERAL_data_s data{};
        ASSERT_EQ(BCURVE_ask_general(curve, &data), 0);
        EXPECT_EQ(data.method, c.method_made);
        EXPECT_EQ(data.degree, 3);
        // Has to stop the test on a mismatch, because points[1] is read below.
        ASSERT_EQ(data.n_points, c.positions);
        // Checked for through points alone: there the positions are the defining points, while a
        // pole need not lie on the curve.
        if (c.method_made == 0) {
            // The positions come back as tags of point objects, not as coordinates, so the point
            // is looked up first.
            const hx::entity::Entity* second = hx::entity::find(data.points[1]);
            ASSERT_NE(second, nullptr);
            EXPECT_DOUBLE_EQ(second->point.x, 10);
            EXPECT_DOUBLE_EQ(second->point.y, 5);
        }
        BCURVE_free_general(&data);
    }
}

TEST_F(StudioSplineBuilderTest, RefusesACurveWithoutBcurveOrARationalOneAndMakesNothing) {
    const tag_t line = hx::entity::create_curve(part->tag(), ENTITY_TYPE_LINE);
    const tag_t rational = hx::entity::create_curve(part->tag(), ENTITY_TYPE_SPLINE);
    // Four numbers a pole: x, y, z and weight. The middle weight of 2 against 1 at the ends is
    // what makes the curve rational.
    const double poles[] = {0, 0, 0, 1, 10, 10, 0, 2, 20, 0, 0, 1};
    BCURVE_DATA* shape = nullptr;
    ASSERT_EQ(BCURVE_create(3, 3, nullptr, poles, false, &shape), 0);
    ASSERT_EQ(hx::geom::give_curve_shape(rational, shape), 0);
    struct Case {
        const char* what;
        tag_t curve;
        int answer;
    };
    // The two refusals have codes of their own, 1 and 2, so a caller can tell them apart.
    const Case cases[] = {{"no B-curve", line, 1}, {"rational", rational, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Counted before and after instead of expecting zero, since the rational curve is itself a
        // spline in this part.
        const std::size_t splines = hx::entity::entities_of(part->tag(), ENTITY_TYPE_SPLINE).size();
        EXPECT_EQ(JA_STUDIO_SPLINE_BUILDER_set_non_parametric_spline(builder, c.curve, 1), c.answer);
        EXPECT_EQ(adopted(), NULL_TAG);
        EXPECT_EQ(hx::entity::entities_of(part->tag(), ENTITY_TYPE_SPLINE).size(), splines);
    }
    // The spline and method are good here, so the builder number is the one thing wrong. The
    // spline fitted for this call comes after the counts above and does not upset them.
    EXPECT_EQ(JA_STUDIO_SPLINE_BUILDER_set_non_parametric_spline(builder + 1000, fitted(0), 1),
              JA_BUILDER_ERR_NO_BUILDER);
}

TEST_F(StudioSplineBuilderTest, UndoTakesTheAdoptedCurveBack) {
    // Fitted before the mark, so undo takes back the adoption and not the spline it came from.
    const tag_t spline = fitted(0);
    const int mark = UNDO_QJ_set_mark(1, "Adopt");
    ASSERT_EQ(JA_STUDIO_SPLINE_BUILDER_set_non_parametric_spline(builder, spline, 0), 0);
    // The tag is kept from before the undo so that the object can be looked up afterwards.
    const tag_t curve = adopted();
    ASSERT_NE(curve, NULL_TAG);
    UNDO_QJ_undo_to_mark(mark, nullptr);
    UNDO_QJ_delete_mark(mark, nullptr);
    EXPECT_EQ(hx::entity::find(curve), nullptr);
    // The builder itself survives the undo and still answers, but it no longer names the curve
    // that has gone.
    EXPECT_EQ(adopted(), NULL_TAG);
}

}  // namespace
