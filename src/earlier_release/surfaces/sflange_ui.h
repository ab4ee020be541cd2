// Silhouette Flange: a pipe along base curves lying on base faces (or along
// an existing flange, for the gap types) and a flange sheet leaving it with
// a length and an angle, or a radius, that vary along the spine by laws.
// The settings record that survives from run to run, the command record
// every callback receives, the entries, and the operations the command's
// modules share (data, messages, flow, checks, previews, laws, dialog).
#pragma once

#include <cstdint>

#include "frame/brevel_export.h"
#include "handles/gls.h"
#include "hxcore/types.h"
#include "hxdialog/mt.h"
#include "hxfeature/frec.h"
#include "hxmodelgeom/sflange.h"
#include "hxmodelgeom/sflange_parms.h"
#include "hxsteps/sc_collector.h"
#include "hxuihelp/ui_dirr.h"

struct BSURF_DATA;
struct CM_profile;
struct QF_CURVE_struct_s;
struct SURF;
namespace Norvik {
class MODL_law;
}

inline constexpr int SFLANGE_UI_TEXT_SIZE = 1025;
inline constexpr int SFLANGE_UI_DATA_VERSION = 44;
inline constexpr int SFLANGE_UI_DIALOG_CREATE = 5631;
inline constexpr int SFLANGE_UI_DIALOG_EDIT = 5632;
inline constexpr int SFLANGE_UI_DELETE_KEY = 2048;
inline constexpr int SFLANGE_UI_ITEM_COUNT = 37;
inline constexpr int SFLANGE_UI_STEP_COUNT = 5;
inline constexpr const char* SFLANGE_UI_MARK = "Silhouette Flange";
inline constexpr const char* SFLANGE_UI_CREATE_MARK = "Silhouette Flange Create Frec";

enum SFLANGE_ui_type_t : int { SFLANGE_BASIC = 0, SFLANGE_ABSOLUTE_GAP = 1, SFLANGE_VISUAL_GAP = 2 };
enum SFLANGE_ui_direction_t : int {
    SFLANGE_FACE_NORMAL = 0,
    SFLANGE_VECTOR = 1,
    SFLANGE_NORMAL_DRAFT = 2,
    SFLANGE_VECTOR_DRAFT = 3,
};
enum SFLANGE_ui_output_t : int { SFLANGE_BLEND_AND_FLANGE = 0, SFLANGE_PIPE_ONLY = 1, SFLANGE_FLANGE_ONLY = 2 };
enum SFLANGE_ui_step_t : int {
    SFLANGE_STEP_BASE_CURVE = 0,
    SFLANGE_STEP_PARENT = 1,
    SFLANGE_STEP_BASE_FACES = 2,
    SFLANGE_STEP_DIRECTION = 3,
    SFLANGE_STEP_SHAPE = 4,
};

// Items of the dialog.
enum SFLANGE_ui_item_t : int {
    SFLANGE_ITEM_TYPE = 0,
    SFLANGE_ITEM_SELECTION = 1,
    SFLANGE_ITEM_STEPS = 2,
    SFLANGE_ITEM_DIRECTION = 4,
    SFLANGE_ITEM_DIRECTION_MENU = 5,
    SFLANGE_ITEM_RADIUS = 6,
    SFLANGE_ITEM_GAP = 7,
    SFLANGE_ITEM_LAW_MODE = 9,
    SFLANGE_ITEM_REVERSE_SIDE = 10,
    SFLANGE_ITEM_REVERSE_DIRECTION = 11,
    SFLANGE_ITEM_BASE_CONTINUITY = 13,
    SFLANGE_ITEM_BASE_LEAD_IN = 14,
    SFLANGE_ITEM_BASE_SLIDER = 15,
    SFLANGE_ITEM_FLANGE_CONTINUITY = 16,
    SFLANGE_ITEM_FLANGE_LEAD_IN = 17,
    SFLANGE_ITEM_FLANGE_SLIDER = 18,
    SFLANGE_ITEM_OUTPUT = 20,
    SFLANGE_ITEM_TRIM = 21,
    SFLANGE_ITEM_MERGE = 22,
    SFLANGE_ITEM_EXTEND = 23,
    SFLANGE_ITEM_CREATE_CURVES = 24,
    SFLANGE_ITEM_SHOW_PREVIEW = 26,
    SFLANGE_ITEM_SHOW_PIPE = 27,
    SFLANGE_ITEM_MORE_OPTIONS = 28,
    SFLANGE_ITEM_OPTIONS_SEPARATOR = 29,
    SFLANGE_ITEM_DISTANCE_TOLERANCE = 30,
    SFLANGE_ITEM_ANGLE_TOLERANCE = 31,
};

// The dialog's values, kept from run to run while the host runs.
struct SFLANGE_ui_settings_t {
    int flange_type;
    int direction_method;
    char radius_text[SFLANGE_UI_TEXT_SIZE];
    char gap_text[SFLANGE_UI_TEXT_SIZE];
    int more_options;
    int law_mode;  // 0 length and angle, 1 radius
    int base_continuity;
    int base_lead_in;
    int base_lead_in_slider;
    int flange_continuity;
    int flange_lead_in;
    int flange_lead_in_slider;
    char distance_tolerance_text[SFLANGE_UI_TEXT_SIZE];
    char angle_tolerance_text[SFLANGE_UI_TEXT_SIZE];
    int output;
    int trim_base_faces;
    int merge_faces;
    int extend_flange;
    int create_curves;
    int show_preview;
    int show_pipe;
    int curve_rule;
    int face_rule;
};

// The command record, on the runner's stack for one command.
struct SFLANGE_ui_data_t {
    SFLANGE_ui_settings_t* settings;
    DLG_cb_data_s* dialog;
    int undo_mark;
    QJUI_selection_s* selection;
    Norvik::FEATURE_RECORD* feature;
    int data_version;
    int is_edit;
    int step;
    UI_DIRR_options_s direction_options;
    UI_DIRR_frame_s* direction_frame;
    tag_t direction;
    int direction_sign;
    int side_sign;
    double radius;
    double gap;
    double distance_tolerance;
    double chaining_tolerance;
    double angle_tolerance;
    SC_section* section;
    CM_profile* profile;
    int section_curve_count;
    QF_CURVE_struct_s* base_curve;
    tag_t* parents;  // the step's own, or one loaded for edit (parents_owned)
    int parent_count;
    tag_t base_collector;
    tag_t* base_faces;  // host allocator
    int base_face_count;
    tag_t reference_collector;
    tag_t* reference_faces;  // host allocator
    int reference_face_count;
    Norvik::MODL_law* length_law;
    Norvik::MODL_law* angle_law;
    Norvik::MODL_law* radius_law;
    int length_runtime_law;
    int angle_runtime_law;
    int radius_runtime_law;
    std::uint8_t selection_changed;
    int nearest_face;
    double curve_midpoint[3];
    std::uint8_t lost_face;
    GLS_client_s length_angle_client;
    GLS_client_s radius_client;
    std::uint8_t radius_mode, recompute, radius_client_used, length_angle_ready, radius_ready;
    std::uint8_t length_angle_refresh, radius_refresh;
    std::uint8_t curve_ok, base_faces_ok, reference_faces_ok, parent_ok, inputs_complete;
    std::uint8_t cleaned_up, flange_preview_blanked, pipe_preview_blanked;
    int blocking_message;
    tag_t* trim_previews;  // host allocator
    int trim_preview_count;
    tag_t sewn_sheet;  // kernel
    QF_CURVE_struct_s* spine;
    tag_t centre_line_curve;
    tag_t silhouette_curve;
    SFLANGE_data_t* api_data;
    BSURF_DATA* pipe_surface;
    SURF* pipe_surface_header;
    tag_t pipe_preview;
    BSURF_DATA* flange_surface;
    SURF* flange_surface_header;
    tag_t flange_preview;
    tag_t flange_preview_sheet;
    tag_t preview_face;
    tag_t touch_edge;
    // Ours: the collector settings the steps enable, whether the parents
    // array is the command's (loaded for edit), and the body blanked in
    // place of the edited feature's.
    UI_SC_data_s collector_data;
    std::uint8_t parents_owned;
    std::uint8_t laws_owned;
    std::uint8_t base_bodies_blanked;  // the trim previews stand in for the base faces' bodies  // the three laws were made by the command and given to no feature yet
    tag_t blanked_feature_body;
};

// Menu entry: the command in create mode.
extern "C" BREVEL_API void SFLANGE_ui_create_dialog();
// Edit entry (sheet_editing/sheet_edit_hooks.h declares it too): *result
// gets the runner's result; 0, or an error with no dialog for a feature
// that is not a silhouette flange or no result.
BREVEL_API int SFLANGE_ui_edit_dialog(Norvik::FEATURE_RECORD* feature, int* result);
// The edit registration of silhouette flange features.
void SFLANGE_init_ui_method();

// ---- data (sflange_ui_data.cpp) ----------------------------------------------
SFLANGE_ui_settings_t& SFLANGE_ui_settings();
bool SFLANGE_ui_first_run();
void SFLANGE_ui_set_defaults();
int SFLANGE_ui_init_data(SFLANGE_ui_data_t* data);
int SFLANGE_ui_load_feature(SFLANGE_ui_data_t* data);
int SFLANGE_ui_fill_api_data(SFLANGE_ui_data_t* data);
void SFLANGE_ui_free_laws(SFLANGE_ui_data_t* data);
void SFLANGE_ui_set_law_tolerances(SFLANGE_ui_data_t* data);
double SFLANGE_ui_read_radius(const SFLANGE_ui_data_t* data);
double SFLANGE_ui_read_gap(const SFLANGE_ui_data_t* data);
double SFLANGE_ui_read_distance_tolerance(const SFLANGE_ui_data_t* data);
double SFLANGE_ui_read_angle_tolerance(const SFLANGE_ui_data_t* data);
// The four expression texts go into the host record's buffers, a byte
// shorter than the dialog's fields: the label of the first that does not
// fit, null when all do.
const char* SFLANGE_ui_overlong_text(const SFLANGE_ui_settings_t& settings);
// The same check for the dialog: a text that does not fit is refused with
// its message, naming the field (false); nothing else changes.
bool SFLANGE_ui_texts_fit(SFLANGE_ui_data_t* data);
// What the record fill and the reread of the values answer for such a text
// (no code of the message table: the check shows its own message).
inline constexpr int SFLANGE_UI_ERR_TEXT_TOO_LONG = 100;
// The constant flange length of the work part's units (20 metric, 1 inch).
double SFLANGE_ui_constant_length();
// A curve record through points of the base curve (an evaluator of the
// host's profile conversion), as the host record's curves are kept; null
// without a curve or memory. Released with evcrvf.
QF_CURVE_struct_s* SFLANGE_ui_points_of(const QF_CURVE_struct_s* evaluator);
// The base curve's point (0..2) and unit tangent (3..5) at the share of its
// parameter range; false when it cannot be evaluated.
bool SFLANGE_ui_base_curve_at(const QF_CURVE_struct_s* evaluator, double share, double out[6]);
// The base faces' kernel tags in order (0 for a face without one).
void SFLANGE_ui_kernel_faces(const tag_t* faces, int count, tag_t* kernel);

// ---- messages (sflange_ui_msg.cpp) --------------------------------------------
void SFLANGE_ui_raise_message(SFLANGE_ui_data_t* data, int code, int box);
void SFLANGE_ui_show_message_box(const char* const lines[2], int count, const char* title, int box);
void SFLANGE_ui_update_navigation_access(SFLANGE_ui_data_t* data);
int SFLANGE_ui_map_load_error(int error);
int SFLANGE_ui_map_pipe_error(SFLANGE_ui_data_t* data, int error);
int SFLANGE_ui_map_flange_error(int error);
// The zero-lead-in status rule for the base (blocking 28) or the flange
// (29) transition; true when it applied.
bool SFLANGE_ui_check_zero_lead_in(SFLANGE_ui_data_t* data, bool flange);

// ---- flow (sflange_ui_run.cpp) --------------------------------------------------
int SFLANGE_ui_run(Norvik::FEATURE_RECORD* feature);
int SFLANGE_ui_dialog_up_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
int SFLANGE_ui_ok_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
int SFLANGE_ui_apply_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
int SFLANGE_ui_create_feature(SFLANGE_ui_data_t* data);
int SFLANGE_ui_edit_feature(SFLANGE_ui_data_t* data);
void SFLANGE_ui_update_collectors(SFLANGE_ui_data_t* data);
void SFLANGE_ui_transfer_face_data(SFLANGE_ui_data_t* data);
void SFLANGE_ui_preselect(SFLANGE_ui_data_t* data);
void SFLANGE_ui_clean_up(SFLANGE_ui_data_t* data);
int SFLANGE_ui_reread_values(SFLANGE_ui_data_t* data);
// Cancel: collectors off, clean-up, back to the mark, the lists deleted.
void SFLANGE_ui_cancel(SFLANGE_ui_data_t* data);

// ---- checks (sflange_ui_checks.cpp) ----------------------------------------------
int SFLANGE_ui_validate_step(SFLANGE_ui_data_t* data, bool show);
int SFLANGE_ui_build_base_curve(SFLANGE_ui_data_t* data);
int SFLANGE_ui_check_smooth_faces(SFLANGE_ui_data_t* data, bool base);
int SFLANGE_ui_load_parent(SFLANGE_ui_data_t* data);
int SFLANGE_ui_check_reference_direction(SFLANGE_ui_data_t* data);
int SFLANGE_ui_check_view_direction(SFLANGE_ui_data_t* data);
int SFLANGE_ui_sew_base_faces(SFLANGE_ui_data_t* data);
int SFLANGE_ui_find_pipe_side(SFLANGE_ui_data_t* data, bool* both_sides);
void SFLANGE_ui_set_default_side(SFLANGE_ui_data_t* data);
int SFLANGE_ui_check_parent_side(const SFLANGE_data_t* record);
// The direction object's vector; false without one.
bool SFLANGE_ui_direction_vector(const SFLANGE_ui_data_t* data, double vector[3]);

// ---- previews (sflange_ui_preview.cpp) ----------------------------------------------
void SFLANGE_ui_rebuild_preview(SFLANGE_ui_data_t* data, bool new_pipe, bool new_sheet);
int SFLANGE_ui_create_pipe(SFLANGE_ui_data_t* data);
int SFLANGE_ui_update_flange(SFLANGE_ui_data_t* data);
void SFLANGE_ui_update_all(SFLANGE_ui_data_t* data);
void SFLANGE_ui_ensure_previews(SFLANGE_ui_data_t* data);
int SFLANGE_ui_make_preview_face(SFLANGE_ui_data_t* data);
int SFLANGE_ui_ask_preview_color(SFLANGE_ui_data_t* data);
void SFLANGE_ui_set_preview_display(SFLANGE_ui_data_t* data, tag_t preview);
void SFLANGE_ui_blank_feature_body(SFLANGE_ui_data_t* data, bool blank);
int SFLANGE_ui_create_flange_preview(SFLANGE_ui_data_t* data);
tag_t SFLANGE_ui_get_touch_edge_eid(tag_t face);
int SFLANGE_ui_ask_boundary_side(tag_t kernel_face, tag_t kernel_edge);
void SFLANGE_ui_show_angle_labels(SFLANGE_ui_data_t* data, bool on_spine);
void SFLANGE_ui_delete_previews(SFLANGE_ui_data_t* data);
int SFLANGE_ui_trim_base(SFLANGE_ui_data_t* data, bool flag);
void SFLANGE_ui_blank_base_bodies(SFLANGE_ui_data_t* data, bool blank);
void SFLANGE_ui_show_trim_previews(SFLANGE_ui_data_t* data);
void SFLANGE_ui_delete_trim_previews(SFLANGE_ui_data_t* data);
void SFLANGE_delete_pipe_cline(SFLANGE_ui_data_t* data);
// The runtime laws the command made for its previews, given back.
void SFLANGE_ui_free_runtime_laws(SFLANGE_ui_data_t* data);
void SFLANGE_update_gls_curves(SFLANGE_ui_data_t* data);
// Create Curves at OK and Apply: the silhouette curve of the flange as made
// without laws, then both curves rebuilt as the output-quintic default says.
void SFLANGE_ui_make_silhouette_curve(SFLANGE_ui_data_t* data);
void SFLANGE_ui_rebuild_output_curves(SFLANGE_ui_data_t* data);
// The record's silhouette curve as the curve object shows it.
const QF_CURVE_struct_s* SFLANGE_ui_shown_silhouette(const SFLANGE_data_t* record);

// ---- law handles (sflange_ui_laws.cpp) -----------------------------------------------
void SFLANGE_manage_gls_activation(void* data);
void SFLANGE_manage_gls_deactivation(void* data);
void SFLANGE_ui_change_law_mode(SFLANGE_ui_data_t* data);
void SFLANGE_ui_activate_length_angle(SFLANGE_ui_data_t* data);
void SFLANGE_ui_activate_radius(SFLANGE_ui_data_t* data);
int SFLANGE_ui_create_end_systems(SFLANGE_ui_data_t* data, bool radius_client);
void SFLANGE_ui_prepare_clients(SFLANGE_ui_data_t* data);
int SFLANGE_ui_make_laws(SFLANGE_ui_data_t* data);
void SFLANGE_ui_set_radius_start_value(SFLANGE_ui_data_t* data);
int SFLANGE_ui_delete_system_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);

// ---- dialog (sflange_ui_dlg.cpp) ---------------------------------------------------
void SFLANGE_ui_run_dialog(SFLANGE_ui_data_t* data, int* result);
void SFLANGE_ui_enter_step(SFLANGE_ui_data_t* data, int step, bool show);
void SFLANGE_ui_update_visibility(SFLANGE_ui_data_t* data);
void SFLANGE_ui_update_sensitivity(SFLANGE_ui_data_t* data);
void SFLANGE_ui_update_trim_access(SFLANGE_ui_data_t* data);
void SFLANGE_ui_setup_direction_step(SFLANGE_ui_data_t* data);
void SFLANGE_ui_construct_direction(SFLANGE_ui_data_t* data);
void SFLANGE_ui_set_item_int(SFLANGE_ui_data_t* data, int item, int value);
void SFLANGE_ui_set_item_text(SFLANGE_ui_data_t* data, int item, const char* text);
// The objects a step holds (host allocator, SM_free); 0 without.
int SFLANGE_ui_step_objects(SFLANGE_ui_data_t* data, int step, tag_t** objects);
