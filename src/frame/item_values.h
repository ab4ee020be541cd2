// Shows one value in an item of an open dialog.
#pragma once

#include "hxdialog/mt.h"

namespace brevel {

// The record starts zeroed, so members for other kinds of value stay zero.
inline void show_item_integer(DLG_cb_data_s* dialog, int item, int value) {
    QJUI_value_cb_s shown{};
    shown.item_index = item;
    shown.integer = value;
    mtSetItemValue(dialog, item, &shown);
}

// The value is passed on as given, without unit conversion.
inline void show_item_real(DLG_cb_data_s* dialog, int item, double value) {
    QJUI_value_cb_s shown{};
    shown.item_index = item;
    shown.real = value;
    mtSetItemValue(dialog, item, &shown);
}

// Only the pointer is stored, so the text must stay valid until mtSetItemValue returns.
inline void show_item_text(DLG_cb_data_s* dialog, int item, const char* text) {
    QJUI_value_cb_s shown{};
    shown.item_index = item;
    shown.text = text;
    mtSetItemValue(dialog, item, &shown);
}

}  // namespace brevel
