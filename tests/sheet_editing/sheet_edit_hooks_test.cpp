// Edit hooks of the sheet and face-region features: which command each
// starts, how the command's answer reaches the out value and the hook's own
// result, and the hooks that are not plain launchers.
#include "sheet_editing/sheet_edit_hooks.h"

#include "brevel_release.h"

#include <gmock/gmock.h>

#include <stdexcept>

#include "hxcore/error.h"
#include "hxdialog/uifw.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/dfo_feature_queries.h"
#include "hxmodelgeom/sheet_trim.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using namespace Norvik;
using ::testing::HasSubstr;

using SheetEditHooksTest = HostTest;

// Differs from each value the hooks are expected to write, so finding it afterwards means that the
// out value was left alone.
constexpr int kUntouched = 99;  // the out value the tests hand in

// One row per feature class: who registers its hook, which command the hook starts, and how the
// command's answer is passed on.
struct HookCase {
    void (*registrar)();
    // A pointer, so that the id is read when the test runs and not while the table is being
    // initialised.
    ParmsClassId* parms_class;
    const char* command;
    const char* choice;     // the host test that picks `alternate`, null for none
    const char* alternate;  // the command started when the test holds
    // Most rows pass -2 and -3 through, but some translate them to 3 and 2, and one expects the
    // untouched start value.
    int out_ok, out_cancel; // out value after the command answers -2 and -3
    bool returns_answer;    // the hook returns the command's answer instead of 0
};

const HookCase hook_cases[] = {
    {THICKEN_SHEET_init_ui_method, &THICKEN_SHEET_feature_parmsClassId, "Norvik::ModlFeatureUI::Thicken", nullptr,
     nullptr, -2, -3, false},
#ifndef BREVEL_EARLIER_RELEASE
    {PATCH_init_ui_method, &PATCH_PARMSClassId, "Norvik::ModlFeatureUI::Patch", nullptr, nullptr, -2, -3, false},
    {SEED_SURF_ui_init_method, &EXTRACT_region_parmsClassId, "Norvik::ModlFeatureUI::ExtractFace", nullptr, nullptr,
     -2, -3, false},
    {SEW_init_ui_method, &SEW_PARMSClassId, "Norvik::ModlFeatureUI::Sew", nullptr, nullptr, -2, -3, false},
#endif
    {RSO_UI_init_method, &RSO_PARMSClassId, "UICOMP_rough_offset", nullptr, nullptr, -2, -3, false},
    {RESIZEF_ui_init_methods, &RESIZEF_PARMSClassId, "UICOMP_resizef", "RESIZEF_is_new_resizef_feature",
     "Norvik::ModlDirectUI::ResizeFace", -2, -3, true},
    {OFST_ui_init_methods, &DFO_OFFSET_PARMSClassId, "UICOMP_offset_region", "OFST_is_new_ofst_feature",
     "Norvik::ModlDirectUI::OffsetRegion", -2, -3, true},
    {PTRN_ui_init_methods, &PATTERNFACE_RECT_PARMSClassId, "UICOMP_ptrn", "PTRN_is_new_ptrn_feature",
     "Norvik::ModlDirectUI::PatternFace", -2, -3, false},
    // The other two pattern classes share the first one's hook, choice included.
    {PTRN_ui_init_methods, &PATTERNFACE_CIRC_PARMSClassId, "UICOMP_ptrn", "PTRN_is_new_ptrn_feature",
     "Norvik::ModlDirectUI::PatternFace", -2, -3, false},
    {PTRN_ui_init_methods, &PATTERNFACE_MIRROR_PARMSClassId, "UICOMP_ptrn", "PTRN_is_new_ptrn_feature",
     "Norvik::ModlDirectUI::PatternFace", -2, -3, false},
    {LSCALE_init_ui_methods, &DFO_LSCALE_PARMSClassId, "UICOMP_lscale", nullptr, nullptr, -2, -3, false},
    {MOVEF_ui_init_methods, &MOVEF_PARMSClassId, "UICOMP_movef", "MOVEF_is_new_movef_feature",
     "Norvik::ModlDirectUI::MoveFace", -2, -3, false},
    {REBLEND_ui_init_methods, &DFO_REBLEND_PARMSClassId, "UICOMP_reblend",
     "Norvik::DFO_REBLEND_PARMS::GetFaceCollector", "Norvik::ModlDirectUI::ResizeBlend", -2, -3, false},
    // Global shaping leaves the out value alone and answers the command's result.
    {OVERCROWN_init_ui_method, &OVERCROWN_feature_parmsClassId, "UICOMP_overcrown", nullptr, nullptr, kUntouched,
     kUntouched, true},
    {OFFSET_init_ui_method, &OFFSET_PARMSClassId, "Norvik::ModlFeatureUI::OffsetFace", nullptr, nullptr, 3, 2, false},
#ifndef BREVEL_EARLIER_RELEASE
    // The earlier release registers its own silhouette flange dialog.
    {SFLANGE_init_ui_method, &SFLANGE_feature_parmsClassId, "Norvik::ModlSurfaceUI::SilhouetteFlange", nullptr,
     nullptr, -2, -3, false},
#endif
    {OFFSET_SHEET_init_ui_method, &OFFSET_SHEET_parmsClassId, "UICOMP_offsurf", nullptr, nullptr, -2, -3, false},
    {TTG_UI_init_ui_method, &TTG_feature_parmsClassId, "TTG_UI", nullptr, nullptr, 3, 2, false},
};

// Edits the feature once with the command answering `answer`: the hook's
// result, with the out value in `out`.
int edit_once(FEATURE_RECORD* frec, const char* command, int answer, int* out) {
    // The answer has to be scripted before the hook runs. Clearing the journal limits later checks
    // to this one edit, which the test of the alternate command relies on when it expects the
    // usual command to be absent.
    hx::script_command(command, answer);
    *out = kUntouched;
    hx::journal().clear();
    return FMI_invoke_do_edit_dialog(frec, out);
}

// Checks two channels separately, the out value and the hook's own result. For offset face an
// answer of -2 gives out 3 and result 0; for overcrown it leaves out at 99 and gives result -2.
TEST_F(SheetEditHooksTest, EachClassStartsItsCommandAndMapsTheAnswer) {
    FixturePart part("hooks");
    for (const HookCase& c : hook_cases) {
        SCOPED_TRACE(c.command);
        // Registered before the edit, since the invocation goes through the hook set here. Rows
        // that share a registrar call it again, which must do no harm to the rows that follow.
        c.registrar();
        FEATURE_RECORD* frec = hx::feature::record(part.feature(*c.parms_class, "F"));
        const int answers[] = {-2, -3};
        const int outs[] = {c.out_ok, c.out_cancel};
        for (int i = 0; i < 2; ++i) {
            int out = 0;
            int returned = edit_once(frec, c.command, answers[i], &out);
            EXPECT_EQ(out, outs[i]) << "answer " << answers[i];
            EXPECT_EQ(returned, c.returns_answer ? answers[i] : 0) << "answer " << answers[i];
            EXPECT_TRUE(journal().contains_fields("command.edit", {c.command}));
            // The command must receive the very record the hook was called with.
            EXPECT_EQ(hx::last_command_object(), frec);
        }
        // Rows without a choice have no second command, and their null pointers must not reach the
        // code below.
        if (c.choice == nullptr) continue;
        // The test holding starts the other command, with the same mapping.
        hx::program(c.choice).returns(1);  // true, or a collector tag
        int out = 0;
        int returned = edit_once(frec, c.alternate, -2, &out);
        EXPECT_TRUE(journal().contains_fields("command.edit", {c.alternate}));
        EXPECT_FALSE(journal().contains_fields("command.edit", {c.command}));
        EXPECT_EQ(out, c.out_ok);
        EXPECT_EQ(returned, c.returns_answer ? -2 : 0);
        // The three pattern rows share one choice. If it stayed programmed, the next row would
        // start the alternate command where its usual one is expected.
        hx::clear_program(c.choice);
    }
}

// Zero is neither of the two answers in the table. These two hooks turn it into 5, a third out
// value beside 3 and 2.
TEST_F(SheetEditHooksTest, ACommandAnsweringZeroLeavesFiveForOffsetFaceAndTtg) {
    FixturePart part("zero");
    OFFSET_init_ui_method();
    TTG_UI_init_ui_method();
    const struct {
        ParmsClassId* parms_class;
        const char* command;
    } cases[] = {{&OFFSET_PARMSClassId, "Norvik::ModlFeatureUI::OffsetFace"}, {&TTG_feature_parmsClassId, "TTG_UI"}};
    for (const auto& c : cases) {
        int out = 0;
        edit_once(hx::feature::record(part.feature(*c.parms_class, "F")), c.command, 0, &out);
        EXPECT_EQ(out, 5) << c.command;
    }
}

// Calls the hooks directly by name, without registering them, and expects the command they start
// to be the one in their table row.
TEST_F(SheetEditHooksTest, NamedHooksRunTheirRows) {
    FixturePart part("named");
    const struct {
        int (*hook)(FEATURE_RECORD*, int*);
        ParmsClassId* parms_class;
        const char* command;
    } cases[] = {
#ifndef BREVEL_EARLIER_RELEASE
        {SEED_SURF_edit_ui, &EXTRACT_region_parmsClassId, "Norvik::ModlFeatureUI::ExtractFace"},
#endif
        {RESIZEF_ui_edit, &RESIZEF_PARMSClassId, "UICOMP_resizef"},
        {OFST_ui_edit, &DFO_OFFSET_PARMSClassId, "UICOMP_offset_region"},
        {MOVEF_ui_edit_wrap, &MOVEF_PARMSClassId, "UICOMP_movef"},
        {REBLEND_ui_edit_wrap, &DFO_REBLEND_PARMSClassId, "UICOMP_reblend"},
#ifndef BREVEL_EARLIER_RELEASE
        {SFLANGE_ui_edit_dialog, &SFLANGE_feature_parmsClassId, "Norvik::ModlSurfaceUI::SilhouetteFlange"},
#endif
    };
    for (const auto& c : cases) {
        FEATURE_RECORD* frec = hx::feature::record(part.feature(*c.parms_class, "F"));
        hx::script_command(c.command, -3);
        journal().clear();
        int out = 0;
        // The result is not compared, because it differs among these hooks: some return the
        // command's answer and others 0. The out value is -3 for all of them.
        c.hook(frec, &out);
        EXPECT_EQ(out, -3) << c.command;
        EXPECT_TRUE(journal().contains_fields("command.edit", {c.command})) << c.command;
    }
}

// Neither registrar may have run before in the state this test starts from, or the first
// expectation fails. The journal is cleared between the calls so that the second one is judged by
// itself.
TEST_F(SheetEditHooksTest, OffsetFaceAndPatchRegisterOnlyOnce) {
    for (void (*registrar)() : {OFFSET_init_ui_method, PATCH_init_ui_method}) {
        journal().clear();
        registrar();
        EXPECT_TRUE(journal().contains("FMI_set_do_edit_dialog"));
        journal().clear();
        registrar();
        EXPECT_FALSE(journal().contains("FMI_set_do_edit_dialog"));
    }
    // Those registering on every call do so again.
    THICKEN_SHEET_init_ui_method();
    // Drops the record of the first call, so the entry found afterwards can come from the second
    // call alone.
    journal().clear();
    THICKEN_SHEET_init_ui_method();
    EXPECT_TRUE(journal().contains("FMI_set_do_edit_dialog"));
}

// First the normal path, where highlighting succeeds with 0, then three ways for the class method
// to fail. An answered code and the code of a host exception reach the caller as they are; a
// foreign exception carries no such code and becomes ERROR_INTERNAL_CODE.
TEST_F(SheetEditHooksTest, SewHighlightsAsAnyFeatureAndTurnsExceptionsIntoCodes) {
    FixturePart part("sew");
    SEW_init_ui_method();
    FEATURE_RECORD* frec = hx::feature::record(part.feature(SEW_PARMSClassId, "Sew"));
    EXPECT_EQ(FMI_invoke_highlight(frec, true), 0);
    EXPECT_TRUE(journal().contains("feature.highlight"));

    // The class method's failure reaches the caller, answered or thrown.
    const struct {
        const char* what;
        // Programs the failure just before the call. It is a function because two of the cases
        // throw and one merely answers.
        std::function<void()> fail;
        int code;
    } cases[] = {
        {"answered", [] { hx::program("FMI_invoke_highlight_as_class").returns(670124); }, 670124},
        {"host", [] { hx::program("FMI_invoke_highlight_as_class").does([] { throw Error::Exception(670123, "host"); }); },
         670123},
        {"foreign", [] { hx::program("FMI_invoke_highlight_as_class").does([] { throw std::runtime_error("foreign"); }); },
         ERROR_INTERNAL_CODE},
    };
    for (const auto& c : cases) {
        c.fail();
        // Starts at -1, which no case expects, so an assignment skipped by an escaping exception
        // would show up in the comparison as well.
        int code = -1;
        EXPECT_NO_THROW(code = FMI_invoke_highlight(frec, false)) << c.what;
        EXPECT_EQ(code, c.code) << c.what;
    }
}

TEST_F(SheetEditHooksTest, SheetTrimEditIsTheHostDialogs) {
    FixturePart part("trim");
    SHEET_TRIM_init_ui_method();
    FEATURE_RECORD* frec = hx::feature::record(part.feature(SHEET_TRIM_parmsClassId, "Trim Sheet"));
    // Programs both channels: the return value, and 3 written through the argument at index 1, the
    // out value. Each must arrive unchanged, so the hook neither maps them nor starts a command.
    hx::program("SHEET_TRIM_edit_dialog").returns(670777).out(1, 3);
    int out = 0;
    EXPECT_EQ(FMI_invoke_do_edit_dialog(frec, &out), 670777);
    EXPECT_EQ(out, 3);
    EXPECT_FALSE(journal().contains("UIFW_edit_command"));
}

TEST_F(SheetEditHooksTest, SheetTrimDisplayGetsTheHostListers) {
    // Checked first to show that the function is unset until the registration, so the pointers
    // compared below were put there by it.
    EXPECT_EQ(hx::sheet_trim::qj_objs_fn(), nullptr);
    ST_register_display_method();
    EXPECT_EQ(hx::sheet_trim::qj_objs_fn(), &ST__UI_qj_objs);
    EXPECT_EQ(hx::sheet_trim::keld_objs_fn(), &ST__UI_keld_objs);
}

}  // namespace
