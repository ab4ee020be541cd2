// Popup items of handle menus.
#include "hxdialog/dyn_pop.h"

#include "standin/host_call.h"

int DYN_POP_init_item(DYN_POP_item_s* item) {
    hx::HostCall call(__func__, item);
    if (call.programmed()) return call.result<int>();
    if (item == nullptr) return 1;
    *item = DYN_POP_item_s{};
    item->kind = DYN_POP_CHOICE_ITEM;
    item->id = -1;
    item->sensitive = 1;
    return 0;
}
