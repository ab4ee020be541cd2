// The shared callback that stores an item's integer value in its client.
#include "form_features/ui_util_store_item_value.h"

#include "hxdialog/mt.h"

int UI_UTIL_store_item_value(DLG_cb_data_s*, void* client_data, QJUI_value_cb_s* value) {
    if (value == nullptr) return 0;
    // Each client binds the callback to its stored-value int itself, so no
    // client record needs the field at a common place.
    if (auto* stored = static_cast<int*>(client_data)) *stored = value->integer;
    return value->integer;
}
