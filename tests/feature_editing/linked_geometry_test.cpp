// Edit of extracted and linked geometry: the registration table, the
// launchers, and the dialog of a rule-instantiated extract curve (picks,
// Break Link, Flip, labels, the ways out and Link To New Part).
#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <vector>

#include "feature_editing/ui_extract.h"
#include "feature_editing/ui_extract_curve_edit.h"
#include "hxcore/error.h"
#include "hxcore/user_name.h"
#include "hxdialog/mt_inspect.h"
#include "hxentity/entity.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec_query.h"
#include "hxmodel/extract_link.h"
#include "hxpartdoc/vesko_display.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Each test programs the host's answers by function name, queues the user's steps, and then makes
// one call that runs the whole command. Answers and steps therefore have to be in place before
// that call, and an inspect step is the way to look at the dialog while it is open. Afterwards the
// test checks the returned code, the result value and the journal of host calls. The first fixture
// covers which edit function and which edit flag a class gets. The second works on one extract
// curve whose source can be replaced, flipped or cut off.
constexpr const char* kTitle = "Edit Extract Curve";

// Keeps the journal order and drops other host calls, so a test can compare the complete sequence
// of registrations with a plain list.
std::vector<std::string> registration_calls(const hx::Journal& journal) {
    std::vector<std::string> names;
    for (const hx::JournalEntry& e : journal.entries())
        if (e.name == "FMI_set_do_edit_dialog" || e.name == "FMA_set_can_be_edited") names.push_back(e.name);
    return names;
}

// Field 0 of a registration entry is the class id as text, which is why the tests compare it with
// std::to_string of an id.
std::vector<std::string> classes_of_calls(const hx::Journal& journal, const std::string& name) {
    std::vector<std::string> fields;
    for (const hx::JournalEntry& e : journal.named(name)) fields.push_back(e.fields.at(0));
    return fields;
}

class ExtractRegistrationTest : public HostTest {};

TEST_F(ExtractRegistrationTest, ExtractHooksFirstThenFlagsInTableOrder) {
    UI_EXTRACT_init_methods();
    const auto table = brevel::linked_geometry::extract_registrations();
    // The expected sequence is derived from the table itself, so a new row changes it
    // automatically; the fixed counts further down are what must be adjusted by hand.
    std::vector<std::string> expected;
    std::size_t hooks = 0, flags = 0;
    for (const auto& row : table) hooks += row.edit_hook != nullptr;
    // The value -1 means that the row sets no flag. A 0 is a real flag, one that forbids editing,
    // and has to be counted.
    for (const auto& row : table) flags += row.can_be_edited != -1;
    expected.insert(expected.end(), hooks, "FMI_set_do_edit_dialog");
    expected.insert(expected.end(), flags, "FMA_set_can_be_edited");
    EXPECT_EQ(registration_calls(journal()), expected);
    // The string class sets no flag; the extract-xx class gets no hook and
    // may not be edited.
    EXPECT_EQ(hooks, 8u);
    // Equal counts do not mean equal classes: the string class has a hook without a flag, the
    // extract-xx class a flag without a hook.
    EXPECT_EQ(flags, 8u);
    const auto flagged = classes_of_calls(journal(), "FMA_set_can_be_edited");
    const auto hooked = classes_of_calls(journal(), "FMI_set_do_edit_dialog");
    // Flags are set in table order, so the last flagged class shows that the extract-xx row closes
    // the table.
    EXPECT_EQ(flagged.back(), std::to_string(Norvik::EXTRACT_xx_parmsClassId));
    EXPECT_THAT(hooked, ::testing::Not(::testing::Contains(std::to_string(Norvik::EXTRACT_xx_parmsClassId))));
    EXPECT_THAT(flagged, ::testing::Not(::testing::Contains(std::to_string(Norvik::EXTRACT_string_parmsClassId))));
    EXPECT_TRUE(journal().contains("FMA_set_can_be_edited", std::to_string(Norvik::EXTRACT_xx_parmsClassId) + ", 0"));
}

// The three body classes are registered in pairs, hook then flag, unlike the extract table with
// its two separate passes. The order in the list is therefore part of the check.
TEST_F(ExtractRegistrationTest, BodyHooksClassByClass) {
    UI_EXTRBDY_init_methods();
    EXPECT_EQ(registration_calls(journal()),
              (std::vector<std::string>{"FMI_set_do_edit_dialog", "FMA_set_can_be_edited", "FMI_set_do_edit_dialog",
                                        "FMA_set_can_be_edited", "FMI_set_do_edit_dialog", "FMA_set_can_be_edited"}));
}

TEST_F(ExtractRegistrationTest, EachLauncherStartsItsCommandWithTheAnswerAsResult) {
    // Both registrations must run first, because the invocation below finds the launcher through
    // the hook set for the feature's class.
    UI_EXTRACT_init_methods();
    UI_EXTRBDY_init_methods();
    FixturePart part("launched");
    struct Case {
        const Norvik::OM::ClassId* parms_class;
        // The answer to the promotion query. It is true for the face row alone, which then has to
        // start the promotion command.
        bool promotion;
        const char* command;
    };
    const Case cases[] = {
        {&Norvik::EXTRACT_point_parmsClassId, false, "Norvik::ModlFeatureUI::VeskoPoint"},
        {&Norvik::EXTRACT_route_port_parmsClassId, false, "Norvik::ModlFeatureUI::VeskoRouting"},
        {&Norvik::EXTRACT_string_parmsClassId, false, "Norvik::ModlCurveUI::CompositeCurve"},
        {&Norvik::DATUM_plane_extract_parmsClassId, false, "Norvik::ModlFeatureUI::VeskoDatum"},
        {&Norvik::DATUM_axis_extract_parmsClassId, false, "Norvik::ModlFeatureUI::VeskoDatum"},
        {&Norvik::ModlFeature::ExtractFacetParmsClassId, false, "Norvik::ModlFeatureUI::LinkedFacet"},
        {&Norvik::EXTRBDY_feature_parmsClassId, false, "Norvik::ModlFeatureUI::ExtractFace"},
        {&Norvik::EXTRACT_face_parmsClassId, true, "Norvik::ModlFeatureUI::Promotion"},
        {&Norvik::ModlFeature::ExtractFaceParmsClassId, false, "Norvik::ModlFeatureUI::ExtractFace"},
        // Not a rule-instantiated extract curve: the composite-curve command.
        {&Norvik::EXTRACT_curve_parmsClassId, false, "Norvik::ModlCurveUI::CompositeCurve"},
        {&Norvik::ModlCurve::ExtractCurvesParmsClassId, false, "Norvik::ModlCurveUI::CompositeCurve"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Without this, the command of an earlier row could satisfy the check; several rows share
        // the same command name.
        journal().clear();
        // Programmed again for each row, so that the yes given for the promotion row does not
        // carry over to the rows after it.
        hx::program("PROM_is_prom_feature_frec").returns(c.promotion ? 1 : 0);
        hx::program("UIFW_edit_command").returns(7);
        const tag_t feature = part.feature(*c.parms_class, "Extract");
        int result = 0;
        EXPECT_EQ(FMI_invoke_do_edit_dialog(FREC_ask_frec_of_tag(feature), &result), 0);
        // The launcher returns 0 for success and passes the command's own answer, 7 here, through
        // the result. Different values show that the two are not mixed up.
        EXPECT_EQ(result, 7);
        EXPECT_TRUE(journal().contains("UIFW_edit_command", std::string("\"") + c.command + "\""));
        // A launcher hands over to a host command and must not open the extract curve dialog as
        // well.
        EXPECT_FALSE(journal().contains("mtDialogExtended"));
    }
}

// Sets up an extract curve feature with its present curve and two spare curves to pick. The
// programmed answers describe a rule-instantiated extract, which is the case the dialog is for;
// single tests add or override answers.
class ExtractCurveEditTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part.emplace("linking");
        curve = hx::entity::create_curve(part->tag(), ENTITY_TYPE_LINE);
        first = hx::entity::create_curve(part->tag(), ENTITY_TYPE_LINE);
        second = hx::entity::create_curve(part->tag(), ENTITY_TYPE_LINE);
        feature = FREC_ask_frec_of_tag(part->feature(Norvik::EXTRACT_curve_parmsClassId, "Extract Curve"));
        // The launcher test leaves this unanswered, and the same feature class then goes to the
        // composite-curve command.
        hx::program("KLINK_is_object_instantiated").returns(1);
        hx::program("Norvik::EXTRACT_curve_parms::GetCurve").returns(curve);
        hx::program("EXTRACT_is_curve_frec").returns(1);
        hx::program("SO_ask_parms").returns(77);
    }
    // The return value is an error code, 0 when all went well. The way out comes through the
    // result: 2 for Cancel, 3 for OK.
    int edit(int* result) { return ui_extract_curve_edit(feature, result); }
    // Asked for anew at each use, so an inspect step sees the state left by the steps queued
    // before it.
    hx::dialog::DialogView dialog() { return hx::dialog::current(); }

    std::optional<FixturePart> part;
    tag_t curve = NULL_TAG, first = NULL_TAG, second = NULL_TAG;
    Norvik::FEATURE_RECORD* feature = nullptr;
};

// Cancel is a normal end: the error code stays 0, the result is 2 and the curve's definition is
// not touched.
TEST_F(ExtractCurveEditTest, ExtractedCurveOpensWithAtTimestampOnAndFixed) {
    hx::user()
        .inspect([&] {
            const auto d = dialog();
            EXPECT_EQ(d.title, kTitle);
            EXPECT_EQ(d.item("At Timestamp").value, "1");
            EXPECT_FALSE(d.item("At Timestamp").sensitive);
            EXPECT_TRUE(d.at(5).entries.empty()) << "no feature list until Linked is chosen";
        })
        .press("Cancel");
    int result = 0;
    EXPECT_EQ(edit(&result), 0);
    EXPECT_EQ(result, 2);
    EXPECT_FALSE(journal().contains("CURVE_extract_set_definition"));
    EXPECT_TRUE(journal().contains("FMI_invoke_highlight"));
}

// The dialog holds one source at a time, so a second pick replaces the first. Removing it must
// lead back to the feature's own state, which here is a broken link, and not to the first pick.
TEST_F(ExtractCurveEditTest, SecondPickKeepsNewestAndRemovalRestoresBrokenStateAndLabels) {
    hx::program("Norvik::EXTRACT_curve_parms::IsLinkBroken").returns(1);
    // Filled by the first inspect step and compared by the last. They live outside the steps
    // because these run later, inside the edit call.
    std::string broken_parent, broken_part;
    hx::user()
        .inspect([&] {
            broken_parent = dialog().at(0).label;
            broken_part = dialog().at(1).label;
            EXPECT_THAT(broken_parent, ::testing::StartsWith("(Broken Link) "));
            EXPECT_FALSE(dialog().item("Break Link").sensitive) << "an already broken link offers no Break Link";
            EXPECT_FALSE(dialog().item("Flip Curve Direction").sensitive);
        })
        .select({first})
        .select({second})
        .inspect([&] {
            // Item 11 holds the picked objects; the first curve has to be gone from it.
            EXPECT_EQ(dialog().at(11).objects, std::vector<tag_t>{second});
            EXPECT_THAT(dialog().at(0).label, ::testing::Not(::testing::StartsWith("(Broken Link)")));
            EXPECT_TRUE(dialog().item("Flip Curve Direction").sensitive);
        })
        .deselect({second})
        .inspect([&] {
            // The state from before the first pick, not the first pick's.
            EXPECT_EQ(dialog().at(0).label, broken_parent);
            EXPECT_EQ(dialog().at(1).label, broken_part);
            EXPECT_FALSE(dialog().item("Flip Curve Direction").sensitive);
        })
        .press("OK");
    int result = 0;
    EXPECT_EQ(edit(&result), 0);
    // OK is still reported as 3 although no pick is left and nothing is applied.
    EXPECT_EQ(result, 3);
    EXPECT_FALSE(journal().contains("Norvik::EXTRACT_curve_parms::BreakLink")) << "the link was broken already";
    EXPECT_FALSE(journal().contains("CURVE_extract_set_definition"));
}

// The flip is pressed before the break on purpose: a pending flip has to be dropped once the link
// is to be broken.
TEST_F(ExtractCurveEditTest, BreakLinkThenOkBreaksOnceAndPrefixesTheLabels) {
    std::string parent_before;
    hx::user()
        .inspect([&] { parent_before = dialog().at(0).label; })
        .press("Flip Curve Direction")
        .press("Break Link")
        .inspect([&] {
            EXPECT_EQ(dialog().at(0).label, "(Broken Link) " + parent_before);
            EXPECT_FALSE(dialog().item("Break Link").sensitive);
            EXPECT_FALSE(dialog().item("Flip Curve Direction").sensitive);
        })
        .press("OK");
    int result = 0;
    EXPECT_EQ(edit(&result), 0);
    EXPECT_EQ(result, 3);
    EXPECT_EQ(journal().count("Norvik::EXTRACT_curve_parms::BreakLink"), 1u);
    EXPECT_EQ(journal().count("Norvik::EXTRACT_curve_parms::RemoveSourceParents"), 1u);
    EXPECT_FALSE(journal().contains("CURVE_extract_set_definition"));
    EXPECT_FALSE(journal().contains("Norvik::EXTRACT_curve_parms::SetReversed")) << "no flip applied when broken";
    EXPECT_TRUE(journal().contains("Norvik::Assy::Vesko::UpdateUtils::SetUserApprovedDelete"));
    // The journal shows that the approval was given during the edit, and this shows that it does
    // not outlast it. Left on, it would also cover later deletions.
    EXPECT_FALSE(hx::extract_link::delete_approved()) << "the approval for deletions is taken back";
}

// What an edit applied stays with the feature: the next edit reads it back.
TEST_F(ExtractCurveEditTest, AFlipAndABrokenLinkStayWithTheFeatureForTheNextEdit) {
    // Neither the reversed state nor the broken state is programmed in this test, so what the
    // parameters report comes from the edits themselves.
    auto* parms = static_cast<Norvik::EXTRACT_curve_parms*>(FREC_ask_parms_of_frec(feature));
    int result = 0;
    hx::user().press("Flip Curve Direction").press("OK");
    EXPECT_EQ(edit(&result), 0);
    EXPECT_TRUE(parms->GetReversed());
    hx::user().press("Break Link").press("OK");
    EXPECT_EQ(edit(&result), 0);
    EXPECT_TRUE(parms->IsLinkBroken());
    std::string label;
    // Starts as true so that the check at the end fails if the inspect step never runs.
    bool break_offered = true;
    hx::user()
        .inspect([&] {
            label = dialog().at(0).label;
            break_offered = dialog().item("Break Link").sensitive;
        })
        .press("Cancel");
    edit(&result);
    // Searching backwards from position 0 can match at the very start only, which makes this a
    // prefix test.
    EXPECT_EQ(label.rfind("(Broken Link) ", 0), 0u) << label;
    EXPECT_FALSE(break_offered);
}

TEST_F(ExtractCurveEditTest, LabelsLongerThan132CharactersAreCut) {
    // The prefix "Parent: " takes 8 characters, so the full label would have 208. Cut at 132, it
    // keeps 124 letters of the name.
    const std::string long_name(200, 'n');
    Norvik::OM::UserObjectName::Set(first, long_name.c_str());
    hx::user()
        .select({first})
        .inspect([&] {
            EXPECT_EQ(dialog().at(0).label.size(), 132u);
            EXPECT_THAT(dialog().at(0).label, ::testing::StartsWith("Parent: nnn"));
        })
        .press("Cancel");
    int result = 0;
    edit(&result);
    EXPECT_EQ(result, 2);
}

// With no curve picked, the source is the one the host names as the defining entity. The expected
// call carries the extract's curve, that source and the identity transform, 4242 here.
TEST_F(ExtractCurveEditTest, PositionIndependentWithoutPickRelinksTheSourceAtTheIdentity) {
    hx::program("IP_ask_defining_entity_of_so").returns(first);
    hx::program("XFORM_create_identity_pilo_xform").returns(4242);
    hx::user().set("Make Position Independent", "1").press("OK");
    int result = 0;
    edit(&result);
    EXPECT_EQ(result, 3);
    EXPECT_TRUE(journal().contains("CURVE_extract_set_definition",
                                   std::to_string(curve) + ", 1, " + std::to_string(first) + ", 4242"));
}

// The code of a host exception becomes the return value instead of leaving the function. The
// temporary assembly opened for the other part must be closed on this path too.
TEST_F(ExtractCurveEditTest, ExceptionReturnsItsCodeWithLayoutAndTemporaryAssemblyGone) {
    hx::program("EXTRACT_is_extracted_pilo").returns(1);
    hx::program("MENU_select_part_filename").returns(2).out(2, part->tag());  // the part chosen
    hx::program("CURVE_extract_set_definition").throws(4711);
    hx::user()
        .inspect([&] { EXPECT_FALSE(dialog().item("Make Position Independent").sensitive); })
        .press("Link To New Part")
        .inspect([] { EXPECT_EQ(hx::vesko::open_temporary_assemblies(), 1); })
        .select({second})
        .press("OK");
    int result = 0;
    EXPECT_EQ(edit(&result), 4711);
    EXPECT_EQ(hx::vesko::open_temporary_assemblies(), 0);
    EXPECT_TRUE(journal().contains("base_Part_Close"));
}

// The dialog ends without a further user step when the display assembly fails, and the failure
// code 81 is returned.
TEST_F(ExtractCurveEditTest, TemporaryAssemblyThatCannotBeMadeIsReported) {
    hx::program("EXTRACT_is_extracted_pilo").returns(1);
    hx::program("MENU_select_part_filename").returns(2);
    hx::program("UI_VESKO__create_temp_display_assy").returns(81);
    hx::user().press("Link To New Part");
    int result = 0;
    EXPECT_EQ(edit(&result), 81);
    EXPECT_TRUE(journal().contains("syslog"));
    EXPECT_EQ(hx::vesko::open_temporary_assemblies(), 0);
}

}  // namespace
