// Linked Exterior: the create command of the menubar and the feature's
// inquire hook. The registration, XX_init_ui_method, is declared weak in
// linked_exterior_ui.h for the feature-group chain that calls it.
#pragma once

#include "frame/brevel_export.h"
#include "hxfeature/fmi.h"

// The create command of the menubar, found by its C name as the host's
// menu entries are.
extern "C" BREVEL_API void XX_UI_dialog();

// The inquire hook: lists the feature's candidate bodies, regions, link
// state, options and mass properties in the listing window. Returns 0.
int xx_ui_inquire(Norvik::FEATURE_RECORD* frec, unsigned option, INQUIRE_PARAMETERS* parms, int* result);
