// Face Analysis: the settings a run prepares and the display update that
// tells the host's surface display what changed, the data range, colour
// legend and display tolerances, and the face normals and reference
// geometry. The routines share the settings record (faceanl_state.h), the
// dialog record of a run and the module's statics below.
#pragma once

#include <cstdint>

#include <cstddef>

#include "analysis/faceanl_state.h"
#include "frame/brevel_export.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"

// The analysis types of the dialog.
enum UI_FA_dialog_t : int { UI_FA_RADIUS = 1, UI_FA_REFLECTION = 2, UI_FA_SLOPE = 3, UI_FA_DISTANCE = 4 };

// The analysis kinds of the settings record.
enum {
    FA_KIND_GAUSSIAN = 0,
    FA_KIND_MEAN = 1,
    FA_KIND_MAXIMUM = 2,
    FA_KIND_MINIMUM = 3,
    FA_KIND_NORMAL = 4,
    FA_KIND_SECTIONAL = 5,
    FA_KIND_SLOPE = 6,
    FA_KIND_DISTANCE = 7,
    FA_KIND_U = 8,
    FA_KIND_V = 9,
    FA_KIND_REFLECTION = 10
};

// Host display types of the surface display.
enum { FA_DISPLAY_FRINGE = 0, FA_DISPLAY_HEDGEHOG = 1, FA_DISPLAY_REFLECTION = 2, FA_DISPLAY_CONTOURS = 3 };

// The dialog record of one run, handed to the item callbacks.
struct UI_FA__data_ui_t {
    int radius_option = 0;
    int display_option = 0;
    double middle_slider = 0.0;
    double scale_slider = 8.0;
    int image_category = 0;
    int line_count_option = 0;
    int image_size_option = 0;
    int show_facet_edges = 0;
    int legend_mode = 0;
    int colour_count_option = 0;
    UI_FA_dialog_t type = UI_FA_RADIUS;
    QJUI_selection_s selection{};
};
// The host hands a run's record as a block of its own (a zeroed record of
// this size with the type filled in).
static_assert(sizeof(UI_FA__data_ui_t) == 624 && offsetof(UI_FA__data_ui_t, type) == 48);

// The faces that currently show the analysis (host persistent memory).
struct UI_FA__object_list_t {
    int count = 0;
    tag_t* tags = nullptr;
};

// A face-normal marker: the face and the temporary-display label of its cone head.
struct UI_FA__marker_t {
    tag_t face;
    int label;
};

// What the module keeps beside the settings record, between runs.
struct UI_FA__module_t {
    UI_FA__state_t snapshot{};         // what Cancel returns to
    bool snapshot_taken = false;
    UI_FA__object_list_t analysed;
    int kind_at_entry = 0;
    int display_at_entry = 0;
    int kind_at_last_apply = -1;
    bool vector_newly_chosen = false;
    bool plane_newly_chosen = false;
    bool reference_changed = false;
    bool picked_reference = false;
    bool vector_launched = false;
    bool plane_launched = false;
    bool applying = false;
    bool reflectivity_edited = false;
    bool movement_edited = false;
    bool legend_edited = false;
    bool reflection_cancel = false;
    int show_facet_edges = 0;
    int last_show_facet_edges = 0;
    int image_size_option = 0;
    int previous_image_size_option = 0;
    int last_reflectivity = -1;
    int last_move_type = -1;
    int last_move_amount = -1;
    bool first_use = true;
    tag_t highlighted_plane = NULL_TAG;  // what the plane dialog highlighted last
    int point_option = 0;                // kept for the host's point dialog
    // The normal markers while a normals tool runs (grown by 16).
    UI_FA__marker_t* markers = nullptr;
    int marker_count = 0;
    int marker_capacity = 0;
};
UI_FA__module_t& UI_FACEANL__module();

// ---- Settings record accessors --------------------------------------------

// The legend data of the current kind.
struct UI_FA__legend_t {
    int kind;
    double scale;
    double range[2];
    double middle;
    int colour_count;
};
UI_FA__legend_t UI_FACEANL__kind_legend(const UI_FA__state_t& state);
void UI_FACEANL__ask_kind_legend_data(int* kind, double* scale, double range[2], double* middle, int* colour_count);
int UI_FACEANL__kind_legend_mode(const UI_FA__state_t& state);
int UI_FACEANL__kind_display_type(const UI_FA__state_t& state);
// Setters of the current kind's fields, each between SRFANL_read_rec and
// SRFANL_write_rec; a host error code is answered, the record unchanged.
int UI_FACEANL__set_kind_display_type(int display_type);
int UI_FACEANL__set_kind_range(double low, double high);
int UI_FACEANL__set_kind_middle(double middle);
int UI_FACEANL__set_kind_scale(double scale);
int UI_FACEANL__set_kind_legend_mode(int mode);
int UI_FACEANL__set_kind_colour_count(int option);
// Reads the host's record into the settings, changes it and writes it back.
template <typename Change>
int UI_FACEANL__change_record(Change change) {
    UI_FA__state_t& state = *UI_FACEANL__ask_faces_data();
    if (const int error = SRFANL_read_rec(&state.host); error != 0) return error;
    change(state);
    return SRFANL_write_rec(&state.host);
}
// Takes the snapshot Cancel returns to.
void UI_FACEANL__take_snapshot();
bool UI_FACEANL__is_radius_kind(int kind);

// ---- The steps the Face Analysis dialog runs ----------------------------------
// Exported: the host's command layer runs them with a run's record; the
// sessions of the normals and the references reach them one by one so.
extern "C" {
// Prepares the settings record for the run's type; arms its face selection.
BREVEL_API void UI_FACEANL__init_face_data(UI_FA__data_ui_t* record);
BREVEL_API void UI_FACEANL__init_selection(UI_FA__data_ui_t* record);
// Cancel (back to the last Apply) and the end of a run.
BREVEL_API void UI_FACEANL__cancel_edits(UI_FA__data_ui_t* record);
BREVEL_API void UI_FACEANL__completion(UI_FA__data_ui_t* record);
// The "Customize Tolerance Setting" dialog: the host's response (-2 OK, -3 Cancel).
BREVEL_API int UI_FACEANL__tolerance_dialog();
// The reference vector and plane: the host's response (3 OK, 2 cancelled).
BREVEL_API int UI_FACEANL__edit_ref_vector(UI_FA__data_ui_t* record);
BREVEL_API int UI_FACEANL__edit_ref_plane();
// Reverse Normals on the run's faces, and the interior-position step:
// their responses.
BREVEL_API int UI_FACEANL__reverse_face_normals(UI_FA__data_ui_t* record);
BREVEL_API int UI_FACEANL__specify_normal_position(UI_FA__data_ui_t* record);
}

// ---- The dialog -------------------------------------------------------------

// Runs one Face Analysis of the type to its end.
void UI_FACEANL_create_dialog(UI_FA_dialog_t type);
void UI_FACEANL__post_construct_cb(DLG_cb_data_s* dialog, UI_FA__data_ui_t* record);
void UI_FACEANL__post_construct(DLG_cb_data_s* dialog, UI_FA__data_ui_t* record);
void UI_FACEANL__refresh_resolution_cb(DLG_cb_data_s* dialog, UI_FA__data_ui_t* record,
                                       QJUI_value_cb_s* notification);
void UI_FACEANL__apply_cb(DLG_cb_data_s* dialog, UI_FA__data_ui_t* record);
int UI_FACEANL__ok_cb(DLG_cb_data_s* dialog, UI_FA__data_ui_t* record);
void UI_FACEANL__rehighlight_faces(UI_FA__data_ui_t* record);
void UI_FACEANL__show_facet_edges(int value);

// The per-type layout the last entry set: which groups show and where the
// moving items are placed.
struct UI_FA__layout_view_t {
    bool radius_type;
    bool range_items;
    bool legend;
    bool reflection;
    int plane_under;
    int separator_under;
    int resolution_under;
};
UI_FA__layout_view_t UI_FACEANL__layout();
// The open Face Analysis dialog as its dialog-up callback remembered it; null
// when none is open.
DLG_cb_data_s* UI_FACEANL__open_dialog();
// The record of the run whose dialog is open; null when none is open.
UI_FA__data_ui_t* UI_FACEANL__open_record();
// True while the layout shows the reflection items.
bool UI_FACEANL__reflection_items_shown();

// ---- Settings and display update -------------------------------------------

void UI_FACEANL__apply_edits(DLG_cb_data_s* dialog, UI_FA__data_ui_t* record, bool quiet);
void UI_FACEANL__update_face_display(DLG_cb_data_s* dialog, UI_FA__data_ui_t* record);
void UI_FACEANL__snap_to_old_state(UI_FA__state_t* state);
void UI_FACEANL__redisplay_faces(UI_FA__object_list_t* analysed, QJUI_selection_s* selection);
void UI_FACEANL__collect_analysed_objects(UI_FA__object_list_t* list, int entity_type, int subtype);
void UI_FACEANL__free_object_list(UI_FA__object_list_t* list);

// ---- Data range, colour legend and tolerances --------------------------------

// Numeric rules of the data range items.
inline constexpr double FA_RANGE_BOUND = 9999999999.0;
double UI_FACEANL__slider_of_scale(double factor);
double UI_FACEANL__scale_of_slider(double position);
struct UI_FA__clamped_range_t {
    double low;
    double high;
    int precision;
};
UI_FA__clamped_range_t UI_FACEANL__clamp_range(double low, double high);
// A stored value as the dialog shows it: unchanged for Slope and Distance,
// else its reciprocal, or 9999999999 within the number tolerance of 0.
double UI_FACEANL__shown_value(int kind, double stored);
int UI_FACEANL__kind_of_radius_option(int option);
int UI_FACEANL__radius_option_of_kind(int kind);
int UI_FACEANL__display_option_of_code(int code);
int UI_FACEANL__display_code_of_option(int option);
// The angle tolerance rule: the value kept and whether the message shows.
struct UI_FA__angle_rule_t {
    double value;
    bool message;
};
UI_FA__angle_rule_t UI_FACEANL__limit_angle_tolerance(double angle, double tolerance);

void UI_FACEANL__apply_color_legend();
void UI_FACEANL__enable_range_items(DLG_cb_data_s* dialog);
void UI_FACEANL__disable_range_items(DLG_cb_data_s* dialog);
void UI_FACEANL__set_display_type_sensitivity(DLG_cb_data_s* dialog);
void UI_FACEANL__refresh_range_items(DLG_cb_data_s* dialog);
void UI_FACEANL__apply_range_edits(DLG_cb_data_s* dialog);
void UI_FACEANL__edit_radius_type(int option, DLG_cb_data_s* dialog);
void UI_FACEANL__edit_display_type(int option, DLG_cb_data_s* dialog);
void UI_FACEANL__edit_spike_length(double value);
void UI_FACEANL__edit_num_contours(int value);
void UI_FACEANL__edit_min_datarange(double value);
void UI_FACEANL__edit_max_datarange(double value);
void UI_FACEANL__edit_mid_datarange(double value, DLG_cb_data_s* dialog);
void UI_FACEANL__edit_midvalue(double value, DLG_cb_data_s* dialog);
void UI_FACEANL__edit_scale_factor(double position);
void UI_FACEANL__reset_datarange(DLG_cb_data_s* dialog);
void UI_FACEANL__edit_fixed_datarange(int flag, DLG_cb_data_s* dialog);
void UI_FACEANL__edit_legend_color(const QJUI_value_cb_s* value);
void UI_FACEANL__edit_num_of_legend_colors(int option);
void UI_FACEANL__edit_display_res(DISPLAY_ui_adv_vis_tol_t option, DLG_cb_data_s* dialog);
void UI_FACEANL__apply_custom_tolerance(DLG_cb_data_s* dialog);

// ---- Normals and reference geometry --------------------------------------------

bool UI_FACEANL__init_launch_plane_vector(UI_FA__data_ui_t* record);
bool UI_FACEANL__plane_present(bool loud);
bool UI_FACEANL__vector_present(bool loud);
void UI_FACEANL__reverse_normals_dialog(QJUI_selection_s* faces, bool show_markers, int* response);
int UI_FACEANL__orient_by_interior_point(QJUI_selection_s* faces, int count, const tag_t* tags,
                                         const int* start_directions, int* response);

// Item positions of the Face Analysis dialog the routines address.
enum {
    FA_ITEM_RADIUS_TYPE = 0,
    FA_ITEM_DISPLAY_TYPE = 1,
    FA_ITEM_FIXED_RANGE = 3,
    FA_ITEM_MIDDLE_SLIDER = 7,
    FA_ITEM_MINIMUM = 8,
    FA_ITEM_MIDDLE = 9,
    FA_ITEM_MAXIMUM = 10,
    FA_ITEM_SCALE_SLIDER = 12,
    FA_ITEM_RESET = 13,
    FA_ITEM_REFERENCE_VECTOR = 15,
    FA_ITEM_REFERENCE_PLANE = 16,
    FA_ITEM_SPIKE_LENGTH = 18,
    FA_ITEM_CONTOURS = 19,
    FA_ITEM_RESOLUTION = 60,
    FA_ITEM_FACET_EDGES = 61,
    FA_ITEM_REHIGHLIGHT = 62,
    FA_ITEM_REVERSE_NORMALS = 65,
    FA_ITEM_INTERIOR_POSITION = 66,
    FA_ITEM_LEGEND_LABEL = 68,
    FA_ITEM_LEGEND_MODE = 69,
    FA_ITEM_COLOUR_COUNT = 70,
    FA_ITEM_SELECTION = 75
};
