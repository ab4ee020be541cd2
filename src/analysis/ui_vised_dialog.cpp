// The "Visual Parameter Editor" dialog: one sheet of the work part at a
// time with its title, its picture in a drawing area and its chart of
// expressions with the edit row below; buttons import a picture, add and
// remove chart expressions, list the chart, update the model and move
// between, add and remove sheets.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frame/fixed_text.h"
#include "analysis/ui_vised.h"
#include "frame/item_builders.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/app_window.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_procs.h"
#include "hxdialog/mt_refresh.h"
#include "hxmessages/listing.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/context_callbacks.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxuihelp/help.h"
#include "hxundo/undo.h"

namespace {

// Runs the editor's dialog and keeps what it shows in step with the current sheet of the shared
// editor record. UI_VISED_cre_editor makes the lists, loads the sheets and enters
// UI_VISED__editor_dialog, which builds the items and shows them until a closing response comes
// back. Moving between sheets goes through UI_VISED__leave_sheet, a change of the list's current
// sheet and UI_VISED__show_sheet, in that order. The Add/Remove button ends the event loop with a
// code of its own; the loop then runs that dialog and shows this one again. A normal close stores
// the sheets before it frees them, while an exception undoes held formula edits first.
constexpr const char* kSource = "ui_vised_dialog";
constexpr int kItemCount = 35;
constexpr int kDialogCode = 5354;
// Handed to mtEndEventLoop and compared with the result of mtDialogExtended. It must lie outside
// MT_BACK_RESPONSE to MT_OK_RESPONSE, since the loop tests that range first and would end the
// editor.
constexpr int kAddRemoveCode = 7;
constexpr int kUndoneEvent = 2060;

// Positions in the item array, used as item indexes in the toolkit calls. build_items fills many
// of the same items by plain number, so a moved item has to be renumbered in both places and kept
// below kItemCount.
enum Item {
    TITLE = 0, AREA = 1, CHART_HEADER = 2, IMPORT = 4, ADD_REMOVE = 7, LIST_UPDATE = 8, CURRENT = 11, TOTAL = 13,
    PREVIOUS = 14, GO_TO = 15, NEXT = 16, ADD_REMOVE_SHEET = 17, LABEL_HEADING = 19, TITLE_FIELD = 21, CHART = 23,
    NUMBER = 24, LABEL = 25, NAME = 26, FORMULA = 27,
};

const char* const kListUpdate[] = {"List", "Update"};
const char* const kAddRemove[] = {"Add", "Remove"};

// Null before the list is made and while no sheet is current, so a caller tests the result or
// relies on an earlier UI_VISED__check_image.
UI_VISED__sheet_s* current_sheet() {
    UI_VISED_editor_s& e = UI_VISED__editor();
    return e.list != nullptr ? e.list->current : nullptr;
}

// Titles and headings are shown texts (a heading is checked for its ten
// characters where it is typed): a longer one is cut to its field.
void copy_text(char* to, std::size_t size, const char* text) { brevel::copy_cut(to, size, text); }

void set_text(DLG_cb_data_s* dialog, int item, const char* text) {
    QJUI_value_cb_s v{};
    v.item_index = item;
    v.text = text;
    mtSetItemValue(dialog, item, &v);
}

// A host text, given back when the holder goes.
struct HostText {
    char* text = nullptr;
    ~HostText() { SM_free(text); }
    // A null text becomes an empty one, because a %s conversion must not be given null.
    const char* c_str() const { return text != nullptr ? text : ""; }
};

// Two limits hold: the precision takes at most `most` bytes of the text, and snprintf writes at
// most size - 1 bytes and the end mark. Null gives an empty text.
void cut(char* to, std::size_t size, const char* text, std::size_t most) {
    std::snprintf(to, size, "%.*s", static_cast<int>(most), text != nullptr ? text : "");
}

// Pads `header` with blanks to `column` and appends `text`.
void append_at(std::string& header, std::size_t column, const char* text) {
    // A header of 6 characters gets 6 blanks to reach column 12; one already at or past the column
    // gets none, and the text follows directly.
    if (header.size() < column) header.append(column - header.size(), ' ');
    header += text;
}

// The number title starts at column 0 and `columns` gives the starts of the other four. The titles
// and the label heading are read from the editor record, so they have to be set before this runs;
// a result longer than `out` is cut.
void build_header(char* out, std::size_t size, const std::size_t (&columns)[4]) {
    const UI_VISED_editor_s& e = UI_VISED__editor();
    std::string header = e.number_title;
    append_at(header, columns[0], e.label_heading_text);
    append_at(header, columns[1], e.parameter_title);
    append_at(header, columns[2], e.formula_title);
    append_at(header, columns[3], e.value_title);
    copy_text(out, size, header.c_str());
}

void navigation_sensitivity(DLG_cb_data_s* dialog) {
    const UI_VISED__sheet_list_s* list = UI_VISED__editor().list;
    mtChangeItemSensitivity(dialog, NEXT, list->current_number != list->count);
    mtChangeItemSensitivity(dialog, PREVIOUS, list->current_number > 1);
}

// Of the Add/Remove sheet row only choice 1, Remove, is switched. Add stays usable when the last
// sheet is gone, as it is the way to get a sheet again.
void sheet_controls(DLG_cb_data_s* dialog, bool sensitive) {
    mtChangeItemSensitivity(dialog, IMPORT, sensitive);
    mtChangeItemSensitivity(dialog, ADD_REMOVE, sensitive);
    mtChangeSensWithinItem(dialog, LIST_UPDATE, 0, sensitive);
    mtChangeSensWithinItem(dialog, LIST_UPDATE, 1, sensitive);
    mtChangeSensWithinItem(dialog, ADD_REMOVE_SHEET, 1, sensitive);
}

// The go-to field and the current-sheet label share the buffer current_text, so the number is
// written there once and then given to both items.
void show_numbers(DLG_cb_data_s* dialog) {
    UI_VISED_editor_s& e = UI_VISED__editor();
    UI_VISED__number_text(e.total_text, e.list->count);
    mtChangeItemLabel(dialog, TOTAL, e.total_text);
    UI_VISED__number_text(e.current_text, e.list->current_number);
    set_text(dialog, GO_TO, e.current_text);
    mtChangeItemLabel(dialog, CURRENT, e.current_text);
}

void show_title_and_heading(DLG_cb_data_s* dialog) {
    UI_VISED_editor_s& e = UI_VISED__editor();
    UI_VISED__sheet_s* current = current_sheet();
    if (current == nullptr) return;
    copy_text(e.title_text, sizeof e.title_text, current->sheet->title);
    mtChangeItemLabel(dialog, TITLE, e.title_text);
    set_text(dialog, TITLE_FIELD, e.title_text);
    copy_text(e.label_heading_text, sizeof e.label_heading_text, current->sheet->label_heading);
    set_text(dialog, LABEL_HEADING, e.label_heading_text);
    // The header is built from label_heading_text, so the sheet's heading has to be copied into
    // the record first.
    UI_VISED__build_chart_header();
    mtChangeItemLabel(dialog, CHART_HEADER, e.chart_header);
}

void list_chart() {
    UI_VISED__sheet_s* current = current_sheet();
    if (current == nullptr) return;
    const VISED_sheet_s* sheet = current->sheet;
    BASE_LISTWIN_open_device();
    // The listing device is closed on every way out, also when one of the expression calls below
    // throws.
    brevel::ScopeExit close([] { BASE_LISTWIN_close_device(); });
    UI_VISED__build_listing_header();
    base_ListWin_OutputSep(0);
    base_ListWin_OutputLine(UI_VISED__editor().listing_header);
    base_ListWin_OutputLine(std::string(79, '=').c_str());
    for (int i = 0; i < sheet->chart_count; ++i) {
        const tag_t exp = sheet->chart_expressions[i];
        HostText name{EXP_ask_var_name_of_exp(exp)};
        HostText formula{EXP_ask_exp_str_of_exp(exp)};
        double value = 0;
        EXP_ask_value_of_exp(exp, &value);
        char line[256];
        // Entry 3 starts with " 03". The name is cut to 14 characters and the formula to 30, while
        // the label is only padded to 10 and a longer one shifts the rest of its line.
        std::snprintf(line, sizeof line, " %.2d      %-10s    %-14.14s  %-30.30s  %8.2f", i,
                      sheet->labels[i] != nullptr ? sheet->labels[i] : "", name.c_str(), formula.c_str(), value);
        base_ListWin_OutputLine(line);
    }
}

// Callbacks of the dialog's items.

int add_remove_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
    if (!UI_VISED__check_image()) return 1;
    UI_VISED__reset_to_empty(current_sheet());
    mtChangeItemSensitivity(dialog, CHART, false);
    mtEndEventLoop(dialog, kAddRemoveCode);
    return 1;
}

int list_update_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    if (!UI_VISED__check_image() || value == nullptr) return 1;
    UI_VISED__sheet_s* current = current_sheet();
    // Choice 0 is List and choice 1 Update, the order of kListUpdate. An update runs only while
    // the sheet is marked out of date.
    if (value->integer == 0)
        list_chart();
    else if (current->sheet->out_of_date_flag)
        UI_VISED__update_model(dialog, current, true, true);
    return 1;
}

// `number` must lie in 1 to the sheet count; the callers check it. The old sheet is left before
// list->current changes, because UI_VISED__leave_sheet works on whichever sheet is current, and
// the new one is shown only after the change.
void move_to(DLG_cb_data_s* dialog, int number) {
    UI_VISED_editor_s& e = UI_VISED__editor();
    UI_VISED__leave_sheet(dialog);
    e.list->current_number = number;
    e.list->current = UI_VISED__ask_nth_sheet(number);
    UI_VISED__show_sheet(dialog);
    e.sheets_changed = true;
    UI_VISED__number_text(e.current_text, number);
    set_text(dialog, GO_TO, e.current_text);
    mtChangeItemLabel(dialog, CURRENT, e.current_text);
    navigation_sensitivity(dialog);
}

int previous_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
    const UI_VISED__sheet_list_s* list = UI_VISED__editor().list;
    if (list->current_number > 1) move_to(dialog, list->current_number - 1);
    return 1;
}

int next_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
    const UI_VISED__sheet_list_s* list = UI_VISED__editor().list;
    // On the last sheet nothing happens. The bound is tested here as well as through the button's
    // sensitivity, so move_to gets a valid number either way: with 3 sheets, 2 moves to 3 and 3
    // stays.
    if (list->current_number < list->count) move_to(dialog, list->current_number + 1);
    return 1;
}

int go_to_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    if (value == nullptr || value->reason != MT_REASON_ACTIVATE) return 1;
    int n = 0;
    const int message = UI_VISED__check_number(value->text, UI_VISED__editor().list->count, &n);
    if (message >= 0) {
        UI_VISED__show_number_error(message);
        return 1;
    }
    move_to(dialog, n);
    return 1;
}

int add_remove_sheet_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    UI_VISED_editor_s& e = UI_VISED__editor();
    if (value == nullptr) return 1;
    if (value->integer == 0) {
        // With 98 sheets one more is added, as 99 is not above the limit; with 99 the request is
        // refused and nothing changes. The limit also keeps sheet numbers within the two digits of
        // the number texts.
        if (e.list->count + 1 > UI_VISED_MAX_SHEETS) {
            UI_VISED__show_number_error(2);
            return 1;
        }
        UI_VISED__add_sheet();
        mtDeleteAllListItems(dialog, CHART);
        show_title_and_heading(dialog);
        show_numbers(dialog);
        navigation_sensitivity(dialog);
        sheet_controls(dialog, true);
    } else {
        if (e.list->count == 0) return 1;
        // The sheet is left while it is still in the list, since UI_VISED__leave_sheet needs it as
        // the current one to clear its picture.
        UI_VISED__leave_sheet(dialog);
        UI_VISED__remove_sheet(e.list->current_number);
        UI_VISED__show_sheet(dialog);
        // UI_VISED__show_sheet returns at once when no sheet is current, so the numbers and
        // sensitivities are set here in any case. At a count of 0 this turns off import, chart and
        // update controls and Remove.
        show_numbers(dialog);
        navigation_sensitivity(dialog);
        sheet_controls(dialog, e.list->count > 0);
    }
    e.sheets_changed = true;
    return 1;
}

int label_heading_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    UI_VISED_editor_s& e = UI_VISED__editor();
    if (value == nullptr || value->reason != MT_REASON_ACTIVATE || value->text == nullptr) return 1;
    // strlen counts bytes: 10 pass, 11 are refused. After a refusal the sheet and the chart header
    // keep the old heading.
    if (std::strlen(value->text) > 10) {
        const char* lines[1] = {"User Defined Label must be 10 characters or less."};
        UI_VISED__information("Input Validation", lines, 1);
        return 1;
    }
    UI_VISED__sheet_s* current = current_sheet();
    if (current == nullptr) return 1;
    // The heading goes to two places: the sheet's copy is what comes back when the sheet is shown
    // again, the record's copy is what the header is built from.
    copy_text(current->sheet->label_heading, sizeof current->sheet->label_heading, value->text);
    copy_text(e.label_heading_text, sizeof e.label_heading_text, value->text);
    UI_VISED__build_chart_header();
    mtChangeItemLabel(dialog, CHART_HEADER, e.chart_header);
    e.sheets_changed = true;
    return 1;
}

int title_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    UI_VISED_editor_s& e = UI_VISED__editor();
    UI_VISED__sheet_s* current = current_sheet();
    if (value == nullptr || value->reason != MT_REASON_ACTIVATE || value->text == nullptr || current == nullptr)
        return 1;
    // The title field holds 132 characters: a longer title is cut there.
    cut(current->sheet->title, sizeof current->sheet->title, value->text, sizeof current->sheet->title - 1);
    // The shown title is taken from the sheet and not from the typed text, so that the label shows
    // the title as it was cut.
    copy_text(e.title_text, sizeof e.title_text, current->sheet->title);
    mtChangeItemLabel(dialog, TITLE, e.title_text);
    e.sheets_changed = true;
    return 1;
}

int list_procedure(void*, MT_list_loader_t, void*) {
    UI_VISED__sheet_s* current = current_sheet();
    // With refill false the call drops stale chart entries but leaves the list's lines and
    // sheets_changed alone.
    if (current != nullptr && current->sheet->chart_count > 0)
        UI_VISED__fill_chart_list(UI_VISED__editor().dialog, current->sheet, false);
    return 1;
}

int notification_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    UI_VISED__sheet_s* current = current_sheet();
    // Reacts to a single notification, kUndoneEvent with a real value of 0, and passes over all
    // others.
    if (current == nullptr || value == nullptr || value->integer != kUndoneEvent || value->real != 0) return 1;
    UI_VISED__fill_chart_list(dialog, current->sheet, true);
    // The undo may have gone back past the held mark. With the flag cleared, the error path of
    // UI_VISED_cre_editor does not undo to that mark again.
    UI_VISED__editor().edit_mark_held = false;
    return 1;
}

int store_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s*) {
    UI_VISED__store_sheets();
    return 1;
}

// The field is cleared before the host is called, so a second call does nothing, even when the
// first removal threw. That matters because the closing, the work part change, the end of the
// dialog and the error path all come through here.
void remove_work_part_callback() {
    UI_VISED_editor_s& e = UI_VISED__editor();
    CALLBACK_registered_fn_s* held = e.work_part_callback;
    e.work_part_callback = nullptr;
    if (held != nullptr) CALLBACK_remove_function(held);
}

// The dialog really closes (not ended to run the Add/Remove dialog).
int close_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s* value) {
    remove_work_part_callback();
    // These are the responses on which UI_VISED__editor_dialog leaves its loop. After any other
    // code the sheets stay loaded, as the next showing needs them.
    if (value != nullptr && value->integer >= MT_BACK_RESPONSE && value->integer <= MT_OK_RESPONSE)
        UI_VISED__close_editor();
    return 1;
}

// The host's request to update the model. The toolkit also calls this entry
// after every value the user changed (reason 1): that is no such request.
int update_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    UI_VISED_editor_s& e = UI_VISED__editor();
    UI_VISED__sheet_s* current = current_sheet();
    if (value == nullptr || value->reason == MT_REASON_VALUE_CHANGED) return 1;
    // update_running keeps a request that arrives during an update from starting a second one
    // inside it.
    if (current == nullptr || !current->sheet->out_of_date_flag || e.update_running) return 1;
    // own_mark is false here, whereas the Update button of list_update_cb passes true.
    if (UI_VISED__check_image()) UI_VISED__update_model(dialog, current, true, false);
    return 1;
}

void work_part_change_cb(void*, void*) {
    UI_VISED_editor_s& e = UI_VISED__editor();
    remove_work_part_callback();
    // The sheets are stored and freed before the event loop is ended. UI_VISED__editor_dialog then
    // finds no first sheet and leaves its loop whatever response it gets.
    UI_VISED__close_editor();
    if (e.dialog != nullptr) mtEndEventLoop(e.dialog, MT_CANCEL_RESPONSE);
}

int open_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
    UI_VISED_editor_s& e = UI_VISED__editor();
    // Kept in the record for code that gets no dialog argument, such as list_procedure and
    // work_part_change_cb.
    e.dialog = dialog;
    navigation_sensitivity(dialog);
    mtChangeItemLabel(dialog, TITLE, e.title_text);
    e.area_widget = MT_ask_widget_id(dialog, AREA);
    if (current_sheet() != nullptr) {
        UI_VISED__fill_chart_list(dialog, current_sheet()->sheet, true);
        show_title_and_heading(dialog);
    }
    // Coming back from Add/Remove registers nothing: a second registration would overwrite the
    // held one, which could then no longer be removed.
    if (!e.returning) e.work_part_callback = CONTEXT_add_pre_chg_wk_pt_cb(work_part_change_cb, nullptr);
    e.returning = false;
    return 1;
}

struct Callback {
    int item;
    int reason;
    MT_callback_t callback;
};

// build_items attaches each row to its item. An item may have several rows with different reasons,
// as the drawing area has for clicks and exposes. The four fields of the edit row share one
// callback.
constexpr Callback kCallbacks[] = {
    {AREA, MT_REASON_ACTIVATE, UI_VISED__pick_cb},
    {AREA, MT_REASON_EXPOSE, UI_VISED__expose_cb},
    {IMPORT, MT_REASON_ACTIVATE, UI_VISED__import_image_cb},
    {ADD_REMOVE, MT_REASON_ACTIVATE, add_remove_cb},
    {LIST_UPDATE, MT_REASON_ACTIVATE, list_update_cb},
    {PREVIOUS, MT_REASON_ACTIVATE, previous_cb},
    {GO_TO, MT_REASON_ACTIVATE, go_to_cb},
    {NEXT, MT_REASON_ACTIVATE, next_cb},
    {ADD_REMOVE_SHEET, MT_REASON_ACTIVATE, add_remove_sheet_cb},
    {LABEL_HEADING, MT_REASON_ACTIVATE, label_heading_cb},
    {TITLE_FIELD, MT_REASON_ACTIVATE, title_cb},
    {CHART, MT_REASON_VALUE_CHANGED, UI_VISED__list_select_cb},
    {NUMBER, MT_REASON_ACTIVATE, UI_VISED__edit_expression_cb},
    {LABEL, MT_REASON_ACTIVATE, UI_VISED__edit_expression_cb},
    {NAME, MT_REASON_ACTIVATE, UI_VISED__edit_expression_cb},
    {FORMULA, MT_REASON_ACTIVATE, UI_VISED__edit_expression_cb},
};

void label(MT_item_s& item, const char* text) {
    item.kind = MT_LABEL_ITEM;
    item.label = text;
}

// The item keeps a pointer to `buffer`, so the buffer must live as long as the dialog; the callers
// pass fields of the editor record. The width is appended at layout_count, so the item has to be
// initialised first.
void field(MT_item_s& item, char* buffer, int size, int width) {
    item.kind = MT_TEXT_ITEM;
    item.value = buffer;
    item.text_size = size;
    item.layout[item.layout_count][0] = MT_ATTR_WIDTH;
    item.layout[item.layout_count++][1] = width;
}

void button(MT_item_s& item, const char* text, const char* bitmap = nullptr) {
    item.kind = MT_BUTTON_ITEM;
    item.label = text;
    item.bitmap = bitmap;
}

// Reads the area size, the chart header and the number texts from the editor record, so these are
// to be filled beforehand. `rows` holds the List/Update row first and the Add/Remove row second.
void build_items(MT_item_s* items, MT_button_layout_s* rows) {
    UI_VISED_editor_s& e = UI_VISED__editor();
    for (int i = 0; i < kItemCount; ++i) MT_initialize_item(&items[i]);
    label(items[0], "Sheet");
    items[AREA].kind = MT_DRAWING_AREA_ITEM;
    items[AREA].layout[0][0] = MT_ATTR_WIDTH;
    items[AREA].layout[0][1] = e.area_width;
    items[AREA].layout[1][0] = MT_ATTR_HEIGHT;
    items[AREA].layout[1][1] = e.area_height;
    items[AREA].layout_count = 2;
    label(items[2], e.chart_header);
    items[3].kind = MT_FRAME_BEGIN_ITEM;
    button(items[4], "Import Image");
    items[5].kind = MT_SEPARATOR_ITEM;
    label(items[6], "Expressions");
    button(items[7], "Add/Remove");
    for (int r : {0, 1}) {
        // r = 0 pairs rows[0] with LIST_UPDATE and r = 1 pairs rows[1] with ADD_REMOVE_SHEET, the
        // order in which UI_VISED__editor_dialog sets them up.
        MT_item_s& row = items[r == 0 ? LIST_UPDATE : ADD_REMOVE_SHEET];
        row.kind = MT_BUTTON_ROW_ITEM;
        row.label = "";
        row.choice_count = rows[r].count;
        row.choices = rows[r].labels;
    }
    items[9].kind = MT_SEPARATOR_ITEM;
    label(items[10], "##19Sheet");
    label(items[11], e.current_text);
    label(items[12], "of");
    label(items[13], e.total_text);
    button(items[14], "Previous Sheet", "smallleftarrow");
    field(items[15], e.current_text, sizeof e.current_text, 2);
    button(items[16], "Next Sheet", "smallrightarrow");
    label(items[18], "User Label");
    field(items[19], e.label_heading_text, sizeof e.label_heading_text, 10);
    label(items[20], "Title");
    field(items[21], e.title_text, sizeof e.title_text, 20);
    items[22].kind = MT_FRAME_END_ITEM;
    items[CHART].kind = MT_LIST_ITEM;
    MT_add_list_procs(&items[CHART], list_procedure, nullptr);
    field(items[24], e.edit_number, sizeof e.edit_number, 3);
    field(items[25], e.edit_label, sizeof e.edit_label, 10);
    field(items[26], e.edit_name, sizeof e.edit_name, 15);
    field(items[27], e.edit_formula, sizeof e.edit_formula, 20);
    label(items[28], " ");
    // Items 29 to 34 carry the callbacks of the dialog as a whole, such as its opening, closing
    // and OK.
    brevel::callback_item(items[29], MT_ROLE32_CB_ITEM, notification_cb, nullptr);
    brevel::callback_item(items[30], MT_ROLE30_CB_ITEM, store_cb, nullptr);
    brevel::callback_item(items[31], MT_ROLE25_CB_ITEM, close_cb, nullptr);
    brevel::callback_item(items[32], MT_ROLE33_CB_ITEM, update_cb, nullptr);
    brevel::callback_item(items[33], MT_OPEN_CB_ITEM, open_cb, nullptr);
    MT_add_ok_proc(&items[34], UI_VISED__ok_cb, nullptr);
    for (const Callback& c : kCallbacks)
        mtVaAddExtendedAttributes(-2, 1, &items[c.item], 5, c.reason, c.callback, static_cast<void*>(nullptr), 0, 0,
                                  0);
}

}  // namespace

// Needs the sheet list made and loaded. It returns when a closing response arrives or no sheet is
// left, and by then the work part registration is removed and the sheets are freed.
void UI_VISED__editor_dialog() {
    UI_VISED_editor_s& e = UI_VISED__editor();
    if (e.list == nullptr) {
        UI_VISED__internal_error(__LINE__);
        return;
    }
    UI_VISED__area_size();
    e.edit_mark_held = false;
    e.update_running = false;
    // A default for the first header; open_cb replaces it with the current sheet's own heading,
    // and it stays when there is no sheet.
    copy_text(e.label_heading_text, sizeof e.label_heading_text, "User Label");
    e.number_title = nat110("##77Number");
    e.parameter_title = nat110("Parameter");
    e.formula_title = nat110("Formula");
    e.value_title = nat110("Value");
    UI_VISED__build_chart_header();
    MT_button_layout_s rows[2]{};
    MT_init_button_layout_options(&rows[0], 2, kListUpdate, -1, 2, nullptr, false);
    MT_init_button_layout_options(&rows[1], 2, kAddRemove, -1, 2, nullptr, false);
    MT_attributes_s attributes{};
    MT_init_attributes(&attributes, kDialogCode);
    std::vector<MT_item_s> items(kItemCount);
    for (;;) {
        // The items are made anew for every showing, so that their callbacks
        // are attached once each time.
        build_items(items.data(), rows);
        UI_VISED__sheet_s* current = current_sheet();
        // The prompt is chosen anew for every showing, since image_flag may have changed since the
        // last one.
        const char* prompt = current != nullptr && current->sheet->image_flag
                                 ? "Choose parameter to edit or choose Add/Remove to add expressions"
                                 : "Choose Import Image to import drawing to this sheet";
        const int rc = mtDialogExtended(prompt, "Visual Parameter Editor", kItemCount, items.data(), &attributes);
        if (rc >= MT_BACK_RESPONSE && rc <= MT_OK_RESPONSE) break;
        // A close the host ended otherwise (the work part changed) left no sheets.
        if (e.list->first == nullptr) break;
        // Any other code that arrives while sheets are loaded just shows the dialog again.
        if (rc == kAddRemoveCode && current_sheet() != nullptr) {
            // The editor takes no input while the Add/Remove dialog works on the same chart.
            mtChangeDialogSensitivity(e.dialog, false);
            UI_VISED__add_remove_dialog(current_sheet()->sheet);
            mtChangeDialogSensitivity(e.dialog, true);
            // Tells open_cb that this showing continues the same session.
            e.returning = true;
        }
    }
    e.dialog = nullptr;
    // A dialog the toolkit ended without its close entry leaves the sheets
    // and the registration to go here.
    remove_work_part_callback();
    if (e.list->first != nullptr) UI_VISED__free_all_sheets();
    UI_APP_event_loop();
}


void UI_VISED__build_chart_header() {
    // Start columns of heading, parameter, formula and value. A heading of the permitted 10
    // characters starting at 12 ends before 22, which leaves blanks ahead of the parameter title
    // at 24.
    static constexpr std::size_t kColumns[4] = {12, 24, 42, 52};
    build_header(UI_VISED__editor().chart_header, sizeof UI_VISED__editor().chart_header, kColumns);
}

void UI_VISED__build_listing_header() {
    static constexpr std::size_t kColumns[4] = {9, 14, 16, 35};
    build_header(UI_VISED__editor().listing_header, sizeof UI_VISED__editor().listing_header, kColumns);
}

// `line` must hold UI_VISED_TEXT_BYTES bytes; a longer line is cut.
void UI_VISED__chart_line(char* line, int number, const char* label, tag_t expression) {
    HostText name{EXP_ask_var_name_of_exp(expression)};
    HostText formula{EXP_ask_exp_str_of_exp(expression)};
    double value = 0;
    EXP_ask_value_of_exp(expression, &value);
    // The formula is padded to 18 characters but cut only at 30, so one of 25 characters moves the
    // value 7 columns to the right. A null label prints as blanks.
    std::snprintf(line, UI_VISED_TEXT_BYTES, " %.2d   %-10s %-14.14s    %-18.30s %8.2f", number,
                  label != nullptr ? label : "", name.c_str(), formula.c_str(), value);
}

void UI_VISED__fill_chart_list(DLG_cb_data_s* dialog, VISED_sheet_s* sheet, bool refill) {
    UI_VISED_editor_s& e = UI_VISED__editor();
    // Stale entries go first, because every remaining entry is asked for its name, formula and
    // value below.
    UI_VISED__drop_stale_entries(sheet);
    if (refill) mtDeleteAllListItems(dialog, 23);
    std::vector<std::vector<char>> lines;
    for (int i = 0; i < sheet->chart_count; ++i) {
        lines.emplace_back(UI_VISED_TEXT_BYTES);
        UI_VISED__chart_line(lines.back().data(), i, sheet->labels[i], sheet->chart_expressions[i]);
    }
    if (!refill) return;
    // Set even for an empty chart, since the entries dropped above may have been its last.
    e.sheets_changed = true;
    if (lines.empty()) return;
    // The pointers lead into `lines`, which therefore has to outlive the insert call.
    std::vector<const char*> texts;
    for (const auto& l : lines) texts.push_back(l.data());
    mtInsertListItems(dialog, 23, 0, static_cast<int>(texts.size()), texts.data());
}

void UI_VISED__information(const char* title, const char* const* lines, int count) {
    mtInformationDialog(title, lines, count, false, nullptr);
}

// Also serves as the null check of its callers: true means that a sheet is current and has an
// image, so they use current_sheet() without testing it again. When false, the user has already
// been told.
bool UI_VISED__check_image() {
    UI_VISED__sheet_s* current = current_sheet();
    if (current != nullptr && current->sheet->image_flag) return true;
    const char* lines[1] = {"An image has to be imported to the Visual Editor before\nyou can use this function."};
    UI_VISED__information("Visual Editor", lines, 1);
    return false;
}

void UI_VISED__show_sheet(DLG_cb_data_s* dialog) {
    UI_VISED_editor_s& e = UI_VISED__editor();
    UI_VISED__sheet_s* current = current_sheet();
    if (current == nullptr) return;
    VISED_sheet_s* sheet = current->sheet;
    if (sheet->picture != nullptr) {
        UI_VISED__make_image(current);
        // The chart is taken from the picture only the first time. image_flag is set right after,
        // so a later showing keeps the entries the user has since added, removed or moved.
        if (!e.returning && !sheet->image_flag) UI_VISED__chart_from_picture(sheet);
        sheet->image_flag = 1;
        sheet->drawn_flag = 1;
    }
    show_title_and_heading(dialog);
    mtUpdateItemValues(dialog);
    UI_VISED__number_text(e.total_text, e.list->count);
    mtChangeItemLabel(dialog, TOTAL, e.total_text);
    mtPromptArea("Choose Import Image to import an image to this sheet");
    UI_VISED__number_text(e.current_text, e.list->current_number);
    set_text(dialog, GO_TO, e.current_text);
    mtChangeItemLabel(dialog, CURRENT, e.current_text);
    navigation_sensitivity(dialog);
    if (e.list->count > 0) sheet_controls(dialog, true);
    mtChangeItemSensitivity(dialog, CHART, true);
    UI_VISED__fill_chart_list(dialog, sheet, true);
    // Text locations name chart entries by index, and filling the list may drop stale entries and
    // shift those indexes, so the locations are saved after it.
    UI_VISED__save_dim_locs(current);
    UI_VISED__reset_to_empty(current);
}

void UI_VISED__leave_sheet(DLG_cb_data_s* dialog) {
    UI_VISED_editor_s& e = UI_VISED__editor();
    UI_VISED__sheet_s* current = current_sheet();
    // A sheet without its context_flag is left as it is; its chart lines go when
    // UI_VISED__show_sheet refills the list.
    if (e.list->count == 0 || current == nullptr || !current->context_flag) return;
    UI_VISED__clear_image();
    UI_VISED__reset_sheet_display(current);
    mtDeleteAllListItems(dialog, CHART);
    UI_VISED__reset_to_empty(current);
}

// The order counts: the question about an update needs the current sheet, and the sheets must be
// stored before they are freed.
void UI_VISED__close_editor() {
    UI_VISED_editor_s& e = UI_VISED__editor();
    if (e.list == nullptr) return;
    if (e.list->current != nullptr) UI_VISED__ask_update_model(e.list->current, false);
    // Nothing asked (no object waits for an update): the edits stay, and
    // their invisible mark goes with the editor.
    UI_VISED__release_edit_mark();
    UI_VISED__store_sheets();
    UI_VISED__free_all_sheets();
    mtClearPromptArea();
    mtClearStatusArea();
}

void UI_VISED_cre_editor() {
    UI_VISED_editor_s& e = UI_VISED__editor();
    // The list and the part record are made on the first run and reused by later ones. When the
    // allocation fails the editor does not open and no error is raised.
    if (e.list == nullptr) {
        e.list = static_cast<UI_VISED__sheet_list_s*>(SM_alloc_persistent(sizeof(UI_VISED__sheet_list_s)));
        if (e.list == nullptr) return;
        *e.list = UI_VISED__sheet_list_s{NULL_TAG, nullptr, 0, 1, nullptr};
    }
    if (e.part_sheets == nullptr) {
        e.part_sheets = static_cast<VISED_part_sheets_s*>(SM_alloc_persistent(sizeof(VISED_part_sheets_s)));
        if (e.part_sheets == nullptr) return;
        *e.part_sheets = VISED_part_sheets_s{NULL_TAG, nullptr, 0, 0};
    }
    brevel::HelpContext help("DSN_visual_editor", brevel::HelpContext::primary);
    e.sheets_changed = false;
    try {
        UI_VISED__init_sheet_list();
        UI_VISED__load_sheets();
        UI_VISED__editor_dialog();
    } catch (...) {
        // Throwing again inside an inner try lets the typed handler add this location to a host
        // exception. The handler holds it by reference, so the exception that leaves at the end
        // carries the addition; other types pass unchanged.
        try {
            throw;
        } catch (Norvik::Error::Exception& error) {
            error.addLocation(kSource, __LINE__);
        } catch (...) {
        }
        // The record lives as long as the process, so leftovers would reach the next run: with
        // `returning` still set, open_cb would not register its work part callback.
        e.dialog = nullptr;
        e.returning = false;
        e.ok_in_progress = false;
        // What the editor holds goes back whatever else fails meanwhile; the
        // formula edits go back with their mark.
        try {
            remove_work_part_callback();
        } catch (...) {
            brevel::log_dropped_host_error();
        }
        try {
            // The undo comes before the mark is deleted, as it needs the mark to go back to.
            if (e.edit_mark_held && e.edit_mark != 0) UNDO_QJ_undo_to_mark(e.edit_mark, nullptr);
            UI_VISED__delete_edit_mark();
        } catch (...) {
            // When the undo or the deletion fails, the mark is forgotten by hand so that nothing
            // uses it later.
            e.edit_mark_held = false;
            e.edit_mark = 0;
            brevel::log_dropped_host_error();
        }
        try {
            // This path makes no call to UI_VISED__store_sheets, unlike UI_VISED__close_editor.
            UI_VISED__free_all_sheets();
        } catch (...) {
            brevel::log_dropped_host_error();
        }
        // The inner handlers have finished, so this throws the exception that ended the editor and
        // not one from the cleanup.
        throw;
    }
}
