// Window settings of item dialogs and the tree control of a tree list item.
#include "hxdialog/mt.h"
#include "hxdialog/mt_state.h"
#include "standin/host_call.h"

int MT_add_dialog_accelerator(DLG_cb_data_s* dialog, int accelerator) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, accelerator);
    if (call.programmed()) return call.result<int>();
    hx::mt_detail::Dialog* d = hx::mt_detail::find(dialog);
    if (d == nullptr) return 1;
    // Accelerators are kept in the order they are added, and one added twice is kept twice.
    d->accelerators.push_back(accelerator);
    return 0;
}

int mtSetDialogWidth(DLG_cb_data_s* dialog, int width) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, width);
    if (call.programmed()) return call.result<int>();
    // The width is not stored; the answer only tells whether the dialog was found.
    return hx::mt_detail::find(dialog) ? 0 : 1;
}

void* MT_ask_tree_control(DLG_cb_data_s* dialog, int item) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, item);
    hx::mt_detail::ItemState* s = hx::mt_detail::find_item(dialog, item);
    if (s == nullptr || (!hx::mt_detail::is_list(s->item->kind) && s->item->kind != MT_TREE_LIST_ITEM)) return nullptr;
    // The tree is created on the first request and kept by the item, so later calls return the
    // same one and the caller must not free it.
    if (!s->tree) s->tree.reset(hx::tl::create_tree());
    return s->tree.get();
}
