// The surface-analysis settings record (read whole, changed, written back),
// the faces' analysis normal directions under undo, and what the surface
// display keeps: the scalar range, display lists, customised tolerances.
#include <gmock/gmock.h>

#include <cstring>

#include "hxdisplay/srfanl.h"
#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo.h"
#include "standin/host_state.h"
#include "support/host_fixture.h"

namespace {

// Gives each test a new part holding a sheet body. The tests use faces[0] and faces[1], so the
// body needs at least two faces.
class SurfaceAnalysisTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        const tag_t part = hx::part::create_part("panel.prt");
        sheet = hx::entity::create_body(part, true, 2);
        // A copy of the body's face tags, so the tests need not look the body up again.
        faces = hx::entity::find(sheet)->faces;
    }
    tag_t sheet = NULL_TAG;
    std::vector<tag_t> faces;
};

TEST_F(SurfaceAnalysisTest, ReadModifyWriteKeepsEveryOtherField) {
    SRFANL_data_s first{};
    ASSERT_EQ(SRFANL_read_rec(&first), 0);
    first.kind = 7;
    first.distance.plane[5] = 1.0;
    std::strcpy(first.user_image, "studio.tif");
    ASSERT_EQ(SRFANL_write_rec(&first), 0);

    // Reading first is what saves the earlier changes: the write hands over the whole record, and
    // one that was merely zeroed would wipe kind, plane and image.
    SRFANL_data_s second{};
    ASSERT_EQ(SRFANL_read_rec(&second), 0);
    second.reflection[3] = 80;
    ASSERT_EQ(SRFANL_write_rec(&second), 0);

    // The live record itself, so the checks do not depend on the read call being right.
    const SRFANL_data_s& stored = hx::srfanl::record();
    EXPECT_EQ(stored.kind, 7);
    EXPECT_EQ(stored.distance.plane[5], 1.0);
    EXPECT_STREQ(stored.user_image, "studio.tif");
    EXPECT_EQ(stored.reflection[3], 80);
}

TEST_F(SurfaceAnalysisTest, BadRecordIsRefusedAndTheSettingsStay) {
    // A value unlike the 9 in the refused record, so a partly copied record would show.
    hx::srfanl::record().kind = 4;
    SRFANL_data_s unterminated{};
    // Starting from the current settings leaves the image name as the one thing wrong with the
    // record.
    ASSERT_EQ(SRFANL_read_rec(&unterminated), 0);
    unterminated.kind = 9;
    // Fills the array to its last byte with no terminating zero, which is the reason for the
    // refusal.
    std::memset(unterminated.user_image, 'x', sizeof unterminated.user_image);
    EXPECT_EQ(SRFANL_write_rec(&unterminated), SRFANL_ERR_BAD_RECORD);
    EXPECT_EQ(SRFANL_write_rec(nullptr), SRFANL_ERR_BAD_RECORD);
    EXPECT_EQ(SRFANL_read_rec(nullptr), SRFANL_ERR_BAD_RECORD);
    // Still 4 and not 9: a refused record must not be copied even in part.
    EXPECT_EQ(hx::srfanl::record().kind, 4);
    EXPECT_STREQ(hx::srfanl::record().user_image, "");
}

TEST_F(SurfaceAnalysisTest, FastSwitchingIsOffUntilSet) {
    EXPECT_EQ(SRFANL_ask_fast_switching_mode(), 0);
    hx::srfanl::set_fast_switching(1);
    EXPECT_EQ(SRFANL_ask_fast_switching_mode(), 1);
}

// Flipping a face twice brings it back; undo to the mark takes every flip
// since back, face by face.
TEST_F(SurfaceAnalysisTest, NormalDirectionsArePerFaceAndUndoable) {
    // Reversed before the mark, so undo must bring this face back to -1 and not to the starting
    // value 1.
    ASSERT_EQ(NORMDR_set_value(faces[0], -1), 0);
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_visible, "Reverse Normals");
    // From here faces[1] goes from 1 to -1 and faces[0] from -1 to 1. The two end with opposite
    // signs, so a direction shared between faces would fail.
    ASSERT_EQ(NORMDR_set_value(faces[1], -NORMDR_ask_value(faces[1])), 0);
    ASSERT_EQ(NORMDR_set_value(faces[0], -NORMDR_ask_value(faces[0])), 0);
    EXPECT_EQ(NORMDR_ask_value(faces[0]), 1);
    EXPECT_EQ(NORMDR_ask_value(faces[1]), -1);

    UNDO_QJ_undo_to_mark(mark, nullptr);
    UNDO_QJ_delete_mark(mark, nullptr);
    EXPECT_EQ(NORMDR_ask_value(faces[0]), -1);
    EXPECT_EQ(NORMDR_ask_value(faces[1]), 1);
}

TEST_F(SurfaceAnalysisTest, BadNormalDirectionChangesNothing) {
    struct Case {
        tag_t object;
        int direction;
        int code;
    };
    // Directions other than 1 and -1 are refused for a good face, and a good direction is refused
    // for a body or a null tag.
    for (const Case& c : {Case{faces[0], 0, NORMDR_ERR_BAD_DIRECTION}, Case{faces[0], 2, NORMDR_ERR_BAD_DIRECTION},
                          Case{sheet, -1, NORMDR_ERR_NOT_A_FACE}, Case{NULL_TAG, -1, NORMDR_ERR_NOT_A_FACE}}) {
        EXPECT_EQ(NORMDR_set_value(c.object, c.direction), c.code) << c.object << " " << c.direction;
    }
    EXPECT_EQ(NORMDR_ask_value(faces[0]), 1);
    // Asking about something that is not a face gives 0, which is not a valid direction.
    EXPECT_EQ(NORMDR_ask_value(sheet), 0);
}


// The scalar range is that of the faces showing the analysis; a face
// without the flag does not count.
TEST_F(SurfaceAnalysisTest, ScalarRangeOfTheAnalysedFaces) {
    // Starting at -1 proves that the call writes both results; with no face showing the analysis
    // they become 0.
    float low = -1.0f, high = -1.0f;
    ASSERT_EQ(CGP_ask_scalar_min_and_max(&low, &high), 0);
    EXPECT_EQ(low, 0.0f);
    EXPECT_EQ(high, 0.0f);

    // Both scalars are set before either flag, so faces[1] has a value of -2 that must stay out of
    // the range until its flag is on.
    hx::srfanl::set_face_scalar(faces[0], 0.5);
    hx::srfanl::set_face_scalar(faces[1], -2.0);
    ES_write_srfanl(faces[0], true);
    ASSERT_EQ(CGP_ask_scalar_min_and_max(&low, &high), 0);
    // With one face flagged, low and high are both 0.5; flagging the second widens the range to -2
    // through 0.5. Both numbers are exact in a float, so plain equality holds.
    EXPECT_EQ(low, 0.5f);
    EXPECT_EQ(high, 0.5f);
    ES_write_srfanl(faces[1], true);
    ASSERT_EQ(CGP_ask_scalar_min_and_max(&low, &high), 0);
    EXPECT_EQ(low, -2.0f);
    EXPECT_EQ(high, 0.5f);
    EXPECT_EQ(CGP_ask_scalar_min_and_max(nullptr, &high), DSS_SRF_ERR_BAD_INPUT);
}

// A display list takes each object once and refuses calls once deleted; one
// left undeleted fails the balance check.
TEST_F(SurfaceAnalysisTest, DisplayListsAreCheckedBalanced) {
    DSS_LIST_p list = nullptr;
    ASSERT_EQ(DSS_LIST_create_unordered_list(&list), 0);
    DSS_LIST_add_object(list, faces[0]);
    DSS_LIST_add_object(list, faces[0]);
    DSS_LIST_p other = nullptr;
    ASSERT_EQ(DSS_LIST_create_unordered_list(&other), 0);
    ASSERT_EQ(DSS_SRF_update_surfaces(list, other, false, false), 0);
    // The first field is 1 although the face was added twice: the list kept it once.
    EXPECT_TRUE(journal().contains_fields("srfanl.update", {"1", "0", "0", "0"}));
    // Must be asked while the lists still exist, as this check looks for the complaint about them.
    EXPECT_THAT(hx::check_balance(), ::testing::Contains(::testing::HasSubstr("display list")));
    ASSERT_EQ(DSS_LIST_delete(list), 0);
    ASSERT_EQ(DSS_LIST_delete(other), 0);
    // A second delete is answered with an error code, so the handle of a deleted list is
    // recognised as such.
    EXPECT_EQ(DSS_LIST_delete(list), DSS_LIST_ERR_NO_LIST);
    EXPECT_EQ(DSS_SRF_update_surfaces(list, other, false, false), DSS_LIST_ERR_NO_LIST);
}

// The customised tolerances the display settings keep are what setting 5 maps to.
TEST_F(SurfaceAnalysisTest, CustomToleranceIsReadBack) {
    // Four different numbers, so values stored or returned in the wrong order would show.
    ASSERT_EQ(DISPLAY_set_analysis_tol(5, 0.1, 0.2, 12.0, 0.4), 0);
    double t[4] = {};
    ASSERT_EQ(DISPLAY_map_analysis_tol(5, &t[0], &t[1], &t[2], &t[3]), 0);
    EXPECT_EQ(t[2], 12.0);
    ASSERT_EQ(DISPLAY_ask_anal_cust_tol(&t[0], &t[1], &t[2], &t[3]), 0);
    // Exact equality with 0.4 needs the value kept as a double; a trip through float would change
    // it.
    EXPECT_EQ(t[3], 0.4);
    EXPECT_EQ(DISPLAY_map_analysis_tol(9, &t[0], &t[1], &t[2], &t[3]), DSS_SRF_ERR_BAD_INPUT);
    // Options 0 to 6 must each survive the trip to a display tolerance and back, so no two of them
    // may map to the same tolerance.
    for (int option = 0; option < 7; ++option)
        EXPECT_EQ(DISPLAY_map_display_tol_to_ui_adv_vis_tol(
                      DISPLAY_map_ui_adv_vis_tol_to_display_tol(DISPLAY_ui_adv_vis_tol_t(option))),
                  option);
}

}  // namespace
