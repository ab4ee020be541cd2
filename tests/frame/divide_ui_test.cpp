// Divide feature editing: the edit menu, the replace-curve pairs (applied
// only on OK, Back re-asks), the selection filters, and divide-face editing.
#include "frame/divide_ui.h"

#include <optional>

#include "hxdialog/uifw.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxfeature/fmi.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/divide.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Scripts a user against the divide feature's edit dialogs and checks the resulting curves, the
// response code and what the host journal recorded. Answers are queued before the call under test,
// because the dialogs consume them while they run. The fixture's feature divides with c0 and c1;
// r0, r1 and point lie outside it and serve as replacements or as picks to refuse. In the replace
// loop an answer of 1 is Back, 2 is Cancel and 3 is OK, and the answer that ends the loop comes
// back as its result.
class DivideUiTest : public HostTest {
protected:
    // Built after the host's reset in HostTest::SetUp.
    void SetUp() override {
        HostTest::SetUp();
        part.emplace("divided");
        c0 = hx::entity::create_curve(part->tag(), ENTITY_TYPE_LINE);
        c1 = hx::entity::create_curve(part->tag(), ENTITY_TYPE_ARC);
        r0 = hx::entity::create_curve(part->tag(), ENTITY_TYPE_SPLINE);
        r1 = hx::entity::create_curve(part->tag(), ENTITY_TYPE_LINE);
        point = hx::entity::create_point(part->tag(), {1, 2, 3});
        divide = hx::divide::create_divide(part->tag(), {c0, c1});
    }
    std::optional<FixturePart> part;
    tag_t c0 = 0, c1 = 0, r0 = 0, r1 = 0, point = 0, divide = 0;
    Norvik::FEATURE_RECORD* frec() { return FREC_ask_frec_of_tag(divide); }
    std::vector<std::string> cues() {
        std::vector<std::string> out;
        for (const auto& e : journal().named("selection")) out.push_back(e.fields.at(1));
        return out;
    }
};

// Both cases run on the same feature, so Cancel has to come first: it must leave c0 and c1 in
// place for the OK case, which turns c0 into r0.
TEST_F(DivideUiTest, PairsAreAppliedOnlyOnOk) {
    struct Case {
        const char* what;
        int final_answer;
        int result;
        std::vector<tag_t> curves;
    };
    const Case cases[] = {
        {"Cancel applies nothing", 2, 2, {c0, c1}},
        {"OK applies", 3, 3, {r0, c1}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The final answer meets the next request for a curve to remove, when the pair c0 and r0
        // is complete but not yet applied.
        hx::user().select({c0}).select({r0}).answer(k.final_answer);
        int result = 0;
        MODL_divide_replace_curves(frec(), &result);
        EXPECT_EQ(result, k.result);
        EXPECT_EQ(hx::divide::curves_of(divide), k.curves);
        EXPECT_TRUE(hx::highlight::highlighted().empty());
    }
}

TEST_F(DivideUiTest, OkWithoutPairsAndBackAtTheStart) {
    for (int answer : {3, 1}) {
        hx::user().answer(answer);
        int result = 0;
        MODL_divide_replace_curves(frec(), &result);
        EXPECT_EQ(result, answer);
    }
    EXPECT_EQ(hx::divide::curves_of(divide), (std::vector<tag_t>{c0, c1}));
    // The journal is not cleared between the two answers, so zero covers both: without a pair,
    // even OK makes no replacement call.
    EXPECT_EQ(journal().count("MODL_divide_replace_curve"), 0u);
}

TEST_F(DivideUiTest, BackAfterAPairAsksForItsReplacementAgain) {
    // Remove c0 with r0, Back: the replacement of c0 is asked again; then
    // Back in the replacement step drops c0 itself.
    hx::user().select({c0}).select({r0}).answer(1).select({r1}).select({c1}).answer(1).answer(3);
    int result = 0;
    MODL_divide_replace_curves(frec(), &result);
    EXPECT_EQ(result, 3);
    EXPECT_EQ(hx::divide::curves_of(divide), (std::vector<tag_t>{r1, c1}));
    EXPECT_EQ(cues(), (std::vector<std::string>{"Select curve To remove", "Select replacement curve",
                                                "Select curve To remove", "Select replacement curve",
                                                "Select curve To remove", "Select replacement curve",
                                                "Select curve To remove"}));
    EXPECT_TRUE(journal().contains_fields("selection", {" Edit Subdivide Face"}));
}

TEST_F(DivideUiTest, FiltersRefuseWhatCannotBePicked) {
    // Step 1: a curve outside the feature and a point are refused. Step 2:
    // the feature's own curve and one the feature depends on are refused.
    hx::program_next("MODL_divide_check_dependency").returns(1);
    hx::user().select({r0, point, c0}).select({c1, r1, r0}).answer(3);
    int result = 0;
    MODL_divide_replace_curves(frec(), &result);
    EXPECT_EQ(hx::divide::curves_of(divide), (std::vector<tag_t>{r0, c1}));
    auto refused = journal().named("selection.refused");
    ASSERT_EQ(refused.size(), 4u);
    EXPECT_EQ(refused[0].fields.at(0), std::to_string(r0));
    EXPECT_EQ(refused[1].fields.at(0), std::to_string(point));
    EXPECT_EQ(refused[2].fields.at(0), std::to_string(c1));
    EXPECT_EQ(refused[3].fields.at(0), std::to_string(r1));
}

TEST_F(DivideUiTest, EditMenuRoutes) {
    MODL__divide_init_ui_method();
    struct Case {
        const char* what;
        std::function<void()> script;
        int response;
        int tool_runs;
    };
    // An answer of 1 to the menu itself comes back as response 3, while 2 stays 2. In the last
    // case the first 1 leaves the replace loop and the second answers the menu that reappears.
    const Case cases[] = {
        {"Edit Curve returns to the menu", [] { hx::user().choose("Edit Curve").answer(1); }, 3, 1},
        {"Cancel in the menu", [] { hx::user().answer(2); }, 2, 0},
        {"Cancel in the replace loop", [&] { hx::user().choose("Replace Curve").select({c0}).answer(2); }, 2, 0},
        {"Back from the replace loop shows the menu", [] { hx::user().choose("Replace Curve").answer(1).answer(1); }, 3, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        journal().clear();
        k.script();
        int response = 0;
        EXPECT_EQ(FMI_invoke_do_edit_dialog(frec(), &response), 0);
        EXPECT_EQ(response, k.response);
        EXPECT_EQ(journal().count("CURVE_UI_edit_tool_no_update"), k.tool_runs);
        EXPECT_TRUE(journal().contains("menu", "Edit Parameters - Choose option"));
        // A step left in the queue would be taken by the next case's dialog.
        EXPECT_EQ(hx::user().pending(), 0u);
    }
}

TEST_F(DivideUiTest, DivideFaceEditStartsTheBlockCommand) {
    MODL__divideface_init_ui_method();
    tag_t face_divide = part->feature(Norvik::DIVIDEFACE_PARMSClassId, "Divide Face");
    // The scripted command ends with -3, which the edit dialog must hand on unchanged.
    hx::script_command("UICOMP_divideface", -3);
    int response = 0;
    EXPECT_EQ(FMI_invoke_do_edit_dialog(FREC_ask_frec_of_tag(face_divide), &response), 0);
    EXPECT_EQ(response, -3);
    EXPECT_TRUE(journal().contains_fields("command.edit", {"UICOMP_divideface"}));
}

}  // namespace
