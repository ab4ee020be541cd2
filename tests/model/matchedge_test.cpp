// The match-edge service as Match Edge uses it: the match data's life, which
// edges can be matched, the pole-row check, the matched surface from the
// queue or the parent face, and a Match Edge feature keeping the match data.
#include <cstring>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxeval/curve_enquiry.h"
#include "hxeval/evcrv.h"
#include "hxfeature/frec.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodel/matchedge.h"
#include "hxmodel/tool_answers.h"
#include "hxmodelgeom/skin_profile.h"
#include "support/host_fixture.h"
#include "tool_fixtures.h"
#include "support/model_builder.h"

namespace {


// A one-face sheet whose face carries a B-surface, and a two-face sheet,
// each with a boundary edge of its first face.
class MatchEdgeTest : public HostTest {
protected:
    tag_t sheet_with_boundary(int faces) {
        std::vector<hx::entity::FaceSpec> specs;
        for (int i = 0; i < faces; ++i) specs.push_back({JQ_SURF_PLANE, {double(i), 0, 0}, {0, 0, 1}});
        std::vector<hx::entity::EdgeSpec> edges{{0, -1}};
        if (faces > 1) edges.push_back({0, 1});
        return hx::entity::create_body(part_.tag(), true, specs, edges);
    }

    void SetUp() override {
        HostTest::SetUp();
        single_ = sheet_with_boundary(1);
        face_ = hx::entity::find(single_)->faces[0];
        BSURF_DATA* own = flat_patch(0);
        ASSERT_TRUE(hx::geom::bind_face_surface(face_, own));
        ev4350(own);
        pair_ = sheet_with_boundary(2);
    }
    void TearDown() override {
        hx::geom::unbind_face_surface(face_);
        HostTest::TearDown();
    }

    // An edge of the body with `faces` faces (1: a boundary edge, 2: shared).
    tag_t edge_of(tag_t body, std::size_t faces) {
        for (tag_t edge : hx::entity::find(body)->edges)
            if (hx::entity::find(edge)->faces.size() == faces) return edge;
        return NULL_TAG;
    }

    FixturePart part_{"plate"};
    tag_t single_ = NULL_TAG;
    tag_t face_ = NULL_TAG;
    tag_t pair_ = NULL_TAG;
};

TEST_F(MatchEdgeTest, TheMatchDataFreesWhatItOwnsAtAReinitialisationAndAtTheEnd) {
    MATCH_E_data_t* data = nullptr;
    ASSERT_EQ(MATCHEDGE_init_api_data(0, &data), 0);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->surface_version, 44);
    for (int round = 0; round < 2; ++round) {
        data->target_face_count = 1;
        data->target_faces = static_cast<tag_t*>(SM_alloc(sizeof(tag_t)));
        data->target_kernel_faces = static_cast<tag_t*>(SM_alloc(sizeof(tag_t)));
        data->input_surface = flat_patch(1);
        data->target_surface = flat_patch(2);
        data->g1 = 1;
        MATCH_E_data_t* const same = data;
        // The first round re-initialises (the same record, emptied), the
        // second frees; the fixture's balance check finds any block left.
        ASSERT_EQ(MATCHEDGE_init_api_data(round, &data), 0);
        if (round == 0) {
            EXPECT_EQ(data, same);
            EXPECT_EQ(data->target_faces, nullptr);
            EXPECT_EQ(data->g1, 0);
            EXPECT_EQ(data->surface_version, 44);
        } else {
            EXPECT_EQ(data, nullptr);
        }
    }
    EXPECT_EQ(MATCHEDGE_init_api_data(2, &data), MODIFYSRF_ERR_BAD_ARGUMENT);
    EXPECT_EQ(MATCHEDGE_init_api_data(0, nullptr), MODIFYSRF_ERR_BAD_ARGUMENT);
}

// The target curve as Match Edge makes it: its target lines in one
// profile, their evaluator curves joined into one.
QF_CURVE_struct_s* target_curve_through(tag_t part, double y) {
    tag_t lines[2];
    for (int i = 0; i < 2; ++i) {
        lines[i] = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
        hx::skin::set_curve_points(lines[i], {{double(i), y, 0}, {double(i + 1), y, 0}});
    }
    CM_profile profile{2, lines, 0, nullptr, nullptr};
    int n = 0;
    QF_CURVE_struct_s** parts = nullptr;
    if (SKIN_assign_skin_profile(&profile, &n, &parts) != 0) return nullptr;
    QF_CURVE_struct_s* joined = nullptr;
    if (convert_profile_2_cv(n, parts, 1e-6, &joined) != 0) joined = nullptr;
    for (int i = 0; i < n; ++i) QF_CURVE_free(parts[i]);
    SM_free(parts);
    return joined;
}

TEST_F(MatchEdgeTest, TheMatchDataOwnsItsTargetCurveOnceItIsSet) {
    MATCH_E_data_t* data = nullptr;
    ASSERT_EQ(MATCHEDGE_init_api_data(0, &data), 0);
    data->target_curve = target_curve_through(part_.tag(), 0);
    ASSERT_NE(data->target_curve, nullptr);
    // New targets: the record is initialised again, which releases the old
    // curve, and takes the new targets' curve.
    ASSERT_EQ(MATCHEDGE_init_api_data(0, &data), 0);
    EXPECT_EQ(data->target_curve, nullptr);
    data->target_curve = target_curve_through(part_.tag(), 1);
    ASSERT_NE(data->target_curve, nullptr);
    // A curve the command turns down (not tangent-continuous) it releases
    // itself, as any evaluator curve.
    QF_CURVE_struct_s* refused = target_curve_through(part_.tag(), 2);
    ASSERT_NE(refused, nullptr);
    evcrvf(refused);
    ASSERT_EQ(MATCHEDGE_init_api_data(1, &data), 0);
    EXPECT_EQ(data, nullptr);
    // The fixture's balance check and the leak sanitizer find a curve left.
}

TEST_F(MatchEdgeTest, OnlyABoundaryEdgeOfAOneFaceBSurfaceCanBeMatched) {
    const tag_t plain = sheet_with_boundary(1);
    struct Case {
        const char* what;
        tag_t edge;
        int code;
    };
    const Case cases[] = {
        {"boundary edge of the B-surface face", edge_of(single_, 1), 0},
        {"edge shared by two faces", edge_of(pair_, 2), MATCHEDGE_ERR_SHARED_EDGE},
        {"face without a B-surface", edge_of(plain, 1), MATCHEDGE_ERR_NOT_BSURFACE},
        {"no edge", face_, MATCHEDGE_ERR_NO_REFERENCE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.edge, NULL_TAG);
        int info = -1;
        tag_t kernel_face = 77;
        int side = -1;
        EXPECT_EQ(MATCHEDGE_valid_matched_edge(c.edge, &info, &kernel_face, &side), c.code);
        EXPECT_EQ(kernel_face, c.code == 0 ? hx::entity::find(face_)->kernel : 77);
        EXPECT_EQ(side, c.code == 0 ? 1 : -1);
    }
    // A boundary edge of a body of two B-surface faces.
    const tag_t first = hx::entity::find(pair_)->faces[0];
    BSURF_DATA* own = flat_patch(0);
    ASSERT_TRUE(hx::geom::bind_face_surface(first, own));
    ev4350(own);
    tag_t edge = NULL_TAG;
    for (tag_t e : hx::entity::find(first)->edges)
        if (hx::entity::find(e)->faces.size() == 1) edge = e;
    int info = 0;
    tag_t kernel_face = NULL_TAG;
    int side = 0;
    EXPECT_EQ(MATCHEDGE_valid_matched_edge(edge, &info, &kernel_face, &side), MATCHEDGE_ERR_MULTI_FACE_BODY);
    hx::geom::unbind_face_surface(first);
}

TEST_F(MatchEdgeTest, TheDepthRowsMustCarryTheContinuityAsked) {
    struct Case {
        int g0, g1, g2, g3;
        int degree, patches;
        bool enough;
    };
    const Case cases[] = {
        {1, 0, 0, 0, 1, 1, true},   // G0: one row held, one staying
        {1, 1, 0, 0, 1, 1, false},  // G1 needs three rows
        {1, 1, 0, 0, 2, 1, true},
        {1, 1, 1, 1, 3, 1, false},  // G3 needs five
        {1, 1, 1, 1, 3, 2, true},
    };
    MATCH_E_data_t data{};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "g" << c.g0 << c.g1 << c.g2 << c.g3 << " rows " << c.degree + c.patches);
        data.g0 = c.g0;
        data.g1 = c.g1;
        data.g2 = c.g2;
        data.g3 = c.g3;
        data.depth_degree = c.degree;
        data.depth_patches = c.patches;
        EXPECT_EQ(MATCHEDGE_valid_constr_size(&data), c.enough);
    }
    EXPECT_FALSE(MATCHEDGE_valid_constr_size(nullptr));
}

TEST_F(MatchEdgeTest, TheMatchedSurfaceComesFromTheQueueThenFromTheParentFace) {
    BSURF_DATA* answer = flat_patch(5);
    ASSERT_TRUE(hx::tool::queue("MATCHEDGE_create_srfs", answer, {0.1, 0.2, 0.3, 0.4}, {1, 1, 0, 0}));
    ev4350(answer);
    MATCH_E_data_t data{};
    data.edge_side = 3;
    int computed[4] = {};
    double deviations[4] = {};
    BSURF_DATA* surface = nullptr;
    // Without a parent surface only a queued answer serves.
    ASSERT_EQ(MATCHEDGE_create_srfs(&data, 10, computed, deviations, &surface), 0);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(BSURF_pole(surface, 0, 0)[2], 5);
    EXPECT_EQ(computed[1], 1);
    EXPECT_EQ(computed[2], 0);
    EXPECT_EQ(deviations[3], 0.4);
    EXPECT_EQ(data.target_side, 3);
    ev4350(surface);

    EXPECT_EQ(MATCHEDGE_create_srfs(&data, 10, computed, deviations, &surface), MODIFYSRF_ERR_BAD_SURFACE);
    EXPECT_EQ(surface, nullptr);
    data.input_surface = flat_patch(7);
    ASSERT_EQ(MATCHEDGE_create_srfs(&data, 10, computed, deviations, &surface), 0);
    EXPECT_EQ(BSURF_pole(surface, 1, 1)[2], 7);
    EXPECT_EQ(computed[0], 0);
    ev4350(surface);
    ev4350(data.input_surface);
}

TEST_F(MatchEdgeTest, AMatchEdgeFeatureKeepsItsTargetFacesButNotTheSurfaces) {
    MATCH_E_data_t* match = nullptr;
    ASSERT_EQ(MATCHEDGE_init_api_data(0, &match), 0);
    const tag_t target = hx::entity::find(pair_)->faces[1];
    match->target_face_count = 1;
    match->target_faces = static_cast<tag_t*>(SM_alloc(sizeof(tag_t)));
    match->target_faces[0] = target;
    match->input_surface = flat_patch(0);
    match->edge_degree = 4;

    MODIFYSRF_data_t* read = feature_read_back(MODIFYSRF_TYPE_MATCH_EDGE, face_, match);
    ASSERT_NE(read, nullptr);
    const auto* kept = static_cast<const MATCH_E_data_t*>(read->core);
    EXPECT_EQ(kept->edge_degree, 4);
    EXPECT_EQ(kept->input_surface, nullptr);
    ASSERT_NE(kept->target_faces, nullptr);
    EXPECT_NE(kept->target_faces, match->target_faces);
    EXPECT_EQ(kept->target_faces[0], target);
    EXPECT_EQ(kept->target_kernel_faces, nullptr);
    MODIFYSRF_init_api_data(MODIFYSRF_INIT_FREE, 0, &read);
    MATCHEDGE_init_api_data(1, &match);
}

}  // namespace
