// Selection prompts outside a dialog that take several objects: the user
// picks (`select A B ...`, `select - A` releases), then answers 3 OK,
// 1 Back or 2 Cancel. Every pick is asked of the prompt's filter triples
// and filter procedure first; a pick they refuse fails the script unless
// the script marks it refused (event `selection.refused` {tag}; the prompt
// waits again). A held object is highlighted; the caller unhighlights it.
// Back and Cancel release the objects picked at this prompt, so the record
// holds what it held before. The arguments the stand-in does not use (the
// modes and scopes) are journaled as given.
#pragma once

#include "hxcore/types.h"
#include "hxdialog/sel.h"

// Picks into the selection record (SEL_ask_list gives them).
// SEL_select_multiple (cue, title, mode, reserved, record);
// SEL_select_class (cue, title, record, mode).
int SEL_select_multiple(const char* cue, const char* title, int mode, const void* reserved,
                        QJUI_selection_s* selection);
int SEL_select_class(const char* cue, const char* title, QJUI_selection_s* selection, int mode);

// Faces or bodies of one filter triple {type, subtype, detail} ({70, 2, d}
// faces, {70, 0, d} solids; a subtype of -1 takes any), with the prompt's
// title record ("Title*Cue") and cue. On OK the picked objects come back in
// pick order in *objects (host allocator, SM_free; null with a count of 0);
// on other answers *count is 0 and *objects null.
int SEL_select_faces(const char* title, const char* cue, int scope, int mode, const int triple[3], int* count,
                     tag_t** objects);
int SEL_select_bodies(const char* title, const char* cue, int scope, int mode, const int triple[3], int* count,
                      tag_t** objects);

namespace hx::selection {
// Whether the object's entity type and subtype match one of the record's
// filter triples (a record without triples takes any object).
bool triples_take(const QJUI_selection_s* selection, tag_t object);
}  // namespace hx::selection
