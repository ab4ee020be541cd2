// The violation browser "Browse Violations": its state record, shared by
// the dialog (ui_vdac_browse.cpp) and the display of a violation and of its
// objects' errors and neighbours (ui_vdac_browse_show.cpp).
#pragma once

#include <vector>

#include "hxdialog/mt.h"
#include "hxvalidation/vdac.h"

inline constexpr int UI_VDAC_CLASSES = 5;
inline constexpr int UI_VDAC_MAX_CRITERIA = 60;
inline constexpr int UI_VDAC_CRITERION_TEXT = 136;  // a criterion's list text
inline constexpr int UI_VDAC_CAPTION_TEXT = 134;    // the criterion shown, cell 1, the point-info label
inline constexpr int UI_VDAC_CELL_TEXT = 24;
inline constexpr int UI_VDAC_NEIGHBOUR_TEXT = 16;
inline constexpr int UI_VDAC_CELLS = 21;  // cells 1 to 20; 0 unused
inline constexpr int UI_VDAC_CODES = 42;  // item codes 0 to 41

// Item codes of the browser (a grid cell's code is its number).
enum UI_VDAC_browse_code_e {
    UI_VDAC_CODE_POINT_INFO = 0,
    UI_VDAC_CODE_CAPTION = 1,
    UI_VDAC_CODE_SEPARATOR_1 = 21,
    UI_VDAC_CODE_FILTER,
    UI_VDAC_CODE_CRITERIA,
    UI_VDAC_CODE_ALL_OCCURRENCES,
    UI_VDAC_CODE_SORT,
    UI_VDAC_CODE_SEPARATOR_2,
    UI_VDAC_CODE_DISPLAY,
    UI_VDAC_CODE_SCALE,
    UI_VDAC_CODE_MARKERS,
    UI_VDAC_CODE_FIT,
    UI_VDAC_CODE_HIGHLIGHT_ALL,
    UI_VDAC_CODE_UNHIGHLIGHT_ALL,
    UI_VDAC_CODE_SEPARATOR_3,
    UI_VDAC_CODE_OBJECT_ID,
    UI_VDAC_CODE_INFO_MODE,
    UI_VDAC_CODE_OBJECT_TYPE,
    UI_VDAC_CODE_OBJECT_ID_TEXT,
    UI_VDAC_CODE_ERRORS,
    UI_VDAC_CODE_NEIGHBOURS,
    UI_VDAC_CODE_DIALOG_SLOT,
    UI_VDAC_CODE_STARTUP,
};

// Reasons the browser passes when it calls its callbacks itself.
enum UI_VDAC_browse_reason_e {
    UI_VDAC_REASON_CHANGE = 1,
    UI_VDAC_REASON_REAPPLY = 3,
    UI_VDAC_REASON_OBJECT = 6,
    UI_VDAC_REASON_RESET = 23,
    UI_VDAC_REASON_INFO_MODE = 24,
};

// A list the browser loads: its count, its texts, and the host loader's
// option (0 for every list of the browser).
struct UI_VDAC__list_data_t {
    int count;
    char** texts;
    int load_option;
};

// The errors or the neighbours of one object of the violation shown.
struct UI_VDAC__object_list_t {
    tag_t tag;  // 0 when not loaded
    void** nodes;
    UI_VDAC__list_data_t list;
    int capacity;
    int selected;  // -1 when none
    int width;
};

// Grid cell flags.
enum : int {
    UI_VDAC_CELL_VALUE = 1 << 0,
    UI_VDAC_CELL_CAPTION = 1 << 1,
    UI_VDAC_CELL_AFTER = 1 << 2,
    UI_VDAC_CELL_VALUE_LAYOUT = 1 << 3,
    UI_VDAC_CELL_HIDDEN = 1 << 4,
};

struct UI_VDAC__grid_cell_t {
    int flags;
    int after;
    char text[UI_VDAC_CAPTION_TEXT];  // cell 1 uses all, the others UI_VDAC_CELL_TEXT
};

struct UI_VDAC__browse_data_t {
    UI_VDAC_options_s* options;
    VDAC_ce_item_s item;
    int violation_count;
    char criterion_text[UI_VDAC_CAPTION_TEXT];
    VDAC_ceo_item_list_lh_s violations;
    VDAC_ce_tag_list_lh_s* tag_list;
    int class_index;
    int criterion;
    UI_VDAC__object_list_t errors[2];
    UI_VDAC__object_list_t neighbours[2];
    UI_VDAC__object_list_t* current_errors;
    UI_VDAC__object_list_t* current_neighbours;
    int object_count;
    int object_index;
    tag_t* object_tags[2];
    int info_mode;
    VDAC_ce_tag_list_lh_s* neighbour_tags;
    VDAC_ce_tag_list_lh_s* fit_tags;  // every violation's ids, for one fit of Highlight All
    bool all_highlighted;
    bool markers;
    int point_info_mode;
    const VDAC_ce_item_list_s* current_item;
    int all_occurrences;
    int display_markers;
    int fit_objects;
    double violation_number;
    UI_VDAC__list_data_t class_lists[UI_VDAC_CLASSES];
    const VDAC_ce_item_info_s* class_infos[UI_VDAC_CLASSES];
    const char* class_names[UI_VDAC_CLASSES];
    int sort_choice;
    int position_of[UI_VDAC_CODES];  // dialog position of each code, -1 when not created
    char point_info_label[UI_VDAC_CAPTION_TEXT];
    char object_type_text[UI_VDAC_CELL_TEXT];
    char object_id_text[UI_VDAC_CELL_TEXT];
    UI_VDAC__grid_cell_t grid[UI_VDAC_CELLS];
    bool criteria_code;  // "SASIG-PDQ" codes when set
    // The chosen criterion's violations in list order, built once per
    // criterion, so that moving the scale finds the n-th without a walk.
    std::vector<const VDAC_ce_item_list_s*> index;
};

// The list text of a criterion: its "SASIG-PDQ" code padded to 8, or its
// "VDA" code padded to 5, then the translated description; bounded to `size`.
void UI_VDAC__criterion_text(const VDAC_ce_item_info_s* info, bool sasig, char* text, int size);

// Display of a violation and of its objects (ui_vdac_browse_show.cpp).
bool UI_VDAC__show_violation(const VDAC_ce_item_list_s* entry, const char* text, bool add_objects,
                             DLG_cb_data_s* dialog, UI_VDAC__browse_data_t* b);
// Takes the highlight off the violation shown and the neighbours, and forgets it.
void UI_VDAC__unhighlight_current(UI_VDAC__browse_data_t* b);
void UI_VDAC__clear_violation_display(DLG_cb_data_s* dialog, UI_VDAC__browse_data_t* b, bool caption);
void UI_VDAC__show_object_info(DLG_cb_data_s* dialog, UI_VDAC__browse_data_t* b, int reason);
void UI_VDAC__highlight_all(UI_VDAC__browse_data_t* b, bool on);
void UI_VDAC__unhighlight_neighbours(UI_VDAC__browse_data_t* b);
void UI_VDAC__relabel_cell(DLG_cb_data_s* dialog, UI_VDAC__browse_data_t* b, int cell);
void UI_VDAC__load_list(DLG_cb_data_s* dialog, UI_VDAC__browse_data_t* b, int code, const UI_VDAC__list_data_t& list);

// The list-load procedure of the browser's lists; the client data is a
// UI_VDAC__list_data_t, loaded entry by entry.
int UI_VDAC_OnListLoadProcCallBack(void* descriptor, MT_list_loader_t loader, void* client_data);

// Callbacks the display calls directly.
int UI_VDAC__display_markers_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
int UI_VDAC__neighbours_selected_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
