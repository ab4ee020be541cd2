// Spherical Corner: the status the corner computation's codes show, when the
// preview is made, the radius kept per unit system and refused when bad,
// the reverse button, and an edit that never previews and applies only what
// changed.
#include "sheet_editing/sph_corner_ui.h"

#include <gmock/gmock.h>

#include <string>

#include "hxcore/sm.h"
#include "hxdialog/mt_inspect.h"
#include "hxentity/entity.h"
#include "hxfeature/fmi.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/preview_body.h"
#include "hxmodelcore/sph_corner.h"
#include "hxsteps/sc_collector.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

namespace corner = brevel::sheet_editing::sph_corner;

// Item 0 is the dialog's step control. step() writes the wall index into it as text, so step(1)
// makes the next pick count for the second wall.
constexpr int kStepsItem = 0;

class SphCornerTest : public HostTest {
protected:
    FixturePart part{"corner"};
    // The initialiser reads part, so part has to stay declared above walls: members are built in
    // declaration order. Each wall calls part.sheet(1) anew and takes the first face of the body
    // it gets.
    tag_t walls[3] = {first_face(part.sheet(1)), first_face(part.sheet(1)), first_face(part.sheet(1))};

    static tag_t first_face(tag_t body) { return hx::entity::find(body)->faces.at(0); }
    static void step(int s) { hx::user().set(kStepsItem, std::to_string(s)); }
    // Queues the picks; nothing happens until a dialog runs and takes them. No step is set for
    // wall 0, so the first pick relies on the dialog opening at the first wall.
    void pick_walls() {
        for (int wall = 0; wall < 3; ++wall) {
            if (wall > 0) step(wall);
            hx::user().select({walls[wall]});
        }
    }
    // The "(none)" result keeps a status that was never shown apart from one that was shown as
    // empty text, which the preview test expects after the second wall.
    static std::string last_status() {
        auto events = hx::journal().named("status");
        return events.empty() ? std::string("(none)") : events.back().fields.at(0);
    }
    // The corner features of the part, newest last.
    std::vector<tag_t> corners() const {
        std::vector<tag_t> out;
        int count = 0;
        Norvik::FEATURE_RECORD** frecs = nullptr;
        FREC_ask_frecs_of_part(part.tag(), &count, &frecs);
        for (int i = 0; i < count; ++i)
            if (FREC_ask_parms_of_frec(frecs[i])->ClassId() == Norvik::SPH_CORNER_parmsClassId)
                out.push_back(frecs[i]->Tag());
        // The array was allocated by the host and is freed with its own routine. The tags were
        // copied into out beforehand, so nothing returned points into it.
        SM_free(frecs);
        return out;
    }
    // A corner feature on the three walls' bodies with a record naming them.
    tag_t corner_feature() {
        std::vector<tag_t> bodies;
        // Zero-initialising the record leaves every reverse flag at 0. The edit test depends on
        // that when it expects reverse[0] to become 1 after one press of the button.
        QF_MODL_spherical_corner_s record{};
        std::snprintf(record.radius, sizeof record.radius, "5");
        for (tag_t face : walls) bodies.push_back(hx::entity::find(face)->body);
        tag_t f = part.feature(Norvik::SPH_CORNER_parmsClassId, "Spherical Corner", bodies);
        for (int wall = 0; wall < 3; ++wall) {
            const SC_rule_s rule{SC_RULE_FACES, walls[wall], NULL_TAG, 0, 0.0, 0, nullptr};
            record.collectors[wall] = OM_ask_object_tag(SC_collectorFactory::from_rules(part.tag(), 1, &rule));
            record.body_refs[wall] = BREF_ask_bref_of_eidbody(bodies[static_cast<std::size_t>(wall)]);
        }
        hx::sph_corner::set_record(f, record);
        return f;
    }
    int edit(tag_t feature) {
        int result = 0;
        UI_SPH_CORNER_edit_dialog(FREC_ask_frec_of_tag(feature), &result);
        return result;
    }
};

// The codes do not follow the walls in one run: reversing walls 1 and 2 is 671060 and 671061, but
// wall 3 is 671615. The text therefore has to be looked up for each code. Code 1 gets the same
// general advice as 671619.
TEST_F(SphCornerTest, EachCodeShowsItsStatus) {
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {0, ""},
        {671060, "Reverse the normal direction of Wall 1"},
        {671061, "Reverse the normal direction of Wall 2"},
        {671615, "Reverse the normal direction of Wall 3"},
        {671612, "Cannot sew Wall 1. Redefine the Wall"},
        {671613, "Cannot sew Wall 2. Redefine the Wall"},
        {671614, "Cannot sew Wall 3. Redefine the Wall"},
        {671617, "Enter a smaller radius or reverse wall directions"},
        {671618, "Enter a larger radius"},
        {671619, "Reverse wall directions or change the radius"},
        {1, "Reverse wall directions or change the radius"},
    };
    for (const auto& c : cases) EXPECT_STREQ(corner::status_text(c.code), c.text) << c.code;
}

TEST_F(SphCornerTest, NoPreviewUntilEveryWallHasAFaceThenOkMakesTheFeature) {
    // The inspect steps run when the dialog reaches them in the script, so these checks see the
    // state while it is still open. Checks placed after the dialog returns could not observe the
    // preview.
    hx::user().select({walls[0]}).inspect([] {
        EXPECT_FALSE(hx::journal().contains("SPH_CORNER_create_corner_from_qj_data"));
        EXPECT_TRUE(hx::preview::bodies().empty());
    });
    step(1);
    hx::user().select({walls[1]}).inspect([] {
        EXPECT_FALSE(hx::journal().contains("SPH_CORNER_create_corner_from_qj_data"));
        EXPECT_EQ(last_status(), "");
    });
    step(2);
    hx::user().select({walls[2]}).inspect([] {
        EXPECT_TRUE(hx::journal().contains("SPH_CORNER_create_corner_from_qj_data"));
        EXPECT_EQ(hx::preview::bodies().size(), 1u);
    });
    hx::user().press("OK");
    // The whole script above is consumed in this call. On return the preview body must be gone and
    // one real feature must exist in its place.
    UI_SPH_CORNER_create_dialog();
    EXPECT_TRUE(hx::preview::bodies().empty());
    ASSERT_EQ(corners().size(), 1u);
    const QF_MODL_spherical_corner_s* record = hx::sph_corner::record_of(corners().back());
    ASSERT_NE(record, nullptr);
    // No radius is typed in this test, so "5" is the value the dialog started with for this part.
    EXPECT_STREQ(record->radius, "5");
    for (int wall = 0; wall < 3; ++wall) EXPECT_NE(record->collectors[wall], NULL_TAG) << wall;
}

TEST_F(SphCornerTest, AFailingComputationKeepsOkAwayAndShowsWhy) {
    // The programmed code holds for later calls too, so the preview fails however often it is
    // computed while the dialog is open.
    hx::program("SPH_CORNER_create_corner_from_qj_data").returns(671612);
    pick_walls();
    // Pressing OK does not close the dialog here: the inspection still runs after it, and the
    // script needs Cancel to get out.
    hx::user().press("OK").inspect([] {
        EXPECT_EQ(last_status(), "Cannot sew Wall 1. Redefine the Wall");
        EXPECT_TRUE(hx::preview::bodies().empty());
    });
    hx::user().press("Cancel");
    UI_SPH_CORNER_create_dialog();
    EXPECT_TRUE(corners().empty());
    EXPECT_FALSE(hx::journal().contains("SPH_CORNER_create_feature"));
}

TEST_F(SphCornerTest, BadRadiusRemovesThePreviewAndKeepsTheLastValidText) {
    // Three hundred ones form a valid positive number, so this value is refused for its length,
    // unlike the other three.
    const std::string too_long(300, '1');
    for (const std::string& bad : {std::string("abc"), std::string("0"), std::string("-2"), too_long}) {
        SCOPED_TRACE(bad.substr(0, 10));
        pick_walls();
        // Setting 7 first gives the dialog a valid text to fall back on. After the bad entry OK
        // still works and the feature is made with "7", not with the bad text and not with the
        // starting value.
        hx::user().set("Radius", "7").set("Radius", bad).inspect([] {
            EXPECT_EQ(last_status(), "Enter a valid radius");
            EXPECT_TRUE(hx::preview::bodies().empty());
        });
        hx::user().press("OK");
        UI_SPH_CORNER_create_dialog();
        ASSERT_FALSE(corners().empty());
        EXPECT_STREQ(hx::sph_corner::record_of(corners().back())->radius, "7");
    }
}

TEST_F(SphCornerTest, ReverseRedrawsTheConeButNotThePreview) {
    pick_walls();
    hx::user()
        .inspect([] { hx::journal().clear(); })
        .press("Reverse Face Normal")
        .inspect([] {
            EXPECT_TRUE(hx::journal().contains_fields("temp.draw", {"conehead"}));
            EXPECT_FALSE(hx::journal().contains("SPH_CORNER_create_corner_from_qj_data"));
        })
        .press("Cancel");
    UI_SPH_CORNER_create_dialog();
}

TEST_F(SphCornerTest, RadiusIsRememberedPerUnitSystem) {
    // The second part is in inches. The dialog then opens with 0.25, where the fixture's own part
    // starts at 5, so a radius from one unit system does not show up in the other.
    FixturePart inch("inch", PART_UNITS_INCH);
    hx::user().inspect([] { EXPECT_EQ(hx::dialog::current().item("Radius").value, "0.25"); }).press("Cancel");
    UI_SPH_CORNER_create_dialog();
}

TEST_F(SphCornerTest, EditNeverPreviewsAndAppliesOnlyAChange) {
    const tag_t feature = corner_feature();
    hx::user().press("OK");
    edit(feature);
    EXPECT_FALSE(hx::journal().contains("SPH_CORNER_edit_feature"));

    // No step is set, so the button acts on the first wall and turns reverse[0] from 0 to 1. That
    // one difference is enough for OK to apply the edit, whereas the run above changed nothing and
    // applied nothing.
    hx::user().press("Reverse Face Normal").press("OK");
    edit(feature);
    EXPECT_TRUE(hx::journal().contains("SPH_CORNER_edit_feature"));
    EXPECT_TRUE(hx::journal().contains("UPDATE_log_object_to_update"));
    // The journal is not cleared between the two runs, so this covers both of them.
    EXPECT_FALSE(hx::journal().contains("SPH_CORNER_create_corner_from_qj_data"));
    EXPECT_EQ(hx::sph_corner::record_of(feature)->reverse[0], 1);  // was not reversed
}

}  // namespace
