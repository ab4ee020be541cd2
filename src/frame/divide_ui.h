// Editing divide and divide-face features: the divide edit menu opens the
// curve edit tool or replaces dividing curves pair by pair; divide-face
// editing starts the host's block-style command.
#pragma once

#include "hxcore/types.h"
#include "hxdialog/sel.h"
#include "hxfeature/frec.h"

void MODL__divide_init_ui_method();
void MODL__divideface_init_ui_method();

int MODL_edit_divideface_frec_menu(Norvik::FEATURE_RECORD* frec, int* response);
// *response: 2 when the user cancelled, else 3.
int MODL_edit_divide_frec_menu(Norvik::FEATURE_RECORD* frec, int* response);
// Picks (curve to remove, replacement) pairs and applies them on OK; *result
// is the last selection answer (1 Back, 2 Cancel, 3 applied).
void MODL_divide_replace_curves(Norvik::FEATURE_RECORD* frec, int* result);

// Selection filters; the client data is the feature record.
int MODL_divide_curve_of_feature_filter(tag_t object, QJUI_selection_s* selection, void* frec);
int MODL_divide_replacement_filter(tag_t object, QJUI_selection_s* selection, void* frec);
