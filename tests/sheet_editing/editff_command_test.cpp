// The free-form face editor's command in associative mode: how it ends on
// the first face dialog, the features an accepted pass makes, and the new
// body offered when the face cannot take the edited surface.
#include "sheet_editing/editff_command.h"

#include <gmock/gmock.h>

#include "hxdefaults/cd.h"
#include "hxentity/entity.h"
#include "hxmodel/bs_face_edit.h"
#include "hxundo/undo.h"
#include "hxundo/undo_log.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Every test starts from one sheet face carrying a single patch of 4 x 4 poles at order 4, that is
// degree 3. order_u() therefore reads 4 while the face has its own surface and 3 once an edit to
// degree 2 has gone in, and bodies() starts at 1.
class EditffCommandTest : public HostTest {
protected:
    FixturePart part{"editff_command"};
    tag_t body = part.sheet(1);
    tag_t face = hx::entity::find(body)->faces.at(0);
    bool ended = false;
    int menu_mark = 0;

    // The menu entry that starts the command keeps the passes' marks under
    // its own, as the feature-editing menus do.
    void SetUp() override {
        HostTest::SetUp();
        menu_mark = UNDO_QJ_set_mark(UNDO_QJ_visible, "Edit Freeform");
        hx::set_customer_default("Model_EditFreeForm_Associative", 1);
        std::vector<double> poles;
        // Four numbers a pole, x, y, z and 1.0, with the u index running fastest, so the face
        // spans 0 to 3 in both x and y.
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) poles.insert(poles.end(), {double(i), double(j), 0.0, 1.0});
        BSURF_DATA* s = nullptr;
        ASSERT_EQ(BSURF_create(4, 4, 4, 4, nullptr, nullptr, poles.data(), false, false, &s), 0);
        ASSERT_TRUE(hx::geom::bind_face_surface(face, s));
        ev4350(s);
        // Cleared last, so that the counts in the tests cover the command alone and not the calls
        // made while building the face.
        journal().clear();
    }
    void TearDown() override {
        UNDO_QJ_delete_to_mark(menu_mark, "Edit Freeform");
        HostTest::TearDown();
    }
    int order_u() const { return hx::geom::face_surface(face)->order_u; }
    std::size_t bodies() const { return hx::entity::bodies_of_part(part.tag()).size(); }
};

// Both buttons make the call return 2, so the flag alone tells a caller whether to start another
// pass.
TEST_F(EditffCommandTest, FirstFaceDialogCancelEndsTheCommandBackDoesNot) {
    struct Case {
        const char* button;
        bool ended;
    } cases[] = {{"Cancel", true}, {"Back", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The same flag serves both cases; without the reset, the true left by Cancel could still
        // be there when Back is checked.
        ended = false;
        hx::user().press(c.button);
        EXPECT_EQ(UI_EDITF_freeform(UI_EDITF_CHANGE_DEGREE, &ended), 2);
        EXPECT_EQ(ended, c.ended);
        EXPECT_EQ(get_editff_original_face(), NULL_TAG);
    }
    EXPECT_FALSE(journal().contains("j4300c"));
}

TEST_F(EditffCommandTest, AcceptedDegreeChangeBecomesAFeatureOnTheFace) {
    // The two numbers are the new degrees in u and v. Degree 2 means order 3, which is what
    // order_u() must read afterwards.
    hx::user().select({face}).type({"2", "2"});
    EXPECT_EQ(UI_EDITF_freeform(UI_EDITF_CHANGE_DEGREE, &ended), 3);
    EXPECT_TRUE(ended);
    EXPECT_EQ(order_u(), 3) << "the feature's surface replaced the face's";
    EXPECT_EQ(bodies(), 1u) << "the temporary copy is gone";
    EXPECT_EQ(journal().count("MODIFYSRF_create_frec"), 1);
    EXPECT_EQ(get_editff_original_face(), NULL_TAG);
}

TEST_F(EditffCommandTest, FailedCreationOffersANewBodyAfterRollingBack) {
    // Only the next call is programmed to fail. The first creation, on the face, gets the error;
    // the second, for the new body, runs normally, which gives the count of 2 below.
    hx::program_next("MODIFYSRF_create_frec").returns(670533);
    hx::user().select({face}).type({"2", "2"}).answer(1);  // Yes
    EXPECT_EQ(UI_EDITF_freeform(UI_EDITF_CHANGE_DEGREE, &ended), 3);
    EXPECT_TRUE(journal().contains_fields("message", {"information", "Edit Freeform", "Unable to replace the original face."}));
    EXPECT_TRUE(journal().contains("UNDO_QJ_undo_to_mark", "Edit Freeform Create Frec"));
    EXPECT_EQ(journal().count("MODIFYSRF_create_frec"), 2);
    EXPECT_EQ(order_u(), 4) << "the original face keeps its surface";
    EXPECT_EQ(bodies(), 2u) << "the edited surface is a new body";
}

TEST_F(EditffCommandTest, FailedCreationRefusedReportsTheError) {
    hx::program_next("MODIFYSRF_create_frec").returns(670533);
    // With the same failure as above, No means there is no second creation, so the error code is
    // printed and both the face and the number of bodies stay as they were.
    hx::user().select({face}).type({"2", "2"}).answer(3);  // No
    UI_EDITF_freeform(UI_EDITF_CHANGE_DEGREE, &ended);
    EXPECT_TRUE(ended);
    EXPECT_EQ(journal().count("MODIFYSRF_create_frec"), 1);
    EXPECT_TRUE(journal().contains("CMERR_print_error", "670533"));
    EXPECT_EQ(order_u(), 4);
    EXPECT_EQ(bodies(), 1u);
}

TEST_F(EditffCommandTest, AssociativeDivideMakesThePieceFirstAsANewBody) {
    hx::user().answer(6);  // Isoparametric Divide
    hx::user().select({face}).choose(0, {"Constant V"}).set("Division Value", "25").press("OK");
    EXPECT_EQ(UI_EDITF_freeform(UI_EDITF_TRIM_DIVIDE, &ended), 3);
    // One creation for the piece and one for the face. The order matters as well as the count: the
    // subsequence below requires the new body to exist before the face's surface is replaced.
    EXPECT_EQ(journal().count("MODIFYSRF_create_frec"), 2);
    EXPECT_EQ(bodies(), 2u) << "the face took its part, the piece is a new body";
    EXPECT_TRUE(journal().has_subsequence({"body.created", "face.surface_replaced"})) << journal().tail(40);
}

}  // namespace
