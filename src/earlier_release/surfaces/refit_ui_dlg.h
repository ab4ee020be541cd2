// Refit Face: the user picks one B-surface face and has the host rebuild its
// surface with a new degree and patch structure, or to a tolerance, pulled
// toward target objects (faces, curves, facet bodies, points) within a
// checking distance and along a fit direction, with continuity kept at the
// chosen boundaries. The command previews the refit over the face, shows the
// largest and the average deviation, and records it as a modify-surface
// feature of type 6 (earlier_release/surfaces/modifysrf_frame.h).
#pragma once

#include "earlier_release/surfaces/modifysrf_frame.h"
#include "frame/brevel_export.h"
#include "hxcore/array_area.h"
#include "hxeval/bsurf.h"
#include "hxfeature/frec.h"
#include "hxmodel/modifysrf_cores.h"

struct DLG_cb_data_s;
struct MT_step_s;
struct QJUI_selection_s;

enum REFIT_control_t : int {
    REFIT_CONTROL_DEGREE_PATCHES = 0,
    REFIT_CONTROL_DEGREE_TOLERANCE = 1,
    REFIT_CONTROL_PATCHES_TOLERANCE = 2,
    REFIT_CONTROL_KEEP_PARAMETERIZATION = 3,
};
enum REFIT_direction_t : int { REFIT_DIRECTION_UV = 0, REFIT_DIRECTION_U = 1, REFIT_DIRECTION_V = 2 };
enum REFIT_fit_direction_t : int {
    REFIT_FIT_NONE = 0,
    REFIT_FIT_X = 1,
    REFIT_FIT_Y = 2,
    REFIT_FIT_Z = 3,
    REFIT_FIT_VIEW = 4,
    REFIT_FIT_VECTOR = 5,
};
enum REFIT_step_t : int { REFIT_STEP_FACE = 0, REFIT_STEP_TARGETS = 1, REFIT_STEP_PREVIEW = 2, REFIT_STEP_COUNT = 3 };

inline constexpr int REFIT_MIN_DEGREE = 1;
inline constexpr int REFIT_MAX_DEGREE = 24;
inline constexpr int REFIT_MAX_PATCHES = 999;
inline constexpr int REFIT_TEXT_SIZE = 136;
// Codes of the refit the command words itself.
inline constexpr int REFIT_ERR_MULTIPLE_PATCHES = 101;  // degree 1 with several patches
inline constexpr int REFIT_ERR_NO_ENTITY = 301;
inline constexpr int REFIT_ERR_NOTHING_TO_BLEND = 2;
// The dialog result with which the fit direction's vector constructor runs.
inline constexpr int REFIT_VECTOR_CONSTRUCTOR_RESPONSE = 15;

// The dialog's values. `control` and `direction` keep the user's last value
// from one command to the next; every other field gets its start value at
// every start.
struct REFIT_UI_settings_t {
    int control = REFIT_CONTROL_DEGREE_PATCHES;
    int direction = REFIT_DIRECTION_UV;
    int u_degree = 3;
    int u_patches = 1;
    int v_degree = 3;
    int v_patches = 1;
    int fit_direction = REFIT_FIT_NONE;
    double max_distance = 10.0;
    int all = 0;
    int u_min = 0, u_max = 0, v_min = 0, v_max = 0;  // 0 Free, 1 G0, 2 G1, 3 G2
    double tolerance = 0.0;
    double smoothing_factor = 0.0;           // 0 to 100
    double modification_percentage = 100.0;  // 0 to 100
    double max_deviation = 0.0;
    double average_deviation = 0.0;
    int preview = 0;
    char tolerance_text[REFIT_TEXT_SIZE] = {};
};

// The command record: the client data of every callback.
struct REFIT_UI_data_t {
    QJUI_selection_s* selection = nullptr;
    REFIT_UI_settings_t* settings = nullptr;
    DLG_cb_data_s* dialog = nullptr;
    int dialog_mark = 0;
    int step = REFIT_STEP_FACE;
    int fit_direction_defined = 0;
    int previous_fit_direction = REFIT_FIT_NONE;
    // The fit direction the record's values were made for: the item writes
    // its new value into the settings before its callback hears of it.
    int fit_direction_in_force = REFIT_FIT_NONE;
    tag_t fit_direction_vector = NULL_TAG;
    double fit_direction_components[3] = {};
    double fit_transformation[9] = {};
    ARRAY_area_s targets{0, 1, 0, nullptr};  // tags, a host block grown one at a time
    DATA_POINT_INFO* data_points = nullptr;  // the host's, from the last preview
    FEATURE_RECORD_p_t feature = nullptr;    // edit mode: the feature edited
    tag_t curve = NULL_TAG;  // not offered: a preselected curve is not taken
    // The face (NULL_TAG: none loaded) with the frame's preview of it.
    brevel::modifysrf::FacePreview preview;
    BSURF_DATA* base = nullptr;               // private copy of the face's B-surface
    BSURF_DATA* host_base_result = nullptr;   // from the last preview
    BSURF_DATA* host_refit_result = nullptr;  // from the last preview
    // Targets were collected on entering the preview step.
    bool targets_collected = false;
    // The steps item's active step, as the toolkit shows it.
    int active_step = REFIT_STEP_FACE;
    int host_item_value = 0;  // the value of the dialog's item 41
    // The largest and the average deviation as the two labels show them.
    char max_deviation_text[32] = "0.000000";
    char average_deviation_text[32] = "0.000000";
};

// Entries.
extern "C" BREVEL_API void REFIT_UI_dialog();
int MODIFYSRF_6_edit(FEATURE_RECORD_p_t feature, int* status);

// The runner and the dialog.
void REFIT_UI_run_dialog(FEATURE_RECORD_p_t feature, int* status);
void REFIT_UI_create_dialog(REFIT_UI_data_t* data, int* result);
REFIT_UI_settings_t* REFIT_UI_ask_settings();
// The three selection steps with their filters, and the face step's
// selection set-up (only faces can be picked).
void REFIT_UI_make_steps(MT_step_s steps[REFIT_STEP_COUNT]);
void REFIT_UI_select_faces_only(REFIT_UI_data_t* data);
// Sets the dialog mark "Refit" (the start of the command, or the last Apply).
void REFIT_UI_set_dialog_mark(REFIT_UI_data_t* data);
// The second tolerance, which no item shows.
double REFIT_UI_ask_second_tolerance();

// Data, preview and commit.
void REFIT_UI_init_client_data(REFIT_UI_data_t* data);
// The host record of the command's values; its target record is a host
// block REFIT_UI_free_core_data frees.
REFIT_CORE_data_t REFIT_UI_fill_core_data(const REFIT_UI_data_t* data);
void REFIT_UI_free_core_data(REFIT_CORE_data_t* core);
void REFIT_UI_load_settings(REFIT_UI_data_t* data);
// Loads the newest face picked in the face step: validated, its B-surface
// copied as base, the degrees and patches read from it. True when loaded.
bool REFIT_UI_load_face(REFIT_UI_data_t* data, tag_t face);
// Reads the degree and patch values of `direction` (UV: all four) from the base.
void REFIT_UI_load_degrees(REFIT_UI_data_t* data, int direction);
// The refit direction's rule: for U (V) the V (U) degree and patches go
// back to the face's own while the user's U (V) values stay. True when the
// values were reloaded (U or V).
bool REFIT_UI_apply_direction(REFIT_UI_data_t* data);
// Applies the fit direction just chosen; `previous` is the one before.
void REFIT_UI_set_fit_direction(REFIT_UI_data_t* data, int previous);
// The vector constructor the dialog closed for: a vector defines the fit
// direction, none puts `previous` back.
void REFIT_UI_construct_fit_vector(REFIT_UI_data_t* data, int previous);
// Replaces the targets by `count` objects, each on edited-object list 1.
void REFIT_UI_collect_targets(REFIT_UI_data_t* data, int count, const tag_t* objects);
void REFIT_UI_begin_animation(REFIT_UI_data_t* data);
void REFIT_UI_end_animation(REFIT_UI_data_t* data);
int REFIT_UI_do_animation(REFIT_UI_data_t* data);
int REFIT_UI_apply_percentage(REFIT_UI_data_t* data, DLG_cb_data_s* dialog, bool with_deviation);
void REFIT_UI_preview(REFIT_UI_data_t* data, DLG_cb_data_s* dialog);
int REFIT_execution(REFIT_UI_data_t* data);
// Clamps the degrees into 1..24 and the patch counts to at least 1.
void REFIT_UI_clamp(REFIT_UI_settings_t* settings);
// Shows the message of a refit code ("Refit Face Criteria").
void REFIT_UI_report(int code);
// Formats a deviation as its label shows it.
void REFIT_UI_format_deviation(double deviation, char* text, int size);
// Takes face and targets off the edited-object lists and frees what the
// command holds of them: base, host results, targets, data points.
void REFIT_UI_release(REFIT_UI_data_t* data);
