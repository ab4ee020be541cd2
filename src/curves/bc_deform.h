// Shape by Template: moves splines towards a template spline by a
// percentage, with a live preview while the percentage is dragged. The
// blend of one spline is the module's own geometry; the dialog runs it over
// every selected spline.
#pragma once

#include <string>
#include <vector>

#include "frame/brevel_export.h"
#include "frame/steps_engine_link.h"
#include "hxcore/types.h"
#include "hxmath/bcurve.h"
#include "hxmodelgeom/crvanl.h"
#include "hxsteps/ui_steps.h"

// Runs the dialog; *response is the engine's result plus 5 (1 Back, 2 Cancel, 3 OK).
extern "C" BREVEL_API void BC_DEFORM_dialog(int* response);

namespace brevel::curves::bc_deform {

// Which ends of a spline a blend holds; the dialog holds neither.
struct EndFixing {
    int start = 0;
    int end = 0;
};

// The spline moved towards the template by `factor` (clamped to 0..1): at 0
// its own poles (after the compatibility or refit), at 1 the template
// stretched between its end points. A new B-curve (BCURVE_free), or null
// when the spline cannot be shaped (closed or degenerate, or the host's
// curve services fail).
BCURVE_DATA* blend(const BCURVE_DATA* spline, const BCURVE_DATA* templ, double factor, bool refit, EndFixing fixing);

// One selected spline while the dialog runs.
struct ShapedSpline {
    tag_t spline = NULL_TAG;        // NULL_TAG once applied
    tag_t working_copy = NULL_TAG;  // carries the shaped geometry until OK
    tag_t shown = NULL_TAG;         // the copy, or its occurrence in the work occurrence
    int reversed = 0;               // used from its end towards its start
    double start_point[3] = {}, direction[3] = {};
    BCURVE_DATA* data = nullptr;  // the spline's B-curve, reversed when `reversed`
    tag_t animation = NULL_TAG;
    bool changed = false;             // the last blend succeeded
    BCURVE_DATA* shaped = nullptr;    // the last blend's result, what OK writes
    CRVANL_REC_s saved_analysis{};    // the spline's curve-analysis record before the copy took it
};

// Blends every listed spline with the template: a spline that cannot be
// shaped is named in the status line by its 1-based position and marked
// unchanged; the others' working copies take the result and their
// animation objects show it.
void blend_list(std::vector<ShapedSpline>& list, const BCURVE_DATA* templ, double factor, bool refit);

// The status line's text for the spline at a 1-based position.
std::string unable_text(int position);

// The dialog's record, one per run.
struct DialogData {
    double percentage = 0;  // 0 to 100
    int refit = 0;
    int edit_copy = 0;
    bool shaping_shown = false;
    tag_t templ = NULL_TAG;
    int template_reversed = 0;
    double template_start[3] = {}, template_direction[3] = {};
    BCURVE_DATA* template_data = nullptr;
    int template_label = 0;  // the protected "Template" text, 0 when none
};

// What the module keeps: the remembered options, the first-start flag, the
// shaping factor and the list of shaped splines of the run.
struct Module {
    int refit = 0;
    int edit_copy = 0;
    bool first_start = true;
    double factor = 0;
    std::vector<ShapedSpline> list;
};
Module& module();

// What the steps engine holds of a run: a link to its DialogData.
using EngineLink = brevel::StepsEngineLink<DialogData>;
DialogData& data_of(UI_STEPS_data_p engine);

// The list's callbacks (bc_deform_list.cpp).
void splines_changed(UI_STEPS_data_p engine, SEL_list_p added, SEL_list_p removed);
void template_picked(UI_STEPS_data_p engine, tag_t object);
void template_released(UI_STEPS_data_p engine, tag_t object);
void step_entered(UI_STEPS_data_p engine);
// The engine's free callback: gives back every listed spline, whatever host
// error one of them meets, and lets no error out.
void free_list(void* appl);
// Blends the list with the current factor and template.
void blend_all(DialogData& d);
// Shows every listed spline through an animation object of its copy.
void show_shaping(DialogData& d);
// Draws the direction markers and the template's label again (after an undo).
void redraw_markers(DialogData& d);
// Erases a spline's marker, deletes its animation object and frees its data.
void drop_entry(ShapedSpline& entry);
void clear_template(DialogData& d);

}  // namespace brevel::curves::bc_deform
