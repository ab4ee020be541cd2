// Modify-surface and edge-symmetry edits: which command each type starts,
// when a later feature makes the edited feature current for the edit, and
// the replace-face routine's confirmation and reports.
#include "frame/modifysrf_ui.h"

#include <gmock/gmock.h>

#include "brevel_release.h"
#include "hxcore/error.h"
#include "hxdialog/uifw.h"
#include "hxfeature/face_history.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/feature_parms_queries.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using namespace Norvik;
using ::testing::HasSubstr;

// A sheet of one face; the edited feature F on it, then a later feature G on
// the same sheet (G is current). The face is labelled by F, so only G can
// count as a later change.
class ModifySurfaceTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        MODIFYSRF_init_ui_method();
        ModlSurfaceUI::EdgeSymmetryMethods::RegisterEditCommand();
        face = hx::entity::find(sheet)->faces.front();
        fref = FREF_ask_fref_of_face(hx::entity::find(face)->kernel);
        hx::feature::set_face_labels(face, {f_tag});
        hx::program("MODIFYSRF_ask_parent_fref").returns(fref);
        hx::program("EDGE_SYMMETRY_ask_face_to_edit").returns(fref);
    }
    // Runs the edit and notes which feature was current while the command ran.
    int edit(FEATURE_RECORD* frec, const char* command, int answer = -2) {
        hx::script_command(command, answer, [&] { current_during = CM_part_get_current_feature(part.tag()); });
        int result = 99;
        FMI_invoke_do_edit_dialog(frec, &result);
        return result;
    }
    FixturePart part{"surfaces"};
    tag_t sheet = part.sheet(1);
    tag_t f_tag = part.feature(MODIFYSRF_feature_parmsClassId, "Modify", {sheet});
    tag_t symmetry_tag = part.feature(ModlSurface::EdgeSymmetryParmsClassId, "Symmetry");
    tag_t g_tag = part.feature(BLEND_PARMSClassId, "Blend", {sheet});
    FEATURE_RECORD* f = hx::feature::record(f_tag);
    FEATURE_RECORD* g = hx::feature::record(g_tag);
    tag_t face = NULL_TAG;
    tag_t fref = NULL_TAG;
    FEATURE_RECORD* current_during = nullptr;
};

TEST_F(ModifySurfaceTest, EachTypeStartsItsCommandAndMapsTheAnswer) {
    hx::feature::set_face_labels(face, {f_tag, g_tag});  // G is no later change here
    struct Case {
        int type, match_edge_type;
        const char* command;  // null: nothing starts
        int result_of_ok;     // 99: left as it was
        int answer = 0;       // of the edit callback
        const char* message = nullptr;  // an error the edit shows first
    } cases[] = {
#ifndef BREVEL_EARLIER_RELEASE
        // The earlier release edits type 1 with its own R-Odid dialog.
        {1, 0, "Norvik::ModlSurfaceUI::StudioXformEx", 3},
#endif
        {3, 3, "Norvik::ModlSurfaceUI::EdgeSymmetry", -2},
#ifndef BREVEL_EARLIER_RELEASE
        {3, 1, "Norvik::ModlSurfaceUI::MatchEdge", -2},
#else
        // The earlier release's own Match Edge dialog reads the feature
        // first; this one keeps no match data, so it cancels.
        {3, 1, nullptr, -3},
#endif
        {4, 0, "Norvik::ModlSurfaceUI::Enlarge", 3},
#ifndef BREVEL_EARLIER_RELEASE
        {5, 0, "Norvik::ModlSurfaceUI::SnipSurface", -2},
        {6, 0, "Norvik::ModlSurfaceUI::RefitFace", -2},
        {7, 0, "Norvik::ModlSurfaceUI::PoleSmoothing", -2},
#endif
        // (The earlier release edits types 5 to 7 with its own Snip Surface,
        // Refit Face and Pole Smoothing dialogs, which have tests of their own.)
        // The library's free-form re-edit: this feature holds no face it can
        // edit, so it says so and goes Back.
        {2, 0, nullptr, -4, 670077, "Could not edit surface"},
        {8, 0, nullptr, -2},
        {0, 0, nullptr, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        hx::program("MODIFYSRF_ask_type").returns(c.type);
        hx::program("MODIFYSRF_ask_match_edge_type").returns(c.match_edge_type);
        journal().clear();
        if (c.message) hx::user().answer(1);
        int result = 99;
        EXPECT_EQ(FMI_invoke_do_edit_dialog(f, &result), c.answer);
        EXPECT_EQ(result, c.result_of_ok);
        if (c.message) {
            EXPECT_TRUE(journal().contains("message", c.message));
        }
        if (c.command) {
            EXPECT_TRUE(journal().contains_fields("command.edit", {c.command}));
            EXPECT_EQ(hx::last_command_object(), f);
        } else {
            EXPECT_FALSE(journal().contains("command.edit"));
        }
        EXPECT_FALSE(journal().contains("JA_FEATURE_make_current_feature"));
    }
}

TEST_F(ModifySurfaceTest, LaterFeatureRuleDecidesWhetherTheFeatureIsMadeCurrent) {
    hx::program("MODIFYSRF_ask_type").returns(3);
#ifndef BREVEL_EARLIER_RELEASE
    hx::program("MODIFYSRF_ask_match_edge_type").returns(1);
    const char* const modify_command = "Norvik::ModlSurfaceUI::MatchEdge";
#else
    // The earlier release edits match-edge cores with its own dialog; an
    // edge-symmetry core still starts the host's command.
    hx::program("MODIFYSRF_ask_match_edge_type").returns(3);
    const char* const modify_command = "Norvik::ModlSurfaceUI::EdgeSymmetry";
#endif
    struct Case {
        const char* what;
        std::function<void()> arrange;
        bool made_current;
    } cases[] = {
        {"later unlabelled feature", [] {}, true},
        {"later feature labels the face", [&] { hx::feature::set_face_labels(face, {f_tag, g_tag}); }, false},
        {"later feature is a meta feature", [&] { hx::feature::set_meta(g_tag, true); }, false},
        {"later feature is an ST feature", [&] { hx::feature::set_st(g_tag, true); }, false},
        {"face without labels", [&] { hx::feature::set_face_labels(face, {}); }, true},
        {"face cannot be resolved", [&] { hx::program("FREF_ask_face_of_fref").returns(NULL_TAG); }, true},
    };
    // The modify-surface edit and the edge-symmetry edit follow the same rule.
    struct Editor {
        FEATURE_RECORD* frec;
        const char* command;
    } editors[] = {
        {f, modify_command},
        {hx::feature::record(symmetry_tag), "Norvik::ModlSurfaceUI::EdgeSymmetry"},
    };
    for (const Editor& e : editors) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(e.command) + ": " + c.what);
            hx::feature::set_face_labels(face, {f_tag});
            hx::feature::set_meta(g_tag, false);
            hx::feature::set_st(g_tag, false);
            hx::clear_program("FREF_ask_face_of_fref");
            c.arrange();
            current_during = nullptr;
            journal().clear();
            EXPECT_EQ(edit(e.frec, e.command), -2);
            EXPECT_EQ(current_during, c.made_current ? e.frec : g);
            EXPECT_EQ(journal().contains("JA_FEATURE_make_current_feature"), c.made_current);
            EXPECT_EQ(CM_part_get_current_feature(part.tag()), g);
        }
    }
}

TEST_F(ModifySurfaceTest, FeatureAfterTheLastOnTheFaceIsNotModified) {
    // Only older features touch the face of the newest feature.
    hx::program("MODIFYSRF_ask_parent_fref").returns(fref);
    EXPECT_FALSE(brevel::frame::face_modified_after(g, fref));
    EXPECT_TRUE(brevel::frame::face_modified_after(f, fref));
}

TEST_F(ModifySurfaceTest, EdgeSymmetryEditRestoresTheCurrentFeatureWhenTheCommandThrows) {
    FEATURE_RECORD* symmetry = hx::feature::record(symmetry_tag);
    EXPECT_EQ(edit(symmetry, "Norvik::ModlSurfaceUI::EdgeSymmetry", -3), -3);
    EXPECT_EQ(current_during, symmetry);

    hx::program("UIFW_edit_command").throws(674001);
    int result = 5;
    try {
        FMI_invoke_do_edit_dialog(symmetry, &result);
        FAIL() << "no exception";
    } catch (const Error::Exception& e) {
        EXPECT_EQ(e.askCode(), 674001);
        EXPECT_THAT(e.askLocations(), HasSubstr("ModlSurfaceUI_EdgeSymmetryMethods:143"));
    }
    EXPECT_EQ(CM_part_get_current_feature(part.tag()), g);
    EXPECT_EQ(result, 5);
}

TEST_F(ModifySurfaceTest, ModifySurfaceEditRestoresTheCurrentFeatureWhenTheCommandThrows) {
    hx::program("MODIFYSRF_ask_type").returns(4);
    hx::program("UIFW_edit_command").throws(674002);
    int result = 5;
    EXPECT_THROW(FMI_invoke_do_edit_dialog(f, &result), Error::Exception);
    EXPECT_EQ(CM_part_get_current_feature(part.tag()), g);
}

TEST_F(ModifySurfaceTest, AFailingRuleQueryLeavesTaggedWithTheRuleLine) {
    hx::program("CM_ask_frecs_of_face").throws(674003);
    try {
        ModlSurfaceUI::EdgeSymmetryMethods::IsSurfaceModified(hx::feature::record(symmetry_tag));
        FAIL() << "no exception";
    } catch (const Error::Exception& e) {
        EXPECT_THAT(e.askLocations(), HasSubstr("ModlSurfaceUI_EdgeSymmetryMethods:109"));
    }
}

class ReplaceFaceTest : public HostTest {
protected:
    FixturePart part{"replace"};
    tag_t sheet = part.sheet(1);
    tag_t kernel_face = hx::entity::find(hx::entity::find(sheet)->faces.front())->kernel;
};

TEST_F(ReplaceFaceTest, ConfirmsUnlessBrepAndReportsTheHostsStatusInWords) {
    const std::vector<std::string> lines_670077{"information", "Replace Face", "Unable to reference face.",
                                                "Original face can not be replaced."};
    struct Case {
        const char* feature;  // type of the face's feature
        int answer;           // button of the confirmation, 0: none asked
        int host_status;
        int result;
        std::vector<std::string> report;  // the information dialog, empty: none
    } cases[] = {
        {"BREP", 0, 0, -2, {}},
        {"Extrude", 1, 0, -2, {}},
        {"Extrude", 3, 674516, -3, {}},  // No: the host is not asked
        {"Extrude", 1, 674516, -2, {"information", "Replace Face", "Unable to replace face geometry."}},
        {"BREP", 0, 674517, -2,
         {"information", "Replace Face", "Unable to replace face geometry.", "Try removing feature parameters on face."}},
        {"BREP", 0, 674518, -2,
         {"information", "Replace Face", "Unable to replace face geometry.", "There are multiple operations on the face.",
          "Try editting original face."}},
        {"BREP", 0, 674519, -2,
         {"information", "Replace Face", "Unable to replace face geometry.",
          "Multiple faces will be created by this operation .", "Try removing C0 knots on the original face first."}},
        {"BREP", 0, 670077, -2, lines_670077},
        {"BREP", 0, 671111, -2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.feature) + " " + std::to_string(c.host_status));
        FixturePart p("replace");
        tag_t body = p.sheet(1);
        p.feature(BLOCK_PARMSClassId, c.feature, {body});
        tag_t face = hx::entity::find(hx::entity::find(body)->faces.front())->kernel;
        hx::program("MODIFYSRF_replace_face").out(2, c.host_status);
        if (c.answer) hx::user().answer(c.answer);
        if (c.report.size()) hx::user().answer(1);
        journal().clear();
        int status = -1;
        EXPECT_EQ(MODIFYSRF_UI_replace_face(face, nullptr, &status), c.result);
        const bool asked = c.answer != 0;
        EXPECT_EQ(journal().contains_fields("message", {"warning", "Replace Face",
                                                        "This operation removes parameters from the feature.",
                                                        "Do you want to continue?"}),
                  asked);
        EXPECT_EQ(journal().contains_fields("prompt", {"Confirm Operation"}), asked);
        const bool replaced = c.result != -3;
        EXPECT_EQ(journal().contains("MODIFYSRF_replace_face"), replaced);
        // Declined, the host gave no status: it reads clear.
        EXPECT_EQ(status, replaced ? c.host_status : 0);
        if (c.report.empty()) {
            EXPECT_FALSE(journal().contains_fields("message", {"information"}));
        } else {
            EXPECT_TRUE(journal().contains_fields("message", c.report));
        }
    }
}

TEST_F(ReplaceFaceTest, FaceWithoutReferenceIsReportedAndNotReplaced) {
    hx::user().answer(1);
    int status = 0;
    EXPECT_EQ(MODIFYSRF_UI_replace_face(kernel_face, nullptr, &status), -2);  // no feature made its reference
    EXPECT_EQ(status, 670077);
    EXPECT_TRUE(journal().contains_fields("message", {"information", "Replace Face", "Unable to reference face.",
                                                      "Original face can not be replaced."}));
    EXPECT_FALSE(journal().contains("MODIFYSRF_replace_face"));
}

}  // namespace
