// The R-Odid dialog between its builder and its run: item positions the run
// addresses, and the routines each side gives the other.
#pragma once

#include "earlier_release/freeform/xfm_ui_main.h"

// Item positions.
enum XFM_item_t : int {
    XFM_ITEM_MOVE_TYPE = 1,
    XFM_ITEM_CHANGE_DEGREE = 4,
    XFM_ITEM_FALLOFF = 5,
    XFM_ITEM_PROP_MOVE = 6,
    XFM_ITEM_KEEP_CONTINUITY = 7,
    XFM_ITEM_LOCK_REGION = 8,
    XFM_ITEM_INSERT_KNOT = 9,
    XFM_ITEM_MOVE_POINTS = 10,
    XFM_ITEM_DIRECTION = 13,
    XFM_ITEM_PIVOT = 16,
    XFM_ITEM_MICRO = 19,
    XFM_ITEM_RATE = 21,
    XFM_ITEM_STEP_GROUP = 23,
    XFM_ITEM_STEP = 25,
    XFM_ITEM_STEP_PLUS = 27,
    XFM_ITEM_PANEL_SEPARATOR = 29,
    XFM_ITEM_FAIR_FIRST = 31,
    XFM_ITEM_FAIR_LAST = 36,
    XFM_ITEM_PROP_SCALE = 39,
    XFM_ITEM_PROP_RESET = 40,
    XFM_ITEM_FALLOFF_SCALE = 43,
    XFM_ITEM_U_DEGREE = 44,
    XFM_ITEM_V_DEGREE = 45,
    XFM_ITEM_U_PATCHES = 46,
    XFM_ITEM_V_PATCHES = 47,
    XFM_ITEM_KNOT_BUTTON = 48,
    XFM_ITEM_KNOT_DIRECTION = 49,
    XFM_ITEM_KNOT_POS = 50,
    XFM_ITEM_LOCK_START_U = 53,
    XFM_ITEM_LOCK_START_V = 55,
    XFM_ITEM_LOCK_END_U = 58,
    XFM_ITEM_LOCK_END_V = 60,
    XFM_ITEM_LOCK_FLEX_FIRST = 62,
    XFM_ITEM_LOCK_FLEX_LAST = 65,
    XFM_ITEM_REVERT = 66,
    XFM_ITEM_SAVE_METHOD = 67,
    XFM_ITEM_KC_FIRST = 69,
    XFM_ITEM_KC_V_MIN = 71,
    XFM_ITEM_KC_LAST = 72,
    XFM_ITEM_KC_ALL = 73,
    XFM_ITEM_FALLOFF_RESET = 75,
    XFM_ITEM_POST_CONSTRUCTOR = 77,
    XFM_ITEM_APPLY = 79,
    XFM_ITEM_NOTIFICATION = 80,
    XFM_ITEM_COUNT = 81,
};

// Direction indices the restore treats apart.
inline constexpr int XFM_DIRECTION_VIEW_PLANE = 1;
inline constexpr int XFM_DIRECTION_X = 3, XFM_DIRECTION_Z = 5;
inline constexpr int XFM_DIRECTION_ARBITRARY = 9, XFM_DIRECTION_ARBITRARY_PLANE = 10;
// Movement types the run treats apart.
inline constexpr int XFM_MOVE_TRANSLATE = 0, XFM_MOVE_TRANSLATE_NORMAL = 3;

// Gesture masks of the selection context.
inline constexpr int XFM_GESTURES_AT_BUILD = 20;
inline constexpr int XFM_GESTURES_STEPPING = 148;
inline constexpr int XFM_GESTURES_EDITING = 17401012;
inline constexpr int XFM_GESTURES_OBJECTS_TAKEN = 17400884;

// Hides every options panel of the dialog.
void XFM_hide_all_panels(DLG_cb_data_s* dialog);

// The run's callbacks (items 77, 79 and 80) and the run loop.
int XFM_post_constructor_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value);
int XFM_apply_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value);
int XFM_host_command_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value);
void XFM_restore_dialog_data(DLG_cb_data_s* dialog, XFM_DATA_s* data);
void XFM_process_adv_dlg_items_in_global_sel_list(XFM_DATA_s* data);
// Loads an edited R-Odid feature's geometry into the session; answers 1
// when the feature was saved with the relative method.
int XFM_load_feature(XFM_DATA_s* data, FEATURE_RECORD_p_t frec);
// Runs the built dialog until the user leaves it.
void XFM_run_dialog(XFM_DATA_s* data, MT_item_s* items, MT_attributes_s* attributes);
// Makes the take-over of the global selection due again (at each build).
void XFM_reset_take_over();
