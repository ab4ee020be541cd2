// The free-form face editor in its in-body mode: the parameter question of
// a parametric feature (none for a parameterless one, No shows the face
// dialog again), a one-face sheet replaced whole, a sheet of several faces
// knitted anew (a failed knit reported), and a face without a feature.
#include "sheet_editing/editff_command.h"

#include <gmock/gmock.h>

#include "hxentity/entity.h"
#include "hxfeature/frec_query.h"
#include "hxmodel/bs_face_edit.h"
#include "hxundo/undo.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// No default is set here and no sheet is built in SetUp: each test makes the sheet it needs with
// sheet(n) and, where it wants one, a feature on it with feature_on().
class EditffInBodyTest : public HostTest {
protected:
    FixturePart part{"editff_in_body"};
    bool ended = false;
    int menu_mark = 0;

    // The menu entry that starts the command keeps the passes' marks under
    // its own. In-body is the customer default.
    void SetUp() override {
        HostTest::SetUp();
        menu_mark = UNDO_QJ_set_mark(UNDO_QJ_visible, "Edit Freeform");
        journal().clear();
    }
    void TearDown() override {
        UNDO_QJ_delete_to_mark(menu_mark, "Edit Freeform");
        HostTest::TearDown();
    }
    // A sheet of n faces on flat 4 x 4 B-surfaces.
    tag_t sheet(int n) {
        const std::vector<hx::entity::FaceSpec> specs(static_cast<std::size_t>(n),
                                                      hx::entity::FaceSpec{JQ_SURF_BSURF, {}, {0, 0, 1}});
        const tag_t body = hx::entity::create_body(part.tag(), true, specs);
        for (tag_t f : hx::entity::find(body)->faces) {
            std::vector<double> poles;
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i) poles.insert(poles.end(), {double(i), double(j), 0.0, 1.0});
            BSURF_DATA* s = nullptr;
            // EXPECT and not ASSERT, because this helper returns a value and the ASSERT macros
            // return from the function without one.
            EXPECT_EQ(BSURF_create(4, 4, 4, 4, nullptr, nullptr, poles.data(), false, false, &s), 0);
            EXPECT_TRUE(hx::geom::bind_face_surface(f, s));
            ev4350(s);
        }
        return body;
    }
    tag_t first_face(tag_t body) const { return hx::entity::find(body)->faces.at(0); }
    // Puts a feature on the body. With brep true its type is set to "BREP", the kind the command
    // edits without a question; with false it keeps its parameters and the command asks first.
    tag_t feature_on(tag_t body, bool brep) {
        const tag_t f = part.feature(Norvik::BLOCK_PARMSClassId, "F", {body});
        if (brep) hx::feature::set_flags(f, {false, "BREP", true});
        return f;
    }
    std::string type_of(tag_t feature) { return hx::feature::flags(feature).type; }
};

TEST_F(EditffInBodyTest, ParametricFeatureIsAskedAndLosesItsParameters) {
    const tag_t body = sheet(1);
    const tag_t feature = feature_on(body, false);
    // The script follows the order of the prompts: the face, then 1 for Yes to the parameter
    // question, then the new degrees for u and v.
    hx::user().select({first_face(body)}).answer(1).type({"2", "2"});
    EXPECT_EQ(UI_EDITF_freeform(UI_EDITF_CHANGE_DEGREE, &ended), 3);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(journal().contains_fields("message", {"warning", "Confirmation", "--- Warning ---",
                                                      "This operation removes parameters from the feature."}));
    // The feature was made without the BREP type, so finding it here shows that the edit took its
    // parameters away.
    EXPECT_EQ(type_of(feature), "BREP");
    EXPECT_TRUE(journal().contains_fields("feature.body-replaced", {std::to_string(feature)}))
        << "the one-face sheet is replaced whole";
    EXPECT_EQ(hx::entity::bodies_of_part(part.tag()).size(), 1u) << "the temporary copy is gone";
}

TEST_F(EditffInBodyTest, ParameterlessFeatureIsNotAskedAndNoShowsTheFaceDialogAgain) {
    const tag_t brep_body = sheet(1);
    feature_on(brep_body, true);
    hx::user().select({first_face(brep_body)}).type({"2", "2"});
    EXPECT_EQ(UI_EDITF_freeform(UI_EDITF_CHANGE_DEGREE, &ended), 3);
    EXPECT_FALSE(journal().contains("mtWarningDialog"));
    EXPECT_TRUE(journal().contains("feature.body-replaced"));

    // The second half counts dialogs, so the entries of the first pass have to go.
    journal().clear();
    const tag_t body = sheet(1);
    const tag_t feature = feature_on(body, false);
    hx::user().select({first_face(body)}).answer(3).press("Cancel");  // No, then Cancel
    UI_EDITF_freeform(UI_EDITF_CHANGE_DEGREE, &ended);
    // One dialog for the selection and one more after No, which is the one Cancel closes. Neither
    // the edit nor the loss of parameters may have happened by then.
    EXPECT_EQ(journal().count("mtDialogExtended"), 2);
    EXPECT_FALSE(journal().contains("j4300c"));
    EXPECT_NE(type_of(feature), "BREP");
}

TEST_F(EditffInBodyTest, SheetOfSeveralFacesIsKnittedAndAFailedKnitReported) {
    const tag_t body = sheet(3);
    const tag_t feature = feature_on(body, true);
    // Nothing is programmed for knit_sheets yet, so this pass takes the failing path: the error is
    // printed, the feature keeps its body, and the sheets made for the knit are deleted again,
    // leaving one body.
    hx::user().select({first_face(body)}).type({"2", "2"});
    UI_EDITF_freeform(UI_EDITF_CHANGE_DEGREE, &ended);
    EXPECT_TRUE(ended);
    EXPECT_EQ(journal().count("delete_body_ftrs"), 3) << "the edited face and the two others";
    EXPECT_TRUE(journal().contains("CMERR_print_error", "670371"));
    EXPECT_FALSE(journal().contains("feature.body-replaced"));
    EXPECT_EQ(hx::entity::bodies_of_part(part.tag()).size(), 1u) << "no sheet made for the knit stays";

    // A knit that succeeds hands the knitted body to the feature.
    journal().clear();
    // The sheet the programmed knit will return as its result. It is made after the journal is
    // cleared and before the edit, and its kernel tag is passed as a double because that is how
    // the script takes output values.
    const tag_t knitted = sheet(1);
    hx::program("knit_sheets").returns(0).out("knit_sheets", "body", static_cast<double>(ES_solid_ask_keldon_tag(knitted)));
    // The same sheet is edited a second time, which also shows that the failed knit left it with a
    // face that can be selected.
    hx::user().select({first_face(body)}).type({"2", "2"});
    UI_EDITF_freeform(UI_EDITF_CHANGE_DEGREE, &ended);
    EXPECT_FALSE(journal().contains("CMERR_print_error", "670371"));
    EXPECT_TRUE(journal().contains_fields("feature.body-replaced", {std::to_string(feature)}));
}

TEST_F(EditffInBodyTest, FaceWithoutAFeatureEndsTheCommand) {
    const tag_t body = sheet(1);
    // No feature_on() call here, so the selected face belongs to no feature. The command must end
    // with its error before any degrees are asked, which is why none are scripted.
    hx::user().select({first_face(body)});
    UI_EDITF_freeform(UI_EDITF_CHANGE_DEGREE, &ended);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(journal().contains("cmerr", "670077"));
    EXPECT_FALSE(journal().contains("j4300c"));
}

TEST_F(EditffInBodyTest, TrimInTheBodyReplacesTheSheetAndBackAtTheMenuEnds) {
    const tag_t body = sheet(1);
    const tag_t feature = feature_on(body, true);
    // In order: 5 picks the trim at the Trim/Divide menu, then comes the face, then the lower and
    // upper percentages of u and of v, and 2 cancels the trim menu when it is shown again.
    hx::user().answer(5).select({first_face(body)}).type({"25", "75", "0", "50"}).answer(2);
    // The pass ends by Cancel and still returns 3, because a cut had already been made; the Cancel
    // only stops further trimming.
    EXPECT_EQ(UI_EDITF_freeform(UI_EDITF_TRIM_DIVIDE, &ended), 3);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(journal().contains("gt101", "Trim/Divide*Choose Isoparametric option"));
    EXPECT_TRUE(journal().contains_fields("feature.body-replaced", {std::to_string(feature)}))
        << "the trimmed surface replaced the sheet";
    EXPECT_TRUE(journal().contains("UPDATE_log_entity_to_delete")) << "the temporary copy goes at the update";

    journal().clear();
    // The first pass left this true, so it has to be false again for the check after Back to mean
    // anything.
    ended = false;
    hx::user().answer(1);  // Back at the Trim/Divide menu
    EXPECT_EQ(UI_EDITF_freeform(UI_EDITF_TRIM_DIVIDE, &ended), 2);
    // Unlike Back on the first face dialog, which leaves the flag false, Back at this menu ends
    // the command. The menu comes before the selection, so no face dialog may have been shown.
    EXPECT_TRUE(ended);
    EXPECT_FALSE(journal().contains("mtDialogExtended"));
}

}  // namespace
