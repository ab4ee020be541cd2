// The Styled Sweep dialog: its 113 items (ids are the positions in the item
// array), the value rows of the shape control, the option coupling between
// sweep type, fixed string and orientation, the sensitivity and visibility
// rules, the tolerance items and the OK and Apply paths.
#pragma once

#include <cstddef>

#include "hxdialog/git.h"
#include "hxdialog/mt.h"
#include "styled_surfaces/stysweep_ui.h"

inline constexpr int STYSWEEP_UI_DIALOG_ITEM_COUNT = 113;

// Items the dialog's logic names (the others are labels, frames and group ends).
enum STYSWEEP_UI_item_t : int {
    STYSWEEP_UI_SELECTION_ITEM = 0,
    STYSWEEP_UI_TYPE_ITEM = 2,
    STYSWEEP_UI_UP_ITEM = 11,
    STYSWEEP_UI_DOWN_ITEM = 12,
    STYSWEEP_UI_REMOVE_ITEM = 13,
    STYSWEEP_UI_REVERSE_ITEM = 14,
    STYSWEEP_UI_TRANSITION_ITEM = 22,
    STYSWEEP_UI_FIXED_STRING_ITEM = 23,
    STYSWEEP_UI_ORIENTATION_ITEM = 24,
    STYSWEEP_UI_REFERENCE_ITEM = 25,
    STYSWEEP_UI_SPINE_LABEL_ITEM = 27,
    STYSWEEP_UI_VECTOR_LABEL_ITEM = 29,
    STYSWEEP_UI_VECTOR_METHOD_ITEM = 30,
    STYSWEEP_UI_ALTERNATE_LABEL_ITEM = 31,
    STYSWEEP_UI_ALTERNATE_ITEM = 32,
    STYSWEEP_UI_ATTRIBUTES_END_ITEM = 33,
    STYSWEEP_UI_METHOD_ITEM = 35,
    STYSWEEP_UI_PIVOT_GROUP_ITEM = 36,
    STYSWEEP_UI_ON_SECTION_ROW = 37,
    STYSWEEP_UI_ON_GUIDE_ROW = 40,
    STYSWEEP_UI_PIVOT_END_ITEM = 43,
    STYSWEEP_UI_ROTATION_GROUP_ITEM = 44,
    STYSWEEP_UI_ANGLE_ROW = 45,
    STYSWEEP_UI_ROTATION_POSITION_ROW = 48,
    STYSWEEP_UI_ROTATION_END_ITEM = 51,
    STYSWEEP_UI_SCALING_GROUP_ITEM = 52,
    STYSWEEP_UI_SCALE_METHOD_ITEM = 53,
    STYSWEEP_UI_VALUE_ROW = 55,
    STYSWEEP_UI_CONTROL_ROW = 58,
    STYSWEEP_UI_SCALE_POSITION_ROW = 61,
    STYSWEEP_UI_SCALING_END_ITEM = 64,
    STYSWEEP_UI_PARTIAL_GROUP_ITEM = 65,
    STYSWEEP_UI_U_START_ROW = 66,
    STYSWEEP_UI_U_END_ROW = 69,
    STYSWEEP_UI_V_START_ROW = 72,
    STYSWEEP_UI_V_END_ROW = 75,
    STYSWEEP_UI_PARTIAL_END_ITEM = 78,
    STYSWEEP_UI_SHAPE_END_ITEM = 79,
    STYSWEEP_UI_SECTION_REBUILD_ITEM = 82,
    STYSWEEP_UI_SECTION_DEGREE_ITEM = 83,
    STYSWEEP_UI_SECTION_ADVANCED_ROW = 84,
    STYSWEEP_UI_GUIDE_REBUILD_ITEM = 88,
    STYSWEEP_UI_GUIDE_DEGREE_ITEM = 89,
    STYSWEEP_UI_GUIDE_ADVANCED_ROW = 90,
    STYSWEEP_UI_G0_ITEM = 95,
    STYSWEEP_UI_G1_ITEM = 96,
    STYSWEEP_UI_G2_ITEM = 97,
    STYSWEEP_UI_BODY_TYPE_GROUP_ITEM = 100,
    STYSWEEP_UI_BODY_TYPE_ITEM = 101,
    STYSWEEP_UI_BODY_TYPE_END_ITEM = 102,
    STYSWEEP_UI_PREVIEW_ITEM = 105,
};

inline constexpr int STYSWEEP_UI_VALUE_TEXT_SIZE = 133;

// The host's expression-value record behind an expression text item: a
// head of 36 bytes (the format, -1 for the host's own, and three values),
// then the text the item shows and the user types. The item is bound to the
// text, so the host writes what is typed there.
struct STYSWEEP_UI_expression_value_t {
    int format;
    int reserved;
    double values[3];
    int units;
    char text[STYSWEEP_UI_VALUE_TEXT_SIZE];
};
static_assert(offsetof(STYSWEEP_UI_expression_value_t, text) == 36,
              "the host reads an expression item's text after the record's first 36 bytes");

using STYSWEEP_UI_row_cb_t = void (*)(STYSWEEP_UI_data_t* session, int item);

// Three items (label, scale, expression text) editing one double of the settings.
struct STYSWEEP_UI_value_row_t {
    int adaptive;
    MT_scale_options_s scale_options;
    const char* label;
    MT_item_s* items;
    int label_id, scale_id, text_id;
    STYSWEEP_UI_expression_value_t* text;
    double* value;
    double min, max;
    double step;
    STYSWEEP_UI_row_cb_t callback;
    STYSWEEP_UI_data_t* client;
};

void STYSWEEP_UI_create_dialog(STYSWEEP_UI_data_t* session, int* result);

// ---- value rows ----------------------------------------------------------------------
void STYSWEEP_UI__init_value_row(STYSWEEP_UI_value_row_t* row, int adaptive, const char* label, MT_item_s* items,
                                 STYSWEEP_UI_expression_value_t* text, int label_id, int scale_id, int text_id,
                                 double* value, double min, double max, double step, STYSWEEP_UI_row_cb_t callback,
                                 STYSWEEP_UI_data_t* session);
void STYSWEEP_UI__add_value_row_items(STYSWEEP_UI_value_row_t* row);
int STYSWEEP_UI__value_row_scale_cb(DLG_cb_data_s* dialog, void* row, QJUI_value_cb_s* value);
int STYSWEEP_UI__value_row_text_cb(DLG_cb_data_s* dialog, void* row, QJUI_value_cb_s* value);
void STYSWEEP_UI__value_row_cb(STYSWEEP_UI_data_t* session, int item);
// The window [lo, hi] a scale shows around a value (10% of the range), and
// the decimals it then shows.
void STYSWEEP_UI__scale_window(double min, double max, double value, double* lo, double* hi, int* precision);
void STYSWEEP_UI__adapt_scale_window(DLG_cb_data_s* dialog, int scale_id, double min, double max, double value);
// Shows handle values in the rows (flags: pivot, rotation, scaling, partial).
void STYSWEEP_UI__show_handle_values(STYSWEEP_UI_data_t* session, bool pivot, bool rotation, bool scaling,
                                     bool partial);
// The rows of the dialog that runs now (null when none runs), by any of their item ids.
STYSWEEP_UI_value_row_t* STYSWEEP_UI__value_row(int item);
void STYSWEEP_UI__forget_value_rows();

// ---- result state --------------------------------------------------------------------
void STYSWEEP_UI__set_result_state(STYSWEEP_UI_data_t* session, bool ok);
void STYSWEEP_UI__set_default_action(STYSWEEP_UI_data_t* session);
// Enter goes to the selection-steps item's current step (while a string is
// collected); Enter no longer presses OK.
void STYSWEEP_UI__set_step_default_action(STYSWEEP_UI_data_t* session);
// Whether Enter now presses OK (the step logic reads it).
bool STYSWEEP_UI__default_is_ok();

// ---- options -------------------------------------------------------------------------
void STYSWEEP_UI__type_changed(STYSWEEP_UI_data_t* session, int type);
void STYSWEEP_UI__fixed_string_changed(STYSWEEP_UI_data_t* session, int fixed_string);
void STYSWEEP_UI__orientation_changed(STYSWEEP_UI_data_t* session, int orientation);
void STYSWEEP_UI__update_type_options(STYSWEEP_UI_data_t* session, bool correct);
void STYSWEEP_UI__update_option_exclusions(STYSWEEP_UI_data_t* session, bool fixed, bool orientation);
void STYSWEEP_UI__method_changed(STYSWEEP_UI_data_t* session, int method);
void STYSWEEP_UI__update_shape_methods(STYSWEEP_UI_data_t* session);
void STYSWEEP_UI__layout_shape_control(DLG_cb_data_s* dialog, STYSWEEP_UI_data_t* session);
void STYSWEEP_UI__layout_orientation_items(DLG_cb_data_s* dialog, STYSWEEP_UI_data_t* session);
// Which options of the fixed-string (3) and orientation (5) items are shown
// for the options and section count now, as the dialog shows them.
void STYSWEEP_UI__shown_options(const STYSWEEP_UI_data_t* session, bool fixed[3], bool orientation[5]);
bool STYSWEEP_UI__item_sensitive(const STYSWEEP_UI_data_t* session, int item);
bool STYSWEEP_UI__item_visible(const STYSWEEP_UI_data_t* session, int item);

// ---- tolerances ----------------------------------------------------------------------
// The user entered a tolerance text into item 95, 96 or 97.
int STYSWEEP_UI__tolerance_entered(STYSWEEP_UI_data_t* session, int item, const STYSWEEP_UI_expression_value_t* typed);
void STYSWEEP_UI__apply_tolerance_change(STYSWEEP_UI_data_t* session, double distance1, double distance2,
                                         double angle);
void STYSWEEP_UI__check_tolerances(STYSWEEP_UI_data_t* session);

// ---- handle interaction ----------------------------------------------------------------
void STYSWEEP_UI__register_gestures(STYSWEEP_UI_data_t* session);
void STYSWEEP_UI__register_popup(QJUI_selection_s* selection, STYSWEEP_UI_data_t* session, bool on);
// The section (0-based) and sub-kind of a handle for a method; both -1 when not found.
void STYSWEEP_UI__find_handle(int* section, int* sub_kind, int method, Norvik::DYNCS* handle,
                              const STYSWEEP_UI_data_t* session);
void STYSWEEP_UI__set_current_handle(int part, Norvik::DYNCS* handle, STYSWEEP_UI_data_t* session);
void STYSWEEP_UI__show_current_field(STYSWEEP_UI_data_t* session);
void STYSWEEP_UI__hide_current_field(STYSWEEP_UI_data_t* session);
// Clears the selected handle; true when there was one (OK then only deselects).
bool STYSWEEP_UI__deselect_handle(STYSWEEP_UI_data_t* session);
void STYSWEEP_UI__end_handle_drag(STYSWEEP_UI_data_t* session);
// Which display objects may be picked, and dragged (answer 2 allows, 1 refuses).
int STYSWEEP_UI__handle_filter_cb(tag_t object, QJUI_selection_s* selection, void* session);
logical STYSWEEP_UI__drag_filter_cb(const GIT_pick_s* pick, void* session, int* answer);

// ---- shared helpers of the dialog and the handles ---------------------------------------
void STYSWEEP_UI__set_item_value(STYSWEEP_UI_data_t* session, int item, int value);
void STYSWEEP_UI__deselect_lists(STYSWEEP_UI_data_t* session);
// The section of the current-handle record, null for none.
STYSWEEP_UI_section_t* STYSWEEP_UI__current_section(STYSWEEP_UI_data_t* session);
