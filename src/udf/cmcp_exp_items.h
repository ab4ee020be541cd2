// Expression-transfer items: the item engine that shows the transferable
// expressions of a feature set in the placement and edit dialogs (a text
// field, an option menu, or a field with its scale per expression), keeps
// the edited values while the dialog runs and hands them back as texts.
// One engine state per process: one expression list is shown at a time.
// Calling order: count, optionally the module flag, build, run the dialog,
// optionally restore the ranges, apply, end.
#pragma once

#include "hxdialog/mt.h"
#include "hxmodel/udfs_definition.h"

namespace Norvik {
class UICOMP_adopt;
}

// The number of items CMCP_exp_set_item builds: 1 per plain or option
// member, 2 per range member, none for other classes.
int CMCP_exp_ask_num_item(Norvik::FSET_exp** exps, int count);
// The placement places a module: initial values come from its parts.
void CMCP_set_module_for_exp(bool module);
// Builds the members' items into items[first_index...]; answers the next
// free index. `flag` is taken and changes nothing.
int CMCP_exp_set_item(Norvik::UICOMP_adopt* component, bool flag, Norvik::FSET_exp** exps, int count,
                      UDFS_exp_data_t* overrides, MT_item_s* items, int first_index);
// Sets every range's scale back to its bounds.
void CMCP_exp_restore_range_item();
// The members' values as new texts (host blocks; the caller frees them and
// the array), *count the member count. Answers the changed flag.
int CMCP_exp_apply(char*** values, int* count);
// Frees everything the engine built; safe when nothing was built.
void CMCP_exp_end_dialog();
