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
#include "hxprefs/pman.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using namespace Norvik;
constexpr const char* hole_command = "Norvik::ModlFeatureUI::HolePackage";

class HoleSeriesTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        HOLE_SERIES_init_ui_method();
    }
    FixturePart part{"holes"};
    FEATURE_RECORD* feature(ParmsClassId cls) { return hx::feature::record(part.feature(cls, "Hole")); }
};

TEST_F(HoleSeriesTest, PackageTableRefusalShowsTheHostMessageAndStartsNothing) {
    FEATURE_RECORD* frec = feature(ModlFeature::HolePackageParmsClassId);
    struct Case {
        int form;
        const char* refusing;  // the table query answering non-zero, null: none
        const char* message;   // null: the command starts
        const char* title;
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
        hx::program("HOLE_PACKAGE_ask_hole_form").returns(c.form);
        hx::program(c.refusing).returns(1);
        if (c.message) hx::set_error_text(c.code, std::string("text ") + std::to_string(c.code));
        if (c.message) hx::user().answer(1);
        journal().clear();
        int result = 0;
        FMI_invoke_do_edit_dialog(frec, &result);
        if (c.message) {
            EXPECT_EQ(result, -3);
            EXPECT_FALSE(journal().contains("command.edit"));
            EXPECT_TRUE(journal().contains("MT_user_controlled_message", c.message));
            EXPECT_TRUE(journal().contains_fields(
                "message", {"user-controlled", c.title, "text " + std::to_string(c.code)}));
        } else {
            EXPECT_EQ(result, -2);
            EXPECT_TRUE(journal().contains_fields("command.edit", {hole_command}));
        }
        hx::clear_program(c.refusing);
    }
}

TEST_F(HoleSeriesTest, SeriesEditIsEnabledOnlyByTheDocumentedEnvironmentValues) {
    FEATURE_RECORD* series = feature(ModlFeature::HoleOrchestratorParmsClassId);
    hx::set_preference("Assemblies_AllowInterPart", 1);
    struct Case {
        const char* value;  // null: unset
        bool enabled;
    } cases[] = {{"TRUE", true}, {"1", true}, {"on", true}, {"true", true},
                 {"yes", false}, {"0", false}, {"", false}, {nullptr, false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        if (c.value) hx::set_environment("QJOV_ENABLE_HOLE_SERIES", c.value);
        else hx::unset_environment("QJOV_ENABLE_HOLE_SERIES");
        if (!c.enabled) hx::user().answer(1);
        hx::script_command(hole_command, -3);
        journal().clear();
        int result = 0;
        FMI_invoke_do_edit_dialog(series, &result);
        EXPECT_EQ(journal().contains("command.edit"), c.enabled);
        EXPECT_EQ(result, -3);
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
    hx::hole::set_series_children(FREC_ask_parms_of_frec(series), {child});
    hx::set_environment("QJOV_ENABLE_HOLE_SERIES", "1");
    hx::set_error_text(674735, "series table");
    hx::set_error_text(674776, "no inter-part");
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::vector<std::string> message;  // kind, title, first line
        int answer;                        // the callback's own answer
    } cases[] = {
        {"thread table", [] { hx::program("HolePackageAskThreadTableValid").returns(1); },
         {"user-controlled", "Screw Hole Series", "series table"}, 0},
        {"inter-part off", [] { hx::set_preference("Assemblies_AllowInterPart", 0); },
         {"error", "Screw Hole Series", "no inter-part"}, 0},
        {"closed part",
         [] {
             hx::set_preference("Assemblies_AllowInterPart", 1);
             hx::program("EnsurePartLoaded").returns(9);
         },
         {"error", "Screw Hole Series",
          "The Hole Series you are editing includes features in parts that are not open.",
          "Hint: Open all parts included in the Hole Series."},
         9},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        hx::clear_program("HolePackageAskThreadTableValid");
        c.arrange();
        hx::user().answer(1);
        journal().clear();
        int result = 0;
        EXPECT_EQ(FMI_invoke_do_edit_dialog(series, &result), c.answer);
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
    hx::hole::set_series_children(FREC_ask_parms_of_frec(series), {first, stub, 999999, last});
    EXPECT_EQ(FMI_invoke_highlight(series, true), 0);
    EXPECT_TRUE(journal().contains_fields("feature.highlight", {std::to_string(first), "on"}));
    EXPECT_TRUE(journal().contains_fields("feature.highlight", {std::to_string(last), "on"}));
    EXPECT_FALSE(journal().contains("feature.highlight", std::to_string(stub)));

    hx::program_next("FMI_invoke_highlight_as_class").returns(4);
    journal().clear();
    EXPECT_EQ(FMI_invoke_highlight(series, false), 4);
    EXPECT_EQ(journal().count("FMI_invoke_highlight_as_class"), 1u);
}

TEST_F(HoleSeriesTest, PackageInquireListsWithTheOptionWord) {
    FEATURE_RECORD* frec = feature(ModlFeature::HolePackageParmsClassId);
    int result = 0;
    FMI_invoke_inquire(frec, 6, nullptr, &result);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(journal().contains("HOLE_PACKAGE_list_information", "6"));
}

}  // namespace
