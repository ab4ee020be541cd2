// The General page of the object-properties dialog as a user drives it:
// renaming a feature and a sketch, refusals that put the old name back,
// deleting and placing an object's name, occurrence overrides and
// "Apply to Work Part", and the undo marks each action leaves.
#include <gtest/gtest.h>

#include <string>

#include "form_features/ui_feat_properties.h"
#include "hxassemblyref/occ.h"
#include "hxcore/object_class.h"
#include "hxcore/sm.h"
#include "hxcore/user_name.h"
#include "hxdialog/mt_inspect.h"
#include "hxdialog/obj_properties.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxmessages/messages.h"
#include "hxmodel/modl_query.h"
#include "hxpartdoc/part.h"
#include "hxsketch/sket.h"
#include "hxsystem/ldr.h"
#include "hxundo/undo.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

// Positions of the page's items in the host's dialog (the page comes first).
constexpr int kObjectName = 6;
// Several checks below write 6 and 12 as plain numbers for these same two items, so a change of
// position has to be made there as well.
constexpr int kFeatureName = 12;

class PropertiesPageTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // The host's dialog gets the page function by name through the loader, so the test has to
        // hand it out here. Other names resolve to null.
        hx::loader::set_library_exports([](const char* name) -> void* {
            return std::string(name) == "UI_FEAT_add_general_properties"
                       ? reinterpret_cast<void*>(&UI_FEAT_add_general_properties)
                       : nullptr;
        });
        part = hx::part::create_part("bracket");
        body = hx::entity::create_body(part, false, 2);
        // The feature is built on the body made just before. With no name of its own it is
        // displayed as "Block(1)", the text many tests below expect.
        block = hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "Block", {body}});
    }
    void TearDown() override {
        // Takes the export back before the base fixture is torn down, in the reverse order of
        // SetUp.
        hx::loader::set_library_exports({});
        HostTest::TearDown();
    }

    // A sketch of the work part with its sketch feature.
    tag_t sketch_named(const std::string& name) {
        // The feature borrows the block's class id; the name "Sketch" and the dual link below are
        // what tie it to a sketch. Callers get the sketch's tag, not the feature's.
        const tag_t feature = hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "Sketch", {}});
        const tag_t sketch = hx::entity::create_object(part, ENTITY_TYPE_SKETCH, ENTITY_SUBTYPE_SKETCH);
        hx::sketch::declare(sketch, name);
        hx::model::set_dual(feature, sketch);
        return sketch;
    }

    std::string displayed_name(tag_t feature) {
        char* name = FREC_ask_displayed_name(FREC_ask_frec_of_tag(feature));
        std::string result = name ? name : "";
        // The caller owns the returned text, so it is copied into the string before being freed. A
        // null name gives an empty string.
        SM_free(name);
        return result;
    }

    // A hidden item with the same label does not end the search, and a label that is not on the
    // page simply gives false.
    static bool visible(const hx::dialog::DialogView& page, const std::string& label) {
        for (const auto& item : page.items)
            if (item.label == label && item.visible) return true;
        return false;
    }

    tag_t part = NULL_TAG, body = NULL_TAG, block = NULL_TAG;
};

TEST_F(PropertiesPageTest, FeatureAloneShowsOnlyItsNameDiscardAndInformation) {
    hx::user().press("Cancel");
    EXPECT_EQ(UI_OBJ_edit_properties(block), MT_CANCEL_RESPONSE);
    // The dialog has run and closed by the time the call above returns, so its items are read from
    // the last closed view.
    const auto page = hx::dialog::last_closed();
    // Counting the visible items of these kinds catches an unexpected extra control, which the
    // checks by label would miss.
    int shown_controls = 0;
    for (const auto& item : page.items)
        if (item.visible && (item.kind == 3 || item.kind == 7 || item.kind == 10)) ++shown_controls;
    EXPECT_EQ(shown_controls, 3);
    EXPECT_TRUE(visible(page, "Discard Name"));
    EXPECT_TRUE(visible(page, "Information"));
    EXPECT_FALSE(visible(page, "Delete"));
    EXPECT_EQ(page.at(12).value, "Block(1)");
    EXPECT_FALSE(page.item("Discard Name").sensitive);
}

TEST_F(PropertiesPageTest, RenamingAFeatureThenDiscardingItsName) {
    // Discard Name follows the feature's own name: greyed at first, usable once "Base" is set, and
    // greyed again after the press puts "Block(1)" back in the field.
    hx::user()
        .set(kFeatureName, "Base")
        .inspect([] { EXPECT_TRUE(hx::dialog::current().item("Discard Name").sensitive); })
        .press("Discard Name")
        .inspect([] {
            EXPECT_EQ(hx::dialog::current().at(12).value, "Block(1)");
            EXPECT_FALSE(hx::dialog::current().item("Discard Name").sensitive);
        })
        .press("OK");
    UI_OBJ_edit_properties(block);
    EXPECT_EQ(displayed_name(block), "Block(1)");
    EXPECT_TRUE(journal().contains("mark.set", "Discard Name"));
    // An action that was applied leaves its undo mark behind, so the fixture's check for balanced
    // marks has to be switched off here.
    skip_balance_check("undo marks");
}

TEST_F(PropertiesPageTest, InvalidFeatureNameIsRefusedAndItsMarkDropped) {
    // The typed text is itself the invalid name. The answer closes the message that refuses it,
    // and only then does Cancel reach the page.
    hx::user().set(kFeatureName, "no spaces").answer(1).press("Cancel");
    UI_OBJ_edit_properties(block);
    EXPECT_TRUE(journal().contains_fields("message", {"information", "New Name", "The feature name entered was not valid."}));
    EXPECT_EQ(displayed_name(block), "Block(1)");
    // The mark is set before the name is tried and deleted on refusal, so the marks balance and
    // the check stays on.
    EXPECT_TRUE(journal().contains("mark.deleted", "Assign Name"));
}

TEST_F(PropertiesPageTest, EmptyFeatureNameKeepsTheFeaturesOwnName) {
    // The name is given directly, not through the page, so the feature has something to lose when
    // the field is emptied.
    Norvik::OM::UserObjectName::Set(block, "Base");
    hx::user().set(kFeatureName, "").press("OK");
    UI_OBJ_edit_properties(block);
    EXPECT_EQ(displayed_name(block), "Base");
    EXPECT_EQ(journal().count("JA_NXOBJECT_set_name"), 0);
}

TEST_F(PropertiesPageTest, SketchNameCannotBeClearedAndOldNameComesBack) {
    const tag_t sketch = sketch_named("SKETCH_000");
    // The old name is back while the dialog is still open. This refusal goes to the status line,
    // so no answer to a message is queued.
    hx::user()
        .set(kObjectName, "")
        .inspect([] { EXPECT_EQ(hx::dialog::current().at(6).value, "SKETCH_000"); })
        .press("Cancel");
    UI_OBJ_edit_properties(sketch);
    EXPECT_EQ(hx::messages::status_text(), "Sketch name cannot be deleted");
    EXPECT_EQ(hx::sketch::name(sketch), "SKETCH_000");
}

TEST_F(PropertiesPageTest, SketchRenameRefusals) {
    struct Case {
        const char* typed;
        const char* line;
    };
    const Case cases[] = {
        {"taken", "A sketch already exists with this name taken"},
        {"9 lives", "9 lives is not a valid name for a sketch"},
    };
    sketch_named("TAKEN");
    const tag_t sketch = sketch_named("SKETCH_000");
    // One sketch serves both cases because a refused rename leaves its name as it was. The journal
    // is not cleared in between, which does no harm as the two lines differ.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        hx::user().set(kObjectName, c.typed).answer(1).press("Cancel");
        UI_OBJ_edit_properties(sketch);
        EXPECT_TRUE(journal().contains_fields("message", {"error", "Failed To Rename Sketch", c.line}));
        EXPECT_EQ(hx::sketch::name(sketch), "SKETCH_000");
    }
    EXPECT_FALSE(journal().contains("UI_SKETCH_update_sketch_name"));
}

TEST_F(PropertiesPageTest, SketchRenamedTellsTheSketcher) {
    const tag_t sketch = sketch_named("SKETCH_000");
    hx::user().set(kObjectName, "Profile").press("OK");
    EXPECT_EQ(UI_OBJ_edit_properties(sketch), MT_OK_RESPONSE);
    EXPECT_EQ(hx::sketch::name(sketch), "Profile");
    // Exactly one call is expected for an accepted rename; the refusals above expect none.
    EXPECT_EQ(journal().count("UI_SKETCH_update_sketch_name"), 1);
    skip_balance_check("undo marks");
}

TEST_F(PropertiesPageTest, SameNameInAnotherLetterCaseChangesNothing) {
    const tag_t sketch = sketch_named("Profile");
    hx::user().set(kObjectName, "PROFILE").press("OK");
    UI_OBJ_edit_properties(sketch);
    EXPECT_EQ(hx::sketch::name(sketch), "Profile");
    EXPECT_EQ(journal().count("JA_NXOBJECT_set_name"), 0);
    // Compares the two counts instead of asking for zero, so a mark may be set as long as it is
    // deleted again.
    EXPECT_EQ(journal().count("mark.set"), journal().count("mark.deleted"));
}

TEST_F(PropertiesPageTest, DeletingAnObjectNameAndNothingToDelete) {
    // Pairs the block feature with its body, the object whose properties are opened here.
    hx::model::set_dual(block, body);
    Norvik::OM::UserObjectName::Set(body, "TOP");
    hx::user()
        .inspect([] { EXPECT_TRUE(hx::dialog::current().item("Delete").sensitive); })
        .press("Delete")
        .inspect([] {
            EXPECT_EQ(hx::dialog::current().at(6).value, "");
            EXPECT_FALSE(hx::dialog::current().item("Delete").sensitive);
        })
        .press("Cancel");
    UI_OBJ_edit_properties(body);
    // The dialog was left with Cancel, yet the name stays deleted: the Delete button acts at once
    // and does not wait for OK.
    EXPECT_STREQ(Norvik::OM::UserObjectName::Get(body), "");
    EXPECT_TRUE(journal().contains("mark.set", "Delete Name"));
    skip_balance_check("undo marks");
}

TEST_F(PropertiesPageTest, NameLocationAloneCountsAsApplied) {
    hx::model::set_dual(block, body);
    // The three typed texts are the coordinates of the name's location. No name is entered, so the
    // set_name count below must stay 0 although the page has applied something.
    hx::user().press("Specify name location").type({"1", "2", "3"}).press("OK");
    UI_OBJ_edit_properties(body);
    EXPECT_EQ(journal().count("JA_DISPLAYABLE_OBJECT_set_name_location"), 1);
    EXPECT_EQ(journal().count("JA_NXOBJECT_set_name"), 0);
    skip_balance_check("undo marks");
}

class PropertiesInAssemblyTest : public PropertiesPageTest {
protected:
    void SetUp() override {
        // Runs first because the occurrence below is built from the part and body made there.
        PropertiesPageTest::SetUp();
        assembly = hx::part::create_part("assembly");
        const double rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, translation[3] = {0, 0, 0};
        const tag_t part_occurrence = hx::part::create_occurrence(assembly, part, rotation, translation);
        occurrence = hx::entity::create_object(assembly, ENTITY_TYPE_SOLID, ENTITY_SUBTYPE_BODY);
        // Ties the new solid in the assembly to the prototype body through the part's occurrence;
        // until then it is an unrelated object.
        hx::occ::set_entity_occurrence(body, part_occurrence, occurrence);
        // The work part is the one holding the prototype, not the assembly, so "Apply to Work
        // Part" has the prototype to act on.
        hx::part::set_work_part(part);
        hx::model::set_dual(block, occurrence);
        // Only the prototype is named. The occurrence has no name of its own and therefore shows
        // "TOP" by inheritance.
        Norvik::OM::UserObjectName::Set(body, "TOP");
    }
    tag_t assembly = NULL_TAG, occurrence = NULL_TAG;
};

TEST_F(PropertiesInAssemblyTest, InheritedNameShowsTheInheritedLabels) {
    hx::user().press("Cancel");
    UI_OBJ_edit_properties(occurrence);
    const auto page = hx::dialog::last_closed();
    EXPECT_EQ(page.at(6).value, "TOP");
    // Items 4 and 5 are alternatives: 4 shows for an inherited name, and 5 once the occurrence has
    // its own, as the next test checks.
    EXPECT_TRUE(page.at(4).visible);
    EXPECT_FALSE(page.at(5).visible);
    // Delete is greyed although the field shows a name, because that name belongs to the
    // prototype.
    EXPECT_FALSE(page.item("Delete").sensitive);
    EXPECT_EQ(page.item("Apply to Work Part").value, "1");
}

TEST_F(PropertiesInAssemblyTest, ApplyToWorkPartNamesThePrototypeAndDropsTheOverride) {
    Norvik::OM::UserObjectName::Set(occurrence, "LOCAL");
    hx::user()
        .inspect([] { EXPECT_TRUE(hx::dialog::current().at(5).visible); })
        .set("Apply to Work Part", "1")
        .set(kObjectName, "SIDE")
        .press("OK");
    UI_OBJ_edit_properties(occurrence);
    EXPECT_STREQ(Norvik::OM::UserObjectName::Get(body), "SIDE");
    EXPECT_FALSE(hx::names::has_own(occurrence));
    skip_balance_check("undo marks");
}

TEST_F(PropertiesInAssemblyTest, InheritedNameCannotBeDeletedAtTheAssembly) {
    Norvik::OM::UserObjectName::Set(occurrence, "LOCAL");
    // With the toggle at 0 the empty name is meant for the occurrence itself. The answer closes
    // the message that follows the host's refusal.
    hx::user().set("Apply to Work Part", "0").set(kObjectName, "").answer(1).press("Cancel");
    // Only the next call gets this return code, so it is scripted right before the dialog runs.
    // The page must then show the message and keep "LOCAL".
    hx::program_next("JA_NXOBJECT_set_name").returns(512007);
    UI_OBJ_edit_properties(occurrence);
    EXPECT_TRUE(journal().contains_fields("message", {"information", "Deleting Names in Assemblies"}));
    EXPECT_STREQ(Norvik::OM::UserObjectName::Get(occurrence), "LOCAL");
}

}  // namespace
