// Heal features: the inquire lists the healing tolerances in the listing
// window, the edit lets the user change them in the dimension dialog.
#pragma once

#include "hxfeature/fmi.h"

void HEAL_init_ui_method();
// A non-zero option lists the tolerances as expression texts, zero as values.
int HEAL_inquire(Norvik::FEATURE_RECORD* frec, unsigned option, INQUIRE_PARAMETERS* parms, int* response);
// Returns the dimension dialog's expression error code (0 on success).
int HEAL_edit_dialog(Norvik::FEATURE_RECORD* frec, int* response);
