// Snip Surface's runner behind its menu entry and the edit of a Snip
// Surface feature: the dialog mark, the settings and the command record
// reset (reading an edited feature), the help context around the dialog,
// and a host exception taken back whole.
#include "earlier_release/surfaces/snipsrf_ui.h"

#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxdialog/git.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_selection_lists.h"
#include "hxdialog/sel.h"
#include "hxdisplay/dss_temp.h"
#include "hxfeature/cmerr.h"
#include "hxundo/undo.h"

namespace {

constexpr const char* kDialogMark = "Snip Surface";
constexpr int kCreateDialog = 5570;
constexpr int kEditDialog = 5618;

// The dialog mark: the user's step in create mode, hidden in edit mode.
void set_dialog_mark(SNIPSRF_UI_data_t* d) {
    d->snips_ui_undo_mark =
        UNDO_QJ_set_mark(d->create_mode ? UNDO_QJ_user_visible : UNDO_QJ_user_invisible, kDialogMark);
    if (d->snips_ui_undo_mark == 0 && d->create_mode) CMERR_print_error(UNDO_QJ_ERR_NO_MARK);
}

}  // namespace

void SNIPSRF_UI_run_dialog(FEATURE_RECORD_p_t feature, int* status) {
    QJUI_selection_s selection{};
    SNIPSRF_UI_data_t data;
    data.sel = &selection;
    data.dlg_item_data = SNIPSRF_UI_ask_settings();
    data.frec = feature;
    data.create_mode = feature == nullptr ? 1 : 0;
    *status = 0;
    // A command ended by an exception takes back what it did since its mark.
    const auto roll_back = [&data] {
        try {
            brevel::end_all([&] { SNIPSRF_UI_end_animation(&data); },
                            [&] { MT_steps_delete_selection_lists(data.create_mode ? kCreateDialog : kEditDialog); },
                            [&] { SNIPSRF_UI_clean_client_data(&data); }, [] { DSS_TEMP_erase_temp_display(0); });
            const int mark = data.snips_ui_undo_mark;
            data.snips_ui_undo_mark = 0;
            if (mark != 0) {
                UNDO_QJ_undo_to_mark(mark, kDialogMark);
                UNDO_QJ_delete_mark(mark, kDialogMark);
            }
        } catch (...) {
            brevel::log_dropped_host_error();
        }
    };
    try {
        set_dialog_mark(&data);
        SNIPSRF_UI_init_settings(&data);
        SNIPSRF_UI_reset_client_data(&data);
        GIT_init_context(&selection, &data);
        brevel::HelpContext help("DSN_snip_surface");
        SNIPSRF_UI_create_dialog(&data, status);
        help.end();
    } catch (Norvik::Error::Exception& error) {
        error.addLocation("snipsrf_ui_dlg", __LINE__);
        ERROR_note("snipsrf_ui_dlg", __LINE__, "host error %d", error.askCode());
        CMERR_print_error(error.askCode());
        roll_back();
        *status = MT_CANCEL_RESPONSE;
    } catch (...) {
        roll_back();
        throw;
    }
}

void SNIPSRF_UI_create() {
    int status = 0;
    SNIPSRF_UI_run_dialog(nullptr, &status);
}

int MODIFYSRF_5_edit(FEATURE_RECORD_p_t feature, int* status) {
    int result = 0;
    SNIPSRF_UI_run_dialog(feature, &result);
    if (status != nullptr) *status = result;
    return 0;
}
