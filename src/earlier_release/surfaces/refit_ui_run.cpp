// Refit Face's runner behind its menu entry and the edit of a Refit Face
// feature: the dialog mark, the settings and the edited feature loaded, the
// help context around the dialog, and a host exception taken back whole.
#include "earlier_release/surfaces/refit_ui_dlg.h"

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
constexpr const char* kDialogMark = "Refit";
}  // namespace

void REFIT_UI_run_dialog(FEATURE_RECORD_p_t feature, int* status) {
    QJUI_selection_s selection{};
    REFIT_UI_data_t data;
    data.selection = &selection;
    data.settings = REFIT_UI_ask_settings();
    *status = 0;
    const auto clean = [&data] {
        brevel::end_all([&] { REFIT_UI_end_animation(&data); }, [&] { REFIT_UI_release(&data); },
                        [&] { SEL_clear_list(data.selection); }, [] { DSS_TEMP_erase_temp_display(0); });
    };
    // A command ended by an exception takes back what it did since its mark.
    const auto roll_back = [&data, &clean] {
        try {
            clean();
            const int mark = data.dialog_mark;
            data.dialog_mark = 0;
            if (mark != 0) {
                UNDO_QJ_undo_to_mark(mark, kDialogMark);
                UNDO_QJ_delete_mark(mark, kDialogMark);
            }
        } catch (...) {
            brevel::log_dropped_host_error();
        }
    };
    try {
        REFIT_UI_set_dialog_mark(&data);
        const int mark = data.dialog_mark;
        REFIT_UI_init_client_data(&data);
        data.dialog_mark = mark;
        data.feature = feature;
        REFIT_UI_load_settings(&data);
        GIT_init_context(&selection, &data);
        brevel::HelpContext help("DSN_refit_face");
        REFIT_UI_create_dialog(&data, status);
        help.end();
        clean();
    } catch (Norvik::Error::Exception& error) {
        error.addLocation("refit_ui_dlg", __LINE__);
        CMERR_print_error(error.askCode());
        roll_back();
        *status = MT_CANCEL_RESPONSE;
    } catch (...) {
        roll_back();
        throw;
    }
}

void REFIT_UI_dialog() {
    int status = 0;
    REFIT_UI_run_dialog(nullptr, &status);
}

int MODIFYSRF_6_edit(FEATURE_RECORD_p_t feature, int* status) {
    int result = 0;
    REFIT_UI_run_dialog(feature, &result);
    if (status != nullptr) *status = result;
    return 0;
}
