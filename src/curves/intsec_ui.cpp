// Section curves: the edit hook of section-curve features, which hands every
// such feature to the host's own Section Curve command.
#include "curves/intsec_ui.h"

#include "hxdialog/uifw.h"
#include "hxfeature/fmi.h"
#include "hxmodelgeom/intsec_parms.h"

int INTSEC_UI_edit(Norvik::FEATURE_RECORD* frec, int* status) {
    const int answer = UIFW_edit_command("Norvik::ModlCurveUI::SectionCurve", frec, nullptr);
    if (status) *status = answer;
    return 0;
}

void INTSEC_init_ui_method() { FMI_set_do_edit_dialog(Norvik::INTSEC_parmsClassId, &INTSEC_UI_edit); }
