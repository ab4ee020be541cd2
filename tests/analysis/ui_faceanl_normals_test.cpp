// Face Analysis normals and references: the reference vector and plane and
// the launch check, Reverse Normals picks under their undo mark, and the
// interior position with its inner Reverse Normals dialog.
#include <gmock/gmock.h>

#include "faceanl_fixture.h"
#include "hxcore/error.h"
#include "hxdialog/git.h"
#include "hxdisplay/srfanl.h"
#include "hxentity/ki_face.h"
#include "hxundo/undo.h"

namespace {

// Faces 0 to 2 show the analysis and are the run's selection; face 3 does not.
class NormalsTest : public FaceAnalysisTest {
protected:
    void SetUp() override {
        FaceAnalysisTest::SetUp();
        for (int i = 0; i < 3; ++i) ES_write_srfanl(faces[i], true);
        UI_FACEANL__collect_analysed_objects(&UI_FACEANL__module().analysed, 70, 2);
        select({faces[0], faces[1], faces[2]});
    }
    std::vector<int> directions() {
        std::vector<int> d;
        for (tag_t face : faces) d.push_back(NORMDR_ask_value(face));
        return d;
    }
};

using ::testing::ElementsAre;

// A second pick flips back; a face not analysed is refused; OK keeps the
// flips and leaves no mark.
TEST_F(NormalsTest, PicksFlipAndOkKeeps) {
    hx::pick(faces[0]);
    hx::user().inspect([&] { EXPECT_EQ(NORMDR_ask_value(faces[0]), -1); });
    hx::pick(faces[0]);
    hx::pick(faces[1]);
    hx::pick(faces[3]);
    hx::user().press("OK");
    EXPECT_EQ(UI_FACEANL__reverse_face_normals(&record), MT_OK_RESPONSE);

    EXPECT_THAT(directions(), ElementsAre(1, -1, 1, 1));
    EXPECT_TRUE(journal().contains_fields("select.refused", {std::to_string(faces[3])}));
    EXPECT_TRUE(journal().contains("DSS_SRF_regen_faces_in_all"));
    EXPECT_TRUE(journal().contains("DSS_TEMP_display_simple_conehead"));
}

// Cancel and Back take every flip back.
TEST_F(NormalsTest, CancelAndBackUndoTheFlips) {
    for (const char* button : {"Cancel", "Back"}) {
        hx::pick(faces[1]);
        hx::pick(faces[2]);
        hx::user().press(button);
        UI_FACEANL__reverse_face_normals(&record);
        EXPECT_THAT(directions(), ElementsAre(1, 1, 1, 1)) << button;
    }
}

// The interior position orients faces away from the point: faces below it
// flip, a hidden face keeps its direction; the inner dialog's OK keeps it
// all, its Cancel takes the orientation back too.
TEST_F(NormalsTest, InteriorPositionOrientsAwayAndCancelUndoes) {
    ES_write_blank_status(faces[2], 1);
    hx::user().position(0.5, 0.5, 10.0).press("OK");
    EXPECT_EQ(UI_FACEANL__specify_normal_position(&record), MT_OK_RESPONSE);
    EXPECT_THAT(directions(), ElementsAre(-1, -1, 1, 1));

    NORMDR_set_value(faces[0], 1), NORMDR_set_value(faces[1], 1);
    hx::user().position(0.5, 0.5, 10.0).press("Cancel");
    EXPECT_EQ(UI_FACEANL__specify_normal_position(&record), MT_CANCEL_RESPONSE);
    EXPECT_THAT(directions(), ElementsAre(1, 1, 1, 1));
    EXPECT_FALSE(journal().contains("CMERR_print_error"));
}

// A face at the interior point is not compared: it takes its start
// direction, -1 for a face the kernel reports reversed.
TEST_F(NormalsTest, FaceAtTheInteriorPointKeepsItsStartDirection) {
    hx::entity::set_face_reversed(faces[1], true);
    const auto& at = hx::entity::find(faces[1])->point;
    hx::user().position(at.x, at.y, at.z).press("OK");
    UI_FACEANL__specify_normal_position(&record);
    EXPECT_EQ(NORMDR_ask_value(faces[1]), -1);
}

// A face whose normal cannot be had is skipped, and its code is not the
// step's result; a host exception in the step becomes response 1 and is
// reported, with nothing left.
TEST_F(NormalsTest, InteriorPositionFailures) {
    hx::program_next("QX_ask_face_normal_at_midpoint").returns(RM_ERR_NO_ENTITY);
    hx::user().position(0.5, 0.5, 10.0).press("OK");
    EXPECT_EQ(UI_FACEANL__specify_normal_position(&record), MT_OK_RESPONSE);
    EXPECT_FALSE(journal().contains("CMERR_print_error"));
    EXPECT_EQ(NORMDR_ask_value(faces[0]), 1);
    EXPECT_EQ(NORMDR_ask_value(faces[1]), -1);

    NORMDR_set_value(faces[1], 1), NORMDR_set_value(faces[2], 1);
    hx::program("DSS_SRF_regen_faces_in_all").throws(1073099);
    hx::user().position(0.5, 0.5, 10.0);
    EXPECT_EQ(UI_FACEANL__specify_normal_position(&record), 1);
    EXPECT_TRUE(journal().contains("CMERR_print_error"));
    EXPECT_THAT(directions(), ElementsAre(1, 1, 1, 1));
}

// Back or Cancel at the point ends the step with that answer, nothing changed.
TEST_F(NormalsTest, InteriorPositionBackAndCancel) {
    for (int answer : {1, 2}) {
        hx::user().answer(answer);
        EXPECT_EQ(UI_FACEANL__specify_normal_position(&record), answer);
        EXPECT_THAT(directions(), ElementsAre(1, 1, 1, 1));
    }
}

// A zero vector or a plane without a normal is no reference: "No Selection"
// stays; a real one is stored for its kind.
TEST_F(FaceAnalysisTest, ReferencesMustBeReal) {
    record.type = UI_FA_SLOPE;
    UI_FACEANL__init_face_data(&record);
    // The host's dialogs refuse a zero vector or normal themselves; one that
    // answers OK with nothing filled in is no reference either.
    hx::program_next("b600a").returns(0).out(6, 3);
    EXPECT_EQ(UI_FACEANL__edit_ref_vector(&record), 3);
    EXPECT_FALSE(UI_FACEANL__vector_present(false));
    hx::user().vector(0, 0, 2);
    UI_FACEANL__edit_ref_vector(&record);
    EXPECT_TRUE(UI_FACEANL__vector_present(false));
    EXPECT_EQ(hx::srfanl::record().slope.vector[2], 2.0);
    EXPECT_TRUE(UI_FACEANL__module().vector_newly_chosen);

    record.type = UI_FA_DISTANCE;
    UI_FACEANL__init_face_data(&record);
    const double up[3] = {0, 0, 1}, point[3] = {1, 2, 3};
    hx::program_next("v7010").returns(0).out(2, 3);
    EXPECT_EQ(UI_FACEANL__edit_ref_plane(), 3);
    EXPECT_FALSE(UI_FACEANL__plane_present(false));
    hx::user().plane(up, point);
    UI_FACEANL__edit_ref_plane();
    EXPECT_TRUE(UI_FACEANL__plane_present(false));
    EXPECT_EQ(hx::srfanl::record().distance.plane[1], 2.0);
    EXPECT_EQ(hx::srfanl::record().distance.plane[5], 1.0);
}

// Before the dialog: a cancelled reference ends the run; a chosen one is
// remembered as launched; Reflection asks for nothing.
TEST_F(FaceAnalysisTest, LaunchAsksForTheMissingReference) {
    record.type = UI_FA_DISTANCE;
    UI_FACEANL__init_face_data(&record);
    hx::user().answer(2);
    EXPECT_TRUE(UI_FACEANL__init_launch_plane_vector(&record));

    record.type = UI_FA_SLOPE;
    UI_FACEANL__init_face_data(&record);
    hx::user().vector(1, 0, 0);
    EXPECT_FALSE(UI_FACEANL__init_launch_plane_vector(&record));
    EXPECT_TRUE(UI_FACEANL__module().vector_launched);
    EXPECT_TRUE(hx::srfanl::display().launching_analysis_dialog);

    record.type = UI_FA_REFLECTION;
    UI_FACEANL__init_face_data(&record);
    EXPECT_FALSE(UI_FACEANL__init_launch_plane_vector(&record));
    EXPECT_EQ(journal().count("v7010"), 1u);
}

}  // namespace
