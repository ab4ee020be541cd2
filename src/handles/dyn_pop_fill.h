// Popup items of the handles' menus, each made in one call: a choice item
// for the law stations' transition menu and other handle menus that mark the
// current choice of a group, and a plain action entry for any command's
// handle menu.
#pragma once

#include "frame/brevel_export.h"
#include "hxdialog/dyn_pop.h"

// Makes `item` a choice item with `id` and `label`; `value` 1 marks it as
// the current choice. Choosing it calls `callback` with `client_data`.
BREVEL_API void DYN_POP_fill_item(DYN_POP_item_s* item, int id, const char* label, int value,
                                  DYN_POP_item_cb_t callback, void* client_data);

// Makes *item a plain action entry with `label`: choosing it calls
// `callback` with `client_data`. Nothing for a null item.
BREVEL_API void DYN_POP_fill_action_item(DYN_POP_item_s** item, const char* label, DYN_POP_item_cb_t callback,
                                         void* client_data);

// Makes `item` a separator of a handle's menu. Nothing for a null item.
BREVEL_API void POPUP_init_separator_item(DYN_POP_item_s* item);
