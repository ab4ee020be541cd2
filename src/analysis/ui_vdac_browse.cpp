// The violation browser "Browse Violations": after a check the user picks a
// class and a criterion, steps through the criterion's violations on a
// scale, sees each violation's objects, layers, values and points in a grid
// and its objects highlighted, and inspects the shown object's other
// violations or its neighbours. Opened from the checker's main dialog.
#include "analysis/ui_vdac_browse.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "analysis/ui_vdac.h"
#include "analysis/ui_vdac_dialog.h"
#include "analysis/ui_vdac_select.h"
#include "frame/scope_guards.h"
#include "hxmessages/messages.h"

namespace {

using Browse = UI_VDAC__browse_data_t;

constexpr const char* kTitle = "Browse Violations";
constexpr const char* kCue = "Choose Criterion";
constexpr const char* kNoViolations = "No Violations to display";
// Tested once in cfg.flags when the browser starts. Set, the criteria are listed under their sasig
// codes; clear, under their vda codes.
constexpr unsigned kCriteriaCodeBit = 1u << 8;

// Indexed by info_mode, so the order must match the rows of kInfoModeItems and the tests for mode
// 2 in the callbacks.
constexpr const char* kInfoModes[] = {"No Object Info", "Object Criteria Violations", "Object Neighbors"};
constexpr const char* kSortChoices[] = {"Sort by Value", "Original Order"};
// Indexed by the current point-info mode, but each label names what the next press does: mode 0
// shows "Show Point Info (1) >>", and in mode 2 the next press hides the cells again.
constexpr const char* kPointInfoLabels[] = {"Show Point Info (1) >>", "Show Point Info (2) >>", "<< Hide Point Info"};

// The engine's sort kind by "All Occurances" (row) and the sort menu (column).
constexpr VDAC_el_sort_e_t kSortKinds[2][2] = {
    {VDAC_el_sort_first_by_value, VDAC_el_sort_first_original},
    {VDAC_el_sort_all_by_value, VDAC_el_sort_all_original},
};

// The grid's header cells and their fixed texts.
struct HeaderCell {
    int cell;
    const char* text;
};
constexpr HeaderCell kHeaders[] = {{2, "Object"}, {4, "Layer"}, {6, "Value"}, {9, "Sub-Id"},
                                   {12, "X"},     {15, "Y"},    {18, "Z"}};

// Cells 9 to 20 by point-info mode: headers and the first value column from
// mode 1, the second value column in mode 2.
int point_cell_flags(int cell, int mode) {
    // The cells run in threes from 9. Cell 12 gives 3 % 3 = 0, a header; cell 13 gives 1, its
    // first value; cell 14 gives 2, its second value. Mode 1 therefore hides cells 11, 14, 17 and
    // 20, while mode 0 hides the headers as well.
    const int column = (cell - 9) % 3;  // 0 header, 1 first value, 2 second value
    const int flags = column == 0 ? 0 : UI_VDAC_CELL_VALUE | UI_VDAC_CELL_VALUE_LAYOUT | UI_VDAC_CELL_AFTER;
    const bool hidden = mode == 0 || (mode == 1 && column == 2);
    return flags | (hidden ? UI_VDAC_CELL_HIDDEN : 0);
}

// Sets the flags of each grid cell and, from cell 2 on except for the headers 2, 4 and 6, the cell
// it follows. It has to run again whenever point_info_mode changes, because the hidden flags
// depend on the mode; build_dialog calls it on each pass.
void apply_cell_flags(Browse* b) {
    b->grid[1].flags = UI_VDAC_CELL_CAPTION;
    for (int cell : {2, 4, 6}) b->grid[cell].flags = 0;
    for (int cell : {3, 5, 7})
        b->grid[cell].flags = UI_VDAC_CELL_VALUE | UI_VDAC_CELL_AFTER, b->grid[cell].after = cell - 1;
    // Cell 8 is a second value behind cell 7, so the row headed "Value" reads 6, 7, 8, unlike the
    // two-cell rows above it.
    b->grid[8].flags = UI_VDAC_CELL_VALUE | UI_VDAC_CELL_AFTER;
    b->grid[8].after = 7;
    for (int cell = 9; cell < UI_VDAC_CELLS; ++cell) {
        b->grid[cell].flags = point_cell_flags(cell, b->point_info_mode);
        b->grid[cell].after = (cell - 9) % 3 == 0 ? 0 : cell - 1;
    }
}

Browse& browse_of(void* client) { return *static_cast<Browse*>(client); }

// Item position of a code in the dialog as last built, or -1 if the code has no item there, as for
// a hidden grid cell. The code is used as an index unchecked, so it must lie within position_of.
int position(const Browse& b, int code) { return b.position_of[code]; }

// Does nothing for a code without an item, so callers need not check the position first.
void sensitive(DLG_cb_data_s* dialog, const Browse& b, int code, bool on) {
    if (position(b, code) >= 0) mtChangeItemSensitivity(dialog, position(b, code), on);
}

// Changes only what the dialog shows. The matching field of the state record is the caller's job,
// as the class filter does for the markers and fit toggles.
void set_int(DLG_cb_data_s* dialog, const Browse& b, int code, int value) {
    QJUI_value_cb_s v{};
    v.item_index = position(b, code);
    v.integer = value;
    if (v.item_index >= 0) mtSetItemValue(dialog, v.item_index, &v);
}

// The text goes through a buffer in the state record, the same one build_dialog hands to the
// button, so the label outlives this call.
void relabel_point_info(DLG_cb_data_s* dialog, Browse& b) {
    std::snprintf(b.point_info_label, sizeof b.point_info_label, "%s", kPointInfoLabels[b.point_info_mode]);
    if (position(b, UI_VDAC_CODE_POINT_INFO) >= 0)
        mtChangeItemLabel(dialog, position(b, UI_VDAC_CODE_POINT_INFO), b.point_info_label);
}

// The value a callback gets when the browser calls it itself.
QJUI_value_cb_s own_value(int reason, int integer) {
    QJUI_value_cb_s v{};
    v.reason = reason;
    v.integer = integer;
    return v;
}

// ---------------------------------------------------------------- callbacks

int UI_VDAC__violation_number_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    // The number comes from the scale and not from the callback's value, of which only the reason
    // is used. A direct caller must therefore set the scale first, as the criterion callback does.
    Browse& b = browse_of(client);
    // The objects of the previous violation are forgotten before anything can fail, so no early
    // return leaves their tags behind.
    b.object_count = 0;
    b.object_tags[0] = b.object_tags[1] = nullptr;
    QJUI_value_cb_s asked{};
    if (mtAskItemValue(dialog, position(b, UI_VDAC_CODE_SCALE), &asked) != 0) return 1;
    // Rounds the scale's real value to the nearest whole number: 2.4 gives 2 and 2.5 gives 3.
    const double number = std::floor(asked.real + 0.5);
    // Written as a negated comparison so that a NaN is rejected too; NaN >= 0 is false. The upper
    // bound keeps the index access below in range.
    if (!(number >= 0) || number > b.violation_count) return 1;
    const int n = static_cast<int>(number);
    // The scale starts at 0, which stands for no violation: the display is emptied and the object
    // info is not reloaded.
    if (n < 1) {
        UI_VDAC__clear_violation_display(dialog, &b, false);
        relabel_point_info(dialog, b);
        return 1;
    }
    // Violations count from 1 on the scale and from 0 in the index, so number 1 is index[0]. The
    // object info is refreshed only if the violation could be shown.
    if (UI_VDAC__show_violation(b.index[static_cast<std::size_t>(n - 1)], b.criterion_text, true, dialog, &b))
        UI_VDAC__show_object_info(dialog, &b, value->reason);
    return 1;
}

// Clears everything that belongs to the old criterion, then fetches the new one's violations and
// shows the first. A criterion outside the class's list, such as -1 when none is chosen, leaves
// the browser in the cleared state.
int UI_VDAC__criterion_selected_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    Browse& b = browse_of(client);
    UI_VDAC__clear_violation_display(dialog, &b, true);
    UI_VDAC_set_status_area("Choose Object to view");
    // The highlights go off while the old violations list is still intact; the next step
    // reinitialises it.
    UI_VDAC__highlight_all(&b, false);
    VDAC_ceo_init_ceo_item_list(b.options->cfg.sm_head, &b.violations);
    // The index holds pointers into the violations list, so it must never outlive the list's
    // reinitialisation.
    b.index.clear();
    b.violation_count = 0;
    // The items stay disabled unless violations are found below.
    for (int code : {UI_VDAC_CODE_SCALE, UI_VDAC_CODE_HIGHLIGHT_ALL, UI_VDAC_CODE_UNHIGHLIGHT_ALL})
        sensitive(dialog, b, code, false);
    const int criterion = value->integer;
    QJUI_value_cb_s chosen_class{};
    // The value carries only the row in the criteria list, so the class that row belongs to is
    // read from the filter menu.
    mtAskItemValue(dialog, position(b, UI_VDAC_CODE_FILTER), &chosen_class);
    const int class_index = chosen_class.integer;
    // Both numbers index arrays below. A class without criteria has count 0, so no row of it
    // passes.
    if (criterion >= 0 && class_index >= 0 && class_index < UI_VDAC_CLASSES &&
        criterion < b.class_lists[class_index].count) {
        b.class_index = class_index;
        b.criterion = criterion;
        std::snprintf(b.criterion_text, sizeof b.criterion_text, "%s", b.class_lists[class_index].texts[criterion]);
        std::snprintf(b.grid[1].text, sizeof b.grid[1].text, "%s", b.criterion_text);
        // With "All Occurances" on and "Sort by Value" chosen this picks kSortKinds[1][0],
        // VDAC_el_sort_all_by_value.
        const VDAC_el_sort_e_t sort = kSortKinds[b.all_occurrences ? 1 : 0][b.sort_choice ? 1 : 0];
        const int count = VDAC_ce_ask_criterion_errors(&b.class_infos[class_index][criterion], sort, &b.violations);
        // The index is built once here; the scale then finds the n-th at once.
        for (const VDAC_ce_item_list_s* e = b.violations.first; e && static_cast<int>(b.index.size()) < count;
             e = e->next)
            b.index.push_back(e);
        // Taken from the index and not from the engine's answer, so that a list shorter than the
        // answered count still keeps each scale number valid for the index.
        b.violation_count = static_cast<int>(b.index.size());
        if (b.violation_count < 1) {
            UI_VDAC_set_status_area(kNoViolations);
        } else {
            for (int code : {UI_VDAC_CODE_SCALE, UI_VDAC_CODE_HIGHLIGHT_ALL, UI_VDAC_CODE_UNHIGHLIGHT_ALL})
                sensitive(dialog, b, code, true);
            // Sets the scale to 1 with limits 0 and the number of violations. This must come
            // before the call below, which reads the number back from the scale.
            mtChangeScaleValueAndLimits(dialog, position(b, UI_VDAC_CODE_SCALE), 1, 0, b.violation_count);
            UI_VDAC__relabel_cell(dialog, &b, UI_VDAC_CODE_CAPTION);
            QJUI_value_cb_s first = own_value(UI_VDAC_REASON_CHANGE, 1);
            UI_VDAC__violation_number_cb(dialog, &b, &first);
        }
    }
    relabel_point_info(dialog, b);
    return 1;
}

// Switches the criteria list to another class. No criterion is selected afterwards, so the scale
// and the highlight buttons stay disabled until one is picked.
int UI_VDAC__class_filter_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    Browse& b = browse_of(client);
    const int class_index = value->integer;
    // Choosing the current class again changes nothing and keeps the shown violation. The range
    // check protects the class_lists access.
    if (class_index == b.class_index || class_index < 0 || class_index >= UI_VDAC_CLASSES) return 1;
    b.class_index = class_index;
    b.criterion = -1;
    UI_VDAC__clear_violation_display(dialog, &b, true);
    mtDeleteAllListItems(dialog, position(b, UI_VDAC_CODE_CRITERIA));
    sensitive(dialog, b, UI_VDAC_CODE_SCALE, false);
    // The toggle and the record's copies are reset together; if only one were, the next toggle or
    // highlight would act on a state the user does not see.
    set_int(dialog, b, UI_VDAC_CODE_MARKERS, 0);
    b.display_markers = 0;
    b.markers = false;
    set_int(dialog, b, UI_VDAC_CODE_FIT, 0);
    b.fit_objects = 0;
    sensitive(dialog, b, UI_VDAC_CODE_HIGHLIGHT_ALL, false);
    sensitive(dialog, b, UI_VDAC_CODE_UNHIGHLIGHT_ALL, false);
    UI_VDAC__load_list(dialog, &b, UI_VDAC_CODE_CRITERIA, b.class_lists[class_index]);
    relabel_point_info(dialog, b);
    UI_VDAC__show_object_info(dialog, &b, UI_VDAC_REASON_RESET);
    return 1;
}

// "All Occurances" and the sort menu: a new value asks the criterion again.
int reselect_on_change(DLG_cb_data_s* dialog, Browse& b, int& stored, const QJUI_value_cb_s* value) {
    // The new value must be stored before the criterion is asked again, because the criterion
    // callback takes its sort kind from the record. With no criterion chosen, b.criterion is -1
    // and the call only clears the display.
    if (value->integer == stored || value->integer < 0 || value->integer > 1) return 1;
    stored = value->integer;
    QJUI_value_cb_s again = own_value(UI_VDAC_REASON_CHANGE, b.criterion);
    return UI_VDAC__criterion_selected_cb(dialog, &b, &again);
}

int UI_VDAC__all_occurrences_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    Browse& b = browse_of(client);
    return reselect_on_change(dialog, b, b.all_occurrences, value);
}

int UI_VDAC__sort_order_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    Browse& b = browse_of(client);
    return reselect_on_change(dialog, b, b.sort_choice, value);
}

// Only records the choice; the view does not move here. The value is read at the next highlighting
// of the current violation or of neighbours, and by clean_up when it decides about the starting
// view.
int UI_VDAC__fit_objects_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    browse_of(client).fit_objects = value->integer;
    return 1;
}

// Switches the object info between the violation's two objects, index 0 and 1. The neighbours
// belong to the object left behind, so they are unhighlighted and forgotten before the other
// object's info is loaded.
int UI_VDAC__object_id_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    Browse& b = browse_of(client);
    if (value->integer == b.object_index || value->integer < 0 || value->integer > 1) return 1;
    b.object_index = value->integer;
    UI_VDAC__unhighlight_neighbours(&b);
    // Comes after the unhighlighting, since this list holds the tags that were highlighted.
    VDAC_sm_delete_list_members(b.neighbour_tags);
    // Redraws the current violation with unchanged markers. The reapply reason keeps the marker
    // callback from going on to reselect neighbours, whose list is still that of the other object.
    QJUI_value_cb_s again = own_value(UI_VDAC_REASON_REAPPLY, b.display_markers);
    UI_VDAC__display_markers_cb(dialog, &b, &again);
    if (position(b, UI_VDAC_CODE_OBJECT_ID) >= 0)
        mtChangeItemLabel(dialog, position(b, UI_VDAC_CODE_OBJECT_ID),
                          b.object_index == 1 ? "Object Id2" : "Object Id1");
    UI_VDAC__show_object_info(dialog, &b, UI_VDAC_REASON_OBJECT);
    return 1;
}

// Which object-info items each info mode shows (the toggle, type and id
// labels, the errors list, the neighbours list).
struct InfoModeRow {
    bool toggle_sensitive;
    bool errors_shown;
    bool neighbours_shown;
};
// Indexed by info_mode: mode 0 shows neither list, mode 1 the errors list, mode 2 the neighbours
// list.
constexpr InfoModeRow kInfoModeItems[3] = {{false, false, false}, {true, true, false}, {true, false, true}};

// Brings the object-info items in line with info_mode, which must be 0 to 2. It runs on a mode
// change and also each time the dialog opens, since a rebuilt dialog starts without these
// settings.
void show_info_mode_items(DLG_cb_data_s* dialog, const Browse& b) {
    const InfoModeRow& row = kInfoModeItems[b.info_mode];
    sensitive(dialog, b, UI_VDAC_CODE_OBJECT_ID, row.toggle_sensitive);
    const struct {
        int code;
        bool shown;
    } visibility[] = {{UI_VDAC_CODE_OBJECT_TYPE, b.info_mode != 0},
                      {UI_VDAC_CODE_OBJECT_ID_TEXT, b.info_mode != 0},
                      {UI_VDAC_CODE_ERRORS, row.errors_shown},
                      {UI_VDAC_CODE_NEIGHBOURS, row.neighbours_shown}};
    for (const auto& v : visibility)
        if (position(b, v.code) >= 0) mtChangeItemVisibility(dialog, position(b, v.code), v.shown);
}

int UI_VDAC__object_info_mode_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    Browse& b = browse_of(client);
    if (value->integer < 0 || value->integer > 2) return 1;
    // Stored before the marker callback runs, because that callback looks at info_mode to decide
    // whether to reapply the neighbour selection.
    b.info_mode = value->integer;
    UI_VDAC__unhighlight_neighbours(&b);
    // The original reason is passed on, not the reapply reason, so a UI_VDAC_REASON_CHANGE into
    // mode 2 also reapplies the neighbour selection.
    QJUI_value_cb_s again = own_value(value->reason, b.display_markers);
    UI_VDAC__display_markers_cb(dialog, &b, &again);
    show_info_mode_items(dialog, b);
    UI_VDAC__show_object_info(dialog, &b, UI_VDAC_REASON_INFO_MODE);
    return 1;
}

// Shows a violation picked from the current object's errors list. The object info is not reloaded
// here, unlike after a move of the scale, so the user can go on picking from the same list.
int UI_VDAC__object_violation_selected_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    Browse& b = browse_of(client);
    UI_VDAC__object_list_t* list = b.current_errors;
    if (list == nullptr || value->integer == list->selected) return 1;
    // Stored even when it is out of range: after row 2 and then -1, picking row 2 again counts as
    // a change and is shown.
    list->selected = value->integer;
    if (list->selected < 0 || list->selected >= list->list.count) return 1;
    // The nodes are untyped; those of an errors list are VDAC_fo_ce_s, those of a neighbours list
    // VDAC_fo_neighbors_s. Row i of the texts belongs to nodes[i].
    auto* node = static_cast<VDAC_fo_ce_s*>(list->nodes[list->selected]);
    UI_VDAC__show_violation(&node->error, list->list.texts[list->selected], false, dialog, &b);
    return 1;
}

// Runs when the dialog opens, including after each rebuild, and disables the filter entries of
// classes without criteria. The starting class is one that has criteria, so the preselected entry
// stays usable.
int UI_VDAC__browse_startup_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    Browse& b = browse_of(client);
    for (int c = 0; c < UI_VDAC_CLASSES; ++c)
        if (b.class_lists[c].count == 0) mtChangeOptionMenuSens(dialog, position(b, UI_VDAC_CODE_FILTER), c, false);
    show_info_mode_items(dialog, b);
    return 1;
}

// ---------------------------------------------------------------- the dialog

// The values the dialog's items are bound to; the callbacks keep their own
// copies in the state record, so that an unchanged value can be told.
struct Bound {
    int class_index;
    int criterion;
    int all_occurrences;
    int sort_choice;
    int display_markers;
    int fit_objects;
    int object_index;
    int info_mode;
    int error;
    int neighbour;
};

struct FixedItem {
    // A row without a callback gets no attribute call; its reason is then unused. The two
    // highlight buttons are such rows: pressing one ends the dialog call, and run_dialog acts on
    // the response.
    int code;
    int kind;
    const char* label;
    const char* bitmap;
    int reason;
    MT_callback_t callback;
};

// Code 32 stands before code 31.
constexpr FixedItem kFixedItems[] = {
    {UI_VDAC_CODE_SEPARATOR_1, MT_SEPARATOR_ITEM, nullptr, nullptr, 0, nullptr},
    {UI_VDAC_CODE_FILTER, MT_OPTION_MENU_ITEM, "Filter", nullptr, MT_REASON_ACTIVATE, UI_VDAC__class_filter_cb},
    {UI_VDAC_CODE_CRITERIA, MT_LIST_ITEM, "", nullptr, MT_REASON_VALUE_CHANGED, UI_VDAC__criterion_selected_cb},
    {UI_VDAC_CODE_ALL_OCCURRENCES, MT_TOGGLE_ITEM, "All Occurances", nullptr, MT_REASON_ACTIVATE,
     UI_VDAC__all_occurrences_cb},
    {UI_VDAC_CODE_SORT, MT_OPTION_MENU_ITEM, "", nullptr, MT_REASON_ACTIVATE, UI_VDAC__sort_order_cb},
    {UI_VDAC_CODE_SEPARATOR_2, MT_SEPARATOR_ITEM, nullptr, nullptr, 0, nullptr},
    {UI_VDAC_CODE_DISPLAY, MT_LABEL_ITEM, "Display", nullptr, 0, nullptr},
    {UI_VDAC_CODE_SCALE, MT_SCALE_ITEM, "", nullptr, MT_REASON_VALUE_CHANGED, UI_VDAC__violation_number_cb},
    {UI_VDAC_CODE_MARKERS, MT_TOGGLE_ITEM, "Display Markers", nullptr, MT_REASON_ACTIVATE, UI_VDAC__display_markers_cb},
    {UI_VDAC_CODE_FIT, MT_TOGGLE_ITEM, "Fit Objects", nullptr, MT_REASON_ACTIVATE, UI_VDAC__fit_objects_cb},
    {UI_VDAC_CODE_UNHIGHLIGHT_ALL, MT_BUTTON_ITEM, "Unhighlight All", "lights_reset_to_scene_lc.bmp", 0, nullptr},
    {UI_VDAC_CODE_HIGHLIGHT_ALL, MT_BUTTON_ITEM, "Highlight All", "lightbulb_lc.bmp", 0, nullptr},
    {UI_VDAC_CODE_SEPARATOR_3, MT_SEPARATOR_ITEM, nullptr, nullptr, 0, nullptr},
    {UI_VDAC_CODE_OBJECT_ID, MT_TOGGLE_ITEM, "Object Id1", "reverse_direction_sc.bmp", MT_REASON_ACTIVATE,
     UI_VDAC__object_id_cb},
    {UI_VDAC_CODE_INFO_MODE, MT_OPTION_MENU_ITEM, "", nullptr, MT_REASON_ACTIVATE, UI_VDAC__object_info_mode_cb},
    {UI_VDAC_CODE_OBJECT_TYPE, MT_LABEL_ITEM, nullptr, nullptr, 0, nullptr},
    {UI_VDAC_CODE_OBJECT_ID_TEXT, MT_LABEL_ITEM, nullptr, nullptr, 0, nullptr},
    {UI_VDAC_CODE_ERRORS, MT_LIST_ITEM, "", nullptr, MT_REASON_VALUE_CHANGED, UI_VDAC__object_violation_selected_cb},
    {UI_VDAC_CODE_NEIGHBOURS, MT_MULTI_LIST_ITEM, "", nullptr, MT_REASON_VALUE_CHANGED,
     UI_VDAC__neighbours_selected_cb},
    {UI_VDAC_CODE_DIALOG_SLOT, MT_ROLE22_CB_ITEM, nullptr, nullptr, 0, nullptr},
    {UI_VDAC_CODE_STARTUP, MT_OPEN_CB_ITEM, nullptr, nullptr, 0, UI_VDAC__browse_startup_cb},
};

// Room for the point-info button, each grid cell from 1 on and each fixed row. next_item does not
// check the bound, so an item added outside these three groups needs this sum raised.
constexpr int kMaxItems = 1 + (UI_VDAC_CELLS - 1) + static_cast<int>(sizeof kFixedItems / sizeof kFixedItems[0]);

// The items point into this object (bound, scale, blank_list), so it must stay in place as long as
// the dialog is up. run_dialog keeps one and refills it for each pass.
struct BrowseDialog {
    MT_item_s items[kMaxItems];
    int count = 0;
    // The inverse of position_of: it turns the item position that the dialog answers back into a
    // code.
    int code_of[kMaxItems];
    MT_attributes_s attributes{};
    MT_scale_options_s scale{};
    Bound bound{};
    const UI_VDAC__list_data_t* current_errors_list = nullptr;
    UI_VDAC__list_data_t blank_list{};
};

// Not const because the list data takes plain char pointers. It gives the errors and neighbours
// lists a single blank row until an object's list is loaded.
char kBlankText[] = " ";
char* kBlankTexts[] = {kBlankText};

// Claims the next item and records it in both directions, code to position and position to code.
// Grid cells use their cell number as code and share position_of with the other items, so a new
// code must not coincide with a cell number.
MT_item_s* next_item(BrowseDialog& d, Browse& b, int code) {
    MT_item_s* item = &d.items[d.count];
    MT_initialize_item(item);
    b.position_of[code] = d.count;
    d.code_of[d.count++] = code;
    return item;
}

// Builds one item from its table row. Choice items are bound to fields of d.bound, the scale to
// violation_number in the state record, and the object labels to text buffers there.
void add_fixed_item(BrowseDialog& d, Browse& b, const FixedItem& row) {
    MT_item_s* item = next_item(d, b, row.code);
    Bound& v = d.bound;
    switch (row.code) {
        case UI_VDAC_CODE_FILTER:
            mtVaAddItems(MT_OPTION_MENU_ITEM, item, &v.class_index, row.label, UI_VDAC_CLASSES, b.class_names, 0);
            break;
        case UI_VDAC_CODE_CRITERIA:
            mtVaAddItems(MT_LIST_ITEM, item, &v.criterion, row.label, 0);
            // Binds the list of the class current at build time; a later class change loads its
            // rows through UI_VDAC__load_list.
            MT_add_list_procs(item, UI_VDAC_OnListLoadProcCallBack, &b.class_lists[b.class_index]);
            break;
        case UI_VDAC_CODE_ALL_OCCURRENCES:
            mtVaAddItems(MT_TOGGLE_ITEM, item, &v.all_occurrences, row.label, 0);
            break;
        case UI_VDAC_CODE_SORT:
            mtVaAddItems(MT_OPTION_MENU_ITEM, item, &v.sort_choice, row.label, 2, kSortChoices, 0);
            break;
        case UI_VDAC_CODE_SCALE:
            mtVaAddItems(MT_SCALE_ITEM, item, &b.violation_number, row.label, &d.scale, 0);
            break;
        case UI_VDAC_CODE_MARKERS:
            mtVaAddItems(MT_TOGGLE_ITEM, item, &v.display_markers, row.label, 0);
            break;
        case UI_VDAC_CODE_FIT:
            mtVaAddItems(MT_TOGGLE_ITEM, item, &v.fit_objects, row.label, 0);
            break;
        case UI_VDAC_CODE_OBJECT_ID:
            mtVaAddItems(MT_TOGGLE_ITEM, item, &v.object_index, row.label, 0);
            break;
        case UI_VDAC_CODE_INFO_MODE:
            mtVaAddItems(MT_OPTION_MENU_ITEM, item, &v.info_mode, row.label, 3, kInfoModes, 0);
            break;
        case UI_VDAC_CODE_OBJECT_TYPE:
            mtVaAddItems(MT_LABEL_ITEM, item, b.object_type_text, 0);
            break;
        case UI_VDAC_CODE_OBJECT_ID_TEXT:
            mtVaAddItems(MT_LABEL_ITEM, item, b.object_id_text, 0);
            break;
        case UI_VDAC_CODE_ERRORS:
        case UI_VDAC_CODE_NEIGHBOURS:
            mtVaAddItems(row.kind, item, row.code == UI_VDAC_CODE_ERRORS ? &v.error : &v.neighbour, row.label, 0);
            // Both lists start with the blank list, as no object's info is loaded in a freshly
            // built dialog.
            MT_add_list_procs(item, UI_VDAC_OnListLoadProcCallBack, &d.blank_list);
            break;
        case UI_VDAC_CODE_DIALOG_SLOT:
        case UI_VDAC_CODE_STARTUP:
            // These two are filled by hand and return early, so the bitmap and attribute steps
            // below do not touch them. The callbacks receive the state record through client_data.
            item->kind = row.kind;
            item->callback = row.callback;
            item->client_data = &b;
            return;
        default:
            if (row.kind == MT_BUTTON_ITEM)
                mtVaAddItems(MT_BUTTON_ITEM, item, row.label, row.bitmap, 0);
            else if (row.kind == MT_LABEL_ITEM)
                mtVaAddItems(MT_LABEL_ITEM, item, row.label, 0);
            else
                mtVaAddItems(row.kind, item, 0);
    }
    // Needed for the object toggle, whose mtVaAddItems call passes no bitmap; for the two buttons
    // it repeats the one already passed.
    if (row.bitmap) item->bitmap = row.bitmap;
    if (row.code == UI_VDAC_CODE_SCALE)  // moved and released: both call the same callback
        mtVaAddExtendedAttributes(-2, 1, item, 5, MT_REASON_VALUE_CHANGED, row.callback, &b, MT_REASON_DRAGGED,
                                  row.callback, &b, 0, 0, 0);
    else if (row.callback)
        mtVaAddExtendedAttributes(-2, 1, item, 5, row.reason, row.callback, &b, 0, 0, 0);
}

// Builds the whole dialog from the state record, so toggles, modes and violations survive a
// rebuild. The list selections do not: criterion, error and neighbour start at -1.
void build_dialog(BrowseDialog& d, Browse& b) {
    d.count = 0;
    d.attributes = MT_attributes_s{};
    MT_init_attributes(&d.attributes, 0);
    MT_init_scale_options_extended(&d.scale, 0, 5, 0, 1, 0, 0, true, true, nullptr, nullptr);
    d.bound = Bound{b.class_index,
                    -1,
                    b.all_occurrences,
                    b.sort_choice,
                    b.display_markers,
                    b.fit_objects,
                    b.object_index,
                    b.info_mode,
                    -1,
                    -1};
    d.blank_list = UI_VDAC__list_data_t{1, kBlankTexts, 0};
    // Must precede the first next_item call. Whatever is not added below keeps -1, which the
    // helpers take as "no such item".
    for (int& p : b.position_of) p = -1;

    std::snprintf(b.point_info_label, sizeof b.point_info_label, "%s", kPointInfoLabels[b.point_info_mode]);
    mtVaAddItems(MT_BUTTON_ITEM, next_item(d, b, UI_VDAC_CODE_POINT_INFO), b.point_info_label, nullptr, 0);
    apply_cell_flags(&b);
    for (int cell = 1; cell < UI_VDAC_CELLS; ++cell) {
        // Blanks the hidden value cells too, so no text of an earlier violation reappears when a
        // later mode shows them. Headers and the caption lack the value flag and keep their text.
        if (b.grid[cell].flags & UI_VDAC_CELL_VALUE) std::snprintf(b.grid[cell].text, UI_VDAC_CELL_TEXT, " ");
        // A hidden cell gets no item at all. In mode 0 only cells 1 to 8 are added, which is why a
        // mode change needs a new dialog and not just a visibility change.
        if (b.grid[cell].flags & UI_VDAC_CELL_HIDDEN) continue;
        mtVaAddItems(MT_LABEL_ITEM, next_item(d, b, cell), b.grid[cell].text, 0);
    }
    for (const FixedItem& row : kFixedItems) add_fixed_item(d, b, row);
    // Violations found before a rebuild are still in the index, so the scale and the highlight
    // buttons stay usable after a press of a button that ends the dialog call.
    const bool any = b.violation_count > 0;
    d.items[position(b, UI_VDAC_CODE_SCALE)].insensitive = !any;
    d.items[position(b, UI_VDAC_CODE_HIGHLIGHT_ALL)].insensitive = !any;
    d.items[position(b, UI_VDAC_CODE_UNHIGHLIGHT_ALL)].insensitive = !any;
}

// ---------------------------------------------------------------- start and end

void UI_VDAC__criterion_text_into(const VDAC_ce_item_info_s* info, bool sasig, char* text) {
    UI_VDAC__criterion_text(info, sasig, text, UI_VDAC_CRITERION_TEXT);
}

// The criteria of each class and their list texts, from the engine's buffer.
bool load_class_lists(Browse& b) {
    // For each class, one buffer holds n text pointers, then n copied infos, then n texts of fixed
    // width. With n = 3 and 8-byte pointers the infos start at byte 24, and text i lies i *
    // UI_VDAC_CRITERION_TEXT into the last part. The result is false if no class could be loaded.
    bool any = false;
    VDAC_sm_head_s* head = b.options->cfg.sm_head;
    for (int c = 0; c < UI_VDAC_CLASSES; ++c) {
        b.class_names[c] = b.options->cfg.class_names[c];
        const VDAC_ce_item_info_s* infos[UI_VDAC_MAX_CRITERIA] = {};
        const int asked = VDAC_ce_ask_class_item_infos(c, UI_VDAC_MAX_CRITERIA, infos);
        int n = 0;  // the infos the engine gave, whatever count it answered
        while (n < asked && n < UI_VDAC_MAX_CRITERIA && infos[n] != nullptr) ++n;
        // The class keeps its empty list, which the startup callback uses to disable its filter
        // entry. A class whose buffer cannot be had is treated alike.
        if (n == 0) continue;
        const std::size_t size =
            static_cast<std::size_t>(n) * (sizeof(char*) + sizeof(VDAC_ce_item_info_s) + UI_VDAC_CRITERION_TEXT);
        auto* block = static_cast<char*>(VDAC_ceo_ask_buffer(size, head));
        if (block == nullptr) continue;
        auto** texts = reinterpret_cast<char**>(block);
        auto* kept = reinterpret_cast<VDAC_ce_item_info_s*>(block + static_cast<std::size_t>(n) * sizeof(char*));
        char* pool = reinterpret_cast<char*>(kept + n);
        for (int i = 0; i < n; ++i) {
            // The engine gives separate pointers; the copies stand in a row, so that
            // class_infos[c] can be indexed by the criterion's row number.
            kept[i] = *infos[i];
            texts[i] = pool + static_cast<std::size_t>(i) * UI_VDAC_CRITERION_TEXT;
            UI_VDAC__criterion_text_into(infos[i], b.criteria_code, texts[i]);
        }
        b.class_lists[c] = UI_VDAC__list_data_t{n, texts, 0};
        b.class_infos[c] = kept;
        // Starts the browser on the first class that has criteria.
        if (!any) b.class_index = c;
        any = true;
    }
    return any;
}

// One object list's buffer: node pointers, text pointers and the texts.
void set_up_object_list(UI_VDAC__object_list_t& list, int capacity, int width, VDAC_sm_head_s* head) {
    // A failed buffer request leaves the list empty with capacity 0, since the capacity is set
    // only at the very end. With capacity 4 and 8-byte pointers the nodes take bytes 0 to 31, the
    // text pointers 32 to 63, and the texts follow from 64.
    list = UI_VDAC__object_list_t{};
    list.selected = -1;
    list.width = width;
    const std::size_t n = static_cast<std::size_t>(capacity);
    auto* block = static_cast<char*>(
        VDAC_ceo_ask_buffer(n * (sizeof(void*) + sizeof(char*) + static_cast<std::size_t>(width)), head));
    if (block == nullptr) return;
    list.nodes = reinterpret_cast<void**>(block);
    list.list.texts = reinterpret_cast<char**>(block + n * sizeof(void*));
    char* pool = block + n * (sizeof(void*) + sizeof(char*));
    for (std::size_t i = 0; i < n; ++i) list.list.texts[i] = pool + i * static_cast<std::size_t>(width);
    list.capacity = capacity;
}

// Sizes the lists once for the largest object the engine reports, with one set for each of a
// violation's two objects. Each gets one row more than the maximum: 5 gives 6 rows, and 0 or a
// negative answer gives 1.
void set_up_object_lists(Browse& b) {
    int max_errors = 0, max_neighbours = 0;
    VDAC_ce_ask_fo_counts(&max_errors, &max_neighbours);
    VDAC_sm_head_s* head = b.options->cfg.sm_head;
    for (int i = 0; i < 2; ++i) {
        set_up_object_list(b.errors[i], (max_errors > 0 ? max_errors : 0) + 1, UI_VDAC_CRITERION_TEXT, head);
        set_up_object_list(b.neighbours[i], (max_neighbours > 0 ? max_neighbours : 0) + 1, UI_VDAC_NEIGHBOUR_TEXT,
                           head);
    }
}

// Also the violation shown from an object's errors list, which need not be
// one of the criterion's.
void clean_up(Browse& b) {
    // The highlights are taken off first, while the engine's lists they were made from still
    // exist; only then are the thread objects deleted.
    brevel::end_all([&] { UI_VDAC__unhighlight_current(&b); },
                    [&] { UI_VDAC__highlight_all(&b, false); },
                    [&] { VDAC_ceo_delete_thread_objects(b.options->cfg.sm_head); },
                    // A fitted view stays after OK or Back; otherwise the
                    // view the browser started with returns.
                    [&] { UI_VDAC_restore_view(b.fit_objects == 0); });
}

// Shows the dialog until OK, Back or Cancel. Any other response rebuilds and reopens it, and the
// three buttons without callbacks do their work in between.
int run_dialog(Browse& b) {
    auto d = std::make_unique<BrowseDialog>();
    for (;;) {
        build_dialog(*d, b);
        const int response = mtDialogExtended(kCue, kTitle, d->count, d->items, &d->attributes);
        if (response == MT_BACK_RESPONSE || response == MT_CANCEL_RESPONSE) {
            // Cancel drops the fit choice so that clean_up brings the starting view back even
            // after a fit; Back leaves the choice as it is.
            if (response == MT_CANCEL_RESPONSE) b.fit_objects = 0;
            UI_VDAC_set_status_area("");
            return response;
        }
        if (response == MT_OK_RESPONSE) return response;
        // The response is taken as an item position. One outside the built items becomes -1,
        // matches no branch and merely reopens the dialog.
        const int code = response >= 0 && response < d->count ? d->code_of[response] : -1;
        if (code == UI_VDAC_CODE_POINT_INFO) {
            // Cycles 0, 1, 2, 0; the next build adds the cells for the new mode.
            b.point_info_mode = (b.point_info_mode + 1) % 3;
            UI_VDAC__highlight_all(&b, false);
        } else if (code == UI_VDAC_CODE_HIGHLIGHT_ALL) {
            UI_VDAC__highlight_all(&b, true);
        } else if (code == UI_VDAC_CODE_UNHIGHLIGHT_ALL) {
            UI_VDAC__highlight_all(&b, false);
        }
    }
}

}  // namespace

// Pads the code to a column, 5 wide for vda and 8 for sasig: a vda code "C12" with the description
// "Gap" gives "C12  Gap". A code that fills the column runs straight into the description. A null
// info or missing names give only the padding. The size counts the terminating zero.
void UI_VDAC__criterion_text(const VDAC_ce_item_info_s* info, bool sasig, char* text, int size) {
    const VDAC_ce_item_names_s* names = info ? VDAC_ce_ask_item_names(info) : nullptr;
    const char* code = names ? (sasig ? names->sasig : names->vda) : nullptr;
    const char* description = names && names->description ? nat110(names->description) : "";
    // Bounded to the list's text: a long code or description is cut, never
    // written past the buffer.
    std::snprintf(text, static_cast<std::size_t>(size), sasig ? "%-8s%s" : "%-5s%s", code ? code : "", description);
}

// The client data must be a UI_VDAC__list_data_t that is still alive when the dialog loads the
// list. A null list or loader adds no rows and still answers 1.
int UI_VDAC_OnListLoadProcCallBack(void* descriptor, MT_list_loader_t loader, void* client_data) {
    const auto* list = static_cast<const UI_VDAC__list_data_t*>(client_data);
    if (list == nullptr || loader == nullptr) return 1;
    for (int i = 0; i < list->count && list->texts; ++i) loader(descriptor, list->texts[i]);
    return 1;
}

// Takes the highlighting off with the old marker setting, switches the setting and puts it back on
// with the new one. Doing it in another order would try to remove markers in a state they were not
// drawn in.
int UI_VDAC__display_markers_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    Browse& b = browse_of(client);
    // Both are read before the highlight calls, which work on the same record; the shown violation
    // is written back at the end so that it stays the current one.
    const bool all = b.all_highlighted;
    const VDAC_ce_item_list_s* current = b.current_item;
    if (all)
        UI_VDAC__highlight_all(&b, false);
    else if (current != nullptr)
        UI_VDAC_hilite(current, false, b.markers, b.markers, 1, false, b.tag_list);
    UI_VDAC__unhighlight_neighbours(&b);
    b.display_markers = value->integer;
    b.markers = value->integer != 0;
    if (all)
        UI_VDAC__highlight_all(&b, true);
    else if (current != nullptr)
        UI_VDAC_hilite(current, true, b.markers, b.markers, 2, b.fit_objects != 0, b.tag_list);
    b.current_item = current;
    // Only a real change goes on to the neighbours, and it does so with the reapply reason. The
    // neighbours callback likewise calls back here only on a change and with the reapply reason,
    // so the two cannot call each other without end.
    if (b.info_mode == 2 && value->reason == UI_VDAC_REASON_CHANGE) {
        QJUI_value_cb_s again = own_value(UI_VDAC_REASON_REAPPLY, 0);
        UI_VDAC__neighbours_selected_cb(dialog, &b, &again);
    }
    return 1;
}

// Rebuilds the set of highlighted neighbours from the rows now selected. The old ones are
// unhighlighted before their tags are deleted, because the tag list is what was highlighted.
int UI_VDAC__neighbours_selected_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    Browse& b = browse_of(client);
    UI_VDAC__object_list_t* list = b.current_neighbours;
    if (list == nullptr) return 1;
    UI_VDAC__unhighlight_neighbours(&b);
    VDAC_sm_delete_list_members(b.neighbour_tags);
    if (value->reason == UI_VDAC_REASON_CHANGE) {
        QJUI_value_cb_s again = own_value(UI_VDAC_REASON_REAPPLY, b.display_markers);
        UI_VDAC__display_markers_cb(dialog, &b, &again);
    }
    MT_list_query_s query{};
    if (mtQueryList(dialog, position(b, UI_VDAC_CODE_NEIGHBOURS), &query) != 0) return 1;
    // Frees the query's memory on each way out of the loop; the explicit end below releases it
    // before the view and highlights are touched.
    brevel::ScopeExit free_query([&] { mtFreeListQuery(&query); });
    for (int i = 0; i < query.selected_count; ++i) {
        const int row = query.selected[i];
        // Skips rows that have no node behind them, such as the blank row shown while the list is
        // empty.
        if (row < 0 || row >= list->list.count) continue;
        const auto* node = static_cast<const VDAC_fo_neighbors_s*>(list->nodes[row]);
        if (VDAC_sm_list_member_s* member = VDAC_sm_new_list_member(b.neighbour_tags)) member->tag = node->tag;
    }
    free_query.end();
    if (b.fit_objects) UI_VDAC_fit_objects(b.neighbour_tags);
    UI_VDAC_hilite_objects(b.neighbour_tags, true);
    return 1;
}

// Sets up the state record and the engine lists, runs the dialog and undoes both highlights and
// lists at the end. The answer is the dialog's response, or MT_OK_RESPONSE without a dialog when
// there is nothing to browse.
int UI_VDAC_browse_violations(UI_VDAC_options_s* options) {
    auto state = std::make_unique<Browse>();
    Browse& b = *state;
    b.options = options;
    b.criteria_code = (options->cfg.flags & kCriteriaCodeBit) != 0;
    VDAC_sm_head_s* head = options->cfg.sm_head;
    // Clears the thread's objects before use, and the tag list it returns is the one the neighbour
    // and fit lists are made from. A null is caught further down.
    b.tag_list = VDAC_ceo_delete_thread_objects(head);
    VDAC_ceo_init_ceo_item_list(head, &b.violations);
    b.neighbour_tags = b.tag_list ? VDAC_ceo_init_tag_list(b.tag_list) : nullptr;
    b.fit_tags = b.tag_list ? VDAC_ceo_init_tag_list(b.tag_list) : nullptr;
    b.criterion = -1;
    // Set up before the first check, so the early return below goes through the same clean-up as a
    // normal end.
    brevel::ScopeExit end([&] { clean_up(b); });
    // The order matters: the class lists are loaded only once all three tag lists exist.
    if (b.tag_list == nullptr || b.neighbour_tags == nullptr || b.fit_tags == nullptr || !load_class_lists(b)) {
        UI_VDAC_set_status_area(kNoViolations);
        end.end();
        return MT_OK_RESPONSE;
    }
    // Written once for the whole run, as build_dialog blanks only value cells.
    for (const HeaderCell& h : kHeaders) std::snprintf(b.grid[h.cell].text, UI_VDAC_CELL_TEXT, "%s", h.text);
    // Must come before the dialog, where fitting objects can move the view that clean_up may have
    // to restore.
    UI_VDAC_save_view();
    set_up_object_lists(b);
    const int response = run_dialog(b);
    end.end();
    return response;
}
