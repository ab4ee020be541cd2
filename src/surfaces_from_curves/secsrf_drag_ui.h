// "Drag Section Surface": the shape drag of a fillet-bridge section surface.
// The designer reshapes the bridge with six shape values, flips either of
// its two directions, changes the match value and the flow directions on
// the two walls and sees the surface change live; on acceptance the values
// go into the feature under their own undo mark and the model is updated.
#pragma once

#include "frame/brevel_export.h"
#include "handles/bs_drag.h"
#include "hxfeature/frec.h"

// Runs the drag on the feature's face: -2 accepted, -4 Back, -3 Cancel, or
// -3 when the face cannot be dragged or the update failed ("Unable to build
// surface", everything rolled back). With update_deferred 1 the feature is
// only logged for update and the caller updates.
int SECSRF_drag(Norvik::FEATURE_RECORD* frec, int update_deferred);

// The drag loop's option callback: values[1] the option's value, values[2]
// its id (below 3 the match value, 3 and 4 flip a direction, 5 Reset, 6-10
// and 11-15 the flow direction on the first and second wall).
void SECSRF_drag_init_CB_t(BS_DRAG_animate_s* animate, logical flag, double* values);
// The drag loop's update callback: the shape values are dialog values
// [3]-[8] in percent; *error 1 when the surface could not be reshaped (the
// live surface stays as it was).
void SECSRF_drag_cverts_CB_t(double* values, BS_DRAG_client_s* client, BSURF_DATA* live, int* error);

// Runs the model update with the default edit-update option set to 1 and
// put back afterwards: 0, or the code of the exception the update raised
// (logged and handled here, not passed on).
extern "C" BREVEL_API int BS_DRAG_perform_update();

namespace brevel::secsrf {

// The drag state the callbacks share, for the one drag in progress.
struct DragState {
    double shape[6];
    int flip_sign[2];  // +1, or -1 once reversed
    int match;
    int flow[2];
    int start_match;
    int start_flow[2];
    int start_flip_code;
    Norvik::FEATURE_RECORD* feature;
    bool rebuild;      // the next update rebuilds the surface from the feature
};
const DragState& drag_state();

// The flip code the signs give against the code at drag start: a bit is
// set when its direction ends reversed.
int flip_code_of(int start_code, const int flip_sign[2]);

// Rebuilds `surface` in place from the feature with the drag's values: 0,
// or the host error code with the surface unchanged.
int secsrf_drag_rebuild_bs(BSURF_DATA* surface, const int match[2], const int flip_sign[2]);

}  // namespace brevel::secsrf
