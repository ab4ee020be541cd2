// The visible undo mark the facet commands span from their start, or from
// the last Apply, to their end.
#pragma once

#include "hxcore/error.h"
#include "hxfeature/cmerr.h"
#include "hxundo/undo.h"

namespace futil {

// Sets the command's visible mark; a host error is reported and no mark is
// kept (0).
inline int set_command_mark(const char* name) {
    int status = 0;
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_visible, name, &status);
    if (status == 0 && mark != 0) return mark;
    CMERR_print_error(status != 0 ? status : ERROR_INTERNAL_CODE);
    return 0;
}

// Takes back everything since the command's mark and removes the mark.
inline void undo_command_mark(int* mark, const char* name) {
    if (*mark == 0) return;
    UNDO_QJ_undo_to_mark(*mark, name);
    UNDO_QJ_delete_to_mark(*mark, name);
    *mark = 0;
}

}  // namespace futil
