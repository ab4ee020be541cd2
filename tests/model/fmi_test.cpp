// Feature methods registered per feature-parameters class and invoked by the
// host on a feature; configuration the commands read.
#include "hxcore/sm.h"
#include "hxdefaults/cd.h"
#include "hxdialog/uifw.h"
#include "hxfeature/fmi.h"
#include "hxpartdoc/part.h"
#include "hxprefs/pman.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

class FmiTest : public HostTest {};

// The record the edit hook was last called with; the test clears it before each call, so a stale
// value cannot pass.
Norvik::FEATURE_RECORD* edited = nullptr;

// An edit hook as the library writes them: start the host command, answer + 5.
int edit_block(Norvik::FEATURE_RECORD* frec, int* result) {
    edited = frec;
    *result = UIFW_edit_command("Norvik::ModlFeatureUI::Block", frec, nullptr) + 5;
    return 0;
}

int highlight_calls = 0;
// Calling the invoke function from inside the callback reaches the default and not this callback
// again; the count of 1 in the test confirms that it does not recurse.
int highlight_then_default(Norvik::FEATURE_RECORD* frec, logical flag) {
    ++highlight_calls;
    return FMI_invoke_highlight(frec, flag);  // the host's default highlight
}

TEST_F(FmiTest, InvokeReachesTheCallbackOfTheClassOrItsParent) {
    // Static, so the class is declared once per process however often the test body runs.
    static const int derived = hx::feature::declare_parms_class("TEST_derived_block_parms", Norvik::BLOCK_PARMSClassId);
    FMI_set_do_edit_dialog(Norvik::BLOCK_PARMSClassId, edit_block);
    FixturePart part("plate");
    tag_t own = part.feature(Norvik::BLOCK_PARMSClassId, "Block");
    tag_t inherited = part.feature(derived, "Derived");
    tag_t other = part.feature(Norvik::BLEND_PARMSClassId, "Blend");

    // No hook is set for the derived class, so the second round succeeds only by finding the one
    // of its parent class.
    for (tag_t feature : {own, inherited}) {
        hx::script_command("Norvik::ModlFeatureUI::Block", -3);
        edited = nullptr;
        int result = 0;
        EXPECT_EQ(FMI_invoke_do_edit_dialog(FREC_ask_frec_of_tag(feature), &result), 0);
        EXPECT_EQ(edited, FREC_ask_frec_of_tag(feature));
        EXPECT_EQ(result, 2);  // Cancel
    }
    EXPECT_TRUE(journal().contains_fields("command.edit", {"Norvik::ModlFeatureUI::Block"}));
    // With no method found, result must keep this value.
    int result = -1;
    EXPECT_EQ(FMI_invoke_do_edit_dialog(FREC_ask_frec_of_tag(other), &result), FMI_ERR_NO_METHOD);
    EXPECT_EQ(result, -1);
}

TEST_F(FmiTest, HighlightCallbackCanFallBackOnTheDefault) {
    FMI_set_highlight(Norvik::BLEND_PARMSClassId, highlight_then_default);
    FixturePart part("plate");
    tag_t blend = part.feature(Norvik::BLEND_PARMSClassId, "Blend");
    EXPECT_EQ(FMI_invoke_highlight(FREC_ask_frec_of_tag(blend), true), 0);
    EXPECT_EQ(highlight_calls, 1);
    EXPECT_TRUE(journal().contains_fields("feature.highlight", {std::to_string(blend), "on"}));
}

// Both settings are made before the reset and read after it. Only the inquiry flag was set, so the
// edit flag staying false shows that the two are separate.
TEST_F(FmiTest, FlagsAndRegistrationsSurviveAHostReset) {
    FMA_set_can_be_inquired(Norvik::FLIPNORMAL_feature_parmsClassId, true);
    FMI_set_do_edit_dialog(Norvik::BLOCK_PARMSClassId, edit_block);
    hx::reset_host();
    EXPECT_TRUE(FMA_can_be_inquired(Norvik::FLIPNORMAL_feature_parmsClassId));
    EXPECT_FALSE(FMA_can_be_edited(Norvik::FLIPNORMAL_feature_parmsClassId));
    FixturePart part("plate");
    int result = 0;
    EXPECT_EQ(FMI_invoke_do_edit_dialog(FREC_ask_frec_of_tag(part.feature(Norvik::BLOCK_PARMSClassId, "B")), &result), 0);
    EXPECT_EQ(result, 3);  // unscripted command: OK
    hx::record_balance_baseline();
}

TEST_F(FmiTest, PreferencesAndDefaultsAnswerByKind) {
    hx::set_preference("Model_Rebuild_Maximum_Degree", 5);
    hx::set_preference("Solids_ModuleSearchName", std::string("*.prt"));
    // One default holds two values, one per unit system; the reads below choose between them by
    // unit.
    hx::set_customer_default("Model_BlendRadius", 5.0, cdUI_METRIC);
    hx::set_customer_default("Model_BlendRadius", 0.25, cdUI_INCH);
    hx::set_customer_default("Solids_Confirm_upon_Apply", 1);

    int degree = 0;
    EXPECT_EQ(PMAN_ask_int("Model_Rebuild_Maximum_Degree", &degree), 0);
    EXPECT_EQ(degree, 5);
    // Neither 0 nor 1, so the answer shows that a nonzero integer, here 5, is turned into exactly
    // 1.
    logical flag = 7;
    EXPECT_EQ(PMAN_ask_logical("Model_Rebuild_Maximum_Degree", &flag), 0);
    EXPECT_EQ(flag, 1);
    char* text = nullptr;
    // degree keeps its 5 through this failure and the next.
    EXPECT_EQ(PMAN_ask_int("Solids_ModuleSearchName", &degree), PMAN_ERR_WRONG_KIND);
    EXPECT_EQ(PMAN_ask_int("Nope", &degree), PMAN_ERR_UNKNOWN);
    EXPECT_EQ(degree, 5);
    ASSERT_EQ(PMAN_ask_string("Solids_ModuleSearchName", &text), 0);
    EXPECT_STREQ(text, "*.prt");
    SM_free(text);
    EXPECT_EQ(PMAN_set_string("Model_Rebuild_Maximum_Degree", "x"), PMAN_ERR_WRONG_KIND);

    double radius = 0;
    EXPECT_EQ(cdUIgetDefault("Model_BlendRadius", cdUI_REAL, cdUI_INCH, &radius), CDUI_READ);
    EXPECT_EQ(radius, 0.25);
    // A value stored per unit is not found when no unit system is named.
    EXPECT_EQ(cdUIgetDefault("Model_BlendRadius", cdUI_REAL, cdUI_ANY_UNITS, &radius), CDUI_NOT_READ);
    bool confirm = false;
    cdUIaskConfirmUponApply(&confirm);
    EXPECT_TRUE(confirm);
}

// Points are turned and then shifted, directions only turned.
TEST_F(FmiTest, InContextConversionFollowsTheOccurrenceTransform) {
    tag_t assembly = hx::part::create_part("assembly");
    tag_t component = hx::part::create_part("component");
    double point[3] = {1, 2, 3}, out[3];
    ASSERT_EQ(CONTEXT_adjust_point(CONTEXT_WORK_PART, point, CONTEXT_DISPLAYED_PART, out), 0);
    EXPECT_EQ(out[0], 1);  // not in context: identity

    // The matrix is read by rows: (1, 2, 3) turns into (-2, 1, 3), and the shift of 10 in x makes
    // it (8, 1, 3).
    const double quarter_turn[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    const double shift[3] = {10, 0, 0};
    hx::part::set_work_part(component, hx::part::create_occurrence(assembly, component, quarter_turn, shift));
    EXPECT_TRUE(CONTEXT_ask_in_context());
    EXPECT_EQ(CONTEXT_ask_root_part(), assembly);
    ASSERT_EQ(CONTEXT_adjust_point(CONTEXT_WORK_PART, point, CONTEXT_DISPLAYED_PART, out), 0);
    EXPECT_DOUBLE_EQ(out[0], 8);
    EXPECT_DOUBLE_EQ(out[1], 1);
    // Input and output are the same array, so the call must not overwrite a coordinate it still
    // needs.
    ASSERT_EQ(CONTEXT_adjust_point(CONTEXT_DISPLAYED_PART, out, CONTEXT_WORK_PART, out), 0);
    EXPECT_DOUBLE_EQ(out[0], 1);
    EXPECT_DOUBLE_EQ(out[1], 2);
    double direction[3] = {1, 0, 0};
    ASSERT_EQ(CONTEXT_adjust_direction(CONTEXT_WORK_PART, direction, CONTEXT_DISPLAYED_PART, out), 0);
    EXPECT_DOUBLE_EQ(out[1], 1);
    EXPECT_EQ(CONTEXT_adjust_point(5, point, CONTEXT_WORK_PART, out), CONTEXT_ERR_BAD_CODE);
}

}  // namespace
