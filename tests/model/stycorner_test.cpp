// The styled-corner builder as the styled-corner command uses it: the corner
// record emptied and released, a feature made from it reading back its
// values, base faces and surface, edits and undo, and what it refuses.
#include <cstring>

#include "hxcore/om_attribute.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodelgeom/freeform_parms.h"
#include "hxmodelgeom/rebuild.h"
#include "hxmodelgeom/stycorner.h"
#include "hxundo/undo.h"
#include "stycorner_fixture.h"
#include "tool_fixtures.h"

namespace {

// The corner record as the command fills it for a feature: attachment,
// depth, tolerance, one base face and a surface.
class StyCornerTest : public StyCornerRecordTest {
protected:
    // The base SetUp has to run first: it allocates and empties record_ and sets the three input
    // blends, so the values below land on an initialised record. What is allocated here belongs to
    // the record and is freed by the release in the base TearDown.
    void SetUp() override {
        StyCornerRecordTest::SetUp();
        record_->attachment_method = 3;
        record_->n_sides = 3;
        record_->shapes[STYCORNER_SHAPE_TOP].depth = 0.25;
        std::strcpy(record_->distance_tolerance_text, "0.01");
        record_->n_base_faces = 1;
        // Heap memory, because releasing the record frees this array; a pointer to a local could
        // not be handed over.
        record_->base_faces = static_cast<tag_t*>(SM_alloc(sizeof(tag_t)));
        record_->base_faces[0] = face(0);
        // The height 2 marks this surface: later tests recognise it by the z of a pole.
        record_->surface = flat_patch(2);
    }

    // Counts every feature record of the part, whatever its kind, so a zero has to be asked for
    // before a test adds some other feature.
    int corner_features() {
        int count = 0;
        FEATURE_RECORD_p_t* features = nullptr;
        FREC_ask_frecs_of_part(part_.tag(), &count, &features);
        SM_free(features);
        return count;
    }
};

TEST_F(StyCornerTest, AnEmptiedRecordHasItsKindAndEveryChangeFlagSet) {
    // Gives the record rebuild options to own, so that the release below has a third kind of
    // memory to free besides the base faces and the surface.
    ASSERT_EQ(REBUILD_init_api_data(0, &record_->rebuild), 0);
    record_->step = 4;
    // Releasing frees the base faces, surface and rebuild options (the
    // fixture finds any left) and empties the record.
    ASSERT_EQ(STYCORNER_init_api_data(record_, 1), 0);
    EXPECT_EQ(record_->kind, STYCORNER_RECORD_KIND);
    EXPECT_EQ(record_->step, 0);
    // The pointers must be null after the release, since TearDown releases the same record again
    // and would otherwise free them twice.
    EXPECT_EQ(record_->base_faces, nullptr);
    EXPECT_EQ(record_->surface, nullptr);
    EXPECT_EQ(record_->rebuild, nullptr);
    for (logical flag : record_->changed) EXPECT_TRUE(flag);
    EXPECT_EQ(STYCORNER_init_api_data(record_, 2), STYCORNER_ERR_BAD_ARGUMENT);
    EXPECT_EQ(STYCORNER_init_api_data(nullptr, 0), STYCORNER_ERR_BAD_ARGUMENT);
}

TEST_F(StyCornerTest, ACornerFeatureReadsBackItsRecordAndUndoTakesItAway) {
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "STYLED Corner");
    ASSERT_EQ(STYCORNER_create_frec(record_), 0);
    ASSERT_NE(record_->feature, nullptr);
    // The tag is taken while the feature exists; after the undo the test looks the feature up by
    // this tag instead of using the old record pointer.
    const tag_t feature = FREC_ask_feature_tag(record_->feature);
    int idata[STYCORNER_ATTACHMENT_INDEX + 1] = {};
    ASSERT_EQ(OM_ask_ints(FREC_ask_parms_of_frec(record_->feature), Norvik::STYCORNER_feature_parms::idataAttId, idata),
              0);
    EXPECT_EQ(idata[STYCORNER_ATTACHMENT_INDEX], 3);

    auto* read = static_cast<STYCORNER_data_t*>(SM_alloc(sizeof(STYCORNER_data_t)));
    ASSERT_EQ(STYCORNER_init_api_data(read, 0), 0);
    ASSERT_EQ(STYCORNER_populate_parm(record_->feature, read), 0);
    EXPECT_EQ(read->feature, record_->feature);
    EXPECT_EQ(read->n_sides, 3);
    EXPECT_EQ(read->input_blends[2].face, record_->input_blends[2].face);
    EXPECT_EQ(read->input_blends[2].blend_index, 2);
    EXPECT_EQ(read->shapes[STYCORNER_SHAPE_TOP].depth, 0.25);
    EXPECT_STREQ(read->distance_tolerance_text, "0.01");
    ASSERT_EQ(read->n_base_faces, 1);
    // The record read back owns its own array and surface. Both records are released separately,
    // so a shared pointer would be freed twice.
    EXPECT_NE(read->base_faces, record_->base_faces);
    EXPECT_EQ(read->base_faces[0], record_->base_faces[0]);
    ASSERT_NE(read->surface, nullptr);
    EXPECT_NE(read->surface, record_->surface);
    EXPECT_EQ(BSURF_pole(read->surface, 1, 1)[2], 2);
    STYCORNER_init_api_data(read, 1);
    SM_free(read);

    ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, nullptr), 0);
    UNDO_QJ_delete_mark(mark, nullptr);
    EXPECT_EQ(FREC_ask_frec_of_tag(feature), nullptr);
    EXPECT_EQ(corner_features(), 0);
}

TEST_F(StyCornerTest, AnEditChangesTheCornerUndoably) {
    ASSERT_EQ(STYCORNER_create_frec(record_), 0);
    // The mark is set after the creation, so undoing to it takes back the edit alone and the
    // feature stays readable.
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Edit");
    record_->n_sides = 4;
    // The record owns its surface, so the old one is freed before the pointer is overwritten.
    ev4350(record_->surface);
    record_->surface = flat_patch(5);
    ASSERT_EQ(STYCORNER_edit_frec(record_), 0);

    STYCORNER_data_t read{};
    ASSERT_EQ(STYCORNER_populate_parm(record_->feature, &read), 0);
    EXPECT_EQ(read.n_sides, 4);
    EXPECT_EQ(BSURF_pole(read.surface, 0, 0)[2], 5);
    STYCORNER_init_api_data(&read, 1);

    ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, nullptr), 0);
    UNDO_QJ_delete_mark(mark, nullptr);
    // The release above left the local record empty, so it can be filled again. record_ still
    // holds 4 sides and the patch at height 5; the 3 and 2 expected here can only come from the
    // feature.
    ASSERT_EQ(STYCORNER_populate_parm(record_->feature, &read), 0);
    EXPECT_EQ(read.n_sides, 3);
    EXPECT_EQ(BSURF_pole(read.surface, 0, 0)[2], 2);
    STYCORNER_init_api_data(&read, 1);
}

TEST_F(StyCornerTest, AMissingBlendFaceIsReportedAndLeftOut) {
    ASSERT_EQ(STYCORNER_create_frec(record_), 0);
    // Deleting the sheet takes all three blend faces with it, so every input blend comes back
    // null. The other values are still filled in despite the error code, which is why the record
    // is released afterwards.
    ASSERT_TRUE(hx::entity::delete_body(blends_));
    STYCORNER_data_t read{};
    EXPECT_EQ(STYCORNER_populate_parm(record_->feature, &read), STYCORNER_ERR_BLEND_MISSING);
    for (const STYCORNER_INPUT_BLEND_s& blend : read.input_blends) EXPECT_EQ(blend.face, NULL_TAG);
    EXPECT_EQ(read.attachment_method, 3);
    STYCORNER_init_api_data(&read, 1);
}

TEST_F(StyCornerTest, WhatTheBuilderCannotUseMakesAndChangesNothing) {
    ev4350(record_->surface);
    record_->surface = nullptr;
    EXPECT_EQ(STYCORNER_create_frec(record_), STYCORNER_ERR_NO_SURFACE);
    EXPECT_EQ(record_->feature, nullptr);
    EXPECT_EQ(corner_features(), 0);

    // An edit of no corner feature, and a reading of one.
    const tag_t other = part_.feature(Norvik::STYCORNER_feature_parmsClassId, "Not Made Here", {blends_});
    // This feature is created with the corner's parameter class id but not through
    // STYCORNER_create_frec, and both calls refuse it: the class id alone does not make a corner.
    record_->feature = FREC_ask_frec_of_tag(other);
    EXPECT_EQ(STYCORNER_edit_frec(record_), STYCORNER_ERR_NOT_A_CORNER);
    STYCORNER_data_t read{};
    // A marker value: a refused reading must leave the caller's record untouched.
    read.n_sides = 7;
    EXPECT_EQ(STYCORNER_populate_parm(record_->feature, &read), STYCORNER_ERR_NOT_A_CORNER);
    EXPECT_EQ(read.n_sides, 7);
    record_->feature = nullptr;
}

}  // namespace
