// The facet commands' marks that become the designer's undo step once the
// work under them is kept.
#pragma once

#include "hxundo/undo.h"

namespace undo_step {

// Makes the invisible mark visible: the step the designer undoes. When the
// host refuses, the mark goes (what it covers stays) rather than stay behind
// unseen.
inline void keep(int mark, const char* name) {
    if (mark == 0) return;
    if (UNDO_QJ_set_mark_visibility(mark, name, UNDO_QJ_visible) != 0) UNDO_QJ_delete_mark(mark, name);
}

}  // namespace undo_step
