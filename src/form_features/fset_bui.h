// Feature groups: the menu entries that create a group or edit the one
// preselected, the group dialog (name, the member lists, the embed toggle),
// the name rules, and the group's edit and highlight hooks.
#pragma once

#include "form_features/fset_ui_imbedded.h"
#include "frame/brevel_export.h"
#include "hxfeature/frec.h"

// Host menu entries.
extern "C" BREVEL_API void FSET_create_menu();
extern "C" BREVEL_API void FSET_edit_menu();
// The group dialog on `group` (null: create); *response 1 Back, 2 Cancel,
// 3 OK. Answers 0.
int FSET_create_dialog(Norvik::FEATURE_RECORD* group, int* response);
// Registers the group's highlight and edit hooks, then the mirror feature's,
// the user-defined features' and the linked exterior's registrations.
void FSET_init_ui_method();
// The group's edit hook.
int FSET__edit_cb(Norvik::FEATURE_RECORD* group, int* response);
// The group's highlight hook: 0, or the first code a member's hook answered.
int FSET__highlight_cb(Norvik::FEATURE_RECORD* group, logical on);
// Whether the typed name may be used for the group (see the dialog).
bool FSET__check_name(FSET__dialog_data_t* record, bool report);
