// Transformation definition dialogs: point to point, distance along a
// direction, angle about an axis and axis to axis, each a small selection-step
// dialog that creates or edits one of the host's transformation parameter
// objects. The move-region command of the sheet-editing subsystem calls them.
#pragma once

#include "frame/brevel_export.h"
#include "hxmodelcore/trans.h"

// Each answers the step engine's response; the create forms write the object
// made on apply (or the null they started with), the edit forms edit the
// object in place and also write the response.
int TRANS_ui_pp_create(Norvik::TRANS_P_TO_P_parm** parm);
int TRANS_ui_pp_edit(Norvik::TRANS_P_TO_P_parm* parm, int* response);
int TRANS_ui_dist_create(UIFW_expression_s* item_data, Norvik::TRANS_DIST_parm** parm);
int TRANS_ui_dist_edit(UIFW_expression_s* item_data, Norvik::TRANS_DIST_parm* parm, int* response);
int TRANS_ui_dist_edit_during_parent_create(UIFW_expression_s* item_data, Norvik::TRANS_DIST_parm* parm,
                                            int* response);
int TRANS_ui_angle_create(UIFW_expression_s* item_data, Norvik::TRANS_ANGLE_parm** parm);
int TRANS_ui_angle_edit(UIFW_expression_s* item_data, Norvik::TRANS_ANGLE_parm* parm, int* response);
int TRANS_ui_angle_edit_during_parent_create(UIFW_expression_s* item_data, Norvik::TRANS_ANGLE_parm* parm,
                                                        int* response);
int TRANS_ui_aa_create(Norvik::TRANS_A_TO_A_parm** parm);
int TRANS_ui_aa_edit(Norvik::TRANS_A_TO_A_parm* parm, int* response);
