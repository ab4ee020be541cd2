// The candidate-list callback of a gesture context: the command sees the
// candidates of a pick before the pick is made and may put the one it
// prefers first (poles before the segments between them, for one), or offer
// candidates of its own (an all-of-intent candidate that releases every
// member of a rule, before the plain object).
#pragma once

#include "hxcore/types.h"
#include "hxdialog/sel.h"

// Told the candidates of a pick (in space: the display objects under the
// cursor, nearest first; of a named object: that object, with the rule the
// context holds it through) and whether the gesture releases them, it may
// reorder the records in place, or replace the list: free *candidates
// (SM_free) and hand back a new block of the host allocator with its count.
// The rules the records carry (rule, all_of_intent) are the command's and
// must outlive the gesture; the host does not free them. The pick takes the
// first candidate, or the one the user chooses; the gesture's object lists
// (SEL_ask_selected_objects, SEL_ask_deselected_objects) carry its rules.
// Any answer is ignored.
typedef int (*SEL_cand_list_cb_t)(QJUI_selection_s* selection, logical deselect, int* count,
                                  SEL_selected_object_s** candidates, void* client_data);
// A null callback removes it. 0, or 1 for a selection that is no gesture context.
int SEL_register_cand_list_cb(QJUI_selection_s* selection, SEL_cand_list_cb_t callback, void* client_data);

namespace hx::gesture {
// The candidate the delivered pick took (object, rule, all-of-intent
// marker); null outside a pick or when the pick had no candidate list.
const SEL_selected_object_s* chosen_candidate(const QJUI_selection_s* selection);
}  // namespace hx::gesture
