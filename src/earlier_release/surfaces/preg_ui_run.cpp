// Pole Smoothing's runner behind its menu entry and the edit of a Pole
// Smoothing feature: the settings and the edited feature loaded, the help
// context around the dialog, and a host exception taken back whole.
#include "earlier_release/surfaces/preg_ui_dlg.h"

#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxdialog/git.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxdisplay/dss_temp.h"
#include "hxfeature/cmerr.h"
#include "hxpartdoc/update.h"
#include "hxundo/undo.h"

namespace {
constexpr const char* kDialogMark = "Pole Smoothing";
}  // namespace

void PREG_UI_run_dialog(FEATURE_RECORD_p_t feature, int* status) {
    QJUI_selection_s selection{};
    PREG_UI_data_t data;
    data.selection = &selection;
    data.settings = PREG_UI_ask_settings();
    PREG_UI_init_client_data(&data);
    data.feature = feature;
    *status = 0;
    // Whatever way the command ends, what it showed and held goes with it.
    const auto clean = [&data] {
        brevel::end_all([&] { PREG_UI_end_animation(&data); }, [&] { PREG_UI_let_go_of_face(&data); },
                        [&] { SEL_clear_list(data.selection); }, [] { DSS_TEMP_erase_temp_display(0); },
                        [] { UPDATE_do_delete_no_update(); });
    };
    try {
        brevel::HelpContext help("DSN_regularize_surf_pole");
        PREG_UI_load_settings(&data);
        GIT_init_context(&selection, &data);
        PREG_UI_create_dialog(&data, status);
        help.end();
        clean();
    } catch (Norvik::Error::Exception& error) {
        error.addLocation("preg_ui_dlg", __LINE__);
        CMERR_print_error(error.askCode());
        try {
            clean();
            if (data.dialog_mark != 0) {
                UNDO_QJ_undo_to_mark(data.dialog_mark, kDialogMark);
                UNDO_QJ_delete_mark(data.dialog_mark, kDialogMark);
            }
        } catch (...) {
            brevel::log_dropped_host_error();
        }
        *status = MT_CANCEL_RESPONSE;
    } catch (...) {
        try {
            clean();
        } catch (...) {
            brevel::log_dropped_host_error();
        }
        throw;
    }
}

void PREG_UI_dialog() {
    int status = 0;
    PREG_UI_run_dialog(nullptr, &status);
}

int MODIFYSRF_7_edit(FEATURE_RECORD_p_t feature, int* status) {
    int result = 0;
    PREG_UI_run_dialog(feature, &result);
    if (status != nullptr) *status = result;
    return 0;
}
