// N-Sided Surface edit: the edit hook of N-sided crown features (the host's
// own command for newer crowns and crowns along a curve, the library's
// dialog for the others), the dialog's entries and the area rectangle.
#pragma once

#include "frame/brevel_export.h"
#include "hxfeature/frec.h"

extern "C" {
// Registers NSIDECROWN_edit as the crown features' edit dialog.
BREVEL_API void NSIDECROWN_init_ui_method();
// The edit hook: *response -2 or the command's answer; returns 0 or the
// dialog's result.
BREVEL_API int NSIDECROWN_edit(Norvik::FEATURE_RECORD* feature, int* response);
// Runs the dialog on the feature, stores its result in *result, returns 0.
BREVEL_API int UI_SURF_nsided_edit(Norvik::FEATURE_RECORD* feature, int* result);
// The dialog: the last engine or drag result.
BREVEL_API int UI_SURF_nsided__dialog(Norvik::FEATURE_RECORD* feature);
// Builds and shows the rectangle with the diagonal corners first and
// second: 0 with the other two corners in out_b and out_d, 1 for the same
// point, 2 for corners in line (outputs untouched, nothing drawn).
BREVEL_API int make_rec_4_pts(double first[3], double out_b[3], double second[3], double out_d[3]);
}
