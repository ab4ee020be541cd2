// Face Blend: the command the host's block component "UICOMP_face_blend"
// starts to create a face blend between two walls of faces, or to edit one.
// It runs in the selection-step engine (first set, second set, cliff edges,
// tangency control); its state record lives for the whole process so that
// one command starts with the values of the last. The soft blend shares its
// selection checks and law helpers.
#pragma once

#include "frame/brevel_export.h"
#include "hxfeature/frec.h"
#include "hxmodel/blef.h"
#include "hxsteps/sc_collector.h"
#include "hxsteps/ui_steps.h"

struct CM_profile;

inline constexpr int BLEF_UI_TEXT_SIZE = 1024;

// The command's state: one record for the process, the step engine's
// application data.
struct BLEF_UI_face_blend_data_t {
    Norvik::FEATURE_RECORD* frec;                 // the edited blend; null while creating
    BLEF_ui_data_t ui_data;                       // the host record: loaded from the feature, filled for the host
    bool modified;
    tag_t target_body;                            // body of the edited feature's first body reference
    int action;                                   // the value the running action works on (0 to 7)
    bool reverse_first, reverse_second;
    bool reverse_middle;
    double tolerance;
    char tolerance_text[BLEF_UI_TEXT_SIZE];
    tag_t tolerance_exp;
    bool roll_over, end_overflow, remove_self_intersections;
    bool has_help_point;
    double help_point[3];
    int attach_method;                            // 0 "Trim & Attach All" .. 8 "Create Sections"
    int radius_method;                            // 0 Constant, 1 Law Controlled, 2 Tangency Controlled
    int loaded_radius_method;
    int section_type;                             // 0 Sphere, 1 Conic, 2 Disc, 3 Isoparameter
    double radius;
    char* radius_text;                            // one of the two below, by the part's units
    char radius_text_english[BLEF_UI_TEXT_SIZE];
    char radius_text_metric[BLEF_UI_TEXT_SIZE];
    tag_t radius_exp;
    Norvik::MODL_law* radius_law;
    CM_profile* spine;
    // The law-curve laws of the offsets and rho, in this order (walked by index).
    Norvik::MODL_law* first_offset_curve_law;
    Norvik::MODL_law* second_offset_curve_law;
    Norvik::MODL_law* rho_curve_law;
    // Constant-value laws along the spine.
    Norvik::MODL_law* first_offset_value_law;
    Norvik::MODL_law* second_offset_value_law;
    Norvik::MODL_law* rho_value_law;
    bool project_on_first_set;
    bool has_limit_start;
    double limit_start_point[3], limit_start_dir[3];
    bool has_limit_end;
    double limit_end_point[3], limit_end_dir[3];
    double first_offset;
    char first_offset_text[BLEF_UI_TEXT_SIZE];
    int first_offset_method;                      // 0 Constant, 1 Law Controlled
    double second_offset;
    char second_offset_text[BLEF_UI_TEXT_SIZE];
    int second_offset_method;
    double rho;
    char rho_text[BLEF_UI_TEXT_SIZE];
    int rho_method;                               // 0 Constant, 1 Law Controlled, 2 Auto
    double start_3face;
    char start_3face_text[BLEF_UI_TEXT_SIZE];
    double end_3face;
    char end_3face_text[BLEF_UI_TEXT_SIZE];
    double start_3face_2;
    char start_3face_2_text[BLEF_UI_TEXT_SIZE];
    double end_3face_2;
    char end_3face_2_text[BLEF_UI_TEXT_SIZE];
    bool three_face;
    // Sectioning options of the last sectioning dialog.
    int section_auto, section_output, section_plane, section_count;
    double section_vector[3];
    double last_distance_tol;
    bool enable_preview;
    int preview_count;
    tag_t* preview_faces;                         // host allocator
    int saved_preview_count;
    tag_t* saved_preview_faces;
    tag_t first_set_collector, second_set_collector, tangency_collector;
    UI_SC_data_s first_set_sc, second_set_sc, tangency_sc, spine_sc;
};

extern "C" {
// Create run of the block component; answers the engine's result.
BREVEL_API int BLEF_UI_create_blend(Norvik::UICOMP_face_blend* component);
// Edit run of `frec`; answers 0, *status gets the engine's result plus 5.
BREVEL_API int BLEF_UI_edit_blend(Norvik::UICOMP_face_blend* component, Norvik::FEATURE_RECORD* frec, int* status);
}

// Registers the face blend's edit hook (registration hub row 11).
BREVEL_API void BLEF_init_ui_method();
// A result of the host's classic menus and law dialogs as a step-engine
// result: 5 gives -2 (OK), any other code the code minus 5.
BREVEL_API int BLEF_convert_gt_to_qjui(int code);
// Frees a law of the state and nulls the pointer; with `delete_expression`
// the law's first start-and-end expression goes too.
BREVEL_API void BLEF__free_law(Norvik::MODL_law** law, bool delete_expression);
BREVEL_API void BLEF_UI__set_modified(BLEF_UI_face_blend_data_t* data, bool modified);
// True when the record's modified flag equals `modified`.
BREVEL_API bool BLEF_UI__is_modified(const BLEF_UI_face_blend_data_t* data, bool modified);
// Whether the object may be used by the edited feature (always while
// creating); with a body, the body must be the feature's target body for
// the trim options that attach to it. With `report` the refusal goes to the
// status line.
BREVEL_API bool BLEF__check_object_age(bool report, const BLEF_UI_face_blend_data_t* data, tag_t object, tag_t body);
// The smart collector of a step's selection: `existing` given the rules,
// else a new one; NULL_TAG in *collector when no object was picked by a rule.
// In every edge reference of the spine, moves the snapshots that name
// `old_feature` as their referencing feature to `new_feature` (either may
// be null). 0 (also for a null spine), or the host's error code with no
// snapshot moved.
BREVEL_API int BLEF__replace_spine_link(CM_profile* spine, Norvik::FEATURE_RECORD* old_feature,
                                        Norvik::FEATURE_RECORD* new_feature);
BREVEL_API int BLEF_UI__collector_of_step(UI_STEPS_data_p engine, int step, tag_t existing, tag_t* collector);
