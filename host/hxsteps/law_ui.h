// The host's law dialogs: the user picks how a value varies along a curve
// (constant, linear, by expression, by points, along a spine) and gives its
// values. Each dialog takes nine texts (counted-message form): its title,
// the values cue and the cues of its sub-steps.
#pragma once

#include "hxcore/types.h"
#include "hxdialog/gt.h"
#include "hxfeature/cmp_profile.h"
#include "hxmodelgeom/law.h"

inline constexpr int MODL_LAW_UI_TEXTS = 9;

// Law dialog along a spine. `values` holds the start and end values shown,
// and the accepted ones on return. Answers 1 Back, 2 Cancel, 3 or more
// accepted; accepted, the new law (free with MODL_law_pm_free) is returned,
// else null. `text_out` may be null.
Norvik::MODL_law* MODL_law_ui_c_sp_pm(logical create, const C_MSG_s* const texts[MODL_LAW_UI_TEXTS],
                                      const CM_profile* spine, double values[2], char* text_out,
                                      const double tolerances[4], int* response);
// The same without a spine (`spine` is 0).
Norvik::MODL_law* MODL_law_ui_pm_cre(logical create, const C_MSG_s* const texts[MODL_LAW_UI_TEXTS],
                                     const CM_profile* spine, double values[2], char* text_out,
                                     const double tolerances[4], int* response);
