// The visual editor's edit row: the chart entry chosen in the list or in
// the picture, relabelled, renamed, given a new formula or moved; formula
// changes are applied to the part at once and the model is updated on
// request or when the editor ends, or rolled back at the designer's word.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "analysis/ui_vised.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/update.h"
#include "hxuihelp/exp_ui.h"
#include "hxundo/undo.h"

namespace {

constexpr const char* kSource = "ui_vised_dialog";
// The same text names the mark when it is set and again when it is deleted, so both sides share
// this constant.
constexpr const char* kEditMark = "Edit Visual Editor Expression";
// An update failure with this code gets no error box. UI_VISED__update_model hands the code back
// as its result, while other failures show a box and return 1.
constexpr int kConsumedUpdateCode = 670024;
// Counted with strlen, so the limit is in bytes and leaves out the terminating null.
constexpr int kLabelMax = 10;
// Item indexes in the dialog. NUMBER, LABEL, NAME and FORMULA are read back as text when an edit
// is applied; VALUE is only shown, through its item label, and CHART is the list itself.
enum Item { NUMBER = 24, LABEL = 25, NAME = 26, FORMULA = 27, VALUE = 28, CHART = 23 };

void set_text(DLG_cb_data_s* dialog, int item, const char* text) {
    QJUI_value_cb_s v{};
    v.item_index = item;
    v.text = text;
    mtSetItemValue(dialog, item, &v);
}

// A failed query and a null text both come back as an empty string, which blank() then treats as a
// field left alone.
std::string ask_text(DLG_cb_data_s* dialog, int item) {
    QJUI_value_cb_s v{};
    if (mtAskItemValue(dialog, item, &v) != 0 || v.text == nullptr) return {};
    return v.text;
}

// A host text, given back when the holder goes.
struct HostText {
    char* text = nullptr;
    ~HostText() { SM_free(text); }
    const char* c_str() const { return text != nullptr ? text : ""; }
};

UI_VISED__sheet_s* current_sheet() {
    UI_VISED_editor_s& e = UI_VISED__editor();
    return e.list != nullptr ? e.list->current : nullptr;
}

// True for an empty string as well as for spaces only. It has to accept spaces because
// UI_VISED__reset_to_empty clears the fields by writing a single space into them.
bool blank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

}  // namespace

// Fills the edit row from one chart entry and makes it the selected one, which the later edit
// steps read back through selected_entry. An index outside 0 to chart_count - 1 changes nothing.
void UI_VISED__select_chart_entry(DLG_cb_data_s* dialog, int index) {
    UI_VISED__sheet_s* current = current_sheet();
    if (current == nullptr) return;
    VISED_sheet_s* sheet = current->sheet;
    if (index < 0 || index >= sheet->chart_count) return;
    const tag_t exp = sheet->chart_expressions[index];
    char number[16];  // any int, two digits at least
    // The number is the zero-based list position, so entry 7 shows as "07" and entry 12 as "12".
    // Typing another number here is how an entry is moved.
    std::snprintf(number, sizeof number, "%.2d", index);
    set_text(dialog, NUMBER, number);
    set_text(dialog, LABEL, sheet->labels[index] != nullptr ? sheet->labels[index] : "");
    HostText name{EXP_ask_var_name_of_exp(exp)};
    set_text(dialog, NAME, name.c_str());
    HostText formula{EXP_ask_exp_str_of_exp(exp)};
    set_text(dialog, FORMULA, formula.c_str());
    double value = 0;
    EXP_ask_value_of_exp(exp, &value);
    char shown[64];
    std::snprintf(shown, sizeof shown, "%f", value);
    mtChangeItemLabel(dialog, VALUE, shown);
    sheet->selected_entry = index;
    // The list pointer can be used here because current_sheet() returned a sheet, which it does
    // only when the list exists. A geometric expression keeps its formula locked, so the focus
    // goes to the name instead.
    if (EXP_is_geom_exp(EXP_ask_exp_of_var(UI_VISED__editor().list->part, name.c_str()))) {
        mtChangeItemSensitivity(dialog, FORMULA, false);
        mtSetFocusToItem(dialog, NAME);
    } else {
        mtChangeItemSensitivity(dialog, FORMULA, true);
        mtSetFocusToItem(dialog, FORMULA);
    }
}

// While OK is being handled this does nothing, so both the fields and selected_entry keep their
// values. Otherwise the selection becomes -1, and the formula field is made sensitive again in
// case the last entry was a geometric expression.
void UI_VISED__reset_to_empty(UI_VISED__sheet_s* sheet) {
    UI_VISED_editor_s& e = UI_VISED__editor();
    if (e.ok_in_progress || e.dialog == nullptr) return;
    for (int item : {NUMBER, LABEL, NAME, FORMULA}) set_text(e.dialog, item, " ");
    mtChangeItemLabel(e.dialog, VALUE, " ");
    mtChangeItemSensitivity(e.dialog, FORMULA, true);
    mtDeselectAllListItems(e.dialog, CHART);
    if (sheet != nullptr) sheet->sheet->selected_entry = -1;
}

// Needs a valid selected_entry, which UI_VISED__edit_expression_cb checks first. False means
// either an unchanged label or one that is too long; that caller ignores the result and goes on to
// the name and formula.
bool UI_VISED__set_label(DLG_cb_data_s* dialog, VISED_sheet_s* sheet, const char* text) {
    const int index = sheet->selected_entry;
    // A reference to the array slot, so that a buffer allocated below is stored in the sheet
    // itself.
    char*& label = sheet->labels[index];
    if (label != nullptr && std::strcmp(label, text) == 0) return false;
    if (std::strlen(text) > kLabelMax) {
        const char* lines[1] = {"User Defined Label must be 10 characters or less."};
        UI_VISED__information("Input Validation", lines, 1);
        return false;
    }
    // A label buffer is allocated once and then overwritten in place. Any label put in this array
    // must therefore have room for UI_VISED_TEXT_BYTES, whatever the length of its present text.
    if (label == nullptr) label = static_cast<char*>(UI_VISED__alloc(UI_VISED_TEXT_BYTES));
    std::snprintf(label, UI_VISED_TEXT_BYTES, "%s", text);
    char line[UI_VISED_TEXT_BYTES];
    UI_VISED__chart_line(line, index, label, sheet->chart_expressions[index]);
    mtReplaceListPosition(dialog, CHART, index, line);
    UI_VISED__editor().sheets_changed = true;
    return true;
}

// Returns 0 when the name is unchanged or the rename worked, and 1 after showing the error, which
// stops the rest of the edit.
int UI_VISED__rename_expression(DLG_cb_data_s* dialog, UI_VISED__sheet_s* sheet, const char* text) {
    VISED_sheet_s* data = sheet->sheet;
    const tag_t exp = data->chart_expressions[data->selected_entry];
    // Fetched before the rename, because the picture text is updated from the old name to the new
    // one and the expression no longer gives the old one afterwards.
    HostText old_name{EXP_ask_var_name_of_exp(exp)};
    if (std::strcmp(old_name.c_str(), text) == 0) return 0;
    if (const int code = EXP_rename_exp(exp, text); code != 0) {
        EXP_UI_show_error_box("Visual Editor", code);
        return 1;
    }
    UI_VISED__fill_chart_list(dialog, data, true);
    UI_VISED__rename_picture_text(sheet, text, old_name.c_str());
    return 0;
}

// Compares formula text, not values, so changing "10" to "5+5" still counts as an edit. Returns 0
// for an unchanged or accepted formula, 1 on failure.
int UI_VISED__edit_formula(DLG_cb_data_s*, VISED_sheet_s* sheet, const char* text) {
    UI_VISED_editor_s& e = UI_VISED__editor();
    const tag_t exp = sheet->chart_expressions[sheet->selected_entry];
    HostText formula{EXP_ask_exp_str_of_exp(exp)};
    if (std::strcmp(formula.c_str(), text) == 0) return 0;
    // Only the first formula edit sets a mark. Later ones run under the same mark, so undoing to
    // it takes back the whole series and not just the last change.
    if (!e.edit_mark_held) {
        int code = 0;
        const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, kEditMark, &code);
        if (code != 0 || mark == 0) {
            // Without its mark a later "No" could not take the edit back.
            ERROR_internal(kSource, __LINE__, "Failed to set mark - code %d", code);
            return 1;
        }
        e.edit_mark = mark;
        e.edit_mark_held = true;
        logical flag = false;
        UNDO_QJ_set_mark_importance(mark, nullptr, &flag);
    }
    double before = 0, after = 0;
    EXP_ask_value_of_exp(exp, &before);
    if (const int code = EXP_edit_exp(exp, text); code != 0) {
        EXP_UI_show_error_box("Visual Editor", code);
        UI_VISED__delete_edit_mark();
        return 1;
    }
    EXP_ask_value_of_exp(exp, &after);
    // Compares values with a tolerance: going from 2.5 to 2.6 sets the flag, while rewriting 10 as
    // 5+5 leaves it at 0.
    sheet->out_of_date_flag = std::fabs(after - before) > 1e-7 ? 1 : 0;
    UI_VISED__fill_chart_list(e.dialog, sheet, true);
    return 0;
}

int UI_VISED__move_chart_entry(DLG_cb_data_s* dialog, UI_VISED__sheet_s* sheet, int target) {
    VISED_sheet_s* data = sheet->sheet;
    const int from = data->selected_entry;
    if (target == from) return 0;
    if (target >= data->chart_count) {
        UI_VISED__show_number_error(3);
        return 1;
    }
    if (target < 0) {
        UI_VISED__show_number_error(0);
        return 1;
    }
    const tag_t exp = data->chart_expressions[from];
    char* label = data->labels[from];
    const int step = target < from ? -1 : 1;
    // Each entry between the two places shifts one step toward the gap, and the saved one fills
    // the target. Moving 3 to 1 in a, b, c, d copies c into 3 and b into 2, then puts d into 1,
    // giving a, d, b, c. Expressions and labels must move together, as they are paired by index.
    for (int i = from; i != target; i += step) {
        data->chart_expressions[i] = data->chart_expressions[i + step];
        data->labels[i] = data->labels[i + step];
    }
    data->chart_expressions[target] = exp;
    data->labels[target] = label;
    UI_VISED__fill_chart_list(dialog, data, true);
    UI_VISED__save_dim_locs(sheet);
    return 0;
}

int UI_VISED__edit_expression_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
    UI_VISED_editor_s& e = UI_VISED__editor();
    UI_VISED__sheet_s* current = current_sheet();
    if (current == nullptr) return 1;
    VISED_sheet_s* sheet = current->sheet;
    // The explaining messages are for a direct edit only. During OK an absent selection is normal,
    // and the range check further down ends the call quietly.
    if (!e.ok_in_progress) {
        if (!sheet->image_flag) {
            const char* lines[2] = {"To edit an expression, you must first import an image to the Visual Editor.",
                                    "Choose the Import Image button to do this."};
            UI_VISED__information("Edit Expression", lines, 2);
            return 1;
        }
        if (sheet->chart_count == 0) {
            const char* lines[2] = {"To edit an expression, you must first add expressions to the list.",
                                    "Choose the Add/Remove button to do this."};
            UI_VISED__information("Edit Expression", lines, 2);
            return 1;
        }
        if (sheet->selected_entry < 0) {
            const char* lines[1] = {"To edit an expression, you must first choose one from the list."};
            UI_VISED__information("Edit Expression", lines, 1);
            return 1;
        }
    }
    if (sheet->selected_entry < 0 || sheet->selected_entry >= sheet->chart_count) return 1;
    const std::string label = ask_text(dialog, LABEL);
    const std::string name = ask_text(dialog, NAME);
    const std::string formula = ask_text(dialog, FORMULA);
    const std::string number = ask_text(dialog, NUMBER);
    // The move comes last because label, rename and formula all find their entry through
    // selected_entry, which the move does not change. A failure at any later step leaves the
    // earlier changes in place.
    if (!blank(label)) UI_VISED__set_label(dialog, sheet, label.c_str());
    if (!blank(name) && UI_VISED__rename_expression(dialog, current, name.c_str()) != 0) return 1;
    if (!blank(formula) && UI_VISED__edit_formula(dialog, sheet, formula.c_str()) != 0) return 1;
    char* end = nullptr;
    // Base 10 is given explicitly so that the zero-padded "08" reads as eight and not as a bad
    // octal number. Spaces after the digits are skipped, but "3x" is refused.
    const long target = std::strtol(number.c_str(), &end, 10);
    while (end != nullptr && *end == ' ') ++end;
    if (end == number.c_str() || *end != '\0') {
        UI_VISED__show_number_error(4);
        return 1;
    }
    if (UI_VISED__move_chart_entry(dialog, current, static_cast<int>(target)) != 0) return 1;
    UI_VISED__reset_to_empty(current);
    e.sheets_changed = true;
    return 1;
}

int UI_VISED__ok_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
    UI_VISED_editor_s& e = UI_VISED__editor();
    // The flag silences the messages in the edit callback and keeps UI_VISED__reset_to_empty from
    // acting. It must be cleared on the exception path too, or later ordinary edits would behave
    // as if OK were still running.
    e.ok_in_progress = true;
    try {
        UI_VISED__edit_expression_cb(dialog, nullptr, nullptr);
    } catch (...) {
        e.ok_in_progress = false;
        throw;
    }
    e.ok_in_progress = false;
    return 1;
}

int UI_VISED__list_select_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    if (value != nullptr) UI_VISED__select_chart_entry(dialog, value->integer);
    return 1;
}

// Runs the pending update. With own_mark it works under a visible mark of its own and rolls back
// to that on failure; without it, a failure goes back to the held edit mark, undoing the formula
// edits. Returns 0 on success, otherwise non-zero.
int UI_VISED__update_model(DLG_cb_data_s* dialog, UI_VISED__sheet_s* sheet, bool refresh, bool own_mark) {
    UI_VISED_editor_s& e = UI_VISED__editor();
    // A nested call during a running update returns 0, the same as success, without doing
    // anything.
    if (e.update_running) return 0;
    e.update_running = true;
    int result = 0;
    int mark = 0;
    if (own_mark) {
        int code = 0;
        mark = UNDO_QJ_set_mark(UNDO_QJ_visible, "Update Expression Data", &code);
        if (code != 0) ERROR_internal(kSource, __LINE__, "Failed to set mark - code  %d", code);
    }
    try {
        UPDATE_do_update();
    } catch (Norvik::Error::Exception& error) {
        error.addLocation(kSource, __LINE__);
        ERROR_note(kSource, __LINE__, "update failed: %d", error.askCode());
        if (own_mark) {
            if (mark != 0) UNDO_QJ_undo_to_mark(mark, nullptr);
            DSS_REGEN_regenerate_display(5, nullptr);
        } else if (e.edit_mark_held) {
            UNDO_QJ_undo_to_mark(e.edit_mark, nullptr);
            UNDO_QJ_delete_mark(e.edit_mark, nullptr);
            e.edit_mark_held = false;
            e.edit_mark = 0;
        }
        if (error.askCode() == kConsumedUpdateCode) {
            result = kConsumedUpdateCode;
        } else {
            EXP_UI_show_error_box("Failed to Update", error.askCode());
            result = 1;
        }
    }
    if (sheet != nullptr) sheet->sheet->out_of_date_flag = 0;
    if (refresh && sheet != nullptr) UI_VISED__fill_chart_list(dialog, sheet->sheet, true);
    // The formula edits are part of the model now: their invisible mark goes
    // (the changes stay with the mark before it), not left in the undo list.
    if (result == 0 && e.edit_mark_held) {
        // Cleared before the mark is released, so an exception leaving that call cannot block
        // every later update.
        e.update_running = false;
        UI_VISED__release_edit_mark();
        return result;
    }
    e.update_running = false;
    return result;
}

// Asks only when updates are pending. "Yes" with a successful update ends here; "No", or an update
// that fails, goes on to the rollback below.
void UI_VISED__ask_update_model(UI_VISED__sheet_s* sheet, bool refresh) {
    UI_VISED_editor_s& e = UI_VISED__editor();
    if (UPDATE_is_list_empty()) return;
    const char* lines[3] = {"The model is out-of-date with your expression changes.",
                            "Do you want to update the model?",
                            "(If you choose 'No', the expressions changes will be undone.)"};
    MT_BUTTONS_t buttons{};
    buttons.button[0] = {true, "&Yes"};
    buttons.button[2] = {true, "&No"};
    if (mtWarningDialog("Visual Editor", lines, 3, false, &buttons) == MT_OK_RESPONSE &&
        UI_VISED__update_model(e.dialog, sheet, refresh, false) == 0)
        return;
    int status = 0;
    if (e.edit_mark_held) {
        status = UNDO_QJ_undo_to_mark(e.edit_mark, nullptr);
    } else {
        int newest = 0;
        status = UNDO_QJ_ask_next_vis_mark(&newest);
    }
    // The editor forgets its mark before a bad status is raised, so the next formula edit sets a
    // new one instead of relying on this one. The local copies still allow the deletion once the
    // undo has succeeded.
    const int mark = e.edit_mark;
    const bool held = e.edit_mark_held;
    e.edit_mark_held = false;
    e.edit_mark = 0;
    if (status != 0) ERROR_raise(kSource, __LINE__, status, "Error trying to roll back to logged mark");
    if (held) UNDO_QJ_delete_mark(mark, nullptr);
}

// Used after a successful update. The fields are cleared before the host call, so the editor holds
// no mark even when the deletion fails.
void UI_VISED__release_edit_mark() {
    UI_VISED_editor_s& e = UI_VISED__editor();
    const bool held = e.edit_mark_held && e.edit_mark != 0;
    const int mark = e.edit_mark;
    e.edit_mark_held = false;
    e.edit_mark = 0;
    if (!held) return;
    // The edits are kept either way: a mark the host will not delete stays
    // in its undo list, and the command has done its work.
    try {
        UNDO_QJ_delete_mark(mark, kEditMark);
    } catch (const Norvik::Error::Exception& error) {
        ERROR_note(kSource, __LINE__, "the edit mark stays: %d", error.askCode());
    }
}

// Differs from UI_VISED__release_edit_mark in letting a host exception through to the caller. The
// fields are already cleared by then, and calling it with no mark held does nothing.
void UI_VISED__delete_edit_mark() {
    UI_VISED_editor_s& e = UI_VISED__editor();
    const bool held = e.edit_mark_held && e.edit_mark != 0;
    const int mark = e.edit_mark;
    e.edit_mark_held = false;
    e.edit_mark = 0;
    if (held) UNDO_QJ_delete_mark(mark, kEditMark);
}
