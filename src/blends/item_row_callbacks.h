// The callbacks of a dialog item as a table row gives them.
#pragma once

#include "frame/item_builders.h"
#include "hxdialog/mt.h"

namespace brevel::blends {

// No callback: none. No reasons (the first is 0): the item's one callback.
// Else one callback for each reason given; a reason of 0 is skipped.
inline void attach_row_callbacks(MT_item_s& item, MT_callback_t callback, const int (&reasons)[2], void* client) {
    if (callback == nullptr) return;
    if (reasons[0] == 0) {
        item.callback = callback, item.client_data = client;
        return;
    }
    for (int reason : reasons)
        if (reason != 0) brevel::add_item_callback(item, reason, callback, client);
}

}  // namespace brevel::blends
