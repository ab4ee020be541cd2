// The facet commands' marks that become the designer's undo step once the
// work under them is kept.
#pragma once

#include "hxcore/error.h"
#include "hxundo/undo.h"

namespace undo_step {

// Makes the invisible mark visible: the step the designer undoes. When the
// host refuses, the mark goes (what it covers stays) rather than stay behind
// unseen.
inline void keep(int mark, const char* name) {
    if (mark == 0) return;
    if (UNDO_QJ_set_mark_visibility(mark, name, UNDO_QJ_visible) != 0) UNDO_QJ_delete_mark(mark, name);
}

// A rolling mark: the previous one becomes the designer's undo step of what
// was kept, and a new invisible one takes its place for what follows. 0, or
// the host's code with *mark 0 when it refuses the new mark.
inline int roll(int* mark, const char* name) {
    keep(*mark, name);
    *mark = 0;
    int code = 0;
    const int made = UNDO_QJ_set_mark(UNDO_QJ_invisible, name, &code);
    if (code != 0 || made == 0) return code != 0 ? code : ERROR_INTERNAL_CODE;
    *mark = made;
    return 0;
}

}  // namespace undo_step
