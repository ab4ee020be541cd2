// N-sided crown drag: the designer reshapes an N-sided surface on screen
// (centre position and tilting, centre flat, match and flow options); the
// crown is rebuilt while dragging and the accepted values are written into
// the feature under the undo mark "Drag Section Surface".
#pragma once

#include "frame/brevel_export.h"
#include "handles/bs_drag.h"
#include "hxfeature/frec.h"

extern "C" {
// Runs the drag on the crown feature. With caller_updates 0 the drag runs
// the model update itself; with 1 the caller does (it keeps its own mark).
// The drag loop's response (-3 or -4 cancelled), -4 when the crown data
// cannot be read, -3 when the face cannot be dragged or the surface not be
// built.
BREVEL_API int NSIDECROWN_drag(Norvik::FEATURE_RECORD* feature, int caller_updates);

// The loop's option callback: values = {code, value}; code 0 resets every
// value to the one loaded, 1 match boundary face, 2 orientation choice,
// 3 trim or merge.
BREVEL_API void NSIDECROWN_drag_init_CB_t(BS_DRAG_animate_s* animate, logical starting, double* values);
// The loop's control-vertex callback: the seven dragged shape values in,
// the live surface rebuilt; *failed 1 when the crown cannot be built.
BREVEL_API void NSIDECROWN_drag_cverts_CB_t(double* values, BS_DRAG_client_s* client, BSURF_DATA* live,
                                            int* failed);
}
