// The refresh-on-change value callback.
#include "studio_curves/ui_update_dialog_data.h"

#include "hxdialog/mt.h"

// Refreshes the whole dialog through MT, whichever item's value triggered the callback.
int UI_update_dialog_data_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
    MT_update_dialog_data(dialog);
    return 1;
}
