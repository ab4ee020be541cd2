// The host's classic analysis routines that answer what a test programs:
// sheet analyses and normals, patch integrals, the perimeter factor, the
// edge-to-edge deviation computation and the faces' minimum radii.
#include <gmock/gmock.h>

#include <cstring>

#include "hxcore/sm.h"
#include "hxentity/entity_display.h"
#include "hxentity/info_analysis.h"
#include "hxentity/kernel_interface.h"
#include "hxmath/math_records.h"
#include "hxmodel/devchk.h"
#include "hxmodelgeom/mass_props.h"
#include "standin/host_call.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using ::testing::ElementsAre;

// Shares one part holding a two-face sheet and a solid. The tests program the host's answers
// through hx:: calls or globals, then call the classic routine and compare its outputs.
class AnalysisRoutinesTest : public HostTest {
protected:
    // Declaration order matters: sheet and solid are built from part, and faces is read from
    // sheet, so each member has to follow the one it uses.
    FixturePart part{"shell"};
    tag_t sheet = part.sheet(2);
    tag_t solid = part.solid(2);
    std::vector<tag_t> faces = hx::entity::find(sheet)->faces;

    // The list belongs to the caller, who deletes it with KI_delist.
    tag_t list_of(const std::vector<tag_t>& objects) {
        tag_t list = NULL_TAG;
        KI_crlist(10001, &list);
        KI_pttgli(list, 1, static_cast<int>(objects.size()), objects.data());
        return list;
    }
};

TEST_F(AnalysisRoutinesTest, SheetAnalysisAnswersTheProgrammedResultsOrAStatusWithZeros) {
    hx::mass::program_sheets({2.5, 0.75}, {0.01}, false);
    const tag_t list = list_of({sheet});
    struct Case {
        int count, kind, status;
    };
    // Kinds 3 and 4 are accepted and 2 is refused. The count has to match the list's single entry,
    // so both 2 and 0 are refused as a bad list.
    for (const Case& c : {Case{1, 3, 0}, Case{1, 4, 0}, Case{1, 2, QXMASS_ERR_BAD_KIND}, Case{2, 3, QXMASS_ERR_BAD_LIST},
                          Case{0, 3, QXMASS_ERR_BAD_LIST}}) {
        double results[QXMASS_RESULT_COUNT], errors[QXMASS_ERROR_COUNT];
        // The -1 fill tells zeros the routine wrote from slots it left alone; a refused call has
        // to clear the outputs, not merely skip them.
        std::fill(results, results + QXMASS_RESULT_COUNT, -1.0);
        std::fill(errors, errors + QXMASS_ERROR_COUNT, -1.0);
        int converged = -1, status = -1;
        INFO_SAN_analyze_sheets(list, c.count, c.kind, results, errors, &converged, &status);
        EXPECT_EQ(status, c.status) << c.count << " " << c.kind;
        EXPECT_EQ(results[0], c.status == 0 ? 2.5 : 0.0) << c.count << " " << c.kind;
        EXPECT_EQ(results[1], c.status == 0 ? 0.75 : 0.0) << c.count << " " << c.kind;
        EXPECT_EQ(results[QXMASS_RESULT_COUNT - 1], 0.0);
        EXPECT_EQ(errors[0], c.status == 0 ? 0.01 : 0.0) << c.count << " " << c.kind;
        EXPECT_EQ(converged, 0);
    }
    KI_delist(list);
}

TEST_F(AnalysisRoutinesTest, SheetNormalIsTheFirstFacesWithItsOrientation) {
    // Direction 0 shows up only in the orientation, which becomes -1; the normal itself still
    // comes back as +Z.
    hx::display::set_normal_direction(faces[0], 0);
    double point[3] = {9, 9, 9}, normal[3] = {9, 9, 9};
    int orientation = 0;
    ASSERT_EQ(INFO_SAN_ask_sheet_normal(sheet, point, normal, &orientation), 0);
    EXPECT_THAT(normal, ElementsAre(0, 0, 1));
    EXPECT_THAT(point, ElementsAre(0, 0, 0));
    EXPECT_EQ(orientation, -1);

    // A solid, a single face of the sheet and the null tag are all refused, with the point left as
    // it was.
    for (tag_t other : {solid, faces[1], NULL_TAG}) {
        double untouched[3] = {9, 9, 9};
        EXPECT_EQ(INFO_SAN_ask_sheet_normal(other, untouched, normal, &orientation), QXMASS_ERR_NOT_A_SHEET);
        EXPECT_THAT(untouched, ElementsAre(9, 9, 9));
    }
}

TEST_F(AnalysisRoutinesTest, PatchIntegralsComeInTheOrderLinedUpThenZero) {
    // Each queued set serves one call: the first answers 1, the second 4, and the third finds
    // nothing left and answers 0. A set shorter than the output is padded with zeros, which the
    // check of the last element shows.
    hx::mass::queue_patch_integrals({1, 2, 3});
    hx::mass::queue_patch_integrals({4});
    const int type = 5, patch[2] = {1, 1};
    const double tolerance = 0.01, surface[4] = {};
    double partial[SP322_INTEGRAL_COUNT];
    std::vector<double> firsts;
    for (int k = 0; k < 3; ++k) {
        std::fill(partial, partial + SP322_INTEGRAL_COUNT, -1.0);
        ASSERT_EQ(sp322(&type, &tolerance, surface, patch, partial), 0);
        firsts.push_back(partial[0]);
        EXPECT_EQ(partial[SP322_INTEGRAL_COUNT - 1], 0.0);
    }
    EXPECT_THAT(firsts, ElementsAre(1, 4, 0));
    // Unlike the sheet analysis, a refused call here leaves the output as it was.
    partial[0] = -1;
    EXPECT_EQ(sp322(&type, &tolerance, nullptr, patch, partial), QXMASS_ERR_BAD_LIST);
    EXPECT_EQ(partial[0], -1);
}

TEST_F(AnalysisRoutinesTest, PerimeterFactorTakesKernelLengthsIntoPartUnits) {
    qxsfac.kernel_to_part = 1000.0;
    EXPECT_EQ(qxmass4(), 1000.0);
}

TEST_F(AnalysisRoutinesTest, CurveAnalysisReportAnswersOkUnlessProgrammed) {
    int state = 1, kind = 2, response = 0;
    s403(&state, &kind, &response);
    EXPECT_EQ(response, 3);
    // The first argument of out is a zero-based position, so 2 selects response, the third
    // parameter; the second is the value stored there.
    hx::program("s403").out(2, 2);
    s403(&state, &kind, &response);
    EXPECT_EQ(response, 2);
}

// Keeps the outputs of the deviation call as members, so a test can inspect them after compute
// returns.
class EdgeDeviationTest : public AnalysisRoutinesTest {
protected:
    // The distance doubles as the x coordinate of point1; fields not set here stay zero.
    static DEVCHK_ee_info_s check_point(double distance, double angle) {
        DEVCHK_ee_info_s r{};
        r.kind = 3;
        r.point1[0] = distance;
        r.distance = distance;
        r.angle = angle;
        return r;
    }
    // Each call overwrites the output members, so blocks from a successful call have to be freed
    // before the next one.
    int compute(const std::vector<tag_t>& picked, double tolerance = 0.5, int points = 50) {
        return DEVCHK_edge_to_edge(static_cast<int>(picked.size()), picked.data(), tolerance, points, 0.1,
                                   &edge_count, &edges, &transform, &result_count, &results);
    }
    int edge_count = -1, result_count = -1;
    int* edges = nullptr;
    tag_t transform = NULL_TAG;
    DEVCHK_ee_info_s* results = nullptr;
};

TEST_F(EdgeDeviationTest, ProgrammedCheckPointsComeBackInHostBlocks) {
    // The second angle lies just above 360 and is compared exactly, so it must come back neither
    // wrapped nor rounded.
    hx::devchk::program(faces[1], {41, 42}, 77, {check_point(0.2, 1.5), check_point(0.05, 360.0000000001)});
    ASSERT_EQ(compute(faces), 0);
    ASSERT_EQ(edge_count, 2);
    EXPECT_THAT(std::vector<int>(edges, edges + 2), ElementsAre(41, 42));
    EXPECT_EQ(transform, 77u);
    ASSERT_EQ(result_count, 2);
    EXPECT_EQ(results[0].distance, 0.2);
    EXPECT_EQ(results[1].angle, 360.0000000001);
    EXPECT_EQ(results[1].kind, 3);
    // Both arrays are the caller's to free after a successful call.
    SM_free(edges);
    SM_free(results);
}

TEST_F(EdgeDeviationTest, NoCommonEdgeOrBadInputLeavesNoBlocks) {
    struct Case {
        const char* what;
        std::vector<tag_t> picked;
        double tolerance;
        int points;
        int code;
    };
    // The first row is valid input with no result programmed; each later row spoils one argument
    // of it.
    const Case cases[] = {
        {"nothing programmed", faces, 0.5, 50, DEVCHK_ERR_NO_COMMON_EDGE},
        {"one face", {faces[0]}, 0.5, 50, DEVCHK_ERR_BAD_INPUT},
        {"a body", {faces[0], sheet}, 0.5, 50, DEVCHK_ERR_BAD_INPUT},
        {"zero tolerance", faces, 0.0, 50, DEVCHK_ERR_BAD_INPUT},
        {"negative points", faces, 0.5, -1, DEVCHK_ERR_BAD_INPUT},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compute(c.picked, c.tolerance, c.points), c.code) << c.what;
        EXPECT_EQ(edge_count, 0) << c.what;
        EXPECT_EQ(result_count, 0) << c.what;
        EXPECT_EQ(edges, nullptr) << c.what;
        EXPECT_EQ(results, nullptr) << c.what;
    }
}

TEST_F(AnalysisRoutinesTest, MinimumRadiiAreTheFacesOwnAtMostTwo) {
    // Three radii are set but two come back, which is all the arrays can hold: two radii, six
    // coordinates and four parameters. The sign of -2.5 is kept.
    hx::min_radii::set(faces[0], {{-2.5, {1, 2, 3}, {0.5, 0.25}}, {4.0, {4, 5, 6}, {1, 0}}, {9.0, {}, {}}});
    int count = -1;
    double radii[2] = {}, points[6] = {}, uv[4] = {};
    ASSERT_EQ(QX_face_ask_min_radii(faces[0], &count, radii, points, uv), 0);
    EXPECT_EQ(count, 2);
    EXPECT_THAT(radii, ElementsAre(-2.5, 4.0));
    EXPECT_THAT(points, ElementsAre(1, 2, 3, 4, 5, 6));
    EXPECT_THAT(uv, ElementsAre(0.5, 0.25, 1, 0));

    // A face with no radii set is a success with count 0, whereas a sheet body is an error that
    // leaves count untouched.
    ASSERT_EQ(QX_face_ask_min_radii(faces[1], &count, radii, points, uv), 0);
    EXPECT_EQ(count, 0);
    count = -1;
    EXPECT_EQ(QX_face_ask_min_radii(sheet, &count, radii, points, uv), RM_ERR_NO_ENTITY);
    EXPECT_EQ(count, -1);
}

}  // namespace
