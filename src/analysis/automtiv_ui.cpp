// The automotive application's start: the wrap-geometry module, the Wrap
// Geometry button with the dialog area its command runs in, and the journal
// indicators of the vehicle-design buttons.
#include "analysis/automtiv_ui.h"

#include <iterator>

#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxdialog/app_window.h"
#include "hxdialog/mb_app_buttons.h"
#include "hxdialog/sel.h"
#include "hxdialog/uifw.h"
#include "hxfeature/editf.h"
#include "hxmodel/modl_query.h"
#include "hxpartdoc/assembly.h"
#include "hxsystem/system.h"
#include "hxuihelp/help.h"
#include "hxundo/undo.h"
#include "hxvehicle/vehicle_builders.h"

WRAP_INTERNAL_vtbl_s* pvtbl_wrap_internal = nullptr;

namespace {

constexpr int kWrapButton = 0x9001;
constexpr int kButtonKind = 98;  // as every standard-button row of the library
constexpr int kButtonDisplay = 3;
constexpr int kAutomotiveApplication = 40;
constexpr int kIdListApplication = 88;
constexpr const char* kWrapCommandClass = "Norvik::ModlFeatureUI::WrapGeometry";

constexpr const char* kJournalIndicators[] = {
    "QJ_VD_CSYS", "QJ_VD_RD", "QJ_VD_PEDPRO", "QJ_VD_SBA", "QJ_VD_WD",
    "QJ_VD_VP",   "QJ_VD_HV", "QJ_VD_2DM",    "QJ_VD_EVT", "QJ_BD_CSYS",
};

// What the automotive start remembers for the life of the host.
struct AutomotiveState {
    bool buttons_registered = false;
    bool help_pushed = false;  // the wrap command's help context, popped when it exits
};

AutomotiveState& automotive() {
    static AutomotiveState s;
    return s;
}

const MB_standard_buttons_t kWrapButtonRow[] = {
    {kWrapButton, "QJ_MODELING_WRAP_GEOMETRY_FEATURE", AUTOMTIV_wrap_button_cb,
     const_cast<char*>(kWrapCommandClass), kButtonKind, __FILE__, kButtonDisplay},
};

}  // namespace

bool AUTOMTIV_init_ui(AUTOMTIV_product_t product) {
    if (product != AUTOMTIV_PRODUCT_WRAP_GEOMETRY) return false;
    if (pvtbl_wrap_internal != nullptr) return true;
    LDR_function_t* table = nullptr;
    if (LDR_load_module("wrap_internal", "WRAP_INTERNAL_init_module", 1000, &table) != 0 || table == nullptr) {
        ERROR_note("automtiv_ui", __LINE__, "Could not load wrap geometry internal library");
        return false;
    }
    // The loader hands the module's table as its array of entries.
    pvtbl_wrap_internal = reinterpret_cast<WRAP_INTERNAL_vtbl_s*>(table);
    pvtbl_wrap_internal->init_module();
    return true;
}

void AUTOMTIV_register_buttons() {
    if (!automotive().buttons_registered) {
        const int rows = static_cast<int>(std::size(kWrapButtonRow));
        MB_register_app_std_buttons(kAutomotiveApplication, kWrapButtonRow, rows);
        MB_set_app_id_list(kIdListApplication, kWrapButtonRow, rows);
        automotive().buttons_registered = true;
        Norvik::AutomotiveBuildersLoadDll();
    }
    for (const char* name : kJournalIndicators) MB_register_journal_indicator(name, MB_JOURNAL_INDICATOR_NOT_SUPPORTED);
}

int AUTOMTIV_wrap_button_cb(int, void* client_data, MB_callback_info_t*) {
    UIFW_set_current_class(static_cast<const char*>(client_data));
    QJUI_enter_global_da2(UI_APP_event_loop, UIFW_launch_command, AUTOMTIV_wrap_enter_cb, AUTOMTIV_wrap_exit_cb);
    return 0;
}

int AUTOMTIV_wrap_enter_cb() {
    UI_EDITF_check_update_pending();
    if (pvtbl_wrap_internal == nullptr && !AUTOMTIV_init_ui(AUTOMTIV_PRODUCT_WRAP_GEOMETRY)) return 1;
    HELP_push_primary_context("DSN_feature_create");
    // Popped here when the rest fails (no command, no exit callback), else
    // when the command exits.
    brevel::ScopeExit pop_help([] { HELP_pop_context(); });
    SEL_set_default_scope(1);
    unlock_undo_button();
    pop_help.release();
    automotive().help_pushed = true;
    return 1;
}

// A clean-up callback: every step runs, and a host error of one is logged,
// never handed back to the dialog area.
int AUTOMTIV_wrap_exit_cb(int code) {
    try {
        brevel::end_all([code] { MODL_handle_errors(code); }, [] { ASSY_set_dic_ok(1); }, [] { garbage_collection(); },
                        [] { unlock_undo_button(); },
                        [] {
                            if (!automotive().help_pushed) return;
                            automotive().help_pushed = false;
                            HELP_pop_context();
                        });
    } catch (...) {
        brevel::log_dropped_host_error();
    }
    return 1;
}
