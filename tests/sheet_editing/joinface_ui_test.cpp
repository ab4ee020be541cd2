// Join Faces: the method menu with and without the demo switch, the face
// and body picks with their refusals, one visible mark per attempt made
// invisible on success, a failed join taken back to its mark with the
// host's text shown, and mark faults reported as internal errors.
#include "sheet_editing/joinface_ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hxcore/environment.h"
#include "hxcore/error.h"
#include "hxentity/entity.h"
#include "hxentity/face_trim.h"
#include "hxmodelgeom/joinsrf.h"
#include "hxundo/undo_log.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

class JoinFacesTest : public HostTest {
protected:
    FixturePart part{"faces"};
    tag_t sheet = part.sheet(3);
    tag_t other = part.sheet(2);
    // Initialised from sheet, so it must stay declared after it. The tags are copied out, which
    // keeps the list usable after a join has removed the body.
    std::vector<tag_t> faces = hx::entity::find(sheet)->faces;

    static bool exists(tag_t body) { return hx::entity::find(body) != nullptr; }
    std::size_t bodies() const { return hx::entity::bodies_of_part(part.tag()).size(); }
    // The text is the last field of a message record. The list covers the whole test so far, so a
    // test that runs the command repeatedly has to skip the earlier ones.
    std::vector<std::string> messages() {
        std::vector<std::string> out;
        for (const auto& e : journal().named("message")) out.push_back(e.fields.back());
        return out;
    }
    // Selects by name, which leaves out marks set by anything else, and keeps the order of the
    // undo log.
    static std::vector<hx::undo::MarkInfo> join_marks() {
        std::vector<hx::undo::MarkInfo> out;
        for (const auto& m : hx::undo::marks())
            if (m.name == "Join Faces") out.push_back(m);
        return out;
    }
    // Field 0 of a menu record is the title and the rest are its entries. The first matching menu
    // is returned, or an empty list if none was shown.
    static std::vector<std::string> menu_entries() {
        for (const auto& e : hx::journal().named("menu"))
            if (!e.fields.empty() && e.fields[0] == "Join Faces*Choose join method")
                return {e.fields.begin() + 1, e.fields.end()};
        return {};
    }
};

TEST_F(JoinFacesTest, ASuccessfulJoinStaysAndItsMarkTurnsInvisible) {
    hx::undo::expect_marks_left(1, 1);  // the join's own, invisible, and the cancelled attempt's
    // Two faces are picked, 3 ends the picking and starts the join, and 2 cancels the next attempt
    // that the command offers by itself.
    hx::user().choose("Convert to B-Surface").select({faces[0]}).select({faces[1]}).answer(3).answer(2);
    UI_FEAT_joinface_menu();
    EXPECT_FALSE(exists(sheet)) << "the body was remade with the faces joined";
    // The remade body has a new tag and is taken as the last in the part's list. Two of the three
    // faces became one, which leaves 2.
    const tag_t joined = hx::entity::bodies_of_part(part.tag()).back();
    EXPECT_EQ(hx::entity::find(joined)->faces.size(), 2u);
    const auto marks = join_marks();
    ASSERT_EQ(marks.size(), 2u) << "the join's mark and the cancelled attempt's";
    EXPECT_EQ(marks[0].visibility, 0);
    EXPECT_EQ(marks[1].visibility, 1);
    EXPECT_TRUE(journal().contains("UI_EDITF_edit_update"));
    EXPECT_TRUE(messages().empty());
}

TEST_F(JoinFacesTest, AFailedJoinIsUndoneAndTheHostTextShown) {
    hx::set_error_text(JOINSRF_ERR_OTHER_BODY, "Join failed in the modeller");
    // Fails one join with the code whose text was registered above, so the message can be traced
    // to that code.
    hx::joinsrf::fail_next(JOINSRF_ERR_OTHER_BODY);
    // Compared after the command, so that a body left behind by the failed attempt shows up even
    // though the old sheet is back.
    const std::size_t before = bodies();
    hx::user().choose("Convert to B-Surface").select({faces[0]}).select({faces[1]}).answer(3).answer(1);
    UI_FEAT_joinface_menu();
    EXPECT_TRUE(exists(sheet)) << "the attempt went back to its mark";
    EXPECT_EQ(bodies(), before);
    EXPECT_EQ(messages(), std::vector<std::string>{"Join failed in the modeller"});
}

TEST_F(JoinFacesTest, RefusedFacesShowTheirMessageAndAreDropped) {
    // Marks the third face alone, so faces[0] stays a valid first pick in all the rows.
    hx::trim::set_rectangular(faces[2], false);
    struct Case {
        const char* name;
        tag_t second;  // NULL_TAG: the pick ends after the first face
        const char* message;
    };
    const Case cases[] = {
        {"one face only", NULL_TAG, "Two or more faces required"},
        {"face of another body", hx::entity::find(other)->faces[0], "Faces belong to different bodies"},
        {"not rectangular", faces[2], "Face is not parametrical-rectangular"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The journal is not cleared between rows, so the messages already shown are counted here
        // and skipped in the comparison below.
        const std::size_t shown = messages().size();
        hx::user().choose("Convert to B-Surface").select({faces[0]});
        if (c.second != NULL_TAG)
            hx::user().select({c.second});
        else
            hx::user().answer(3);
        hx::user().answer(1).answer(2);  // dismiss the message, cancel
        UI_FEAT_joinface_menu();
        const auto all = messages();
        EXPECT_EQ(std::vector<std::string>(all.begin() + shown, all.end()), std::vector<std::string>{c.message});
        EXPECT_TRUE(exists(sheet)) << "nothing joined";
        if (c.second != NULL_TAG) {
            // The refused face differs from row to row, so an unhighlight recorded by an earlier
            // row cannot satisfy this check.
            EXPECT_TRUE(journal().contains("DSS_HILT_unhighlight_object", std::to_string(c.second)));
        }
    }
}

TEST_F(JoinFacesTest, BackDropsTheFaceThenReturnsToTheMenu) {
    hx::user()
        .choose("Convert to B-Surface")
        .select({faces[0]})
        .answer(1)  // drops the face
        .answer(1)  // none left: back to the menu
        .answer(2);
    UI_FEAT_joinface_menu();
    // Going back must not start a join, not even with the one face that had been picked.
    EXPECT_EQ(journal().count("JOINSRF_pi_method"), 0u);
    // The menu came twice, offering the last method the second time.
    const auto menus = journal().named("gt101");
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_TRUE(exists(sheet));
}

TEST_F(JoinFacesTest, OnSameSurfaceJoinsThePickedBody) {
    hx::undo::expect_marks_left(1, 1);
    // This method takes a whole body and joins at once, so no answer is needed to end the picking;
    // the 2 cancels the next attempt.
    hx::user().choose("On Same Surface").select({sheet}).answer(2);
    UI_FEAT_joinface_menu();
    EXPECT_FALSE(exists(sheet));
    EXPECT_EQ(hx::entity::find(hx::entity::bodies_of_part(part.tag()).back())->faces.size(), 1u)
        << "its three coplanar faces are one";
}

TEST_F(JoinFacesTest, TheDemoSwitchOffersCreateNewBody) {
    hx::set_environment("QJOV_MODL_DEMO", "1");
    hx::user().choose("Create new body").answer(2);
    UI_FEAT_joinface_menu();
    EXPECT_EQ(menu_entries(), (std::vector<std::string>{"On Same Surface", "Convert to B-Surface", "Create new body"}));
    EXPECT_TRUE(journal().contains("b1073")) << "the Join Surface picks ran";
    // Creating a new body goes through the picks of Join Surface and does not reach the join call
    // of the other methods.
    EXPECT_EQ(journal().count("JOINSRF_pi_method"), 0u);
}

TEST_F(JoinFacesTest, WithoutTheDemoSwitchTwoMethods) {
    // Set to "0" and not just left unset: the value decides, not the presence of the variable.
    hx::set_environment("QJOV_MODL_DEMO", "0");
    hx::user().answer(2);
    UI_FEAT_joinface_menu();
    EXPECT_EQ(menu_entries(), (std::vector<std::string>{"On Same Surface", "Convert to B-Surface"}));
}

TEST_F(JoinFacesTest, AMarkFaultIsAnInternalErrorAndTheCommandGoesOn) {
    // With the visibility call answering 2101 no mark turns invisible, so the first count is 0
    // where an undisturbed join expects 1.
    hx::undo::expect_marks_left(0, 1);
    hx::program("UNDO_QJ_set_mark_visibility").returns(2101);
    hx::user().choose("Convert to B-Surface").select({faces[0]}).select({faces[1]}).answer(3).answer(2);
    UI_FEAT_joinface_menu();
    ASSERT_FALSE(hx::internal_errors().empty());
    EXPECT_NE(hx::internal_errors().back().find("visible - code 2101"), std::string::npos)
        << hx::internal_errors().back();
    // Two faces and the answer 3 take three prompts, and the cancelled next attempt is the fourth.
    // A command that stopped at the fault would show 3.
    EXPECT_EQ(journal().count("b1070"), 4u) << "the next attempt was offered";
}

}  // namespace
