// The silhouette-flange record and its preview geometry as the silhouette
// flange command uses them: the record's life, the pipe and its refusals,
// the flange with its silhouette and trim curves, the local frame, and the
// feature made from the record and read back.
#include <cstring>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxeval/curve_enquiry.h"
#include "hxfeature/frec.h"
#include "hxundo/undo.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodel/tool_answers.h"
#include "hxmodelgeom/sflange.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// A record with a first curve along x, as the command fills it.
class SflangeTest : public HostTest {
protected:
    // The base set-up runs first, then the record is made. Every test starts from values the pipe
    // accepts: a straight curve of length 4 and a radius of 2, well above the tolerance of 0.01.
    void SetUp() override {
        HostTest::SetUp();
        ASSERT_EQ(SFLANGE_init_api_data(0, &data_), 0);
        const double along_x[2][3] = {{0, 0, 0}, {4, 0, 0}};
        // From here the curve belongs to the record: TearDown frees the record alone, and the
        // curve goes with it.
        data_->first_curve = QF_CURVE_create(2, along_x);
        data_->radius = 2;
        data_->distance_tol = 0.01;
        data_->flange_length = 20;
    }
    void TearDown() override {
        SFLANGE_init_api_data(1, &data_);
        HostTest::TearDown();
    }

    SFLANGE_data_t* data_ = nullptr;
};

TEST_F(SflangeTest, AFreshRecordPointsDownAndOwnsItsTexts) {
    EXPECT_EQ(data_->ref_direction[2], -1);
    EXPECT_EQ(data_->data_version, 44);
    ASSERT_NE(data_->radius_text, nullptr);
    std::strcpy(data_->radius_text, "r");
    // The text is a block of its own of SFLANGE_TEXT_SIZE bytes. strcpy checks no length, so a
    // text copied in must fit with its terminator.
    EXPECT_EQ(SM_length(data_->gap_text), static_cast<std::size_t>(SFLANGE_TEXT_SIZE));
    EXPECT_EQ(SFLANGE_init_api_data(2, &data_), SFLANGE_ERR_BAD_ARGUMENT);
    // Freeing a record that was never made succeeds, so a clean-up need not ask first whether
    // there is one.
    SFLANGE_data_t* none = nullptr;
    EXPECT_EQ(SFLANGE_init_api_data(1, &none), 0);
}

TEST_F(SflangeTest, ThePipeRunsAlongTheFirstCurveAtTheRadiusAgainstTheReference) {
    int error = -1;
    BSURF_DATA* pipe = SFLANGE_create_tube(data_, &error);
    ASSERT_EQ(error, 0);
    ASSERT_NE(pipe, nullptr);
    // The curve ends at x = 4, and the pole is set off from it by the radius, opposite to the
    // reference: z = 0 - 2 * (-1) = 2.
    EXPECT_EQ(BSURF_pole(pipe, 1, 1)[0], 4);
    EXPECT_EQ(BSURF_pole(pipe, 1, 1)[2], 2);  // against (0, 0, -1)
    ev4350(pipe);
    ASSERT_NE(data_->spine, nullptr);
    // The spine is a copy. The record holds both curves and frees both, so one curve in two fields
    // would be freed twice.
    EXPECT_NE(data_->spine, data_->first_curve);
    EXPECT_EQ(data_->spine->points[1][0], 4);

    // Built again, the new spine replaces the old (the fixture finds a leak);
    // a queued surface is the pipe.
    const double poles[16] = {0, 0, 9, 1, 1, 0, 9, 1, 0, 1, 9, 1, 1, 1, 9, 1};
    BSURF_DATA* queued = nullptr;
    ASSERT_EQ(BSURF_create(2, 2, 2, 2, nullptr, nullptr, poles, false, false, &queued), 0);
    ASSERT_TRUE(hx::tool::queue_surface("SFLANGE_create_tube", queued));
    // The queue keeps a copy of its own: the surface is given back here, yet the next pipe still
    // shows its z = 9.
    ev4350(queued);
    pipe = SFLANGE_create_tube(data_, &error);
    ASSERT_NE(pipe, nullptr);
    EXPECT_EQ(BSURF_pole(pipe, 0, 0)[2], 9);
    ev4350(pipe);
}

TEST_F(SflangeTest, APipeItCannotBuildLeavesTheRecordAsItWas) {
    struct Case {
        const char* what;
        // A lambda that captures nothing converts to this plain function pointer, so each case can
        // carry its own change to the record.
        void (*spoil)(SFLANGE_data_t*);
        int error;
    };
    // Each case spoils one thing in a good record, so the code can have only one cause. The first
    // also nulls the curve it frees, or the record would free it again. The third sets the radius
    // equal to distance_tol, 0.01 against 0.01: the radius has to be larger, not just as large.
    const Case cases[] = {
        {"no first curve", [](SFLANGE_data_t* d) { QF_CURVE_free(d->first_curve), d->first_curve = nullptr; },
         SFLANGE_ERR_NO_PROJECTION},
        {"zero reference", [](SFLANGE_data_t* d) { d->ref_direction[2] = 0; }, SFLANGE_ERR_DIRECTION_OR_GAP},
        {"radius at the tolerance", [](SFLANGE_data_t* d) { d->radius = 0.01; }, SFLANGE_ERR_RADIUS},
        {"negative gap of a gap type", [](SFLANGE_data_t* d) { d->flange_type = 1, d->gap = -1; }, SFLANGE_ERR_GAP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh record, not data_, so that one case's damage can't reach the
        // next.
        SFLANGE_data_t* data = nullptr;
        ASSERT_EQ(SFLANGE_init_api_data(0, &data), 0);
        const double along_x[2][3] = {{0, 0, 0}, {4, 0, 0}};
        data->first_curve = QF_CURVE_create(2, along_x);
        data->radius = 2;
        data->distance_tol = 0.01;
        c.spoil(data);
        int error = 0;
        EXPECT_EQ(SFLANGE_create_tube(data, &error), nullptr);
        EXPECT_EQ(error, c.error);
        // The refusal comes before anything is stored: no spine is left behind from a pipe that
        // was not built.
        EXPECT_EQ(data->spine, nullptr);
        SFLANGE_init_api_data(1, &data);
    }
}

TEST_F(SflangeTest, TheFlangeGivesItsCurvesAndRefusesNoLengthOrARightAngle) {
    int error = 0;
    // The flange is laid along the spine, which SFLANGE_create_tube leaves in the record. Before
    // that call there is none, and the error is the one for a missing projection.
    EXPECT_EQ(SFLANGE_update_flange(data_, &error), nullptr);
    EXPECT_EQ(error, SFLANGE_ERR_NO_PROJECTION);
    // Only the spine is wanted here, so the pipe itself is given back at once.
    ev4350(SFLANGE_create_tube(data_, &error));
    ASSERT_EQ(error, 0);

    data_->flange_length = 0;
    EXPECT_EQ(SFLANGE_update_flange(data_, &error), nullptr);
    EXPECT_EQ(error, SFLANGE_ERR_ZERO_LENGTH);
    data_->flange_length = 20;
    data_->flange_angle = 90;
    EXPECT_EQ(SFLANGE_update_flange(data_, &error), nullptr);
    EXPECT_EQ(error, SFLANGE_ERR_SILHOUETTE);
    // A refused update leaves no silhouette behind in the record.
    EXPECT_EQ(data_->silhouette_curve, nullptr);

    data_->flange_angle = 30;
    data_->view_direction[1] = 1;
    BSURF_DATA* flange = SFLANGE_update_flange(data_, &error);
    ASSERT_EQ(error, 0);
    ASSERT_NE(flange, nullptr);
    // The spine lies on y = 0 and the view is along y, so the far pole shows the whole
    // flange_length of 20. The angle of 30 does not shorten it.
    EXPECT_EQ(BSURF_pole(flange, 1, 1)[1], 20);
    ev4350(flange);
    // The surface goes to the caller, but these five curves stay in the record and are freed with
    // it. Each ends at x = 4, as the first curve does.
    for (const QF_CURVE_struct_s* curve : {data_->silhouette_curve, data_->trim_curve_a, data_->silhouette_curve_a,
                                           data_->silhouette_curve_b, data_->trim_curve_b}) {
        ASSERT_NE(curve, nullptr);
        EXPECT_EQ(curve->points[1][0], 4);
    }
}

TEST_F(SflangeTest, TheLocalFrameFollowsTheSpineAndFacesTheView) {
    const double bent[3][3] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}};
    // The spine is set by hand, without a pipe, and the record frees it like one of its own.
    data_->spine = QF_CURVE_create(3, bent);
    data_->view_direction[2] = 1;
    double origin[3];
    double axes[9];
    // Both legs are 2 long, so 0.75 lies halfway along the second: (2, 1, 0). The first axis is
    // the direction of that leg, (0, 1, 0), the third faces the view, (0, 0, 1), and the second is
    // the third crossed with the first, (-1, 0, 0).
    ASSERT_EQ(SFLANGE_eval_local_csys(data_, 0.75, origin, axes), 0);
    const double expected_origin[3] = {2, 1, 0};
    const double expected_axes[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(origin[k], expected_origin[k], 1e-12);
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(axes[k], expected_axes[k], 1e-12) << k;

    // The 7 is a marker: a parameter past the end is refused without touching the origin.
    origin[0] = 7;
    EXPECT_EQ(SFLANGE_eval_local_csys(data_, 1.5, origin, axes), SFLANGE_ERR_BAD_ARGUMENT);
    EXPECT_EQ(origin[0], 7);
}

class SflangeFeatureTest : public SflangeTest {
protected:
    void SetUp() override {
        SflangeTest::SetUp();
        base_ = part_.sheet(2);
        data_->base_face_count = 1;
        // The array must come from SM_alloc because the record frees it along with its other
        // blocks.
        data_->base_faces = static_cast<tag_t*>(SM_alloc(sizeof(tag_t)));
        // The record names its faces by kernel tag, while the sheet lists host tags; hence the
        // second look-up.
        data_->base_faces[0] = hx::entity::find(hx::entity::find(base_)->faces[1])->kernel;
        std::strcpy(data_->radius_text, "rad");
        data_->flip_side = 1;
    }

    FixturePart part_{"plate"};
    tag_t base_ = NULL_TAG;
};

TEST_F(SflangeFeatureTest, AFlangeFeatureReadsBackItsRecordAndUndoTakesItAway) {
    // The mark is set before the feature is made, so undoing to it removes the whole feature and
    // not just a change to it.
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Silhouette Flange Create Frec");
    FEATURE_RECORD_p_t feature = nullptr;
    ASSERT_EQ(SFLANGE_create_frec(data_, &feature), 0);
    ASSERT_NE(feature, nullptr);
    // The tag is taken now because it is needed after the undo, to show that it no longer leads to
    // a record.
    const tag_t tag = FREC_ask_feature_tag(feature);

    SFLANGE_data_t* read = nullptr;
    int error = -1;
    ASSERT_EQ(SFLANGE_populate_parms(feature, 1, &read, &error), 0);
    EXPECT_EQ(error, 0);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->radius, 2);
    EXPECT_EQ(read->flip_side, 1);
    EXPECT_STREQ(read->radius_text, "rad");
    ASSERT_NE(read->first_curve, nullptr);
    // The curve read back is a copy, so both records can be freed, each with its own.
    EXPECT_NE(read->first_curve, data_->first_curve);
    EXPECT_EQ(read->first_curve->points[1][0], 4);
    ASSERT_EQ(read->base_face_count, 1);
    EXPECT_EQ(read->base_faces[0], data_->base_faces[0]);
    // The spine does not come back with the record; SFLANGE_create_tube makes it anew.
    EXPECT_EQ(read->spine, nullptr);
    SFLANGE_init_api_data(1, &read);

    ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, nullptr), 0);
    UNDO_QJ_delete_mark(mark, nullptr);
    EXPECT_EQ(FREC_ask_frec_of_tag(tag), nullptr);
    EXPECT_EQ(SFLANGE_populate_parms(feature, 1, &read, &error), SFLANGE_ERR_NOT_A_FLANGE);
    EXPECT_EQ(read, nullptr);
}

TEST_F(SflangeFeatureTest, AFeatureWhoseFacesOrParentAreGoneDoesNotRead) {
    FEATURE_RECORD_p_t parent = nullptr;
    ASSERT_EQ(SFLANGE_create_frec(data_, &parent), 0);
    data_->flange_type = 1;
    data_->parent_flange = parent;
    FEATURE_RECORD_p_t gap = nullptr;
    ASSERT_EQ(SFLANGE_create_frec(data_, &gap), 0);

    ASSERT_TRUE(hx::feature::delete_feature(FREC_ask_feature_tag(parent)));
    SFLANGE_data_t* read = nullptr;
    int error = 0;
    // The gap feature itself is still there. What fails is its link to the parent, reported both
    // as the result and through the error argument.
    EXPECT_EQ(SFLANGE_populate_parms(gap, 2, &read, &error), SFLANGE_READ_PARENT_MISSING);
    EXPECT_EQ(error, SFLANGE_READ_PARENT_MISSING);
    EXPECT_EQ(read, nullptr);

    // The parent is still missing, but this call, which passes 1 where the last passed 2, reports
    // the base face.
    ASSERT_TRUE(hx::entity::delete_body(base_));
    EXPECT_EQ(SFLANGE_populate_parms(gap, 1, &read, &error), SFLANGE_READ_BASE_FACE_MISSING);
    EXPECT_EQ(read, nullptr);
}

TEST_F(SflangeFeatureTest, ARecordThePipeRefusesMakesNoFeature) {
    data_->radius = 0;
    int count = 0;
    FEATURE_RECORD_p_t* before = nullptr;
    // The features are counted before and after, since a null result alone would not show a
    // feature left in the part.
    FREC_ask_frecs_of_part(part_.tag(), &count, &before);
    SM_free(before);
    FEATURE_RECORD_p_t feature = reinterpret_cast<FEATURE_RECORD_p_t>(0x1);
    EXPECT_EQ(SFLANGE_create_frec(data_, &feature), SFLANGE_ERR_RADIUS);
    EXPECT_EQ(feature, nullptr);
    int after_count = 0;
    FEATURE_RECORD_p_t* after = nullptr;
    FREC_ask_frecs_of_part(part_.tag(), &after_count, &after);
    SM_free(after);
    EXPECT_EQ(after_count, count);
}

TEST_F(SflangeFeatureTest, TrimmingTheBaseFacesMakesOneSheetPerFaceUndoably) {
    const double silhouette[2][3] = {{0, 3, 0}, {4, 3, 0}};
    QF_CURVE_struct_s* second = QF_CURVE_create(2, silhouette);
    // Both faces of the sheet, the second one first, as kernel tags.
    const tag_t faces[2] = {data_->base_faces[0], hx::entity::find(hx::entity::find(base_)->faces[0])->kernel};
    const double tolerances[2] = {0.01, 0.5};
    const std::size_t before = hx::entity::bodies_of_part(part_.tag()).size();
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Trim Base");
    tag_t* bodies = nullptr;
    int count = 0;
    ASSERT_EQ(SFLANGE_trim_base_faces(faces, 2, data_->first_curve, second, true, false, tolerances, &bodies, &count),
              0);
    ASSERT_EQ(count, 2);
    for (int i = 0; i < count; ++i) {
        // The new bodies also come back as kernel tags and have to be turned into host tags before
        // they can be looked up.
        const hx::entity::Entity* sheet = hx::entity::find(hx::entity::host_of_kernel(bodies[i]));
        ASSERT_NE(sheet, nullptr);
        ASSERT_EQ(sheet->faces.size(), 1u);
        // The base faces carry no B-surface: the sheet spans the trim curve's
        // chord and the silhouette's, (0,0,0)-(4,0,0) to (0,3,0)-(4,3,0).
        const BSURF_DATA* surface = hx::geom::face_surface(sheet->faces[0]);
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(BSURF_pole(surface, 1, 1)[0], 4);
        EXPECT_EQ(BSURF_pole(surface, 1, 1)[1], 3);
    }
    // This frees the list only; the two sheets stay in the part until the undo.
    SM_free(bodies);
    EXPECT_EQ(hx::entity::bodies_of_part(part_.tag()).size(), before + 2);
    ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, nullptr), 0);
    UNDO_QJ_delete_mark(mark, nullptr);
    EXPECT_EQ(hx::entity::bodies_of_part(part_.tag()).size(), before);
    QF_CURVE_free(second);
}

TEST_F(SflangeFeatureTest, TrimmingRefusesBadInputsAndMakesNothing) {
    const double point[1][3] = {{0, 3, 0}};
    QF_CURVE_struct_s* dot = QF_CURVE_create(1, point);
    // The kernel tag is read while the sheet still exists; once the body is deleted there is
    // nothing left to ask.
    const tag_t gone = hx::entity::find(hx::entity::find(part_.sheet(1))->faces[0])->kernel;
    const tag_t faces[2] = {data_->base_faces[0], gone};
    const double good[2] = {0.01, 0.5}, no_angle[2] = {0.01, 0};
    // This counts on the sheet just made being the last in the part's list; the base sheet must
    // survive for the good face.
    ASSERT_TRUE(hx::entity::delete_body(hx::entity::bodies_of_part(part_.tag()).back()));
    struct Case {
        const char* what;
        int count;
        const QF_CURVE_struct_s* second;
        const double* tolerances;
    } cases[] = {
        {"no faces", 0, data_->first_curve, good},
        {"a face that is gone", 2, data_->first_curve, good},
        {"a curve of one point", 1, dot, good},
        {"no angle tolerance", 1, data_->first_curve, no_angle},
    };
    const std::size_t before = hx::entity::bodies_of_part(part_.tag()).size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The outputs start as junk, so null and 0 show that the call cleared them.
        tag_t* bodies = reinterpret_cast<tag_t*>(0x1);
        int count = 7;
        EXPECT_EQ(SFLANGE_trim_base_faces(faces, c.count, data_->first_curve, c.second, true, true, c.tolerances,
                                          &bodies, &count),
                  SFLANGE_ERR_BAD_ARGUMENT);
        EXPECT_EQ(bodies, nullptr);
        EXPECT_EQ(count, 0);
    }
    EXPECT_EQ(hx::entity::bodies_of_part(part_.tag()).size(), before);
    QF_CURVE_free(dot);
}

}  // namespace
