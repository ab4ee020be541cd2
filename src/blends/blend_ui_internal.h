// What the edge blend's dialog frame, its edge selection and its later
// parts (points and setbacks, values and apply, on-screen fields) share
// inside the blends folder.
#pragma once

#include <vector>

#include "blends/blend_ui.h"

// The dialog's items.
enum UI_BLEND_item_t {
    UI_BLEND_ITEM_NAVIGATION,
    UI_BLEND_ITEM_BLEND_TYPE,
    UI_BLEND_ITEM_SEPARATOR_1,
    UI_BLEND_ITEM_DEFAULT_RADIUS,
    UI_BLEND_ITEM_ALL_INSTANCES,
    UI_BLEND_ITEM_SEPARATOR_2,
    UI_BLEND_ITEM_VARIABLE,
    UI_BLEND_ITEM_SETBACK_MODE,
    UI_BLEND_ITEM_MODIFY,
    UI_BLEND_ITEM_VARIABLE_RADIUS,
    UI_BLEND_ITEM_LIST,
    UI_BLEND_ITEM_REMOVE,
    UI_BLEND_ITEM_DISTANCE_TOLERANCE,
    UI_BLEND_ITEM_ANGLE_TOLERANCE,
    UI_BLEND_ITEM_OVERFLOW,
    UI_BLEND_ITEM_SELECTION,
    UI_BLEND_ITEM_SHOWN_CB,
    UI_BLEND_ITEM_EXIT_CB,
    UI_BLEND_ITEM_ACTIVATION_CB,
    UI_BLEND_ITEM_SEPARATOR_3,
    UI_BLEND_ITEM_ENABLE_PREVIEW,
    UI_BLEND_ITEM_CONFIRM,
    UI_BLEND_ITEM_APPLY,
    UI_BLEND_ITEM_COUNT
};
inline constexpr int UI_BLEND_EDIT_ITEM_COUNT = UI_BLEND_ITEM_ACTIVATION_CB + 1;

// What the user did last (BLEND_dialog_data_s::last_action).
inline constexpr int UI_BLEND_ACTION_BLEND_TYPE = 1;
inline constexpr int UI_BLEND_ACTION_DEFAULT_RADIUS = 3;
inline constexpr int UI_BLEND_ACTION_ALL_INSTANCES = 4;
inline constexpr int UI_BLEND_ACTION_VARIABLE = 6;
inline constexpr int UI_BLEND_ACTION_SETBACK_MODE = 7;
inline constexpr int UI_BLEND_ACTION_MODIFY = 8;
inline constexpr int UI_BLEND_ACTION_VARIABLE_VALUE = 9;
inline constexpr int UI_BLEND_ACTION_LIST = 10;
inline constexpr int UI_BLEND_ACTION_REMOVE = 11;
inline constexpr int UI_BLEND_ACTION_DISTANCE_TOLERANCE = 12;
inline constexpr int UI_BLEND_ACTION_ANGLE_TOLERANCE = 13;
inline constexpr int UI_BLEND_ACTION_OVERFLOW = 14;
inline constexpr int UI_BLEND_ACTION_SELECTION = 15;
inline constexpr int UI_BLEND_ACTION_ENABLE_PREVIEW = 20;
inline constexpr int UI_BLEND_ACTION_CONFIRM = 21;
inline constexpr int UI_BLEND_ACTION_APPLY = 22;

// Gesture bit of the point gesture of the variable-radius points.
inline constexpr int UI_BLEND_POINT_GESTURE_BIT = 0x800000;

// The record of the running dialog and the values kept beside it.
BLEND_dialog_data_s& UI_BLEND__record();
struct UI_BLEND_statics_s {
    bool first_use = true;        // no run yet in this host process
    double radius_english = 0.0;  // "Model_BlendRadius_EU"
    double radius_metric = 0.0;   // "Model_BlendRadius_MU"
    int confirm_state = 0;        // value of the "Confirm Upon Apply" toggle
    int navigation[4] = {0, 0, 0, 0};
    int list_row = 0;             // value of the point or setback list
    int remembered_rule = SC_RULE_TANGENT;  // the collectors' rule type to go back to
    bool run_open = false;        // between the initialisation and the close of a run
    tag_t loaded_erefs = NULL_TAG;  // set of the edited feature's edge references; the close deletes it
    char item_texts[UI_BLEND_ITEM_COUNT][UI_BLEND_TEXT_SIZE] = {};  // what the text items show
    int item_ints[UI_BLEND_ITEM_COUNT] = {};                          // what the mode toggles show
};
UI_BLEND_statics_s& UI_BLEND__statics();

bool UI_BLEND__creating(const BLEND_dialog_data_s* d);
void UI_BLEND__update_visibility(BLEND_dialog_data_s* d);
void UI_BLEND__update_sensitivity(BLEND_dialog_data_s* d);
// Unhighlights and empties the selection list.
void UI_BLEND__free_selection_list(BLEND_dialog_data_s* d);
// The selection list (a copy, SEL_free_list; null when empty) and its size.
SEL_list_p UI_BLEND__ask_selection_list(BLEND_dialog_data_s* d);
int UI_BLEND__selection_count(BLEND_dialog_data_s* d);

// Edge selection.
void UI_BLEND__register_gestures(BLEND_dialog_data_s* d);
void UI_BLEND__set_filters(BLEND_dialog_data_s* d);
void UI_BLEND__disable_collectors(BLEND_dialog_data_s* d);
void UI_BLEND__enable_collectors(BLEND_dialog_data_s* d);
void UI_BLEND__set_undo_mark(BLEND_dialog_data_s* d);
bool UI_BLEND__inherit_preselection(BLEND_dialog_data_s* d);
int UI_BLEND__gesture_cb(void* client_data, QJUI_selection_s* selection);
int UI_BLEND__selection_filter(tag_t object, QJUI_selection_s* selection, void* client_data);
int UI_BLEND__collector_filter(tag_t object, void* reserved1, void* reserved2, void* client_data);

void UI_BLEND__set_point_labels(BLEND_dialog_data_s* d);

// Variable-radius points and setbacks.
// The list's load procedure: the rows of the current mode.
int UI_BLEND__fill_rows(void* descriptor, MT_list_loader_t loader, void* client_data);
int UI_BLEND__load_point(BLEND_dialog_data_s* d, tag_t edge, double parameter, double stored_parameter, const char* radius);
int UI_BLEND__load_setback(BLEND_dialog_data_s* d, tag_t edge, bool at_start, const char* distance);
// The distance text of a setback row (vertex by vertex, edge by edge); null
// for a row past the last setback.
char* UI_BLEND__setback_row_distance(BLEND_dialog_data_s* d, int row);
void UI_BLEND__delete_all_markers(BLEND_dialog_data_s* d);
void UI_BLEND__create_all_markers(BLEND_dialog_data_s* d);
void UI_BLEND__clear_point_selection(BLEND_dialog_data_s* d);
int UI_BLEND__delete_point_marker(BLEND_dialog_data_s* d, UI_BLEND_point_t* point);
int UI_BLEND__remove_edge_points(BLEND_dialog_data_s* d, tag_t edge);
int UI_BLEND__remove_edge_setbacks(BLEND_dialog_data_s* d, tag_t edge);
int UI_BLEND__point_gesture(BLEND_dialog_data_s* d);
// The temporary labels "vertex%d" and "D%d" of the setbacks.
void UI_BLEND__display_setback_labels(BLEND_dialog_data_s* d);
// Moves the point of row `row` to the normalised parameter; other points of
// its edge it now coincides with go.
void UI_BLEND__move_point(BLEND_dialog_data_s* d, int row, double parameter);
// "Modify Point" and "Modify Setback": -2 changed, -4 nothing changed, else
// the point dialog's answer.
int UI_BLEND__modify_point(BLEND_dialog_data_s* d);
int UI_BLEND__modify_setback(BLEND_dialog_data_s* d);
int UI_BLEND__variable_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int UI_BLEND__setback_mode_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int UI_BLEND__variable_radius_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int UI_BLEND__list_selection_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int UI_BLEND__remove_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);

// Values, previews, overflow options and apply.
int UI_BLEND__radius_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int UI_BLEND__distance_tolerance_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int UI_BLEND__angle_tolerance_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int UI_BLEND__enable_preview_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int UI_BLEND__preview_edge(BLEND_dialog_data_s* d, tag_t edge, tag_t cliff_edge, tag_t current, tag_t* face);
// The preview of the edge at `j` into `previews`; its error code, 0 when made or not wanted.
int UI_BLEND__make_preview(BLEND_dialog_data_s* d, int j);
void UI_BLEND__preview_all(BLEND_dialog_data_s* d);
void UI_BLEND__blank_preview(BLEND_dialog_data_s* d);
void UI_BLEND__delete_previews(BLEND_dialog_data_s* d);
int UI_BLEND__overflow_options(BLEND_dialog_data_s* d);
bool UI_BLEND__check_values(BLEND_dialog_data_s* d);
int UI_BLEND__load_ui_data_from_dialog(BLEND_dialog_data_s* d, BLEND_ui_data_s* ui);
// Takes the record's edge-reference set out of it (the close deletes it).
int UI_BLEND__load_dialog_from_ui_data(BLEND_ui_data_s* ui, BLEND_dialog_data_s* d);
int UI_BLEND__confirm_result(BLEND_dialog_data_s* d);

// The collector's rules from those of the selection list: every rule but
// the single-seed tangent rules, whose seeds are joined into one rule
// (SC_RULE_JOINED) of a new edge collector `joined`, appended last
// (NULL_TAG when none was joined). The rules point into `rules`.
struct UI_BLEND_joined_rules_s {
    std::vector<SC_rule_s> rules;
    tag_t joined = NULL_TAG;
};
UI_BLEND_joined_rules_s UI_BLEND__join_tangent_rules(BLEND_dialog_data_s* d, int n_rules, const SC_rule_s* rules);
// A collector's rules with each joined rule replaced by its member rules;
// the blocks of member rules go into `member_blocks` (SM_free each).
void UI_BLEND__flatten_joined_rules(int n_rules, const SC_rule_s* rules, std::vector<SC_rule_s>& flat,
                                    std::vector<SC_rule_s*>& member_blocks);
// 0 accepted, -1 confirmation cancelled, -2 rejected, else a host error code.
int UI_BLEND__apply(BLEND_dialog_data_s* d);

// The on-screen radius fields.
void UI_BLEND__create_gwif(DLG_cb_data_s* dialog, Norvik::UICOMP_blend* component);
DLG_cb_data_s* UI_BLEND__create_static_gwif(BLEND_dialog_data_s* d, DLG_cb_data_s* dialog, int toggle);
int UI_BLEND__ask_edge_mid_point(tag_t edge, double point[3]);
void UI_BLEND__update_gwif(tag_t edge);
void UI_BLEND__display_radius_gwif();
void UI_BLEND__hide_radius_gwif();
void UI_BLEND__display_static_gwif();
void UI_BLEND__hide_static_gwif();
void UI_BLEND__destroy_gwifs();
void UI_BLEND__update_gwif_radius_value(const char* text);
void UI_BLEND__set_gwif_focus();
void UI_BLEND__update_gwif_ok_sensitivity(bool available);
void UI_BLEND__place_radius_gwif(int previous, BLEND_dialog_data_s* d);
int UI_BLEND__dialog_activation_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
void UI_BLEND__show_onscreen_fields(BLEND_dialog_data_s* d);
