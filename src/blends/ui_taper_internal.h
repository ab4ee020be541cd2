// The taper dialog's routines shared by its files: the item positions, the
// step rules, the direction and point handling, the variable-angle rows and
// the apply.
#pragma once

#include "blends/ui_taper.h"

// Item positions of the taper dialog.
enum UI_TAPER_item_t : int {
    UI_TAPER_ITEM_TYPE = 0,
    UI_TAPER_ITEM_STEPS = 2,
    UI_TAPER_ITEM_VECTOR_METHOD = 3,
    UI_TAPER_ITEM_SEPARATOR = 4,
    UI_TAPER_ITEM_VARIABLE_ANGLE = 5,
    UI_TAPER_ITEM_POINT_LIST = 6,
    UI_TAPER_ITEM_MODIFY_POINT = 7,
    UI_TAPER_ITEM_REMOVE_POINT = 8,
    UI_TAPER_ITEM_POINT_SEPARATOR = 9,
    UI_TAPER_ITEM_ANGLE = 10,
    UI_TAPER_ITEM_METHOD = 11,
    UI_TAPER_ITEM_ALL_INSTANCES = 12,
    UI_TAPER_ITEM_PREVIEW = 13,
    UI_TAPER_ITEM_REVERSE = 14,
    UI_TAPER_ITEM_DISTANCE_TOLERANCE = 15,
    UI_TAPER_ITEM_ANGLE_TOLERANCE = 16,
    UI_TAPER_ITEM_CONFIRM = 18,
    UI_TAPER_ITEM_APPLY = 24,
    UI_TAPER_ITEM_COUNT = 25,
};
inline constexpr int UI_TAPER_EDIT_ITEM_COUNT = 24;

// Dialog responses the loop answers besides OK, Cancel and Back.
inline constexpr int UI_TAPER_RESPONSE_DIRECTION = 3;
inline constexpr int UI_TAPER_RESPONSE_MODIFY_POINT = 7;
inline constexpr int UI_TAPER_RESPONSE_APPLY = 24;
inline constexpr int UI_TAPER_RESPONSE_POINT = 888;

inline constexpr double UI_TAPER_DEGREES = 57.29577951308235;

bool UI_TAPER__creating(const UI_TAPER_data_t* d);

// The command's runs: a new taper ("Taper"), an edit ("Edit Taper", the
// three entries are one), and the dialog loop they share, which answers the
// last dialog response and writes the last OK or Apply's status.
int UI_TAPER_create_taper();
int UI_TAPER__edit_taper_face(Norvik::FEATURE_RECORD* feature, int* response);
int UI_TAPER__edit_taper_edge(Norvik::FEATURE_RECORD* feature, int* response);
int UI_TAPER__edit_taper_tang(Norvik::FEATURE_RECORD* feature, int* response);
int UI_TAPER__run_dialog(const char* title, Norvik::FEATURE_RECORD* feature, int* status);

// Items and steps.
void UI_TAPER__build_items(UI_TAPER_data_t* d, MT_item_s* items, int count);
void UI_TAPER__change_step(DLG_cb_data_s* dialog, int type, int step, UI_TAPER_data_t* d);
int UI_TAPER__ask_next_step(int type, int step);
void UI_TAPER__update_ready(DLG_cb_data_s* dialog, UI_TAPER_data_t* d);
void UI_TAPER__update_sensitivity(DLG_cb_data_s* dialog, UI_TAPER_data_t* d);
void UI_TAPER__show_step_prompt(UI_TAPER_data_t* d);
void UI_TAPER__enable_collectors(UI_TAPER_data_t* d);
void UI_TAPER__disable_collectors(UI_TAPER_data_t* d);
void UI_TAPER__init_collector_data(UI_TAPER_data_t* d);
bool UI_TAPER__edges_from_rules(UI_TAPER_data_t* d);
void UI_TAPER__set_undo_mark(UI_TAPER_data_t* d);
int UI_TAPER__selection_filter(tag_t object, QJUI_selection_s* selection, void* data);
int UI_TAPER__selection_cb(QJUI_selection_s* selection, tag_t object, logical selected, void* data);
int UI_TAPER__point_filter(tag_t object, void* data);
// In an edit: a snapshot curve picked again brings back the removed edge it
// shows (with the removed edges of the same collector data, and their
// curves); a snapshot curve released moves its selected edge (and those of
// the same collector data, with their curves) to the removed edges, adding
// the feature edges among them to `deselected` (may be null).
void UI_TAPER__restore_snapshot_edges(UI_TAPER_data_t* d, tag_t curve);
void UI_TAPER__remove_snapshot_edges(UI_TAPER_data_t* d, tag_t curve, SEL_list_s* deselected);
// The list of the current step (the point rows' markers in step 3 of type 1).
SEL_list_s* UI_TAPER__step_list(UI_TAPER_data_t* d, int step, int type);
// Copies the selection's objects into the list / the list into the selection.
void UI_TAPER__store_current_list(UI_TAPER_data_t* d);
void UI_TAPER__load_current_list(UI_TAPER_data_t* d, SEL_list_s* list);

// Draw direction and reference point.
void UI_TAPER__activate_direction_selection(UI_TAPER_data_t* d);
void UI_TAPER__activate_point_selection(UI_TAPER_data_t* d);
int UI_TAPER__construct_direction(UI_TAPER_data_t* d);
int UI_TAPER__construct_point(UI_TAPER_data_t* d);
void UI_TAPER__reverse_direction(UI_TAPER_data_t* d);
void UI_TAPER__redisplay_references(UI_TAPER_data_t* d);
void UI_TAPER__erase_direction_display(UI_TAPER_data_t* d);
void UI_TAPER__erase_point_display(UI_TAPER_data_t* d);
void UI_TAPER__delete_temp_object(tag_t object);
int UI_TAPER__reverse_direction_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*);

// Variable-angle points.
void UI_TAPER__place_variable_point(UI_TAPER_data_t* d, tag_t point);
void UI_TAPER__add_point(UI_TAPER_data_t* d, tag_t edge, const double position[3], double parameter,
                         double stored_parameter, DLG_cb_data_s* dialog);
int UI_TAPER__modify_point(UI_TAPER_data_t* d);
void UI_TAPER__remove_points_of_edges(SEL_list_s* list, UI_TAPER_data_t* d);
void UI_TAPER__delete_point_rows(UI_TAPER_data_t* d);
void UI_TAPER__reselect_rows(UI_TAPER_data_t* d);
int UI_TAPER__load_point_list(void* descriptor, MT_list_loader_t loader, void* data);
int UI_TAPER__point_list_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*);
int UI_TAPER__point_angle_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int UI_TAPER__remove_points_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*);

// Apply and preview.
int UI_TAPER__check_tolerance(int kind, const char* text, double* value);
int UI_TAPER__apply(UI_TAPER_data_t* d, bool with_confirmation);
int UI_TAPER__preview_faces_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*);
void UI_TAPER__remove_preview(UI_TAPER_data_t* d);
