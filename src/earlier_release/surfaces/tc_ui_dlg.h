// Through Curves' dialog: its items, the rules of their sensitivity, the
// value callbacks, OK and Apply (tc_ui_dlg.cpp); the checks before a build
// (tc_ui_checks.cpp);
// the string steps and list editing (tc_ui_strings.cpp); the constraint
// faces and the follow-ups of the alignment choice (tc_ui_align.cpp).
#pragma once

#include "earlier_release/surfaces/tc_ui.h"
#include "hxdialog/mt.h"

struct SEL_pick_data_s;

// The dialog's items by position.
enum TC_UI_item_t : int {
    TC_UI_ITEM_SELECTION = 0,
    TC_UI_ITEM_STEPS = 1,
    TC_UI_ITEM_LIST = 5,
    TC_UI_ITEM_INSERT = 7,
    TC_UI_ITEM_MOVE_UP = 8,
    TC_UI_ITEM_MOVE_DOWN = 9,
    TC_UI_ITEM_REMOVE = 10,
    TC_UI_ITEM_CONTINUITY_LABEL = 12,
    TC_UI_ITEM_ALL = 13,
    TC_UI_ITEM_START = 14,
    TC_UI_ITEM_START_FACE = 15,
    TC_UI_ITEM_END = 16,
    TC_UI_ITEM_END_FACE = 17,
    TC_UI_ITEM_DIRECTION = 18,
    TC_UI_ITEM_PATCH = 20,
    TC_UI_ITEM_ALIGNMENT = 21,
    TC_UI_ITEM_SPECIFY_POINTS = 22,
    TC_UI_ITEM_RESET = 23,
    TC_UI_ITEM_CONSTRUCTION = 24,
    TC_UI_ITEM_V_DEGREE = 26,
    TC_UI_ITEM_CLOSED = 27,
    TC_UI_ITEM_NORMAL_TO_ENDS = 28,
    TC_UI_ITEM_PRESERVE = 31,
    TC_UI_ITEM_G0 = 33,
    TC_UI_ITEM_G1 = 34,
    TC_UI_ITEM_COUNT = 42,
};

// Texts of the dialog.
inline constexpr const char* TC_UI_MSG_TWO_SECTIONS = "At least two sections are required for this alignment option.";
inline constexpr const char* TC_UI_MSG_PRESERVE =
    "Preserve Shape can only be used with Parameter or \n By Points alignment method.";
inline constexpr const char* TC_UI_MSG_ZERO_TOLERANCE =
    "Special usage of zero tolerance is no longer supported.\nUse 'Preserve Shape' toggle instead.";
inline constexpr const char* TC_UI_PROMPT_STEP0 = "Select section string(s) or reselect starting entity of any string";

void TC_UI_create_dialog(TC_UI_data_t* data, int* status);
// The dialog's own callbacks (client data: the TC_UI_data_t). OK answers 1
// to close the dialog; Apply always keeps it open.
int TC_UI_item_sensitivity_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value);
int TC_UI_item_visibility_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value);
int TC_UI_dialog_start_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value);
int TC_UI_ok_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value);
int TC_UI_apply_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value);
// The checks before a build; false refuses it (each with its message).
bool TC_UI_validate_input(TC_UI_data_t* data);
// An error dialog titled "Through Curves" with one line.
void TC_UI_error(const char* text);
// Shows an integer value (toggle, choice) on an item of the open dialog.
void TC_UI_show_int(TC_UI_data_t* data, int item, int value);
// Menus refreshed and the navigation buttons' sensitivity.
void TC_UI_refresh(TC_UI_data_t* data);
void TC_UI_refresh_navigation(TC_UI_data_t* data);
// OK and Apply need two listed strings, each complete and holding objects.
bool TC_UI_strings_ready(TC_UI_data_t* data);
int TC_UI_selected_entry(TC_UI_data_t* data);  // 0-based, -1 for none

// Strings (tc_ui_strings.cpp).
void TC_UI_enter_step(TC_UI_data_t* data, int step);
int TC_UI_string_complete_cb(void* reserved, void* client_data);
int TC_UI_section_changed_cb(SC_section* section, void* reserved, logical added, void* client_data);
int TC_UI_object_filter_cb(tag_t object, void* reserved1, void* reserved2, void* client_data);
void TC_UI_toolbar_method_cb(void* client_data);
void TC_UI_step_cb(TC_UI_data_t* data, int step);
void TC_UI_list_select_cb(TC_UI_data_t* data, int entry);
void TC_UI_insert_before_cb(TC_UI_data_t* data);
void TC_UI_move_up_cb(TC_UI_data_t* data);
void TC_UI_move_down_cb(TC_UI_data_t* data);
void TC_UI_remove_string_cb(TC_UI_data_t* data);
void TC_UI_refresh_string_list(TC_UI_data_t* data);
void TC_UI_string_item_text(const TCM_UI_profile_t* profile, char* text, int size);
void TC_UI_show_string_decorations(TC_UI_data_t* data, TCM_UI_profile_t* profile, const char* word);
void TC_UI_show_feature_strings(TC_UI_data_t* data);

// Faces and alignment (tc_ui_align.cpp).
void TC_UI_start_face_cb(TC_UI_data_t* data, bool on);
void TC_UI_end_face_cb(TC_UI_data_t* data, bool on);
int TC_UI_face_gesture_cb(DLG_cb_data_s* dialog, void* client_data, SEL_pick_data_s* pick);
int TC_UI_alignment_cb(TC_UI_data_t* data, int alignment);
void TC_UI_specify_points(TC_UI_data_t* data, bool on);
void TC_UI_reset_points_cb(TC_UI_data_t* data);
void TC_UI_add_section_alignment(TC_UI_data_t* data, int index);
void TC_UI_update_section_alignment(TC_UI_data_t* data, int index);
