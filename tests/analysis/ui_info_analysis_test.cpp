// The Analysis menu's entry codes and the B-surface and spline information
// tools it starts: which command each code runs inside which bracket and
// scope, on every way out; the tools' options, selection and listing frame.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "analysis/info_interactive.h"
#include "analysis/ui_info_analysis.h"
#include "hxcore/environment.h"
#include "hxdialog/mt_inspect.h"
#include "hxdialog/ui_special.h"
#include "hxentity/entity.h"
#include "hxdisplay/srfanl.h"
#include "hxmessages/listing.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

class AnalysisMenuTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part.emplace("analysed");
    }
    void run(int code) { bcb_Info_Analysis(0, &code, nullptr); }
    std::optional<FixturePart> part;
};

// The bracket, the scope and the command of each code, in this order.
TEST_F(AnalysisMenuTest, EachCodeRunsItsCommandInsideItsBracketAndScope) {
    struct Case {
        int code;
        bool special;            // qjUIbeginSpecial, else qjUIbeginException
        bool scope;              // the default scope pushed across parts
        std::string command;     // the host call the command makes ("" none)
        std::string fragment;
    };
    const Case cases[] = {
        {0, false, true, "UIFW_create_command", "GeometricProperties"},
        {17, true, true, "UIFW_create_command", "SectionInertiaAnalysis"},
        {16, false, true, "UIFW_create_command", "DeviationChecking"},  // the classic analyses' own
        {10, false, true, "", ""},
        {15, false, true, "", ""},
        {8, true, false, "mtDialog", "Spline Analysis"},
        {9, true, false, "mtDialog", "B-Surface Analysis"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        journal().clear();
        if (c.code == 8 || c.code == 9) hx::user().press("Cancel");
        run(c.code);
        const std::string begin = c.special ? "qjUIbeginSpecial" : "qjUIbeginException";
        const std::string end = c.special ? "qjUIendSpecial" : "qjUIendException";
        std::vector<std::string> order{begin};
        if (c.scope) order.push_back("SEL_push_default_scope");
        if (!c.command.empty()) order.push_back(c.command);
        if (c.scope) order.push_back("SEL_pop_default_scope");
        order.push_back(end);
        EXPECT_TRUE(journal().has_subsequence(order)) << journal().tail(20);
        EXPECT_EQ(journal().count("SEL_push_default_scope"), c.scope ? 1u : 0u);
        EXPECT_EQ(journal().count(end), 1u);
        if (!c.command.empty()) { EXPECT_TRUE(journal().contains(c.command, c.fragment)); }
        EXPECT_EQ(hx::dialog::special_depth(), 0);
    }
}

// A host exception from the command still pops the scope and closes the bracket.
TEST_F(AnalysisMenuTest, ThrowingCommandClosesScopeAndBracket) {
    for (int code : {0, 17}) {
        SCOPED_TRACE(code);
        journal().clear();
        hx::program("UIFW_create_command").throws(1090099);
        EXPECT_ANY_THROW(run(code));
        hx::clear_program("UIFW_create_command");
        EXPECT_TRUE(journal().has_subsequence({"UIFW_create_command", "SEL_pop_default_scope",
                                               code == 0 ? "qjUIendException" : "qjUIendSpecial"}));
        EXPECT_EQ(hx::dialog::special_depth(), 0);
    }
}

// Codes 11 to 14 open the face analysis of types 1 to 4 inside menubar state 91.
TEST_F(AnalysisMenuTest, FaceAnalysisCodesOpenTheirType) {
    SRFANL_data_s& r = hx::srfanl::record();
    r.slope.vector[2] = 1.0;
    r.distance.plane[2] = 1.0;
    hx::set_environment("QJOV_REFL_IMAGE_DIR", "img/");
    const std::pair<int, const char*> cases[] = {{11, "Face Analysis - Radius"},
                                                 {12, "Face Analysis - Reflection"},
                                                 {13, "Face Analysis - Slope"},
                                                 {14, "Face Analysis - Distance"}};
    for (const auto& [code, title] : cases) {
        SCOPED_TRACE(code);
        journal().clear();
        hx::user().press("Cancel");
        run(code);
        EXPECT_EQ(hx::dialog::last_closed().title, title);
        EXPECT_TRUE(journal().has_subsequence({"qjUIbeginSpecial", "smUIenterState", "mtDialogExtended",
                                               "smUIexitState", "qjUIendSpecial"}));
        EXPECT_TRUE(journal().contains("smUIenterState", "91"));
        EXPECT_FALSE(hx::srfanl::display().launching_analysis_dialog);
    }
}

// ---------------------------------------------------------------- information tools

class InfoToolTest : public AnalysisMenuTest {
protected:
    void SetUp() override {
        AnalysisMenuTest::SetUp();
        INFO_bsurf_options() = {};
        INFO_spline_options() = {};
    }
};

TEST_F(InfoToolTest, CancelInTheOptionsEndsWithTwoAndNoSelection) {
    int response = 0;
    hx::user().press("Cancel");
    INFO_bsurf_interactive(&response);
    EXPECT_EQ(response, 2);
    hx::user().press("Cancel");
    INFO_spline_interactive(&response);
    EXPECT_EQ(response, 2);
    EXPECT_FALSE(journal().contains("SEL_select_multiple"));
}

// Back at the selection shows the options again with what was just set.
TEST_F(InfoToolTest, BackInTheSelectionKeepsTheOptions) {
    int response = 0;
    hx::user().set("Show Poles", "0").set("Output to Listing Window", "1").press("OK");
    hx::user().answer(1);
    hx::user().inspect([] {
        EXPECT_EQ(hx::dialog::current().item("Show Poles").value, "0");
        EXPECT_EQ(hx::dialog::current().item("Output to Listing Window").value, "1");
    });
    hx::user().press("Cancel");
    INFO_bsurf_interactive(&response);
    EXPECT_EQ(response, 2);
    EXPECT_EQ(INFO_bsurf_options().show_poles, 0);
    EXPECT_EQ(journal().count("mtDialog"), 2u);
}

// Objects are numbered in pick order and framed in the listing; "None"
// writes nothing and opens no listing, but the objects are still analysed.
TEST_F(InfoToolTest, SplinesAreNumberedAndFramedByTheOutputLevel) {
    const tag_t sheet = part->sheet(3);  // its faces share two edges
    const std::vector<tag_t> edges = hx::entity::find(sheet)->edges;
    ASSERT_GE(edges.size(), 2u);
    struct Case {
        const char* level;
        bool listed;
    };
    for (const Case& c : {Case{"Short", true}, Case{"None", false}}) {
        SCOPED_TRACE(c.level);
        journal().clear();
        int response = 0;
        hx::user().choose("Output to Information Window", {c.level}).press("OK");
        hx::user().select({edges[0], edges[1]}).answer(3);
        INFO_spline_interactive(&response);
        EXPECT_EQ(response, 3);
        EXPECT_EQ(journal().count("INFO_spline"), 2u);
        EXPECT_TRUE(journal().contains_fields("attention.label", {"1", std::to_string(edges[0])}));
        EXPECT_TRUE(journal().contains_fields("attention.label", {"2", std::to_string(edges[1])}));
        EXPECT_EQ(journal().contains("BASE_LISTWIN_open_device"), c.listed);
        EXPECT_EQ(journal().contains("base_ListWin_OutputInteger", "Information on spline # "), c.listed);
        EXPECT_EQ(journal().count("BASE_LISTWIN_close_device"), c.listed ? 1u : 0u);
    }
}

// An edge picked turns Show Defining Points off for it, the objects after
// it and later uses.
TEST_F(InfoToolTest, SplineEdgeTurnsDefiningPointsOffForGood) {
    const tag_t sheet = part->sheet(2);
    const tag_t edge = hx::entity::find(sheet)->edges.at(0);
    int response = 0;
    hx::user().set("Show Defining Points", "1").press("OK");
    hx::user().select({edge}).answer(3);
    INFO_spline_interactive(&response);
    EXPECT_EQ(INFO_spline_options().show_defining_points, 0);
    EXPECT_TRUE(journal().contains_fields("INFO_spline", {std::to_string(edge), "true", "true", "false"}));
    hx::user().inspect([] { EXPECT_EQ(hx::dialog::current().item("Show Defining Points").value, "0"); });
    hx::user().press("Cancel");
    INFO_spline_interactive(&response);
}

}  // namespace
