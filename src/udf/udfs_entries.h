// Entry points of the user-defined-feature commands that the frame's
// buttons and placement menu start. Declared weak: the commands join the
// library on their own; until then an address is null and the caller
// answers that no method serves the request.
#pragma once

#include "hxcore/types.h"
#include "hxfeature/frec.h"

// The definition command ("QJ_UDF_WIZARD"): the wizard, or the classic
// definition menu when "Solids_NewUdf" is set and not 1.
void bui_Export_UserFeature() __attribute__((weak));
// The wizard for a new user-defined feature.
void UDFS_create_menu();
// The wizard for the deformable-part definition of the work part; `name`,
// when given, is proposed as the name.
void UDFS_create_flex_dialog_wizard(char* name);
// The edit hook of definition features: the wizard, or the module editor
// for a module definition. *response -3 when the edit was cancelled (and
// undone). Answers 0.
int UDFS_edit_menu(Norvik::FEATURE_RECORD* definition, int* response);
// The library browser that instantiates a feature (insert with "Solids_NewUdf" 1).
void UDFS_bui_create_feature() __attribute__((weak));
// Replace a placed feature ("QJ_UDF_REPLACE").
void UDFS_REPLACE_feat_ui();
// Load a library into the palette ("QJ_UDF_PALETTE").
void UDFS_pal_select_and_load_lib() __attribute__((weak));
// The library set-up ("QJ_UDF_LIB_SETUP"); answers an error code.
int UDFS_ui_init_lib_mgmt() __attribute__((weak));
// The "Edit parameters for %s" dialog of a placed feature, as the
// edit-parameters dispatcher runs it and as the classic placement hands it
// to the host (udf_set_udf_parms calls it back): *count the parameters
// shown, *response the dialog's answer (3 with nothing to show), *error 0 or
// 670273.
void udf_inst_ip_dialog(Norvik::FEATURE_RECORD* udf, int* count, int* response, int* error) __attribute__((weak));
// Registers the edit hooks of placed user-defined features and their
// definitions, and the placement's positioning menu.
void UDFS_init_ui_method();
// Edits a feature group as a user-defined feature ("UICOMP_udf" in edit
// mode); the command's answer in *response. Answers 0.
int UDFS_edit_fset_as_udf(Norvik::FEATURE_RECORD* group, int* response);
// Edits several features as one temporary feature group; the command's
// answer in *response. Answers 0, 671551 outside the edit update mode 1, or
// -3 when replacing the bodies failed.
int UDFS_edit_frecs_as_fset(Norvik::FEATURE_RECORD** features, int count, int* response);
// The edit hook of placed user-defined features: "UICOMP_udf" in edit mode,
// the command's answer in *response. Answers 0.
int UDFS__edit_ins_parms_cb(Norvik::FEATURE_RECORD* feature, int* response);
// Stores the feature a deform re-association replaces; answers the one
// stored before.
Norvik::FEATURE_RECORD* UDFS_REPLACE_set_replaced_deform_frec(Norvik::FEATURE_RECORD* frec);
