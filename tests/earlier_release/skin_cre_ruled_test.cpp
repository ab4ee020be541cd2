// Ruled from the classic menu: the temporary grid and its confirmation
// (nothing asked without a grid or without B-surface faces, the host's
// default grid counts kept, No rolled back to the internal mark and the
// parameters asked again, Cancel removing the surface and the command).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "earlier_release/surfaces/skin_cre_commands.h"
#include "hxdefaults/cd.h"
#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "hxfeature/frec_display.h"
#include "hxfeaturebuilders/builder.h"
#include "hxfeature/frec.h"
#include "hxpartdoc/part.h"
#include "hxmodel/skin_parms.h"
#include "hxundo/undo_log.h"
#include "standin/scripted_user.h"
#include "surfaces_from_curves/skin_fixture.h"

namespace {

std::vector<std::string> live_marks() {
    std::vector<std::string> names;
    for (const auto& m : hx::undo::marks()) names.push_back(m.name);
    return names;
}

class SkinRuledMenuTest : public SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        hx::set_customer_default("Model_TemporaryGrid_U", 7);
        hx::set_customer_default("Model_TemporaryGrid_V", 5);
        QX_set_default_face_grid_counts(3, 4);
    }
    // New ruled skins show the faces of a body of these kinds.
    void skins_show(int kind) {
        hx::feature::show_faces_of_committed_skins(hx::entity::create_body(part, true, {{kind, {0, 0, 0}}}));
    }
    void pick_two_strings() { hx::user().select({curves[0]}).select({curves[1]}); }
    int skins() {
        int n = 0;
        for (tag_t tag : hx::part::find_part(part)->features)
            if (hx::feature::record(tag) && OM_check_ptr_class(hx::feature::parms_of(tag), Norvik::SKIN_PARMS_c)) ++n;
        return n;
    }
};

TEST_F(SkinRuledMenuTest, TheTemporaryGridIsShownOnlyWithCountsAndBSurfaceFaces) {
    const struct {
        const char* what;
        int kind;
        const char* u;  // typed into "Temp u Count" and "Temp v Count"
        bool asked;
    } cases[] = {
        // The faces of each case add to those before.
        {"no B-surface face", JQ_SURF_PLANE, "7", false},
        {"grid counts 0 and 0", JQ_SURF_BSURF, "0", false},
        {"a B-surface face", JQ_SURF_BSURF, "7", true},
    };
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        journal().clear();
        skins_show(c.kind);
        pick_two_strings();
        hx::user().set("Temp u Count", c.u).set("Temp v Count", c.u).press("OK");
        if (c.asked) hx::user().choose("Yes");
        hx::user().answer(1);
        SKIN_create_ruled_menu();
        EXPECT_EQ(journal().contains("gt101"), c.asked);
        EXPECT_EQ(skins(), ++made) << "the surface stays";
        int u = 0, v = 0;
        QX_ask_default_face_grid_counts(&u, &v);
        EXPECT_EQ(u, 3);
        EXPECT_EQ(v, 4);
        EXPECT_EQ(hx::builders::live_count(), 0u);
    }
}

TEST_F(SkinRuledMenuTest, NoRollsTheSurfaceBackAndAsksTheParametersAgain) {
    skins_show(JQ_SURF_BSURF);
    pick_two_strings();
    hx::user().press("OK").choose("No").press("OK").choose("Yes").answer(1);
    SKIN_create_ruled_menu();
    EXPECT_EQ(journal().count("mtDialogExtended"), 2u);
    EXPECT_TRUE(journal().contains("CM_temp_with_display"));
    EXPECT_EQ(journal().count("CMP_select_profile_section_builders_dialog"), 2u) << "the strings are not asked again";
    EXPECT_EQ(skins(), 1);
    EXPECT_EQ(live_marks(), std::vector<std::string>{"Ruled"}) << "no internal mark stays";
}

TEST_F(SkinRuledMenuTest, CancelAtTheQuestionRemovesTheSurfaceAndEndsTheCommand) {
    skins_show(JQ_SURF_BSURF);
    pick_two_strings();
    hx::user().press("OK").answer(2);
    SKIN_create_ruled_menu();
    EXPECT_EQ(skins(), 0);
    EXPECT_TRUE(live_marks().empty());
    EXPECT_EQ(hx::builders::live_count(), 0u);
}

}  // namespace
