// What a selection context's gesture selected or released, the whole-type
// switches of its filter, and the preselection it takes over: the objects
// the user selected before the command started (the clipboard manager's
// persistent list).
#pragma once

#include "hxcore/types.h"
#include "hxdialog/sel.h"

// The objects the current gesture selected (a pick or a rubber band) or
// released (a deselect or a rubber band that deselects): a new list from
// the host allocator (SEL_free_list), null when the gesture selected or
// released nothing. 0, 1 for a context without a gesture, or the gesture
// service's error (GIT_ERR_NO_MEMORY: no block for the list) with no list.
int SEL_ask_selected_objects(QJUI_selection_s* selection, SEL_list_p* list);
int SEL_ask_deselected_objects(QJUI_selection_s* selection, SEL_list_p* list);

// Enable every curve type (wires) or every edge type in the context's filter
// (the types a pick must then be of, hxdialog/sel.h); `flag` is the host's
// variant switch, kept as given. 0, or 1 for a null context.
int SEL_enable_all_wires(QJUI_selection_s* selection, logical flag);
int SEL_enable_all_edges(QJUI_selection_s* selection, logical flag);
// Every solid, curve and feature type, and the (dual) features.
int SEL_enable_all_solid_curve_features(QJUI_selection_s* selection, logical flag);
int SEL_enable_all_dual_features(QJUI_selection_s* selection);

// Takes the persistent selection into the context (through its filter
// procedure) and empties the persistent list; answers how many objects it
// took (0 when nothing was selected). `mode` and `options` are the host's
// take-over settings (recorded).
int SEL_inherit_persistent_list(int mode, int options, QJUI_selection_s* selection);
