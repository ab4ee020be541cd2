// Thumbnail lists of item dialogs (kind 66): groups of labelled images that
// callbacks fill while the dialog is open; the user's choice goes to the
// list's selection callback.
#include <string>

#include "hxdialog/mt.h"
#include "hxdialog/mt_state.h"
#include "standin/host_call.h"
#include "standin/journal.h"

using namespace hx::mt_detail;

namespace hx {
// Journal texts: what an inserted item and a list's attributes hold.
template <>
struct ArgText<const MT_thumbnail_item_s*> {
    // Null texts are replaced before they are joined, since a std::string can't be built from a
    // null pointer. A label "Bolt" without an image and with kind 2 reads "{Bolt, image none, kind
    // 2}".
    static std::string render(const MT_thumbnail_item_s* i) {
        if (i == nullptr) return "null";
        return std::string("{") + (i->label ? i->label : "") + ", image " + (i->image ? i->image : "none") + ", kind " +
               std::to_string(i->image_kind) + "}";
    }
};
template <>
struct ArgText<const MT_thumbnail_list_attributes_s*> {
    // Tooltips and the callback appear only when set: styles "A" and "B" with view 1 and a
    // callback read "{A/B, view 1, callback}".
    static std::string render(const MT_thumbnail_list_attributes_s* a) {
        if (a == nullptr) return "null";
        return std::string("{") + (a->list_attribute ? a->list_attribute : "") + "/" +
               (a->item_attribute ? a->item_attribute : "") + ", view " + std::to_string(a->view_type) +
               (a->descriptions_as_tooltips ? ", tooltips" : "") + (a->selection_callback ? ", callback" : "") + "}";
    }
};
}  // namespace hx

namespace {

// Finds an item by group and index, or null. The group is checked first because the item's range
// is that group's own size.
MT_thumbnail_list_s::Item* item_at(MT_thumbnail_list_t list, int group, int item) {
    if (list == nullptr || group < 0 || item < 0 || group >= static_cast<int>(list->groups.size())) return nullptr;
    auto& items = list->groups[static_cast<std::size_t>(group)].items;
    if (item >= static_cast<int>(items.size())) return nullptr;
    return items[static_cast<std::size_t>(item)].get();
}

}  // namespace

namespace hx::mt_detail {

// The shown entries of a thumbnail list: every item's label, group after group.
void sync_thumbnail_entries(ItemState& s) {
    // Until rows_set is true, which inserting a group or clearing the list makes it, the item's
    // entries stay as they are.
    if (!s.thumbnails || !s.thumbnails->rows_set) return;
    s.entries.clear();
    rows_changed(s);
    for (const auto& g : s.thumbnails->groups)
        for (const auto& i : g.items) s.entries.push_back(i->label);
    // The rebuild makes every entry sensitive again, with one flag for each label.
    s.entry_sensitive.assign(s.entries.size(), true);
    // A choice past the end is dropped: position 4 with only 3 entries left becomes -1, no choice.
    if (s.thumbnails->selected >= static_cast<int>(s.entries.size())) s.thumbnails->selected = -1;
    s.shown_int = s.thumbnails->selected;
}

// The list functions get only a list handle, so this goes through the items of all open dialogs
// instead of looking for the one that shows the list.
void sync_all_thumbnail_entries() {
    for (Dialog* d : registry().open)
        for (ItemState& s : d->items) sync_thumbnail_entries(s);
}

// The user chose the entry at `position`: the list's selection callback gets
// its group and index.
void thumbnail_chosen(ItemState& s, int position) {
    MT_thumbnail_list_s* list = s.thumbnails.get();
    if (list == nullptr) return;
    // Stored before the loop lowers position, because selected counts over all groups, as the
    // shown entries do.
    list->selected = position;
    int group = 0;
    // Takes off the size of each group passed until the position falls inside one. With groups of
    // 3 and 2 items, position 4 becomes 1 in group 1, and the callback gets (1, 1). An empty group
    // is stepped over, as no position is below 0.
    for (const auto& g : list->groups) {
        if (position < static_cast<int>(g.items.size())) break;
        position -= static_cast<int>(g.items.size());
        ++group;
    }
    if (list->attributes.selection_callback) list->attributes.selection_callback(list, group, position);
}

}  // namespace hx::mt_detail

void MT_init_thumbnail_list_attributes(MT_thumbnail_list_attributes_s* attributes, const char* list_attribute,
                                       const char* item_attribute) {
    hx::HostCall call(HX_CALL_SITE(__func__), attributes, list_attribute, item_attribute);
    if (attributes == nullptr) return;
    *attributes = MT_thumbnail_list_attributes_s{};
    // Only the pointers are kept here, so both texts must live until
    // MT_set_thumbnail_list_attributes has copied them.
    attributes->list_attribute = list_attribute;
    attributes->item_attribute = item_attribute;
}

MT_thumbnail_list_t MT_ask_thumbnail_list(DLG_cb_data_s* dialog, int item) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, item);
    ItemState* s = find_item(dialog, item);
    // Null stands both for an item that isn't found and for one without a thumbnail list.
    return s ? s->thumbnails.get() : nullptr;
}

int MT_set_thumbnail_list_attributes(MT_thumbnail_list_t list, const MT_thumbnail_list_attributes_s* attributes) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, attributes);
    if (call.programmed()) return call.result<int>();
    if (list == nullptr || attributes == nullptr) return 1;
    list->attributes = *attributes;
    // The style names are the caller's texts; the list keeps its own copies.
    list->list_attribute = attributes->list_attribute ? attributes->list_attribute : "";
    list->item_attribute = attributes->item_attribute ? attributes->item_attribute : "";
    // The struct copy above brought the caller's pointers along. They are turned to the list's own
    // strings, or they would dangle once the caller's texts are gone.
    list->attributes.list_attribute = list->list_attribute.c_str();
    list->attributes.item_attribute = list->item_attribute.c_str();
    return 0;
}

int MT_clear_thumbnail_list(MT_thumbnail_list_t list) {
    hx::HostCall call(HX_CALL_SITE(__func__), list);
    if (call.programmed()) return call.result<int>();
    if (list == nullptr) return 1;
    // Frees the items, so records handed out earlier by MT_ask_item_by_index are no longer valid.
    list->groups.clear();
    list->selected = -1;
    // Must be set before the sync, which would otherwise skip this list and leave the old labels
    // showing.
    list->rows_set = true;
    hx::mt_detail::sync_all_thumbnail_entries();
    return 0;
}

int MT_set_thumbnail_list_update(MT_thumbnail_list_t list, logical on, logical* old) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, on, old);
    if (call.programmed()) return call.result<int>();
    if (list == nullptr) return 1;
    // The old setting is handed out before the new one replaces it; a caller that doesn't need it
    // passes null.
    if (old) *old = list->update;
    list->update = on != 0;
    return 0;
}

// A failure answers -1: as for a null list.
const hx::AnswersOnFailure MT_insert_thumbnail_group_on_failure{"MT_insert_thumbnail_group", -1};

int MT_insert_thumbnail_group(MT_thumbnail_list_t list, const char* name) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, name);
    if (call.programmed()) return call.result<int>();
    if (list == nullptr) return -1;
    list->groups.push_back({name ? name : "", {}});
    list->rows_set = true;
    // The index of the new group, 0 for the first, is what MT_insert_thumbnail_item takes as its
    // group. A group without items adds no entry, so nothing is synced here.
    return static_cast<int>(list->groups.size()) - 1;
}

int MT_insert_thumbnail_item(MT_thumbnail_list_t list, int group, const MT_thumbnail_item_s* item) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, group, item);
    if (call.programmed()) return call.result<int>();
    // Failure is -1 because 0 is a valid index, that of the group's first item.
    if (list == nullptr || item == nullptr || group < 0 || group >= static_cast<int>(list->groups.size())) return -1;
    auto entry = std::make_unique<MT_thumbnail_list_s::Item>();
    entry->label = item->label ? item->label : "";
    entry->description = item->description ? item->description : "";
    entry->client_data = item->client_data;
    entry->image = item->image;
    entry->image_kind = item->image_kind;
    // The record points into the entry's own label and description, so the entry must not move.
    // Holding it by unique_ptr keeps its address when the vector grows. The image and client data
    // pointers are passed on as given, without a copy of what they point to.
    entry->record = {entry->label.c_str(), entry->description.c_str(), entry->client_data, entry->image, entry->image_kind};
    auto& items = list->groups[static_cast<std::size_t>(group)].items;
    items.push_back(std::move(entry));
    hx::mt_detail::sync_all_thumbnail_entries();
    return static_cast<int>(items.size()) - 1;
}

const MT_thumbnail_item_s* MT_ask_item_by_index(MT_thumbnail_list_t list, int group, int item) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, group, item);
    MT_thumbnail_list_s::Item* entry = item_at(list, group, item);
    // The record belongs to the list and stays valid until its entry is freed, for example by
    // MT_clear_thumbnail_list.
    return entry ? &entry->record : nullptr;
}
