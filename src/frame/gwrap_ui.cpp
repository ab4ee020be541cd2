// The wrap-geometry module registers its own edit and inquire behaviour for
// these classes when it starts; these callbacks only make sure it is loaded
// and then hand the call to whatever is registered.
#include "frame/gwrap_ui.h"

#include "analysis/automtiv_ui.h"
#include "frame/scope_guards.h"
#include "hxfeature/parms_classes.h"
#include "hxmessages/messages.h"

namespace {

constexpr int kWrapProduct = 2;

// Set while a call is handed on: a module that did not register its own
// behaviour would otherwise hand the call straight back here, without end.
bool forwarding = false;

bool wrap_module_ready() {
    if (AUTOMTIV_init_ui(kWrapProduct)) return true;
    static const char* const lines[] = {"Function is not available"};
    MT_BUTTONS_t buttons{};
    buttons.button[0] = {1, "OK"};
    mtErrorDialog("Load Error", lines, 1, false, &buttons);
    return false;
}

}  // namespace

void GWRAP_init_ui_init_method() {
    for (Norvik::OM::ClassId id : {Norvik::GWRAP_SUPERClassId, Norvik::SIMP_ASM_TOP_SUPERClassId}) {
        FMI_set_do_edit_dialog(id, GWRAP_edit_dialog);
        FMI_set_inquire(id, GWRAP_inquire);
    }
}

int GWRAP_edit_dialog(Norvik::FEATURE_RECORD* frec, int* response) {
    if (forwarding || !wrap_module_ready()) return 0;
    forwarding = true;
    brevel::ScopeExit done([] { forwarding = false; });
    FMI_invoke_do_edit_dialog(frec, response);
    return 0;
}

int GWRAP_inquire(Norvik::FEATURE_RECORD* frec, unsigned option, INQUIRE_PARAMETERS* parms, int* response) {
    if (forwarding || !wrap_module_ready()) return 0;
    forwarding = true;
    brevel::ScopeExit done([] { forwarding = false; });
    FMI_invoke_inquire(frec, option, parms, response);
    return 0;
}
