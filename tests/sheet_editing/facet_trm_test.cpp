// The facet trim engine: how body results fold into the request's answer
// (some body cut, every body failed, many failing bodies, the user's abort),
// the result lists staying paired, the side chosen by the region points in
// region mode, the projection direction of the curve mode, the plane mode's
// side and units, and bad input and kernel failures that cut nothing.
#include "sheet_editing/facet_trm.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <vector>

#include "hxcore/array_area.h"
#include "hxcore/error.h"
#include "hxcore/error_category.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "hxentity/plane_entity.h"
#include "hxmath/math_records.h"
#include "hxmath/point3.h"
#include "hxmesh/facet_body.h"
#include "hxmesh/facet_sheet.h"
#include "hxsystem/abort.h"
#include "standin/host_call.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

const char* const kComSnip = "Norvik::Facet::Snip::ComSnip";
const char* const kRegionSnip = "Norvik::Facet::Snip::RegionSnip";

// A request over facet bodies of a fixture part, freed with the test.
class FacetTrmTest : public HostTest {
public:
    FixturePart part{"mesh"};
    FSNIP_snip_apply_data_s request{};

    void SetUp() override {
        HostTest::SetUp();
        FSNIP__init_apply_data(&request);
    }
    void TearDown() override {
        // Releases the arrays the test hung on the request before the base class tears down, the
        // reverse of the order in SetUp.
        FSNIP__free_apply_data(&request);
        HostTest::TearDown();
    }

    // Copies the values into SM_alloc memory, because the request outlives the vector and its
    // arrays are released with it by FSNIP__free_apply_data. The copy assigns into raw memory, so
    // T has to be a plain type such as the tag_t and double used here.
    template <typename T>
    static T* block(const std::vector<T>& values) {
        auto* out = static_cast<T*>(SM_alloc(values.size() * sizeof(T)));
        std::copy(values.begin(), values.end(), out);
        return out;
    }
    // Sets pointer and count together and does not release an earlier array. A test that builds
    // several requests in a loop therefore frees and initialises the request before calling this
    // again.
    void bodies(const std::vector<tag_t>& tags) {
        request.bodies = block(tags);
        request.body_count = static_cast<int>(tags.size());
    }
    std::vector<tag_t> tetras(int n) {
        std::vector<tag_t> out;
        for (int i = 0; i < n; ++i) out.push_back(part.facet(hx::facet::tetra()));
        return out;
    }
    // Takes packed x, y, z triples, so six numbers give two seed points. The division drops an
    // incomplete triple at the end from the count.
    void seeds(const std::vector<double>& xyz) {
        request.seed_points = block(xyz);
        request.seed_count = static_cast<int>(xyz.size() / 3);
    }
    // Fills in everything the curve mode needs, including one seed point, since a request without
    // seeds is turned away. A test that wants no seeds resets the count afterwards.
    void curves_request(int projection, std::array<double, 3> vector = {0, 0, 1}) {
        request.method = FSNIP_METHOD_CURVES;
        request.curves = block(std::vector<tag_t>{part.sheet(1)});
        request.curve_count = 1;
        request.projection = projection;
        std::copy(vector.begin(), vector.end(), request.vector);
        seeds({0.2, 0.2, 0.2});
    }
    // Builds the list from a pointer range, so a count of 0 gives an empty list even if the array
    // was never allocated.
    std::vector<tag_t> firsts() const { return {request.first_pieces, request.first_pieces + request.first_count}; }
    std::vector<tag_t> seconds() const {
        return {request.second_pieces, request.second_pieces + request.second_count};
    }
    std::vector<tag_t> sources() const {
        return {request.source_bodies, request.source_bodies + request.source_count};
    }
    // The host snip of the curve mode answers `code` once, making the pieces given.
    static void com_snip_once(int code, tag_t first = NULL_TAG, tag_t second = NULL_TAG) {
        // Each call queues one more answer, and the bodies use them up in order: codes 5, 7, 9 go
        // to the first, second and third body. Arguments 2 and 3 are where the snip hands back its
        // two pieces; a NULL_TAG here leaves that argument unscripted, so the side gets no piece.
        auto p = hx::program_next(kComSnip).returns(code);
        if (first != NULL_TAG) p.out(2, first);
        if (second != NULL_TAG) p.out(3, second);
    }
};

// ---------------------------------------------------------------- body results

TEST_F(FacetTrmTest, OneBodyCutIsSuccessAndOnlyItIsASource) {
    const auto made = tetras(4);  // two bodies to cut, two pieces
    bodies({made[0], made[1]});
    curves_request(FSNIP_PROJECT_VECTOR);
    // A pool length of 0 makes the engine pass over made[0] without calling the snip. The single
    // queued snip answer is therefore used by made[1], which is why the journal shows one call and
    // made[1] is the only source.
    hx::program_next("Norvik::Facet::Com::AskCofPoolLength").returns(0);  // the curve misses the first body
    com_snip_once(0, made[2], made[3]);

    EXPECT_EQ(FACET_trm(&request), FACET_TRM_OK);
    EXPECT_THAT(sources(), testing::ElementsAre(made[1]));
    EXPECT_THAT(firsts(), testing::ElementsAre(made[2]));
    EXPECT_THAT(seconds(), testing::ElementsAre(made[3]));
    EXPECT_EQ(journal().count(kComSnip), 1u);
}

TEST_F(FacetTrmTest, WhenEveryBodyFailsTheLastCodeIsAnswered) {
    struct Case {
        std::vector<int> codes;
        int answer;
    };
    // One success outweighs any failure: 9, 0, 5 answers 0 although the last body failed, while 5,
    // 7, 9 answers the last code, 9. The snips here return no pieces, so even the body that
    // answers 0 adds no source and the source count stays 0 in each case.
    const Case cases[] = {{{5, 7, 9}, 9}, {{9, 0, 5}, 0}, {{1}, 1}};
    for (const Case& c : cases) {
        FSNIP__free_apply_data(&request);
        FSNIP__init_apply_data(&request);
        bodies(tetras(static_cast<int>(c.codes.size())));
        curves_request(FSNIP_PROJECT_VECTOR);
        for (int code : c.codes) com_snip_once(code);
        EXPECT_EQ(FACET_trm(&request), c.answer) << c.codes.size() << " bodies";
        EXPECT_EQ(request.source_count, 0);
    }
}

TEST_F(FacetTrmTest, FortyFailingBodiesAreNoSuccess) {
    bodies(tetras(40));
    curves_request(FSNIP_PROJECT_VECTOR);
    // Unlike program_next, this answer stands for all calls, so each of the 40 bodies fails with
    // 2. The request has to answer that code itself, not a sum such as 80 or the number of
    // failures.
    hx::program(kComSnip).returns(2);
    EXPECT_EQ(FACET_trm(&request), 2);
}

TEST_F(FacetTrmTest, AnAbortBetweenBodiesEndsTheRequestKeepingWhatWasCut) {
    const auto made = tetras(5);
    bodies({made[0], made[1], made[2]});
    curves_request(FSNIP_PROJECT_VECTOR);
    // The abort is raised while the first body is being cut. Its pieces are still recorded,
    // because the engine looks at the flag between bodies, and the other two bodies never reach
    // the snip.
    hx::program_next(kComSnip).returns(0).out(2, made[3]).out(3, made[4]).does([] { hx::abort::request(); });

    EXPECT_EQ(FACET_trm(&request), FACET_TRM_ABORTED);
    EXPECT_EQ(journal().count(kComSnip), 1u);
    EXPECT_THAT(sources(), testing::ElementsAre(made[0]));
    // The engine has to clear the flag when it answers the abort, or the next operation would find
    // it still set and stop at once.
    EXPECT_FALSE(ABORT_ask_flag_status());
}

TEST_F(FacetTrmTest, AOnePieceCutKeepsItsPlaceInBothLists) {
    const auto made = tetras(4);
    bodies({made[0], made[1]});
    curves_request(FSNIP_PROJECT_VECTOR);
    com_snip_once(0, made[2]);            // one piece only
    com_snip_once(0, NULL_TAG, made[3]);  // the other side only
    EXPECT_EQ(FACET_trm(&request), FACET_TRM_OK);
    // The three lists are read by index: entry i of each belongs to the same cut body. A missing
    // piece is held by NULL_TAG, because leaving it out would pair made[3] with the wrong source.
    EXPECT_THAT(firsts(), testing::ElementsAre(made[2], NULL_TAG));
    EXPECT_THAT(seconds(), testing::ElementsAre(NULL_TAG, made[3]));
    EXPECT_THAT(sources(), testing::ElementsAre(made[0], made[1]));
}

TEST_F(FacetTrmTest, PiecesTakeTheBodysSurfaceAnalysisAndTheWorkLayer) {
    const auto made = tetras(3);
    ES_write_srfanl(made[0], true);
    // The pieces already exist when the work layer changes, and the analysis flag was written on
    // the source body alone. Both properties can therefore reach the pieces only through the trim.
    hx::layer::set_global_work(42);
    bodies({made[0]});
    curves_request(FSNIP_PROJECT_VECTOR);
    com_snip_once(0, made[1], made[2]);
    ASSERT_EQ(FACET_trm(&request), FACET_TRM_OK);
    for (tag_t piece : {made[1], made[2]}) {
        EXPECT_TRUE(ES_read_srfanl(piece));
        EXPECT_EQ(ES_ask_entity_layer(piece), 42);
    }
}

// ---------------------------------------------------------------- curve mode

TEST_F(FacetTrmTest, TheViewDirectionIsProjectedAgainstAndAVectorAlong) {
    struct Case {
        int projection;
        const char* direction;
    };
    for (const Case& c : {Case{FSNIP_PROJECT_VIEW, "0, 0, -1"}, Case{FSNIP_PROJECT_VECTOR, "0, 0, 1"}}) {
        FSNIP__free_apply_data(&request);
        FSNIP__init_apply_data(&request);
        // Without this the second round would also see the first round's projection call, and the
        // check for exactly one call would fail.
        journal().clear();
        bodies(tetras(1));
        curves_request(c.projection, {0, 0, 1});
        // No snip answer is scripted and the result is ignored, since the test looks only at how
        // the projector was set up. The same vector 0, 0, 1 arrives as 0, 0, -1 for the view and
        // unchanged for the vector projection.
        FACET_trm(&request);
        const auto calls = journal().named("Norvik::Facet::CurveProjVector::SetProjectionVector");
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_THAT(calls[0].args(), testing::StartsWith(c.direction)) << c.projection;
        EXPECT_TRUE(journal().contains("Norvik::Facet::CurveProjector::SetSamplingError", "-1, 15, -1"));
    }
}

TEST_F(FacetTrmTest, TheFacetNormalProjectionSearchesABoxTreeOfEveryTriangle) {
    bodies(tetras(1));
    curves_request(FSNIP_PROJECT_NORMAL);
    FACET_trm(&request);
    // The leading 4 matches the four triangles of the tetrahedron. This mode takes its directions
    // from the facets, so no projection vector may be set.
    EXPECT_TRUE(journal().contains("Norvik::Facet::ObbTree::BuildTree", "4, 13, 50"));
    EXPECT_TRUE(journal().contains("Norvik::Facet::CurveProjector::SetSamplingError", "-1, 15, 1"));
    EXPECT_FALSE(journal().contains("Norvik::Facet::CurveProjVector::SetProjectionVector"));
}

TEST_F(FacetTrmTest, CurvesWithoutSeedsCutNothing) {
    bodies(tetras(1));
    curves_request(FSNIP_PROJECT_VECTOR);
    // Only the count is reset; the array stays in the request so that it is still released with
    // it.
    request.seed_count = 0;
    EXPECT_EQ(FACET_trm(&request), FACET_TRM_BAD_INPUT);
    EXPECT_FALSE(journal().contains(kComSnip));
}

// ---------------------------------------------------------------- outer handling

TEST_F(FacetTrmTest, AKernelErrorOfCategoryTwoIsNotCutAndOthersPassOn) {
    bodies(tetras(1));
    curves_request(FSNIP_PROJECT_VECTOR);
    // Both exceptions in this test carry category 2, so it is the code that separates them: 75 is
    // turned into the bad input answer, while 69 leaves FACET_trm as an exception.
    hx::program_next(kComSnip).does([] { throw Norvik::Error::CategorizedException(75, 2); });
    EXPECT_EQ(FACET_trm(&request), FACET_TRM_BAD_INPUT);

    // The same request serves again, since the failed run left its bodies, curves and seed in
    // place.
    hx::program_next(kComSnip).does([] { throw Norvik::Error::CategorizedException(69, 2); });
    try {
        FACET_trm(&request);
        // Reached only if FACET_trm returns instead of throwing; without it a swallowed exception
        // would let the test pass.
        ADD_FAILURE() << "a code below 70 must reach the caller";
    } catch (const Norvik::Error::Exception& error) {
        EXPECT_EQ(error.askCode(), 69);
        EXPECT_THAT(error.askLocations(), testing::HasSubstr("facet_trm:82"));
    }
}

// ---------------------------------------------------------------- region mode

class FacetTrmRegionTest : public FacetTrmTest {
public:
    MTX3_s frame{};
    // Factor from model units to kernel units. The polygon and the seeds are given in model units,
    // the faces of the imprinted sheet in kernel units.
    const double s = qxsfac.part_to_kernel;

    void SetUp() override {
        FacetTrmTest::SetUp();
        const double z[3] = {0, 0, 1};
        // The frame must be filled before square_request, which reads its axes to place the
        // polygon points.
        MTX3_init_z(z, &frame);
        square_request();
    }
    // A fresh region request over the unit square (in the frame), with the
    // faces the imprint leaves: the drawn square inside, a face along the
    // rim beside it.
    void square_request() {
        FSNIP__free_apply_data(&request);
        FSNIP__init_apply_data(&request);
        request.method = FSNIP_METHOD_REGION;
        // SM_alloc leaves the memory unset, so the region has to be initialised before the first
        // polygon point is added; add_polygon_point reads the polygon's current count.
        request.regions = static_cast<region_sel_info_s*>(SM_alloc(sizeof(region_sel_info_s)));
        request.region_count = 1;
        FUTIL_init_region_data(&request.regions[0]);
        // The last point repeats the first to close the outline, so five points make four
        // segments.
        const double square[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
        for (const auto& uv : square) add_polygon_point(model_point(uv[0], uv[1]));
        const double k = s;
        // Vertices 0 to 3 span the drawn square, u from 0 to 1 in model units, and vertices 4 to 7
        // the rim face, u from 2 to 3. A seed at u = 0.5 thus falls in the first face and one at u
        // = 2.5 in the second, with a gap between them.
        hx::facet::program_sheet_faces(
            {{0, 0, 0}, {k, 0, 0}, {k, k, 0}, {0, k, 0}, {2 * k, 0, 0}, {3 * k, 0, 0}, {3 * k, k, 0}, {2 * k, k, 0}},
            {{false, {{0, 1, 2}, {0, 2, 3}}}, {true, {{4, 5, 6}, {4, 6, 7}}}});
    }
    // The model point whose frame coordinates are (u, v, 0).
    std::array<double, 3> model_point(double u, double v) const {
        std::array<double, 3> p{};
        // The first three numbers of the matrix are the u axis and the next three the v axis, so
        // (2.5, 0.5) becomes 2.5 times the first row plus 0.5 times the second.
        for (std::size_t i = 0; i < 3; ++i) p[i] = u * frame.m[i] + v * frame.m[3 + i];
        return p;
    }
    void add_polygon_point(std::array<double, 3> p) {
        ARRAY_area_s& polygon = request.regions[0].polygon;
        // Growing the array raises its count and may move its elements, so the new point is
        // written afterwards through the fresh pointer, at index count - 1. The third point, for
        // example, starts at double 6.
        ARRAY_chg_siz_area(-1, &polygon, polygon.count + 1, 3 * sizeof(double));
        std::copy(p.begin(), p.end(), static_cast<double*>(polygon.elements) + 3 * (polygon.count - 1));
    }
};

TEST_F(FacetTrmRegionTest, TheRegionPointsChooseTheSideAndTheInsideFlag) {
    struct Case {
        const char* what;
        double u, v;
        bool inside;
    };
    const Case cases[] = {{"a seed inside the drawn square", 0.5, 0.5, true},
                          {"a seed in the face along the rim", 2.5, 0.5, false}};
    const auto made = tetras(3);
    for (const Case& c : cases) {
        square_request();
        journal().clear();
        bodies({made[0]});
        const auto seed = model_point(c.u, c.v);
        seeds({seed[0], seed[1], seed[2]});
        // Arguments 6 and 7 return the piece inside the region and the piece outside it. The
        // seed's side has to come first in the request, so the rim seed makes made[2] the first
        // piece and made[1] the second.
        hx::program_next(kRegionSnip).returns(0).out(6, made[1]).out(7, made[2]);

        ASSERT_EQ(FACET_trm(&request), FACET_TRM_OK) << c.what;
        const auto calls = journal().named(kRegionSnip);
        ASSERT_EQ(calls.size(), 1u) << c.what;
        EXPECT_EQ(calls[0].fields[2], "2") << c.what;  // the two triangles of the drawn square
        EXPECT_EQ(calls[0].fields[5], c.inside ? "true" : "false") << c.what;
        EXPECT_THAT(firsts(), testing::ElementsAre(c.inside ? made[1] : made[2])) << c.what;
        EXPECT_THAT(seconds(), testing::ElementsAre(c.inside ? made[2] : made[1])) << c.what;
    }
}

TEST_F(FacetTrmRegionTest, AFailedImprintCutsNoBodyAndLeavesNoKernelGeometry) {
    bodies(tetras(1));
    seeds({0.5, 0.5, 0});
    // The thrown code does not reach the caller: the engine answers its own imprint code and has
    // to delete the sheet and curves it had already built.
    hx::program_next("JQ_BODY_imprint_curves_vector").throws(1234);
    EXPECT_EQ(FACET_trm(&request), FACET_TRM_IMPRINT_FAILED);
    EXPECT_FALSE(journal().contains(kRegionSnip));
    EXPECT_EQ(journal().count("FACET_create_keldcurve_from_seg"), 4u);
    // The balance check "kernel geometry" fails the test when the four
    // curves stayed; the sheet went with them.
    EXPECT_TRUE(journal().contains("JQ_ENTITY_delete", "1, "));
}

TEST_F(FacetTrmRegionTest, RegionsWithoutSeedsCutNothing) {
    bodies(tetras(1));
    // SetUp has already supplied a valid region, so the missing seeds are the sole reason for the
    // refusal, which comes before any sheet is built.
    EXPECT_EQ(FACET_trm(&request), FACET_TRM_BAD_INPUT);
    EXPECT_FALSE(journal().contains("FACET_create_keldsheet_from_polygon"));
}

// ---------------------------------------------------------------- plane mode

class FacetTrmPlaneTest : public FacetTrmTest {
public:
    void plane_across_x(double x) {
        request.method = FSNIP_METHOD_PLANE;
        request.plane = FSNIP__new_plane();
        // Makes the engine take the origin and orientation below; with the flag left at 0 it reads
        // the plane entity instead.
        request.plane->explicit_plane = 1;
        request.plane->origin[0] = x;
        const double rows[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};  // the normal +X
        std::copy(rows, rows + 9, request.plane->orientation);
    }
    // The smallest x of a piece, in model units.
    static double min_x(tag_t piece) {
        const auto* body = hx::facet::find(piece);
        double lowest = 1e300;
        for (const auto& v : body->mesh.vertices) lowest = std::min(lowest, v.x * qxsfac.kernel_to_part);
        return lowest;
    }
};

TEST_F(FacetTrmPlaneTest, TheLastSeedsSideIsTheFirstPieceAndOnThePlaneTheyAreSwapped) {
    struct Case {
        const char* what;
        double seed_x;
        double first_min_x;  // where the first piece starts: the normal's side starts at the plane
    };
    // The body runs from x = 0 to 3 and is cut at 1.5, so the piece on the normal's side starts at
    // 1.5 and the other at 0. A seed on the plane has distance 0 and does not count as being on
    // the normal's side, so the piece starting at 0 comes first.
    const Case cases[] = {{"a seed on the normal's side", 3.0, 1.5},
                          {"a seed exactly on the plane", 1.5, 0.0},
                          {"a seed behind the plane", 0.2, 0.0}};
    for (const Case& c : cases) {
        FSNIP__free_apply_data(&request);
        FSNIP__init_apply_data(&request);
        bodies({part.facet(hx::facet::grid(2, 4))});  // x from 0 to 3 model units
        plane_across_x(1.5);
        // The first seed lies far out on the normal's side. If it decided, all three cases would
        // start at 1.5, so the last two show that the last seed is the one that counts.
        seeds({9, 9, 9, c.seed_x, 0.5, 0});
        ASSERT_EQ(FACET_trm(&request), FACET_TRM_OK) << c.what;
        ASSERT_EQ(request.first_count, 1) << c.what;
        EXPECT_NEAR(min_x(request.first_pieces[0]), c.first_min_x, 1e-9) << c.what;
        EXPECT_THAT(sources(), testing::ElementsAre(request.bodies[0])) << c.what;
    }
}

TEST_F(FacetTrmPlaneTest, BadPlanesAndMissingSeedsCutNothing) {
    struct Case {
        const char* what;
        bool plane;
        int entity_kind;  // 0 explicit, 1 a sheet body picked as the plane
        bool seed;
    };
    const Case cases[] = {{"no plane", false, 0, true},
                          {"a plane entity of another type", true, 1, true},
                          {"no seed point", true, 0, false}};
    for (const Case& c : cases) {
        FSNIP__free_apply_data(&request);
        FSNIP__init_apply_data(&request);
        journal().clear();
        bodies({part.facet(hx::facet::grid(2, 4))});
        if (c.plane) plane_across_x(1.5);
        // Needed for the case without a plane, which skips plane_across_x and with it the choice
        // of mode.
        request.method = FSNIP_METHOD_PLANE;
        if (c.entity_kind == 1) request.plane->explicit_plane = 0, request.plane->entity = part.sheet(1);
        if (c.seed) seeds({3, 0.5, 0});
        EXPECT_EQ(FACET_trm(&request), FACET_TRM_BAD_INPUT) << c.what;
        EXPECT_FALSE(journal().contains("Norvik::Facet::Snip::PlaneSnip")) << c.what;
        EXPECT_EQ(request.source_count, 0) << c.what;
    }
}

TEST_F(FacetTrmPlaneTest, APickedPlaneOrDatumPlaneCuts) {
    for (int type : {ENTITY_TYPE_PLANE, ENTITY_TYPE_DATUM_PLANE}) {
        FSNIP__free_apply_data(&request);
        FSNIP__init_apply_data(&request);
        bodies({part.facet(hx::facet::grid(2, 4))});
        request.method = FSNIP_METHOD_PLANE;
        request.plane = FSNIP__new_plane();
        // The explicit flag is left as FSNIP__new_plane sets it, so the plane is read from the
        // entity: through x = 1.5 with normal +X. The seed at x = 3 lies in front, hence a first
        // piece that starts at 1.5.
        request.plane->entity = hx::entity::create_datum(part.tag(), type, {1.5, 0, 0}, {1, 0, 0});
        seeds({3, 0.5, 0});
        ASSERT_EQ(FACET_trm(&request), FACET_TRM_OK) << type;
        EXPECT_NEAR(min_x(request.first_pieces[0]), 1.5, 1e-9) << type;
    }
}

}  // namespace
