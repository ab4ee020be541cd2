// The dialog of Studio Spline as far as the command frame needs it: the
// "Studio Spline" dialog with OK and Cancel around the graphics window's
// gestures. OK finishes the spline and keeps the run's one undo mark;
// Cancel takes back everything since that mark.
#include "hxdialog/mt.h"
#include "hxdialog/mt_refresh.h"
#include "hxmessages/messages.h"
#include "studio_curves/stsp_classes.h"
#include "studio_curves/stsp_status.h"
#include "studio_curves/stsp_ui.h"

namespace {

constexpr const char* kTitle = "Studio Spline";
constexpr const char* kCue = "Add, insert or drag points, MB3 popup menu over points for more options.";

enum Item { SELECTION, OPEN_CB, OK_CB, CANCEL_CB, ITEM_COUNT };

int dialog_opened(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    auto* data = static_cast<STSP_UI_data_t*>(client);
    data->dialog = dialog;
    STSP_UI__configure_selection(data);
    return 1;
}

// OK: the current spline becomes a feature, the spline's event marks fold
// into the run's mark, and the spline ends. A commit that fails takes the
// whole run back.
int ok_pressed(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    auto* data = static_cast<STSP_UI_data_t*>(client);
    if (data->manager != nullptr && data->manager->get_current_spline() != NULL_TAG &&
        data->manager->manage_event(STSP_EVENT_FINISH, NULL_TAG, nullptr) == STSP_COMMIT_FAILED) {
        data->dialog = nullptr;
        STSP_UI__undo_run(data);
        return 1;
    }
    STSP_UI__set_incremental_undo(data, STSP_EVENT_FINISH);
    STSP_UI__clean_ui_data(data);
    data->dialog = nullptr;
    return 1;
}

int cancel_pressed(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    auto* data = static_cast<STSP_UI_data_t*>(client);
    data->dialog = nullptr;
    STSP_UI__undo_run(data);
    return 1;
}

}  // namespace

void STSP_UI__create_dialog(STSP_UI_data_t* data, int* response) {
    MT_item_s items[ITEM_COUNT];
    mtVaAddItems(MT_SELECTION_ITEM, &items[SELECTION], data->selection, "",
                 MT_OPEN_CB_ITEM, &items[OPEN_CB], dialog_opened, static_cast<void*>(data),
                 MT_OK_CB_ITEM, &items[OK_CB], ok_pressed, static_cast<void*>(data),
                 MT_CANCEL_CB_ITEM, &items[CANCEL_CB], cancel_pressed, static_cast<void*>(data), 0);
    MT_attributes_s attributes{};
    MT_init_attributes(&attributes, 0);
    *response = mtDialogExtended(kCue, kTitle, ITEM_COUNT, items, &attributes);
}

// The dialog's items come with the full dialog; the frame's dialog has only
// its navigation buttons to refresh.
void STSP_UI__update_dlg_items(STSP_UI_data_t* data, int) {
    if (data->dialog != nullptr) mtUpdateItemValues(data->dialog);
}
