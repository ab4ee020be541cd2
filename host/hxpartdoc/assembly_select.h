// Picking component occurrences of the displayed assembly into a tag set,
// and the highlight of such a set ("part occurrence highlight"). The caller
// owns the set it hands in; the picks it gets back are highlighted, and the
// caller clears that highlight with UI_ASSY_clear_po_highlight.
#pragma once

#include "hxcore/om_set.h"
#include "hxcore/types.h"

// How a pick ended.
enum MENU_return_code_t : int {
    MENU_BACK = 0,
    MENU_CANCEL = 1,
    MENU_OK = 2,
};

// Asked for every candidate before it is accepted; the leading flag is
// always false here. True accepts the occurrence.
typedef logical (*UI_ASSY_filter_t)(logical flag, tag_t occurrence, void* data);
// Fills the set with the occurrences selected before the user picks (they
// are highlighted like picks); answers 0.
typedef int (*UI_ASSY_list_loader_t)(Norvik::OM::Set* set, void* data);
// Puts into the set the occurrences one accepted pick stands for.
typedef void (*UI_ASSY_occ_cb_t)(tag_t picked, Norvik::OM::Set* set, void* data);

// The per-occurrence callback that puts in the picked occurrence itself.
void UI_ASSY_for_this_occ_only(tag_t picked, Norvik::OM::Set* set, void* data);

// Several part occurrences: each scripted pick (select) adds the part
// occurrences the filter accepts, a release (deselect) takes them out, and
// an answer ends the pick: 3 OK answers MENU_OK, 1 Back MENU_BACK,
// 2 Cancel MENU_CANCEL; the set keeps what was picked either way. `set`
// points to a live tag set (null: the call makes one). Traversal 0 is the
// only one. `count`, when given, receives the number of members. A bad set,
// traversal or missing set pointer is reported as an internal error and
// answers MENU_CANCEL with nothing changed.
MENU_return_code_t UI_ASSY_select_any_part_occs(const char* cue, const char* title, UI_ASSY_filter_t filter,
                                                void* filter_data, UI_ASSY_list_loader_t loader, void* loader_data,
                                                int traversal, UI_ASSY_occ_cb_t per_occurrence, void* occ_data,
                                                int* count, Norvik::OM::Set** set);
// One pick: the first scripted pick that brings an accepted occurrence ends
// it with MENU_OK. Every occurrence of that pick the filter accepts goes into
// the set (a rectangle can catch several: the caller checks the count).
// Answers as above.
MENU_return_code_t UI_ASSY_select_one_part_occ(const char* cue, const char* title, UI_ASSY_filter_t filter,
                                               void* filter_data, UI_ASSY_list_loader_t loader, void* loader_data,
                                               int traversal, UI_ASSY_occ_cb_t per_occurrence, void* occ_data,
                                               int* count, Norvik::OM::Set** set);

// Highlights the members of a tag set that this set does not light yet, and
// takes back exactly what the set lit (whatever it holds by then): each set
// holds its own highlight, so two sets sharing a member keep it lit until
// both are cleared. 0, or OM_ERR_INVALID_OBJECT for anything but a live tag set.
int UI_ASSY_po_highlight(Norvik::OM::Set* set);
int UI_ASSY_clear_po_highlight(Norvik::OM::Set* set);
