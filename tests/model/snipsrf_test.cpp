// The snip services as Snip Surface uses them: the snip data's life, the
// bounding profile joined end to end, the snip curve and its imprint, the
// side and direction of a snip curve, the regions of a cut (queued, else
// the face's surface), and a Snip Surface feature keeping its snip data.
#include <cstring>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxmodel/snipsrf.h"
#include "hxmodel/tool_answers.h"
#include "hxmodelgeom/skin_profile.h"
#include "support/host_fixture.h"
#include "tool_fixtures.h"
#include "support/model_builder.h"

namespace {


class SnipSrfTest : public HostTest {
protected:
    void TearDown() override {
        ev4350(face_surface_);
        HostTest::TearDown();
    }

    // Made with the test object, at z = 0, and given back in TearDown. The tests lend it to the
    // services, so a service must not hand it out as its own result.
    BSURF_DATA* face_surface_ = flat_patch(0);
    // The services never read the snip curve: any address stands for one.
    const QF_CURVE_struct_s* snip_curve_ = reinterpret_cast<const QF_CURVE_struct_s*>(&curve_stand_in_);
    // Only the address of this member is used, so it doesn't matter that it is declared after the
    // pointer to it.
    int curve_stand_in_ = 0;
    // The distance tolerance, then the angle tolerance.
    const double tolerances_[2] = {0.01, 0.5};
};

TEST_F(SnipSrfTest, TheSnipDataIsFreedWithItsTexts) {
    SNIPSRF_data_t* data = nullptr;
    ASSERT_EQ(SNIPSRF_init_api_data(0, &data), 0);
    ASSERT_NE(data, nullptr);
    // The pair comes from SM_calloc because the snip data frees it as a block of its own.
    data->texts = static_cast<MODIFYSRF_text_pair_t*>(SM_calloc(1, sizeof(MODIFYSRF_text_pair_t)));
    // The fixture's balance check finds the text pair if the free leaves it.
    ASSERT_EQ(SNIPSRF_init_api_data(1, &data), 0);
    EXPECT_EQ(data, nullptr);
    // The first free set the pointer to null, and freeing null succeeds, so a second clean-up does
    // no harm.
    EXPECT_EQ(SNIPSRF_init_api_data(1, &data), 0);
    EXPECT_EQ(SNIPSRF_init_api_data(3, &data), MODIFYSRF_ERR_BAD_ARGUMENT);
}

// Lines of the work part between the given points.
tag_t line(tag_t part, std::array<double, 3> from, std::array<double, 3> to) {
    // The entity is made empty and gets its two end points in a second step; the order of the
    // points is the sense of the curve.
    const tag_t curve = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
    hx::skin::set_curve_points(curve, {from, to});
    return curve;
}

TEST_F(SnipSrfTest, ABoundingProfileJoinsEndToEndWhateverTheSenseOfEachCurve) {
    FixturePart part{"plate"};
    // Three lines of a chain, the first and the third picked against it.
    const tag_t curves[3] = {line(part.tag(), {1, 0, 0}, {0, 0, 0}), line(part.tag(), {1, 0, 0}, {1, 1, 0}),
                             line(part.tag(), {2, 1, 0}, {1, 1, 0})};
    CM_profile* profile = nullptr;
    ASSERT_EQ(SNIPSRF_create_om_profile(3, curves, &profile), 0);
    ASSERT_NE(profile, nullptr);

    int n = 0;
    tag_t* objects = nullptr;
    // The profile gives its curves back in the order picked, in a list the caller frees.
    ASSERT_EQ(SNIPSRF_ask_tags_of_cm_profile(profile, &n, &objects), 0);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(objects[2], curves[2]);
    SM_free(objects);

    QF_CURVE_struct_s* joined = nullptr;
    ASSERT_EQ(SNIPSRF_convert_cm_to_g1_curve(profile, 1e-6, 0.5, &joined), 0);
    ASSERT_NE(joined, nullptr);
    // Turned round, the first line runs (0,0,0) to (1,0,0) and the third (1,1,0) to (2,1,0). The
    // six ends make four points, because the joints at (1,0,0) and (1,1,0) are kept once. The
    // right-angled corners don't stop the join.
    const double expected[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}};
    ASSERT_EQ(joined->n_points, 4);
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(joined->points[i][k], expected[i][k]) << i << "," << k;
    QF_CURVE_free(joined);
    CMP_delete_profile(profile);

    // A gap wider than the tolerance joins nothing.
    const tag_t apart[2] = {curves[0], line(part.tag(), {5, 5, 0}, {6, 5, 0})};
    // The profile is made all the same: whether the curves meet is checked only when they are
    // converted.
    ASSERT_EQ(SNIPSRF_create_om_profile(2, apart, &profile), 0);
    EXPECT_EQ(SNIPSRF_convert_cm_to_g1_curve(profile, 1e-6, 0.5, &joined), SNIPSRF_ERR_NOT_CONNECTED);
    // The pointer still held the curve freed above, so null shows that a failed conversion clears
    // it.
    EXPECT_EQ(joined, nullptr);
    // A failed conversion leaves the profile to the caller, who still has to delete it.
    CMP_delete_profile(profile);

    // An object without curve geometry makes no profile.
    const tag_t point = hx::entity::create_point(part.tag(), {0, 0, 0});
    const tag_t with_point[2] = {curves[0], point};
    EXPECT_EQ(SNIPSRF_create_om_profile(2, with_point, &profile), SNIPSRF_ERR_NOT_A_CURVE);
    EXPECT_EQ(profile, nullptr);
}

TEST_F(SnipSrfTest, TheSnipCurveFollowsTheProfileOrCrossesTheSurfaceForAPlane) {
    FixturePart part{"plate"};
    const double path[3][3] = {{0, 0.2, 0}, {0.5, 0.5, 0}, {1, 0.8, 0}};
    QF_CURVE_struct_s* profile_curve = QF_CURVE_create(3, path);
    const double vector[3] = {0, 0, 1};
    QF_CURVE_struct_s* snip = nullptr;
    int n = -1;
    tag_t* imprints = nullptr;
    // The argument after the tolerances is 1 here, and one imprint is expected; the plane's call
    // below passes 0 and expects none.
    ASSERT_EQ(SNIPSRF_create_snip_cv(0, face_surface_, profile_curve, NULL_TAG, 1, vector, tolerances_, 1, 44, &snip, &n,
                                     &imprints),
              0);
    ASSERT_NE(snip, nullptr);
    // The snip curve is a copy, so it and the profile curve are freed separately.
    EXPECT_NE(snip, profile_curve);
    ASSERT_EQ(snip->n_points, 3);
    EXPECT_EQ(snip->points[1][0], 0.5);
    ASSERT_EQ(n, 1);
    EXPECT_NE(hx::entity::find(imprints[0]), nullptr);
    // Three things to give back: the imprint in the part, the list that names it, and the snip
    // curve.
    hx::entity::delete_entity(imprints[0]);
    SM_free(imprints);
    QF_CURVE_free(snip);

    // A plane without a profile curve: across the patch at v = 0.5, no imprint.
    const tag_t plane = hx::entity::create_datum(part.tag(), ENTITY_TYPE_DATUM_PLANE, {0, 0, 0}, {1, 0, 0});
    ASSERT_EQ(SNIPSRF_create_snip_cv(0, face_surface_, nullptr, plane, 0, vector, tolerances_, 0, 44, &snip, &n,
                                     &imprints),
              0);
    // A straight line over the unit patch, from y = 0.5 at one edge to x = 1 at the other.
    ASSERT_EQ(snip->n_points, 2);
    EXPECT_EQ(snip->points[0][1], 0.5);
    EXPECT_EQ(snip->points[1][0], 1);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(imprints, nullptr);
    QF_CURVE_free(snip);

    // A queued curve goes before both.
    ASSERT_TRUE(hx::tool::queue("SNIPSRF_create_snip_cv", nullptr, {}, {}, {{0, 0, 0}, {0.3, 0.3, 0}, {0.6, 0.9, 0}}));
    ASSERT_EQ(SNIPSRF_create_snip_cv(0, face_surface_, profile_curve, NULL_TAG, 1, vector, tolerances_, 0, 44, &snip, &n,
                                     &imprints),
              0);
    ASSERT_EQ(snip->n_points, 3);
    // The profile curve was passed as well, and its last point has y = 0.8; the 0.9 can only come
    // from the queue.
    EXPECT_EQ(snip->points[2][1], 0.9);
    QF_CURVE_free(snip);

    // Neither a profile curve nor a plane.
    EXPECT_EQ(SNIPSRF_create_snip_cv(0, face_surface_, nullptr, NULL_TAG, 0, vector, tolerances_, 1, 44, &snip, &n,
                                     &imprints),
              MODIFYSRF_ERR_BAD_ARGUMENT);
    EXPECT_EQ(snip, nullptr);
    QF_CURVE_free(profile_curve);
}

TEST_F(SnipSrfTest, TheSideAndDirectionComeFromTheQueueElseSideZeroAlongU) {
    // One answer is queued, side 1 and direction 0, and the loop asks twice. The first round takes
    // it, the second finds the queue empty and gets side 0 and direction 1, which is why the
    // direction expected is 1 minus the side.
    ASSERT_TRUE(hx::tool::queue("SNIPSRF_check_snip_cv", nullptr, {}, {1, 0}));
    const double uv[2] = {0.3, 0.4};
    for (int expected_side : {1, 0}) {
        SCOPED_TRACE(expected_side);
        int side = -1;
        int direction = -1;
        ASSERT_EQ(SNIPSRF_check_snip_cv(snip_curve_, face_surface_, uv, &side, &direction), 0);
        EXPECT_EQ(side, expected_side);
        EXPECT_EQ(direction, 1 - expected_side);
    }
    int side = -1;
    int direction = -1;
    EXPECT_EQ(SNIPSRF_check_snip_cv(nullptr, face_surface_, uv, &side, &direction), MODIFYSRF_ERR_BAD_SURFACE);
    // On a refusal both outputs keep the -1 they had, unlike the surfaces of SNIPSRF_create_bsrf,
    // which are set to null.
    EXPECT_EQ(side, -1);
    EXPECT_EQ(direction, -1);
}

TEST_F(SnipSrfTest, DividingGivesBothRegionsInTheOrderQueued) {
    for (double z : {1.0, 2.0}) {
        BSURF_DATA* answer = flat_patch(z);
        ASSERT_TRUE(hx::tool::queue_surface("SNIPSRF_create_bsrf", answer));
        // The queue has its own copy, so the patch can be given back at once.
        ev4350(answer);
    }
    BSURF_DATA* kept = nullptr;
    BSURF_DATA* other = nullptr;
    // Region 2 asks for both parts. The answer queued first, at z = 1, becomes the kept part and
    // the next, at z = 2, the other.
    ASSERT_EQ(SNIPSRF_create_bsrf(face_surface_, snip_curve_, 2, 1, 0, 3, 1, tolerances_, &kept, &other), 0);
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(BSURF_pole(kept, 0, 0)[2], 1);
    EXPECT_EQ(BSURF_pole(other, 0, 0)[2], 2);
    ev4350(kept);
    ev4350(other);

    // The queue empty, one side keeps a copy of the face's surface.
    ASSERT_EQ(SNIPSRF_create_bsrf(face_surface_, snip_curve_, 1, 1, 0, 3, 1, tolerances_, &kept, &other), 0);
    // It has to be a copy: the test frees this surface, and TearDown frees the face's.
    EXPECT_NE(kept, face_surface_);
    EXPECT_EQ(BSURF_pole(kept, 1, 1)[2], 0);
    // The pointer still held the surface freed above; with one side kept, the call sets it to
    // null.
    EXPECT_EQ(other, nullptr);
    ev4350(kept);
}

TEST_F(SnipSrfTest, ACutItCannotMakeGivesNoSurface) {
    struct Case {
        const char* what;
        int region;
        // When false, a null address is passed for the other part. Dividing refuses that, since it
        // would have nowhere to put the second surface.
        bool with_other;
        bool with_curve;
        int code;
    };
    const Case cases[] = {
        {"region 3", 3, true, true, MODIFYSRF_ERR_BAD_ARGUMENT},
        {"dividing without room for the other", 2, false, true, MODIFYSRF_ERR_BAD_ARGUMENT},
        {"no snip curve", 0, true, false, MODIFYSRF_ERR_BAD_SURFACE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A junk address, so that null afterwards proves the call cleared it before it refused.
        BSURF_DATA* kept = reinterpret_cast<BSURF_DATA*>(0x1);
        BSURF_DATA* other = nullptr;
        EXPECT_EQ(SNIPSRF_create_bsrf(face_surface_, c.with_curve ? snip_curve_ : nullptr, c.region, 1, 0, 3, 1,
                                      tolerances_, &kept, c.with_other ? &other : nullptr),
                  c.code);
        EXPECT_EQ(kept, nullptr);
        EXPECT_EQ(other, nullptr);
    }
}

TEST_F(SnipSrfTest, ASnipFeatureKeepsItsTextsButNotTheToolsSurface) {
    FixturePart part{"plate"};
    const tag_t sheet = part.sheet(1);
    const tag_t face = hx::entity::find(sheet)->faces[0];
    SNIPSRF_data_t* snip = nullptr;
    ASSERT_EQ(SNIPSRF_init_api_data(0, &snip), 0);
    snip->face = face;
    // The patch is only lent: TearDown frees it, so freeing the snip data must leave it alone.
    snip->bsurface = face_surface_;
    snip->snip_type = 4;
    snip->plane_matrix[8] = 1;
    snip->texts = static_cast<MODIFYSRF_text_pair_t*>(SM_calloc(1, sizeof(MODIFYSRF_text_pair_t)));
    // texts points to a pair of texts, so it is dereferenced before the first is chosen.
    std::strcpy((*snip->texts)[0], "0.02");

    MODIFYSRF_data_t* read = feature_read_back(MODIFYSRF_TYPE_SNIP, face, snip);
    ASSERT_NE(read, nullptr);
    // The core is untyped; the feature type passed above decides which structure it is cast to.
    const auto* kept = static_cast<const SNIPSRF_data_t*>(read->core);
    EXPECT_EQ(kept->snip_type, 4);
    EXPECT_EQ(kept->plane_matrix[8], 1);
    EXPECT_EQ(kept->bsurface, nullptr);
    ASSERT_NE(kept->texts, nullptr);
    // The texts are copied, so the two clean-ups below each free their own pair.
    EXPECT_NE(kept->texts, snip->texts);
    EXPECT_STREQ((*kept->texts)[0], "0.02");
    MODIFYSRF_init_api_data(MODIFYSRF_INIT_FREE, 0, &read);
    SNIPSRF_init_api_data(1, &snip);
}

}  // namespace
