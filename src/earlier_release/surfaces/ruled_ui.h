// Ruled Surface: one ruled skin between two section strings, aligned by
// parameter, arc length, alignment points, a vector, an axis or a spine
// string, made and changed through the host's mesh-surface feature builder
// (feature type 4). This module holds the command's data, its run from the
// menubar or as the edit of a feature, how the strings become builder and
// display profiles, the alignment follow-ups and the create and update with
// their checks; the dialog, its steps and callbacks are ruled_ui_dlg.cpp.
#pragma once

#include "earlier_release/surfaces/dpal_client.h"
#include "frame/brevel_export.h"
#include "hxcore/types.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/frec.h"
#include "hxsteps/sc_collector.h"
#include "hxuihelp/ui_dirr.h"

struct DLG_cb_data_s;
struct QJUI_selection_s;
struct QJUI_value_cb_s;

inline constexpr int RULED_UI_FEATURE_TYPE = 4;
inline constexpr int RULED_UI_TEXT_SIZE = 133;
inline constexpr int RULED_UI_STRING_COUNT = 3;  // String 1, String 2, spine
inline constexpr const char* RULED_UI_TITLE = "Ruled Surface";
inline constexpr int RULED_UI_CREATE_ATTRIBUTES = 5647;
inline constexpr int RULED_UI_EDIT_ATTRIBUTES = 5648;

// The dialog's alignment option.
enum RULED_UI_alignment_t : int {
    RULED_UI_ALIGN_PARAMETER = 0,
    RULED_UI_ALIGN_ARC_LENGTH = 1,
    RULED_UI_ALIGN_BY_POINTS = 2,
    RULED_UI_ALIGN_DISTANCE = 3,
    RULED_UI_ALIGN_ANGLES = 4,
    RULED_UI_ALIGN_SPINE = 5,
};

enum RULED_UI_step_t : int { RULED_UI_STEP_STRING_1 = 0, RULED_UI_STEP_STRING_2 = 1, RULED_UI_STEP_SPINE = 2 };

// Results of the checks and of create and update; any other value is a
// host error code.
enum RULED_UI_result_t : int {
    RULED_UI_COMMIT_EXCEPTION = 4,
    RULED_UI_OK = 1000,
    RULED_UI_BAD_STRING_1 = 1010,
    RULED_UI_BAD_STRING_2 = 1020,
    RULED_UI_BAD_SPINE = 1030,
    RULED_UI_ALIGNMENT_UNDEFINED = 1040,
};

// The dialog's values, one record for the process.
struct RULED_UI_settings_t {
    int active_step;
    int alignment;
    int preserve_shape;
    double tolerance;
    int specify_points;
};

// The work data of one run, on the runner's stack.
struct RULED_UI_data_t {
    RULED_UI_settings_t* settings;
    DLG_cb_data_s* dialog;
    int undo_mark;
    FEATURE_RECORD_p_t feature;  // null when creating
    int algorithm_version;
    QJUI_selection_s* selection;
    int mode;  // 1 create, 0 edit
    int active_step;
    UI_SC_data_s sc_data;
    SC_section* collectors[RULED_UI_STRING_COUNT];
    CM_profile* display_profiles[RULED_UI_STRING_COUNT];
    int name_labels[RULED_UI_STRING_COUNT];
    int cone_labels[RULED_UI_STRING_COUNT];
    int curve_rules[RULED_UI_STRING_COUNT];
    CMP_profile_s* section_profile;  // builder slot 0
    int section_built;
    CMP_profile_s* spine_profile;  // builder slot 1
    int spine_built;
    char tolerance_text[RULED_UI_TEXT_SIZE];
    int point_code;  // 0 none, 1 String 1 a point, 2 String 2 a point, 3 both
    int point_counter;
    double distance_tolerance;
    double angle_tolerance;
    double alignment_geometry[6];
    int spine_from_feature;
    tag_t direction;  // of the Distance alignment
    DPAL_client_s dpal;
    int dpal_deleted;
    int dpal_active;
    int points_loaded;
    int dpal_spare;
    int ok_pressed;
    int points_defined;
    int angle_defined;
    int distance_defined;
    unsigned builder;
    UI_DIRR_options_s direction_options;
};

// The stored alignment code of an option and back (any other code reads
// as Parameter).
int RULED_UI_alignment_code(int alignment);
int RULED_UI_alignment_of_code(int code);

// Menubar entry, and the edit of a ruled skin built from section builders:
// 0 with *result the dialog's result (-2 OK, -3 Cancel, -4 Back; -3 after
// an exception); an error code with no dialog and no mark for a feature it
// does not serve or a null result. `unused` is not read.
extern "C" BREVEL_API void RULED_UI_create_dialog();
int RULED_UI_edit(Norvik::FEATURE_RECORD* feature, int* result, int* unused);
int RULED_UI_run(FEATURE_RECORD_p_t feature);

// The process-wide settings and the default curve rule; reset for tests.
RULED_UI_settings_t* RULED_UI_settings();
int RULED_UI_default_curve_rule();
void RULED_UI_set_default_curve_rule(int rule);
void RULED_UI_reset_statics();

void RULED_UI_set_undo_mark(RULED_UI_data_t* data);
int RULED_UI_init_data(RULED_UI_data_t* data);
int RULED_UI_create_sections_and_builder(RULED_UI_data_t* data);
void RULED_UI_init_point_editor(RULED_UI_data_t* data);
void RULED_UI_delete_point_editor(RULED_UI_data_t* data);
// Disposes of the built builder profiles and makes them anew.
void RULED_UI_renew_builder_profiles(RULED_UI_data_t* data);

// Strings.
bool RULED_UI_has_objects(const RULED_UI_data_t* data, int string);
int RULED_UI_ask_section_curves(RULED_UI_data_t* data, int count, SC_section* const* sections, bool point_code);
int RULED_UI_build_builder_profile(RULED_UI_data_t* data);
int RULED_UI_update_string_profile(RULED_UI_data_t* data, int string);
int RULED_UI_update_string_profiles(RULED_UI_data_t* data);
void RULED_UI_delete_display_profiles(RULED_UI_data_t* data);
void RULED_UI_show_string(RULED_UI_data_t* data, int string);
int RULED_UI_count_strings(RULED_UI_data_t* data, bool given[RULED_UI_STRING_COUNT]);
void RULED_UI_clear_strings(RULED_UI_data_t* data);
// The on-screen label of a string ("Spine String" ends in fifteen blanks).
const char* RULED_UI_string_label(int string);

// Alignment.
bool RULED_UI_check_preserve_shape(RULED_UI_data_t* data);
void RULED_UI_alignment_changed(RULED_UI_data_t* data);
void RULED_UI_load_default_points(RULED_UI_data_t* data);
int RULED_UI_check_alignment_defined(RULED_UI_data_t* data);

// Create, update, apply.
int RULED_UI_check_strings_given(RULED_UI_data_t* data);
int RULED_UI_create_feature(RULED_UI_data_t* data, int* error);
int RULED_UI_update_feature(RULED_UI_data_t* data, int* error);
int RULED_UI_apply_feature(RULED_UI_data_t* data, int closing);
void RULED_UI_report_result(RULED_UI_data_t* data, int result);
void RULED_UI_show_temporary_grid(RULED_UI_data_t* data);
void RULED_UI_load_feature(RULED_UI_data_t* data);
void RULED_UI_format_tolerance(RULED_UI_data_t* data);

// An error dialog titled "Ruled Surface".
void RULED_UI_error(const char* text);

// The dialog (ruled_ui_dlg.cpp) and its steps (ruled_ui_steps.cpp).
void RULED_UI_create_dialog_client(RULED_UI_data_t* data, int* result);
void RULED_UI_activate_step(RULED_UI_data_t* data);
void RULED_UI_set_point_editing(RULED_UI_data_t* data, bool on);
void RULED_UI_update_nav_buttons(RULED_UI_data_t* data);
void RULED_UI_update_alignment_item(RULED_UI_data_t* data);
inline bool RULED_UI_is_by_points(const RULED_UI_data_t* d) { return d->settings->alignment == RULED_UI_ALIGN_BY_POINTS; }
inline bool RULED_UI_is_spine_curve(const RULED_UI_data_t* d) { return d->settings->alignment == RULED_UI_ALIGN_SPINE; }
// Both section strings hold objects (and the spine, with Spine Curve).
bool RULED_UI_strings_complete(const RULED_UI_data_t* data);
void RULED_UI_disable_collection(RULED_UI_data_t* data);
void RULED_UI_set_active_step_item(RULED_UI_data_t* data, int step);
const char* RULED_UI_empty_prompt(int step);
const char* RULED_UI_add_prompt(int step);
// The active step's prompt: empty, complete or being added to.
void RULED_UI_show_step_prompt(RULED_UI_data_t* data);
int RULED_UI_step_filter_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value);
int RULED_UI_step_select_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value);
void RULED_UI_show_int(RULED_UI_data_t* data, int item, int value);
void RULED_UI_show_real(RULED_UI_data_t* data, int item, double value);
void RULED_UI_points_changed_cb(void* user_data, DPAL_point_change_reason_t reason, int index);
int RULED_UI_dialog_query_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value);
int RULED_UI_apply_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value);
int RULED_UI_ok_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value);
int RULED_UI_tolerance_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value);

// Items of the dialog by position.
enum RULED_UI_item_t : int {
    RULED_UI_ITEM_SELECTION = 0,
    RULED_UI_ITEM_STEPS = 1,
    RULED_UI_ITEM_ALIGNMENT = 2,
    RULED_UI_ITEM_SPECIFY_POINTS = 3,
    RULED_UI_ITEM_RESET = 4,
    RULED_UI_ITEM_PRESERVE = 6,
    RULED_UI_ITEM_TOLERANCE = 7,
    RULED_UI_ITEM_COUNT = 14,
};
