// Creating skin features from the creation menus: the bounded-plane check
// of a boundary, the skin creation call, the report of the body made and
// the feature a creation made last.
#pragma once

#include "hxcore/types.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/frec.h"
#include "hxmodel/skin_edit.h"

// A boundary a bounded plane cannot be made in: no closed string.
inline constexpr int SKIN_ERR_BPLANE_NO_BOUNDARY = 742020;

// Whether the profile's strings bound a plane: 0 with *error 0, or *error
// SKIN_ERR_BPLANE_NO_BOUNDARY for a profile without strings (what else the
// host checks is its own: programmable). The result is *error.
int SKIN_ask_bplane_condition(FEATURE_RECORD_p_t frec, const CMP_profile_s* profile, int* error);

// Makes a skin feature of `type` (5: a bounded plane of profile 0's
// strings) in the work part, undoably, with the tolerance texts, parameter
// words, laws and version given. *created 1 and *error 0, or *created 0 and
// *error (SKIN_ERR_BPLANE_NO_BOUNDARY for a bounded plane without strings, a
// programmed answer). `option` and `flag` are the host's. The result is *error.
int SKIN_ui_create(int type, int option, char* const texts[3], int parameters[SKIN_PARAMETER_COUNT],
                   CMP_profile_s* p0, CMP_profile_s* p1, CMP_profile_s* p2, CMP_profile_s* p3, CMP_profile_s* p4,
                   Norvik::MODL_law* laws[2], int version, int flag, int* created, int* error);
// Reports the kind of body the last creation made (recorded).
void SKIN_display_body_type();
// The feature the last skin creation made (null when it made none).
FEATURE_RECORD_p_t CM_GBL_ask_created_frec();
namespace hx::skin {
// A skin feature a builder commit made for no feature: what
// CM_GBL_ask_created_frec answers from now on, as after a skin creation.
void note_created_frec(tag_t feature);
}  // namespace hx::skin
// The host's own handler of an undo during a skin creation menu; the
// client data is the menu's mark name (recorded).
void SKIN_undo_post_cb(void* call_data, void* client_data);
