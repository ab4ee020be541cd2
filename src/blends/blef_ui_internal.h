// What the face blend's command frame, its selection steps and its later
// parts (items and readiness, laws, apply and preview, edit load and point
// actions) share inside the blends folder.
#pragma once

#include <algorithm>

#include "blends/blef_ui.h"
#include "hxdialog/gt.h"
#include "hxdialog/mt.h"
#include "hxsteps/law_ui.h"

// The steps.
inline constexpr int BLEF_STEP_FIRST_SET = 0, BLEF_STEP_SECOND_SET = 1, BLEF_STEP_CLIFF_EDGES = 2,
                     BLEF_STEP_TANGENCY = 3, BLEF_STEP_COUNT = 4;
// Positions in the filter names handed to the engine.
inline constexpr int BLEF_FILTER_ALL = 0, BLEF_FILTER_FACES = 1, BLEF_FILTER_EDGES = 3;
// The command's dialog items (the engine's are 0 to 6).
enum BLEF_item_t : int {
    BLEF_ITEM_REVERSE_NORMAL = 7,
    BLEF_ITEM_ROLL_OVER = 9,
    BLEF_ITEM_END_OVERFLOW = 10,
    BLEF_ITEM_SELF_INTERSECTIONS = 11,
    BLEF_ITEM_ATTACH_LABEL = 12,
    BLEF_ITEM_ATTACH = 13,
    BLEF_ITEM_BLEND_TYPE = 15,
    BLEF_ITEM_VALUES_GROUP = 16,
    BLEF_ITEM_RADIUS = 17,
    BLEF_ITEM_RADIUS_METHOD_LABEL = 18,
    BLEF_ITEM_RADIUS_METHOD = 19,
    BLEF_ITEM_FIRST_OFFSET = 20,
    BLEF_ITEM_FIRST_OFFSET_METHOD = 21,
    BLEF_ITEM_SECOND_OFFSET = 22,
    BLEF_ITEM_SECOND_OFFSET_METHOD = 23,
    BLEF_ITEM_RHO = 24,
    BLEF_ITEM_RHO_METHOD = 25,
    BLEF_ITEM_SPINE = 26,
    BLEF_ITEM_DEFINE_LAW = 27,
    BLEF_ITEM_START_3FACE = 28,
    BLEF_ITEM_END_3FACE = 29,
    BLEF_ITEM_VALUES_GROUP_END = 30,
    BLEF_ITEM_PROJECT = 32,
    BLEF_ITEM_LIMITS = 34,
    BLEF_ITEM_TOLERANCE = 35,
    BLEF_ITEM_HELP_POINT = 36,
    BLEF_ITEM_ENABLE_PREVIEW = 37,
};
inline constexpr int BLEF_CREATE_ITEMS = 38, BLEF_EDIT_ITEMS = 37;
// Blend types, radius, offset and rho methods, attachment entries as the lists show them.
enum BLEF_section_t : int { BLEF_SPHERE = 0, BLEF_CONIC = 1, BLEF_DISC = 2, BLEF_ISOPARAMETER = 3 };
enum BLEF_method_t : int { BLEF_CONSTANT = 0, BLEF_LAW_CONTROLLED = 1, BLEF_TANGENCY_CONTROLLED = 2, BLEF_AUTO = 2 };
inline constexpr int BLEF_ATTACH_TRIM_BLEND = 4, BLEF_ATTACH_NO_TRIM = 7, BLEF_ATTACH_CREATE_SECTIONS = 8;
// Action codes the items end the event loop with.
enum BLEF_action_code_t : int {
    BLEF_ACTION_SECTIONS = 13,
    BLEF_ACTION_RADIUS_LAW = 19,
    BLEF_ACTION_FIRST_OFFSET_LAW = 21,
    BLEF_ACTION_SECOND_OFFSET_LAW = 23,
    BLEF_ACTION_RHO_LAW = 25,
    BLEF_ACTION_SPINE = 26,
    BLEF_ACTION_DEFINE_LAW = 27,
    BLEF_ACTION_LIMITS = 34,
    BLEF_ACTION_HELP_POINT = 36,
};
// Classic answers of the host's law dialogs and menus.
inline constexpr int BLEF_GT_BACK = 1, BLEF_GT_CANCEL = 2, BLEF_GT_OK = 3, BLEF_GT_ENTRY_1 = 5, BLEF_GT_ENTRY_2 = 6;
// Collector record kinds (BLEF_UI__init_collector_data).
enum BLEF_collector_kind_t { BLEF_COLLECT_FACES = 0, BLEF_COLLECT_TANGENCY = 1, BLEF_COLLECT_SPINE = 2 };

// The normal arrow last drawn on one wall.
struct BLEF_arrow_cache_t {
    tag_t face = NULL_TAG;
    double origin[3] = {0, 0, 0};
    double direction[3] = {0, 0, 1};
    bool reversed = true;                // the wall's reverse flag when it was drawn
    tag_t alternative = NULL_TAG;        // another face of the same wall
};

// What the command keeps beside its record for the whole process.
struct BLEF_UI_statics_t {
    bool confirm_upon_apply = false;     // handed to the engine
    bool first_run = true;               // cleared by the first init
    bool confirm_asked = true;           // cleared by the first create (true: still to ask)
    int first_set_filter = -1;           // step 0's filter number at the last check
    int remembered_rho_method = 2;       // kept for the rho law action
    BLEF_arrow_cache_t arrows[2];        // first and second wall
    bool arrow_shown = false;            // an arrow is on display
    double shown_origin[3] = {0, 0, 0};
    double shown_direction[3] = {0, 0, 0};
    bool edge_mode = false;              // step 0's selection was last converted from edges
    bool convexity_decided = false;      // the reverse defaults were taken from the first edge
    Norvik::UICOMP_face_blend* component = nullptr;
    Norvik::FEATURE_RECORD* compared_frec = nullptr;  // read by the set comparisons
};

BLEF_UI_face_blend_data_t& BLEF_UI__record();
BLEF_UI_statics_t& BLEF_UI__statics();
BLEF_UI_face_blend_data_t* BLEF_UI__data_of(UI_STEPS_data_p engine);

// The cue of the current step, as the step table gives it for the mode.
const char* BLEF_UI__step_cue(UI_STEPS_data_p engine);
// The host command that edits a face blend of the blend type (with the
// newer command's flag), and whether the status line tells the user the
// blend is edited with the old command.
const char* BLEF_UI__edit_command_of(int blend_type, bool new_ui, bool* old_law_message);
int BLEF_UI__face_blend_edit_hook(Norvik::FEATURE_RECORD* frec, int* status);

// Selection steps.
void BLEF_UI__init_collector_data(UI_SC_data_s* record, BLEF_collector_kind_t kind, int rule, int entity_kind,
                                  double tolerance, int set_index);
void BLEF_UI__attach_face_blend_collectors(BLEF_UI_face_blend_data_t* data, UI_STEPS_data_p engine);
void BLEF_UI__sync_first_set_filter(UI_STEPS_data_p engine);
void BLEF_UI__face_blend_selection_start(UI_STEPS_data_p engine);
void BLEF_UI__face_blend_selection_end(UI_STEPS_data_p engine);
bool BLEF_UI__face_blend_filter(UI_STEPS_data_p engine, tag_t object, bool report);
logical BLEF_UI__face_blend_filter_slot(UI_STEPS_data_p engine, tag_t object);
int BLEF_UI__collector_filter_cb(tag_t object, void* reserved1, void* reserved2, void* engine);
bool BLEF_UI__check_face_set_object(tag_t object, UI_STEPS_data_p engine, bool report);
bool BLEF_UI__check_cliff_edge(tag_t object, UI_STEPS_data_p engine, bool report);
bool BLEF_UI__check_tangency_object(tag_t object, UI_STEPS_data_p engine, bool report);
logical BLEF_UI__same_set_conflict(tag_t a, tag_t b);
// The two comparisons for the walls of a blend of `frec` (null while creating).
bool BLEF_UI__set_conflict(Norvik::FEATURE_RECORD* frec, tag_t a, tag_t b, bool same_set);
// BLEF__check_object_age for a blend of `frec` attached to `target_body`.
bool BLEF_UI__check_object_age_of(bool report, Norvik::FEATURE_RECORD* frec, tag_t target_body, tag_t object,
                                  tag_t body);
// The normal arrow of a wall object (a body stands for its first face):
// the face's normal at its midpoint, flipped for a reversed wall. False
// when the face has no normal there.
bool BLEF_UI__wall_arrow(tag_t object, bool reversed, double origin[3], double direction[3]);
logical BLEF_UI__other_set_conflict(tag_t a, tag_t b);
bool BLEF_UI__on_face_set_body(const BLEF_UI_face_blend_data_t* data, tag_t object, const tag_t* objects, int count);
bool BLEF_UI__edges_to_face_sets(UI_STEPS_data_p engine, bool* edge_mode, int* n_left, tag_t** left, int* n_right,
                                 tag_t** right);
bool BLEF__top_edge_of_edge(tag_t edge, tag_t* kernel_edge);
void BLEF_UI__show_set_normal(UI_STEPS_data_p engine, bool show);
int BLEF_UI__reverse_normal_cb(DLG_cb_data_s* dialog, void* engine, QJUI_value_cb_s* value);

// Items, sensitivity, visibility and readiness.
int BLEF_UI__build_face_blend_items(UI_STEPS_data_p engine);
logical BLEF_UI__face_blend_item_active(UI_STEPS_data_p engine, int item);
logical BLEF_UI__face_blend_ready(UI_STEPS_data_p engine, int* step, int* item, const char** message, int* value);
void BLEF_UI__face_blend_control_menu(DLG_cb_data_s* dialog, UI_STEPS_data_p engine);
// Which blend-type items a dialog shows: 0 sphere, 1 conic, 2 disc or
// isoparameter of a three-face blend, 3 of a two-wall blend.
int BLEF_UI__visibility_set(const BLEF_UI_face_blend_data_t* data);
void BLEF_UI__show_section_items(DLG_cb_data_s* dialog, int set);
void BLEF_UI__manage_items(DLG_cb_data_s* dialog, const int* show, int n_show, const int* hide, int n_hide);
bool BLEF_UI__face_blend_trim_valid(UI_STEPS_data_p engine);
// In an edit, the attachment entries of item `item` that the feature's trim
// option allows: an attaching blend keeps the attaching entries, a blend
// that trims itself the others.
void BLEF_UI__restrict_attach_entries(DLG_cb_data_s* dialog, int item, int trim_option);
// The host trim option of an attachment entry; -1 for an entry outside 0 to 8.
int BLEF_UI__trim_option_of(int attach_method);
// The number of objects a step holds.
int BLEF_UI__step_count(UI_STEPS_data_p engine, int step);
// The value of a text in the work part, when it evaluates.
bool BLEF_UI__value_of(const char* text, double* value);

// Laws and spine.
int BLEF_UI__radius_law_action(UI_STEPS_data_p engine);
int BLEF_UI__three_face_law_action(UI_STEPS_data_p engine);
int BLEF_UI__sphere_radius_law_action(UI_STEPS_data_p engine);
int BLEF_UI__first_offset_law_action(UI_STEPS_data_p engine);
int BLEF_UI__second_offset_law_action(UI_STEPS_data_p engine);
int BLEF_UI__rho_law_action(UI_STEPS_data_p engine);
int BLEF_UI__define_spine_action(UI_STEPS_data_p engine);
void BLEF_UI__select_spine(BLEF_UI_face_blend_data_t* data, int* result);
void BLEF_UI__make_value_laws(UI_STEPS_data_p engine);
// The nine message records of a law dialog: a value's own four texts and
// the spine prompt, with the shared expression prompts.
struct BLEF_UI_law_texts {
    C_MSG_s records[MODL_LAW_UI_TEXTS];
    const C_MSG_s* pointers[MODL_LAW_UI_TEXTS];
    BLEF_UI_law_texts(const char* choose, const char* define, const char* curve, const char* point, const char* spine);
};
// The law dialogs answer 1 Back, 2 Cancel, 3 or 5 accepted; anything else is taken as Cancel.
int BLEF_UI__classic_law_response(int response);
// A law made for a command: logged and tied to the edited feature.
void BLEF_UI__adopt_law(Norvik::MODL_law* law, Norvik::FEATURE_RECORD* frec);
// A new law along the spine (MODL_law_ui_c_sp_pm), adopted for the feature
// when one comes back. With an edited feature, the spine's snapshots are
// moved off it while the dialog runs and back after it, however it ends.
Norvik::MODL_law* BLEF_UI__create_law_along_spine(CM_profile* spine, Norvik::FEATURE_RECORD* frec, bool editing,
                                                  const BLEF_UI_law_texts& texts, double start[2],
                                                  const double tolerances[4], int* raw);
// A law's type (0 without a law).
int BLEF_UI__law_kind(const Norvik::MODL_law* law);
void BLEF_UI__show_spine(CM_profile* spine, Norvik::FEATURE_RECORD* frec, bool show);
// Asks for a spine string into *spine with the collector record: *result
// 3 (OK, *spine made), 1 after an error (answered, not reported), or the
// dialog's classic answer. The error, 0 for none.
int BLEF_UI__select_spine_into(Norvik::FEATURE_RECORD* frec, UI_SC_data_s* collector, double tolerance,
                               CM_profile** spine, int* result);

// Host record, apply and preview.
int BLEF_UI__fill_face_blend_ui_data(UI_STEPS_data_p engine, BLEF_ui_data_t* record, bool preview);
int BLEF_UI__apply_face_blend(UI_STEPS_data_p engine);
int BLEF_UI__ok_edit_face_blend(UI_STEPS_data_p engine);
void BLEF_UI__update_face_blend_preview(bool ready, UI_STEPS_data_p engine);
int BLEF_UI__report_radius_suggestion(int* result, const BLEF_ui_data_t* record);
int BLEF_UI__set_exp_with_units(UI_STEPS_data_p engine, tag_t* exp, const char* text);

// The edit load and the point actions.
int BLEF_UI__limit_plane_action(UI_STEPS_data_p engine);
int BLEF_UI__help_point_precheck(UI_STEPS_data_p engine);
int BLEF_UI__define_help_point(UI_STEPS_data_p engine);
int BLEF_UI__sections_action(UI_STEPS_data_p engine);
void BLEF_UI__load_face_blend_values(BLEF_UI_face_blend_data_t* data);
void BLEF_UI__load_face_blend_selections(BLEF_ui_data_t* record, UI_STEPS_data_p engine);
// Asks for a limit plane (the plane sub-dialog, then the side of its
// normal): UI_STEPS_OK with its origin and normal, UI_STEPS_BACK when the
// sub-dialog went back, UI_STEPS_CANCEL otherwise (both left unwritten).
int BLEF_UI__ask_limit_plane(bool end, double origin[3], double normal[3]);
// Makes the blend without a feature from the record, letting go of the
// lists and faces the host answers with it; the host's result.
int BLEF_UI__create_unparameterized_blend(BLEF_ui_data_t* record);
// Whether the blend took the record's expressions and laws with it: made,
// or refused with one of the host's blend results.
bool BLEF_UI__unparameterized_result_consumed(int result);
// Asks for the start or end limit plane of a face or soft blend and keeps
// it in the blend's dialog data; answers as BLEF_UI__ask_limit_plane.
template <typename BlendData>
int BLEF_UI__take_limit_plane(BlendData& d, bool end) {
    double origin[3], normal[3];
    const int result = BLEF_UI__ask_limit_plane(end, origin, normal);
    if (result != UI_STEPS_OK) return result;
    (end ? d.has_limit_end : d.has_limit_start) = true;
    std::copy(origin, origin + 3, end ? d.limit_end_point : d.limit_start_point);
    std::copy(normal, normal + 3, end ? d.limit_end_dir : d.limit_start_dir);
    return result;
}
// The attachment entry of a host trim option; -1 (reported) outside 0 to 10.
int BLEF_UI__attach_entry_of_trim(int trim_option);
// The body of the feature's first body reference, for the trim options
// whose blend attaches to it; NULL_TAG for the others.
tag_t BLEF_UI__target_body_of(Norvik::FEATURE_RECORD* frec, int trim_option);
// Seeds a wall's arrow cache from its first object (a body stands for its
// first face, the second object becomes the alternative face).
void BLEF_UI__seed_arrow(int wall, int count, const tag_t* objects, bool reversed);

// In an edit the loaded record `r` holds the feature's own expressions, laws
// and spine. The engine's rollback has restored them before the command's
// data is freed, so a free leaves alone what these answer true for.
bool BLEF_UI__feature_owns(const Norvik::FEATURE_RECORD* frec, const BLEF_ui_data_t& r, tag_t exp);
bool BLEF_UI__feature_owns(const Norvik::FEATURE_RECORD* frec, const BLEF_ui_data_t& r, const Norvik::MODL_law* law);
bool BLEF_UI__feature_owns(const Norvik::FEATURE_RECORD* frec, const BLEF_ui_data_t& r, const CM_profile* spine);
// Frees `law` unless the feature owns it; `keep_spine` first unhooks the
// spine, which the record's spine owns. `law` is null afterwards.
void BLEF_UI__free_law_unless_owned(const Norvik::FEATURE_RECORD* frec, const BLEF_ui_data_t& r,
                                    Norvik::MODL_law*& law, bool delete_expression, bool keep_spine);
