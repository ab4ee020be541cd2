// The edit dialog of general-surface features in the earlier release: a
// feature whose first section string is a section object was made by
// Duvuda Vodurod and is edited by it; any other goes to the N x N dialog.
#include "earlier_release/freeform/general_surf_ui_method_edit.h"

#include "earlier_release/freeform/general_surf_ui_method.h"
#include "earlier_release/freeform/general_surf_ui_method_parms.h"
#include "earlier_release/freeform/ss_ui.h"
#include "earlier_release/freeform/ui_surf_nxn_ui.h"
#include "hxfeature/fmi.h"
#include "styled_surfaces/general_surf_ui_method.h"

void GENERAL_SURF_init_ui_method() {
    FMI_set_do_edit_dialog(Norvik::GENERAL_SURF_parmsClassId, &GENERAL_SURF_edit_dialog);
}

int GENERAL_SURF_edit_dialog(FEATURE_RECORD_p_t frec, int* status) {
    const gensurf_parms::Parms parms = gensurf_parms::read(frec);
    if (status == nullptr || !parms.valid) return GENSURF_ERR_NOT_GENERAL_SURFACE;
    if (!parms.sections.empty() && parms.sections.front().section != NULL_TAG) {
        SS_UI_edit(frec, status);
        return 0;
    }
    int error = 0;
    UI_SURF_NXN__edit_ui(frec, &error, status);
    return error;
}
