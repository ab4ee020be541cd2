// Hole-package and hole-series hooks: when the hole command may run, and
// what the user is told when it may not.
#include "frame/hole_series_ui.h"

#include <gmock/gmock.h>

#include "hxcore/environment.h"
#include "hxcore/error.h"
#include "hxdialog/uifw.h"
#include "hxfeature/fmi.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/feature_parms_queries.h"
#include "hxmessages/listing.h"
#include "hxpartdoc/assembly.h"
#include "hxpartdoc/update.h"
#include "hxprefs/pman.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using namespace Norvik;
// Drives the hole edit, inquire and highlight hooks through the FMI_invoke calls and checks
// whether the hole command starts, and with which feature. Scripted programs, preferences and
// environment values decide which check refuses, scripted answers press the message buttons, and
// the journal shows the outcome. In the edit tests a result of -2 means that the command ran with
// its default script, and -3 that the edit was refused, cancelled or scripted to end that way. The
// first fixture covers single packages and whole series; the second builds an assembly in which a
// hole is linked to a series in another part.
constexpr const char* hole_command = "Norvik::ModlFeatureUI::HolePackage";

// Shared by the tests on plain packages and on series. The part is a member and so exists before
// SetUp runs, while the hooks are installed only after the host's own SetUp.
class HoleSeriesTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        HOLE_SERIES_init_ui_method();
    }
    FixturePart part{"holes"};
    // Creates a new feature on every call, so a test keeps the returned record and doesn't ask
    // twice.
    FEATURE_RECORD* feature(ParmsClassId cls) { return hx::feature::record(part.feature(cls, "Hole")); }
};

TEST_F(HoleSeriesTest, PackageTableRefusalShowsTheHostMessageAndStartsNothing) {
    FEATURE_RECORD* frec = feature(ModlFeature::HolePackageParmsClassId);
    struct Case {
        // Decides which tables are consulted: in the rows below, form 4 is refused by either the
        // thread or the screw table, while form 3 ignores the screw table.
        int form;
        const char* refusing;  // the table query answering non-zero, null: none
        const char* message;   // null: the command starts
        const char* title;
        // The host's error text for this code is what the message must show.
        int code;
    } cases[] = {
        {5, "HolePackageAskDrillSizeTableValid", "Modeling_FeatureHoleCantEditDrillSizeHole", "Drill Size Hole", 674797},
        {1, "HolePackageAskScrewTableValid", "Modeling_FeatureHoleCantEditScrewClearanceHole", "Screw Clearance Hole",
         674733},
        {2, "HolePackageAskThreadTableValid", "Modeling_FeatureHoleCantEditThreadedHole", "Threaded Hole", 674734},
        {4, "HolePackageAskThreadTableValid", "Modeling_FeatureHoleCantEditHoleSeries", "Hole Series", 674735},
        {4, "HolePackageAskScrewTableValid", "Modeling_FeatureHoleCantEditHoleSeries", "Hole Series", 674735},
        {1, "HolePackageAskThreadTableValid", nullptr, nullptr, 0},  // another form's table does not matter
        {3, "HolePackageAskScrewTableValid", nullptr, nullptr, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.form) + " " + c.refusing);
        // The form is scripted, so one feature record serves all rows.
        hx::program("HOLE_PACKAGE_ask_hole_form").returns(c.form);
        hx::program(c.refusing).returns(1);
        // A text made from the code, such as "text 674733", proves that the message was looked up
        // by that code and not written out in the hook.
        if (c.message) hx::set_error_text(c.code, std::string("text ") + std::to_string(c.code));
        // An answer is queued only where a box is expected, so none is left over for a later row.
        if (c.message) hx::user().answer(1);
        journal().clear();
        int result = 0;
        FMI_invoke_do_edit_dialog(frec, &result);
        if (c.message) {
            // -3 goes with a refusal. The missing command entry below confirms that nothing was
            // started.
            EXPECT_EQ(result, -3);
            EXPECT_FALSE(journal().contains("command.edit"));
            EXPECT_TRUE(journal().contains("MT_user_controlled_message", c.message));
            EXPECT_TRUE(journal().contains_fields(
                "message", {"user-controlled", c.title, "text " + std::to_string(c.code)}));
        } else {
            EXPECT_EQ(result, -2);
            EXPECT_TRUE(journal().contains_fields("command.edit", {hole_command}));
        }
        // Needed between rows: the screw refusal of the second form 4 row would otherwise still be
        // active in the next row, where form 1 is expected to start.
        hx::clear_program(c.refusing);
    }
}

TEST_F(HoleSeriesTest, SeriesEditIsEnabledOnlyByTheDocumentedEnvironmentValues) {
    FEATURE_RECORD* series = feature(ModlFeature::HoleOrchestratorParmsClassId);
    // Inter-part access is on throughout, which leaves the environment variable as the only thing
    // that can refuse.
    hx::set_preference("Assemblies_AllowInterPart", 1);
    struct Case {
        const char* value;  // null: unset
        bool enabled;
    } cases[] = {{"TRUE", true}, {"1", true}, {"on", true}, {"true", true},
                 {"yes", false}, {"0", false}, {"", false}, {nullptr, false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        // Null removes the variable, which is a different case from setting it to a text that
        // doesn't enable.
        if (c.value) hx::set_environment("QJOV_ENABLE_HOLE_SERIES", c.value);
        else hx::unset_environment("QJOV_ENABLE_HOLE_SERIES");
        if (!c.enabled) hx::user().answer(1);
        // The command is scripted to end with -3, the same result a refusal gives. The journal,
        // not the result, therefore tells the two apart.
        hx::script_command(hole_command, -3);
        journal().clear();
        int result = 0;
        FMI_invoke_do_edit_dialog(series, &result);
        EXPECT_EQ(journal().contains("command.edit"), c.enabled);
        EXPECT_EQ(result, -3);
        // The message must appear exactly when the command doesn't, so each row checks both
        // directions.
        EXPECT_EQ(journal().contains_fields(
                      "message", {"user-controlled", "Screw Hole Series",
                                  "Set enviornment variable \"QJOV_ENABLE_HOLE_SERIES\" to edit the hole series"}),
                  !c.enabled);
        if (c.enabled) hx::clear_program(hole_command);
    }
}

TEST_F(HoleSeriesTest, SeriesRefusals) {
    FEATURE_RECORD* series = feature(ModlFeature::HoleOrchestratorParmsClassId);
    tag_t child = part.feature(ModlFeature::HolePackageParmsClassId, "Child");
    // The series needs a child, or the check for closed parts would have nothing to look at.
    hx::hole::set_series_children(FREC_ask_parms_of_frec(series), {child});
    // Opens the environment gate so that the later checks are reached.
    hx::set_environment("QJOV_ENABLE_HOLE_SERIES", "1");
    hx::set_error_text(674735, "series table");
    hx::set_error_text(674776, "no inter-part");
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::vector<std::string> message;  // kind, title, first line
        // Differs from the result: the first two refusals answer 0, while the closed part passes
        // on the code of the failed load.
        int answer;                        // the callback's own answer
    } cases[] = {
        {"thread table", [] { hx::program("HolePackageAskThreadTableValid").returns(1); },
         {"user-controlled", "Screw Hole Series", "series table"}, 0},
        {"inter-part off", [] { hx::set_preference("Assemblies_AllowInterPart", 0); },
         {"error", "Screw Hole Series", "no inter-part"}, 0},
        {"closed part",
         [] {
             // The case before switched this off. It must be on again, or the inter-part refusal
             // would come first and the part check would not be reached.
             hx::set_preference("Assemblies_AllowInterPart", 1);
             // The 9 must come back unchanged as the callback's answer.
             hx::program("EnsurePartLoaded").returns(9);
         },
         {"error", "Screw Hole Series",
          "The Hole Series you are editing includes features in parts that are not open.",
          "Hint: Open all parts included in the Hole Series."},
         9},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Runs before arrange, so the first case still gets its refusal while the later ones don't
        // inherit it.
        hx::clear_program("HolePackageAskThreadTableValid");
        c.arrange();
        hx::user().answer(1);
        journal().clear();
        int result = 0;
        EXPECT_EQ(FMI_invoke_do_edit_dialog(series, &result), c.answer);
        // The response is -3 in every case, whatever the callback itself answers.
        EXPECT_EQ(result, -3);
        EXPECT_FALSE(journal().contains("command.edit"));
        EXPECT_TRUE(journal().contains_fields("message", c.message));
    }
}

TEST_F(HoleSeriesTest, SeriesHighlightsItsLoadedChildrenUntilOneFails) {
    FEATURE_RECORD* series = feature(ModlFeature::HoleOrchestratorParmsClassId);
    tag_t first = part.feature(ModlFeature::HolePackageParmsClassId, "First");
    tag_t stub = part.feature(CM_STUB_PARMSClassId, "Unloaded");
    tag_t last = part.feature(ModlFeature::HolePackageParmsClassId, "Last");
    // Two usable holes surround an unloaded stub and a tag that belongs to no feature, so reaching
    // the last one proves that the bad entries are skipped and don't end the loop.
    hx::hole::set_series_children(FREC_ask_parms_of_frec(series), {first, stub, 999999, last});
    // Skipped children are not an error: the answer stays 0.
    EXPECT_EQ(FMI_invoke_highlight(series, true), 0);
    EXPECT_TRUE(journal().contains_fields("feature.highlight", {std::to_string(first), "on"}));
    EXPECT_TRUE(journal().contains_fields("feature.highlight", {std::to_string(last), "on"}));
    EXPECT_FALSE(journal().contains("feature.highlight", std::to_string(stub)));

    // Only the next call fails, so the first hole's answer is 4 and the second one's is normal.
    hx::program_next("FMI_invoke_highlight_as_class").returns(4);
    journal().clear();
    // Turning off unlights every hole lit, the failing one's answer first.
    EXPECT_EQ(FMI_invoke_highlight(series, false), 4);
    // Two calls for two lit holes: the loop goes on after the failure. The 4 is still returned, so
    // a later success doesn't overwrite it.
    EXPECT_EQ(journal().count("FMI_invoke_highlight_as_class"), 2u);
    EXPECT_TRUE(journal().contains_fields("feature.highlight", {std::to_string(last), "off"}));
}

TEST_F(HoleSeriesTest, PackageInquireListsWithTheOptionWord) {
    FEATURE_RECORD* frec = feature(ModlFeature::HolePackageParmsClassId);
    int result = 0;
    // The 6 is an arbitrary option word that must reach the listing call unchanged.
    FMI_invoke_inquire(frec, 6, nullptr, &result);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(journal().contains("HOLE_PACKAGE_list_information", "6"));
}

TEST_F(HoleSeriesTest, SeriesInquireListsEachChildByWhereItIs) {
    FEATURE_RECORD* series = feature(ModlFeature::HoleOrchestratorParmsClassId);
    // A second part, so that children can lie outside the part that holds the series.
    FixturePart other("bracket");
    tag_t here = part.feature(ModlFeature::HolePackageParmsClassId, "Here");
    tag_t elsewhere = other.feature(ModlFeature::LinkedHolePackageParmsClassId, "Elsewhere");
    tag_t stub_elsewhere = other.feature(CM_STUB_PARMSClassId, "Unloaded");
    const tag_t unknown = 999999;
    // One child for each route: same part, other part and loaded, other part but only a stub, and
    // a tag without any feature.
    hx::hole::set_series_children(FREC_ask_parms_of_frec(series), {here, elsewhere, stub_elsewhere, unknown});
    int result = 0;
    FMI_invoke_inquire(series, 3, nullptr, &result);
    EXPECT_EQ(result, 1);
    // Only the child in the series' own part gets the full package listing.
    EXPECT_EQ(journal().count("HOLE_PACKAGE_list_information"), 1u);
    // A loaded child of another part goes through the general feature display instead, and the
    // count below shows that the stub does not.
    EXPECT_TRUE(journal().contains_fields("JAX_INFORMATION_display_feature_details", {std::to_string(elsewhere), "0"}));
    EXPECT_EQ(journal().count("JAX_INFORMATION_display_feature_details"), 1u);
    // For children elsewhere the name of their part is asked, so the listing can say where they
    // are.
    EXPECT_TRUE(journal().contains_fields("PART_ask_part_name", {std::to_string(other.tag())}));
    EXPECT_TRUE(journal().contains("base_ListWin_OutputInteger", std::to_string(stub_elsewhere)));
    // An unknown tag is listed with this text and its number. It neither stops the inquiry nor
    // changes the result of 1.
    EXPECT_TRUE(journal().contains_fields("base_ListWin_OutputInteger",
                                          {"\"Component is not loaded for linked hole feature record\"",
                                           std::to_string(unknown)}));
}

// A linked package in the work component "bracket" of the assembly "assy";
// its series is defined in "plate", open in the assembly or not.
class LinkedHoleTest : public HostTest {
protected:
    // Opens both series gates and makes the bracket component the work part, so that each test
    // starts at the link handling. The parent query is scripted to return the series in "plate".
    void SetUp() override {
        HostTest::SetUp();
        HOLE_SERIES_init_ui_method();
        hx::set_environment("QJOV_ENABLE_HOLE_SERIES", "1");
        hx::set_preference("Assemblies_AllowInterPart", 1);
        hx::part::set_work_part(bracket.tag(), bracket_occ);
        hx::program("LINKED_HOLE_ask_parent_feature").returns(series_tag);
        hx::program("LINKED_HOLE_ask_xform").returns(77);
    }
    // Runs the edit hook on the linked package and returns its response. It also requires the
    // callback to answer 0, so tests that expect an exception call the hook directly.
    int edit() {
        int result = 0;
        EXPECT_EQ(FMI_invoke_do_edit_dialog(package, &result), 0);
        return result;
    }
    // Placing "plate" in the assembly is what makes the series reachable. Tests that skip this
    // call see it as defined in a part that is not open.
    tag_t open_plate() { return hx::part::create_occurrence(assy.tag(), plate.tag(), identity, origin); }

    static constexpr double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    static constexpr double origin[3] = {0, 0, 0};
    // Members are initialised in the order of declaration, so the three parts must stay above the
    // occurrence, the series and the package, which use their tags.
    FixturePart assy{"assy"};
    FixturePart plate{"plate"};
    FixturePart bracket{"bracket"};
    tag_t bracket_occ = hx::part::create_occurrence(assy.tag(), bracket.tag(), identity, origin);
    tag_t series_tag = plate.feature(ModlFeature::HoleOrchestratorParmsClassId, "Series");
    FEATURE_RECORD* package = hx::feature::record(bracket.feature(ModlFeature::LinkedHolePackageParmsClassId, "Hole"));
};

TEST_F(LinkedHoleTest, LinkDialogAnswersDecideWhatIsEdited) {
    open_plate();
    // Kind, title and text lines expected whenever the series can be reached. All three buttons
    // are tried against the same box.
    const std::vector<std::string> reachable{"warning", "Linked Hole Package",
                                             "The feature you have chosen to edit is part of a Hole Series.",
                                             "To edit the Hole Series, click \"Edit Hole Series\".",
                                             "To edit the Hole independently, click \"Break Link from Hole Series\"."};
    struct Case {
        int button;
        const char* edited;  // feature the hole command edits, null: none
        int result;
    } cases[] = {{1, "Hole", -2}, {2, "Series", -2}, {3, nullptr, -3}};
    // Button 1 edits the linked hole itself, button 2 the series it came from, and button 3 starts
    // nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        hx::user().answer(c.button);
        journal().clear();
        EXPECT_EQ(edit(), c.result);
        EXPECT_TRUE(journal().contains_fields("message", reachable));
        EXPECT_EQ(journal().contains("command.edit"), c.edited != nullptr);
        // The last command object is only looked at when a command ran; after button 3 it would
        // still be the one from the row before.
        if (c.edited) {
            EXPECT_EQ(hx::feature::name_of(static_cast<FEATURE_RECORD*>(hx::last_command_object())), c.edited);
        }
    }
}

TEST_F(LinkedHoleTest, SeriesIsEditedInItsOwnPartAndTheWorkComponentComesBack) {
    const tag_t plate_occ = open_plate();
    tag_t work_during = NULL_TAG;
    tag_t occ_during = NULL_TAG;
    // The callback runs while the command is active, the only moment when the switched work part
    // can be seen. The variables it fills are captured by reference and outlive the edit call.
    hx::script_command("Norvik::ModlFeatureUI::HolePackage", -3, [&] {
        work_during = CONTEXT_ask_work_part();
        occ_during = CONTEXT_ask_work_occ();
    });
    hx::user().answer(2);
    // The command's own -3 is handed back even though the series edit did start.
    EXPECT_EQ(edit(), -3);
    EXPECT_EQ(work_during, plate.tag());
    // The occurrence is checked as well as the part, since the series must be edited in the
    // context of this assembly.
    EXPECT_EQ(occ_during, plate_occ);
    EXPECT_EQ(CONTEXT_ask_work_part(), bracket.tag());
    EXPECT_EQ(CONTEXT_ask_work_occ(), bracket_occ);
    // The update lock is taken before the work component changes, and its earlier state is put
    // back afterwards.
    EXPECT_TRUE(journal().has_subsequence({"UPDATE_lock", "JA_PART_set_work_component_with_options",
                                           "UPDATE_set_lock_state"}));
}

TEST_F(LinkedHoleTest, FailuresRestoreTheWorkComponentAndLockBeforeRethrowing) {
    const tag_t plate_occ = open_plate();
    // Each row breaks a different step: the command itself, the switch to the series' part, and
    // the switch back.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        int code;
        const char* location;  // null: none added
    } cases[] = {
        {"series edit throws", [] { hx::program_next("UIFW_edit_command").throws(674900); }, 674900, nullptr},
        {"component fails to open",
         [&] { hx::part::fail_component_load(plate_occ, 1); },
         674716, "ModlFeatureUI_HoleOrchestrator:285"},
        {"work component cannot be restored",
         [&] { hx::part::fail_component_load(bracket_occ, 0); },
         674716, "ModlFeatureUI_HoleOrchestrator:301"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        hx::user().answer(2);
        int result = 0;
        try {
            FMI_invoke_do_edit_dialog(package, &result);
            // A normal return would skip the catch block and its checks, so it has to count as a
            // failure here.
            ADD_FAILURE() << "no exception";
        } catch (const Error::Exception& e) {
            EXPECT_EQ(e.askCode(), c.code);
            if (c.location) {
                EXPECT_THAT(e.askLocations(), ::testing::HasSubstr(c.location));
            }
        }
        // The lock must be back at 0 on every route, even when the work component could not be
        // restored.
        EXPECT_EQ(UPDATE_ask_lock_state(), 0);
        // The last row makes this very restoration fail, so the bracket can't be expected to be
        // current there.
        if (std::string(c.what) != "work component cannot be restored") {
            EXPECT_EQ(CONTEXT_ask_work_occ(), bracket_occ);
        }
        // Puts the bracket back by hand, so that each row starts from the same work component
        // whatever the last one left.
        hx::part::set_work_part(bracket.tag(), bracket_occ);
    }
}

TEST_F(LinkedHoleTest, SeriesInAClosedPartOffersOnlyToBreakTheLink) {
    // No occurrence of "plate" in the assembly: the series is out of reach.
    struct Case {
        int source_state;
        // When set, the dialog adds a line saying that breaking the link changes the direction
        // option.
        bool direction_changes;
        std::vector<std::string> lines;
    } cases[] = {
        {1, false,
         {"The feature you have chosen to edit is part of a Hole Series \nthat is defined in a part which is not open",
          "To edit the Hole Series, open \"plate_source\".",
          "To edit the Hole independently, click \"Break Link from Hole Series\"."}},
        {0, true,
         {"The feature you have chosen to edit is part of a Hole Series \nthat is defined in a part which is not open",
          "To edit the Hole independently, click \"Break Link from Hole Series\".",
          "Breaking the link will change the direction option to \"Along Vector\", results may change."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source_state);
        // State 1 yields the line that asks the user to open "plate_source"; with state 0 that
        // line is left out.
        hx::hole::set_link_source(FREC_ask_parms_of_frec(package), c.source_state, "plate_source");
        hx::program("HOLE_PACKAGE_ask_direction_not_along_vector").returns(c.direction_changes);
        // Button 3 declines here too, even though the dialog has no offer to edit the series.
        hx::user().answer(3);
        journal().clear();
        EXPECT_EQ(edit(), -3);
        std::vector<std::string> expected{"warning", "Linked Hole Package"};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        const auto shown = journal().named("message");
        ASSERT_EQ(shown.size(), 1u);
        // Compares the whole list, not just some fields, so an extra line, such as an offer to
        // edit the series, fails the test.
        EXPECT_EQ(shown[0].fields, expected);
    }
}

TEST_F(LinkedHoleTest, LinkedPointSectionGoesStraightToTheCommandUnlessTheDirectionChanges) {
    hx::program("HOLE_PACKAGE_ask_point_section_linked").returns(1);
    // With a linked point section and no change of direction there is nothing to ask, so no answer
    // is queued.
    EXPECT_EQ(edit(), -2);
    EXPECT_FALSE(journal().contains("message"));
    EXPECT_TRUE(journal().contains("command.edit"));

    // The point section is still scripted as linked. Only the direction differs from the first
    // half, so the new message is due to it alone.
    hx::program("HOLE_PACKAGE_ask_direction_not_along_vector").returns(1);
    // Declining must stop the command that started without a question a moment ago.
    hx::user().answer(3);
    journal().clear();
    EXPECT_EQ(edit(), -3);
    EXPECT_TRUE(journal().contains_fields(
        "message", {"warning", "Linked Hole Package",
                    "Direction option will change to \"Along Vector\", results may change."}));
    EXPECT_FALSE(journal().contains("command.edit"));
}

TEST_F(LinkedHoleTest, TableRefusalComesBeforeTheLinkDialog) {
    hx::program("HOLE_PACKAGE_ask_hole_form").returns(1);
    hx::program("HolePackageAskScrewTableValid").returns(1);
    // Acknowledges the table's refusal. It is the only answer queued, as no link dialog should
    // follow.
    hx::user().answer(1);
    EXPECT_EQ(edit(), -3);
    // The parent isn't even looked up, which proves the order of the checks and not only their
    // outcome.
    EXPECT_FALSE(journal().contains("LINKED_HOLE_ask_parent_feature"));
    EXPECT_FALSE(journal().contains("command.edit"));
}

}  // namespace
