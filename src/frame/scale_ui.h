// The scale feature: scales solid bodies uniformly about a point,
// axisymmetrically about an axis, or along the three axes of a coordinate
// system. Create and edit run as selection steps ("Body", "Point", "Axis",
// "CSYS") of the host's step engine inside the host's block-style command;
// the factors typed last are offered again by the next create.
#pragma once

#include "frame/brevel_export.h"
#include "hxdialog/uifw.h"  // Norvik::UICOMP_scale, the host's component object of the command
#include "hxfeature/frec.h"
#include "hxsteps/ui_steps.h"

BREVEL_API void DD_UI_init_methods();
BREVEL_API int SCALE_edit_wrap(Norvik::FEATURE_RECORD* frec, int* response);
// The menu entry and the entries the host's scale command calls back, found by name.
extern "C" {
BREVEL_API void DD_UI_create_scale();
BREVEL_API int SCALE_create(Norvik::UICOMP_scale* component);
BREVEL_API int SCALE_edit(Norvik::UICOMP_scale* component, Norvik::FEATURE_RECORD* frec, int* response);
}
// Runs the steps dialog; *out is set to 0; returns the step engine's result.
int SCALE_create_steps_dialog(bool edit, const char* title, Norvik::FEATURE_RECORD* frec, int* out,
                              Norvik::UICOMP_scale* component);

// Step-engine hooks.
int SCALE_apply_cb(UI_STEPS_data_p data);
int SCALE_build_items(UI_STEPS_data_p data);
logical SCALE_step_used(UI_STEPS_data_p data, int step);
logical SCALE_action_available(UI_STEPS_data_p data, int action);
void SCALE_store_step_object(UI_STEPS_data_p data, tag_t object);
logical SCALE_item_visible(UI_STEPS_data_p data, int item);
int SCALE_construct_csys(UI_STEPS_data_p data);
// Editing accepts only objects older than the feature; creating, everything.
int SCALE_time_stamp_filter(tag_t object, void* scale_data);
