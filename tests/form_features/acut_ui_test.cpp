// Assembly Cut hooks: the edit answers 0 whatever the host's command answers,
// and the highlight shows the subtract features of a cut that is not
// suppressed.
#include <gmock/gmock.h>

#include "brevel_release.h"

#include <vector>

#include "form_features/acut_dialog.h"
#include "form_features/acut_ui.h"
#include "hxcore/error.h"
#include "hxdialog/mt_inspect.h"
#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "hxmessages/messages.h"
#include "hxmodel/promote.h"
#include "hxsteps/ui_steps.h"
#include "hxundo/undo.h"
#include "standin/scripted_user.h"
#include "hxdialog/uifw.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec.h"
#include "hxmodel/acut.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "support/host_fixture.h"

namespace {

// Checks what happens when the user edits, creates or highlights an Assembly Cut. Which edit tests
// are built depends on BREVEL_EARLIER_RELEASE: without it the edit goes to a host command whose
// answer is scripted, with it the cut's own step dialog is driven through picks and buttons. The
// dialog tests queue the user's steps first, then open the dialog and look at the picks held, the
// messages, the tools' display or the number of cuts. The highlight tests are built either way.
// The part already contains one cut at the start of each test.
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
    // The 5 shows that the 0 is really written. Each scripted answer, even the one for a command
    // that cannot run, must give 0 both as result and as response, and the help context must be
    // popped afterwards.
    int response = 5;
    EXPECT_EQ(FMI_invoke_do_edit_dialog(hx::feature::record(cut), &response), 0);
    EXPECT_EQ(response, 0);
    EXPECT_TRUE(journal().contains("UIFW_edit_command", "\"Norvik::ModlFeatureUI::AssemblyCut\""));
    EXPECT_TRUE(journal().has_subsequence({"HELP_push_context", "UIFW_edit_command", "HELP_pop_context"}));
}

// OK, Cancel, and a command the host cannot run.
INSTANTIATE_TEST_SUITE_P(CommandAnswers, AssemblyCutEditTest, ::testing::Values(-2, -3, FMI_ERR_NO_METHOD));
#else
// Index of the dialog item that holds the current step; setting it to "1" moves to the tool step,
// "0" to the target.
constexpr int kStepsItem = 0;

// The earlier release's dialog: bodies of the work part count as promotions.
class AssemblyCutDialogTest : public AssemblyCutTest {
protected:
    void SetUp() override {
        AssemblyCutTest::SetUp();
        target = hx::entity::create_body(part, false, 1);
        tool = hx::entity::create_body(part, false, 1);
        hx::program("PROM_is_object_a_promotion").returns(1);
    }
    Norvik::FEATURE_RECORD* made_cut(bool hide_tools) {
        Norvik::FEATURE_RECORD* feature = nullptr;
        EXPECT_EQ(ACUT_create(part, hide_tools, 1, &target, 1, &tool, &feature), 0);
        return feature;
    }
    hx::ScriptedUser& pick_both() { return hx::user().select({target}).set(kStepsItem, "1").select({tool}); }
    // Counts by the class of the parameters and includes the cut made in SetUp, so 1 means that
    // the dialog added none.
    std::size_t cuts() {
        std::size_t n = 0;
        for (tag_t f : hx::part::find_part(part)->features)
            n += OM_check_ptr_class(hx::feature::parms_of(f), Norvik::ACUT_parmsClassId) ? 1 : 0;
        return n;
    }
    tag_t target = NULL_TAG, tool = NULL_TAG;
};

// "Blank Tools" starts on for a new cut and as the cut keeps it for an edit.
TEST_F(AssemblyCutDialogTest, BlankToolsStartsOnForNewAndAsKeptForEdit) {
    std::string created, edited;
    hx::user().inspect([&] { created = hx::dialog::current().item("Blank Tools").value; }).press("Cancel");
    UI_ACUT_dialog();
    Norvik::FEATURE_RECORD* feature = made_cut(false);
    hx::user().inspect([&] { edited = hx::dialog::current().item("Blank Tools").value; }).press("Cancel");
    ACUT_run_dialog(feature);
    EXPECT_EQ(created, "1");
    EXPECT_EQ(edited, "0");
}

TEST_F(AssemblyCutDialogTest, MissingBodiesKeepTheUserAtTheirStep) {
    // The first OK finds no body, the second finds one pick; each is refused with the number of
    // the step concerned, 1 for tools and 0 for the target. The dialog stays open, so a Cancel is
    // needed to end it.
    hx::user().press("OK").select({tool}).press("OK").press("Cancel");
    UI_ACUT_dialog();
    EXPECT_TRUE(journal().contains_fields("steps.check", {"1", "Require valid tool bodies"}));
    EXPECT_TRUE(journal().contains_fields("steps.check", {"0", "Require valid target body"}));
    EXPECT_EQ(cuts(), 1u);  // the fixture's own cut only
}

TEST_F(AssemblyCutDialogTest, CancelledEditHidesAgainTheToolsHiddenBefore) {
    Norvik::FEATURE_RECORD* feature = made_cut(true);
    ES_write_blank_status(tool, 1);
    // The tool is shown during the dialog, so only the Cancel can have hidden it again; without
    // this the blank status set before would pass the check unaided.
    hx::user().inspect([&] { ES_write_blank_status(tool, 0); }).press("Cancel");
    ACUT_run_dialog(feature);
    EXPECT_TRUE(ES_is_blanked(tool));
}

// Which bodies each step takes, by the work occurrence and promotions.
struct FilterCase {
    const char* name;
    int step;
    bool work_occurrence;
    bool descendant;
    bool promotion;
    int promotion_status;  // PROM_check_promotion_data's status
    bool selection_allowed;  // PROM_check_selection
    bool taken;
};

void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

class AssemblyCutFilterTest : public AssemblyCutDialogTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(AssemblyCutFilterTest, StepTakesOnlyWhatTheCutCanUse) {
    const FilterCase& c = GetParam();
    hx::program("PROM_is_object_a_promotion").returns(c.promotion ? 1 : 0);
    hx::program("OCC_is_descendant_of_part_occ").returns(c.descendant ? 1 : 0);
    // The status goes out through an argument while the call itself returns 0, so a bad promotion
    // can be told only by that status.
    hx::program("PROM_check_promotion_data").out(2, c.promotion_status).returns(0);
    hx::program("PROM_check_selection").returns(c.selection_allowed ? 1 : 0);
    std::size_t held = 0;
    hx::user().set(kStepsItem, std::to_string(c.step)).inspect([&] {
        // The work occurrence only while the user picks: the dialog's set-up does not see it.
        if (c.work_occurrence) hx::program("CONTEXT_ask_work_occ").returns(part);
    });
    // The same body is picked at either step, so only the programmed replies decide. The count is
    // taken before Cancel, while the dialog's step data still exist, and the work occurrence is
    // removed before the dialog closes.
    hx::user().select({target}).inspect([&] {
        held = hx::steps::current().selected.at(static_cast<std::size_t>(c.step)).size();
        hx::clear_program("CONTEXT_ask_work_occ");
    }).press("Cancel");
    UI_ACUT_dialog();
    EXPECT_EQ(held, c.taken ? 1u : 0u);
}

// Tools: without a work occurrence the body is taken though it is no promotion; with one it must
// lie below it, and a promotion must also have status 0. Targets: a body that is no promotion is
// refused even below the work occurrence, and a promotion needs PROM_check_selection to allow it.
INSTANTIATE_TEST_SUITE_P(
    Cases, AssemblyCutFilterTest,
    ::testing::Values(FilterCase{"tool_outside_context", 1, false, false, false, 0, false, true},
                      FilterCase{"tool_not_below_work", 1, true, false, false, 0, true, false},
                      FilterCase{"tool_bad_promotion", 1, true, true, true, 1, true, false},
                      FilterCase{"tool_good_promotion", 1, true, true, true, 0, true, true},
                      FilterCase{"target_plain_body", 0, false, true, false, 0, true, false},
                      FilterCase{"target_promotion_refused", 0, false, true, true, 0, false, false},
                      FilterCase{"target_promotion_allowed", 0, false, true, true, 0, true, true},
                      FilterCase{"target_work_part_body", 0, true, true, false, 0, true, false},
                      FilterCase{"target_work_part_promotion", 0, true, true, true, 0, true, true}));

// A host error while cutting: the cut's own codes and the absorbed update
// error end in "Unable to Cut" with the model as before; any other code is
// passed on after the mark is gone.
struct CutErrorCase {
    int code;
    bool absorbed;
};

void PrintTo(const CutErrorCase& c, std::ostream* os) { *os << c.code; }

class AssemblyCutErrorTest : public AssemblyCutDialogTest, public ::testing::WithParamInterface<CutErrorCase> {};

TEST_P(AssemblyCutErrorTest, RefusedCutLeavesTheModelAsBefore) {
    const CutErrorCase& c = GetParam();
    hx::set_error_text(c.code, "refused");
    hx::program_next("ACUT_create").throws(c.code);
    pick_both().press("OK");
    // An absorbed error leaves the dialog open behind its warning, so the script must close both:
    // 1 for the message, then Cancel. A passed-on error leaves the dialog by the exception, so
    // nothing more is queued.
    if (c.absorbed) {
        hx::user().answer(1).press("Cancel");
        UI_ACUT_dialog();
        EXPECT_TRUE(journal().contains_fields("message", {"warning", "Unable to Cut", "refused"}));
    } else {
        try {
            UI_ACUT_dialog();
            ADD_FAILURE() << "the host error was not passed on";
        } catch (const Norvik::Error::Exception& e) {
            EXPECT_EQ(e.askCode(), c.code);
        }
        EXPECT_FALSE(journal().contains("message"));
    }
    EXPECT_EQ(cuts(), 1u);
    bool mark_deleted = false;
    // Other marks may be deleted as well, so the cut's own is looked for by its name; it has to go
    // whether the error was absorbed or passed on.
    for (const hx::JournalEntry& e : journal().named("mark.deleted"))
        mark_deleted = mark_deleted || e.fields.at(1) == "create or edit of acut";
    EXPECT_TRUE(mark_deleted);
}

INSTANTIATE_TEST_SUITE_P(Codes, AssemblyCutErrorTest,
                         ::testing::Values(CutErrorCase{ACUT_ERR_NO_INTERSECTION, true}, CutErrorCase{670024, true},
                                           CutErrorCase{1234567, false}));
#endif

struct HighlightCase {
    bool suppressed;
    std::size_t lit;
};

void PrintTo(const HighlightCase& c, std::ostream* os) { *os << (c.suppressed ? "suppressed" : "active"); }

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
    // The lit count only tells none from some; the active case checks the tags themselves, in the
    // order given to set_subtract_features.
    if (GetParam().lit == 0)
        EXPECT_TRUE(lit.empty());
    else
        EXPECT_THAT(lit, ::testing::ElementsAre(std::to_string(first), std::to_string(second)));
}

INSTANTIATE_TEST_SUITE_P(States, AssemblyCutHighlightTest,
                         ::testing::Values(HighlightCase{false, 2}, HighlightCase{true, 0}));

}  // namespace
