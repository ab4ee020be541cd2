// The section-surface command's memory of the swoop degree: a swoop drag
// tells it how the surface ended, and the next section-surface dialog
// starts from that degree.
#pragma once

#include "frame/brevel_export.h"

// 0 when the swoop surface ended cubic, any other value quintic.
BREVEL_API void SECSRF_save_swoop_deg_mode(int mode);
// The degree mode the next section-surface dialog starts from (1 until a
// swoop drag saves another).
BREVEL_API int SECSRF_ask_swoop_deg_mode();
