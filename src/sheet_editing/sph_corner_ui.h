// Spherical Corner: a corner sheet of a radius between three walls of faces,
// picked in three selection steps with a live preview, the status of the
// corner computation and a cone showing the current wall's normal.
#pragma once

#include "frame/brevel_export.h"
#include "hxcore/types.h"
#include "hxfeature/frec.h"
#include "hxmath/point3.h"
#include "hxsteps/sc_collector.h"
#include "hxsteps/ui_steps.h"

// One run's record, handed to the engine as application data.
struct UI_SPH_CORNER_data_t {
    Norvik::FEATURE_RECORD* feature;  // the feature edited; null when creating
    char radius[1024];                // the radius expression text
    tag_t wall_bodies[3];
    char reverse[3];
    Norvik::Math::Point3 help_point;
    double distance_tolerance;
    double angular_tolerance;
    UI_SC_data_s collector_data[3];
    char changed;
    tag_t preview_body;
    int cone_label;
    char need_help_point;
    char orient_pending;
    // The text the radius item shows and the user types into; it becomes
    // `radius` only when it is a valid radius.
    char radius_typed[1024];
};

// Host menu entry: makes a new corner.
extern "C" BREVEL_API void UI_SPH_CORNER_create_dialog();
// Edit callback of the corner's parameters class: the engine's result in *result, 0.
int UI_SPH_CORNER_edit_dialog(Norvik::FEATURE_RECORD* feature, int* result);
// Registers the edit callback (the hub calls it after start-up).
void UI_SPH_CORNER_init_method();
// The dialog on the feature (null: create); the engine's result.
int UI_SPH_CORNER__dialog(Norvik::FEATURE_RECORD* feature);

namespace brevel::sheet_editing::sph_corner {
// The status-area text of a code of the corner computation.
const char* status_text(int code);
// The collector filter of the walls (tag, context, ignored, engine data): 1 passes.
int collector_filter(tag_t object, void* context, void* ignored, void* engine_data);
// The radius a create run starts with in a part of these units (0 metric).
double remembered_radius(int units);
}  // namespace brevel::sheet_editing::sph_corner
