// Highlight of selected objects for the host's list walks: other commands
// hand it to SEL_apply_to_list to show a selection list highlighted.
#pragma once

#include "hxdialog/sel.h"

// Highlights the selected object's tag; the client data is not used.
void UI_highlight_selected_object_cb(SEL_selected_object_s* object, void* client_data);
