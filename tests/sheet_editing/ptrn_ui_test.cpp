// Pattern Face driven as the user does: the texts a create leaves for the
// next one, the steps and fields each type offers, the OK rule, the report of
// a pattern the body had no room for, and typed texts the host refuses.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "hxdialog/mt_inspect.h"
#include "hxentity/entity.h"
#include "hxentity/topology.h"
#include "hxfeature/frec.h"
#include "hxfeature/parms_classes.h"
#include "hxmodelcore/ptrn.h"
#include "hxpartdoc/part.h"
#include "hxsteps/ui_steps.h"
#include "sheet_editing/ptrn_ui.h"
#include "sheet_editing/ptrn_ui_edit.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

using ::testing::ElementsAre;

// Index of the steps item in this dialog. Its texts used below are "0" for the seed faces, "2" and
// "3" for the X and Y references and "4" for the plane of a reflection.
constexpr int kStepsItem = 2;
// Looked up by exact text, so they must stay as the dialog has them. The order matters too: the
// default texts and TypeCase::fields are listed by position in it.
const std::vector<std::string> kFieldLabels = {"Number along XC", "Number along YC", "XC Offset",
                                               "YC Offset",       "##25Number",      "Angle"};

// Gives each test a part with a row of faces, two axes and a plane to pick as references. The
// tests queue a script, run it with create() or an edit call, and then check the features and the
// journal.
class PatternFaceTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("pattern");
        faces = hx::entity::find(hx::topology::create_grid(part, 1, 3))->faces;
        // Datum axes through the origin along X and Y, which rectangular() picks as its two
        // references.
        x_axis = hx::entity::create_datum(part, ENTITY_TYPE_DATUM_AXIS, {0, 0, 0}, {1, 0, 0});
        y_axis = hx::entity::create_datum(part, ENTITY_TYPE_DATUM_AXIS, {0, 0, 0}, {0, 1, 0});
        plane = hx::entity::create_datum(part, ENTITY_TYPE_DATUM_PLANE, {0, 0, 0}, {1, 0, 0});
    }

    int features() {
        int n = 0;
        // Tests for the subclass and not the exact class, because the rectangular, circular and
        // mirror patterns each have a parameter class of their own.
        for (tag_t f : hx::part::find_part(part)->features)
            n += OM_IsSubClass(hx::feature::parms_of(f)->ClassId(), Norvik::PATTERNFACE_PARMSClassId) ? 1 : 0;
        return n;
    }

    Norvik::FEATURE_RECORD* last_feature() {
        // Takes the newest feature whatever its class, so call it only after a create that made a
        // pattern; on a part without features back() has nothing to return.
        return FREC_ask_frec_of_tag(hx::part::find_part(part)->features.back());
    }

    // The user's rectangular pattern of face 0 along the two axes.
    hx::ScriptedUser& rectangular() {
        // Only queues the picks and returns the user, so a test can add fields and buttons to the
        // same script before create() plays it. The steps are set by hand to skip step 1.
        return hx::user().select({faces[0]}).set(kStepsItem, "2").select({x_axis}).set(kStepsItem, "3").select({y_axis});
    }

    int create() {
        int response = 0;
        // A null record means a new pattern. The same component serves all runs of a test, as it
        // would in a session.
        PTRN_ui_create1(&component, nullptr, &response);
        return response;
    }

    std::vector<std::string> texts_shown() {
        std::vector<std::string> shown;
        // Reads the open dialog, so it is meant to be called from an inspect.
        for (const std::string& label : kFieldLabels) shown.push_back(hx::dialog::current().item(label).value);
        return shown;
    }

    tag_t part = NULL_TAG, x_axis = NULL_TAG, y_axis = NULL_TAG, plane = NULL_TAG;
    std::vector<tag_t> faces;
    Norvik::UICOMP_ptrn component;
};

TEST_F(PatternFaceTest, ACreateStartsWithTheLastCreatesTextsAndAfterAnEditWithTheDefaults) {
    const std::vector<std::string> defaults = {"2", "2", "1.0", "1.0", "2", "90.0"};
    std::vector<std::vector<std::string>> shown;
    // Adds one row of texts for each run it is queued in: first create, create after OK, edit,
    // create after the edit.
    auto note = [&] { shown.push_back(texts_shown()); };
    // The texts are noted before the fields are typed in, so the first row holds what the dialog
    // opened with.
    rectangular().inspect(note).set("Number along XC", "3").set("XC Offset", "2.5").press("OK");
    ASSERT_EQ(create(), UI_STEPS_OK);
    ASSERT_EQ(features(), 1);
    hx::user().inspect(note).press("Cancel");
    create();

    // Cancel ends the edit as well, so opening the feature is already enough to bring the defaults
    // back for the next create.
    hx::user().inspect(note).press("Cancel");
    int response = 0;
    PTRN_ui_create1(&component, last_feature(), &response);
    hx::user().inspect(note).press("Cancel");
    create();
    // The rows are indexed below, so a run that did not reach its inspect has to stop the test
    // here.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0], defaults) << "the first create";
    // Only the two typed fields differ from the defaults: 2 became 3 and 1.0 became 2.5.
    EXPECT_EQ(shown[1], (std::vector<std::string>{"3", "2", "2.5", "1.0", "2", "90.0"})) << "the texts of the last create";
    EXPECT_EQ(shown[2][0], "3") << "the edit shows the feature's own";
    EXPECT_EQ(shown[3], defaults) << "after an edit";
    // In this fixture the tests with a run that ends in OK skip the undo mark balance; those that
    // only cancel keep the check.
    skip_balance_check("undo marks");
}

TEST_F(PatternFaceTest, ALongNumberExpressionSurvivesToTheNextCreateWhole) {
    // A valid count in spite of its length: the bracket is multiplied by 0, which leaves 20.
    const std::string forty = "20+0*(1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1)";
    // Guards the length the test is about, should the text be edited.
    ASSERT_EQ(forty.size(), 40u);
    std::string shown;
    rectangular().set("Number along XC", forty).press("OK");
    ASSERT_EQ(create(), UI_STEPS_OK);
    hx::user().inspect([&] { shown = hx::dialog::current().item("Number along XC").value; }).press("Cancel");
    create();
    EXPECT_EQ(shown, forty);
    skip_balance_check("undo marks");
}

// What each pattern type offers: the steps available and the fields that take input.
struct TypeCase {
    // Used three times: as the option to choose, in failure output and as the suffix of the test's
    // name, so it may hold only letters, digits and underscores.
    const char* type;
    // One flag for each of the five steps, in step order.
    std::vector<bool> steps;
    std::vector<bool> fields;  // in the order of kFieldLabels
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of TypeCase;
// without it a failure would print the raw bytes of the struct.
void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.type; }

class PatternFaceTypeTest : public PatternFaceTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(PatternFaceTypeTest, TypeChoosesStepsAndFields) {
    const TypeCase& c = GetParam();
    // Filled inside the script and checked after the run, when the dialog no longer exists.
    hx::dialog::ItemView steps;
    std::vector<bool> sensitive;
    // Step 1 is opened before the type is chosen, so that a return to step 0 can be seen.
    hx::user()
        .select({faces[0]})
        .set(kStepsItem, "1")
        .choose("Type", {c.type})
        .inspect([&] {
            const hx::dialog::DialogView view = hx::dialog::current();
            steps = view.at(kStepsItem);
            for (const std::string& label : kFieldLabels) sensitive.push_back(view.item(label).sensitive);
        })
        .press("Cancel");
    create();
    EXPECT_EQ(steps.entry_sensitive, c.steps);
    EXPECT_EQ(sensitive, c.fields);
    // Rectangular is the type the dialog starts with, so choosing it leaves step 1 open; the other
    // two go back to 0. The std::string makes this a comparison of texts and not of pointers.
    EXPECT_EQ(steps.value, c.type == std::string("Rectangular") ? "1" : "0")
        << "a new type starts again at the seed step; the type already set changes nothing";
}

// Circular, for example, offers steps 0 to 2 and takes input in the last two fields, while
// Reflection swaps steps 2 and 3 for step 4 and takes no field at all.
INSTANTIATE_TEST_SUITE_P(
    Types, PatternFaceTypeTest,
    ::testing::Values(
        TypeCase{"Rectangular", {true, true, true, true, false}, {true, true, true, true, false, false}},
        TypeCase{"Circular", {true, true, true, false, false}, {false, false, false, false, true, true}},
        TypeCase{"Reflection", {true, true, false, false, true}, {false, false, false, false, false, false}}),
    [](const auto& info) { return std::string(info.param.type); });

TEST_F(PatternFaceTest, ReflectionTakesOnlyAPlanarReferenceAndShowsItsConeheadInItsStep) {
    // A sheet with one cylindrical face, to be refused at a step that wants a plane.
    const tag_t curved = hx::entity::find(hx::entity::create_body(part, true, {{JQ_SURF_CYLINDER, {}, {0, 0, 1}}}))->faces[0];
    // The curved face is offered first and the plane after it at the same step. Going back to step
    // 0 before OK leaves the reference step, so the conehead can be both shown and erased within
    // the run.
    hx::user()
        .select({faces[0]})
        .choose("Type", {"Reflection"})
        .set(kStepsItem, "4")
        .select({curved}).select({plane})
        .set(kStepsItem, "0")
        .press("OK");
    EXPECT_EQ(create(), UI_STEPS_OK);
    EXPECT_TRUE(journal().contains_fields("select.refused", {std::to_string(curved)}));
    EXPECT_TRUE(journal().contains("DFO_util_display_conehead", std::to_string(plane)));
    EXPECT_TRUE(journal().contains("DFO_util_erase_conehead", std::to_string(plane)));
    ASSERT_EQ(features(), 1);
    EXPECT_TRUE(OM_check_ptr_class(FREC_ask_parms_of_frec(last_feature()), Norvik::PATTERNFACE_MIRROR_PARMSClassId));
    skip_balance_check("undo marks");
}

TEST_F(PatternFaceTest, OkNeedsSeedFacesAndTheTypesReferences) {
    // The first OK fails without a seed, the second for lack of a Y reference. Changing to
    // Circular keeps the seed and the X axis, so the third passes with no further pick.
    hx::user()
        .press("OK")
        .select({faces[0]})
        .set(kStepsItem, "2")
        .select({x_axis})
        .press("OK")
        .choose("Type", {"Circular"})
        .press("OK");
    EXPECT_EQ(create(), UI_STEPS_OK);
    const auto checks = journal().named("steps.check");
    ASSERT_EQ(checks.size(), 2u) << "no seed; a rectangular pattern without its Y reference";
    // The leading field is the step the check points at, here the seed step.
    EXPECT_EQ(checks[0].fields.at(0), "0");
    EXPECT_EQ(features(), 1) << "circular: the X reference is its axis";
    EXPECT_TRUE(OM_check_ptr_class(FREC_ask_parms_of_frec(last_feature()), Norvik::PATTERNFACE_CIRC_PARMSClassId));
    skip_balance_check("undo marks");
}

TEST_F(PatternFaceTest, APatternMadeInPartIsReportedWithTheCounts) {
    const std::string message = "This operation has created 7 of 9 pattern faces.";
    struct Case {
        int room;
        bool reported;
    };
    // 7 of 9 made is told; all made, or none (the host reports that), is not.
    for (const Case c : {Case{7, true}, Case{9, false}, Case{0, false}}) {
        // The pattern asks for 3 by 3, so 9 faces. A room of 7 gives a partial result and the
        // message; 9 and 0 do not.
        hx::dfo::set_pattern_room(c.room);
        // The journal keeps growing over the three rounds, so the messages are counted from here.
        const std::size_t before = journal().count("message");
        rectangular().set("Number along XC", "3").set("Number along YC", "3").press("OK");
        // The message box waits for an answer, which is queued only in the round that brings one
        // up.
        if (c.reported) hx::user().answer(1);
        EXPECT_EQ(create(), UI_STEPS_OK) << c.room;
        const auto shown = journal().named("message");
        ASSERT_EQ(shown.size(), before + (c.reported ? 1 : 0)) << c.room;
        if (c.reported) {
            EXPECT_EQ(shown.back().fields.at(2), message);
        }
    }
    skip_balance_check("undo marks");
}

TEST_F(PatternFaceTest, TextsTheHostRefusesMakeNothingAndKeepTheDialog) {
    std::string shown;
    // 2.5 can be read but is not a whole number, and x+ is not a complete expression. Each OK is
    // refused and leaves the dialog open, so the script can type again and finally has to cancel.
    rectangular()
        .set("Number along XC", "2.5")
        .press("OK")
        .inspect([&] { shown = hx::dialog::current().item("Number along XC").value; })
        .set("Number along XC", "x+")
        .press("OK")
        .press("Cancel");
    EXPECT_EQ(create(), UI_STEPS_CANCEL);
    EXPECT_EQ(features(), 0);
    // The refused text stays in the field for the user to correct.
    EXPECT_EQ(shown, "2.5");
    EXPECT_EQ(journal().count("CMERR_print_error"), 2u);
    EXPECT_TRUE(journal().contains("CMERR_print_error", std::to_string(PTRN_ERR_BAD_NUMBER)));
}

TEST_F(PatternFaceTest, TheInstanceCommandsEditOpensTheDialogOnTheFeature) {
    rectangular().press("OK");
    ASSERT_EQ(create(), UI_STEPS_OK);
    std::string title;
    bool type_sensitive = true;
    std::vector<tag_t> seeds;
    // Nothing is changed before OK, so the title, type and seeds read here are what the edit
    // opened with.
    hx::user()
        .inspect([&] {
            const hx::dialog::DialogView view = hx::dialog::current();
            title = view.title;
            type_sensitive = view.item("Type").sensitive;
            seeds = view.at(kStepsItem).objects;
        })
        .press("OK");
    // The instance command passes its own component type, not the UICOMP_ptrn of the fixture.
    Norvik::UICOMP_iset iset;
    int response = 0;
    EXPECT_EQ(PTRN_ui_edit(&iset, last_feature(), &response), 0);
    EXPECT_EQ(response, UI_STEPS_OK);
    EXPECT_EQ(title, "Pattern Face");
    EXPECT_FALSE(type_sensitive);
    EXPECT_THAT(seeds, ElementsAre(faces[0]));
    // OK edits the feature even though no field was touched.
    EXPECT_EQ(journal().count("PTRN_edit"), 1u);
    skip_balance_check("undo marks");
}

}  // namespace
