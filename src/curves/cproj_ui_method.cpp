// Project Curve feature methods: the edit hook that hands a projected-curve
// feature to the host command that edits it.
#include "curves/cproj_ui.h"
#include "hxdialog/uifw.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec_relations.h"

namespace {

// Features of this version bit are edited by the host's own command; older
// ones by the host's project-curve component, which calls back into the
// library's edit entry.
constexpr int kBlockEditVersion = 0x400;

const char* edit_command(Norvik::FEATURE_RECORD* frec) {
#ifdef BREVEL_EARLIER_RELEASE
    (void)frec;
    return "UICOMP_cproj";
#else
    return (FREC_ask_frec_version(frec) & kBlockEditVersion) != 0 ? "Norvik::ModlCurveUI::ProjectCurve"
                                                                   : "UICOMP_cproj";
#endif
}

int CPROJ_UI_edit_hook(Norvik::FEATURE_RECORD* frec, int* status) {
    const int answer = UIFW_edit_command(edit_command(frec), frec, nullptr);
    if (status) *status = answer;
    return 0;
}

}  // namespace

void CPROJ_init_ui_method() { FMI_set_do_edit_dialog(Norvik::CPROJ_feature_parmsClassId, &CPROJ_UI_edit_hook); }
