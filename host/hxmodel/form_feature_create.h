// The host's create functions of the groove, slot, pad and pocket form
// features, as the classic menus call them with the texts the user typed.
// Each makes the form feature being made (finished by ui_create_feature).
#pragma once

#include "hxcore/om_class.h"

// (origin texts, axis texts, parameter texts, out: error)
using GROOVE_create_fn_t = int (*)(char* text1, char* text2, char* text3, int* status);
// (origin, direction, horizontal-direction and parameter texts, out: error)
using SLOT_create_fn_t = int (*)(char* text1, char* text2, char* text3, char* text4, int* status);

int ui_create_rect_groove(char* text1, char* text2, char* text3, int* status);
int ui_create_ball_groove(char* text1, char* text2, char* text3, int* status);
int ui_create_u_groove(char* text1, char* text2, char* text3, int* status);

int ui_create_rect_slot(char* text1, char* text2, char* text3, char* text4, int* status);
int ui_create_ball_slot(char* text1, char* text2, char* text3, char* text4, int* status);
int ui_create_u_slot(char* text1, char* text2, char* text3, char* text4, int* status);
int ui_create_t_slot(char* text1, char* text2, char* text3, char* text4, int* status);
int ui_create_dove_tail_slot(char* text1, char* text2, char* text3, char* text4, int* status);

// The create functions of the pad and pocket menus. Each takes the origin,
// direction and horizontal-direction texts (three texts of 1024 bytes
// each, one after another; the cylindrical pocket takes no horizontal
// direction, null) and the parameter texts (1024 bytes each, in the
// shape's order). The parameter texts must evaluate in the work part (else
// *error FORM_FEATURE_ERR_BAD_VALUE). On success the feature is made on
// the current target body (BREF_set_current_target), undoably, as the
// form feature being made, and *error is 0. Answers 0; a programmed answer
// makes nothing.
inline constexpr int FORM_FEATURE_ERR_BAD_VALUE = 675101;
inline constexpr int FORM_FEATURE_ERR_NONE_MADE = 675102;
int ui_create_rect_pad(char* origin, char* direction, char* horizontal, char* parameters, int* error);
int ui_create_rect_pocket(char* origin, char* direction, char* horizontal, char* parameters, int* error);
int ui_create_cyl_pocket(char* origin, char* direction, char* horizontal, char* parameters, int* error);
// The creation option of the form feature being made (1 pad, 2 pocket, 8
// and 9 their deforming forms on a sheet), undoably.
int CM_GBL_set_creation_option(int option);
// Finishes the form feature being made (`feature_type` as given): event
// `form-feature.created` {label, option}; *error FORM_FEATURE_ERR_NONE_MADE
// when none is being made. Answers 0.
int ui_create_feature(int feature_type, int* error);
// The sheet-deforming preference of the modeling application.
logical BDES_PREF_get_deform_flag();

namespace Norvik {
extern OM::ClassId RECT_PAD_PARMSClassId, RECT_POCKET_PARMSClassId, CYL_POCKET_PARMSClassId, GROOVE_PARMSClassId;
}
