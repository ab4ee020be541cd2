// The studio spline's curve: when it is built and with which degree, what a
// failed build leaves, the keys that follow from it, adopting a curve and
// recording the spline in its builder.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxeval/bcev.h"
#include "hxeval/evcrv.h"
#include "hxgeom/smart_object.h"
#include "hxgeom/smart_point.h"
#include "hxmath/bcdf.h"
#include "hxmessages/message_catalogue.h"
#include "hxmodelgeom/bcurve_general.h"
#include "studio_curves/stsp_classes.h"
#include "studio_curves/stsp_status.h"
#include "studio_curves/stsp_ui.h"
#include "studio_curves/stsp_ui_geometry.h"
#include "studio_curves/stsp_fixture.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Checks how a studio spline turns its positions into a host curve and what follows from the
// result. Most cases fill in the settings, make a spline, insert positions with place() so that no
// curve exists yet, and then trigger one step such as update_so(), reassign_keys() or
// JournalParameters(). Host calls are programmed to fail, infer or answer where a case needs it,
// and the journal shows which status messages and builder calls came out. Xyz only carries point
// coordinates for the tables and for place().
struct Xyz {
    double x, y, z;
};

// Starts from the through-points method; a test that needs another one overwrites the settings
// before it calls make().
class StspCurveTest : public StspFixture {
protected:
    StspCurveTest() : StspFixture(STSP_UI_TYPE_THRU_POINTS) {}
    using StspFixture::point;
    // Declaring this overload alone would hide the point functions of the base class, so the
    // using-declaration above keeps calls with separate coordinates, such as point(5, 4, 0),
    // working.
    static tag_t point(const Xyz& p) { return StspFixture::point(p.x, p.y, p.z); }
    // Positions keyed 0, 1, 2, ... without building the curve.
    static void place(Norvik::STSP& s, const std::vector<Xyz>& points) {
        for (const Xyz& p : points) {
            Norvik::STSP_cnstr* c = Norvik::STSP_cnstrFactory::create(&s);
            c->set_constraint(STSP_UI_CNSTR_G0, point(p));
            // The key has to be set before the insertion, which refuses a key that is already
            // taken. The size before the insertion gives 0, 1, 2 and so on.
            c->set_key(static_cast<double>(s.get_size()));
            // A fatal assertion leaves only place(); the calling test carries on with the
            // positions inserted so far.
            ASSERT_TRUE(s.insert_constraint(c));
        }
    }
    // Returns the keys in the order of the set, so a test can compare them with its points one by
    // one.
    static std::vector<double> keys(Norvik::STSP& s) {
        std::vector<double> out;
        for (auto* member : *s.get_constraints_set()) out.push_back(static_cast<Norvik::STSP_cnstr*>(member)->get_key());
        return out;
    }
    bool status_shown(const std::string& text) { return journal().contains_fields("status", {text}); }
};

TEST_F(StspCurveTest, TheCurveIsBuiltOnlyWithEnoughPositions) {
    struct Case {
        const char* what;
        int method;
        bool closed;
        int positions;
        int degree;
        bool single_segment;
        int status;
        // Null means that no status message at all may appear, not just that its text is left
        // unchecked.
        const char* message;
        int degree_after;
    };
    // The first row asks for degree 5 with 4 poles, and the single segment brings it down to 4 - 1
    // = 3. The second has 3 poles, but degree 3 needs 3 + 1 = 4, the number its message names.
    const Case cases[] = {
        {"single segment takes the degree from the poles", STSP_UI_TYPE_BY_POLES, false, 4, 5, true, 0, nullptr, 3},
        {"three poles are too few for degree 3", STSP_UI_TYPE_BY_POLES, false, 3, 3, false, STSP_CANNOT_BUILD_YET,
         "4 poles are necessary to create a spline", 3},
        {"closed through two points", STSP_UI_TYPE_THRU_POINTS, true, 2, 3, false, STSP_CANNOT_BUILD_YET,
         "3 points are necessary to create a closed spline", 3},
        {"closed by two poles says nothing", STSP_UI_TYPE_BY_POLES, true, 2, 3, false, STSP_CANNOT_BUILD_YET, nullptr,
         3},
        {"one position", STSP_UI_TYPE_THRU_POINTS, false, 1, 3, false, STSP_CANNOT_BUILD_YET, nullptr, 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The rows share one journal, so without this the status count would include messages from
        // earlier rows.
        journal().clear();
        settings.method = k.method;
        settings.closed = k.closed;
        settings.degree = k.degree;
        settings.single_segment = k.single_segment;
        SplinePtr s = make();
        std::vector<Xyz> points;
        // The points zigzag through (0, 0), (10, 5), (20, 0), (30, 5), so no two neighbours
        // coincide and only their number decides the outcome.
        for (int i = 0; i < k.positions; ++i) points.push_back({i * 10.0, (i % 2) * 5.0, 0});
        place(*s, points);
        EXPECT_EQ(s->update_so(), k.status);
        EXPECT_EQ(s->get_degree(), k.degree_after);
        EXPECT_EQ(journal().count("status"), k.message ? 1u : 0u);
        if (k.message) {
            EXPECT_TRUE(status_shown(k.message));
        }
        EXPECT_EQ(s->get_spline_tag() != NULL_TAG, k.status == 0);
        if (k.status == 0) {
            // The order of a B-spline is its degree plus one, so the 4-pole row ends with degree 3
            // and order 4.
            EXPECT_EQ(hx::geom::bound_curve(s->get_spline_tag())->order, k.degree_after + 1);
        }
    }
}

// The count of poles goes into the translated text only where the
// translation has exactly one %d to take it.
TEST_F(StspCurveTest, AnUnusableTranslationOfThePoleCountFallsBackToTheKey) {
    // The lookup key is itself the English message, so it can still be formatted and shown when a
    // translation cannot be used.
    const std::string key = "%d poles are necessary to create a spline";
    struct Case {
        const char* translation;
        const char* shown;
    };
    // The count is 4 in every row, since three poles are one short for degree 3. Formatting with a
    // single integer would go wrong for %s, which expects a string, and for a second %d, which
    // would have no argument.
    const Case cases[] = {
        {"%d Pole sind noetig", "4 Pole sind noetig"},
        {"%s poles: %d", "4 poles are necessary to create a spline"},
        {"%d of %d poles", "4 poles are necessary to create a spline"},
        {"no count at all", "4 poles are necessary to create a spline"},
    };
    settings.method = STSP_UI_TYPE_BY_POLES;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.translation);
        journal().clear();
        hx::messages::set_translation(key, k.translation);
        SplinePtr s = make();
        place(*s, {{0, 0, 0}, {10, 5, 0}, {20, 0, 0}});
        EXPECT_EQ(s->update_so(), STSP_CANNOT_BUILD_YET);
        EXPECT_TRUE(status_shown(k.shown));
    }
}

TEST_F(StspCurveTest, WhatTheHostInfersAtAnAutomaticPositionComesBackIntoIt) {
    settings.method = STSP_UI_TYPE_THRU_POINTS;
    SplinePtr s = make();
    place(*s, {{0, 0, 0}, {5, 3, 0}, {10, 0, 0}});
    std::vector<Norvik::STSP_cnstr*> positions;
    for (auto* member : *s->get_constraints_set()) positions.push_back(static_cast<Norvik::STSP_cnstr*>(member));
    ASSERT_EQ(positions.size(), 3u);
    // The middle position infers G2 from the object under its point.
    Norvik::STSP_cnstr* middle = positions[1];
    middle->SetAutoConstraint(true);
    // The method limits how far the inference reaches: with 1 the direction and the curvature come
    // back and the derivative is left out.
    middle->set_cnstr_method(1);
    // These points serve only as three distinct tags that can be recognised when they come back.
    const tag_t direction = point(5, 4, 0), curvature = point(5, 5, 0), derivative = point(5, 6, 0);
    // The host offers the same three tags at the middle and at the first position, so any
    // difference in the result comes from the positions' own settings.
    hx::bcurve_general::infer(middle->get_constraint(STSP_UI_CNSTR_G0), {direction, curvature, derivative});
    hx::bcurve_general::infer(positions[0]->get_constraint(STSP_UI_CNSTR_G0), {direction, curvature, derivative});

    ASSERT_EQ(s->update_so(), 0);
    EXPECT_EQ(middle->get_constraint(STSP_UI_CNSTR_G1), direction);
    EXPECT_EQ(middle->get_constraint(STSP_UI_CNSTR_G2), curvature);
    EXPECT_EQ(middle->get_constraint(STSP_UI_CNSTR_G3), NULL_TAG) << "a G2 inference stops at the curvature";
    // A position whose constraints are given takes nothing the host would infer.
    EXPECT_EQ(positions[0]->get_constraint(STSP_UI_CNSTR_G1), NULL_TAG);
}

TEST_F(StspCurveTest, AFailedBuildLeavesTheSplineAsItWas) {
    settings.method = STSP_UI_TYPE_THRU_POINTS;
    SplinePtr s = make();
    // One point cannot carry a curve, but the position is kept. The size to return to after each
    // failure below is therefore 1.
    ASSERT_EQ(s->create_g0_constraint(point({0, 0, 0}), true), STSP_CANNOT_BUILD_YET);
    // A smart-object error of the host is a refused build.
    hx::program_next("BCURVE_create_general").throws(SO_ERR_BAD_INPUT);
    // The host's error becomes a status here, and the position added for this attempt is taken out
    // again.
    EXPECT_EQ(s->create_g0_constraint(point({10, 0, 0}), true), STSP_HOST_CURVE_FAILED);
    EXPECT_EQ(s->get_size(), 1);
    EXPECT_EQ(s->get_spline_tag(), NULL_TAG);
    // Any other error goes on to the caller, with nothing half made.
    hx::program_next("BCURVE_create_general").throws(77);
    // 77 is not treated as a refused build, so it leaves as an exception, yet the new position
    // still has to be removed on the way out.
    EXPECT_THROW(s->create_g0_constraint(point({10, 0, 0}), true), Norvik::Error::Exception);
    EXPECT_EQ(s->get_size(), 1);
    // The same point is accepted once the host no longer fails, which shows that neither failed
    // attempt left a position in the way.
    EXPECT_EQ(s->create_g0_constraint(point({10, 0, 0}), true), 0);
    EXPECT_EQ(s->get_size(), 2);
}

TEST_F(StspCurveTest, KeysFollowTheParametersOfThePoints) {
    struct Case {
        const char* what;
        bool periodic;
        std::vector<Xyz> points;
        std::vector<double> keys;
        double end_key;  // negative: the end key is not renumbered
    };
    // Keys are chord lengths summed up to each point and divided by the total. Open: chords 4 and
    // 6 give 0, 4/10 and 10/10. Closed: chords 4 and 3 plus the closing chord 5 total 12, so the
    // last key is 7/12 and not 1. In the last row the first chord has length zero, and the keys
    // stay 0, 1, 2 as placed.
    const Case cases[] = {
        {"open: 0, 4, 10", false, {{0, 0, 0}, {4, 0, 0}, {10, 0, 0}}, {0.0, 0.4, 1.0}, 1.0},
        {"closed: the closing chord counts", true, {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}}, {0.0, 4.0 / 12, 7.0 / 12},
         7.0 / 12},
        {"coincident points leave the keys", false, {{0, 0, 0}, {0, 0, 0}, {10, 0, 0}}, {0.0, 1.0, 2.0}, -1},
    };
    settings.method = STSP_UI_TYPE_THRU_POINTS;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        settings.closed = k.periodic;
        SplinePtr s = make();
        place(*s, k.points);
        s->set_spline_tag(part.tag());  // any curve: the keys come from the points
        s->reassign_keys();
        const auto found = keys(*s);
        ASSERT_EQ(found.size(), k.keys.size());
        for (std::size_t i = 0; i < found.size(); ++i) EXPECT_NEAR(found[i], k.keys[i], 1e-12);
        if (k.end_key >= 0) {
            Norvik::STSP_cnstr *first = nullptr, *last = nullptr;
            // The ends are looked up by key, so the recorded end key has to move along with the
            // positions; the value 2 left from place() would no longer match the last one.
            s->get_end_constraints(&first, &last);
            ASSERT_NE(last, nullptr);
            EXPECT_NEAR(last->get_key(), k.end_key, 1e-12);
        }
        // The borrowed part tag is taken back before the spline is destroyed, so its clean-up does
        // not meet an entity that is not its curve.
        s->set_spline_tag(NULL_TAG);
    }
}

TEST_F(StspCurveTest, ALeastSquaresSplineIsAdoptedByPoles) {
    settings.method = STSP_UI_TYPE_THRU_POINTS;
    // A curve through three points whose defining data were fitted by least squares.
    BCURVE_GENERAL_data_s data{};
    BCURVE_init_general(&data);
    const int n = 3;
    data.n_points = n;
    data.degree = 2;
    // Each array has one zero-filled entry per point. Only the points get values below, so the
    // curve carries no further constraints.
    data.points = static_cast<tag_t*>(SM_calloc(n, sizeof(tag_t)));
    for (auto** tags : {&data.g1_directions, &data.g1_magnitudes, &data.g2_curvatures, &data.g3_derivatives})
        *tags = static_cast<tag_t*>(SM_calloc(n, sizeof(tag_t)));
    data.constraint_types = static_cast<int*>(SM_calloc(n, sizeof(int)));
    data.g1_direction_types = static_cast<int*>(SM_calloc(n, sizeof(int)));
    double xyz[9] = {0, 0, 0, 10, 5, 0, 20, 0, 0};
    // Point i starts at index 3 * i, so i = 1 gives (10, 5). The fit below reads the same array
    // and thus describes the same points as the curve.
    for (int i = 0; i < n; ++i) data.points[i] = point({xyz[3 * i], xyz[3 * i + 1], 0});
    const tag_t curve = BCURVE_create_general(0, &data);
    BCURVE_free_general(&data);
    BCDF_s* fit = BCDF_create_df_from_pts(xyz, n, 3, 0);
    // The conversion has to come before the data are stored, because the adoption recognises the
    // least squares fit from what is stored with the curve.
    BCDF_convert_to_least_squares(fit);
    BC_store_df_data(curve, fit);
    BCDF_free_structure(fit);

    SplinePtr s = make();
    // The builder has to exist before the adoption, which records the curve in it.
    s->CreateBuilder();
    // The builder answers with the same curve, so the tag the spline holds at the end can be
    // compared with the adopted one.
    hx::program("JAX_STUDIO_SPLINE_BUILDER_get_curve").returns(0).out(1, curve);
    EXPECT_EQ(s->adopt_as_so(curve), 0);
    EXPECT_TRUE(journal().contains("JA_STUDIO_SPLINE_BUILDER_set_non_parametric_spline",
                                   std::to_string(curve) + ", 1"));
    EXPECT_TRUE(status_shown("Enabling the spline by poles as original spline is least squares fitted"));
    EXPECT_EQ(s->get_size(), n);
    EXPECT_EQ(s->get_spline_tag(), curve);
}

TEST_F(StspCurveTest, TheBuilderIsMadeAssociativeOnlyWhenAsked) {
    for (int associative : {0, 1}) {
        SCOPED_TRACE(associative);
        journal().clear();
        settings.associative = associative;
        SplinePtr s = make();
        place(*s, {{0, 0, 0}, {10, 5, 0}, {20, 0, 0}});
        // No curve is built beforehand: the placed positions and the settings are enough to record
        // the spline.
        s->JournalParameters();
        EXPECT_EQ(journal().count("JA_STUDIO_SPLINE_BUILDER_set_associative"), associative ? 1u : 0u);
        // One call for each of the three positions, whether or not the spline is associative.
        EXPECT_EQ(journal().count("JA_GEOMETRIC_CONSTRAINT_DATA_set_point"), 3u);
        // The order counts here: the spline's options and parameters are recorded first and the
        // constraint contents last.
        EXPECT_TRUE(journal().has_subsequence({"JA_STUDIO_SPLINE_BUILDER_set_input_curve_option",
                                               "JA_STUDIO_SPLINE_BUILDER_set_spline_method",
                                               "JA_STUDIO_SPLINE_BUILDER_set_degree",
                                               "JA_STUDIO_SPLINE_BUILDER_set_is_periodic",
                                               "JA_STUDIO_SPLINE_BUILDER_set_match_knots",
                                               "JA_STUDIO_SPLINE_BUILDER_set_knots",
                                               "JA_STUDIO_SPLINE_BUILDER_set_parameters",
                                               "JA_GEOMETRIC_CONSTRAINT_DATA_MANAGER_set_contents"}));
    }
}

}  // namespace
