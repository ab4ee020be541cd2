// Snip Surface: the user picks one untrimmed single-face B-surface sheet and
// cuts it along a snip curve, keeping the region on the side of the pick,
// rebuilt as a new untrimmed B-surface (with the face's own degree and patch
// structure, or a chosen degree, patch count or tolerance). The snip curve
// comes from bounding curves or edges projected onto the face (along face
// normals, the view direction, a WCS axis or a vector) or from a plane (one
// selected or one defined on the fly). With Divide both regions become
// surfaces. The command shows the snip curve on the face (the imprint),
// previews the regions as animation objects and records the snip as a
// modify-surface feature of type 5 (earlier_release/surfaces/modifysrf_frame.h).
#pragma once

#include "earlier_release/surfaces/modifysrf_frame.h"
#include "frame/brevel_export.h"
#include "hxcore/types.h"
#include "hxeval/bsurf.h"
#include "hxfeature/frec.h"
#include "hxmodel/modifysrf_cores.h"

struct CM_profile;
struct DLG_cb_data_s;
struct MT_step_s;
struct QF_CURVE_struct_s;
struct QJUI_selection_s;

enum SNIPSRF_UI_step_t : int {
    SNIPSRF_UI_STEP_EDIT_FACE = 0,
    SNIPSRF_UI_STEP_BND_OBJECTS = 1,
    SNIPSRF_UI_STEP_PREVIEW = 2,
    SNIPSRF_UI_STEP_COUNT = 3,
};
enum SNIPSRF_project_along_t : int {
    SNIPSRF_PROJECT_FACE_NORMALS = 0,
    SNIPSRF_PROJECT_VIEW = 1,
    SNIPSRF_PROJECT_XC = 2,
    SNIPSRF_PROJECT_YC = 3,
    SNIPSRF_PROJECT_ZC = 4,
    SNIPSRF_PROJECT_VECTOR = 5,
};
enum SNIPSRF_refit_control_t : int {
    SNIPSRF_REFIT_AS_ORIGINAL = 0,
    SNIPSRF_REFIT_DEGREE_PATCHES = 1,
    SNIPSRF_REFIT_DEGREE_TOLERANCE = 2,
    SNIPSRF_REFIT_PATCHES_TOLERANCE = 3,
};
// How the snip curve is bounded: the filter of the bounding-object step.
enum SNIPSRF_bounding_t : int {
    SNIPSRF_BOUNDING_ANY = 1,
    SNIPSRF_BOUNDING_CURVE = 2,
    SNIPSRF_BOUNDING_EDGE = 3,
    SNIPSRF_BOUNDING_PLANE = 4,
};
// The snip type the host record keeps.
enum SNIPSRF_snip_type_t : int {
    SNIPSRF_SNIP_OBJECTS = 0,
    SNIPSRF_SNIP_CURVES = 1,
    SNIPSRF_SNIP_EDGES = 2,
    SNIPSRF_SNIP_SELECTED_PLANE = 3,
    SNIPSRF_SNIP_USER_PLANE = 4,
};

// The filters of the bounding-object step go by position: the bounding
// method is the position + 1.
inline constexpr int SNIPSRF_PLANE_FILTER = SNIPSRF_BOUNDING_PLANE - 1;

inline constexpr int SNIPSRF_MIN_DEGREE = 1;
inline constexpr int SNIPSRF_MAX_DEGREE = 24;
inline constexpr int SNIPSRF_MIN_PATCHES = 1;
inline constexpr int SNIPSRF_MAX_PATCHES = 999;
// The tolerance field holds what the feature's record holds (a 1,024-byte
// text), so a stored tolerance text opens whole and goes back unchanged.
inline constexpr int SNIPSRF_TEXT_SIZE = static_cast<int>(MODIFYSRF_TEXT_SIZE);

// Message codes (SNIPSRF_UI_display_msg) and the command's own failures.
inline constexpr int SNIPSRF_MSG_REPLACE_QUESTION = 6;
inline constexpr int SNIPSRF_MSG_NOT_CREATED = 7;
inline constexpr int SNIPSRF_MSG_MIN_DEGREE = 8;
inline constexpr int SNIPSRF_MSG_MAX_DEGREE = 9;
inline constexpr int SNIPSRF_MSG_MIN_PATCHES = 10;
inline constexpr int SNIPSRF_MSG_MAX_PATCHES = 11;
inline constexpr int SNIPSRF_ERR_SIDE = 670537;        // the side of the pick cannot be told
inline constexpr int SNIPSRF_ERR_REBUILD = 670961;     // the regions cannot be cut and rebuilt
inline constexpr int SNIPSRF_ERR_CONVERSION = 670974;  // the profile cannot become the feature's curve

// The dialog's values: set at the first start after the library is loaded;
// at every later start only a Vector Constructor choice falls back to Face
// Normals.
struct SNIPSRF_UI_settings_t {
    int project_along = SNIPSRF_PROJECT_FACE_NORMALS;
    int refit_control = SNIPSRF_REFIT_AS_ORIGINAL;
    int degree = 3;
    int patches = 1;
    char tolerance_text[SNIPSRF_TEXT_SIZE] = {};
    int divide = 0;
};

// The command record: the client data of every callback.
struct SNIPSRF_UI_data_t {
    SNIPSRF_UI_settings_t* dlg_item_data = nullptr;
    DLG_cb_data_s* dialog_data = nullptr;
    int snips_ui_undo_mark = 0;
    QJUI_selection_s* sel = nullptr;
    FEATURE_RECORD_p_t frec = nullptr;  // edit mode: the feature edited
    int create_mode = 1;
    int step = SNIPSRF_UI_STEP_EDIT_FACE;
    tag_t face = NULL_TAG;
    tag_t feature_face = NULL_TAG;   // edit mode: the feature's face
    BSURF_DATA* bsurface = nullptr;  // the face's, freshly evaluated (the command's)
    int bounding_method = SNIPSRF_BOUNDING_ANY;
    int profile_stale = 0;
    CM_profile* profile = nullptr;          // of the bounding objects
    CM_profile* feature_profile = nullptr;  // edit mode: the feature's
    QF_CURVE_struct_s* profile_curve = nullptr;  // the profile joined into one G1 curve
    double project_vec[3] = {};
    int keep_pick = 0;  // the face step reuses the stored pick (set by a commit)
    double pick_point_vdc[3] = {};
    tag_t pick_view = NULL_TAG;  // the view the pick was made in
    double pick_point_3d[3] = {};
    double pick_point_uv[2] = {};
    tag_t pick_point_tag = NULL_TAG;
    tag_t selected_plane = NULL_TAG;
    int user_defined_plane = 0;
    double plane_orig[3] = {};
    double plane_matrix[9] = {};  // rows; the third is the plane's normal
    int imprint_count = 0;
    tag_t* imprints = nullptr;    // host block
    QF_CURVE_struct_s* snip_curve = nullptr;
    // The kept region (the user's side) and, with Divide, the other one:
    // each a preview B-surface with the animation showing it.
    BSURF_DATA* kept_surface = nullptr;
    brevel::modifysrf::FacePreview kept_preview;
    BSURF_DATA* other_surface = nullptr;
    brevel::modifysrf::FacePreview other_preview;
    int loaded = 0;           // degree and patches loaded
    int snip_direction = 0;   // -1 while undetermined; non-zero: along U
    int region_side = -1;     // -1 while undetermined
    double second_tolerance = 0.0;
    int version = brevel::modifysrf::kNewFeatureVersion;  // surface-evaluation version
    int active_step = SNIPSRF_UI_STEP_EDIT_FACE;  // the steps item's value as the toolkit shows it
    int plane_method = 0;                          // the Plane Method item, 0 at every opening
    // The settings as they were when a preview was last made for them: a
    // change whose preview fails goes back to these.
    SNIPSRF_UI_settings_t last_good;
};

// Entries.
extern "C" BREVEL_API void SNIPSRF_UI_create();
int MODIFYSRF_5_edit(FEATURE_RECORD_p_t feature, int* status);

// The runner and the dialog.
void SNIPSRF_UI_run_dialog(FEATURE_RECORD_p_t feature, int* status);
void SNIPSRF_UI_create_dialog(SNIPSRF_UI_data_t* data, int* result);
// The three selection steps with their filters.
void SNIPSRF_UI_make_steps(MT_step_s steps[SNIPSRF_UI_STEP_COUNT]);
SNIPSRF_UI_settings_t* SNIPSRF_UI_ask_settings();
// Puts the edited feature's face and bounding objects (or plane) into the
// steps and enters the preview step; nothing in create mode.
void SNIPSRF_UI_preload_edit_steps(SNIPSRF_UI_data_t* data);

// Data.
void SNIPSRF_UI_init_settings(SNIPSRF_UI_data_t* data);
void SNIPSRF_UI_reset_client_data(SNIPSRF_UI_data_t* data);
void SNIPSRF_UI_load_from_feature(SNIPSRF_UI_data_t* data);
void SNIPSRF_UI_clean_client_data(SNIPSRF_UI_data_t* data);
void SNIPSRF_UI_print_client_data(SNIPSRF_UI_data_t* data);
// The objects the dialog's step holds now (none without a dialog).
int SNIPSRF_UI_ask_step_objects(const SNIPSRF_UI_data_t* data, int step, tag_t** objects);

// The face step, the bounding profile, the imprint and the projection.
void SNIPSRF_UI_manage_snip_face_selection(SNIPSRF_UI_data_t* data);
void SNIPSRF_UI_clear_pick(SNIPSRF_UI_data_t* data);
int SNIPSRF_UI_build_bounding_profile(SNIPSRF_UI_data_t* data);
void SNIPSRF_UI_delete_bounding_profile(SNIPSRF_UI_data_t* data);
void SNIPSRF_UI_delete_imprint(SNIPSRF_UI_data_t* data);
void SNIPSRF_UI_set_view_dir(SNIPSRF_UI_data_t* data);
void SNIPSRF_UI_draw_proj_vector(SNIPSRF_UI_data_t* data);
int SNIPSRF_UI_display_imprint(SNIPSRF_UI_data_t* data, bool draw_vector, bool show_messages);
// The tolerance text evaluated in the work part, with the second tolerance.
int SNIPSRF_UI_ask_tolerances(const SNIPSRF_UI_data_t* data, double tolerances[2]);

// Preview and commit.
void SNIPSRF_UI_begin_animation(SNIPSRF_UI_data_t* data);
void SNIPSRF_UI_end_animation(SNIPSRF_UI_data_t* data);
int SNIPSRF_UI_do_animation(SNIPSRF_UI_data_t* data, bool show_messages);
// The side of the pick and the snip direction, asked of the host while
// either is undetermined (a side the user switched stays).
int SNIPSRF_UI_decide_side(SNIPSRF_UI_data_t* data);
// Loads degree and patches in the snip direction: from the kept-region
// preview once loaded, else from the face's surface under "As Original".
void SNIPSRF_UI_load_degree_and_patches(SNIPSRF_UI_data_t* data);
int SNIPSRF_UI_fill_core_data(const SNIPSRF_UI_data_t* data, SNIPSRF_data_t* core);
// The creation loop of one region: 0, or the failure (6 when the user
// declined a new surface, 7 when none could be made); *made is the feature
// a success made (NULL_TAG for a replaced face).
int SNIPSRF_UI_create_surface(SNIPSRF_UI_data_t* data, SNIPSRF_data_t* core, int as_new, tag_t* made);
int SNIPSRF_UI_apply_snip(SNIPSRF_UI_data_t* data, int ok);
