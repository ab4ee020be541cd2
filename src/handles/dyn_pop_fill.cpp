// Popup choice items of the handles' menus.
#include "handles/dyn_pop_fill.h"

namespace {
// The host shows items of this presentation as entries of a choice group.
constexpr std::int32_t kChoiceGroupPresentation = 2;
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
