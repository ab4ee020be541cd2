// Match Edge: the designer changes one untrimmed B-surface face so that one
// of its boundary edges (the edit edge) follows a target — edges, a face,
// curves or a datum plane — with the continuity, degrees, patch counts and
// pole-movement rules chosen in the dialog. The command leads through four
// selection steps (edit edge, targets, preview, match direction), previews
// the matched surface over the face, and records it as a modify-surface
// feature of type 3, as the face's new geometry or as a new body.
#pragma once

#include <vector>

#include "frame/brevel_export.h"
#include "hxcore/types.h"
#include "hxeval/bsurf.h"
#include "hxfeature/frec.h"
#include "hxmodel/ffu_move_pole.h"
#include "hxmodel/modifysrf_cores.h"
#include "hxuihelp/ui_dirr.h"
#include "earlier_release/surfaces/modifysrf_frame.h"

struct DLG_cb_data_s;
struct QJUI_selection_s;
struct UI_DIRR_frame_s;
struct CM_profile;
namespace Norvik::OM {
class AutoSet;
}

enum MEDGE_UI_step_t : int {
    MEDGE_STEP_EDIT_EDGE = 0,
    MEDGE_STEP_TARGETS = 1,
    MEDGE_STEP_PREVIEW = 2,
    MEDGE_STEP_DIRECTION = 3,
};
enum MEDGE_UI_method_t : int {
    MEDGE_EDGE_TO_EDGE = 0,
    MEDGE_EDGE_TO_FACE = 1,
    MEDGE_EDGE_TO_CURVE = 2,
    MEDGE_EDGE_TO_DATUM = 3,
};
enum MEDGE_UI_move_poles_t : int {
    MEDGE_MOVE_NORMAL = 0,
    MEDGE_MOVE_PROJECT = 1,
    MEDGE_MOVE_FIX_START = 2,
    MEDGE_MOVE_FIX_END = 3,
    MEDGE_MOVE_FIX_BOTH = 4,
    MEDGE_MOVE_ALONG_XC = 5,
    MEDGE_MOVE_ALONG_YC = 6,
    MEDGE_MOVE_ALONG_ZC = 7,
    MEDGE_MOVE_ALONG_VECTOR = 8,
};
// Start constraints (item 36); the end's (item 39) count one more, from Linked.
enum MEDGE_UI_start_constraint_t : int {
    MEDGE_START_FREE = 0,
    MEDGE_START_PERPENDICULAR = 1,
    MEDGE_START_ISO_U = 2,
    MEDGE_START_ISO_V = 3,
    MEDGE_START_ADJACENT = 4,
};
enum MEDGE_UI_end_constraint_t : int {
    MEDGE_END_LINKED = 0,
    MEDGE_END_FREE = 1,
    MEDGE_END_PERPENDICULAR = 2,
    MEDGE_END_ISO_U = 3,
    MEDGE_END_ISO_V = 4,
    MEDGE_END_ADJACENT = 5,
};
enum MEDGE_UI_handle_type_t : int {
    MEDGE_HANDLE_MIDDLE = 0,
    MEDGE_HANDLE_START = 1,
    MEDGE_HANDLE_END = 2,
    MEDGE_HANDLE_DEPTH = 3,
    MEDGE_HANDLE_EDGE_MARKER = 4,
};

inline constexpr int MEDGE_MIN_DEGREE = 1;
inline constexpr int MEDGE_MAX_DEGREE = 24;
inline constexpr int MEDGE_MAX_PATCHES = 100;  // where the spin items stop
inline constexpr int MEDGE_SURFACE_VERSION = 44;
// Dialog results that close the dialog for a direction construction.
inline constexpr int MEDGE_MATCH_DIRECTION_RESPONSE = 10;
inline constexpr int MEDGE_POLE_DIRECTION_RESPONSE = 31;

// The dialog's items by position.
namespace medge_item {
enum : int {
    STEPS = 1, KEEP_SELECTED = 2, EDIT_POLE = 3, METHOD = 6, SPECIFY = 9, MATCH_DIRECTION = 10, RESET = 13,
    G0 = 17, G0_LABEL = 18, G1 = 19, G1_LABEL = 20, G2 = 21, G2_LABEL = 22, G3 = 23, G3_LABEL = 24,
    MOVE_POLES = 28, EXACT = 29, END_TO_END = 30, POLE_DIRECTION = 31, START_LABEL = 35, START = 36,
    START_LOCK = 37, END_LABEL = 38, END = 39, END_LOCK = 40, OPPOSITE = 43, EDGE_DEGREE = 47, EDGE_PATCHES = 48,
    SHAPE_CONTROL = 51, DEPTH_DEGREE = 54, DEPTH_PATCHES = 55, SHAPE_GROUP = 57, RANGE_LABEL = 58, RANGE = 59,
    DEPTH_LABEL = 60, DEPTH = 61, SKEW_LABEL = 62, SKEW = 63, SELECTION = 65, START_CB = 66, APPLY = 67,
    BUTTONS = 68,
};
inline constexpr int kCount = 69;
}  // namespace medge_item

// Host codes of the command.
inline constexpr int MEDGE_ERR_NO_POLE_DIRECTION = 670078;
inline constexpr int MEDGE_ERR_PROFILE_CURVE = 671432;
inline constexpr int MEDGE_ERR_NOT_TANGENT = 670969;
inline constexpr int MEDGE_ERR_LOAD_TARGETS = 670974;
inline constexpr int MEDGE_ERR_COMPUTATION = 670961;

// The dialog's values, one static record while the host application runs:
// the fields of the kept table survive from one run to the next, the others
// get their start value at every start (MEDGE_UI_init_options).
struct MEDGE_UI_options_t {
    int step;
    int keep_selected;
    int method;
    int specify_direction;
    int g0, g1, g2, g3;
    int move_poles;
    int exact;
    int end_to_end;
    int edit_pole;
    int start_constraint;
    int start_lock;
    int end_constraint;
    int end_lock;
    int opposite;
    int edge_degree;
    int edge_patches;
    int depth_degree;
    int depth_patches;
    int shape_control;
    double range;
    int range_set_by_user;
    double depth;
    double skew;
    unsigned char step_sensitivity[4];
    int snap_toggles;
};

// What a handle draws, a block the command owns beside the handle's display
// object: the point and, for a vector handle, its direction, both in the
// displayed part's coordinates.
struct MEDGE_UI_handle_geometry_s {
    double point[3];
    double vector[3];
};
static_assert(sizeof(MEDGE_UI_handle_geometry_s) == 48, "the host's handle geometry block is 48 bytes");

// A handle: its display object, whether it may be dragged now, and its
// geometry block (host memory, freed by MEDGE_UI_delete_handle_data).
struct MEDGE_UI_handle_s {
    tag_t object = NULL_TAG;
    int draggable = 1;
    MEDGE_UI_handle_geometry_s* geometry = nullptr;
};

// One editable pole of pole editing (its point handle), and one segment
// joining two neighbouring editable poles of a row.
struct MEDGE_UI_pole_s {
    tag_t object = NULL_TAG;
    int i = 0, j = 0;  // along the first and the second direction
    double point[3] = {};
};
struct MEDGE_UI_segment_s {
    tag_t object = NULL_TAG;
    int i[2] = {}, j[2] = {};  // its two poles
};

// The command record, on the runner's stack, client data of every callback.
struct MEDGE_UI_data_t {
    MEDGE_UI_options_t* options = nullptr;
    QJUI_selection_s* selection = nullptr;
    DLG_cb_data_s* dialog = nullptr;
    UI_DIRR_options_s match_direction_options{};
    UI_DIRR_frame_s* match_direction_frame = nullptr;
    UI_DIRR_options_s pole_direction_options{};
    UI_DIRR_frame_s* pole_direction_frame = nullptr;
    int step = MEDGE_STEP_EDIT_EDGE;
    int edge_handles_shown = 0;
    int depth_handle_shown = 0;
    int undo_mark = 0;
    int edge_side = 0;
    tag_t edit_edge = NULL_TAG;
    int edge_info = 0;
    tag_t parent_face = NULL_TAG;
    tag_t parent_kernel_face = NULL_TAG;
    BSURF_DATA* parent_surface = nullptr;
    FEATURE_RECORD_p_t parent_feature = nullptr;
    BSURF_DATA* result_surface = nullptr;
    // The animation surface and object of the preview.
    brevel::modifysrf::FacePreview preview;
    unsigned char picked_via_face = 1;
    // The target set the command holds (the stand-in's entities are no
    // object-manager objects, so the set object lives beside their tags).
    Norvik::OM::AutoSet* target_set = nullptr;
    std::vector<tag_t> targets;
    std::vector<tag_t> loaded_targets;
    int match_direction_active = 0;
    tag_t match_direction = NULL_TAG;
    int pole_direction_active = 0;
    tag_t pole_direction = NULL_TAG;
    tag_t handle_group = NULL_TAG;
    MEDGE_UI_handle_s handles[5];
    tag_t dragged_handle = NULL_TAG;
    int fixed_handle_colour = 12;
    int periodic = 0;
    MATCH_E_data_t* match_data = nullptr;
    int create_mode = 1;
    FEATURE_RECORD_p_t feature = nullptr;
    CM_profile* loaded_profile = nullptr;
    // Pole editing: the pole group (non-null exactly while it runs), the
    // poles and segments, the pole-edited copy of the result surface, the
    // host's move coefficients with its two scalars, and the drag.
    int pole_edits = 0;
    BSURF_DATA* pole_edited_surface = nullptr;
    tag_t pole_group = NULL_TAG;
    std::vector<MEDGE_UI_pole_s> poles;
    std::vector<MEDGE_UI_segment_s> segments;
    FFU_move_coefficients_s move_coefficients{};
    double edge_parameter = 0.0;
    double depth_sense = 1.0;
    tag_t dragged_pole = NULL_TAG;
    int drag_position = 0;
    bool row_drag = false;
    std::vector<int> drag_chains;  // the chains (positions along the edge) the drag moves
    unsigned char saved_blank[5] = {1, 1, 1, 1, 1};
    // The animation object's pole display while poles are edited.
    unsigned char saved_pole_display = 0;
    int saved_snap_toggles = 0;
    // What the dialog's items show as sensitive, as the command set them
    // (the toolkit answers no such question): per item, and per entry a
    // bit of insensitive entries.
    bool item_sensitive[medge_item::kCount] = {};
    // The options as the dialog showed them after the last callback: the
    // toolkit writes a new value into its option before the callback hears
    // of it, so a callback that puts the old value back reads it here.
    MEDGE_UI_options_t shown{};
    unsigned entry_insensitive[medge_item::kCount] = {};
};

// Entries.
extern "C" BREVEL_API void MEDGE_UI_create();
int MODIFYSRF_3_edit(FEATURE_RECORD_p_t feature, int* result);
int MEDGE_UI_run_dialog(FEATURE_RECORD_p_t feature);

// Life cycle (medge_ui.cpp).
MEDGE_UI_options_t* MEDGE_UI_ask_options();
void MEDGE_UI_init_options(MEDGE_UI_data_t* data);
// Forgets the first run: the next run applies every start value again.
void MEDGE_UI_forget_first_run();
int MEDGE_UI_init_client_data(MEDGE_UI_data_t* data);
void MEDGE_UI_clean_ui_data(MEDGE_UI_data_t* data);
void MEDGE_UI_load_reset_data(MEDGE_UI_data_t* data);
void MEDGE_UI_invalidate_reset_data();
bool MEDGE_UI_reset_data_valid();
void MEDGE_UI_reset(MEDGE_UI_data_t* data);
int MEDGE_UI_display_msg(int type, const char* title, const char* const* lines, int count);
void MEDGE_UI_release_match_data(MEDGE_UI_data_t* data);
// Frees the parent surface; the match data no longer refer to it.
void MEDGE_UI_release_parent_surface(MEDGE_UI_data_t* data);

// Selection steps (medge_ui_steps.cpp).
void MEDGE_UI_manage_selection_step_change(MEDGE_UI_data_t* data, int step);
void MEDGE_UI_configure_selection(MEDGE_UI_data_t* data);
void MEDGE_UI_transition_1_to_2(MEDGE_UI_data_t* data);
void MEDGE_UI_transition_2_to_1(MEDGE_UI_data_t* data);
void MEDGE_UI_transition_1_to_3(MEDGE_UI_data_t* data);
void MEDGE_UI_transition_3_to_1(MEDGE_UI_data_t* data);
void MEDGE_UI_transition_1_to_4(MEDGE_UI_data_t* data);
void MEDGE_UI_transition_4_to_1(MEDGE_UI_data_t* data);
void MEDGE_UI_transition_2_to_3(MEDGE_UI_data_t* data);
void MEDGE_UI_transition_3_to_2(MEDGE_UI_data_t* data);
void MEDGE_UI_transition_2_to_4(MEDGE_UI_data_t* data);
void MEDGE_UI_transition_4_to_2(MEDGE_UI_data_t* data);
void MEDGE_UI_transition_3_to_4(MEDGE_UI_data_t* data);
void MEDGE_UI_transition_4_to_3(MEDGE_UI_data_t* data);
// The transition operation between two different steps (null for a pair
// the table has no row for).
using MEDGE_UI_transition_fn_t = void (*)(MEDGE_UI_data_t*);
MEDGE_UI_transition_fn_t MEDGE_UI_transition_i_to_j(int from, int to);
bool MEDGE_UI_transition_enters_preview(int from, int to);
void MEDGE_UI_load_edit_edge(tag_t object, tag_t edge, MEDGE_UI_data_t* data);
void MEDGE_UI_load_degree_and_patch_items(MEDGE_UI_data_t* data);
bool MEDGE_UI_refresh_ref_obj_set(MEDGE_UI_data_t* data, bool ask);
void MEDGE_UI_update_dialog_for_sel_steps(MEDGE_UI_data_t* data);
void MEDGE_UI_update_dialog_navigation(MEDGE_UI_data_t* data);
void MEDGE_UI_draw_vectors(MEDGE_UI_data_t* data, bool erase);
bool MEDGE_UI_ref_edge_has_mult_faces(MEDGE_UI_data_t* data);
tag_t MEDGE_UI_get_face_of_ref_edge(MEDGE_UI_data_t* data);
void MEDGE_UI_inherit_preselection(MEDGE_UI_data_t* data);
void MEDGE_UI_insert_target(MEDGE_UI_data_t* data, tag_t object);
void MEDGE_UI_remove_target(MEDGE_UI_data_t* data, tag_t object);
void MEDGE_UI_update_target_face_list(MEDGE_UI_data_t* data);
void MEDGE_UI_target_picked(MEDGE_UI_data_t* data, int reason, const std::vector<tag_t>& objects);
// The transition from `step` back to the target step (a method change, Apply).
void MEDGE_UI_back_to_targets_from(MEDGE_UI_data_t* data, int step);
bool MEDGE_UI_is_edge(tag_t object);
bool MEDGE_UI_is_face(tag_t object);
int MEDGE_UI_method_cb(DLG_cb_data_s* dialog, void* client, struct QJUI_value_cb_s* value);
int MEDGE_UI_step_cb(DLG_cb_data_s* dialog, void* client, struct QJUI_value_cb_s* value);
int MEDGE_UI_specify_direction_cb(DLG_cb_data_s* dialog, void* client, struct QJUI_value_cb_s* value);
void MEDGE_UI_match_direction_cb(void* client, tag_t direction);
void MEDGE_UI_pole_direction_cb(void* client, tag_t direction);
void MEDGE_UI_discard_match_direction(MEDGE_UI_data_t* data);
int MEDGE_UI_edit_edge_filter_cb(tag_t object, QJUI_selection_s* selection, void* client);
int MEDGE_UI_target_filter_cb(tag_t object, QJUI_selection_s* selection, void* client);

// Computation and feature creation (medge_ui_match.cpp).
int MEDGE_UI_load_match_data(MEDGE_UI_data_t* data, bool show_messages);
int MEDGE_UI_load_from_match_data(MEDGE_UI_data_t* data, bool show_messages);
bool MEDGE_UI_check_degree_and_patch(MEDGE_UI_data_t* data, bool quiet);
void MEDGE_UI_raise_message(int which);
int MEDGE_UI_update_bsurf(MEDGE_UI_data_t* data, bool final, bool with_deviations);
int MEDGE_UI_apply_match_edge(MEDGE_UI_data_t* data, bool final, bool with_deviations);
int MEDGE_UI_create_feature(MEDGE_UI_data_t* data);
int MEDGE_UI_apply_cb(DLG_cb_data_s* dialog, void* client, struct QJUI_value_cb_s* value);
int MEDGE_UI_make_axis_pole_direction(MEDGE_UI_data_t* data);
void MEDGE_UI_store_target_list(MEDGE_UI_data_t* data);
bool MEDGE_UI_targets_changed(const MEDGE_UI_data_t* data);
// The base face of the one target when it is a curve on a surface (Edge to
// Curve), else NULL_TAG.
tag_t MEDGE_UI_curve_on_surface_face(const MEDGE_UI_data_t* data);

// Dialog (medge_ui_dlg.cpp).
void MEDGE_UI_create_dialog(MEDGE_UI_data_t* data, int* result);
void MEDGE_UI_update_items(MEDGE_UI_data_t* data);
void MEDGE_UI_update_boundary_options(MEDGE_UI_data_t* data);
void MEDGE_UI_reset_deviations(MEDGE_UI_data_t* data);
void MEDGE_UI_show_deviations(MEDGE_UI_data_t* data, const int computed[4], const double deviations[4]);
void MEDGE_UI_set_item(MEDGE_UI_data_t* data, int item, int value);
void MEDGE_UI_set_item_sensitivity(MEDGE_UI_data_t* data, int item, bool sensitive);
void MEDGE_UI_set_entry_sensitivity(MEDGE_UI_data_t* data, int item, int entry, bool sensitive);
// Whether the item (with `entry` not below 0: that entry of it) is sensitive now.
bool MEDGE_UI_is_sensitive(const MEDGE_UI_data_t* data, int item, int entry = -1);
void MEDGE_UI_read_dialog_values(MEDGE_UI_data_t* data);
// The options now shown become those a failed recompute goes back to.
void MEDGE_UI_remember_shown(MEDGE_UI_data_t* data);
void MEDGE_UI_adjust_range_scale(MEDGE_UI_data_t* data);
int MEDGE_UI_start_edge_act_cb(MEDGE_UI_data_t* data, int value);
int MEDGE_UI_end_edge_act_cb(MEDGE_UI_data_t* data, int value);
int MEDGE_UI_match_deg_act_cb(MEDGE_UI_data_t* data, int value);
int MEDGE_UI_constr_deg_act_cb(MEDGE_UI_data_t* data, int value);
int MEDGE_UI_pole_move_act_cb(MEDGE_UI_data_t* data, int value);
// The associative-output customer default of free-form edits.
bool MEDGE_UI_associative_output();

// Preview (medge_ui_preview.cpp).
void MEDGE_UI_begin_animation(MEDGE_UI_data_t* data);
void MEDGE_UI_end_animation(MEDGE_UI_data_t* data);
int MEDGE_UI_do_animation(MEDGE_UI_data_t* data, bool with_deviations);
void MEDGE_UI_tar_bs_display_uv(MEDGE_UI_data_t* data);
void MEDGE_UI_update_edit_face_handles(MEDGE_UI_data_t* data, bool show);
void MEDGE_UI_manage_draggability(MEDGE_UI_data_t* data);
void MEDGE_UI_cofig_sel_for_preview(MEDGE_UI_data_t* data);
void MEDGE_UI_update_all_handles(MEDGE_UI_data_t* data);
void MEDGE_UI_change_handle_display(MEDGE_UI_data_t* data, bool edge_handles, bool depth_handle);
// Creates or moves one handle at a point of the work part with a vector.
void MEDGE_UI_place_handle(int kind, MEDGE_UI_data_t* data, const double point[3], const double vector[3]);
// Frees the handle's geometry block (its display object goes with the group).
void MEDGE_UI_delete_handle_data(MEDGE_UI_data_t* data, int kind);
// Handles are drawn in the displayed part; the geometry they follow is the
// work part's. In an assembly context these move a point (or, with
// `vector`, a direction) between the two; outside one they change nothing.
void MEDGE_UI_to_displayed_part(double value[3], bool vector = false);
void MEDGE_UI_to_work_part(double point[3]);
void MEDGE_UI_register_popup(MEDGE_UI_data_t* data);
// The handle popup menus (the selection context's popup callback): the
// entries of the handle under the cursor whose dialog items are sensitive.
struct GIT_popup_event_s;
struct DYN_POP_manager_list_s;
void MEDGE_UI_popup_cb(QJUI_selection_s* selection, GIT_popup_event_s* event, void* client,
                       DYN_POP_manager_list_s** list);
void MEDGE_UI_blank_handles(MEDGE_UI_data_t* data, bool hide);

// Pole editing (medge_ui_poles.cpp).
bool MEDGE_UI_is_pole_editable(const MEDGE_UI_data_t* data, const BSURF_DATA* surface, int i, int j);
void MEDGE_UI_manage_pole_display(MEDGE_UI_data_t* data);
void MEDGE_UI_enter_edit_pole_state(MEDGE_UI_data_t* data);
bool MEDGE_UI_exit_edit_pole_state(MEDGE_UI_data_t* data, bool force);
void MEDGE_UI__process_pole_pre_select(MEDGE_UI_data_t* data, tag_t object);
bool MEDGE_UI_process_pole_begin_drag(MEDGE_UI_data_t* data, tag_t object);
void MEDGE_UI_process_pole_drag_position(MEDGE_UI_data_t* data, const double position[3]);
void MEDGE_UI_process_pole_end_drag(MEDGE_UI_data_t* data);
void MEDGE_UI_delete_poles_and_polylines(MEDGE_UI_data_t* data);
void MEDGE_UI_report_deviations(MEDGE_UI_data_t* data, bool pole_edited);

// The drag rules of the start, end and middle handles on the matched
// portion (normalised target parameters): true when the value is taken.
bool MEDGE_UI_drag_portion(MATCH_E_data_t* match, int handle, double value);
// The depth handle's parameter from a projection during a drag.
double MEDGE_UI_depth_drag_parameter(double projected, bool dragging);
