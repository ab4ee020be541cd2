// The model checker's front end: the main dialog's sensitivity, switches
// and responses, the status area, the class filters and geometry sets, the
// display hooks, the violation browser, and what a host exception leaves.
#include "analysis/ui_vdac.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "analysis/ui_vdac_browse.h"
#include "analysis/ui_vdac_dialog.h"
#include "analysis/ui_vdac_select.h"
#include "hxcore/error.h"
#include "hxdialog/mt_inspect.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxvalidation/vdac_engine.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"
#include "analysis/checker_fixture.h"

namespace {

// Main dialog positions the tests press or read.
enum {
    CRITERIA_CODE = 4,
    CURVES = 5,
    FACES = 6,
    SOLIDS = 7,
    DRAWINGS = 8,
    EDIT_CRITERIA = 9,
    ALL_IN_PARTFILE = 12,
    SELECT_CURVES = 13,
    SELECT_FACES = 14,
    SELECT_SOLIDS = 15,
    REMOVE_CURVES = 17,
    REMOVE_FACES = 18,
    REMOVE_SOLIDS = 19,
    TOPOLOGY = 25,
    DISPLAY_TOPOLOGY = 26,
    LOG_DETAILS = 28
};
// Browser positions in point-info mode 0 (cells 1 to 8 shown).
enum {
    POINT_INFO = 0,
    CELL_OBJECT = 3,
    CELL_LAYER = 5,
    CELL_VALUE = 7,
    CRITERIA_LIST = 11,
    ALL_OCCURRENCES = 12,
    SORT = 13,
    // Holds for eight cells only. In mode 2 twenty cells are shown, twelve more, which moves the
    // scale to 16 + 12 = 28.
    SCALE = 16
};

// ---------------------------------------------------------------- main dialog

TEST_F(CheckerTest, SensitivityFollowsClassesPartfileAndSets) {
    struct Case {
        const char* what;
        int curves, faces, solids, drawings, all_in_partfile;
        bool face_set;
        // Only the items listed here are checked. A case says nothing about the others.
        std::vector<int> on, off;
    };
    const Case cases[] = {
        {"all class toggles off",
         0,
         0,
         0,
         0,
         0,
         false,
         {},
         {EDIT_CRITERIA, ALL_IN_PARTFILE, SELECT_CURVES, SELECT_FACES}},
        {"All in Partfile on",
         1,
         1,
         0,
         0,
         1,
         false,
         {EDIT_CRITERIA, ALL_IN_PARTFILE},
         {SELECT_CURVES, SELECT_FACES, SELECT_SOLIDS}},
        {"curves, partfile off", 1, 0, 0, 0, 0, false, {SELECT_CURVES}, {SELECT_FACES, SELECT_SOLIDS}},
        {"an empty face set", 0, 1, 0, 0, 0, false, {SELECT_FACES}, {REMOVE_FACES, TOPOLOGY, DISPLAY_TOPOLOGY}},
        {"a face set", 0, 1, 0, 0, 0, true, {REMOVE_FACES, TOPOLOGY, DISPLAY_TOPOLOGY}, {REMOVE_CURVES, REMOVE_SOLIDS}},
        {"the drawings class only",
         0,
         0,
         0,
         1,
         0,
         false,
         {EDIT_CRITERIA, ALL_IN_PARTFILE},
         {SELECT_CURVES, SELECT_FACES}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EngineRun run(part->tag());
        // The working set belongs to the engine and not to the dialog data, so it has to be filled
        // before the sensitivities are computed.
        if (k.face_set) fill_set(VDAC_class_faces, {faces[0]});
        // Built by hand and not loaded from the options, so only the switches of this case count.
        UI_VDAC__data_ui_t d{};
        d.options = run.options;
        d.check_curves = k.curves, d.check_faces = k.faces, d.check_solids = k.solids, d.check_drawings = k.drawings;
        d.all_in_partfile = k.all_in_partfile;
        bool sensitive[UI_VDAC_MAIN_ITEMS];
        UI_VDAC__initial_sensitivities(&d, sensitive);
        for (int item : k.on) EXPECT_TRUE(sensitive[item]) << "item " << item;
        for (int item : k.off) EXPECT_FALSE(sensitive[item]) << "item " << item;
    }
}

// Curves and faces are the classes on at the start, so turning both off leaves none. "All in
// Partfile" then goes back to 0 by itself, even though the user had just set it.
TEST_F(CheckerTest, SwitchingEveryClassOffTurnsPartfileOffAndGreysItsItems) {
    EngineRun run(part->tag());
    hx::user()
        .set(ALL_IN_PARTFILE, "1")
        .set(CURVES, "0")
        .set(FACES, "0")
        .inspect([] {
            const hx::dialog::DialogView v = hx::dialog::current();
            EXPECT_EQ(v.at(ALL_IN_PARTFILE).value, "0");
            EXPECT_FALSE(v.at(ALL_IN_PARTFILE).sensitive);
            EXPECT_FALSE(v.at(EDIT_CRITERIA).sensitive);
        })
        .press("Cancel");
    UI_VDAC__main_dialog(run.options);
    // The Cancel stores nothing, so the switch the user turned on for a while leaves no trace in
    // the options.
    EXPECT_FALSE(run.options->all_in_partfile);
}

TEST_F(CheckerTest, FailedCheckReopensUnderResultsCueWithSwitchesKept) {
    // Queued ahead of the command: the check step will fail with this text when OK reaches it.
    hx::checker::program_step(VDAC_state_check, false, "Face check stopped");
    hx::user()
        .set(SOLIDS, "1")
        .set(LOG_DETAILS, "1")
        .press("OK")
        .inspect([] {
            const hx::dialog::DialogView v = hx::dialog::current();
            EXPECT_EQ(v.cue, "Display Results Log");
            EXPECT_EQ(v.at(SOLIDS).value, "1");
            EXPECT_EQ(v.at(LOG_DETAILS).value, "1");
            // Curves was on from the start and not touched, so the reopened dialog keeps untouched
            // switches as well as edited ones.
            EXPECT_EQ(v.at(CURVES).value, "1");
        })
        .press("Cancel");
    EXPECT_EQ(UI_VDAC_ask_compliance_dialog(), 0);
    // The last state run is the failed check, 10. Reopening the dialog and cancelling it run no
    // further step.
    EXPECT_EQ(hx::checker::states_run(), (std::vector<int>{1, 5, 10}));
    EXPECT_TRUE(journal().contains("HELP_push_context", "DSN_vdachecker"));
}

// Dialog edits live in the dialog's own data until a response stores them. Cancel must leave the
// flags, the run flags and the criteria of all classes exactly as they were.
TEST_F(CheckerTest, CancelAfterEditsLeavesTheOptionsAsTheyWere) {
    EngineRun run(part->tag());
    UI_VDAC_options_s* o = run.options;
    VDAC_cfg_s before;
    // A shallow copy: the line lists inside it still point at the live lines, so it can vouch for
    // the flags and the criteria blocks but not for the texts.
    std::memcpy(&before, &o->cfg, sizeof before);
    const unsigned run_flags = o->run_flags;
    hx::user().set(CURVES, "0").set(LOG_DETAILS, "1").set(ALL_IN_PARTFILE, "1").press("Cancel");
    UI_VDAC__main_dialog(o);
    EXPECT_EQ(o->cfg.flags, before.flags);
    EXPECT_EQ(o->run_flags, run_flags);
    EXPECT_FALSE(o->all_in_partfile);
    // A bytewise comparison also looks at padding. That works here because the snapshot was taken
    // with memcpy, which copies the padding too.
    EXPECT_EQ(std::memcmp(&o->cfg.curve_criteria, &before.curve_criteria, sizeof before.curve_criteria), 0);
    EXPECT_EQ(std::memcmp(&o->cfg.face_criteria, &before.face_criteria, sizeof before.face_criteria), 0);
    EXPECT_EQ(std::memcmp(&o->cfg.solid_criteria, &before.solid_criteria, sizeof before.solid_criteria), 0);
    EXPECT_EQ(std::memcmp(&o->cfg.drawing_criteria, &before.drawing_criteria, sizeof before.drawing_criteria), 0);
    EXPECT_EQ(std::memcmp(o->cfg.sel_criteria, before.sel_criteria, sizeof before.sel_criteria), 0);
}

TEST_F(CheckerTest, StoreAndLoadTouchOnlyTheFrontEndsBits) {
    EngineRun run(part->tag());
    UI_VDAC_options_s* o = run.options;
    // Bits 16 to 31, 4 and 6 are set beforehand and stand for what the dialog doesn't own. Storing
    // must leave them set.
    o->cfg.flags = 0xFFFF0000u | (1u << 4) | (1u << 6);
    UI_VDAC__data_ui_t d{};
    // 5 is a true value other than 1. It is stored as a plain yes and comes back from the load as
    // 1.
    d.check_faces = 1, d.log_details = 1, d.criteria_code = 1, d.display_topology = 5;
    UI_VDAC__store_dialog_state(&d, o);
    // The switches turned on above add bits 1, 5 and 8 to the bits set beforehand, and nothing
    // else changes.
    EXPECT_EQ(o->cfg.flags, 0xFFFF0000u | (1u << 4) | (1u << 6) | (1u << 1) | (1u << 5) | (1u << 8));
    EXPECT_EQ(o->run_flags & ((1u << 5) | (1u << 8)), (1u << 5) | (1u << 8));
    EXPECT_TRUE(o->display_topology);
    UI_VDAC__data_ui_t back{};
    UI_VDAC__load_dialog_state(o, &back);
    EXPECT_EQ(back.check_faces, 1);
    EXPECT_EQ(back.check_curves, 0);
    EXPECT_EQ(back.display_topology, 1);
    EXPECT_EQ(back.criteria_code, 1);
}

// The refusal happens before the check: state 1 is the only one run. The dialog is then shown a
// second time, which the Cancel closes.
TEST_F(CheckerTest, NoClassOnRefusesOkWithTheEnginesReason) {
    hx::user().set(CURVES, "0").set(FACES, "0").press("OK").press("Cancel");
    EXPECT_EQ(UI_VDAC_ask_compliance_dialog(), 0);
    EXPECT_EQ(hx::checker::states_run(), (std::vector<int>{1}));
    EXPECT_EQ(journal().count("mtDialogExtended"), 2u);
    // Searches all the status texts, since another may have been shown after the reason.
    bool reason_shown = false;
    for (const auto& e : journal().named("status")) reason_shown |= e.fields.at(0) == "No check class chosen";
    EXPECT_TRUE(reason_shown);
}

TEST_F(CheckerTest, HeaderAndCriteriaButtonsOpenTheirDialogs) {
    // Cancel in either ends the checker; Back comes back to it.
    hx::user().press(1, 3).press("Back").press(EDIT_CRITERIA).press("Cancel");
    EXPECT_EQ(UI_VDAC_ask_compliance_dialog(), 0);
    EXPECT_TRUE(journal().has_subsequence({"mtDialogExtended", "mtDialogExtended", "mtDialogExtended",
                                           "mtDialogExtended"}));
    // The four dialogs are the main one, the header, the main one again after Back, and the
    // criteria. The odd indices are thus the two opened by buttons.
    const auto shown = journal().named("mtDialogExtended");
    // An assertion and not an expectation, because the lines below index into the list.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_NE(shown[1].fields.at(1).find("Log File Header"), std::string::npos);
    EXPECT_NE(shown[3].fields.at(1).find("Edit Check Criteria"), std::string::npos);
}

// ---------------------------------------------------------------- status area

TEST_F(CheckerTest, StatusAreaTexts) {
    struct Case {
        const char* what;
        std::optional<std::string> text;
        std::string shown;
    };
    // The text is cut at the first line feed and at 256 characters. A closing backslash-N is
    // removed only when something stands before it, so a text made of nothing else is shown as it
    // is.
    const Case cases[] = {
        {"empty shows a blank", std::string(), " "},
        {"300 characters show their first 256", std::string(300, 'a'), std::string(256, 'a')},
        {"two lines show the first", std::string("Checking faces\nof body 3"), "Checking faces"},
        {"a trailing backslash-N goes", std::string("Check done\\N"), "Check done"},
        {"two characters are kept", std::string("\\N"), "\\N"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        UI_VDAC_set_status_area(k.text->c_str());
        EXPECT_EQ(last_status(), k.shown);
    }
    // A null text makes no status call at all, unlike an empty one, which shows a blank. The count
    // is taken first so that the earlier cases don't matter.
    const std::size_t shown = journal().count("status");
    UI_VDAC_set_status_area(nullptr);
    EXPECT_EQ(journal().count("status"), shown);
}

// ---------------------------------------------------------------- filters and sets

TEST_F(CheckerTest, FilterRoundTripKeepsEveryRange) {
    VDAC_cfg_sel_criteria_s filter{};
    const struct {
        int word;
        unsigned bits;
    } set[] = {{0, 0x6u}, {2, 1u << 6}, {9, 0x8u}, {13, 1u << 28}, {14, 0x3Eu}, {29, 1u}, {30, 0x80u}, {31, 0x5u}};
    for (const auto& s : set) filter.words[s.word] = s.bits;
    // Word 32 counts the bits of the set that starts in word 14. Bit 0 of that set is not used, so
    // the 0x3E above fills bits 1 to 5, which is exactly five.
    filter.words[32] = 5;
    QJUI_selection_s selection;
    UI_VDAC__filter_masks_t masks;
    UI_VDAC__load_class_filter(&filter, 0, 1 << 24, &selection, &masks);
    for (const auto& s : set) EXPECT_EQ(masks.words[s.word], s.bits) << "word " << s.word;

    VDAC_sel_class_head_s head{};
    head.class_index = VDAC_class_curves;
    VDAC_cfg_sel_criteria_s stored{};
    // Storing answers whether the filter changed. The first call differs from the zeroed target;
    // the second finds the same bits already there and answers false.
    EXPECT_TRUE(UI_VDAC__store_class_filter(&masks, &head, &stored));
    // Covers the whole structure, so words that were never set must come back as zero and the
    // count in word 32 must be restored as well.
    EXPECT_EQ(std::memcmp(&stored, &filter, sizeof filter), 0);
    EXPECT_FALSE(UI_VDAC__store_class_filter(&masks, &head, &stored));
    EXPECT_EQ(head.flags, 0u);
}

// The count in word 32 can claim more bits than the set has room for. The copy must limit it
// before using it, or it would run on into the words of the second set.
TEST_F(CheckerTest, HostileFirstSetCountIsBoundedToItsWords) {
    VDAC_cfg_sel_criteria_s filter{};
    for (int w = 14; w <= 20; ++w) filter.words[w] = 0xFFFFFFFFu;
    filter.words[32] = 0xFFFFFFFFu;  // a count from a file, far past the set's 7 words
    unsigned masks[33] = {};
    UI_VDAC__copy_filter_bits(filter.words, masks);
    EXPECT_EQ(masks[32], UI_VDAC_FIRST_SET_MAX_BITS);
    // Seven words give 7 x 32 = 224 bits. With bit 0 left out, 223 of them are copied.
    EXPECT_EQ(masks[14], 0xFFFFFFFEu);  // bit 0 is no bit of the set
    for (int w = 15; w <= 20; ++w) EXPECT_EQ(masks[w], 0xFFFFFFFFu) << "word " << w;
    for (int w = 21; w <= 29; ++w) EXPECT_EQ(masks[w], 0u) << "word " << w << " of the second set";
}

// Both classes see a real change of their filter and report it, but only the drawings head has its
// flags rewritten, from 1 to 2: bit 1 comes on and bit 0 goes off.
TEST_F(CheckerTest, ChangedDrawingsFilterMarksOnlyTheDrawingsHead) {
    for (int class_index : {VDAC_class_faces, VDAC_class_drawings}) {
        SCOPED_TRACE(class_index);
        VDAC_sel_class_head_s head{};
        head.class_index = class_index;
        head.flags = 1u;
        UI_VDAC__filter_masks_t masks{};
        masks.words[0] = 1u;
        VDAC_cfg_sel_criteria_s filter{};
        EXPECT_TRUE(UI_VDAC__store_class_filter(&masks, &head, &filter));
        EXPECT_EQ(head.flags, class_index == VDAC_class_drawings ? 2u : 1u);
    }
}

// Bit 1 of the head's flags tells whether the last selection changed the set. Bit 0 stays on while
// the set holds objects.
TEST_F(CheckerTest, IdenticalReselectionKeepsTheSetUnchanged) {
    EngineRun run(part->tag());
    VDAC_sel_class_head_s* head = VDAC_module_ask_working_set_ptr(VDAC_class_faces);
    UI_VDAC__data_ui_t d{};
    UI_VDAC__init_dialog_state(run.options, &d);
    d.criteria[VDAC_class_faces] = VDAC_cfg_sel_criteria_s{};
    // One bit per entity type, 32 types to a word: a type numbered 70 would be word 2, bit 6.
    d.criteria[VDAC_class_faces].words[ENTITY_TYPE_SOLID / 32] = 1u << (ENTITY_TYPE_SOLID % 32);

    // The answer 3 accepts the selection here, whereas in a file box the same number cancels.
    hx::user().select({faces[1], faces[0]}).answer(3);
    EXPECT_EQ(UI_VDAC_sel_ask_class_objects(d.criteria, head), 2u);
    // 3 means both bits: the set has objects now and it has changed.
    EXPECT_EQ(head->flags & 3u, 3u);
    EXPECT_EQ(last_status(), "2 Objects Selected");

    hx::user().answer(3);  // the set is offered as it stands, the user accepts it
    EXPECT_EQ(UI_VDAC_sel_ask_class_objects(d.criteria, head), 2u);
    // Accepting the same two objects takes bit 1 away again. The count and the set itself stay as
    // they were.
    EXPECT_EQ(head->flags & 3u, 1u);
    EXPECT_EQ(head->set.count, 2);
}

// Accepting with nothing picked is not an error: the answer is 0 objects, a status text says so,
// and the head's flags stay clear.
TEST_F(CheckerTest, NothingSelectedLeavesTheSet) {
    EngineRun run(part->tag());
    VDAC_sel_class_head_s* head = VDAC_module_ask_working_set_ptr(VDAC_class_curves);
    UI_VDAC__data_ui_t d{};
    UI_VDAC__init_dialog_state(run.options, &d);
    hx::user().answer(3);
    EXPECT_EQ(UI_VDAC_sel_ask_class_objects(d.criteria, head), 0u);
    EXPECT_EQ(last_status(), "No Objects Selected");
    EXPECT_EQ(head->flags, 0u);
}

// ---------------------------------------------------------------- hooks

TEST_F(CheckerTest, MarkerKindsGiveHostMarkerTypes) {
    // Kinds 0, 2 and 10 give the kind plus one. 11 and -1 lie outside the known kinds and fall
    // back to type 3, the same as kind 2.
    const struct { int kind, type; } cases[] = {{2, 3}, {10, 11}, {11, 3}, {0, 1}, {-1, 3}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.kind);
        QF_VDAC_point_s point{1, 2, 3};
        // The function returns the hook itself, which the test then calls directly with a point, a
        // kind and a count.
        UI_VDAC_ask_display_markers()(&point, k.kind, 1);
        // The journal keeps the calls of earlier cases, so the last entry is the one to look at.
        const auto calls = journal().named("DSS_TEMP_display_markers");
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back().fields.at(1), std::to_string(k.type));
    }
}

TEST_F(CheckerTest, ConeHeadOnlyForADirection) {
    Norvik::Math::Point3 point{0, 0, 0};
    // A vector of length zero gives no direction to point a cone along, so nothing may be drawn.
    // The other vector has length 5, so unit length is not required.
    const Norvik::Math::Vector3 none{0, 0, 0};
    const Norvik::Math::Vector3 up{0, 0, 5};
    UI_VDAC_ask_display_conehead()(&point, &none);
    EXPECT_EQ(journal().count("DSS_TEMP_display_simple_conehead"), 0u);
    UI_VDAC_ask_display_conehead()(&point, &up);
    EXPECT_EQ(journal().count("DSS_TEMP_display_simple_conehead"), 1u);
}

// ---------------------------------------------------------------- browser

class BrowserTest : public CheckerTest {
protected:
    // Puts one violation of face criterion 0 into the engine. The assertion inside can only leave
    // this helper: after a failure the calling test still goes on.
    void seed(tag_t object, double value, std::vector<QF_VDAC_point_s> points = {}) {
        hx::checker::ViolationSpec v;
        v.class_index = VDAC_class_faces;
        v.criterion = 0;
        v.object = object;
        v.has_value = true;
        v.value = value;
        v.points = std::move(points);
        ASSERT_EQ(hx::checker::add_violation(v), 0);
    }
};

// Nothing is seeded, so there is no criterion to list. The status text replaces the dialog and the
// answer is a plain OK.
TEST_F(BrowserTest, NoCriteriaAnswersWithoutADialog) {
    EngineRun run(part->tag());
    EXPECT_EQ(UI_VDAC_browse_violations(run.options), MT_OK_RESPONSE);
    EXPECT_EQ(last_status(), "No Violations to display");
    EXPECT_EQ(journal().count("mtDialogExtended"), 0u);
}

TEST_F(BrowserTest, SortKindsByTheTwoSwitches) {
    seed(faces[0], 0.5);
    EngineRun run(part->tag());
    // The second sort choice gives kind 2 and the first gives 0. With all occurrences off, 3 is
    // added: 2 + 3 = 5 and 0 + 3 = 3.
    const struct {
        const char *all, *sort;
        int kind;
    } cases[] = {{"0", "@1", 5}, {"1", "@1", 2}, {"1", "@0", 0}, {"0", "@0", 3}};
    // A criterion has to be chosen first, since the errors are asked for per criterion.
    hx::user().choose(CRITERIA_LIST, {"@0"});
    for (const auto& k : cases) {
        // These steps are only queued here and run after the loop has ended, so the case is
        // captured by value.
        hx::user().set(ALL_OCCURRENCES, k.all).choose(SORT, {k.sort}).inspect([this, k] {
            const auto asked = journal().named("VDAC_ce_ask_criterion_errors");
            ASSERT_FALSE(asked.empty());
            EXPECT_EQ(asked.back().fields.at(1), std::to_string(k.kind));
        });
    }
    hx::user().press("Cancel");
    EXPECT_EQ(UI_VDAC_browse_violations(run.options), MT_CANCEL_RESPONSE);
}

TEST_F(BrowserTest, CriterionTextsPadTheirCodes) {
    seed(faces[0], 0.5);
    const VDAC_ce_item_info_s* infos[1] = {};
    ASSERT_EQ(VDAC_ce_ask_class_item_infos(VDAC_class_faces, 1, infos), 1);
    const VDAC_ce_item_names_s* names = VDAC_ce_ask_item_names(infos[0]);
    for (bool sasig : {false, true}) {
        SCOPED_TRACE(sasig);
        char text[UI_VDAC_CRITERION_TEXT];
        UI_VDAC__criterion_text(infos[0], sasig, text, sizeof text);
        std::string code = sasig ? names->sasig : names->vda;
        // A code shorter than its column is filled with blanks so that the descriptions line up: a
        // code of 3 characters gets 2 more in the column of 5. A longer one is not cut.
        const std::size_t width = sasig ? 8 : 5;
        if (code.size() < width) code.append(width - code.size(), ' ');
        EXPECT_EQ(std::string(text), code + names->description);
    }
    char small[10];
    std::memset(small, 'x', sizeof small);
    // A size of 6 leaves room for 5 characters and the terminator. The buffer is really 10 long
    // and filled with x, so a write past the given size would show at index 6.
    UI_VDAC__criterion_text(infos[0], true, small, 6);
    EXPECT_EQ(std::strlen(small), 5u);
    EXPECT_EQ(small[6], 'x');
}

TEST_F(BrowserTest, ScaleStepsThroughTheViolationsAndZeroBlanks) {
    seed(faces[0], 0.5);
    seed(faces[1], 0.2);
    seed(faces[2], 0.9);
    EngineRun run(part->tag());
    // The inner lambda keeps its own copy of the expected text, because it runs long after this
    // call has returned.
    const auto object_cell = [](std::string expected) {
        return [expected] { EXPECT_EQ(hx::dialog::current().at(CELL_OBJECT).label, expected); };
    };
    // Sorted by value the faces come as 0.9, 0.5, 0.2, which are faces[2], faces[0], faces[1].
    // Scale position 1 is the first, so 3 is faces[1].
    hx::user()
        .choose(CRITERIA_LIST, {"@0"})
        .inspect(object_cell(std::to_string(faces[2])))  // largest value first
        .set(SCALE, "3")
        .inspect(object_cell(std::to_string(faces[1])))
        .inspect([this] {
            // The highlight moves with the scale: the new object gets it and the one shown before
            // loses it.
            EXPECT_EQ(hx::highlight::count(faces[1]), 1);
            EXPECT_EQ(hx::highlight::count(faces[2]), 0);
        })
        .set(SCALE, "0")
        .inspect([] {
            const hx::dialog::DialogView v = hx::dialog::current();
            // Position 0 stands for no violation. The cells are set to a blank and not to an empty
            // text.
            for (int cell : {CELL_OBJECT, CELL_LAYER, CELL_VALUE}) EXPECT_EQ(v.at(cell).label, " ") << cell;
        })
        .inspect([this] { EXPECT_EQ(hx::highlight::count(faces[1]), 0); })
        .press("Cancel");
    EXPECT_EQ(UI_VDAC_browse_violations(run.options), MT_CANCEL_RESPONSE);
}

TEST_F(BrowserTest, PointInfoOfAOnePointViolationLeavesTheSecondColumnBlank) {
    seed(faces[0], 0.5, {{1, 2, 3}});
    EngineRun run(part->tag());
    // Mode 2 shows cells 1 to 20 after the point-info button: cell N at position N.
    hx::user()
        .choose(CRITERIA_LIST, {"@0"})
        .press(POINT_INFO)
        .press(POINT_INFO)
        .inspect([] { EXPECT_EQ(hx::dialog::current().at(POINT_INFO).label, "<< Hide Point Info"); })
        .set(28, "1")  // the scale, after the twenty cells
        .inspect([] {
            // The point table has one row per coordinate, three cells apart. The first point fills
            // cells 13, 16 and 19; the second would fill 14, 17 and 20, which stay blank for a
            // violation with one point.
            const hx::dialog::DialogView v = hx::dialog::current();
            EXPECT_EQ(v.at(13).label, "1");
            EXPECT_EQ(v.at(16).label, "2");
            EXPECT_EQ(v.at(19).label, "3");
            for (int cell : {14, 17, 20}) EXPECT_EQ(v.at(cell).label, " ") << cell;
            EXPECT_EQ(v.at(11).label, "0");
        })
        .press("OK");
    EXPECT_EQ(UI_VDAC_browse_violations(run.options), MT_OK_RESPONSE);
}

TEST_F(BrowserTest, ObjectThatIsNotShownHasNoLayer) {
    // A bare number, not the tag of a face from the model. The violation is still listed, but its
    // layer cell shows dashes.
    seed(static_cast<tag_t>(987654), 0.5);
    EngineRun run(part->tag());
    hx::user()
        .choose(CRITERIA_LIST, {"@0"})
        .inspect([] { EXPECT_EQ(hx::dialog::current().at(CELL_LAYER).label, "-/-"); })
        .press("Back");
    EXPECT_EQ(UI_VDAC_browse_violations(run.options), MT_BACK_RESPONSE);
}

// ---------------------------------------------------------------- host exceptions

TEST_F(CheckerTest, HostExceptionInAStepIsReportedUndoneAndRethrown) {
    for (int nth : {1, 3}) {  // the first step (state 1), the check (state 10) on OK
        SCOPED_TRACE(nth);
        // The exception can leave queued actions behind, and they would otherwise be played in the
        // next pass.
        hx::user().clear();
        // A step that fails in state 1 ends the command before any dialog opens. Reaching the
        // third step takes an OK.
        if (nth == 3) hx::user().press("OK");
        hx::fail_nth_call("VDAC_module_do_step", nth, VDAC_ERR_NO_MEMORY, hx::FailMode::throw_exception);
        try {
            UI_VDAC_ask_compliance_dialog();
            ADD_FAILURE() << "the exception did not leave the command";
        } catch (Norvik::Error::Exception& error) {
            EXPECT_EQ(error.askCode(), VDAC_ERR_NO_MEMORY);
            // Both places must appear in the location text, so the exception was passed on through
            // each of them and not replaced on the way.
            EXPECT_NE(error.askLocations().find("ui_vdac:977"), std::string::npos);
            EXPECT_NE(error.askLocations().find("ui_vdac:3724"), std::string::npos);
        }
        EXPECT_TRUE(journal().contains("VDAC_report_new_error"));
        EXPECT_TRUE(journal().contains("VDAC_module_undo_to_markpoint"));
        // No options may stay registered after the exception, or the next command would start with
        // those of the failed one.
        EXPECT_EQ(hx::checker::current_options(), nullptr);
    }
}

}  // namespace
