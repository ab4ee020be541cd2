// The candidate-list callback of a gesture context: the command sees the
// candidates of a pick before the pick is made and may put the one it
// prefers first (poles before the segments between them, for one).
#pragma once

#include "hxcore/types.h"
#include "hxdialog/sel.h"

// Told the candidates of a pick in space (the display objects under the
// cursor, nearest first), it may reorder them in place; the pick takes the
// first.
typedef int (*SEL_cand_list_cb_t)(QJUI_selection_s* selection, int count, tag_t* candidates, void* client_data);
// A null callback removes it. 0, or 1 for a selection that is no gesture context.
int SEL_register_cand_list_cb(QJUI_selection_s* selection, SEL_cand_list_cb_t callback, void* client_data);
