// Change Edge on a one-face sheet with a B-surface: the menu paths and the
// operation each names, a matched edge that really moves the face's
// boundary, the refusals that ask again, the failures with their messages,
// the deviation report, and edges changed before a failure staying changed.
#include "sheet_editing/editff_change_edge.h"

#include <gmock/gmock.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "hxcore/error.h"
#include "hxentity/entity.h"
#include "hxentity/face_trim.h"
#include "hxeval/bspline_eval.h"
#include "hxeval/crvfit.h"
#include "hxeval/evcrv.h"
#include "hxmessages/listing.h"
#include "hxmodel/bs_face_edit.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using testing::ElementsAre;
using testing::DoubleNear;

// A sheet of one face with its four border edges: edge k lies on side k of
// the box (v low, u high, v high, u low).
struct Sheet {
    tag_t body;
    tag_t face;
    tag_t edge(int k) const { return hx::entity::find(face)->edges.at(static_cast<std::size_t>(k)); }
};
constexpr int u_high = 1, v_high = 2, u_low = 3;  // the V-low edge is 0

class EditffChangeEdgeTest : public HostTest {
protected:
    FixturePart part{"change_edge"};
    // The face edited: a flat cubic patch over x, y in [0, 3] at z 0.
    Sheet edited = sheet(0.0, 0.0);
    // A second sheet beside it, over x in [3, 6] at z 1.
    Sheet second = sheet(3.0, 1.0);
    int count = 2, changed = -1, result = -1;

    Sheet sheet(double x0, double z, double u_span = 1.0) {
        const tag_t body = hx::entity::create_body(part.tag(), true, {hx::entity::FaceSpec{}},
                                                   {{0, -1}, {0, -1}, {0, -1}, {0, -1}});
        const tag_t face = hx::entity::find(body)->faces.at(0);
        bind(face, x0, z, u_span);
        return {body, face};
    }
    static void bind(tag_t face, double x0, double z, double u_span) {
        std::vector<double> poles;
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) poles.insert(poles.end(), {x0 + i, double(j), z, 1.0});
        const double knots_u[8] = {0, 0, 0, 0, u_span, u_span, u_span, u_span};
        BSURF_DATA* s = nullptr;
        ASSERT_EQ(BSURF_create(4, 4, 4, 4, knots_u, nullptr, poles.data(), false, false, &s), 0);
        ASSERT_TRUE(hx::geom::bind_face_surface(face, s));
        ev4350(s);
    }
    // The edited face's point (and with `derivative`, its Su) at unit (u, v).
    std::vector<double> at(double u, double v, bool derivative = false) const {
        const BSURF_DATA* s = hx::geom::face_surface(edited.face);
        double box[4], out[18];
        hx::geom::surface_box(s, box);
        hx::geom::eval_surface(s, box[0] + u * (box[1] - box[0]), box[2] + v * (box[3] - box[2]), 1, out);
        const int k = derivative ? 3 : 0;
        return {out[k], out[k + 1], out[k + 2]};
    }
    std::vector<std::string> messages() {
        std::vector<std::string> out;
        for (const auto& e : journal().named("message")) {
            std::string text;
            for (std::size_t k = 2; k < e.fields.size(); ++k) text += (k > 2 ? " / " : "") + e.fields[k];
            out.push_back(text);
        }
        return out;
    }
    int menus_titled(const std::string& title) {
        int n = 0;
        for (const auto& e : journal().named("cue")) n += !e.fields.empty() && e.fields[0] + "*" + (e.fields.size() > 1 ? e.fields[1] : "") == title;
        return n;
    }
    void run() { UI_EDITF__change_edge(&edited.face, &edited.body, &count, &changed, &result); }
    // The user's steps: an edge of the edited face, then the menu items.
    hx::ScriptedUser& edge(int k) { return hx::user().select({edited.edge(k)}); }
    // Edge Only, Match to Plane z = `height`.
    hx::ScriptedUser& to_plane(int k, double height) {
        const double normal[3] = {0, 0, 1}, point[3] = {0, 0, height};
        return edge(k).answer(5).answer(8).plane(normal, point);
    }
};

TEST_F(EditffChangeEdgeTest, EveryMenuPathNamesItsOperation) {
    const struct {
        int option, item, operation;
    } paths[] = {
        {1, 1, CHEDGE_MATCH_CURVE},         {1, 2, CHEDGE_MATCH_EDGE},     {1, 3, CHEDGE_MATCH_BODY},
        {1, 4, CHEDGE_MATCH_PLANE},         {2, 1, CHEDGE_NORMALS_EDGE},   {2, 2, CHEDGE_NORMALS_BODY},
        {2, 3, CHEDGE_NORMALS_PLANE},       {2, 4, 0},                     {3, 1, CHEDGE_TANGENTS_AIM_POINT},
        {3, 2, CHEDGE_TANGENTS_VECTOR},     {3, 3, CHEDGE_SECOND_SURFACE}, {4, 0, CHEDGE_SECOND_SURFACE},
        {5, 1, 0},
    };
    for (const auto& p : paths) EXPECT_EQ(chedge_operation_of(p.option, p.item), p.operation) << p.option << "/" << p.item;
    // Match to Edge becomes Match to Curve on an isoparametric edge only.
    EXPECT_EQ(chedge_resolve_match(CHEDGE_MATCH_EDGE, 1), CHEDGE_MATCH_CURVE);
    EXPECT_EQ(chedge_resolve_match(CHEDGE_MATCH_EDGE, 2), CHEDGE_MATCH_CURVE);
    EXPECT_EQ(chedge_resolve_match(CHEDGE_MATCH_EDGE, 0), CHEDGE_MATCH_EDGE);
    EXPECT_EQ(chedge_resolve_match(CHEDGE_NORMALS_EDGE, 1), CHEDGE_NORMALS_EDGE);
}

TEST_F(EditffChangeEdgeTest, MatchToEdgeMovesTheBoundaryOntoTheOtherSheetsEdge) {
    struct Case {
        const char* name;
        bool target_isoparametric;
        int fits;  // the fitter runs only for an edge that is not isoparametric
    } cases[] = {{"isoparametric edge: matched as a curve", true, 0}, {"other edge: fitted", false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal().clear();
        bind(edited.face, 0.0, 0.0, 1.0);
        hx::trim::set_rectangular(second.face, c.target_isoparametric);
        edge(u_high).answer(5).answer(6).select({second.body}).select({second.edge(u_low)}).answer(1);
        run();
        EXPECT_EQ(result, 1);
        EXPECT_EQ(changed, 1);
        EXPECT_THAT(messages(), testing::IsEmpty());
        EXPECT_EQ(journal().count("crvfit"), c.fits);
        EXPECT_EQ(journal().count("j4331_c2bc"), 1 - c.fits);
        EXPECT_EQ(journal().count("BSRF_match_bcv_and_bsf"), 1);
        // The side u = 1 now runs along the other sheet's edge at z 1; the
        // opposite side stays where it was.
        for (double v : {0.0, 0.5, 1.0}) {
            EXPECT_THAT(at(1.0, v), testing::Pointwise(DoubleNear(1e-6), {3.0, 3 * v, 1.0})) << v;
            EXPECT_THAT(at(0.0, v), testing::Pointwise(DoubleNear(1e-9), {0.0, 3 * v, 0.0})) << v;
        }
    }
}

TEST_F(EditffChangeEdgeTest, MatchToPlaneKeepsTheFacesOwnParameterBox) {
    bind(edited.face, 0.0, 0.0, 3.0);  // u knots over [0, 3]
    to_plane(v_high, 2.0).answer(2);
    run();
    EXPECT_EQ(result, 2);
    EXPECT_EQ(changed, 1);
    const BSURF_DATA* s = hx::geom::face_surface(edited.face);
    EXPECT_DOUBLE_EQ(s->knots_u[s->n_poles_u + s->order_u - 1], 3.0);
    EXPECT_THAT(at(0.5, 1.0), testing::Pointwise(DoubleNear(1e-9), {1.5, 3.0, 2.0}));
    EXPECT_TRUE(journal().has_subsequence({"em4332_b", "es4345", "j7143c", "KI_idsoff", "KI_ensupa", "qxbss1",
                                           "qxresu", "em7190"}));
}

TEST_F(EditffChangeEdgeTest, TheDeviationReportChecksAtLeastFiftyPoints) {
    const double normal[3] = {0, 0, 1}, point[3] = {0, 0, 1};
    // Check Deviation is switched on, then Edge Only, Match to Plane z 1.
    edge(u_high).answer(9).answer(5).answer(8).plane(normal, point);
    // The next edge starts with the check off again.
    edge(u_low).answer(2);
    run();
    EXPECT_EQ(changed, 1);
    EXPECT_TRUE(journal().contains("menu", "Check Deviation -- Yes"));
    EXPECT_EQ(journal().count("em0151max"), 1);
    const auto& lines = hx::listing::lines();
    const auto heading = std::find(lines.begin(), lines.end(), "CHANGE EDGE/DEVIATION SUMMARY");
    ASSERT_NE(heading, lines.end());
    const std::vector<std::string> report(heading + 1, lines.end());
    EXPECT_THAT(report, ElementsAre("", "", "Number of Points Checked= 50 ",
                                    "Average Distance Deviation=    1.00000000000000 ",
                                    "Maximum Distance Deviation=    1.00000000000000 ", "",
                                    "Maximum Distance Occurred at", "                \tXC\t\t  YC\t\t\tZC",
                                    testing::StartsWith("New edge        3.00000000000000"),
                                    testing::StartsWith("Original edge   3.00000000000000")));
    EXPECT_EQ(journal().count("gt503"), 1);
    EXPECT_EQ(journal().count("gt502"), 2);
    const auto options = journal().named("gt101");
    int no = 0;
    for (const auto& e : options) no += e.args().find("Check Deviation -- No") != std::string::npos;
    EXPECT_EQ(no, 2) << "the first menu and the one for the next edge";
}

// The point counts come from the host's curve record of the edge's curve:
// evaluated (e7009), then read (d7000); more than fifty are all checked.
TEST_F(EditffChangeEdgeTest, TheDeviationReportChecksThePointsOfTheCurveData) {
    const double normal[3] = {0, 0, 1}, point[3] = {0, 0, 1};
    edge(u_high).answer(9).answer(5).answer(8).plane(normal, point);
    edge(u_low).answer(2);
    hx::program_next("d7000").out(1, 80);
    run();
    EXPECT_TRUE(journal().has_subsequence({"evcrvx", "e7009", "d7000", "em4332_b", "e7009", "d7000", "em0151max"}));
    const auto& lines = hx::listing::lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Number of Points Checked= 80 "), lines.end());
}

TEST_F(EditffChangeEdgeTest, AFailingThirdEdgeKeepsTheFirstTwo) {
    hx::fail_nth_call("em4332_b", 3, 1);
    to_plane(u_high, 1.0);
    to_plane(v_high, 2.0);
    to_plane(u_low, 5.0).answer(1);  // OK on the message
    run();
    EXPECT_EQ(result, 2);
    EXPECT_EQ(changed, 1);
    EXPECT_THAT(messages(), ElementsAre("Unable to change edge"));
    // The two sides share a corner: the second change moved it again.
    EXPECT_NEAR(at(1.0, 0.0)[2], 1.0, 1e-9);
    EXPECT_NEAR(at(0.5, 1.0)[2], 2.0, 1e-9);
    EXPECT_NEAR(at(0.0, 0.0)[2], 0.0, 1e-9) << "the third edge is where it was";
}

TEST_F(EditffChangeEdgeTest, FailuresAreReportedByTheirStatus) {
    struct Case {
        const char* name;
        const char* function;
        int code;
        std::vector<std::string> shown;
        int qxerr_calls;
    } cases[] = {
        {"the operation fails", "em4332_b", 1, {"Unable to change edge"}, 0},
        {"the face refuses the record", "j7143c", 1, {}, 0},
        {"no surface to read", "KI_idsoff", 1070001, {}, 1},
        {"the kernel refuses the surface", "qxbss1", 720006, {}, 1},
        {"the face keeps its surface", "qxresu", 1, {"Unable to change edge"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal().clear();
        bind(edited.face, 0.0, 0.0, 1.0);
        hx::program(c.function).returns(c.code);
        to_plane(u_high, 1.0);
        if (!c.shown.empty()) hx::user().answer(1);
        run();
        hx::clear_program(c.function);
        EXPECT_EQ(result, 2);
        EXPECT_EQ(changed, 0);
        EXPECT_EQ(messages(), c.shown);
        EXPECT_EQ(journal().count("qxerr"), c.qxerr_calls);
        EXPECT_NEAR(at(1.0, 0.5)[2], 0.0, 1e-9) << "the face is as it was";
    }
}

TEST_F(EditffChangeEdgeTest, ACurveOfTheOtherPeriodicityIsAskedAgain) {
    const tag_t closed = hx::entity::create_curve(part.tag(), ENTITY_TYPE_SPLINE);
    const tag_t line = hx::entity::create_curve(part.tag(), ENTITY_TYPE_SPLINE);
    const double poles[8] = {3, 0, 2, 1, 3, 3, 2, 1};
    BCURVE_DATA* c = nullptr;
    ASSERT_EQ(BCURVE_create(2, 2, nullptr, poles, false, &c), 0);
    ASSERT_TRUE(hx::geom::bind_curve(closed, c));
    ASSERT_TRUE(hx::geom::bind_curve(line, c));
    BCURVE_free(c);
    hx::program_next("em05").returns(0).out("em05", "form", 2);  // the first curve is closed
    edge(u_high).answer(5).answer(5).select({closed}).answer(1).select({line}).answer(2);
    run();
    EXPECT_THAT(messages(), ElementsAre("Both master and slave should be / periodic or non_periodic"));
    EXPECT_EQ(menus_titled("Change Edge*Select curve"), 2);
    EXPECT_EQ(changed, 1);
    EXPECT_THAT(at(1.0, 0.5), testing::Pointwise(DoubleNear(1e-9), {3.0, 1.5, 2.0}));
}

TEST_F(EditffChangeEdgeTest, TheSecondSurfaceMatchRebuildsBothSurfacesFromTheirRows) {
    // Edge and Cross Tangents, Match to Edge: the other sheet's rows along
    // its edge give the boundary, both surfaces' rows across the edges are
    // made to meet, and the face is rebuilt from its rows.
    edge(u_high).answer(7).answer(7).select({second.body}).select({second.edge(u_low)}).answer(1);
    run();
    EXPECT_EQ(changed, 1);
    EXPECT_TRUE(journal().has_subsequence({"j4331_c2bc", "j4331_b", "em4334", "em4332_j", "em4332_f", "em4325v",
                                           "BSRF_match_bcv_and_bsf", "em4330", "em4334", "em4334", "em4332_i",
                                           "em4325", "qxresu"}));
    EXPECT_EQ(journal().count("bs_match_edge"), 0) << "no curvature asked";
    EXPECT_THAT(at(1.0, 0.5), testing::Pointwise(DoubleNear(1e-9), {3.0, 1.5, 1.0}));
    EXPECT_THAT(at(0.0, 0.5), testing::Pointwise(DoubleNear(1e-9), {0.0, 1.5, 0.0}));
    const auto i = journal().named("em4332_i");
    ASSERT_EQ(i.size(), 1u);
    EXPECT_TRUE(i[0].has_leading_fields({"4"})) << "a row across the edge per pole along it";
}

TEST_F(EditffChangeEdgeTest, EdgeAndNormalsLeavesTheEdgeInTheOtherSheetsTangentPlane) {
    // Edge and Normals, Match to Body: the edge is laid onto the other
    // sheet (z 1), written back, and the face then leaves it level.
    edge(u_high).answer(6).answer(6).select({second.body}).answer(1);
    run();
    EXPECT_EQ(result, 1);
    EXPECT_EQ(changed, 1);
    EXPECT_TRUE(journal().has_subsequence({"crvfit", "em4330", "qxresu", "crvfit", "em4330", "em4332_g", "qxresu"}));
    EXPECT_THAT(at(1.0, 0.5), testing::Pointwise(DoubleNear(1e-6), {3.0, 1.5, 1.0}));
    const auto su = at(1.0, 0.5, true);
    EXPECT_NEAR(su[2], 0.0, 1e-6);
    EXPECT_GT(su[0], 0.0);
}

TEST_F(EditffChangeEdgeTest, ANormalsFitFailingAfterTheEdgeWasWrittenReportsTheFaceChanged) {
    hx::fail_nth_call("crvfit", 2, CRVFIT_FAILED);  // the fit of the normals
    edge(u_high).answer(6).answer(6).select({second.body}).answer(1);
    run();
    EXPECT_THAT(messages(), ElementsAre("Unable to change edge"));
    EXPECT_EQ(result, 2);
    EXPECT_EQ(changed, 1) << "the edge went into the face before the normals were fitted";
    EXPECT_NEAR(at(1.0, 0.5)[2], 1.0, 1e-6);
}

TEST_F(EditffChangeEdgeTest, EdgeAndCurvatureGoesBackToTheOptionMenu) {
    edge(u_high).answer(8).answer(1).answer(8).select({second.body}).select({second.edge(u_low)}).answer(2);
    run();
    EXPECT_EQ(menus_titled("Change Edge*Choose option"), 2);
    EXPECT_EQ(journal().count("bs_match_edge"), 1);
    EXPECT_EQ(result, 2);
    EXPECT_EQ(changed, 1);
}

TEST_F(EditffChangeEdgeTest, RefusedEdgesAndFacesEndWithTheirMessages) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::vector<std::string> shown;
        int result;
    } cases[] = {
        {"every edge a point",
         [] { hx::program("KI_enloty").returns(0).out("KI_enloty", "type", 5401); },
         {"Surface has no edges / Pick another surface"}, 1},
        {"no legacy form", [] { hx::program("kfp000").returns(3); }, {"Error converting solid"}, 1},
        {"an edge that is not isoparametric",
         [this] {
             hx::trim::set_rectangular(edited.face, false);
             edge(u_high).answer(1).answer(2);  // OK on the message, then Cancel
         },
         {"Edge is not isoparametric"}, 2},
        // Preparing the curves fails: the pass fails without a message.
        {"no edge curve",
         [this] {
             hx::program("evcrvu").returns(1);
             edge(u_high).answer(5).answer(8).plane(std::array<double, 3>{0, 0, 1}.data(),
                                                      std::array<double, 3>{0, 0, 1}.data());
         },
         {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal().clear();
        c.arrange();
        if (!c.shown.empty() && c.result == 1) hx::user().answer(1);
        run();
        for (const char* f : {"KI_enloty", "kfp000", "evcrvu"}) hx::clear_program(f);
        hx::trim::set_rectangular(edited.face, true);
        EXPECT_EQ(messages(), c.shown);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(changed, 0);
    }
}

TEST_F(EditffChangeEdgeTest, AHostErrorInAnOperationFreesTheRun) {
    hx::program("em4332_b").throws(670077);
    to_plane(u_high, 1.0);
    EXPECT_THROW(run(), Norvik::Error::Exception);
    // The fixture finds no block, evaluator or highlight left behind.
}

}  // namespace
