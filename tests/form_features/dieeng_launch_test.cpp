// The die-engineering edit launchers: where the edit of each feature class
// goes, what an application that cannot load or a tire body tells the user,
// where the weld UI library is loaded from, and the curve-class highlight.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "form_features/dieeng_launch.h"
#include "hxcore/environment.h"
#include "hxcore/error.h"
#include "hxcore/file_root.h"
#include "hxdialog/uifw.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec.h"
#include "hxpartdoc/part.h"
#include "hxvehicle/die_design.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

constexpr int kPassedResponse = 7;

class DieLaunchTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("die");
        DIEENG_init_ui_method();
    }

    // Edits a new feature of the class as the host does; the response it
    // ends with (the host passes kPassedResponse).
    int edit(const char* class_name) {
        const tag_t feature =
            hx::feature::create_feature(part, {hx::feature::parms_class_of_name(class_name), class_name, {}});
        int response = kPassedResponse;
        EXPECT_EQ(FMI_invoke_do_edit_dialog(hx::feature::record(feature), &response), 0);
        return response;
    }

    tag_t part = NULL_TAG;
};

// Where each class's edit goes: a host command started, or the dialog of the
// application that loads for it; and the response the edit ends with.
struct RouteCase {
    const char* parms_class;
    const char* command;      // null: none started
    const char* application;  // null: none loaded
    int response;
};

void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.parms_class; }

class DieRouteTest : public DieLaunchTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(DieRouteTest, EditGoesWhereTheClassBelongs) {
    const RouteCase& c = GetParam();
    hx::script_command("Norvik::ModlSurfaceUI::Ribbon", 3);
    EXPECT_EQ(edit(c.parms_class), c.response);
    if (c.command)
        EXPECT_TRUE(journal().contains("UIFW_edit_command", hx::quoted(c.command)));
    else
        EXPECT_FALSE(journal().contains("UIFW_edit_command"));
    if (c.application) {
        EXPECT_TRUE(journal().contains_fields("application.loaded", {c.application}));
        EXPECT_TRUE(journal().contains_fields("application.edit", {c.application}));
    } else {
        EXPECT_FALSE(journal().contains("application.loaded"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Classes, DieRouteTest,
    ::testing::Values(RouteCase{"DIE_BODY_PARMS", nullptr, "die engineering", 3},
                      RouteCase{"DIE_CURVE_PARMS", nullptr, "die engineering", 3},
                      RouteCase{"DIE_DRBD_PARMS", nullptr, "die engineering", 3},
                      RouteCase{"DieEng::TrimLineDevelopment", nullptr, "die engineering", 3},
                      RouteCase{"DieEng::QuickBinder", nullptr, "die engineering", 3},
                      RouteCase{"DIEDES_BODY_PARMS", nullptr, "die design", 3},
                      RouteCase{"DIEDES_CURVE_PARMS", nullptr, "die design", 3},
                      RouteCase{"DIEDES_GENERIC_BODY_PARMS", nullptr, "die design", 3},
                      RouteCase{"DIE_TRMSTL_PARMS", "Norvik::ModlSurfaceUI::Ribbon", nullptr, 3},
                      RouteCase{"VD::PedestrianProtection", "Norvik::VDUI::PedestrianProtection", nullptr, -2},
                      RouteCase{"FILLWELD_PARMS", "Norvik::WeldUI::Fillet", nullptr, -2},
                      RouteCase{"VD::TireEnvelope", "Norvik::VDUI::TireEnvelope", nullptr, -2}));

// What the user is told instead, and the response left as the host passed it.
struct RefusalCase {
    const char* parms_class;
    const char* program;  // the host call answering `answer`
    int answer;
    const char* title;    // null: nothing shown
    const char* line;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.parms_class << " " << c.program << " " << c.answer; }

class DieRefusalTest : public DieLaunchTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(DieRefusalTest, ResponseStaysAsPassed) {
    const RefusalCase& c = GetParam();
    hx::program(c.program).returns(c.answer);
    if (c.title) hx::user().answer(1);
    EXPECT_EQ(edit(c.parms_class), kPassedResponse);
    if (c.title)
        EXPECT_TRUE(journal().contains_fields("message", {"error", c.title, c.line}));
    else
        EXPECT_FALSE(journal().contains("message"));
    EXPECT_FALSE(journal().contains("UIFW_edit_command"));
    EXPECT_FALSE(journal().contains("application.edit"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DieRefusalTest,
    ::testing::Values(
        RefusalCase{"DIE_BODY_PARMS", "MB_run_post_actions", 0, "Die Engineering",
                    "Die Engineering functions not available"},
        RefusalCase{"DIEDES_BODY_PARMS", "MB_run_post_actions", 0, "Die Design", "Die Design functions not available"},
        RefusalCase{"VD::TireEnvelope", "TireEnvelope_Is", 2, "Tire Body Edit", "Cannot edit tire body feature directly."},
        RefusalCase{"VD::TireEnvelope", "TireEnvelope_Is", 0, nullptr, nullptr}));

// Where the weld UI library is loaded from: the folder QJWELD_DIR names, when
// it is absolute and normalised and the library is there. The weld command
// starts in every case.
struct WeldCase {
    const char* name;
    const char* folder;  // below the file system's root, or as given when not starting with "@"
    bool library_present;
    bool loaded;
    const char* log;     // the start of the log line; null: none
};

void PrintTo(const WeldCase& c, std::ostream* os) { *os << c.name; }

class WeldLibraryTest : public DieLaunchTest, public ::testing::WithParamInterface<WeldCase> {};

TEST_P(WeldLibraryTest, LoadsOnlyFromAnAbsoluteFolderThatHoldsIt) {
    const WeldCase& c = GetParam();
    std::string folder = c.folder ? c.folder : "";
    if (!folder.empty() && folder[0] == '@') folder = hx::files::root() + "/" + folder.substr(1);
    if (c.folder) hx::set_environment("QJWELD_DIR", folder);
    const std::string library = folder + "/application/hxweldui.dll";
    if (c.library_present) {
        ASSERT_TRUE(hx::files::write_lines(hx::files::root() + "/weld/application/hxweldui.dll", {"x"}));
    }
    EXPECT_EQ(edit("FILLWELD_PARMS"), -2);
    EXPECT_EQ(journal().contains("LDR_LoadModule", hx::quoted(library)), c.loaded);
    EXPECT_EQ(journal().contains_fields("module.loaded", {library}), c.loaded);
    const std::vector<std::string>& log = hx::system_log();
    if (c.log) {
        ASSERT_EQ(log.size(), 1u);
        EXPECT_THAT(log[0], ::testing::StartsWith(c.log));
    } else {
        EXPECT_TRUE(log.empty());
    }
    EXPECT_TRUE(journal().contains("UIFW_edit_command", hx::quoted("Norvik::WeldUI::Fillet")));
}

INSTANTIATE_TEST_SUITE_P(
    Folders, WeldLibraryTest,
    ::testing::Values(WeldCase{"absolute", "@weld", true, true, nullptr},
                      WeldCase{"library_missing", "@weld", false, false, "Weld UI library not loaded: \""},
                      WeldCase{"relative", "weld", true, false, "Weld UI library not loaded: QJWELD_DIR \"weld\""},
                      WeldCase{"climbing", "@weld/../weld", true, false, "Weld UI library not loaded: QJWELD_DIR"},
                      WeldCase{"dot", "@./weld", true, false, "Weld UI library not loaded: QJWELD_DIR"},
                      WeldCase{"unset", nullptr, true, false, "Weld UI library not loaded: QJWELD_DIR \"\""}));

TEST_F(DieLaunchTest, CurveClassesHighlightAsFeatureThenAsCurveFeature) {
    const tag_t feature = hx::feature::create_feature(part, {Norvik::DIE_BODY_CURVE_PARMSClassId, "Trim Curves", {}});
    journal().clear();
    EXPECT_EQ(FMI_invoke_highlight(hx::feature::record(feature), true), 0);
    const std::vector<hx::JournalEntry> calls = journal().named("FMI_invoke_highlight_as_class");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].fields.at(1), std::to_string(Norvik::FEATURE_PARMSClassId));
    EXPECT_EQ(calls[1].fields.at(1), std::to_string(Norvik::FEATURE_CURVE_PARMSClassId));
    EXPECT_EQ(calls[1].fields.at(2), "1");
}

}  // namespace
