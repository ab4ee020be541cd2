// Selection set-up calls: a debug name for the context's gesture trace
// (recorded), every standard selectable type at once (points, curves,
// bodies with their faces and edges), clearing the types enabled on a
// selection, and the routine the whole-type switches enable their kinds by.
#pragma once

#include <initializer_list>

#include "hxcore/types.h"

struct QJUI_selection_s;

int GIT_debug_string(QJUI_selection_s* selection, const char* name);
int SEL_enable_all_std_types(QJUI_selection_s* selection);
// Clears the entity types and subtype entries enabled on the selection
// (hxdialog/sel.h: then any object passes them). 0, or 1 for a null selection.
int SEL_clear_filter(QJUI_selection_s* selection);

namespace hx::selection {
// Enables host entity types and subtype-table entries on the selection, as
// SEL_enable_rm_types and SEL_enable_rm_subtypes do (hxdialog/sel.h):
// 0, or 1 for a null selection or more than fit.
int enable_kinds(QJUI_selection_s* selection, std::initializer_list<int> types, std::initializer_list<int> entries);
}  // namespace hx::selection
