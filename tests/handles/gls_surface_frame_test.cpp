// The local frame of a law extension on faces: the reference across the
// spine is the faces' normal, facing as the caller's sense asks; several
// faces are sewn into one sheet once and the sheet is reused; host errors
// leave the caller's outputs as they were.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "handles/gls.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxentity/ki_face.h"
#include "hxeval/bspline_eval.h"
#include "hxeval/evcrv.h"
#include "hxeval/evsrf.h"
#include "hxmath/geom_vec.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodel/sew.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using hx::geom::cross3;
using hx::geom::dot3;

constexpr tag_t kSpine = 6301;

// A B-surface of n_u x n_v poles (x, y, z) on clamped uniform knots.
BSURF_DATA* surface(int n_u, int n_v, int order, const std::vector<double>& xyz) {
    std::vector<double> poles;
    for (std::size_t i = 0; i < xyz.size(); i += 3) poles.insert(poles.end(), {xyz[i], xyz[i + 1], xyz[i + 2], 1.0});
    BSURF_DATA* s = nullptr;
    EXPECT_EQ(BSURF_create(n_u, n_v, order, order, nullptr, nullptr, poles.data(), false, false, &s), 0);
    return s;
}

class GlsSurfaceFrameTest : public HostTest {
protected:
    FixturePart part{"extension"};
    GLS_client_s client{};
    void* spine = nullptr;
    std::vector<tag_t> faces;  // host faces of the reference sheet
    tag_t sheet = NULL_TAG;     // the sewn sheet the client keeps

    void TearDown() override {
        finish();
        HostTest::TearDown();
    }
    // Ends the client and drops the spine; a table case starts afresh after it.
    void finish() {
        if (spine == nullptr) return;
        GLS_delete(&client);
        evcrvf(spine);
        spine = nullptr;
        hx::geom::unbind_curve(kSpine);
        sheet = NULL_TAG;
    }
    void start_on(const BCURVE_DATA* curve) {
        hx::geom::bind_curve(kSpine, curve);
        int form = 0;
        ASSERT_EQ(evcrvu(kSpine, &form, &spine), 0);
        GLS_reset(&client);
        GLS_init(nullptr, &client);
        GLS_activate(&client, static_cast<QF_CURVE_struct_s*>(spine));
    }
    // Host faces of a new sheet, one per surface.
    void reference_faces(const std::vector<BSURF_DATA*>& surfaces) {
        const tag_t body = part.sheet(static_cast<int>(surfaces.size()));
        faces = hx::entity::find(body)->faces;
        for (std::size_t i = 0; i < surfaces.size(); ++i) {
            hx::geom::bind_face_surface(faces[i], surfaces[i]);
            ev4350(surfaces[i]);
        }
    }
    // One curved face; the spine is its iso curve v = 0.5, so it lies on the face.
    void one_curved_face() {
        BSURF_DATA* s = surface(4, 3, 3, {0, 0, 0,   1, 0, 1,   2, 0, -0.5, 3, 0, 0.3,
                                          0, 1, 0.5, 1, 1, 1.5, 2, 1, 0.2,  3, 1, 0,
                                          0, 2, 0,   1, 2, 0.4, 2, 2, 1,    3, 2, 0.6});
        BCURVE_DATA* iso = hx::geom::iso_curve(s, 1, 0.5);
        ASSERT_NE(iso, nullptr);
        start_on(iso);
        BCURVE_free(iso);
        reference_faces({s});
    }
    // A sheet bent along x = 2: flat for x in [0, 2], rising to z = 1 at x = 4;
    // the spine runs across the bend at y = 1.
    void two_bent_faces(double gap = 0.0) {
        const double x = 2 + gap;
        BSURF_DATA* flat = surface(2, 2, 2, {0, 0, 0, 2, 0, 0, 0, 2, 0, 2, 2, 0});
        BSURF_DATA* slope = surface(2, 2, 2, {x, 0, 0, 4, 0, 1, x, 2, 0, 4, 2, 1});
        std::vector<double> knots{0, 0, 0.5, 1, 1};
        std::vector<double> poles{0, 1, 0, 1, 2, 1, 0, 1, 4, 1, 1, 1};
        BCURVE_DATA* c = nullptr;
        ASSERT_EQ(BCURVE_create(3, 2, knots.data(), poles.data(), false, &c), 0);
        start_on(c);
        BCURVE_free(c);
        reference_faces({flat, slope});
    }
    int frame_at(double t, int sense, double origin[3], double frame[9], int version = 10) {
        const double unused[3] = {0, 0, 1};
        return GLS_eval_local_csys(&client, static_cast<int>(faces.size()), faces.data(), sense, &sheet, unused,
                                   1e-3, t, version, origin, frame);
    }
    // Checks an orthonormal right-handed frame at the spine point, Z along the
    // tangent and X the given normal.
    void expect_frame(double t, const double origin[3], const double f[9], const double normal[3]) {
        SCOPED_TRACE(t);
        double c[6];
        ASSERT_EQ(evcrve(spine, t, 1, c), 0);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(origin[i], c[i], 1e-12);
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(dot3(f + 3 * a, f + 3 * a), 1.0, 1e-9) << "axis " << a;
            for (int b = a + 1; b < 3; ++b) EXPECT_NEAR(dot3(f + 3 * a, f + 3 * b), 0.0, 1e-9) << a << "," << b;
        }
        double z[3];
        cross3(f, f + 3, z);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(f[6 + i], z[i], 1e-9);
        EXPECT_NEAR(dot3(f + 6, c + 3) / hx::geom::length3(c + 3), 1.0, 1e-9);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(f[i], normal[i], 1e-6) << "X[" << i << "]";
    }
    // The unit normal of the first face's surface at (u, 0.5), as the surface
    // runs. A failed evaluation fails the test and leaves n as it was: callers
    // wrap the call in ASSERT_NO_FATAL_FAILURE.
    void normal_at(double u, double n[3]) {
        double d[18];
        ASSERT_EQ(hx::geom::eval_surface(hx::geom::face_surface(faces[0]), u, 0.5, 1, d), 0);
        cross3(d + 3, d + 6, n);
        hx::geom::unitize3(n);
    }
};

TEST_F(GlsSurfaceFrameTest, OneFaceGivesItsNormalAcrossTheSpineAtEveryStation) {
    one_curved_face();
    for (double t : {0.0, 0.25, 0.5, 0.8, 1.0}) {
        double origin[3], f[9], n[3] = {};
        ASSERT_EQ(frame_at(t, 0, origin, f), 0) << t;
        ASSERT_NO_FATAL_FAILURE(normal_at(t, n));
        expect_frame(t, origin, f, n);
    }
    EXPECT_EQ(sheet, NULL_TAG);  // one face needs no sheet
}

TEST_F(GlsSurfaceFrameTest, TheNormalFacesAsTheSenseAndTheFacesSenseSay) {
    const struct {
        bool face_reversed;
        int sense;
        double offset;
        double sign;
    } cases[] = {
        {false, 0, 0.0, 1.0}, {false, 1, 0.0, -1.0}, {true, 0, 0.0, -1.0}, {true, 1, 0.0, 1.0},
        {false, 1, 0.3, -1.0},  // an offset face turns whole
    };
    one_curved_face();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.face_reversed << " sense " << c.sense << " offset " << c.offset);
        hx::entity::set_face_reversed(faces[0], c.face_reversed);
        hx::geom::set_face_offset(faces[0], c.offset);
        double origin[3], f[9], n[3] = {};
        ASSERT_EQ(frame_at(0.4, c.sense, origin, f), 0);
        ASSERT_NO_FATAL_FAILURE(normal_at(0.4, n));
        for (double& x : n) x *= c.sign;
        expect_frame(0.4, origin, f, n);
    }
}

TEST_F(GlsSurfaceFrameTest, SeveralFacesAreSewnOnceAndTheSheetIsReused) {
    two_bent_faces();
    const double flat[3] = {0, 0, 1};
    const double slope[3] = {-1 / std::sqrt(5.0), 0, 2 / std::sqrt(5.0)};
    for (int call = 0; call < 2; ++call) {
        SCOPED_TRACE(call);
        double origin[3], f[9];
        ASSERT_EQ(frame_at(0.25, 0, origin, f), 0);
        expect_frame(0.25, origin, f, flat);
        ASSERT_EQ(frame_at(0.75, 0, origin, f), 0);
        expect_frame(0.75, origin, f, slope);
    }
    EXPECT_EQ(hx::journal().count("SECSRF__mk_sewed_sheet"), 1u);
    const hx::entity::Entity* body = hx::entity::find(hx::entity::host_of_kernel(sheet));
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->sheet);
    EXPECT_EQ(body->faces.size(), 2u);
    EXPECT_EQ(hx::journal().count("KI_negent"), 0u);
}

TEST_F(GlsSurfaceFrameTest, ASewnSheetIsTurnedToTheSenseFromVersionTen) {
    const struct {
        int version;
        double sign;
        std::size_t negations;
    } cases[] = {{10, -1.0, 1}, {9, 1.0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        two_bent_faces();
        const std::size_t negations = hx::journal().count("KI_negent");
        double origin[3], f[9];
        ASSERT_EQ(frame_at(0.75, 1, origin, f, c.version), 0);
        const double slope[3] = {-c.sign / std::sqrt(5.0), 0, 2 * c.sign / std::sqrt(5.0)};
        expect_frame(0.75, origin, f, slope);
        EXPECT_EQ(hx::journal().count("KI_negent") - negations, c.negations);
        finish();
    }
}

TEST_F(GlsSurfaceFrameTest, FacesThatDoNotMeetAreNotSewn) {
    two_bent_faces(0.5);
    double origin[3] = {9, 9, 9}, f[9] = {7};
    EXPECT_EQ(frame_at(0.25, 0, origin, f), SEW_ERR_GAP);
    EXPECT_EQ(sheet, NULL_TAG);
    EXPECT_EQ(origin[0], 9);
    EXPECT_EQ(f[0], 7);
    EXPECT_EQ(hx::entity::bodies_of_part(part.tag()).size(), 1u);  // the reference sheet alone
}

TEST_F(GlsSurfaceFrameTest, AHostErrorLeavesTheOutputsAndGivesItsCode) {
    const struct {
        const char* function;
        int nth;
        int faces;
    } cases[] = {
        {"ev70u0p", 1, 1},          {"KI_idsoff", 1, 1},          {"em0159", 1, 1},
        {"evextend1", 2, 1},        {"SECSRF__mk_sewed_sheet", 1, 2}, {"SECSRF_compare_nor_flip", 1, 2},
        {"KI_negent", 1, 2},        {"JQ_BODY_ask_faces", 1, 2},  {"e8023_set_f", 2, 2},
        {"evextend1", 1, 2},
    };
    constexpr int kCode = 990123;
    // The host answers the code, or throws it.
    for (const hx::FailMode mode : {hx::FailMode::return_code, hx::FailMode::throw_exception}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.function << (mode == hx::FailMode::throw_exception ? " throws" : ""));
            if (c.faces == 1) one_curved_face();
            else two_bent_faces();
            hx::fail_nth_call(c.function, c.nth, kCode, mode);
            double origin[3] = {9, 9, 9}, f[9] = {7};
            // Sense 1 at version 10 makes the sewn sheet turn, so KI_negent is called.
            if (mode == hx::FailMode::return_code) {
                EXPECT_EQ(frame_at(0.25, 1, origin, f), kCode);
            } else {
                EXPECT_THROW(frame_at(0.25, 1, origin, f), Norvik::Error::Exception);
            }
            EXPECT_EQ(origin[0], 9);
            EXPECT_EQ(f[0], 7);
            if (std::string(c.function) == "SECSRF__mk_sewed_sheet") {
                EXPECT_EQ(sheet, NULL_TAG);
            }
            // Nothing is left behind by the failed call: no block, no face list.
            finish();
            for (const std::string& problem : hx::check_balance()) ADD_FAILURE() << problem;
        }
    }
}

TEST_F(GlsSurfaceFrameTest, ASheetWithoutFacesOrNoPlaceForTheSheetIsAnError) {
    two_bent_faces();
    double origin[3] = {9, 9, 9}, f[9] = {7};
    const double unused[3] = {0, 0, 1};
    // No variable to keep the sewn sheet in: nothing is sewn.
    EXPECT_EQ(GLS_eval_local_csys(&client, 2, faces.data(), 0, nullptr, unused, 1e-3, 0.25, 10, origin, f),
              GLS_FRAME_BAD_FACES);
    EXPECT_EQ(hx::journal().count("SECSRF__mk_sewed_sheet"), 0u);
    // A sheet that answers no faces gives no frame, not a made-up one.
    hx::program("JQ_BODY_ask_faces").returns(0).out(1, 0);
    EXPECT_EQ(frame_at(0.25, 0, origin, f), GLS_FRAME_SHEET_WITHOUT_FACES);
    EXPECT_EQ(origin[0], 9);
    EXPECT_EQ(f[0], 7);
}

}  // namespace
