// The item dialog of a rule-language feature's editable parameters: the host
// writes one item per editable parameter of the feature's instance, bound to
// values it keeps until the dialog state ends, applies the values the user
// typed to the instance, and ends the dialog state.
#pragma once

#include "hxdialog/mt.h"
#include "hxknowledge/knowledge.h"

inline constexpr int UDFS_ZV_ERR_NO_DIALOG = 1130001;  // no items written for the instance
inline constexpr int UDFS_ZV_ERR_NO_MEMORY = 1130002;  // no memory for the items' values

// The number of dialog items of the instance's editable parameters, and the
// number of those parameters. 0, or KBL_ERR_NO_INSTANCE (both 0).
int UDFS_zv_ask_num_item(Norvik::IM::Instance* instance, int* item_count, int* parameter_count);
// Writes the items into `items` (as many as UDFS_zv_ask_num_item counts),
// flag 0 for a plain dialog, 1 for items inside a scrolled group. Starts the
// dialog state: the items are bound to values the host keeps until
// UDFS_zv_end_dialog. 0, or KBL_ERR_NO_INSTANCE.
int UDFS_zv_set_item(Norvik::IM::Instance* instance, MT_item_s* items, int flag);
// Sets the instance's parameters to the items' values (undoable). 0, or
// UDFS_ZV_ERR_NO_DIALOG when no items were written for it.
int UDFS_zv_apply(Norvik::IM::Instance* instance);
// Ends the dialog state and frees the values the items were bound to.
int UDFS_zv_end_dialog();
