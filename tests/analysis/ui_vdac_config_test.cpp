// The model checker's criteria editor: which pages it shows, OK with its
// validation per class and the page it reopens on, the value ranges, the
// criterion chains and derived criteria, the shared face parameters, and
// the drawings page's font lists.
#include <memory>
#include <string>
#include <vector>

#include "analysis/checker_fixture.h"
#include "analysis/ui_vdac.h"
#include "analysis/ui_vdac_config.h"
#include "hxcore/environment.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_inspect.h"
#include "standin/scripted_user.h"

namespace {

// Positions with the curves page alone (or first).
enum { C6_VALUE = 4, C1_TOGGLE = 9, C2_TOGGLE = 12, C3_TOGGLE = 15, C0_VALUE = 20 };
// Positions with the face pages first: "Surfaces" 0 to 62, "Faces/Topology"
// 63 to 137, then the solids page.
enum { SURFACES_U_POINTS = 52, TOPOLOGY_T1 = 63 + 9, TOPOLOGY_T28 = 63 + 36, TOPOLOGY_U_POINTS = 63 + 64,
       // When only the solids class is requested, its page starts at position 0, so this same
       // field is then position 28 instead of 138 + 28 = 166.
       SOLIDS_U_POINTS = 138 + 28 };
// Positions with the drawings page alone.
enum { D0_TOGGLE = 9, VALID_LABEL = 12, VALID_FONTS = 14, SELECTABLE_FONTS = 15, FONT_BUTTONS = 17 };

constexpr const char* kDebugVariable = "QJOV_UI_VDAC_DISPLAY_DEBUG_OPTIONS";

// Each test queues the user's actions on hx::user() first and then calls the editor, which plays
// them back. An inspect step therefore runs while the dialog is up, and the expectations after the
// call see what the editor left in the run's options.
class CriteriaTest : public CheckerTest {
protected:
    // Fills the request array the editor takes. The order of the four slots is fixed: curves,
    // faces, solids, drawings. A nonzero slot asks for that class's pages.
    static void classes(bool curves, bool faces, bool solids, bool drawings, int out[4]) {
        out[0] = curves, out[1] = faces, out[2] = solids, out[3] = drawings;
    }
    // Copies the text of each line as stored, line feeds included, so tests compare contents and
    // not nodes. An empty list gives an empty vector.
    static std::vector<std::string> lines_of(const VDAC_sm_line_list_s& list) {
        std::vector<std::string> lines;
        for (const VDAC_sm_line_s* line = list.first; line != nullptr; line = line->next) lines.push_back(line->text);
        return lines;
    }
    // Requires the page-begin kind as well as the label, so a button or text item that happens to
    // carry the same words doesn't count as a page.
    static bool has_page(const hx::dialog::DialogView& v, const std::string& tab) {
        for (const auto& item : v.items)
            if (item.kind == MT_PAGE_BEGIN_ITEM && item.label == tab) return true;
        return false;
    }
};

TEST_F(CriteriaTest, DebugPageByTheVariable) {
    struct Case {
        const char* value;  // null: unset
        bool shown;
    };
    // "0x" stays hidden like "0", so a value need not be exactly "0" to keep the page off. "yes"
    // shows it, so the value need not be a number either.
    const Case cases[] = {{"0", false}, {"0x", false}, {nullptr, false}, {"1", true}, {"yes", true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.value ? k.value : "unset");
        if (k.value) hx::set_environment(kDebugVariable, k.value);
        else hx::unset_environment(kDebugVariable);
        // The variable is set before the run is built, so it already has its value whether the run
        // or the editor reads it.
        EngineRun run(part->tag());
        int requested[4];
        classes(true, false, false, false, requested);
        hx::user()
            .inspect([k] { EXPECT_EQ(has_page(hx::dialog::current(), "Debug Options"), k.shown); })
            .press("OK");
        // Dropping what the run's setup recorded leaves only the editor's own calls for the count
        // of VDAC_set_debug.
        journal().clear();
        EXPECT_EQ(UI_VDAC_OnEditCriteria(requested, run.options), MT_OK_RESPONSE);
        // The debug setting reaches the engine once on OK, and only when its page was there to
        // edit.
        EXPECT_EQ(journal().count("VDAC_set_debug"), k.shown ? 1u : 0u);
    }
}

TEST_F(CriteriaTest, NoPageAnswersOkWithoutADialog) {
    EngineRun run(part->tag());
    int requested[4];
    classes(false, false, false, false, requested);
    // No user script is queued because no dialog asks for one. The cue is still set, even though
    // the answer comes back at once.
    EXPECT_EQ(UI_VDAC_OnEditCriteria(requested, run.options), MT_OK_RESPONSE);
    EXPECT_STREQ(run.options->cue, "Choose Check Criteria");
    EXPECT_EQ(journal().count("mtDialogExtended"), 0u);
}

// Each class is validated and committed by itself: the face edit is stored although the curves and
// the solids are refused in the same OK. The dialog then stays open until the Cancel.
TEST_F(CriteriaTest, RefusedClassesStayUncommittedAndTheLaterPageOpens) {
    EngineRun run(part->tag());
    // Taken before the edit, because cfg is the live block that an accepted OK would overwrite.
    const double curve_before = run.options->cfg.curve_criteria.items[6].value.real;
    int requested[4];
    classes(true, true, true, false, requested);
    // A validator that returns 0 refuses its class. Nothing is programmed for the face validation,
    // so that one goes through.
    hx::program_next("VDAC_cfg_validate_curves").returns(0);
    hx::program_next("VDAC_cfg_validate_solids").returns(0);
    // The curves page comes first here and shifts the Surfaces page by 46 positions, hence 46 +
    // 17. The pages count from 0 as curves, Surfaces, Faces/Topology, solids. Of the refused pages
    // 0 and 3, the editor reopens on 3.
    hx::user()
        .set(C6_VALUE, "0.5")
        .press("Surfaces")
        .set(46 + 17, "12")  // criterion 0's value
        .press("OK")
        .inspect([] { EXPECT_EQ(hx::dialog::current().active_page, 3); })  // the solids page
        .press("Cancel");
    EXPECT_EQ(UI_VDAC_OnEditCriteria(requested, run.options), MT_CANCEL_RESPONSE);
    EXPECT_DOUBLE_EQ(run.options->cfg.curve_criteria.items[6].value.real, curve_before);
    // The Cancel came after the OK had committed the faces, and it doesn't take that commit back.
    EXPECT_EQ(run.options->cfg.face_criteria.items[0].value.integer, 12);
    // One bell for the whole OK, although two classes were refused.
    EXPECT_EQ(hx::dialog::bells(), 1);
    // The page to reopen on outlives the Cancel. It is kept as the page's first id and not as the
    // index 3 seen above.
    EXPECT_EQ(UI_VDAC__crit_remembered_page(), UI_VDAC__crit_first_id(UI_VDAC_PAGE_SOLIDS));
}

TEST_F(CriteriaTest, ValuesOutsideTheRangeAreNeverStored) {
    struct Case {
        const char* what;
        int item;
        const char* typed;
        // Bells rung by this case alone.
        int bells;
        double committed;  // curve criterion 0 (integer) or 6 (real)
    };
    // 9 and 0.01 are what the two criteria hold before the edit, so a case that expects them back
    // shows the typed value was dropped. Typing 30 rings the bell and leaves 9, while 12 is taken.
    const Case cases[] = {
        {"integer 0 outside: ignored silently", C0_VALUE, "0", 0, 9},
        {"integer above the range: the bell", C0_VALUE, "30", 1, 9},
        {"integer in range", C0_VALUE, "12", 0, 12},
        {"real -1.5: ignored silently", C6_VALUE, "-1.5", 0, 0.01},
        {"real above the range: the bell", C6_VALUE, "2e6", 1, 0.01},
        {"real in range", C6_VALUE, "0.5", 0, 0.5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EngineRun run(part->tag());
        // The bell count runs on from case to case, so only the difference belongs to this one.
        const int bells_before = hx::dialog::bells();
        int requested[4];
        classes(true, false, false, false, requested);
        hx::user().set(k.item, k.typed).press("OK");
        // A dropped value doesn't hold the dialog open: OK still closes it and answers as usual.
        EXPECT_EQ(UI_VDAC_OnEditCriteria(requested, run.options), MT_OK_RESPONSE);
        EXPECT_EQ(hx::dialog::bells() - bells_before, k.bells);
        const VDAC_item_s& item = run.options->cfg.curve_criteria.items[k.item == C0_VALUE ? 0 : 6];
        // The conditional turns the integer into a double, so one comparison serves both kinds of
        // criterion.
        EXPECT_DOUBLE_EQ(k.item == C0_VALUE ? item.value.integer : item.value.real, k.committed);
    }
}

// Criterion 3 needs 2, and 2 needs 1. The editor keeps that chain whole both when it opens and
// when a toggle is pressed.
TEST_F(CriteriaTest, CurveChainKeepsTheNeededCriteriaOn) {
    EngineRun run(part->tag());
    // Points into the run's live options, so the check after the OK reads what the editor stored.
    VDAC_item_s* items = run.options->cfg.curve_criteria.items;
    // The stored state breaks the chain: 3 is on while 1 and 2 are off. The first inspect sees
    // both on before any press, so filling the page already completes the chain.
    items[3].flags |= VDAC_ITEM_ACTIVE;
    items[1].flags &= ~VDAC_ITEM_ACTIVE;
    items[2].flags &= ~VDAC_ITEM_ACTIVE;
    int requested[4];
    classes(true, false, false, false, requested);
    hx::user()
        .inspect([] {
            const hx::dialog::DialogView v = hx::dialog::current();
            EXPECT_EQ(v.at(C1_TOGGLE).value, "1");
            EXPECT_EQ(v.at(C2_TOGGLE).value, "1");
        })
        .press(C1_TOGGLE)  // off while criterion 2 is on: it stays on
        .inspect([] { EXPECT_EQ(hx::dialog::current().at(C1_TOGGLE).value, "1"); })
        .press("OK");
    EXPECT_EQ(UI_VDAC_OnEditCriteria(requested, run.options), MT_OK_RESPONSE);
    // The completed chain is committed too, not just displayed: 1 and 2 were stored off and the
    // only press had no effect.
    for (int c : {1, 2, 3}) EXPECT_TRUE(items[c].flags & VDAC_ITEM_ACTIVE) << c;
}

// Some curve criteria are not taken from their own rows. Criterion 7 comes out with row 2's
// switch, full log and value 0.07; 8 is off with row 3 off; 11 is off with row 10's spike_cut at
// 0.
TEST_F(CriteriaTest, DerivedCurveCriteria) {
    EngineRun run(part->tag());
    // A copy, so the conversions below leave the run's own options alone.
    VDAC_curve_criteria_s block = run.options->cfg.curve_criteria;
    UI_VDAC__class_ui_t ui{};
    // Reading the block in comes first, since it fills the rows. Done after the edits below, it
    // would overwrite them.
    UI_VDAC__crit_curves_to_ui(&block, &ui);
    ui.fields[1] = 1;  // "Segment Check"
    ui.rows[2].active = 1, ui.rows[2].full_log = 1, ui.rows[2].value.real = 0.07;
    ui.rows[3].active = 0;
    ui.rows[10].spike_cut = 0;
    // Set after the block was read into ui, so only the conversion back can clear it. It does,
    // which shows a derived criterion's old flag doesn't survive.
    block.items[11].flags |= VDAC_ITEM_ACTIVE;  // its own stored flag
    UI_VDAC__crit_curves_from_ui(&ui, &block);
    EXPECT_TRUE(block.items[7].flags & VDAC_ITEM_ACTIVE);
    EXPECT_TRUE(block.items[7].flags & VDAC_ITEM_FULL_LOG);
    EXPECT_DOUBLE_EQ(block.items[7].value.real, 0.07);
    EXPECT_FALSE(block.items[8].flags & VDAC_ITEM_ACTIVE);
    EXPECT_FALSE(block.items[11].flags & VDAC_ITEM_ACTIVE);
}

TEST_F(CriteriaTest, TinyPatchDrivesCriteriaSevenAndEight) {
    EngineRun run(part->tag());
    for (int on : {1, 0}) {
        SCOPED_TRACE(on);
        // A new copy for each pass, so flags set with the switch on can't linger into the pass
        // with it off.
        VDAC_face_criteria_s block = run.options->cfg.face_criteria;
        UI_VDAC__class_ui_t ui{};
        UI_VDAC__shared_param_t shared[UI_VDAC_SHARED_PARAMS]{};
        UI_VDAC__crit_faces_to_ui(&block, &ui, shared);
        ui.rows[7].active = on, ui.rows[7].full_log = on;
        // Row 8 gets the opposite of row 7. If the conversion read it, criterion 8 would come out
        // wrong in both passes.
        ui.rows[8].active = !on, ui.rows[8].full_log = !on;
        UI_VDAC__crit_surfaces_from_ui(false, &ui, shared, &block);
        for (int c : {7, 8}) {
            EXPECT_EQ((block.items[c].flags & VDAC_ITEM_ACTIVE) != 0, on != 0) << c;
            EXPECT_EQ((block.items[c].flags & VDAC_ITEM_FULL_LOG) != 0, on != 0) << c;
        }
    }
}

TEST_F(CriteriaTest, SharedValueReachesTheOtherPagesOnASwitch) {
    EngineRun run(part->tag());
    int requested[4];
    classes(false, true, true, false, requested);
    hx::user()
        .set(SURFACES_U_POINTS, "12")
        .press("Faces/Topology")
        .inspect([this] {
            const hx::dialog::DialogView v = hx::dialog::current();
            // Both fields are updated by the one page switch, including that of the solids page,
            // which the user hasn't opened yet.
            EXPECT_EQ(v.at(TOPOLOGY_U_POINTS).value, "12");
            EXPECT_EQ(v.at(SOLIDS_U_POINTS).value, "12");
            // The field the user typed in must not be written back; the loop compares the item
            // position of every recorded set call with it.
            for (const auto& set : journal().named("mtSetItemValue"))
                EXPECT_NE(set.fields.at(1), std::to_string(SURFACES_U_POINTS));
        })
        .press("OK");
    EXPECT_EQ(UI_VDAC_OnEditCriteria(requested, run.options), MT_OK_RESPONSE);
    // The shared value has one place in the face block, whichever page it was typed on.
    EXPECT_EQ(run.options->cfg.face_criteria.param_0.value.integer, 12);
}

TEST_F(CriteriaTest, CriterionOneStaysOnWhileTwentyEightIsOn) {
    EngineRun run(part->tag());
    VDAC_item_s* items = run.options->cfg.face_criteria.items;
    // With 2 and 3 off as well, 28 is the only one of these four that can turn criterion 1 on and
    // hold it there.
    for (int c : {1, 2, 3, 28}) items[c].flags &= ~VDAC_ITEM_ACTIVE;
    int requested[4];
    classes(false, true, false, false, requested);
    hx::user()
        .press("Faces/Topology")
        .press(TOPOLOGY_T28)
        .inspect([] { EXPECT_EQ(hx::dialog::current().at(TOPOLOGY_T1).value, "1"); })
        .press(TOPOLOGY_T1)
        .inspect([] { EXPECT_EQ(hx::dialog::current().at(TOPOLOGY_T1).value, "1"); })
        .press("OK");
    EXPECT_EQ(UI_VDAC_OnEditCriteria(requested, run.options), MT_OK_RESPONSE);
    EXPECT_TRUE(items[1].flags & VDAC_ITEM_ACTIVE);
    EXPECT_TRUE(items[28].flags & VDAC_ITEM_ACTIVE);
}

// Shared parameters are stored with the faces. With solids alone, a typed value is used for
// validating but the run's face block keeps its old one.
TEST_F(CriteriaTest, SolidsAloneValidateSharedValuesWithoutStoringThem) {
    EngineRun run(part->tag());
    const int before = run.options->cfg.face_criteria.param_0.value.integer;
    int requested[4];
    classes(false, false, true, false, requested);
    hx::user().set(28, "7").press("OK");  // the solids page's U points
    EXPECT_EQ(UI_VDAC_OnEditCriteria(requested, run.options), MT_OK_RESPONSE);
    EXPECT_EQ(run.options->cfg.face_criteria.param_0.value.integer, before);
    // The second half calls the conversion directly on copies, to show where the typed 7 goes:
    // into the face block it is handed, at param_0.
    VDAC_face_criteria_s faces = run.options->cfg.face_criteria;
    VDAC_solid_criteria_s solids = run.options->cfg.solid_criteria;
    UI_VDAC__class_ui_t ui{};
    UI_VDAC__shared_param_t shared[UI_VDAC_SHARED_PARAMS]{};
    UI_VDAC__crit_solids_to_ui(run.options, &ui, shared);
    shared[0].shown.integer = 7;
    UI_VDAC__crit_solids_from_ui(&ui, shared, &faces, &solids);
    EXPECT_EQ(faces.param_0.value.integer, 7);  // what the solid validation reads
}

TEST_F(CriteriaTest, FontListsKeepTheEnginesOrder) {
    EngineRun run(part->tag());
    VDAC_sm_line_list_s* stored = &run.options->cfg.drawing_criteria.valid_fonts;
    int length = 0;
    // A stored name that isn't among the known fonts. The page doesn't show it, and OK then
    // rewrites the stored list without it.
    VDAC_sm_add_line(stored, "no-such-font", &length);
    int requested[4];
    classes(false, false, false, true, requested);
    // The first "Add" has no row selected and must change nothing. For the second, the rows are
    // chosen as outline, slant but arrive as slant, outline: added fonts take the engine's order,
    // not the order of the clicks.
    hx::user()
        .inspect([] {
            const hx::dialog::DialogView v = hx::dialog::current();
            EXPECT_EQ(v.at(VALID_FONTS).entries, (std::vector<std::string>{"standard", "block"}));
            EXPECT_EQ(v.at(SELECTABLE_FONTS).entries, (std::vector<std::string>{"slant", "technical", "outline"}));
        })
        .press(FONT_BUTTONS, 0)  // "Add" with no row selected
        .choose(SELECTABLE_FONTS, {"outline", "slant"})
        .press(FONT_BUTTONS, 0)
        .inspect([] {
            EXPECT_EQ(hx::dialog::current().at(VALID_FONTS).entries,
                      (std::vector<std::string>{"standard", "block", "slant", "outline"}));
        })
        .press("OK");
    EXPECT_EQ(UI_VDAC_OnEditCriteria(requested, run.options), MT_OK_RESPONSE);
    EXPECT_EQ(lines_of(*stored), (std::vector<std::string>{"standard", "block", "slant", "outline"}));
}

// The greying follows the toggle at once, without an OK or Apply.
TEST_F(CriteriaTest, CriterionZeroOffGreysTheFontLists) {
    EngineRun run(part->tag());
    int requested[4];
    classes(false, false, false, true, requested);
    hx::user()
        .press(D0_TOGGLE)
        .inspect([] {
            const hx::dialog::DialogView v = hx::dialog::current();
            for (int item : {VALID_LABEL, VALID_FONTS, SELECTABLE_FONTS, FONT_BUTTONS})
                EXPECT_FALSE(v.at(item).sensitive) << item;
        })
        .press("Cancel");
    EXPECT_EQ(UI_VDAC_OnEditCriteria(requested, run.options), MT_CANCEL_RESPONSE);
}

TEST_F(CriteriaTest, RefusedApplyCommitsNothingAndResetThenCancelKeepsTheReset) {
    EngineRun run(part->tag());
    // 0.3 differs from both the starting 0.01 and the typed 0.5, so the final value tells which
    // step wrote it.
    run.options->saved_cfg.curve_criteria.items[6].value.real = 0.3;
    int requested[4];
    classes(true, false, false, false, requested);
    hx::program_next("VDAC_cfg_validate_curves").returns(0);
    hx::user().set(C6_VALUE, "0.5").press("Apply").press("Reset").press("Cancel");
    EXPECT_EQ(UI_VDAC_OnEditCriteria(requested, run.options), MT_CANCEL_RESPONSE);
    EXPECT_EQ(hx::dialog::bells(), 1);
    // Reset writes the saved values straight into cfg, so the Cancel that follows doesn't bring
    // 0.01 back.
    EXPECT_DOUBLE_EQ(run.options->cfg.curve_criteria.items[6].value.real, 0.3);
}

TEST_F(CriteriaTest, LabelsAreCutAtFiftyCharacters) {
    EngineRun run(part->tag());
    auto ui = std::make_unique<UI_VDAC__criteria_ui_t>();
    const char* codes[3] = {"C1", "C1a", "G-CU-HDG"};
    VDAC_item_s item{};
    // 57 characters, so the cut falls after "than " and the label has no room for a code.
    item.name = "A criterion whose name is a good deal longer than a label";
    item.codes = codes;
    UI_VDAC__criterion_row_t row{};
    row.item = &item;
    UI_VDAC__crit_make_label(false, true, false, ui.get(), &row);
    EXPECT_EQ(std::string(row.label), std::string(item.name).substr(0, 50));
    // The row only points at the item, so the next call sees the new name without the row being
    // set up again.
    item.name = "Short";
    UI_VDAC__crit_make_label(false, true, true, ui.get(), &row);
    EXPECT_STREQ(row.label, "Short (G-CU-HDG)");
    // Without codes the label is the bare name, with no empty brackets after it.
    item.codes = nullptr;
    UI_VDAC__crit_make_label(false, true, false, ui.get(), &row);
    EXPECT_STREQ(row.label, "Short");
}

}  // namespace
