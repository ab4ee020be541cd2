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

// A swept skin asked without a section or a guide string.
inline constexpr int SKIN_ERR_SWEPT_NO_STRINGS = 742021;
// The texts of a skin's parameter record beside its words: the swept
// skin's orientation vector and scale values, then two more (null texts
// for a skin that has none).
inline constexpr int SKIN_PARAMETER_TEXT_COUNT = 8;

// Makes a skin feature of `type` in the work part, undoably, with the
// tolerance texts, parameter words and texts, laws and version given: 5 a
// bounded plane of profile 0's strings on a one-face sheet; 1 a swept skin
// (FF_SWEPT_PARMS) of sections p0 along guides p1 on a one-face sheet,
// keeping the words; other types are recorded. *created 1 and *error 0, or
// *created 0 and *error (SKIN_ERR_BPLANE_NO_BOUNDARY for a bounded plane
// without strings, SKIN_ERR_SWEPT_NO_STRINGS for a swept skin without
// sections or guides, a programmed answer). `option` (the boolean sign)
// and `flag` (the boolean word) are the host's. The result is *error.
int SKIN_ui_create(int type, int option, char* const texts[3], int parameters[SKIN_PARAMETER_COUNT],
                   char* const parameter_texts[SKIN_PARAMETER_TEXT_COUNT], CMP_profile_s* p0, CMP_profile_s* p1,
                   CMP_profile_s* p2, CMP_profile_s* p3, CMP_profile_s* p4, Norvik::MODL_law* laws[2], int version,
                   int flag, int* created, int* error);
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
