// Toolbar combo boxes: declarations, registrations, entries and the user's choice.
#include "hxdialog/mt_toolbar.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>

#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"

// A registered combo; its address is the handle the application holds. The selected position
// counts from 0 in items, and -1 means none is selected.
struct MT_toolbar_combobox_s {
    std::string id;
    MT_toolbar_combobox_data_s data{};
    std::vector<std::string> items;
    int selected = -1;
};

namespace {

struct ToolbarState {
    std::map<std::string, std::string> declared;  // id -> label
    // Held by pointer so that handles stay valid when the vector grows or another combo is erased.
    std::vector<std::unique_ptr<MT_toolbar_combobox_s>> registered;
};

ToolbarState& toolbar_state() {
    // Built on first use, so a declaration made while other static objects are being set up finds
    // it ready.
    static ToolbarState s;
    return s;
}

// Declarations are made at start-up and outlive a session; registrations do not.
const hx::StateRegistrar reset_combos{"toolbar combos", [] { toolbar_state().registered.clear(); }};

// Checks a handle by comparing addresses, without reading through it, so a null or unknown handle
// simply gives null.
MT_toolbar_combobox_s* registered(MT_toolbar_combobox_t combo) {
    for (const auto& c : toolbar_state().registered)
        if (c.get() == combo) return c.get();
    return nullptr;
}

MT_toolbar_combobox_s* by_id(const std::string& id) {
    for (const auto& c : toolbar_state().registered)
        if (c->id == id) return c.get();
    return nullptr;
}

}  // namespace

void MT_init_toolbar_combobox_attributes(MT_toolbar_combobox_attributes_s* attributes, const char* id,
                                         const char* label, const char* tip) {
    hx::HostCall call(HX_CALL_SITE(__func__), attributes, id, label, tip);
    if (attributes == nullptr) return;
    *attributes = MT_toolbar_combobox_attributes_s{};
    attributes->id = id;
    attributes->label = label;
    attributes->tip = tip;
}

int MT_init_toolbar_combobox(const MT_toolbar_combobox_attributes_s* attributes) {
    hx::HostCall call(HX_CALL_SITE(__func__), attributes);
    if (call.programmed()) return call.result<int>();
    if (attributes == nullptr || attributes->id == nullptr) return 1;
    // Only the label is kept, under the id. Declaring an id again replaces its label, and a null
    // label is kept as empty text.
    toolbar_state().declared[attributes->id] = attributes->label ? attributes->label : "";
    return 0;
}

void MT_init_toolbar_combobox_data(MT_toolbar_combobox_data_s* data, MT_toolbar_combobox_cb_t chosen,
                                   MT_toolbar_combobox_cb_t activated, MT_toolbar_combobox_cb_t refill) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (data == nullptr) return;
    *data = MT_toolbar_combobox_data_s{chosen, activated, refill, nullptr};
}

MT_toolbar_combobox_t MT_register_toolbar_combobox(const char* id, const MT_toolbar_combobox_data_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), id, data);
    if (id == nullptr || data == nullptr) return nullptr;
    // An id registered before gives back the same handle, with its entries and selection
    // untouched. The id need not have been declared.
    MT_toolbar_combobox_s* combo = by_id(id);
    if (combo == nullptr) {
        toolbar_state().registered.push_back(std::make_unique<MT_toolbar_combobox_s>());
        combo = toolbar_state().registered.back().get();
        combo->id = id;
    }
    combo->data = *data;
    hx::journal().add_event("combo.registered", combo->id);
    return combo;
}

int MT_set_toolbar_combobox_items(MT_toolbar_combobox_t combo, int count, const char* const* items) {
    hx::HostCall call(HX_CALL_SITE(__func__), combo, count, items);
    if (call.programmed()) return call.result<int>();
    MT_toolbar_combobox_s* c = registered(combo);
    if (c == nullptr || count < 0 || (count > 0 && items == nullptr)) return 1;
    // All texts are checked before anything is changed, so a null among them leaves the old
    // entries and selection in place.
    if (std::any_of(items, items + count, [](const char* item) { return item == nullptr; })) return 1;
    c->items.assign(items, items + count);
    // The old position would point at an unrelated entry of the new list, or past its end.
    c->selected = -1;
    return 0;
}

int MT_select_toolbar_combobox_value(MT_toolbar_combobox_t combo, int position) {
    hx::HostCall call(HX_CALL_SITE(__func__), combo, position);
    if (call.programmed()) return call.result<int>();
    MT_toolbar_combobox_s* c = registered(combo);
    // Position -1 takes the selection away; with 3 entries, -1 to 2 are accepted. The chosen
    // callback is not called, as this is the program's choice and not the user's.
    if (c == nullptr || position < -1 || position >= static_cast<int>(c->items.size())) return 1;
    c->selected = position;
    return 0;
}

int MT_unregister_toolbar_combobox(MT_toolbar_combobox_t combo) {
    hx::HostCall call(HX_CALL_SITE(__func__), combo);
    if (call.programmed()) return call.result<int>();
    auto& all = toolbar_state().registered;
    auto it = std::find_if(all.begin(), all.end(), [&](const auto& c) { return c.get() == combo; });
    if (it == all.end()) return 1;
    // Written before the erase, which frees the combo and its id. The handle is invalid from then
    // on.
    hx::journal().add_event("combo.unregistered", (*it)->id);
    all.erase(it);
    return 0;
}

namespace hx::toolbar {

std::vector<ComboView> combos() {
    std::vector<ComboView> out;
    for (const auto& c : toolbar_state().registered) {
        auto declared = toolbar_state().declared.find(c->id);
        // The view holds copies, so it doesn't follow later changes to the combo.
        out.push_back({c->id, declared == toolbar_state().declared.end() ? "" : declared->second, c->items, c->selected});
    }
    return out;
}

void choose(const std::string& id, const std::string& value) {
    MT_toolbar_combobox_s* c = by_id(id);
    if (c == nullptr) throw std::invalid_argument("no toolbar combo \"" + id + "\" is registered");
    int position = -1;
    // A longer value starting with "@" is read as a position counted from 0 and is not looked up
    // as text: "@2" is the third entry. An entry whose own text is "@2" can therefore be chosen
    // only by its position. A lone "@" is looked up as text.
    if (value.size() > 1 && value[0] == '@') {
        char* end = nullptr;
        long n = std::strtol(value.c_str() + 1, &end, 10);
        // The number must reach the end of the value and lie in range: "@2x", "@x" and "@-1" leave
        // position at -1 and are refused below.
        if (*end == '\0' && n >= 0 && n < static_cast<long>(c->items.size())) position = static_cast<int>(n);
    } else {
        // Of several entries with the same text, the first is chosen.
        auto it = std::find(c->items.begin(), c->items.end(), value);
        if (it != c->items.end()) position = static_cast<int>(it - c->items.begin());
    }
    if (position < 0) throw std::invalid_argument("toolbar combo \"" + id + "\" has no entry \"" + value + "\"");
    c->selected = position;
    // The journal gets the entry's text even when the value was given as "@N".
    hx::journal().add_event("combo", std::vector<std::string>{id, c->items[static_cast<std::size_t>(position)]});
    if (c->data.chosen == nullptr) return;
    MT_toolbar_combobox_cb_data_s data{MT_COMBO_REASON_CHOSEN, position};
    // Comes last: the selection is already stored when the callback runs, and the combo isn't used
    // afterwards, so the callback may unregister it. The data record lives on this stack frame and
    // is valid only during the call.
    c->data.chosen(c, c->data.client_data, &data);
}

}  // namespace hx::toolbar
