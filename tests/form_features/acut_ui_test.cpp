// Assembly Cut hooks: the edit answers 0 whatever the host's command answers,
// and the highlight shows the subtract features of a cut that is not
// suppressed.
#include <gmock/gmock.h>

#include "brevel_release.h"

#include <vector>

#include "form_features/acut_ui.h"
#include "hxdialog/uifw.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec.h"
#include "hxmodel/acut.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "support/host_fixture.h"

namespace {

class AssemblyCutTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("assembly");
        ACUT_init_ui_method();
        cut = hx::feature::create_feature(part, {Norvik::ACUT_parmsClassId, "Assembly Cut", {}});
    }
    tag_t part = NULL_TAG, cut = NULL_TAG;
};

#ifndef BREVEL_EARLIER_RELEASE
class AssemblyCutEditTest : public AssemblyCutTest, public ::testing::WithParamInterface<int> {};

TEST_P(AssemblyCutEditTest, EditStartsTheCommandAndAnswersZero) {
    hx::script_command("Norvik::ModlFeatureUI::AssemblyCut", GetParam());
    int response = 5;
    EXPECT_EQ(FMI_invoke_do_edit_dialog(hx::feature::record(cut), &response), 0);
    EXPECT_EQ(response, 0);
    EXPECT_TRUE(journal().contains("UIFW_edit_command", "\"Norvik::ModlFeatureUI::AssemblyCut\""));
    EXPECT_TRUE(journal().has_subsequence({"HELP_push_context", "UIFW_edit_command", "HELP_pop_context"}));
}

// OK, Cancel, and a command the host cannot run.
INSTANTIATE_TEST_SUITE_P(CommandAnswers, AssemblyCutEditTest, ::testing::Values(-2, -3, FMI_ERR_NO_METHOD));
#endif

struct HighlightCase {
    bool suppressed;
    std::size_t lit;
};

class AssemblyCutHighlightTest : public AssemblyCutTest, public ::testing::WithParamInterface<HighlightCase> {};

TEST_P(AssemblyCutHighlightTest, SubtractFeaturesLitUnlessSuppressed) {
    const tag_t first = hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "Subtract", {}});
    const tag_t second = hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "Subtract", {}});
    hx::acut::set_subtract_features(cut, {first, second});
    if (GetParam().suppressed) hx::feature::set_suppressed(cut, true);
    journal().clear();
    EXPECT_EQ(FMI_invoke_highlight(hx::feature::record(cut), true), 0);
    std::vector<std::string> lit;
    for (const hx::JournalEntry& e : journal().named("feature.highlight")) lit.push_back(e.fields.at(0));
    if (GetParam().lit == 0)
        EXPECT_TRUE(lit.empty());
    else
        EXPECT_THAT(lit, ::testing::ElementsAre(std::to_string(first), std::to_string(second)));
}

INSTANTIATE_TEST_SUITE_P(States, AssemblyCutHighlightTest,
                         ::testing::Values(HighlightCase{false, 2}, HighlightCase{true, 0}));

}  // namespace
