// The visual editor: the sheet rules, the picture's arcs, fitting and
// picking, the chart edits and the Information menu's table.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/info_menu.h"
#include "analysis/ui_vised.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_inspect.h"
#include "hxdialog/sel.h"
#include "hxmodel/vised_sheets.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "hxgraphics/window_sys.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/part_file.h"
#include "support/host_fixture.h"
#include "hxgraphics/cgm_picture.h"
#include "hxcore/environment.h"

namespace {

constexpr double kPi = 3.141592653589793;

// Two kinds of test share this fixture. Dialog tests queue the user's actions on hx::user() first
// and then call bcbCreate_Visual_Editor, which plays the queue until the dialog ends; queued
// inspect functions run at their place in that order and see the open dialog. What remains is
// checked afterwards in the journal, the expressions or the group stored for the part. Other tests
// call the UI_VISED__ helpers directly on records built by hand, and there the test owns the
// memory and must release it.
class VisedTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("base", PART_UNITS_MM);
        // The editor works on the current work part, so this must be set before the dialog opens.
        // Sheets are then stored under this tag, where the tests look for them.
        hx::part::set_work_part(part, NULL_TAG);
    }
    tag_t part = NULL_TAG;

    // What the graphics window shows: a frame and the texts.
    static void show_texts(const std::vector<std::string>& texts) {
        hx::picture::Picture p;
        p.width = 200;
        p.height = 100;
        double x = 10;
        // The step happens inside the initialiser, so the texts stand at x = 30, 50, 70 and so on.
        // Nine of them fit in the width of 200.
        for (const std::string& t : texts) p.texts.push_back({x += 20, 50, 0, t});
        hx::picture::show(p);
    }
    // Use this only from an inspect function while the editor has a sheet. Both pointers are
    // followed unchecked, and the list has no current sheet once the last one is removed.
    static VISED_sheet_s* current() { return UI_VISED__editor().list->current->sheet; }
    // A sheet record with a chart of these expressions, labelled by their names.
    static VISED_sheet_s chart_of(const std::vector<tag_t>& exps) {
        // The arrays and labels come from SM_alloc because the record is passed to editor
        // functions that change the chart, and in the end to UI_VISED__release_chart. Labels equal
        // the names, so a test can see whether a label moved together with its expression.
        VISED_sheet_s sheet{};
        sheet.chart_count = static_cast<int>(exps.size());
        sheet.chart_expressions = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * exps.size()));
        sheet.labels = static_cast<char**>(SM_alloc(sizeof(char*) * exps.size()));
        for (std::size_t i = 0; i < exps.size(); ++i) {
            sheet.chart_expressions[i] = exps[i];
            char* name = EXP_ask_var_name_of_exp(exps[i]);
            sheet.labels[i] = static_cast<char*>(SM_alloc(UI_VISED_TEXT_BYTES));
            // The name is copied into a buffer of the label's full size, so the string returned by
            // the host can be freed at once.
            std::snprintf(sheet.labels[i], UI_VISED_TEXT_BYTES, "%s", name);
            SM_free(name);
        }
        return sheet;
    }
    static std::vector<std::string> names_of(const VISED_sheet_s& sheet) {
        std::vector<std::string> out;
        for (int i = 0; i < sheet.chart_count; ++i) {
            char* name = EXP_ask_var_name_of_exp(sheet.chart_expressions[i]);
            // An entry reads "name:label", or "name:-" when its label pointer is null. One
            // comparison thus checks order, expressions and labels together.
            out.push_back(std::string(name) + ":" + (sheet.labels[i] ? sheet.labels[i] : "-"));
            SM_free(name);
        }
        return out;
    }
    // All four have the formula "1", which is why the add and remove dialog lists them as "a=1",
    // "b=1" and so on.
    std::vector<tag_t> abcd() {
        std::vector<tag_t> out;
        for (const char* n : {"a", "b", "c", "d"}) out.push_back(hx::exp::create(part, n, "1"));
        return out;
    }
};

TEST_F(VisedTest, SheetNumbersTypedGiveTheirMessages) {
    struct Case {
        const char* text;
        int message;
    };
    // With 5 sheets in total, 7 is too high and gives message 3, while text that is no number,
    // even empty text, gives 4. A result of -1 means that the number was accepted, and only then
    // is n checked.
    const Case cases[] = {{"0", 1}, {"-1", 0}, {"7", 3}, {"x", 4}, {"", 4}, {"3", -1}};
    for (const Case& c : cases) {
        int n = 0;
        EXPECT_EQ(UI_VISED__check_number(c.text, 5, &n), c.message) << c.text;
        if (c.message < 0) { EXPECT_EQ(n, 3); }
    }
}

TEST_F(VisedTest, NumberTextsHoldTwoDigits) {
    // There is room for two digits and the terminator. Numbers outside 0 to 99 must therefore be
    // clamped, as 150 is to 99 and -4 to 0, since a third digit would overrun the buffer.
    char text[3];
    for (auto [number, shown] : std::vector<std::pair<int, const char*>>{{1, "1"}, {99, "99"}, {150, "99"}, {0, "0"}, {-4, "0"}}) {
        UI_VISED__number_text(text, number);
        EXPECT_STREQ(text, shown) << number;
    }
}

// The start angle is expected in the range from 0 up to 2 pi, and the end angle as start plus
// sweep. The end may thus reach or pass 2 pi: from (0, 1) to (1, 0) the start is pi/2 and the end
// 2 pi, not 0.
TEST_F(VisedTest, ArcsSweepAtMostOneTurn) {
    struct Case {
        double sx, sy, ex, ey, start, sweep;
    };
    // Start vector, end vector; the start angle and the sweep drawn.
    const Case cases[] = {
        {1, 0, 1, 0, 0, 2 * kPi},            // end = start: a full circle
        {0, 1, 1, 0, kPi / 2, 3 * kPi / 2},  // end angle exactly 0
        {0, -1, 1, 0, 3 * kPi / 2, kPi / 2}, // -pi/2 to 0: a quarter, not 450 degrees
        {-1, 0, 0, -1, kPi, kPi / 2},
    };
    for (const Case& c : cases) {
        const VISED_cgm_arc_s arc{0, 0, c.sx, c.sy, c.ex, c.ey, 1, nullptr};
        double start = 0, end = 0;
        UI_VISED__arc_angles(arc, &start, &end);
        EXPECT_NEAR(start, c.start, 1e-12);
        EXPECT_NEAR(end - start, c.sweep, 1e-12);
    }
}

TEST_F(VisedTest, ArcsSweepTheSameUnderEitherRangeOfTheHostsAngles) {
    // The host's angles of -pi/2 and 0, given from (-pi, pi] and from [0, 2 pi).
    for (double start_angle : {-kPi / 2, 3 * kPi / 2}) {
        // The two programmed results are used up in order, first by the query for the start vector
        // and then by the one for the end vector.
        hx::program_next("h053").out(2, start_angle);
        hx::program_next("h053").out(2, 0.0);
        const VISED_cgm_arc_s arc{0, 0, 0, -1, 1, 0, 1, nullptr};
        double start = 0, end = 0;
        UI_VISED__arc_angles(arc, &start, &end);
        EXPECT_NEAR(start, 3 * kPi / 2, 1e-12) << start_angle;
        // Both forms of the start angle must come to 3 pi/2. The end angle 0 is then raised to 2
        // pi, which leaves a sweep of pi/2.
        EXPECT_NEAR(end - start, kPi / 2, 1e-12) << start_angle;
    }
}

TEST_F(VisedTest, PictureFitsByItsWidthAndClicksMapToPictureUnits) {
    VISED_cgm_t picture{0, 200, 100, 0, nullptr, nullptr, nullptr};
    VISED_sheet_s data{};
    data.picture = &picture;
    UI_VISED__sheet_s sheet{&data, false, nullptr, 1.0, nullptr};
    UI_VISED__fit_picture(&sheet, 600, 400);
    // The scale is in picture units per pixel. By width it is 200/600, about 0.333, and the height
    // then takes 300 of the 400 pixels. By height it would be 0.25, and the width would need 800
    // pixels where only 600 exist.
    EXPECT_DOUBLE_EQ(sheet.scale, 200.0 / 600.0);
    UI_VISED_editor_s& e = UI_VISED__editor();
    // UI_VISED__pick_entry is not given the size of the area, so the test sets it in the editor's
    // shared record, as no dialog is open to do it.
    e.area_width = 600;
    e.area_height = 400;
    // Texts linked to entries 0 and 1 at the bottom-left and top-left corners.
    UI_VISED__dim_loc_s top{"b", 1, 0, 400 * sheet.scale, nullptr};
    UI_VISED__dim_loc_s bottom{"a", 0, 0, 0, &top};
    sheet.dim_locs = &bottom;
    // Clicks count y downwards from the top, while the picture counts it upwards from the bottom.
    // Click y = 0 therefore becomes 400 * scale, about 133.3, where entry 1 lies, and click y =
    // 400 becomes 0, where entry 0 lies.
    EXPECT_EQ(UI_VISED__pick_entry(&sheet, 0, 0), 1);
    EXPECT_EQ(UI_VISED__pick_entry(&sheet, 0, 400), 0);
    // The two nodes live on the stack, so they are detached from the sheet and not released.
    sheet.dim_locs = nullptr;
}

TEST_F(VisedTest, ChartFromPictureKeepsTheTextsThatNameExpressions) {
    hx::exp::create(part, "p1", "10");
    hx::exp::create(part, "p2", "3");
    // The nodes are built from last to first because each points to its successor. The chart reads
    // them as p1, Length, p1.
    VISED_cgm_text_s third{0, 0, 0, const_cast<char*>("p1"), nullptr};
    VISED_cgm_text_s second{0, 0, 0, const_cast<char*>("Length"), &third};
    VISED_cgm_text_s first{0, 0, 0, const_cast<char*>("p1"), &second};
    VISED_cgm_t picture{0, 10, 10, 3, &first, nullptr, nullptr};
    VISED_sheet_s sheet{};
    sheet.picture = &picture;
    UI_VISED__chart_from_picture(&sheet);
    // "Length" names no expression and is left out. The second p1 is kept: repeated texts give
    // repeated entries, in the order of the picture.
    ASSERT_EQ(sheet.chart_count, 2);
    const tag_t p1 = EXP_ask_exp_of_var(part, "p1");
    EXPECT_EQ(sheet.chart_expressions[0], p1);
    EXPECT_EQ(sheet.chart_expressions[1], p1);
    // Entries made from a picture have a null label until one is typed, so code that reads labels
    // must allow for null.
    EXPECT_EQ(sheet.labels[0], nullptr);
    // The picture is on the stack and is detached first. Only the chart was allocated by the
    // editor, and only the chart is released.
    sheet.picture = nullptr;
    UI_VISED__release_chart(&sheet);
}

// A part with no stored sheets still opens with one, so the dialog has a current sheet from the
// start.
TEST_F(VisedTest, NewPartOpensWithSheetOneOfOne) {
    hx::user().inspect([] {
        const hx::dialog::DialogView d = hx::dialog::current();
        EXPECT_EQ(d.at(0).label, "Sheet 1");
        EXPECT_EQ(d.at(11).label, "1");
        EXPECT_EQ(d.at(13).label, "1");
        EXPECT_EQ(d.at(19).value, "User Label");
        EXPECT_FALSE(d.at(14).sensitive);
        EXPECT_FALSE(d.at(16).sensitive);
        EXPECT_EQ(d.cue, "Choose Import Image to import drawing to this sheet");
    });
    hx::user().press("Cancel");
    bcbCreate_Visual_Editor(0);
}

TEST_F(VisedTest, AddOnSheetThreeOfFiveInsertsSheetFour) {
    // Four adds on top of the sheet the editor opens with make five. Typing 3 into item 15 then
    // makes sheet 3 the current one, and the next add goes in right after it.
    for (int i = 0; i < 4; ++i) hx::user().press(17, 0);
    hx::user().set(15, "3").press(17, 0);
    hx::user().inspect([] {
        const hx::dialog::DialogView d = hx::dialog::current();
        EXPECT_EQ(d.at(0).label, "Sheet 4");
        EXPECT_EQ(d.at(11).label, "4");
        EXPECT_EQ(d.at(13).label, "6");
    });
    hx::user().press("Cancel");
    bcbCreate_Visual_Editor(0);
    const hx::vised::Group* group = hx::vised::group_of(part);
    ASSERT_NE(group, nullptr);
    std::vector<std::string> titles;
    for (const auto& sheet : group->sheets) titles.push_back(sheet.title);
    // A new sheet takes its title from its position, and the titles of the sheets behind it are
    // not rewritten. The old "Sheet 4" moves to position 5 with its title unchanged, so the title
    // appears twice.
    EXPECT_EQ(titles, (std::vector<std::string>{"Sheet 1", "Sheet 2", "Sheet 3", "Sheet 4", "Sheet 4", "Sheet 5"}));
    // The stored current number is a position counted from 1. It tells the two sheets titled
    // "Sheet 4" apart.
    EXPECT_EQ(group->current, 4);
}

TEST_F(VisedTest, FormulaEditsSetOutOfDateOnlyWhenTheValueChangesAndNoUndoesThem) {
    const tag_t p1 = hx::exp::create(part, "p1", "10");
    // The tests that press "Import Image" set this variable first, since the import goes by way of
    // an exported picture.
    ENV_set_variable("QJOV_TMP_DIR", ".");
    show_texts({"p1"});
    // The formula "5+5" differs from "10" in text but not in value, so the sheet must not be
    // marked out of date.
    hx::user().press("Import Image").choose(23, {"@0"}).set(27, "5+5");
    hx::user().inspect([] { EXPECT_EQ(current()->out_of_date_flag, 0); });
    // An applied edit empties the row: the entry is chosen again.
    hx::user().choose(23, {"@0"}).set(27, "12");
    hx::user().inspect([] { EXPECT_EQ(current()->out_of_date_flag, 1); });
    // A result of 0 says that the update list is not empty. Cancel then asks about the pending
    // changes, and the queued answer 3 is the No that undoes them.
    hx::program_next("UPDATE_is_list_empty").returns(0);
    hx::user().press("Cancel").answer(3);
    bcbCreate_Visual_Editor(0);
    double value = 0;
    EXP_ask_value_of_exp(p1, &value);
    // The edit to 12 had been applied to the expression while the dialog was open, so a value of
    // 10 here shows that the undo reached the model and not just the sheet.
    EXPECT_EQ(value, 10);
    EXPECT_TRUE(journal().contains("UNDO_QJ_undo_to_mark"));
}

TEST_F(VisedTest, ExportErrorsOfThePictureRangeAreShownOthersLeave) {
    ENV_set_variable("QJOV_TMP_DIR", ".");
    show_texts({"p1"});
    // This code lies in the picture range: the editor shows a message, which answer(1) closes, and
    // goes on until Cancel. The decoder must not run, as the export left nothing to decode.
    hx::program("CGME_export_cgm").throws(3555004);
    hx::user().press("Import Image").answer(1).press("Cancel");
    bcbCreate_Visual_Editor(0);
    EXPECT_TRUE(journal().contains_fields("message", {"error", "Error", "Error exporting CGM."}));
    EXPECT_FALSE(journal().contains("VISED_decode_cgm"));
    journal().clear();
    // This code lies outside the range, so the exception must pass out of the editor. No Cancel is
    // queued, because the dialog does not get that far.
    hx::program("CGME_export_cgm").throws(1234);
    hx::user().press("Import Image");
    try {
        bcbCreate_Visual_Editor(0);
        ADD_FAILURE() << "the export's error did not leave";
    } catch (const Norvik::Error::Exception& e) {
        EXPECT_EQ(e.askCode(), 1234);
    }
    // Leaving by an exception must still empty the editor's shared sheet list, or the next opening
    // would find the old sheets in it.
    EXPECT_EQ(UI_VISED__editor().list->first, nullptr);
}

TEST_F(VisedTest, APictureTheDecoderRefusesChangesNoSheet) {
    ENV_set_variable("QJOV_TMP_DIR", ".");
    show_texts({"p1"});
    // Here the export succeeds and the decoder reports failure by its return value. The sheet may
    // take the picture and set its flag only after decoding has worked. The user sees the same
    // message as for a failed export.
    hx::program("VISED_decode_cgm").returns(VISED_ERR_BAD_PICTURE);
    hx::user().press("Import Image").answer(1);
    hx::user().inspect([] {
        EXPECT_EQ(current()->picture, nullptr);
        EXPECT_EQ(current()->image_flag, 0);
    });
    hx::user().press("Cancel");
    bcbCreate_Visual_Editor(0);
    EXPECT_TRUE(journal().contains_fields("message", {"error", "Error", "Error exporting CGM."}));
}

TEST_F(VisedTest, AFormulaThatDoesNotEvaluateKeepsTheOldOne) {
    const tag_t p1 = hx::exp::create(part, "p1", "10");
    ENV_set_variable("QJOV_TMP_DIR", ".");
    show_texts({"p1"});
    // The formula "1+" is incomplete. The error box is closed by answer(1), and the old formula
    // must still be in place afterwards.
    hx::user().press("Import Image").choose(23, {"@0"}).set(27, "1+").answer(1).press("Cancel");
    bcbCreate_Visual_Editor(0);
    char* formula = EXP_ask_exp_str_of_exp(p1);
    EXPECT_STREQ(formula, "10");
    SM_free(formula);
    EXPECT_TRUE(journal().contains("EXP_UI_show_error_box", "\"Visual Editor\""));
    // The undo mark set for the edit is deleted again, so a refused formula leaves no empty step
    // in the undo list.
    EXPECT_TRUE(journal().contains("mark.deleted", "Edit Visual Editor Expression"));
}

TEST_F(VisedTest, UpdateConsumesCode670024WithoutAMessage) {
    hx::exp::create(part, "p1", "10");
    ENV_set_variable("QJOV_TMP_DIR", ".");
    show_texts({"p1"});
    // Code 670024 is thrown by the update that press(8, 1) starts. The editor undoes to the mark
    // set for the update and shows no error box, unlike for a formula that fails to evaluate.
    hx::program("UPDATE_do_update").throws(670024);
    hx::user().press("Import Image").choose(23, {"@0"}).set(27, "12").press(8, 1).press("Cancel");
    bcbCreate_Visual_Editor(0);
    EXPECT_TRUE(journal().contains("mark.set", "Update Expression Data"));
    EXPECT_TRUE(journal().contains("mark.undone", "Update Expression Data"));
    EXPECT_FALSE(journal().contains("EXP_UI_show_error_box"));
}

TEST_F(VisedTest, ChangingTheWorkPartStoresTheSheetsAndEndsTheEditor) {
    const tag_t other = hx::part::create_part("other");
    // The host changes the work part while the dialog waits; the toolkit ends
    // the loop at the next event.
    hx::user().set(21, "Side").inspect([other] { hx::part::set_work_part(other, NULL_TAG); }).press("Cancel");
    bcbCreate_Visual_Editor(0);
    const hx::vised::Group* group = hx::vised::group_of(part);
    ASSERT_NE(group, nullptr);
    // The title was typed before the work part changed, so finding it under the old part shows
    // that the sheets were stored for the part they belong to and not for the new work part.
    EXPECT_EQ(group->sheets.at(0).title, "Side");
    EXPECT_EQ(journal().count("CONTEXT_add_pre_chg_wk_pt_cb"), 1u);
}

TEST_F(VisedTest, RemovingSheetsKeepsTheNumbering) {
    // The checks run later, when the dialog reaches them in the queue, so the returned function
    // captures its arguments by value.
    const auto shows = [](const char* title, const char* current, const char* total) {
        return [=] {
            const hx::dialog::DialogView d = hx::dialog::current();
            EXPECT_EQ(d.at(0).label, title);
            EXPECT_EQ(d.at(11).label, current);
            EXPECT_EQ(d.at(13).label, total);
        };
    };
    // On item 17, button 0 adds a sheet and button 1 removes the current one. Two adds give three
    // sheets with the third current; removing it makes the second, now the last, current.
    hx::user().press(17, 0).press(17, 0).press(17, 1).inspect(shows("Sheet 2", "2", "2"));
    // Removing sheet 1 moves the next sheet into its place. It becomes number 1 of 2 and keeps its
    // title "Sheet 2".
    hx::user().press(17, 0).set(15, "1").press(17, 1).inspect(shows("Sheet 2", "1", "2"));
    hx::user().press(17, 1).press(17, 1);
    hx::user().inspect([] {
        // With no sheets left, both the count and the current number are 0. Cancel then stores no
        // group at all, which is why group_of gives null below.
        EXPECT_EQ(UI_VISED__editor().list->count, 0);
        EXPECT_EQ(UI_VISED__editor().list->current_number, 0);
    });
    hx::user().press("Cancel");
    bcbCreate_Visual_Editor(0);
    EXPECT_EQ(hx::vised::group_of(part), nullptr);
}

TEST_F(VisedTest, AStoredCurrentNumberOutsideTheGroupOpensSheetOne) {
    VISED_sheet_s sheet{};
    sheet.part = part;
    std::snprintf(sheet.title, sizeof sheet.title, "Plan");
    // The stored current number is 150 in a group of one sheet. The editor must check such a
    // number against the count before using it, and falls back to sheet 1.
    VISED_part_sheets_s group{part, &sheet, 1, 150};
    ASSERT_EQ(VISED_store_sheet_group(&group), 0);
    hx::user().inspect([] {
        const hx::dialog::DialogView d = hx::dialog::current();
        EXPECT_EQ(d.at(0).label, "Plan");
        EXPECT_EQ(d.at(11).label, "1");
        EXPECT_EQ(d.at(13).label, "1");
    });
    hx::user().press("Cancel");
    bcbCreate_Visual_Editor(0);
}

TEST_F(VisedTest, NinetyNineSheetsAtMost) {
    // The loop starts at 1 because the editor opens with one sheet, so 98 adds reach 99. The add
    // after it is refused with a message, and the total stays 99.
    for (int i = 1; i < UI_VISED_MAX_SHEETS; ++i) hx::user().press(17, 0);
    hx::user().press(17, 0).answer(1);
    hx::user().inspect([] { EXPECT_EQ(hx::dialog::current().at(13).label, "99"); });
    hx::user().press("Cancel");
    bcbCreate_Visual_Editor(0);
    EXPECT_TRUE(journal().contains_fields("message", {"error", "Visual Editor", "A maximum of 99 sheets are allowed per part."}));
}

TEST_F(VisedTest, AFormulaEditWithoutItsMarkIsRefused) {
    const tag_t p1 = hx::exp::create(part, "p1", "10");
    ENV_set_variable("QJOV_TMP_DIR", ".");
    show_texts({"p1"});
    // A mark of 0 means that setting it failed. Without a mark the edit could not be undone on No,
    // so it is refused before EXP_edit_exp is called.
    hx::program("UNDO_QJ_set_mark").returns(0);
    hx::user().press("Import Image").choose(23, {"@0"}).set(27, "12").press("Cancel");
    bcbCreate_Visual_Editor(0);
    double value = 0;
    EXP_ask_value_of_exp(p1, &value);
    EXPECT_EQ(value, 10);
    EXPECT_FALSE(journal().contains("EXP_edit_exp"));
    EXPECT_TRUE(journal().contains("error.internal", "Failed to set mark - code"));
}

TEST_F(VisedTest, ATitleLongerThanItsFieldIsCutThere) {
    const std::string typed(140, 't');
    hx::user().set(21, typed).press("Cancel");
    bcbCreate_Visual_Editor(0);
    const hx::vised::Group* group = hx::vised::group_of(part);
    ASSERT_NE(group, nullptr);
    // Of the 140 characters typed, the first 132 are kept. The rest are dropped without a message.
    EXPECT_EQ(group->sheets.at(0).title, typed.substr(0, 132));
}

TEST_F(VisedTest, LabelsOfTenCharactersOnly) {
    hx::exp::create(part, "p1", "10");
    ENV_set_variable("QJOV_TMP_DIR", ".");
    show_texts({"p1"});
    // Ten characters are the longest label accepted. The label must reach both the sheet's record
    // and the row shown in the list.
    hx::user().press("Import Image").choose(23, {"@0"}).set(25, "abcdefghij");
    hx::user().inspect([] {
        EXPECT_STREQ(current()->labels[0], "abcdefghij");
        EXPECT_NE(hx::dialog::current().at(23).entries.at(0).find("abcdefghij"), std::string::npos);
    });
    // Eleven characters are refused with a message, and the earlier label stays. The row is chosen
    // again because the edit before it emptied the choice.
    hx::user().choose(23, {"@0"}).set(25, "abcdefghijk").answer(1);
    hx::user().inspect([] { EXPECT_STREQ(current()->labels[0], "abcdefghij"); });
    hx::user().press("Cancel");
    bcbCreate_Visual_Editor(0);
    EXPECT_TRUE(journal().contains_fields("message", {"information", "Input Validation",
                                                      "User Defined Label must be 10 characters or less."}));
}

TEST_F(VisedTest, MovingAnEntryShiftsTheOthers) {
    const std::vector<tag_t> exps = abcd();
    VISED_sheet_s data = chart_of({exps[0], exps[1], exps[2]});
    UI_VISED__sheet_s sheet{&data, false, nullptr, 1.0, nullptr};
    data.selected_entry = 2;
    // The target is an index counted from 0. Moving entry 2 to 0 turns a, b, c into c, a, b, and
    // the labels move along. A return of 0 means that the move was made.
    EXPECT_EQ(UI_VISED__move_chart_entry(nullptr, &sheet, 0), 0);
    EXPECT_EQ(names_of(data), (std::vector<std::string>{"c:c", "a:a", "b:b"}));
    data.selected_entry = 0;
    // The answer must be queued before the call, which shows its message before it returns. With
    // three entries the highest target is 2, so 3 is refused.
    hx::user().answer(1);
    EXPECT_EQ(UI_VISED__move_chart_entry(nullptr, &sheet, 3), 1);
    EXPECT_TRUE(journal().contains_fields("message", {"error", "Visual Editor", "New number cannot exceed total number."}));
    UI_VISED__release_chart(&data);
}

TEST_F(VisedTest, RemovingPositionsZeroAndTwoKeepsTheOthersWithTheirLabels) {
    const std::vector<tag_t> exps = abcd();
    VISED_sheet_s sheet = chart_of(exps);
    auto* selection = static_cast<UI_VISED__selection_s*>(SM_alloc(sizeof(UI_VISED__selection_s)));
    auto* picked = static_cast<tag_t*>(SM_alloc(2 * sizeof(tag_t)));
    auto* positions = static_cast<int*>(SM_alloc(2 * sizeof(int)));
    // The two arrays run in parallel: picked[i] stands at positions[i] of the chart before any
    // removal. The positions are out of ascending order, so removing one entry must not shift the
    // place looked up for the other.
    picked[0] = exps[2];
    picked[1] = exps[0];
    positions[0] = 2;
    positions[1] = 0;
    *selection = UI_VISED__selection_s{picked, 2, positions};
    sheet.selection = selection;
    UI_VISED__remove_expressions(nullptr, &sheet);
    EXPECT_EQ(names_of(sheet), (std::vector<std::string>{"b:b", "d:d"}));
    // The selection is used up by the removal. It would otherwise hold positions that no longer
    // match the shortened chart, so the test does not free it itself.
    EXPECT_EQ(sheet.selection, nullptr);
    UI_VISED__release_chart(&sheet);
}

TEST_F(VisedTest, LeavingAddRemoveOtherThanByOkRestoresTheChartAndItsLabels) {
    const std::vector<tag_t> exps = abcd();
    VISED_sheet_s sheet = chart_of({exps[0], exps[1]});
    sheet.part = part;
    // Remove a (its label goes), add d, then Cancel.
    hx::user().choose(5, {"@0"}).press(4).choose(2, {"d=1"}).press(3);
    // The changes are made on the sheet's chart while the dialog is open, so Cancel has something
    // to put back.
    hx::user().inspect([] { EXPECT_EQ(hx::dialog::current().at(5).entries, (std::vector<std::string>{"b=1", "d=1"})); });
    hx::user().press("Cancel");
    EXPECT_EQ(UI_VISED__add_remove_dialog(&sheet), MT_CANCEL_RESPONSE);
    // Entry a is back with its label, though removing it had dropped that label. The chart before
    // the dialog must therefore be kept as a copy with its labels, not just as a list of tags.
    EXPECT_EQ(names_of(sheet), (std::vector<std::string>{"a:a", "b:b"}));
    UI_VISED__release_chart(&sheet);
}

TEST_F(VisedTest, ChartLinesCutNamesAtFourteenAndFormulasAtThirty) {
    const std::string formula = "1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1";  // 39 characters
    const tag_t exp = hx::exp::create(part, "abcdefghijklmnopqrst", formula);
    char line[UI_VISED_TEXT_BYTES];
    UI_VISED__chart_line(line, 0, "", exp);
    const std::string text = line;
    // The space after the fourteenth letter shows that the name ends there. The check that follows
    // makes sure that the fifteenth letter is nowhere in the line. The formula is checked in the
    // same way at 30 of its 39 characters.
    EXPECT_NE(text.find("abcdefghijklmn "), std::string::npos);
    EXPECT_EQ(text.find("abcdefghijklmno"), std::string::npos);
    EXPECT_NE(text.find(formula.substr(0, 30) + " "), std::string::npos);
    EXPECT_EQ(text.find(formula.substr(0, 31)), std::string::npos);
}

TEST_F(VisedTest, AssemblyListingStartsFromTheRootPart) {
    const tag_t component = hx::part::create_part("component");
    hx::part::set_work_part(component, NULL_TAG);
    // This guards the test itself: if the component were the root part, the check at the end could
    // not tell the root part from the work part.
    ASSERT_NE(CONTEXT_ask_root_part(), component);
    bcb_Info_Exp_all_exps_in_assy(0, nullptr, nullptr);
    const auto calls = journal().named("EXP_export_expressions");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls.front().args(), std::to_string(CONTEXT_ask_root_part()) + ", 1, null, 0");
}

TEST_F(VisedTest, SheetsAreSavedAndLoadedWithThePart) {
    // The title goes to sheet 1, and the add then makes sheet 2 current. This gives the file one
    // typed title, one default title and a current number other than 1.
    hx::user().set(21, "Front view").press(17, 0).press("Cancel");
    bcbCreate_Visual_Editor(0);
    ASSERT_EQ(PART_rename_part(part, "base.prt"), 0);
    int failures = 0;
    ASSERT_EQ(PART_save(part, &failures, 1), 0);
    const tag_t other = hx::part::create_part("other");
    // Both the work part and the displayed part are moved to the other part, so that the base part
    // is in neither role when it is unloaded.
    hx::part::set_work_part(other, NULL_TAG);
    hx::part::set_displayed_part(other);
    ASSERT_EQ(PART_unload(part, false, 0, nullptr), 0);
    PART_load_status_t status{};
    const tag_t loaded = PART_load("base.prt", PART_LOAD_FULLY, &status);
    PART_free_load_status(&status);
    ASSERT_NE(loaded, NULL_TAG);
    // The group is looked up by the tag that PART_load returned, not by the old one. The data must
    // therefore have come from the file and not from memory kept under the old tag.
    const hx::vised::Group* group = hx::vised::group_of(loaded);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->sheets.size(), 2u);
    EXPECT_EQ(group->sheets[0].title, "Front view");
    EXPECT_EQ(group->sheets[1].title, "Sheet 2");
    EXPECT_EQ(group->sheets[1].label_heading, "User Label");
    EXPECT_EQ(group->current, 2);
}

TEST(InfoMenuTable, EveryEntryHasItsBracketScopeAndCommand) {
    using namespace brevel::info_menu;
    struct Row {
        const char* callback;
        Bracket bracket;
        int scope;
        Command command;
    };
    // A scope counts only together with a bracket: the rows with Bracket::none have scope 0.
    // Distance is the one entry here that selects across parts.
    const Row rows[] = {
        {"bcbCreate_Visual_Editor", Bracket::update_pending, SEL_scope_work_part, Command::visual_editor},
        {"bcb_Info_Expression_by_Sketch", Bracket::special, SEL_scope_work_part, Command::by_sketch},
        {"bcb_Info_Expression_all_geometric", Bracket::none, 0, Command::all_geometric},
        {"bcb_Info_Expression_by_Mating", Bracket::none, 0, Command::by_mating},
        {"bcb_Info_Expression_by_Refs", Bracket::none, 0, Command::by_refs},
        {"bcb_Info_Distance", Bracket::extra_special, SEL_scope_across_parts, Command::distance},
        {"bcb_Info_Expression_all_exps", Bracket::none, 0, Command::work_part_exps},
        {"bcb_Info_Exp_all_exps_in_assy", Bracket::none, 0, Command::assembly_exps},
        {"bcb_Info_Exp_all_exps_in_sess", Bracket::none, 0, Command::session_exps},
        {"bcb_Info_Feature_Browse", Bracket::special, SEL_scope_work_part, Command::feature_browse},
    };
    for (const Row& r : rows) {
        const Entry* e = entry_named(r.callback);
        // A missing entry ends the test here, because the checks below read through the pointer.
        ASSERT_NE(e, nullptr) << r.callback;
        EXPECT_EQ(e->bracket, r.bracket) << r.callback;
        EXPECT_EQ(e->scope, r.scope) << r.callback;
        EXPECT_EQ(e->command, r.command) << r.callback;
    }
    // A callback that is not in the table gives null, not a default entry, so callers must test
    // the result.
    EXPECT_EQ(entry_named("bcb_Info_Analysis"), nullptr);
}

}  // namespace
