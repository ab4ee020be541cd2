// Enlarge drag: the designer changes the percentages by which an
// enlarge-kind extension feature grows its face by dragging on screen while
// the enlarged surface is redrawn live, and the result is written back into
// the feature's expressions. The two-value form (one U and one V percentage,
// on both ends) runs the B-surface enlarge loop; the four-value form (each
// end its own percentage, Linear or Natural) the feature-editing enlarge
// dialog. This module supplies the callbacks both loops call.
#pragma once

#include "frame/brevel_export.h"
#include "handles/bs_drag.h"
#include "hxfeature/frec.h"

extern "C" {
// Drags the enlarge feature `frec` (mode 1: the feature's face as it is).
// On an accepted drag `exps` (five expression tags) holds the feature's own
// expressions afterwards; *reselect is 1 when the four-value dialog was left
// to pick another face. Answers the loop's result (-3 cancelled, -4 left
// without a change), -3 when the feature cannot be dragged.
BREVEL_API int ENLARGE_drag(Norvik::FEATURE_RECORD* frec, tag_t* exps, int mode, int* reselect);

// Start callback: values[2] other than -1 is the type chosen (natural 1,
// linear 0); -1 asks for a full restart on the face now dragged, and
// values[2] then receives the restart's result x 1.00001.
BREVEL_API void ENLARGE_drag_init_CB_t(BS_DRAG_animate_s* animate, logical flag, double* values);
// Control-vertex callback: re-enlarges the working surface for the dragged
// percentages into `live`; *error 1 when the host cannot enlarge it.
BREVEL_API void ENLARGE_drag_cverts_CB_t(double* percentages, BS_DRAG_client_s* client, BSURF_DATA* live,
                                         int* error);
}

// Prepares a drag of the feature from the expressions (U-min or U, U-max or
// V, V-min, V-max, tolerance): reads the percentages, finds the face, builds
// the surfaces and fills the drag records; `arrows_hidden` 0 shows the
// direction arrows. *fit_version the curve-fit version the drag wants.
// 0, or -3 when the face cannot be dragged.
int ENLARGE_drag_prepare(BS_DRAG_animate_s* animate, Norvik::FEATURE_RECORD* frec, const tag_t* exps,
                         int arrows_hidden, int* fit_version);
// Enlarges the working surface by the current percentages into `record`
// (which keeps its identity). The host's error code.
int ENLARGE_drag_enlarge_surface(BSURF_DATA* record);
