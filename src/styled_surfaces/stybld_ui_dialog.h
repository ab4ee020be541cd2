// The "Styled Blend" dialog: its items by position, the command's entries,
// the preview and step handling, the item callbacks with the shape-control
// bookkeeping, and the rules that keep the items consistent with the session.
#pragma once

#include "frame/brevel_export.h"
#include "hxdialog/mt.h"
#include "hxdialog/uifw.h"
#include "hxsteps/sc_collector.h"
#include "styled_surfaces/stybld_ui_interact.h"

// Item positions of the dialog.
enum STYBLD_item_t {
    STYBLD_ITEM_TYPE = 0,
    STYBLD_ITEM_RESET_ALL = 1,
    STYBLD_ITEM_ADJACENT = 2,
    STYBLD_ITEM_SELECTION = 3,
    STYBLD_ITEM_STEPS = 4,
    STYBLD_ITEM_REVERSE_NORMAL = 6,
    STYBLD_ITEM_REVERSE_CENTER = 7,
    STYBLD_ITEM_CENTER_AS_SPINE = 8,
    STYBLD_ITEM_BLEND = 9,
    STYBLD_ITEM_TUBE = 10,
    STYBLD_ITEM_LABELS = 11,
    STYBLD_ITEM_SELECT_FEATURE = 13,
    STYBLD_ITEM_REVERSE_BLEND = 14,
    STYBLD_ITEM_TUBE_RADIUS = 18,
    STYBLD_ITEM_TUBE_RADIUS_SEPARATOR = 19,
    STYBLD_ITEM_WALL1_CONTINUITY = 21,
    STYBLD_ITEM_BLEND1_CONTINUITY = 22,
    STYBLD_ITEM_WALL2_CONTINUITY = 23,
    STYBLD_ITEM_BLEND2_CONTINUITY = 24,
    STYBLD_ITEM_RADIUS_TYPE = 27,
    STYBLD_ITEM_RADIUS_VALUE = 28,
    STYBLD_ITEM_WALL1_DIRECTION = 31,
    STYBLD_ITEM_WALL2_DIRECTION = 32,
    STYBLD_ITEM_MORE_OPTIONS = 34,
    STYBLD_ITEM_TRIM_METHOD = 36,
    STYBLD_ITEM_SHAPE_GROUP = 38,
    STYBLD_ITEM_SINGLE_WALL = 39,
    STYBLD_ITEM_CONTROL_TYPE = 40,
    STYBLD_ITEM_LINK_HANDLES = 41,
    STYBLD_ITEM_TRANSITION = 42,
    STYBLD_ITEM_PARAMETER_LABEL = 43,
    STYBLD_ITEM_START = 45,
    STYBLD_ITEM_END = 46,
    STYBLD_ITEM_PEAK = 47,
    STYBLD_ITEM_POSITION = 48,
    STYBLD_ITEM_PEAK1 = 49,
    STYBLD_ITEM_PEAK2 = 50,
    STYBLD_ITEM_PEAK3 = 51,
    STYBLD_ITEM_REBUILD_GROUP = 54,
    STYBLD_ITEM_GUIDE = 55,
    STYBLD_ITEM_DEGREE = 56,
    STYBLD_ITEM_SURFACE_DEGREE = 57,
    STYBLD_ITEM_MAX_LAYOUT = 58,
    STYBLD_ITEM_MAX_DEGREE = 59,
    STYBLD_ITEM_MAX_SEGMENTS = 60,
    STYBLD_ITEM_G0 = 63,
    STYBLD_ITEM_G1 = 64,
    STYBLD_ITEM_G2 = 65,
    STYBLD_ITEM_NAVIGATION = 68,
    STYBLD_ITEM_COUNT = 73,
};

inline constexpr int STYBLD_CREATE_DIALOG = 5635;
inline constexpr int STYBLD_EDIT_DIALOG = 5636;

// Entries: the edit hook, and the two the host's component calls by name.
BREVEL_API void STYBLD_init_ui_method();
extern "C" {
BREVEL_API int STYBLD_ui_create_styled_blend(Norvik::UICOMP_stybld* component);
BREVEL_API int STYBLD_ui_edit_styled_blend(Norvik::UICOMP_stybld* component, Norvik::FEATURE_RECORD* feature,
                                           int* result);
}
int STYBLD_UI__run_command(Norvik::UICOMP_stybld* component, FEATURE_RECORD_p_t feature);

// The dialog's values bound to its items, kept with the process.
struct STYBLD_dialog_values_s {
    int navigation[4];
    int step;
    int rebuild_type;
    int degree;
    int max_degree;
    int max_segments;
    char g_texts[3][STYBLD_TEXT_SIZE];
    char tube_radius_text[STYBLD_TEXT_SIZE];
    char radius_value_text[STYBLD_TEXT_SIZE];
    char control_texts[7][STYBLD_TEXT_SIZE];  // items 45-51
    int choices[STYBLD_ITEM_COUNT];  // choice items, compared with the record to see a change
    UI_SC_data_s collector_settings;
};
STYBLD_dialog_values_s& STYBLD_UI__dialog_values();
// The session record of the styled blend command running now; null when none runs.
STYBLD_data_s* STYBLD_UI__current_session();
DLG_cb_data_s* STYBLD_UI__dialog(STYBLD_data_s* data);
// Changes of the open dialog's items; nothing before it opens.
void STYBLD_UI__item_sens(STYBLD_data_s* data, int item, bool sensitive);
void STYBLD_UI__item_vis(STYBLD_data_s* data, int item, bool visible);
void STYBLD_UI__choice_sens(STYBLD_data_s* data, int item, int choice, bool sensitive);
void STYBLD_UI__set_int(STYBLD_data_s* data, int item, int value);
void STYBLD_UI__set_text(STYBLD_data_s* data, int item, const char* text);
void STYBLD_UI__set_label(STYBLD_data_s* data, int item, const char* label);
// The help context of a type (0 Law, 1 Curve, 2 Profile).
const char* STYBLD_UI__help_context(int type);

// ---------------------------------------------------------------------------
// Preview and steps.

BREVEL_API int STYBLD_preview(STYBLD_data_s* data);
int STYBLD_UI__update_all(STYBLD_data_s* data);
int STYBLD_UI__create_dynamic_surface(STYBLD_data_s* data);
void STYBLD_UI__set_step(STYBLD_data_s* data, int step);
// Clears the preview step's selection in the dialog.
void STYBLD_UI__clear_preview_selection(STYBLD_data_s* data);
bool STYBLD_UI__accept_object(STYBLD_data_s* data, tag_t object, int type);
void STYBLD_UI__set_step_gestures(STYBLD_data_s* data);
void STYBLD_UI__set_preview_gestures(STYBLD_data_s* data);
int STYBLD_UI__step_changed_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
int STYBLD_UI__selection_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
int STYBLD_UI__steps_menu_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
int STYBLD_UI__steps_filter_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
int STYBLD_UI__step_filter_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
// The steps show the edited feature's walls and adjacent edges.
void STYBLD_UI__restore_steps(STYBLD_data_s* data);
void STYBLD_UI__update_item_sens(STYBLD_data_s* data);
void STYBLD_UI__update_adjacent_sens(STYBLD_data_s* data);

// ---------------------------------------------------------------------------
// Item callbacks and shape controls.

// The callback of an item (null for none) and the reasons it is called for.
struct STYBLD_item_callback_s {
    MT_callback_t callback;
    int reasons[2];
};
STYBLD_item_callback_s STYBLD_UI__item_callback(int item);
void STYBLD_set_transition_values(STYBLD_data_s* data);
void STYBLD_transition_value_changed(STYBLD_data_s* data);
void STYBLD_transition_type_changed(STYBLD_data_s* data);
void STYBLD_set_transition_update_status(STYBLD_data_s* data);
void STYBLD_shape_control_changed(STYBLD_data_s* data);
void STYBLD_UI__mirror_single_wall(STYBLD_data_s* data);
// False when a dynamic law could not be made: the create or edit stops.
bool STYBLD_UI__prepare_dynamic_laws(STYBLD_data_s* data);
void STYBLD_UI__show_labels(STYBLD_data_s* data);
void STYBLD_UI__update_rebuild_items(STYBLD_data_s* data);
// Writes every parameter into the dialog's items.
void STYBLD_UI__push_dialog_values(STYBLD_data_s* data);
void STYBLD_UI__refresh_items(STYBLD_data_s* data);
void STYBLD_UI__show_more_options(STYBLD_data_s* data);
void STYBLD_UI__clear_host_transitions(STYBLD_parms_s* parms);

// ---------------------------------------------------------------------------
// Dialog state rules.

void STYBLD_UI__set_step_visibility(STYBLD_data_s* data);
void STYBLD_UI__set_method_items(STYBLD_data_s* data);
void STYBLD_UI__set_step_items(STYBLD_data_s* data);
void STYBLD_UI__set_step_item_sens(STYBLD_data_s* data);
void STYBLD_UI__show_step_items(STYBLD_data_s* data);
void STYBLD_UI__set_nav_buttons(STYBLD_data_s* data);
void STYBLD_UI__show_transition_items(STYBLD_data_s* data);
int STYBLD_UI__show_transition_values(STYBLD_data_s* data);
void STYBLD_set_shape_control_sens(STYBLD_data_s* data);
void STYBLD_UI__set_control_choices_by_adjacent(STYBLD_data_s* data);
void STYBLD_UI__set_radius_choices_by_adjacent(STYBLD_data_s* data);
void STYBLD_UI__set_radius_items(STYBLD_data_s* data);
void STYBLD_UI__set_continuity_items(STYBLD_data_s* data);
void STYBLD_UI__check_trim_walls(STYBLD_data_s* data);
void STYBLD_UI__set_default_parms(STYBLD_parms_s* parms);
void STYBLD_UI__copy_parms(STYBLD_parms_s* to, const STYBLD_parms_s* from);
void STYBLD_UI__inherit_feature(STYBLD_data_s* data, FEATURE_RECORD_p_t feature);
void STYBLD_UI__save_control_values(STYBLD_parms_s* parms);
void STYBLD_UI__reset_handle_sets(STYBLD_data_s* data);
bool STYBLD_UI__adjacent_linked(const STYBLD_data_s* data);
bool STYBLD_UI__adjacent_set(const STYBLD_data_s* data);
