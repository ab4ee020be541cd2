// What the face blend's command frame, its selection steps and its later
// parts (items and readiness, laws, apply and preview, edit load and point
// actions) share inside the blends folder.
#pragma once

#include "blends/blef_ui.h"
#include "hxdialog/mt.h"

// The steps.
inline constexpr int BLEF_STEP_FIRST_SET = 0, BLEF_STEP_SECOND_SET = 1, BLEF_STEP_CLIFF_EDGES = 2,
                     BLEF_STEP_TANGENCY = 3, BLEF_STEP_COUNT = 4;
// Positions in the filter names handed to the engine.
inline constexpr int BLEF_FILTER_ALL = 0, BLEF_FILTER_FACES = 1, BLEF_FILTER_EDGES = 3;
// Dialog items the frame and the steps name.
inline constexpr int BLEF_ITEM_REVERSE_NORMAL = 7, BLEF_ITEM_RADIUS = 17;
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
logical BLEF_UI__other_set_conflict(tag_t a, tag_t b);
bool BLEF_UI__on_face_set_body(const BLEF_UI_face_blend_data_t* data, tag_t object, const tag_t* objects, int count);
bool BLEF_UI__edges_to_face_sets(UI_STEPS_data_p engine, bool* edge_mode, int* n_left, tag_t** left, int* n_right,
                                 tag_t** right);
bool BLEF__top_edge_of_edge(tag_t edge, tag_t* kernel_edge);
void BLEF_UI__show_set_normal(UI_STEPS_data_p engine, bool show);
int BLEF_UI__reverse_normal_cb(DLG_cb_data_s* dialog, void* engine, QJUI_value_cb_s* value);

// Items and readiness, laws and spine, apply and preview, the edit load and
// the point actions: entries of the later parts of the command. Until they
// are in the library each answers that no method serves it (FMI_ERR_NO_METHOD),
// changes nothing, and the readiness check keeps OK and Apply away.
int BLEF_UI__apply_face_blend(UI_STEPS_data_p engine);
int BLEF_UI__ok_edit_face_blend(UI_STEPS_data_p engine);
int BLEF_UI__build_face_blend_items(UI_STEPS_data_p engine);
logical BLEF_UI__face_blend_item_active(UI_STEPS_data_p engine, int item);
logical BLEF_UI__face_blend_ready(UI_STEPS_data_p engine, int* step, int* item, const char** message, int* value);
void BLEF_UI__face_blend_control_menu(DLG_cb_data_s* dialog, UI_STEPS_data_p engine);
int BLEF_UI__radius_law_action(UI_STEPS_data_p engine);
int BLEF_UI__first_offset_law_action(UI_STEPS_data_p engine);
int BLEF_UI__second_offset_law_action(UI_STEPS_data_p engine);
int BLEF_UI__rho_law_action(UI_STEPS_data_p engine);
int BLEF_UI__limit_plane_action(UI_STEPS_data_p engine);
int BLEF_UI__spine_action(UI_STEPS_data_p engine);
int BLEF_UI__define_law_action(UI_STEPS_data_p engine);
int BLEF_UI__help_point_precheck(UI_STEPS_data_p engine);
int BLEF_UI__define_help_point(UI_STEPS_data_p engine);
int BLEF_UI__sections_action(UI_STEPS_data_p engine);
void BLEF_UI__load_face_blend_values(BLEF_UI_face_blend_data_t* data);
void BLEF_UI__load_face_blend_selections(BLEF_ui_data_t* record, UI_STEPS_data_p engine);
