// Fills an item record of a dialog's item list: a button with its press
// callback, a callback added to an item, or an entry of the dialog's own
// (open, close, Cancel) with its callback.
#pragma once

#include <initializer_list>

#include "hxdialog/mt.h"

namespace brevel {

inline void button_item(MT_item_s& item, const char* label, const char* bitmap, MT_callback_t callback, void* data) {
    MT_initialize_item(&item);
    item.kind = MT_BUTTON_ITEM;
    item.label = label;
    item.bitmap = bitmap;
    item.callback_count = 1;
    item.callbacks[0] = {MT_REASON_ACTIVATE, callback, data};
}

// Adds a callback of the reason to an item, while its list has room.
inline void add_item_callback(MT_item_s& item, int reason, MT_callback_t callback, void* data) {
    if (item.callback_count < MT_max_item_callbacks) item.callbacks[item.callback_count++] = {reason, callback, data};
}

// Adds the callback once for each of the reasons, in their order, while the
// item's list has room.
inline void add_item_callback(MT_item_s& item, std::initializer_list<int> reasons, MT_callback_t callback, void* data) {
    for (int reason : reasons) add_item_callback(item, reason, callback, data);
}

inline void callback_item(MT_item_s& item, int kind, MT_callback_t callback, void* data) {
    MT_initialize_item(&item);
    item.kind = kind;
    item.callback = callback;
    item.client_data = data;
}

}  // namespace brevel
