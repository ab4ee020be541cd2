// The visual parameter editor: numbered sheets of the work part, each with
// a picture of the graphics window and a chart of part expressions that the
// designer edits beside it. One editor runs at a time, inside the menu call
// that started it; its state is the one record below.
#pragma once

#include <cstddef>

#include "hxcore/types.h"
#include "hxgraphics/cgm_picture.h"
#include "hxmodel/vised_sheets.h"

struct AW2D__context_s;
struct CALLBACK_registered_fn_s;
struct DLG_cb_data_s;
struct QJUI_value_cb_s;

// The editor's entry (the visual editor's menu button runs it).
void UI_VISED_cre_editor();

// Where a picture text lies, and the chart entry it names (-1 none).
struct UI_VISED__dim_loc_s {
    const char* text;  // the picture's own text, not a copy
    int index;
    double x, y;
    UI_VISED__dim_loc_s* next;
};

// One sheet while the editor runs.
struct UI_VISED__sheet_s {
    VISED_sheet_s* sheet;
    bool context_flag;
    UI_VISED__dim_loc_s* dim_locs;
    double scale;  // picture units per pixel
    UI_VISED__sheet_s* next;
};

struct UI_VISED__sheet_list_s {
    tag_t part;
    UI_VISED__sheet_s* first;
    int count;
    int current_number;  // 1-based
    UI_VISED__sheet_s* current;
};

// The Add/Remove dialog's selection: expressions, and for a selection in
// the chart list their list positions.
struct UI_VISED__selection_s {
    tag_t* expressions;
    int count;
    int* positions;
};

// The chart as it was when the Add/Remove dialog opened.
struct UI_VISED__saved_chart_s {
    tag_t* expressions;
    char** labels;
    int count;
};

inline constexpr int UI_VISED_MAX_SHEETS = 99;
inline constexpr int UI_VISED_TEXT_BYTES = 133;  // titles, labels and the edit row's fields

// The editor's state, one record for the process.
struct UI_VISED_editor_s {
    UI_VISED__sheet_list_s* list = nullptr;     // made on first use, kept for the process
    VISED_part_sheets_s* part_sheets = nullptr;  // the same
    UI_VISED__saved_chart_s* saved = nullptr;    // the same
    bool sheets_changed = false;
    bool update_running = false;
    bool edit_mark_held = false;
    int edit_mark = 0;
    bool returning = false;      // back from the Add/Remove dialog
    bool ok_in_progress = false;
    char current_text[3] = "";
    char total_text[3] = "";
    char title_text[144] = "";
    char label_heading_text[144] = "";
    char chart_header[136] = "";
    char listing_header[136] = "";
    const char* number_title = "";
    const char* parameter_title = "";
    const char* formula_title = "";
    const char* value_title = "";
    char edit_number[UI_VISED_TEXT_BYTES] = "";
    char edit_label[UI_VISED_TEXT_BYTES] = "";
    char edit_name[UI_VISED_TEXT_BYTES] = "";
    char edit_formula[UI_VISED_TEXT_BYTES] = "";
    DLG_cb_data_s* dialog = nullptr;
    void* area_widget = nullptr;
    int area_width = 0;
    int area_height = 0;
    AW2D__context_s* context = nullptr;
    CALLBACK_registered_fn_s* work_part_callback = nullptr;
};

UI_VISED_editor_s& UI_VISED__editor();

// Sheets and their data (ui_vised_sheets.cpp).
void UI_VISED__init_sheet_list();
void UI_VISED__load_sheets();
void UI_VISED__create_first_sheet();
UI_VISED__sheet_s* UI_VISED__ask_nth_sheet(int n);
UI_VISED__sheet_s* UI_VISED__insert_sheet(int n);
void UI_VISED__init_new_sheet(UI_VISED__sheet_s* sheet);
void UI_VISED__remove_sheet(int n);
void UI_VISED__free_sheet_data(UI_VISED__sheet_s* sheet);
void UI_VISED__free_picture(VISED_cgm_t* picture);
void UI_VISED__reset_sheet_display(UI_VISED__sheet_s* sheet);
void UI_VISED__free_all_sheets();
void UI_VISED__copy_list_to_part_sheets();
void UI_VISED__store_sheets();
void UI_VISED__chart_from_picture(VISED_sheet_s* sheet);
void UI_VISED__drop_stale_entries(VISED_sheet_s* sheet);
void UI_VISED__release_chart(VISED_sheet_s* sheet);
// Trims both chart arrays to `count` entries (released at 0).
void UI_VISED__trim_chart(VISED_sheet_s* sheet, int count);
void UI_VISED__show_number_error(int index);
// The sheet-number rules: 0 when `text` names sheet n of `count` (in *n),
// else the index of the message to show.
int UI_VISED__check_number(const char* text, int count, int* n);
void UI_VISED__add_sheet();
// "%d" of a number clamped to 0..99, into a 3-byte text.
void UI_VISED__number_text(char* text, int number);
void UI_VISED__internal_error(int line);
// A block of the host allocator; a host error (no memory) when none is had.
void* UI_VISED__alloc(std::size_t size);
[[noreturn]] void UI_VISED__no_memory();

// The picture and its drawing area (ui_vised_graphics.cpp).
int UI_VISED__import_image(VISED_sheet_s* sheet, int number);
int UI_VISED__confirm_replace();
void UI_VISED__make_image(UI_VISED__sheet_s* sheet);
void UI_VISED__set_context(UI_VISED__sheet_s* sheet);
double UI_VISED__fit_picture(UI_VISED__sheet_s* sheet, int width, int height);
void UI_VISED__make_dim_locs(UI_VISED__sheet_s* sheet);
void UI_VISED__save_dim_locs(UI_VISED__sheet_s* sheet);
void UI_VISED__free_dim_locs(UI_VISED__sheet_s* sheet);
void UI_VISED__rename_picture_text(UI_VISED__sheet_s* sheet, const char* new_name, const char* old_name);
void UI_VISED__get_drawing_info(void** widget, int* width, int* height);
void UI_VISED__clear_image();
void UI_VISED__delete_context();
void UI_VISED__area_size();
// The chart entry a click at pixel (x, y) picks, -1 for none.
int UI_VISED__pick_entry(const UI_VISED__sheet_s* sheet, int x, int y);
int UI_VISED__import_image_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int UI_VISED__pick_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int UI_VISED__expose_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
// The start and end angles an arc is drawn with: both in [0, 2 pi), the
// end past the start by at most a turn (a full turn when they meet).
void UI_VISED__arc_angles(const VISED_cgm_arc_s& arc, double* start, double* end);

// Editing chart entries and updating the model (ui_vised_edit.cpp).
void UI_VISED__select_chart_entry(DLG_cb_data_s* dialog, int index);
void UI_VISED__reset_to_empty(UI_VISED__sheet_s* sheet);
int UI_VISED__edit_expression_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
bool UI_VISED__set_label(DLG_cb_data_s* dialog, VISED_sheet_s* sheet, const char* text);
int UI_VISED__rename_expression(DLG_cb_data_s* dialog, UI_VISED__sheet_s* sheet, const char* text);
int UI_VISED__edit_formula(DLG_cb_data_s* dialog, VISED_sheet_s* sheet, const char* text);
int UI_VISED__move_chart_entry(DLG_cb_data_s* dialog, UI_VISED__sheet_s* sheet, int target);
int UI_VISED__update_model(DLG_cb_data_s* dialog, UI_VISED__sheet_s* sheet, bool refresh, bool own_mark);
void UI_VISED__ask_update_model(UI_VISED__sheet_s* sheet, bool refresh);
void UI_VISED__delete_edit_mark();
// The held edit mark deleted with its edits kept (after an update, or when
// the editor ends without asking); a refusal of the host is only logged.
void UI_VISED__release_edit_mark();
int UI_VISED__ok_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int UI_VISED__list_select_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);

// The Add/Remove Expressions dialog (ui_vised_util.cpp).
int UI_VISED__add_remove_dialog(VISED_sheet_s* sheet);
int UI_VISED__add_remove_items(VISED_sheet_s* sheet);
char* UI_VISED__ask_expression_text(tag_t expression);
void UI_VISED__set_selection(VISED_sheet_s* sheet, char** texts, int count);
void UI_VISED__add_expressions(DLG_cb_data_s* dialog, VISED_sheet_s* sheet);
void UI_VISED__remove_expressions(DLG_cb_data_s* dialog, VISED_sheet_s* sheet);
void UI_VISED__free_selection(VISED_sheet_s* sheet);

// The dialog (ui_vised_dialog.cpp).
void UI_VISED__editor_dialog();
void UI_VISED__show_sheet(DLG_cb_data_s* dialog);
void UI_VISED__leave_sheet(DLG_cb_data_s* dialog);
void UI_VISED__fill_chart_list(DLG_cb_data_s* dialog, VISED_sheet_s* sheet, bool refill);
void UI_VISED__build_chart_header();
void UI_VISED__build_listing_header();
bool UI_VISED__check_image();
void UI_VISED__close_editor();
// The chart list's line of entry `number`.
void UI_VISED__chart_line(char* line, int number, const char* label, tag_t expression);
void UI_VISED__information(const char* title, const char* const* lines, int count);
