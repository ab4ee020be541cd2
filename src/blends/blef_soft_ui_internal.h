// What the soft blend's command frame and its selection, laws and apply
// share inside the blends folder.
#pragma once

#include "blends/blef_soft_ui.h"
#include "blends/blef_ui_internal.h"

inline constexpr int BLEF_SOFT_STEP_FIRST_SET = 0, BLEF_SOFT_STEP_SECOND_SET = 1, BLEF_SOFT_STEP_FIRST_TANGENCY = 2,
                     BLEF_SOFT_STEP_SECOND_TANGENCY = 3, BLEF_SOFT_STEP_COUNT = 4;
enum BLEF_soft_item_t : int {
    BLEF_SOFT_ITEM_REVERSE_NORMAL = 7,
    BLEF_SOFT_ITEM_ATTACH = 10,
    BLEF_SOFT_ITEM_SMOOTHNESS = 12,
    BLEF_SOFT_ITEM_RHO = 13,
    BLEF_SOFT_ITEM_RHO_METHOD = 14,
    BLEF_SOFT_ITEM_SKEW = 15,
    BLEF_SOFT_ITEM_SKEW_METHOD = 16,
    BLEF_SOFT_ITEM_SPINE = 17,
    BLEF_SOFT_ITEM_LIMITS = 19,
    BLEF_SOFT_ITEM_TOLERANCE = 20,
};
inline constexpr int BLEF_SOFT_ITEMS = 21;
// Action codes the items end the event loop with.
enum BLEF_soft_action_t : int {
    BLEF_SOFT_ACTION_RHO_LAW = 14,
    BLEF_SOFT_ACTION_SKEW_LAW = 16,
    BLEF_SOFT_ACTION_SPINE = 17,
    BLEF_SOFT_ACTION_LIMITS = 19,
};

// What the command keeps beside its record for the whole process.
struct BLEF_UI_soft_statics_t {
    bool confirm_upon_apply = false;
    bool first_run = true;
    bool confirm_asked = true;
    bool arrow_shown = false;
    double shown_origin[3] = {0, 0, 0};
    double shown_direction[3] = {0, 0, 0};
    Norvik::UICOMP_soft_blend* component = nullptr;
    Norvik::FEATURE_RECORD* compared_frec = nullptr;  // read by the set comparisons
};
BLEF_UI_soft_statics_t& BLEF_UI__soft_statics();
BLEF_UI_soft_blend_data_t* BLEF_UI__soft_data_of(UI_STEPS_data_p engine);
const char* BLEF_UI__soft_step_cue(UI_STEPS_data_p engine);
// The host trim option of an attachment entry (0 to 7); reported and 6 for another.
int BLEF_UI__soft_trim_option_of(int attach_method);
bool BLEF_UI__soft_trim_valid(UI_STEPS_data_p engine);

// Selection.
void BLEF_UI__init_soft_collector_data(UI_SC_data_s* record, BLEF_collector_kind_t kind, int rule, int entity_kind,
                                       double tolerance);
logical BLEF_UI__soft_blend_filter_slot(UI_STEPS_data_p engine, tag_t object);
bool BLEF_UI__soft_blend_filter(UI_STEPS_data_p engine, tag_t object, bool report);
int BLEF_UI__soft_collector_filter_cb(tag_t object, void* reserved1, void* reserved2, void* engine);
bool BLEF_UI__check_soft_face_set_object(tag_t object, UI_STEPS_data_p engine, bool report);
bool BLEF_UI__check_soft_tangency_curve(tag_t object, UI_STEPS_data_p engine, bool report);
logical BLEF_UI__soft_same_set_conflict(tag_t a, tag_t b);
logical BLEF_UI__soft_other_set_conflict(tag_t a, tag_t b);
bool BLEF_UI__tangency_chain_ok(UI_STEPS_data_p engine, bool first, double tolerance);
void BLEF_UI__soft_blend_selection_start(UI_STEPS_data_p engine);
void BLEF_UI__soft_blend_selection_end(UI_STEPS_data_p engine);
void BLEF_UI__show_soft_normal(UI_STEPS_data_p engine, bool show);
int BLEF_UI__soft_reverse_normal_cb(DLG_cb_data_s* dialog, void* engine, QJUI_value_cb_s* value);

// Laws, spine and limits.
int BLEF_UI__skew_law_action(UI_STEPS_data_p engine);
int BLEF_UI__soft_rho_law_action(UI_STEPS_data_p engine);
int BLEF_UI__define_soft_spine_action(UI_STEPS_data_p engine);
int BLEF_UI__soft_limit_plane_action(UI_STEPS_data_p engine);
void BLEF_UI__select_soft_spine(BLEF_UI_soft_blend_data_t* data, int* result);
void BLEF_UI__make_soft_laws(UI_STEPS_data_p engine);

// Host record, apply and edit.
int BLEF_UI__fill_soft_ui_data(UI_STEPS_data_p engine, BLEF_ui_data_t* record);
int BLEF_UI__apply_soft_blend(UI_STEPS_data_p engine);
int BLEF_UI__ok_edit_soft_blend(UI_STEPS_data_p engine);
void BLEF_UI__load_soft_values(BLEF_UI_soft_blend_data_t* data);
void BLEF_UI__load_soft_selections(BLEF_ui_data_t* record, UI_STEPS_data_p engine);
// The wall of a step for the host record (BLEF_fill_faces_set).
int BLEF_UI__fill_wall(UI_STEPS_data_p engine, int step, int* wall_type, int* count, tag_t** faces);
// Edits the expression to the text, or makes a system expression without
// unit stored through the engine.
int BLEF_UI__set_exp(UI_STEPS_data_p engine, tag_t* exp, const char* text);
