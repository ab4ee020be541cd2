// Popup choice items of the handles' menus.
#include "handles/dyn_pop_fill.h"

namespace {
// The host shows items of this presentation as entries of a choice group.
constexpr std::int32_t kChoiceGroupPresentation = 2;
// An action entry carries the unchecked state: it never shows a check mark.
constexpr std::int32_t kActionState = DYN_POP_STATE_UNCHECKED;
}  // namespace

void DYN_POP_fill_item(DYN_POP_item_s* item, int id, const char* label, int value, DYN_POP_item_cb_t callback,
                       void* client_data) {
    if (item == nullptr) return;
    DYN_POP_init_item(item);
    item->kind = DYN_POP_CHOICE_ITEM;
    item->id = id;
    item->label = label;
    item->presentation = kChoiceGroupPresentation;
    item->value = value;
    item->reserved = 0;
    item->callback = callback;
    item->client_data = client_data;
}

void DYN_POP_fill_action_item(DYN_POP_item_s** item, const char* label, DYN_POP_item_cb_t callback,
                              void* client_data) {
    if (item == nullptr || *item == nullptr) return;
    DYN_POP_item_s* entry = *item;
    DYN_POP_init_item(entry);
    entry->kind = DYN_POP_ACTION_ITEM;
    entry->label = label;
    entry->value = kActionState;
    entry->callback = callback;
    entry->client_data = client_data;
}

void POPUP_init_separator_item(DYN_POP_item_s* item) {
    if (item == nullptr) return;
    DYN_POP_init_item(item);
    item->kind = DYN_POP_SEPARATOR_ITEM;
    item->presentation = kChoiceGroupPresentation;
}
