/*
 * Keeps the registry of item dialogs and moves values between what an item shows and the
 * application's variable bound to it. A handle is matched by address to a dialog, and an index
 * then selects the item, with null for no match. The kind tests decide which type read_bound and
 * write_bound give the untyped value pointer, so a kind put in the wrong group would access the
 * variable as the wrong type.
 */
#include "hxdialog/mt_state.h"

#include <algorithm>
#include <cstring>

namespace hx::mt_detail {

DialogRegistry& registry() {
    static DialogRegistry r;
    return r;
}

bool has_int_value(int kind) {
    switch (kind) {
    case MT_INTEGER_ITEM: case MT_TOGGLE_ITEM: case MT_OPTION_MENU_ITEM: case MT_RADIO_BOX_ITEM:
    case MT_BITMAP_CHOICE_ITEM: case MT_COLOUR_ITEM: case MT_THUMBNAIL_LIST_ITEM: case MT_STEPS_ITEM:
        return true;
    default:
        return false;
    }
}
bool has_real_value(int kind) { return kind == MT_REAL_ITEM || kind == MT_SCALE_ITEM; }
// A picture shows a file name, set with mtSetItemValue.
bool has_text_value(int kind) {
    return kind == MT_TEXT_ITEM || kind == MT_TEXT2_ITEM || kind == MT_MULTILINE_TEXT_ITEM || kind == MT_PICTURE_ITEM ||
           kind == MT_OPTION_TEXT_ITEM || kind > MT_COMPONENT_ITEM_BASE;
}
bool is_choice(int kind) {
    return kind == MT_OPTION_MENU_ITEM || kind == MT_RADIO_BOX_ITEM || kind == MT_BITMAP_CHOICE_ITEM ||
           kind == MT_THUMBNAIL_LIST_ITEM;
}
bool is_list(int kind) { return kind == MT_LIST_ITEM || kind == MT_MULTI_LIST_ITEM; }

// The vector may be shorter than the entries; positions beyond its end count as shown.
bool entry_hidden(const ItemState& s, int position) {
    return position >= 0 && position < static_cast<int>(s.entry_hidden.size()) && s.entry_hidden[static_cast<std::size_t>(position)];
}


Dialog* find(DLG_cb_data_s* handle) {
    for (Dialog* d : registry().open)
        if (&d->handle == handle) return d;
    for (Dialog* d : registry().windows)
        if (&d->handle == handle) return d;
    return nullptr;
}

// The pointer leads into the dialog's item vector and holds only while that vector is not resized.
ItemState* find_item(DLG_cb_data_s* handle, int index) {
    Dialog* d = find(handle);
    if (d == nullptr || index < 0 || index >= static_cast<int>(d->items.size())) return nullptr;
    return &d->items[static_cast<std::size_t>(index)];
}

// Shows what the bound variable holds.
void read_bound(ItemState& s) {
    MT_item_s* it = s.item;
    if (it->value == nullptr) return;
    if (has_int_value(it->kind)) s.shown_int = *static_cast<int*>(it->value);
    if (has_real_value(it->kind)) s.shown_real = *static_cast<double*>(it->value);
    if (has_text_value(it->kind) && it->text_size > 0)
        s.shown_text.assign(static_cast<char*>(it->value), strnlen(static_cast<char*>(it->value), it->text_size));
    if (is_list(it->kind)) {
        // A position outside the current entries leaves nothing selected, so the entries must be
        // filled before this runs.
        int p = *static_cast<int*>(it->value);
        s.selected.clear();
        if (p >= 0 && p < static_cast<int>(s.entries.size())) s.selected.push_back(p);
    }
}

// Writes the shown value to the bound variable.
void write_bound(ItemState& s) {
    MT_item_s* it = s.item;
    if (it->value == nullptr) return;
    if (has_int_value(it->kind)) *static_cast<int*>(it->value) = s.shown_int;
    if (has_real_value(it->kind)) *static_cast<double*>(it->value) = s.shown_real;
    if (has_text_value(it->kind) && it->text_size > 0) {
        // Room is kept for the terminator: with a text_size of 8, a text of 10 characters is cut
        // to 7 and the zero goes to index 7.
        std::size_t n = std::min(s.shown_text.size(), static_cast<std::size_t>(it->text_size - 1));
        std::memcpy(it->value, s.shown_text.data(), n);
        static_cast<char*>(it->value)[n] = '\0';
    }
    // The variable holds a single position, so only the first selected row is stored, or -1 for
    // none.
    if (is_list(it->kind)) *static_cast<int*>(it->value) = s.selected.empty() ? -1 : s.selected.front();
}

}  // namespace hx::mt_detail
