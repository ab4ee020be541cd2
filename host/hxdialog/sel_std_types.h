// Selection set-up calls of the facet tools' contexts: a debug name for the
// context's gesture trace, and every standard selectable type at once
// (recorded: the stand-in's picks are not filtered by them); clearing the
// types enabled on a selection.
#pragma once

#include "hxcore/types.h"

struct QJUI_selection_s;

int GIT_debug_string(QJUI_selection_s* selection, const char* name);
int SEL_enable_all_std_types(QJUI_selection_s* selection);
// Clears the entity types and subtype entries enabled on the selection
// (hxdialog/sel.h: then any object passes them). 0, or 1 for a null selection.
int SEL_clear_filter(QJUI_selection_s* selection);
