// Highlight of selected objects for the host's list walks: other commands
// hand it to SEL_apply_to_list to show a selection list highlighted.
#pragma once

#include "hxdialog/sel.h"

// Highlights the selected object's tag; the client data is not used.
void UI_highlight_selected_object_cb(SEL_selected_object_s* object, void* client_data);

// Takes the highlight off every object of the list. When the host's call
// for the whole list fails, each object is unhighlighted on its own, so that
// nothing a dialog lit stays lit after it; the first error of those then
// leaves.
void UI_unhighlight_selection_list(const SEL_list_s* list);
