// Edit and inquire of wrap-geometry and simplified-assembly features: the
// wrap-geometry module is loaded on first use, then takes the call.
#pragma once

#include "hxfeature/fmi.h"

void GWRAP_init_ui_init_method();
int GWRAP_edit_dialog(Norvik::FEATURE_RECORD* frec, int* response);
int GWRAP_inquire(Norvik::FEATURE_RECORD* frec, unsigned option, INQUIRE_PARAMETERS* parms, int* response);
