// Styled Corner's dialog within the command: the items by index, the steps'
// picks and filter, the item callbacks of the construction options, and the
// handles' popups. Shared by the dialog's files only.
#pragma once

#include "earlier_release/freeform/stycorner_ui.h"

// Items of the dialog, by index (the layout items lie between them).
enum STYCORNER_UI_item_t {
    STYCORNER_ITEM_SELECTION = 0,
    STYCORNER_ITEM_STEPS = 1,
    STYCORNER_ITEM_TRIM_CURVE_1 = 3,
    STYCORNER_ITEM_TRIM_CURVE_2 = 4,
    STYCORNER_ITEM_INTERIOR = 5,
    STYCORNER_ITEM_CURVE_CONTROL = 7,
    STYCORNER_ITEM_DEPTH_SKEW = 10,
    STYCORNER_ITEM_TANGENT_MAGNITUDE = 11,
    STYCORNER_ITEM_TEMPLATE = 12,
    STYCORNER_ITEM_DEPTH = 13,
    STYCORNER_ITEM_SKEW = 14,
    STYCORNER_ITEM_TANGENT_1 = 15,
    STYCORNER_ITEM_TANGENT_2 = 16,
    STYCORNER_ITEM_MORE_OPTIONS = 19,
    STYCORNER_ITEM_SHOW_SYMBOLS = 20,
    STYCORNER_ITEM_ALL = 21,
    STYCORNER_ITEM_TRIM_1_CONTINUITY = 22,
    STYCORNER_ITEM_TRIM_2_CONTINUITY = 23,
    STYCORNER_ITEM_BOTTOM_CONTINUITY = 24,
    STYCORNER_ITEM_TOP_CONTINUITY = 25,
    STYCORNER_ITEM_ATTACHMENT = 28,
    STYCORNER_ITEM_BUTTONS = 51,
    STYCORNER_ITEM_START = 52,
    STYCORNER_ITEM_APPLY = 53,
    STYCORNER_ITEM_OK = 54,
    STYCORNER_ITEM_COUNT = 55,
};

// The five steps and their prompts; the selection each step sets up.
void STYCORNER_UI_fill_steps(MT_step_s steps[STYCORNER_STEP_COUNT]);
const char* STYCORNER_UI_step_prompt(int step);
void STYCORNER_UI_configure_step_selection(STYCORNER_UI_data_t* data, int step);
// The base-face collector: its filter and rule callbacks, and its set-up
// for the base-face step.
void STYCORNER_UI_install_collector_callbacks(STYCORNER_UI_data_t* data);
void STYCORNER_UI_setup_base_face_collector(STYCORNER_UI_data_t* data);
// The steps item's selection callback and object filter.
int STYCORNER_UI_steps_selection_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
int STYCORNER_UI_object_filter_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
// What the rebuild items are bound to while the dialog runs; each change
// goes on into the corner record's rebuild options.
struct STYCORNER_UI_rebuild_store_s {
    int method[2] = {0, 0};  // base curves, trim curves
    int degree[2] = {3, 3};
    int max_degree[2] = {3, 3};
    int max_segments[2] = {1, 1};
    char tolerance[3][STYCORNER_UI_TEXT_SIZE] = {};
};
STYCORNER_UI_rebuild_store_s& STYCORNER_UI_rebuild_store();
// The store from the corner's rebuild options (made when missing).
void STYCORNER_UI_load_rebuild(STYCORNER_UI_data_t* data);
void STYCORNER_UI_rebuild_visibility(STYCORNER_UI_data_t* data);
// A three-sided corner with a rebuild method other than None.
bool STYCORNER_UI_three_sided_rebuild(const STYCORNER_UI_data_t* data);
int STYCORNER_UI_rebuild_item_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
int STYCORNER_UI_tolerance_item_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
// After Apply the fresh corner record takes the dialog's rebuild options.
void STYCORNER_UI_attach_rebuild(STYCORNER_UI_data_t* data);

// Item callbacks of the construction options.
int STYCORNER_UI_trim_curve_item_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
int STYCORNER_UI_interior_item_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
int STYCORNER_UI_curve_control_item_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
int STYCORNER_UI_shape_toggle_item_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
int STYCORNER_UI_shape_value_item_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
int STYCORNER_UI_continuity_item_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
int STYCORNER_UI_attachment_item_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
int STYCORNER_UI_show_symbols_item_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);

// Sets an item's integer value as the dialog shows it.
void STYCORNER_UI_set_item_integer(STYCORNER_UI_data_t* data, int item, int value);
void STYCORNER_UI_set_item_text(STYCORNER_UI_data_t* data, int item, const char* text);

// The handles' popup callback on the selection (on) or off.
void STYCORNER_register_popup_cb(QJUI_selection_s* selection, STYCORNER_UI_data_t* data, bool on);
