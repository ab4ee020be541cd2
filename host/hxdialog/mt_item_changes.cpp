// Changes callbacks make to entries of choices, scales and whole dialogs,
// the bell, and the host events the dialogs' notification items hear.
#include <vector>

#include "hxdialog/mt.h"
#include "hxdialog/mt_state.h"
#include "hxundo/undo.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"

using namespace hx::mt_detail;

namespace {

struct BellState {
    int rung = 0;
};

// The static sits inside the function, so it is built on first use and does not depend on the
// order in which the statics of different files are set up.
BellState& bell() {
    static BellState s;
    return s;
}

const hx::StateRegistrar reset_bell{"bell", [] { bell() = BellState{}; }};

// The choice entry `choice` of an item, null when the item has no such entry.
ItemState* choice_item(DLG_cb_data_s* dialog, int item, int choice) {
    // Negative and too large indexes are refused here, which lets the callers cast the choice to
    // size_t and index the entry vectors directly.
    ItemState* s = find_item(dialog, item);
    if (s == nullptr || !is_choice(s->item->kind) || choice < 0 || choice >= static_cast<int>(s->entries.size()))
        return nullptr;
    return s;
}

}  // namespace

int mtChangeOptionMenuSens(DLG_cb_data_s* dialog, int item, int choice, logical sensitive) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, item, choice, sensitive);
    // A programmed result is answered before the dialog is looked up, so the item state stays as
    // it was.
    if (call.programmed()) return call.result<int>();
    ItemState* s = choice_item(dialog, item, choice);
    if (s == nullptr) return 1;
    s->entry_sensitive[static_cast<std::size_t>(choice)] = sensitive != 0;
    return 0;
}

int MT_change_vis_within_item(DLG_cb_data_s* dialog, int item, int choice, logical visible) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, item, choice, visible);
    if (call.programmed()) return call.result<int>();
    ItemState* s = choice_item(dialog, item, choice);
    if (s == nullptr) return 1;
    // The hidden flags may be shorter than the entries. Growing them keeps the flags already set
    // and leaves the added ones visible, so the index below is in range.
    s->entry_hidden.resize(s->entries.size(), false);
    s->entry_hidden[static_cast<std::size_t>(choice)] = visible == 0;
    return 0;
}

int mtChangeScalePrecision(DLG_cb_data_s* dialog, int item, int precision) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, item, precision);
    if (call.programmed()) return call.result<int>();
    ItemState* s = find_item(dialog, item);
    // Only a scale takes a precision, and both 0 and 10 are accepted; -1 or 11 answers 1 and keeps
    // the old value.
    if (s == nullptr || s->item->kind != MT_SCALE_ITEM || precision < 0 || precision > 10) return 1;
    s->precision = precision;
    return 0;
}

int mtChangeDialogSensitivity(DLG_cb_data_s* dialog, logical sensitive) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, sensitive);
    if (call.programmed()) return call.result<int>();
    Dialog* d = find(dialog);
    if (d == nullptr) return 1;
    d->sensitive = sensitive != 0;
    return 0;
}

void MT_ring_bell() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    ++bell().rung;
}

namespace hx::dialog {

void notify_host_event(int code, double value) {
    hx::journal().add_event("host.event", std::vector<std::string>{std::to_string(code)});
    // A copy: a callback may open or close dialogs.
    std::vector<Dialog*> open = registry().open;
    // Runs from the back of the open list to its front.
    for (auto d = open.rbegin(); d != open.rend(); ++d) {
        Dialog& dialog = **d;
        // The end code is read again before each item: once it is set, the remaining items of that
        // dialog are skipped, while the other dialogs still hear the event.
        for (std::size_t i = 0; i < dialog.items.size() && !dialog.end_code; ++i) {
            MT_item_s* it = dialog.items[i].item;
            if (it->kind != MT_ROLE32_CB_ITEM || it->callback == nullptr) continue;
            // A fresh value block for each callback, so what one callback writes into it does not
            // reach the next.
            QJUI_value_cb_s v{};
            v.item_index = static_cast<int>(i);
            v.reason = hx::undo::kUndoEvent;
            v.integer = code;
            v.real = value;
            v.text = "";
            it->callback(&dialog.handle, it->client_data, &v);
        }
    }
}

int bells() { return bell().rung; }

}  // namespace hx::dialog
