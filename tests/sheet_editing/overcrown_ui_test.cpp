// Global Shaping: a feature per face group then per body group with the law
// data read back in between, an edit with a body selected, the law
// version's two ways of making a feature, a failure undone to the
// command's mark, the type and output a new command starts with, and the
// confirm-upon-apply preference.
#include "sheet_editing/overcrown_ui.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "hxcore/error.h"
#include "hxdialog/mt_inspect.h"
#include "hxentity/entity.h"
#include "hxmodel/bs_face_edit.h"
#include "hxprefs/pman.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Drives the shaping command through its two dialogs, the main one and then the law surface
// dialog, and reads the outcome from the journal and the stored features. The script has to follow
// that order: selections and OK for the main dialog, then the base sheet and OK for the law
// surface. A created feature is found through its journal entry, whose first field is a count and
// whose second is the feature's tag as text. The edit tests pass that tag's record back to the
// command.
class GlobalShapingTest : public HostTest {
protected:
    void TearDown() override {
        // The base sheet's surface is bound while the members are initialised, so it is unbound
        // here, before the host fixture goes.
        hx::geom::unbind_face_surface(base_face);
        HostTest::TearDown();
    }
    // The law surface dialog, by surface: the base sheet picked, OK.
    void law_surface_ok() { hx::user().select({base}).press("OK"); }
    // Keeps just the creations and the law reads, in the order they were logged, so their
    // alternation can be compared as one list.
    std::vector<std::string> order() const {
        std::vector<std::string> names;
        for (const auto& e : hx::journal().entries())
            if (e.name == "overcrown.created" || e.name == "LAW_SURF_read_parms") names.push_back(e.name);
        return names;
    }
    static int created() { return static_cast<int>(hx::journal().count("overcrown.created")); }

    // Members are initialised in the order they are declared, and each of these uses earlier ones:
    // faces needs sheet, make_base() needs part, base_face needs base. Moving one up would make it
    // read an object not yet built.
    FixturePart part{"shaped"};
    tag_t sheet = part.sheet(3);
    std::vector<tag_t> faces = hx::entity::find(sheet)->faces;
    tag_t other = part.sheet(2);
    tag_t base = make_base();
    tag_t base_face = hx::entity::find(base)->faces.at(0);
    Norvik::UICOMP_overcrown component;

    // Builds a sheet with a single B-surface face and binds a flat 4 by 4 grid of poles to it, so
    // the law surface dialog has a base to pick.
    tag_t make_base() {
        const tag_t b = hx::entity::create_body(part.tag(), true, std::vector<hx::entity::FaceSpec>{{JQ_SURF_BSURF, {}, {0, 0, 1}}});
        std::vector<double> poles;
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) poles.insert(poles.end(), {double(i), double(j), 0.0, 1.0});
        BSURF_DATA* s = nullptr;
        BSURF_create(4, 4, 4, 4, nullptr, nullptr, poles.data(), false, false, &s);
        hx::geom::bind_face_surface(hx::entity::find(b)->faces.at(0), s);
        ev4350(s);
        return b;
    }
};

TEST_F(GlobalShapingTest, FaceGroupsThenBodyGroupsEachMakeAFeatureWithTheLawDataReadBackBetween) {
    // Two separate selections make two face groups. The filter is then widened to Any so that a
    // whole body can be picked as a third group.
    hx::user().select({faces[0]}).select({faces[1]});
    hx::user().choose("Filter", {"Any"}).select({other}).press("OK");
    law_surface_ok();
    EXPECT_EQ(OVERCROWN_create_menu(&component), 0);
    // Three groups give three creations with two reads between them, and no read after the last.
    EXPECT_THAT(order(), ::testing::ElementsAre("overcrown.created", "LAW_SURF_read_parms", "overcrown.created",
                                                "LAW_SURF_read_parms", "overcrown.created"));
    const auto made = hx::journal().named("overcrown.created");
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(made[0].fields.at(0), "1") << "one face per face group";
    EXPECT_EQ(made[2].fields.at(0), "1") << "the body group";
}

TEST_F(GlobalShapingTest, EditingWithABodySelectedReplacesTheFacesByIt) {
    hx::user().select({faces[0]}).press("OK");
    law_surface_ok();
    OVERCROWN_create_menu(&component);
    const auto made = hx::journal().named("overcrown.created");
    ASSERT_EQ(made.size(), 1u);
    // The tag is stored as text in the entry's second field, so it is converted back before the
    // feature can be looked up.
    const tag_t feature = static_cast<tag_t>(std::stoul(made[0].fields.at(1)));
    ASSERT_NE(hx::overcrown::faces_of(feature), nullptr);
    EXPECT_THAT(*hx::overcrown::faces_of(feature), ::testing::ElementsAre(faces[0]));

    // The feature already holds faces[0]. Picking a body must leave the body alone in the list,
    // not add it to the face.
    hx::user().choose("Filter", {"Any"}).select({other}).press("OK");
    // The base sheet is not picked again: an edit accepts the law surface with OK alone.
    hx::user().press("OK");  // the law surface dialog, editing
    int response = 0;
    OVERCROWN__edit(&component, hx::feature::record(feature), &response);
    EXPECT_THAT(*hx::overcrown::faces_of(feature), ::testing::ElementsAre(other));
}

TEST_F(GlobalShapingTest, OlderLawVersionsAreWrittenDirectlyNewerThroughTheBuilder) {
    // One version on each side of the limit: below 3 the parameters are filled directly, from 3 on
    // the builder is used.
    for (int version : {2, 5}) {
        SCOPED_TRACE(version);
        hx::user().select({faces[0]}).press("OK");
        law_surface_ok();
        OVERCROWN_create_menu(&component);
        const auto made = hx::journal().named("overcrown.created");
        const tag_t feature = static_cast<tag_t>(std::stoul(made.back().fields.at(1)));
        // The version is changed in the stored law itself, since the dialog script has no step
        // that sets it. law_of() hands out a const pointer, hence the cast.
        const_cast<OVERCROWN_law_parms_s*>(hx::overcrown::law_of(feature))->version = version;
        // Drops the entries from creating the feature, so the checks below, created() being 0
        // among them, speak of the edit alone.
        hx::journal().clear();
        hx::user().press("OK");
        hx::user().press("OK");
        int response = 0;
        OVERCROWN__edit(&component, hx::feature::record(feature), &response);
        EXPECT_EQ(hx::journal().contains("OVERCROWN_populate_parms"), version < 3);
        EXPECT_EQ(hx::journal().contains("JA_FEATURE_create_overcrown_feature_builder"), version >= 3);
        EXPECT_GE(hx::journal().count("overcrown.edited"), 1u);
        EXPECT_EQ(created(), 0);
    }
}

TEST_F(GlobalShapingTest, AFailedFeatureRaisesTheErrorAndUndoesEveryFeatureOfTheCommand) {
    // The failure is set on the second call: the first face's feature is complete by then, so
    // there is something for the undo to remove.
    hx::fail_nth_call("JAUTL_OVERCROWN_edit_overcrown_feature", 2, 640012);
    hx::user().select({faces[0]}).select({faces[1]}).press("OK");
    law_surface_ok();
    try {
        OVERCROWN_create_menu(&component);
        // Reached if the command returns normally, which would mean that the error was swallowed.
        ADD_FAILURE() << "the error is passed on";
    } catch (const Norvik::Error::Exception& e) {
        EXPECT_EQ(e.askCode(), 640012);
    }
    EXPECT_TRUE(hx::journal().contains_fields("error.raise", {"640012", "Error from Global Shaping"}));
    // The journal keeps the entry of the first feature although the feature is undone. The lookup
    // by tag further down shows that it is really gone.
    EXPECT_EQ(created(), 1);
    EXPECT_TRUE(hx::journal().contains("mark.undone", "Global Shaping"));
    EXPECT_TRUE(hx::feature::record(static_cast<tag_t>(
                    std::stoul(hx::journal().named("overcrown.created").at(0).fields.at(1)))) == nullptr)
        << "the first feature went with the mark";
}

TEST_F(GlobalShapingTest, TheFirstCommandStartsWithOvercrownAndSheetLaterOnesWithTheLastUsed) {
    hx::user().inspect([] {
        auto d = hx::dialog::current();
        EXPECT_EQ(d.at(7).value, "0");
        EXPECT_EQ(d.at(12).value, "0");
    });
    // The command is cancelled after the change, yet the next one must open with 1 in both items:
    // the choices are remembered without a feature being made.
    hx::user().choose(7, {"Stretch"}).choose(12, {"Solid"}).press("Cancel");
    OVERCROWN_create_menu(&component);
    hx::user().inspect([] {
        auto d = hx::dialog::current();
        EXPECT_EQ(d.at(7).value, "1");
        EXPECT_EQ(d.at(12).value, "1");
    });
    hx::user().press("Cancel");
    OVERCROWN_create_menu(&component);
    EXPECT_EQ(created(), 0);
}

TEST_F(GlobalShapingTest, ThePreferenceTurnsConfirmUponApplyOn) {
    hx::set_preference("Solids_Confirm_upon_Apply", 1);
    // The answer is for the confirmation message, which comes up because the preference is on; 1
    // accepts the result.
    hx::user().select({faces[0]}).press("OK").answer(1);  // Accept
    law_surface_ok();
    OVERCROWN_create_menu(&component);
    EXPECT_TRUE(hx::journal().contains_fields("message", {"information", "Global Shaping", "Accept the result?"}));
    EXPECT_EQ(created(), 1);
    EXPECT_EQ(hx::journal().count("RDEBUG_register_token"), 2u);
}

// The same script as with the preference, less the answer: no message may come up, and the feature
// is made all the same.
TEST_F(GlobalShapingTest, WithoutThePreferenceNothingIsConfirmed) {
    hx::user().select({faces[0]}).press("OK");
    law_surface_ok();
    OVERCROWN_create_menu(&component);
    EXPECT_FALSE(hx::journal().contains_fields("message", {"information", "Global Shaping", "Accept the result?"}));
    EXPECT_EQ(created(), 1);
}

}  // namespace
