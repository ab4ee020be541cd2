// Subdivide Isocline editing: a two-step selection dialog on the host's
// step engine that shows the feature's body, lets the user change its
// excluded faces, the isocline angle and direction and the limit-steep cut
// direction, and writes what changed back into the feature's parameters;
// and the feature's highlight (the edges it made).
#pragma once

#include "hxcore/types.h"
#include "hxfeature/fmi.h"
#include "hxsteps/ui_steps.h"
#include "hxuihelp/ui_dirr.h"

inline constexpr int SUBDIV_ISOCLINE_UI_ANGLE_TEXT_SIZE = 133;

// Items after the engine's seven.
enum {
    SUBDIV_ISOCLINE_UI_ANGLE_ITEM = 7,
    SUBDIV_ISOCLINE_UI_DIRECTION_ITEM = 8,
    SUBDIV_ISOCLINE_UI_LIMIT_STEEP_ITEM = 9,
    SUBDIV_ISOCLINE_UI_CUT_DIRECTION_ITEM = 10,
    SUBDIV_ISOCLINE_UI_ITEM_COUNT = 11
};

// The edit record: zeroed, then filled from the feature.
struct SUBDIV_ISOCLINE_UI_data_t {
    Norvik::FEATURE_RECORD* feature;
    int n_body_selection;
    tag_t* body_selection;          // step 0 at apply (host allocator)
    int n_face_selection;
    tag_t* face_selection;          // step 1 at apply (host allocator)
    tag_t new_direction;            // built by "Direction", 0 unchanged
    tag_t new_cut_direction;        // built by "Cut Direction", 0 unchanged
    bool limit_steep;
    UI_DIRR_options_s direction_options;
    char angle_text[SUBDIV_ISOCLINE_UI_ANGLE_TEXT_SIZE];
    tag_t body;
    int n_excluded;
    tag_t* excluded;                // the feature's excluded faces (host allocator)
    char* loaded_angle;             // the angle expression's text at load (host allocator)
    tag_t angle_expression;
    tag_t direction;
    tag_t cut_direction;            // 0 none
};

// Registration (the hub): the edit dialog and the highlight of the feature class.
void SUBDIV_ISOCLINE_init_ui_method();
int SUBDIV_ISOCLINE_UI_edit(Norvik::FEATURE_RECORD* frec, int* response);
int SUBDIV_ISOCLINE_UI_highlight(Norvik::FEATURE_RECORD* frec, logical on);

// The record's life: fill it from its feature, free what it holds (a new
// direction not taken by the feature is logged for deletion).
void SUBDIV_ISOCLINE_UI_load_data(SUBDIV_ISOCLINE_UI_data_t* data);
void SUBDIV_ISOCLINE_UI_free_data(SUBDIV_ISOCLINE_UI_data_t* data);
// The engine's callbacks.
int SUBDIV_ISOCLINE_UI_apply(UI_STEPS_data_p engine);
int SUBDIV_ISOCLINE_UI_add_items(UI_STEPS_data_p engine);
logical SUBDIV_ISOCLINE_UI_item_sensitivity(UI_STEPS_data_p engine, int item);
logical SUBDIV_ISOCLINE_UI_item_visibility(UI_STEPS_data_p engine, int item);
logical SUBDIV_ISOCLINE_UI_filter(UI_STEPS_data_p engine, tag_t object);
logical SUBDIV_ISOCLINE_UI_validate(UI_STEPS_data_p engine, int* step, int* item, const char** message, int* value);
// Whether the object may join the current step's set: refused when it is
// in either set already (messages to the status line when `show`).
bool SUBDIV_ISOCLINE_UI_check_sets(UI_STEPS_data_p engine, tag_t object, bool show);
