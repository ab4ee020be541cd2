// Popup items of handle menus: one record per entry of the menu a handle
// shows when the user opens its popup. An entry with a callback is reported
// to that callback when chosen; an entry without one goes to the choice
// callback of the gesture context (GIT_register_popup_callback).
#pragma once

#include <cstddef>
#include <cstdint>

#include "hxcore/types.h"

// Item kinds.
inline constexpr std::int32_t DYN_POP_CHOICE_ITEM = 0;
inline constexpr std::int32_t DYN_POP_SEPARATOR_ITEM = 1;

// Told that the user chose the item: its id, the handle the menu was opened
// on and the item's client data.
typedef void (*DYN_POP_item_cb_t)(int id, tag_t handle, void* client_data);

// One popup entry, in the host's member order.
struct DYN_POP_item_s {
    std::int32_t kind;     // DYN_POP_CHOICE_ITEM or DYN_POP_SEPARATOR_ITEM
    std::int32_t id;
    const char* label;
    const char* bitmap;    // icon name, null for none
    std::int32_t sensitive;
    std::int32_t presentation;  // 2: an entry of a choice group
    std::int32_t value;         // 1 marks the current choice of the group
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

// A sensitive choice item without id, label, value or callback.
int DYN_POP_init_item(DYN_POP_item_s* item);
