// Face Blend dialog items: the attachment entries the demo variable adds,
// the items each blend type shows, the sensitivity rules that keep buttons
// away, and the readiness check's message and focus for an incomplete dialog.
#include <gmock/gmock.h>

#include "blef_fixture.h"
#include "hxcore/environment.h"
#include "hxcore/error.h"

namespace {

using ::testing::ElementsAre;

// Scripts a user's session first and only then runs the dialog with create() or edit(), which
// plays the queued steps. The inspect lambdas copy item state into locals while the dialog is
// open, and the assertions compare those locals once the run has returned. The dialog's record
// outlives a run, so a test that runs several cases has to start each from known values. The last
// test opens no dialog and calls the item manager directly.
class FaceBlendItemsTest : public FaceBlendDialogTest {
protected:
    void TearDown() override {
        // The environment belongs to the whole process and the last case of the attachment test
        // leaves the variable at "1", so later tests would inherit it without this.
        hx::unset_environment("QJOV_MODL_DEMO");
        FaceBlendDialogTest::TearDown();
    }
};

TEST_F(FaceBlendItemsTest, SectionsAttachmentOnlyWhenCreatingWithTheDemoVariableExactlyOne) {
    struct Case {
        const char* demo;  // null: unset
        bool edit;
        std::size_t entries;
    };
    // "10" begins with the accepted value but still gives 8 entries, so the whole text has to
    // match; "1" while editing gives 8 as well.
    const Case cases[] = {{"1", false, 9}, {"10", false, 8}, {nullptr, false, 8}, {"1", true, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.demo ? c.demo : "unset") + (c.edit ? " edit" : " create"));
        if (c.demo)
            hx::set_environment("QJOV_MODL_DEMO", c.demo);
        else
            hx::unset_environment("QJOV_MODL_DEMO");
        // Zero matches no case, so an inspect step that never ran would fail the comparison.
        std::size_t shown = 0;
        hx::user().inspect([&] { shown = item(BLEF_ITEM_ATTACH).entries.size(); }).press("Cancel");
        if (c.edit)
            edit(face_blend());
        else
            create();
        EXPECT_EQ(shown, c.entries);
    }
}

TEST_F(FaceBlendItemsTest, BlendTypeShowsItsItems) {
    struct Case {
        const char* type;
        bool three_face;
        std::vector<int> shown;  // of items 17 to 29
    };
    // Disc appears twice because the middle face matters: two walls show only item 27, and a third
    // face adds 28 and 29.
    const Case cases[] = {
        {"Sphere", false, {17, 18, 19}},
        {"Conic", false, {20, 21, 22, 23, 24, 25, 26}},
        {"Disc", false, {27}},
        {"Disc", true, {27, 28, 29}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.three_face ? " three-face" : ""));
        std::vector<int> shown;
        pick_walls();
        if (c.three_face) pick_middle_face();
        hx::user()
            .choose(BLEF_ITEM_BLEND_TYPE, {c.type})
            .inspect([&] {
                // The walk goes upward through the range, so the expected lists must be in
                // ascending order; items outside the range are not compared.
                for (int i = BLEF_ITEM_RADIUS; i <= BLEF_ITEM_END_3FACE; ++i)
                    if (item(i).visible) shown.push_back(i);
            })
            .press("Cancel");
        create();
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(FaceBlendItemsTest, LimitButtonsNeverAndHelpPointOnlyFromTrimBlendOn) {
    for (int entry = 0; entry <= BLEF_ATTACH_NO_TRIM; ++entry) {
        SCOPED_TRACE(entry);
        // Both start as true so that a skipped inspect cannot pass: limits is expected to be false
        // for every entry.
        bool help = true, limits = true;
        pick_walls();
        hx::user()
            .choose(BLEF_ITEM_ATTACH, {"@" + std::to_string(entry)})
            .inspect([&] {
                help = item(BLEF_ITEM_HELP_POINT).sensitive;
                limits = item(BLEF_ITEM_LIMITS).sensitive;
            })
            .press("Cancel");
        create();
        // The expectation relies on the numeric order of the entries: the trim-blend entry itself
        // and all those after it allow the help point, those before it do not.
        EXPECT_EQ(help, entry >= BLEF_ATTACH_TRIM_BLEND);
        EXPECT_FALSE(limits);
    }
}

// An attach-all feature offers only the attach-all entries, a trim-only one
// only the trim entries.
TEST_F(FaceBlendItemsTest, EditedTrimOptionRestrictsTheAttachmentEntries) {
    // One flag for each of the 8 entries shown without the demo variable. Trim option 0 leaves the
    // first three sensitive, option 3 the other five, so no entry is open to both.
    const std::pair<int, std::vector<bool>> cases[] = {
        {0, {true, true, true, false, false, false, false, false}},
        {3, {false, false, false, true, true, true, true, true}},
    };
    for (const auto& [trim, expected] : cases) {
        SCOPED_TRACE(trim);
        hx::blef::Stored stored;
        stored.trim_option = trim;
        std::vector<bool> sensitive;
        hx::user().inspect([&] { sensitive = item(BLEF_ITEM_ATTACH).entry_sensitive; }).press("Cancel");
        edit(face_blend(stored));
        EXPECT_EQ(sensitive, expected);
    }
}

// Each incomplete dialog names its message and the item to fix; OK makes nothing.
TEST_F(FaceBlendItemsTest, ReadinessNamesTheMessageAndTheFocus) {
    struct Case {
        const char* name;
        std::function<void(FaceBlendItemsTest&)> set_up;
        std::vector<std::string> check;  // step, message, item
    };
    // Returns a step to be run later; it holds only the pointer, which is fine for the string
    // literals passed here.
    const auto type = [](const char* t) { return [t](FaceBlendItemsTest&) { hx::user().choose(BLEF_ITEM_BLEND_TYPE, {t}); }; };
    // The sphere cases choose no blend type and depend on the record being at sphere when they
    // start. An item of "-1" means that no item is named, as when only the second wall is lacking
    // and the check points to step 1 instead.
    const Case cases[] = {
        {"no second wall", [](FaceBlendItemsTest& t) { hx::user().select({t.face(0)}); }, {"1", "", "-1"}},
        {"three-face sphere",
         [](FaceBlendItemsTest& t) { t.pick_walls(), t.pick_middle_face(); },
         {"-1", "Spherical cross section invalid for 3 face blends -- select disc", "15"}},
        {"three-face conic",
         [type](FaceBlendItemsTest& t) { t.pick_walls(), t.pick_middle_face(), type("Conic")(t); },
         {"-1", "Conic cross section invalid for 3 face blends -- select disc", "15"}},
        {"end equal to start",
         [type](FaceBlendItemsTest& t) {
             t.pick_walls(), t.pick_middle_face(), type("Disc")(t);
             // The law is supplied so that the "Define law" complaint of the next case cannot take
             // the place of the one wanted here. Start and end are then both 0.5, and the end
             // item, 29, is the one named.
             hx::user().press("Define Law").type({"1", "2"});
             hx::user().set(BLEF_ITEM_START_3FACE, "0.5").set(BLEF_ITEM_END_3FACE, "0.5");
         },
         {"-1", "Set up valid end face value", "29"}},
        {"disc without law", [type](FaceBlendItemsTest& t) { t.pick_walls(), type("Disc")(t); },
         {"-1", "Define law", "15"}},
        {"radius zero", [](FaceBlendItemsTest& t) { t.pick_walls(), hx::user().set(BLEF_ITEM_RADIUS, "0"); },
         {"-1", "Set up correct radius", "17"}},
        {"bad tolerance", [](FaceBlendItemsTest& t) { t.pick_walls(), hx::user().set(BLEF_ITEM_TOLERANCE, "x+"); },
         {"-1", "Set up correct tolerance", "35"}},
        {"conic without spine", [type](FaceBlendItemsTest& t) { t.pick_walls(), type("Conic")(t); },
         {"-1", "Select Spine String button", "15"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.set_up(*this);
        // OK is turned down and leaves the dialog open, so Cancel is needed to end the run; that
        // is why create() answers with the cancel code.
        hx::user().press("OK").press("Cancel");
        EXPECT_EQ(create(), UI_STEPS_CANCEL);
        EXPECT_EQ(last_check(), c.check);
        EXPECT_EQ(features_of(Norvik::BLEF_attach_parmsClassId), 0);
        // Puts back the method, section type and radius text that a case may have changed, for
        // instance Disc or a radius of "0", so that they do not decide the outcome of the next
        // case.
        BLEF_UI__record().radius_method = BLEF_CONSTANT, BLEF_UI__record().section_type = BLEF_SPHERE;
        std::snprintf(BLEF_UI__record().radius_text, BLEF_UI_TEXT_SIZE, "2");
    }
}

// A typed value that does not evaluate says so at once and becomes -1.
TEST_F(FaceBlendItemsTest, InvalidTypedValueShowsItsMessageAtOnce) {
    struct Case {
        int item;
        const char* text;
        const char* message;
        // A pointer to member lets the one loop read a different field of the state for each case.
        double BLEF_UI_face_blend_data_t::*value;
    };
    const Case cases[] = {
        {BLEF_ITEM_RADIUS, "0", "Invalid radius", &BLEF_UI_face_blend_data_t::radius},
        {BLEF_ITEM_TOLERANCE, "-0.1", "Invalid tolerance", &BLEF_UI_face_blend_data_t::tolerance},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Starts at 0.0 and not at -1, so the final comparison passes only if the dialog really
        // stored -1.
        double value = 0.0;
        hx::user().set(c.item, c.text).inspect([&] { value = state().*c.value; }).press("Cancel");
        create();
        EXPECT_TRUE(journal().contains_fields("status", {c.message}));
        EXPECT_EQ(value, -1.0);
    }
}

// The show and hide lists take any number of items; beyond what the host's
// list held, checking reports it and the items are managed all the same.
TEST_F(FaceBlendItemsTest, LongItemListsAreManagedWhole) {
    const int level = MACH__checking_level;
    // The report is expected only from a checking host, so the level is raised for the call and
    // the saved one restored straight after it.
    MACH__checking_level = 1;
    // Forty is two more than the 38 named in the message. The second list reuses the first three
    // elements, so items 0 to 2 stand in both lists.
    std::vector<int> many(40);
    for (int i = 0; i < 40; ++i) many[static_cast<std::size_t>(i)] = i;
    BLEF_UI__manage_items(nullptr, many.data(), 40, many.data(), 3);
    MACH__checking_level = level;
    EXPECT_TRUE(journal().contains_fields("error.internal", {"Too many dialog items to be managed. Maximum is 38\n"}));
    EXPECT_FALSE(journal().contains("error.internal", "unmanaged"));
}

}  // namespace
