// Assembly Cut hooks: the edit hook hands the cut to the host's command,
// which answers for itself; the highlight hook shows what the cut subtracted.
#include "form_features/acut_ui.h"

#include "brevel_release.h"

#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdialog/uifw.h"
#include "hxfeature/frec_display.h"
#include "hxmodel/acut.h"
#include "hxuihelp/help.h"

#ifdef BREVEL_EARLIER_RELEASE
#include "form_features/acut_dialog.h"
#endif

namespace {

constexpr const char* kEditHelp = "ASSEM_edit_assembly_cut_feature";

int edit_cut(Norvik::FEATURE_RECORD* feature, int* response) {
    brevel::HelpContext help(kEditHelp);
#ifdef BREVEL_EARLIER_RELEASE
    ACUT_run_dialog(feature);
#else
    // The command reports its own outcome; the feature model gets 0 whatever it answers.
    UIFW_edit_command("Norvik::ModlFeatureUI::AssemblyCut", feature, nullptr);
#endif
    *response = 0;
    return 0;
}

// Each subtract feature of the cut lit or unlit through its own hook.
int highlight_cut(Norvik::FEATURE_RECORD* feature, logical on) {
    if (SUP_ask_suppress_frec(feature)) return 0;
    int count = 0;
    Norvik::FEATURE_RECORD** subtracts = nullptr;
    if (ACUT_ask_subtract_frecs_of_acut(feature, &count, &subtracts) != 0) return 0;
    brevel::ScopeExit free_list([subtracts] { SM_free(subtracts); });
    for (int i = 0; i < count; ++i) FMI_invoke_highlight(subtracts[i], on);
    return 0;
}

}  // namespace

void ACUT_init_ui_method() {
    FMI_set_do_edit_dialog(Norvik::ACUT_parmsClassId, edit_cut);
    FMI_set_highlight(Norvik::ACUT_parmsClassId, highlight_cut);
}
