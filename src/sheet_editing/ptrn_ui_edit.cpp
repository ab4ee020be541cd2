// The lock-undo selection callback.
#include "sheet_editing/ptrn_ui_edit.h"

#include "hxundo/undo.h"

int UI_FEAT_lock_undo_cb(QJUI_selection_s*, tag_t, logical, void*) {
    lock_undo_button();
    return 0;
}
