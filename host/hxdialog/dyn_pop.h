// Popup items of handle menus: one record per entry of the menu a handle
// shows when the user opens its popup. An entry with a callback is reported
// to that callback when chosen; an entry without one goes to the choice
// callback of the gesture context (GIT_register_popup_callback).
//
// A popup list is the host's own menu record: entries appended or inserted
// by position, a cascade entry holding sub-entries of its own. The popup
// callback of a gesture context builds one for the object under the cursor;
// the host shows it, reports the user's choice and frees it when the menu
// closes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "hxcore/types.h"

// Item kinds.
inline constexpr std::int32_t DYN_POP_CHOICE_ITEM = 0;     // an entry that may show a check mark
inline constexpr std::int32_t DYN_POP_ACTION_ITEM = 1;     // a plain entry
inline constexpr std::int32_t DYN_POP_SEPARATOR_ITEM = 2;
inline constexpr std::int32_t DYN_POP_CASCADE_ITEM = 3;    // opens the sub-entries added under it

// States in `value`: checked or unchecked, plus the unavailable bit.
inline constexpr std::int32_t DYN_POP_STATE_CHECKED = 1;
inline constexpr std::int32_t DYN_POP_STATE_UNCHECKED = 2;
inline constexpr std::int32_t DYN_POP_STATE_UNAVAILABLE = 4;

// Told that the user chose the item: its id, the handle the menu was opened
// on and the item's client data.
typedef void (*DYN_POP_item_cb_t)(int id, tag_t handle, void* client_data);

// One popup entry, in the host's member order.
struct DYN_POP_item_s {
    std::int32_t kind;     // DYN_POP_CHOICE_ITEM ... DYN_POP_CASCADE_ITEM
    std::int32_t id;
    const char* label;
    const char* bitmap;    // icon name, null for none
    std::int32_t sensitive;
    std::int32_t presentation;  // 2: an entry of a choice group
    std::int32_t value;         // state: 1 checked, 2 unchecked, + 4 unavailable
    std::int64_t reserved;      // always 0
    DYN_POP_item_cb_t callback;
    void* client_data;
};
static_assert(offsetof(DYN_POP_item_s, kind) == 0);
static_assert(offsetof(DYN_POP_item_s, id) == 4);
static_assert(offsetof(DYN_POP_item_s, label) == 8);
static_assert(offsetof(DYN_POP_item_s, presentation) == 28);
static_assert(offsetof(DYN_POP_item_s, value) == 32);
static_assert(offsetof(DYN_POP_item_s, reserved) == 40);
static_assert(offsetof(DYN_POP_item_s, callback) == 48);
static_assert(offsetof(DYN_POP_item_s, client_data) == 56);
static_assert(sizeof(DYN_POP_item_s) == 64);

// The host's popup list; built through the calls below.
struct DYN_POP_manager_list_s;

// A sensitive choice item without id, label, value or callback.
int DYN_POP_init_item(DYN_POP_item_s* item);
// Makes *list a new empty list (a list it held is freed first). 0, or 1 for
// a null argument.
int DYN_POP_init_list(DYN_POP_manager_list_s** list);
// Adds a copy of `item` (its label copied too) at `position` of the list, or
// at its end for -1. 0, or 1 for a null list or item, a position beyond the
// end, or an entry other than a separator without a label.
int DYN_POP_add_item(DYN_POP_manager_list_s* list, const DYN_POP_item_s* item, int position);
// Adds a copy of `item` as a sub-entry of the cascade entry at `cascade`
// (-1: the list's last entry), at `position` among its sub-entries or at
// their end for -1. 1 as DYN_POP_add_item, or when that entry is no cascade.
int DYN_POP_add_cascade_subitem(DYN_POP_manager_list_s* list, int cascade, const DYN_POP_item_s* item,
                                int position);

namespace hx::popup_list {

// One entry of a list as the user sees it: its path ("Transitions/Linear"),
// kind and state, and the item it was made from (label pointing into the
// list, valid while the list lives).
struct EntryView {
    std::string path;
    int kind = 0;
    int id = 0;
    bool checked = false;
    bool available = true;
    const DYN_POP_item_s* item = nullptr;
};

// The entries of a list in menu order, each cascade followed by its
// sub-entries; separators have the path of their parent and "-".
std::vector<EntryView> entries(const DYN_POP_manager_list_s* list);
// Frees a list and its entries (what the host does when a menu closes).
void free_list(DYN_POP_manager_list_s* list);
// "checked", "unchecked" or "unavailable": how an entry's state reads.
std::string state_text(const EntryView& entry);

}  // namespace hx::popup_list
