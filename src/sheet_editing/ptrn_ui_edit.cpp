// The face-pattern edit entry (its dialog is not part of the library yet:
// the entry answers that no method serves the edit) and the lock-undo
// selection callback.
#include "sheet_editing/ptrn_ui_edit.h"

#include "hxfeature/cmerr.h"
#include "hxfeature/fmi.h"
#include "hxundo/undo.h"

int PTRN_ui_edit(Norvik::UICOMP_iset*, Norvik::FEATURE_RECORD*, int* response) {
    CMERR_print_error(FMI_ERR_NO_METHOD);
    if (response) *response = FMI_ERR_NO_METHOD;
    return FMI_ERR_NO_METHOD;
}

int UI_FEAT_lock_undo_cb(QJUI_selection_s*, tag_t, logical, void*) {
    lock_undo_button();
    return 0;
}
