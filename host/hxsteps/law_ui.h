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

// Edits of an existing law: with a spine (`options` 0) or without (`options`
// 1); `values` shows the start and end values and receives the accepted
// ones; `names` (the values' names) may be null. Accepted, the law's first
// and last station take the typed values (undoably) and 1 is returned; else
// 0. `response` as above.
int MODL_law_ui_e_sp_pm(logical smart, const C_MSG_s* const texts[MODL_LAW_UI_TEXTS], int options,
                        const CM_profile* spine, double values[2], const char* const* names, Norvik::MODL_law* law,
                        int* response);
int MODL_law_ui_pm_edit(logical smart, const C_MSG_s* const texts[MODL_LAW_UI_TEXTS], int options, double values[2],
                        const char* const* names, Norvik::MODL_law* law, int* response);

// The law dialogs on law data. `options` is the caller's option list, which
// the stand-in does not read. Accepted (response 3), the data's first and
// last station take the typed values; 1 Back and 2 Cancel change nothing.
void MODL_law_ui_td_cre(logical smart, const void* options, int with_spine, MODL_law_t_data* law, int* response,
                        logical* keep);
void MODL_law_ui_td_edit(logical smart, const void* options, int mode, MODL_law_t_data* law, int* response);
void MODL_law_ui_td_edit_ok(logical smart, const void* options, int mode, MODL_law_t_data* law, int with_spine,
                            int* response);
