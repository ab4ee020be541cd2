// Styled blend services as a styled blend session uses them: the defaults of
// a first session, a feature that reads back its settings and walls, the
// geometry stages (canned, or the answers a test lined up) and the records
// of laws laid over a curve.
#include <cstring>
#include <memory>

#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxmodelgeom/stybld.h"
#include "hxundo/undo.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

class StybldTest : public HostTest {
protected:
    // Wall 1: the first two faces of a sheet; wall 2: its fourth face.
    void SetUp() override {
        HostTest::SetUp();
        sheet_ = part_.sheet(4);
        faces_ = hx::entity::find(sheet_)->faces;
        parms_ = std::make_unique<STYBLD_parms_s>();
        // The session data is plain memory and starts with unknown contents. It is zeroed, then
        // given its settings block, and only then initialised, because STYBLD__init_data fills the
        // settings through that pointer.
        std::memset(&data_, 0, sizeof data_);
        data_.parms = parms_.get();
        STYBLD__init_data(&data_, true);
        wall1_[0] = faces_[0], wall1_[1] = faces_[1];
        wall2_[0] = faces_[3];
        // The session only points at the arrays of the fixture, so a test can change a wall by
        // writing to the array.
        data_.wall1_faces = wall1_, data_.num_wall1_faces = 2;
        data_.wall2_faces = wall2_, data_.num_wall2_faces = 1;
    }
    void TearDown() override {
        // The wall lists above are the test's own: the clean-up leaves them.
        STYBLD__clean_data(&data_, 0);
        HostTest::TearDown();
    }

    FixturePart part_{"plate"};
    tag_t sheet_ = NULL_TAG;
    // A copy of the sheet's face list, in host tags.
    std::vector<tag_t> faces_;
    tag_t wall1_[2] = {};
    tag_t wall2_[1] = {};
    std::unique_ptr<STYBLD_parms_s> parms_;
    STYBLD_data_s data_;
};

TEST_F(StybldTest, AFirstSessionStartsFromTheDefaultSettingsAndEverythingOutOfDate) {
    EXPECT_EQ(parms_->method, 1);
    EXPECT_EQ(parms_->tube_radius, 10.0);
    // Each setting is kept as a number and as a text with its own format: the radius shows four
    // decimals, the start center one.
    EXPECT_STREQ(parms_->tube_radius_text, "10.0000");
    EXPECT_STREQ(parms_->start_center_text, "10.0");
    EXPECT_EQ(parms_->control_type, 2);
    EXPECT_EQ(parms_->continuities[2], 1);
    EXPECT_EQ(parms_->continuities[3], 1);
    EXPECT_EQ(parms_->surface_degree[1], 5);
    EXPECT_EQ(parms_->trim_method, 1);
    // A status of -1 marks a stage as out of date.
    EXPECT_EQ(data_.status_wall1, -1);
    EXPECT_EQ(data_.status_trim, -1);

    // A later session keeps the settings the last one ended with.
    parms_->tube_radius = 4.0;
    STYBLD__init_data(&data_, false);
    EXPECT_EQ(parms_->tube_radius, 4.0);
}

TEST_F(StybldTest, AFeatureReadsBackItsSettingsAndWallsAndUndoTakesAnEditBack) {
    parms_->tube_radius = 7.5;
    std::strcpy(parms_->start_text[2], "depth*2");
    FEATURE_RECORD_p_t feature = nullptr;
    ASSERT_EQ(STYBLD_create_frec(&data_, &feature), 0);
    ASSERT_NE(feature, nullptr);
    // The blend face is given as a kernel tag, so it is looked up through the host before it is
    // compared with NULL_TAG.
    const tag_t blend_face = STYBLD__ask_blend_face_eid_from_frec(feature);
    EXPECT_NE(hx::entity::host_of_kernel(blend_face), NULL_TAG);

    STYBLD_parms_s read_parms;
    STYBLD_data_s read{};
    read.parms = &read_parms;
    // The settings block on the stack has no defined contents until this call fills it.
    STYBLD__init_data(&read, true);
    ASSERT_EQ(STYBLD_read_parms(feature, &read), 0);
    // The whole block is compared byte by byte, with the unused ends of the texts, so a field left
    // out of the stored record would show here.
    EXPECT_EQ(std::memcmp(&read_parms, parms_.get(), sizeof read_parms), 0);
    ASSERT_EQ(read.num_wall1_faces, 2);
    EXPECT_EQ(read.wall1_faces[1], faces_[1]);
    ASSERT_EQ(read.num_wall2_faces, 1);
    EXPECT_EQ(read.wall2_faces[0], faces_[3]);

    // The mark comes after the feature is made: the undo takes back the edit and leaves the
    // feature.
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Edit");
    // STYBLD_edit_frec has no feature argument; it finds the feature through the session data.
    read.feature = feature;
    read_parms.tube_radius = 3.0;
    ASSERT_EQ(STYBLD_edit_frec(&read), 0);
    ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, nullptr), 0);
    UNDO_QJ_delete_mark(mark, nullptr);
    // The undo restores the feature, not the session's settings, which still hold 3.0. Reading
    // again brings back the 7.5.
    ASSERT_EQ(STYBLD_read_parms(feature, &read), 0);
    EXPECT_EQ(read_parms.tube_radius, 7.5);
    // The wall lists read from the feature are the record's: the clean-up
    // frees them and they leave the record.
    STYBLD__clean_data(&read, 1);
    EXPECT_EQ(read.wall1_faces, nullptr);
    EXPECT_EQ(read.num_wall1_faces, 0);
}

TEST_F(StybldTest, FeatureCallsRefuseWhatTheyCannotUse) {
    FEATURE_RECORD_p_t feature = nullptr;
    // Settings but no faces: the walls are what a feature can't do without.
    STYBLD_data_s no_walls{};
    no_walls.parms = parms_.get();
    EXPECT_EQ(STYBLD_create_frec(&no_walls, &feature), STYBLD_ERR_NO_WALLS);
    EXPECT_EQ(feature, nullptr);
    EXPECT_EQ(STYBLD_create_frec(nullptr, &feature), STYBLD_ERR_BAD_ARGUMENT);

    // A feature of another type in the same part: it exists, so the refusal is about its type.
    const tag_t other = part_.feature(Norvik::BLOCK_PARMSClassId, "Block", {sheet_});
    EXPECT_EQ(STYBLD_read_parms(FREC_ask_frec_of_tag(other), &data_), STYBLD_ERR_NOT_STYBLD);
    data_.feature = FREC_ask_frec_of_tag(other);
    EXPECT_EQ(STYBLD_edit_frec(&data_), STYBLD_ERR_NOT_STYBLD);
}

TEST_F(StybldTest, TheStagesBuildCannedGeometryThatTheCleanUpFrees) {
    ASSERT_EQ(STYBLD__make_sewed_sheet(&data_, 1, false), 0);
    ASSERT_EQ(STYBLD__make_sewed_sheet(&data_, 2, false), 0);
    // The host tag is taken before the clean-up, because wall1_sheet is reset to 0 and could not
    // lead to the sheet afterwards.
    const tag_t sheet1 = hx::entity::host_of_kernel(data_.wall1_sheet);
    ASSERT_NE(sheet1, NULL_TAG);
    EXPECT_EQ(hx::entity::find(sheet1)->faces.size(), 2u);

    // The stages run in the order a session needs them: the center curve before its extension, the
    // tangent curves of both walls, then the tube and the surface.
    ASSERT_EQ(STYBLD__create_center_curve(&data_), 0);
    ASSERT_EQ(STYBLD__extend_center_curve(&data_), 0);
    ASSERT_EQ(STYBLD__create_tangent_crv(&data_, 1), 0);
    ASSERT_EQ(STYBLD__create_tangent_crv(&data_, 2), 0);
    ASSERT_EQ(STYBLD__create_tube(&data_, 1), 0);
    ASSERT_EQ(STYBLD__create_bsurf(&data_), 0);
    // The center curve runs from wall 1 to wall 2; extended, beyond both.
    EXPECT_EQ(data_.center_curve->points[0][0], 0.0);
    // Wall 2 is the fourth face, whose normal point is at x = 3; wall 1 starts at 0.
    EXPECT_EQ(data_.center_curve->points[1][0], 3.0);
    EXPECT_LT(data_.center_extended_curve->points[0][0], 0.0);
    EXPECT_GT(data_.center_extended_curve->points[1][0], 3.0);
    ASSERT_NE(data_.temp_surfaces[0], nullptr);

    // The temporary surfaces are the session's to delete; the rest the host frees.
    evsrff(data_.temp_surfaces[0]), data_.temp_surfaces[0] = nullptr;
    evsrff(data_.temp_surfaces[1]), data_.temp_surfaces[1] = nullptr;
    // TearDown cleans the same data once more, so the pointers and tags must be reset here, not
    // just released.
    STYBLD__clean_data(&data_, 0);
    EXPECT_EQ(data_.center_curve, nullptr);
    EXPECT_EQ(data_.wall1_sheet, 0u);
    EXPECT_EQ(hx::entity::find(sheet1), nullptr);
    EXPECT_EQ(data_.wall1_faces, wall1_);
}

TEST_F(StybldTest, AProgrammedStageFailureReachesTheCallerAndQueuedAnswersGoInOrder) {
    // Each programmed answer serves one call. The two codes differ, so the order in which they
    // come out can be seen.
    hx::program_next("STYBLD__create_tangent_crv").returns(1395109);
    hx::program_next("STYBLD__create_tangent_crv").returns(1395115);
    EXPECT_EQ(STYBLD__create_tangent_crv(&data_, 1), 1395109);
    EXPECT_EQ(data_.tangent_curve1, nullptr);
    EXPECT_EQ(STYBLD__create_tangent_crv(&data_, 2), 1395115);
    EXPECT_EQ(data_.tangent_curve2, nullptr);
    // The queue is empty: the stage builds again.
    EXPECT_EQ(STYBLD__create_tangent_crv(&data_, 1), 0);
    EXPECT_NE(data_.tangent_curve1, nullptr);

    hx::program_next("STYBLD_trim").throws(1395144);
    tag_t* lists[2] = {};
    int counts[2] = {};
    EXPECT_THROW(STYBLD_trim(&data_, true, lists, counts), Norvik::Error::Exception);
    // The programmed exception was used up by the call before, so this one trims as usual.
    ASSERT_EQ(STYBLD_trim(&data_, true, lists, counts), 0);
    ASSERT_EQ(counts[0], 1);
    EXPECT_EQ(lists[0][0], hx::entity::find(sheet_)->kernel);
    // The lists are the caller's to free; the body named in the first stays in the part.
    SM_free(lists[0]);
    SM_free(lists[1]);
}

TEST_F(StybldTest, AWallWhoseFaceIsGoneHasNoNormalPointAndNoSheet) {
    // Here 1 means success and 0 failure, the reverse of the stages, which return 0 when all went
    // well.
    EXPECT_EQ(STYBLD_init_face_normal_point(&data_), 1);
    EXPECT_EQ(data_.normal_point[1][0], 3.0);
    // No entity has this tag. The session sees the change because its wall list is this array.
    wall2_[0] = 999999;
    EXPECT_EQ(STYBLD_init_face_normal_point(&data_), 0);
    EXPECT_EQ(STYBLD__make_sewed_sheet(&data_, 2, false), STYBLD_ERR_NO_WALLS);
    EXPECT_EQ(data_.wall2_sheet, 0u);
}

TEST_F(StybldTest, ALawRecordOverACurveIsOneBlockAndLaysTheStations) {
    const double positions[2] = {0.0, 1.0}, values[2] = {2.0, 6.0};
    const int types[2] = {MODL_LAW_LINEAR, MODL_LAW_LINEAR};
    int error = -1;
    MODL_law_r_data* record = STYBLD_make_type_8_rd(2, positions, values, 0.5, types, nullptr, &error);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(error, 0);
    const int id = MODL_law_rd_ini(record, &error);
    // The runtime law no longer needs the record, which is freed before the law is evaluated.
    SM_free(record);  // one free gives back the record and its stations
    ASSERT_NE(id, 0);
    double v = 0;
    // Halfway between 2 and 6 is 4, and the scale of 0.5 makes it 2.
    ASSERT_EQ(MODL_law_ev_e(id, 0, 0.5, &v), 0);
    EXPECT_DOUBLE_EQ(v, 2.0);  // halfway, scaled by one half
    MODL_law_id_free(id);

    // A count of zero is refused with the code for a missing argument, although the arrays are
    // there.
    EXPECT_EQ(STYBLD_make_type_8_rd(0, positions, values, 1.0, types, nullptr, &error), nullptr);
    EXPECT_EQ(error, MODL_LAW_ERR_NULL_ARGUMENT);
}

TEST_F(StybldTest, AStoredLawUnpacksIntoItsStationsAndRunsAlongACurve) {
    const int codes[3] = {MODL_LAW_LINEAR, MODL_LAW_UNKNOWN, MODL_LAW_LINEAR};
    const double parameters[3] = {0.0, 0.4, 1.0}, values[3] = {1.0, 0.0, 3.0};
    int error = 0;
    Norvik::MODL_law* law = MODL_law_mk_multi_seg_pm(3, codes, parameters, values, nullptr, nullptr, &error);
    ASSERT_NE(law, nullptr);
    int count = 0;
    double* positions = nullptr;
    int* types = nullptr;
    double* read_values = nullptr;
    // A junk address: the law was made without expressions, and the null below shows that the call
    // says so itself.
    Norvik::EXP_expression** expressions = reinterpret_cast<Norvik::EXP_expression**>(0x1);
    ASSERT_TRUE(STYBLD_create_law_array_from_parm(law, &count, &positions, &types, &read_values, &expressions));
    ASSERT_EQ(count, 3);
    EXPECT_EQ(positions[1], 0.4);
    EXPECT_EQ(types[1], MODL_LAW_UNKNOWN);
    EXPECT_EQ(read_values[2], 3.0);
    EXPECT_EQ(expressions, nullptr);
    // The three arrays are separate blocks, each for the caller to free.
    SM_free(positions), SM_free(types), SM_free(read_values);

    int id = 0;
    ASSERT_EQ(STYBLD_create_runtime_law_by_parms(law, nullptr, 1, &id), 0);
    double v = 0;
    // At the end of the curve the law gives the value of its last station, 3.
    ASSERT_EQ(MODL_law_ev_e(id, 0, 1.0, &v), 0);
    EXPECT_EQ(v, 3.0);
    MODL_law_id_free(id);
    // Without a law the result is -2, and the id, which still held the law just freed, is set to
    // 0.
    EXPECT_EQ(STYBLD_law_parms_to_ids(nullptr, nullptr, &id), -2);
    EXPECT_EQ(id, 0);
    MODL_law_pm_free(law);
}

}  // namespace
