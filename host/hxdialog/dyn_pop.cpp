// Popup items and popup lists of handle menus.
#include "hxdialog/dyn_pop.h"

#include <memory>
#include <set>

#include "standin/host_call.h"
#include "standin/host_state.h"

// An entry owns its label; a cascade owns its sub-entries.
struct DYN_POP_manager_list_s {
    struct Entry {
        DYN_POP_item_s item{};
        // The string lives on the heap because entries move when their vector grows. A short
        // std::string may keep its characters inside the object, so a plain member would leave
        // item.label pointing at the old place.
        std::unique_ptr<std::string> label;  // stable address for item.label
        std::vector<Entry> children;
    };
    std::vector<Entry> entries;
};

namespace {

// Registers the address of each list that was made and not yet freed. The calls below look a
// pointer up here before they read through it, so whatever creates or deletes a list must update
// this set.
std::set<const DYN_POP_manager_list_s*>& live_lists() {
    static std::set<const DYN_POP_manager_list_s*> lists;
    return lists;
}

const hx::StateRegistrar reset_lists{"popup lists", [] {
    // Deleting the lists leaves the set's stored pointers in place, so the loop stays valid; the
    // clear afterwards drops the dangling addresses.
    for (const DYN_POP_manager_list_s* list : live_lists()) delete list;
    live_lists().clear();
}};

const hx::BalanceRegistrar list_balance{{
    "popup lists",
    [] {
        std::vector<std::string> problems;
        // No baseline is kept: a single list still registered is already a problem.
        if (!live_lists().empty()) problems.push_back(std::to_string(live_lists().size()) + " popup list(s) not freed");
        return problems;
    },
    {},
}};

using Entry = DYN_POP_manager_list_s::Entry;

// Inserts a copy of the item into `entries`; false when it cannot go there.
bool insert(std::vector<Entry>& entries, const DYN_POP_item_s* item, int position) {
    // With three entries, positions 0 to 3 are accepted, 3 meaning the same as -1, and 4 is
    // refused.
    if (item == nullptr || position < -1 || position > static_cast<int>(entries.size())) return false;
    if (item->kind != DYN_POP_SEPARATOR_ITEM && item->label == nullptr) return false;
    Entry e;
    // This copy is shallow. The label is redirected to the entry's own string just below, while
    // bitmap and client_data remain the caller's pointers.
    e.item = *item;
    e.label = std::make_unique<std::string>(item->label ? item->label : "");
    e.item.label = e.label->c_str();
    auto at = position < 0 ? entries.end() : entries.begin() + position;
    entries.insert(at, std::move(e));
    return true;
}

// Goes depth first and hands the path down as the prefix, so a separator under "Transitions" reads
// "Transitions/-".
void walk(const std::vector<Entry>& entries, const std::string& prefix, std::vector<hx::popup_list::EntryView>& out) {
    for (const Entry& e : entries) {
        hx::popup_list::EntryView v;
        v.kind = e.item.kind;
        v.id = e.item.id;
        v.path = prefix + (e.item.kind == DYN_POP_SEPARATOR_ITEM ? "-" : *e.label);
        // The mask drops the unavailable bit: value 5 gives 5 & 3 = 1, so the entry is checked
        // and, by the next line, unavailable as well.
        v.checked = (e.item.value & 3) == DYN_POP_STATE_CHECKED;
        v.available = (e.item.value & DYN_POP_STATE_UNAVAILABLE) == 0 && e.item.sensitive != 0;
        // Points into the entry vector, so adding entries to the list can invalidate it.
        v.item = &e.item;
        out.push_back(v);
        if (e.item.kind == DYN_POP_CASCADE_ITEM) walk(e.children, v.path + "/", out);
    }
}

}  // namespace

int DYN_POP_init_item(DYN_POP_item_s* item) {
    hx::HostCall call(HX_CALL_SITE(__func__), item);
    if (call.programmed()) return call.result<int>();
    if (item == nullptr) return 1;
    *item = DYN_POP_item_s{};
    item->kind = DYN_POP_CHOICE_ITEM;
    // An id of -1 marks the item as having none, since 0 would read as a real id.
    item->id = -1;
    // Without this the zeroed item would show as unavailable in walk.
    item->sensitive = 1;
    return 0;
}

int DYN_POP_init_list(DYN_POP_manager_list_s** list) {
    hx::HostCall call(HX_CALL_SITE(__func__), list);
    if (call.programmed()) return call.result<int>();
    if (list == nullptr) return 1;
    // *list is read here, so the caller must set it to null or a list pointer beforehand. A
    // pointer that is not registered is just overwritten.
    if (*list != nullptr && live_lists().count(*list)) hx::popup_list::free_list(*list);
    *list = new DYN_POP_manager_list_s;
    live_lists().insert(*list);
    return 0;
}

int DYN_POP_add_item(DYN_POP_manager_list_s* list, const DYN_POP_item_s* item, int position) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, item, position);
    if (call.programmed()) return call.result<int>();
    if (list == nullptr || !live_lists().count(list)) return 1;
    return insert(list->entries, item, position) ? 0 : 1;
}

int DYN_POP_add_cascade_subitem(DYN_POP_manager_list_s* list, int cascade, const DYN_POP_item_s* item, int position) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, cascade, item, position);
    if (call.programmed()) return call.result<int>();
    if (list == nullptr || !live_lists().count(list) || list->entries.empty()) return 1;
    // The list is known not to be empty here, so -1 becomes a valid index: with three entries it
    // is 2.
    if (cascade == -1) cascade = static_cast<int>(list->entries.size()) - 1;
    if (cascade < 0 || cascade >= static_cast<int>(list->entries.size())) return 1;
    // The parent is looked up among the top-level entries only, so a cascade stored as a sub-entry
    // cannot receive children through this call.
    Entry& parent = list->entries[static_cast<std::size_t>(cascade)];
    if (parent.item.kind != DYN_POP_CASCADE_ITEM) return 1;
    return insert(parent.children, item, position) ? 0 : 1;
}

namespace hx::popup_list {

std::vector<EntryView> entries(const DYN_POP_manager_list_s* list) {
    std::vector<EntryView> out;
    if (list != nullptr) walk(list->entries, "", out);
    return out;
}

void free_list(DYN_POP_manager_list_s* list) {
    // Erasing from the register doubles as the check: a pointer that is not in it is left alone
    // instead of being deleted.
    if (list == nullptr || live_lists().erase(list) == 0) return;
    delete list;
}

std::string state_text(const EntryView& entry) {
    // Unavailable hides the check mark: an entry that is both checked and unavailable reads
    // "unavailable".
    if (!entry.available) return "unavailable";
    return entry.checked ? "checked" : "unchecked";
}

}  // namespace hx::popup_list
