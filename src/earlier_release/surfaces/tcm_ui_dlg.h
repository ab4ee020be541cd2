// Through Curve Mesh: one free-form surface through two or more primary
// strings and two or more cross strings, optionally along a spine and, for
// the Simple construction, shaped by a primary and a cross template, with
// G0, G1 or G2 continuity against constraint faces at the first and last
// string of each direction. The host's mesh-surface feature builder
// (feature type 2) makes and changes the feature. The command's life and
// the loading of a feature are tcm_ui_run.cpp, the checks, the build and
// its report tcm_ui_build.cpp, the dialog tcm_ui_dlg.cpp, the strings and
// constraint faces tcm_ui_strings.cpp.
#pragma once

#include "earlier_release/surfaces/tcm_ui.h"
#include "frame/brevel_export.h"
#include "hxdialog/mt.h"

struct SEL_pick_data_s;

inline constexpr int TCM_UI_TEXT_SIZE = 1024;
inline constexpr int TCM_UI_FEATURE_TYPE = 2;
inline constexpr int TCM_UI_REBUILD_TEXTS = 5;
inline constexpr const char* TCM_UI_MARK_NAME = "Through Curve Mesh";
inline constexpr const char* TCM_UI_TITLE = "Through Curve Mesh";

// The dialog's items by position.
enum TCM_UI_item_t : int {
    TCM_UI_ITEM_SELECTION = 0,
    TCM_UI_ITEM_STEPS = 1,
    TCM_UI_ITEM_PRIMARY_LIST = 4,
    TCM_UI_ITEM_PRIMARY_CONTINUITY_LABEL = 5,
    TCM_UI_ITEM_ALL = 6,
    TCM_UI_ITEM_FIRST_PRIMARY = 8,
    TCM_UI_ITEM_FIRST_PRIMARY_FACE = 9,
    TCM_UI_ITEM_LAST_PRIMARY = 10,
    TCM_UI_ITEM_LAST_PRIMARY_FACE = 11,
    TCM_UI_ITEM_INSERT = 14,
    TCM_UI_ITEM_MOVE_UP = 15,
    TCM_UI_ITEM_MOVE_DOWN = 16,
    TCM_UI_ITEM_REMOVE = 17,
    TCM_UI_ITEM_CROSS_LIST = 20,
    TCM_UI_ITEM_CROSS_CONTINUITY_LABEL = 21,
    TCM_UI_ITEM_FIRST_CROSS = 23,
    TCM_UI_ITEM_FIRST_CROSS_FACE = 24,
    TCM_UI_ITEM_LAST_CROSS = 25,
    TCM_UI_ITEM_LAST_CROSS_FACE = 26,
    TCM_UI_ITEM_EMPHASIS = 29,
    TCM_UI_ITEM_CONSTRUCTION = 30,
    TCM_UI_ITEM_REBUILD = 31,
    TCM_UI_ITEM_PRIMARY_REBUILD = 32,
    TCM_UI_ITEM_PRIMARY_DEGREE = 33,
    TCM_UI_ITEM_PRIMARY_GRID = 34,
    TCM_UI_ITEM_PRIMARY_MAX_DEGREE = 35,
    TCM_UI_ITEM_PRIMARY_MAX_SEGMENTS = 36,
    TCM_UI_ITEM_PRIMARY_GRID_END = 37,
    TCM_UI_ITEM_CROSS_LAYOUT = 38,
    TCM_UI_ITEM_CROSS_REBUILD = 39,
    TCM_UI_ITEM_CROSS_DEGREE = 40,
    TCM_UI_ITEM_CROSS_GRID = 41,
    TCM_UI_ITEM_CROSS_MAX_DEGREE = 42,
    TCM_UI_ITEM_CROSS_MAX_SEGMENTS = 43,
    TCM_UI_ITEM_REBUILD_END = 45,
    TCM_UI_ITEM_G0 = 47,
    TCM_UI_ITEM_G1 = 48,
    TCM_UI_ITEM_G2 = 49,
    TCM_UI_ITEM_INTERSECTION = 52,
    TCM_UI_ITEM_COUNT = 59,
};

// Selection steps.
enum TCM_UI_step_t : int {
    TCM_UI_STEP_PRIMARY = 0,
    TCM_UI_STEP_CROSS = 1,
    TCM_UI_STEP_SPINE = 2,
    TCM_UI_STEP_PRIMARY_TEMPLATE = 3,
    TCM_UI_STEP_CROSS_TEMPLATE = 4,
};

inline constexpr const char* TCM_UI_MSG_INVALID_TOLERANCE = "Invalid tolerance.";
inline constexpr const char* TCM_UI_MSG_NO_FACE = "No constraint face is selected for some continuity constraints.";
inline constexpr const char* TCM_UI_MSG_SINGULAR =
    "Some of the input strings contain singularity at the ends. This is not allowed when continuity is imposed";
inline constexpr const char* TCM_UI_MSG_UNABLE = "Unable to perform the operation.";
inline constexpr const char* TCM_UI_MSG_NOT_INTERSECTING = "Highlighted strings do not intersect within tolerance";
inline constexpr const char* TCM_UI_MSG_NOT_MATCHING = "Created Surface Does Not Match A Selected String";

// The command. TCM_UI_create is the menu entry; TCM_UI_edit the edit of a
// type-2 skin with section builders: 0 with *status the dialog's result
// (-2 OK, -3 Cancel, -4 Back) or -3 after a failure; an error code with no
// dialog and no mark for a feature it cannot edit or a null status.
extern "C" BREVEL_API void TCM_UI_create();
int TCM_UI_edit(Norvik::FEATURE_RECORD* feature, int* status);
void TCM_UI_run_dialog(FEATURE_RECORD_p_t feature, int* status);

// The process-wide values, collector settings and rebuild record; each run
// prepares them (the first run's defaults, every run's resets). Reset for
// tests.
TCM_UI_values_t* TCM_UI_values();
UI_SC_data_s* TCM_UI_sc_data();
REBUILD_data_s* TCM_UI_rebuild();
void TCM_UI_prepare_static_data();
void TCM_UI_reset_statics();

int TCM_UI_init_client_data(TCM_UI_data_t* data);
void TCM_UI_clean_client_data(TCM_UI_data_t* data);
void TCM_UI_reset_client_data(TCM_UI_data_t* data);
void TCM_UI_reset_from_error(TCM_UI_data_t* data);
void TCM_UI_delete_unused_face_collectors(TCM_UI_data_t* data);
// The continuity codes of the four ends (first primary, last primary, first
// cross, last cross) the feature keeps; its face collectors.
void TCM_UI_stored_face_collectors(const TCM_UI_data_t* data, tag_t collectors[TCM_UI_END_COUNT]);

// The ten words of the skin parameter block.
void TCM_UI_parameter_words(const TCM_UI_values_t& values, int words[10]);
// The dialog's emphasis and construction for a stored word 0 and word 3.
void TCM_UI_values_of_words(int word0, int word3, int* emphasis, int* construction);

// Checks and build (tcm_ui_build.cpp). validate_input: true builds; each
// refusal shows its message. check_spine: false when the host refuses the
// spine (its error printed).
bool TCM_UI_validate_input(TCM_UI_data_t* data);
bool TCM_UI_check_spine(TCM_UI_data_t* data);
bool TCM_UI_check_end_singularity(TCM_UI_data_t* data);
// A new host profile of the primary strings (kind 1, type 2) into *profile
// (CMP_free_cmp_profile); 0 or the error with nothing kept.
int TCM_UI_primary_profile(TCM_UI_data_t* data, CMP_profile_s* profile);
// Builds (create) or changes (edit) the feature; *status 0 or the error
// (-2 and -3: made, with a note), *made 0.
void TCM_UI_apply_tcm(TCM_UI_data_t* data, int from_ok, int* status, int* made);
void TCM_UI_report_result(TCM_UI_data_t* data, int status);
void TCM_UI_show_intersection_errors(TCM_UI_data_t* data);
// Rewrites the three tolerance texts from the command's tolerances and the
// intersection tolerance.
void TCM_UI_write_tolerance_texts(TCM_UI_data_t* data);

// The dialog (tcm_ui_dlg.cpp).
void TCM_UI_create_dialog(TCM_UI_data_t* data, int* status);
int TCM_UI_item_sensitivity_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value);
int TCM_UI_item_visibility_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value);
int TCM_UI_dialog_start_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value);
int TCM_UI_ok_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value);
int TCM_UI_apply_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value);
// The value callbacks by item (client data: the TCM_UI_data_t).
int TCM_UI_value_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value);
// The option an emphasis code shows (0 Both, 1 Primary, 2 Cross) and the
// code an option stores.
int TCM_UI_emphasis_option(int code);
int TCM_UI_emphasis_code(int option);
void TCM_UI_error(const char* text);
void TCM_UI_show_int(TCM_UI_data_t* data, int item, int value);
void TCM_UI_refresh(TCM_UI_data_t* data);

// Strings (tcm_ui_strings.cpp), constraint faces and navigation (tcm_ui_faces.cpp).
void TCM_UI_set_string_selection(TCM_UI_data_t* data);
void TCM_UI_enter_step(TCM_UI_data_t* data, int step);
int TCM_UI_filter_cb(tag_t object, void* reserved1, void* reserved2, void* client_data);
void TCM_UI_toolbar_cb(void* client_data);
int TCM_UI_section_select_cb(SC_section* section, void* reserved, logical added, void* client_data);
int TCM_UI_section_complete_cb(void* reserved, void* client_data);
int TCM_UI_face_gesture_cb(DLG_cb_data_s* dialog, void* client_data, SEL_pick_data_s* pick);
void TCM_UI_step_cb(TCM_UI_data_t* data, int step);
// A list entry chosen (list item 4 or 20; entry from 0).
void TCM_UI_list_select_cb(TCM_UI_data_t* data, int list_item, int entry);
void TCM_UI_insert_before_cb(TCM_UI_data_t* data);
void TCM_UI_move_up_cb(TCM_UI_data_t* data);
void TCM_UI_move_down_cb(TCM_UI_data_t* data);
void TCM_UI_remove_string_cb(TCM_UI_data_t* data);
void TCM_UI_face_toggle_cb(TCM_UI_data_t* data, int end, bool on);
// The end whose "Constraint Face" toggle is on; -1 for none.
int TCM_UI_toggled_end(const TCM_UI_data_t* data);
void TCM_UI_update_nav_buttons(TCM_UI_data_t* data);
bool TCM_UI_mesh_complete(TCM_UI_data_t* data);
void TCM_UI_refill_list_item(TCM_UI_data_t* data, int list_item);
void TCM_UI_show_string(TCM_UI_profile_t* profile, int step, TCM_UI_data_t* data);
void TCM_UI_show_all_strings(TCM_UI_data_t* data);
void TCM_UI_update_spine_step(TCM_UI_data_t* data, DLG_cb_data_s* dialog);
// The text of a complete string's list entry.
void TCM_UI_string_item_text(const TCM_UI_profile_t* profile, bool primary, char* text, int size);
// Selected entry (from 0) of a list item; -1 for none.
int TCM_UI_selected_entry(TCM_UI_data_t* data, int list_item);
// Which sensitivity the four list buttons have now (Insert Before, Move
// String Up, Move String Down, Remove String).
bool TCM_UI_list_button_sensitive(TCM_UI_data_t* data, int item);

// The number of listed strings and the n-th (from 1) of a list.
int TCM_UI_string_count(const FFU_list_s* list);
TCM_UI_profile_t* TCM_UI_string_at(const FFU_list_s* list, int position);
bool TCM_UI_is_listed(const TCM_UI_data_t* data, const TCM_UI_profile_t* profile);
int TCM_UI_member_count(const TCM_UI_profile_t* profile);
