// Shape by Template: moves splines towards a template spline by a
// percentage, with a live preview while the percentage is dragged. The
// blend of one spline is the module's own geometry; the dialog runs it over
// every selected spline.
#pragma once

#include <string>
#include <vector>

#include "frame/brevel_export.h"
#include "hxcore/types.h"
#include "hxmath/bcurve.h"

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
    int saved_switches[5] = {};     // of the spline's curve-analysis record
    int reversed = 0;               // used from its end towards its start
    double start_point[3] = {}, direction[3] = {};
    BCURVE_DATA* data = nullptr;  // the spline's B-curve, reversed when `reversed`
    tag_t animation = NULL_TAG;
    bool changed = false;  // the last blend succeeded
};

// Blends every listed spline with the template: a spline that cannot be
// shaped is named in the status line by its 1-based position and marked
// unchanged; the others' working copies take the result and their
// animation objects show it.
void blend_list(std::vector<ShapedSpline>& list, const BCURVE_DATA* templ, double factor, bool refit);

// The status line's text for the spline at a 1-based position.
std::string unable_text(int position);

}  // namespace brevel::curves::bc_deform
