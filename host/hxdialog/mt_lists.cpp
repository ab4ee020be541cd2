// Lists of item dialogs and the objects of selection items, changed from callbacks.
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "hxcore/sm.h"
#include "hxdialog/sel.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_state.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

using namespace hx::mt_detail;

int mtInsertListItems(DLG_cb_data_s* dialog, int item, int position, int count, const char* const* entries) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, item, position, count);
    if (call.programmed()) return call.result<int>();
    ItemState* s = find_item(dialog, item);
    // Null entries are tolerated only with a count of 0, which then changes no row.
    if (s == nullptr || !is_list(s->item->kind) || count < 0 || (count > 0 && entries == nullptr)) return 1;
    int size = static_cast<int>(s->entries.size());
    // A negative position appends as well, so -1 can be used for the end.
    if (position < 0 || position > size) position = size;  // past the end appends
    rows_changed(*s);
    for (int i = 0; i < count; ++i) {
        // Adding i keeps the given order: x and y inserted at 1 into a, b give a, x, y, b. A null
        // text becomes an empty row.
        s->entries.insert(s->entries.begin() + position + i, entries[i] ? entries[i] : "");
        // The sensitivity flags run parallel to the rows and must grow at the same place; new rows
        // start sensitive.
        s->entry_sensitive.insert(s->entry_sensitive.begin() + position + i, true);
    }
    // Selected rows at or behind the insertion point move along with their texts. With rows 1 and
    // 4 selected, inserting two rows at 3 leaves 1 and 6 selected.
    for (int& p : s->selected)
        if (p >= position) p += count;
    return 0;
}

int mtDeleteAllListItems(DLG_cb_data_s* dialog, int item) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, item);
    if (call.programmed()) return call.result<int>();
    ItemState* s = find_item(dialog, item);
    if (s == nullptr || !is_list(s->item->kind)) return 1;
    s->entries.clear();
    rows_changed(*s);
    s->entry_sensitive.clear();
    s->selected.clear();
    s->top_row = 0;
    // Runs last so that it works from the emptied selection.
    write_bound(*s);
    return 0;
}

// Adds to the selection of a multiple-choice list instead of replacing it; mtDeselectAllListItems
// comes first where a new selection is wanted.
int mtSelectListItems(DLG_cb_data_s* dialog, int item, int count, const int* positions) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, item, count);
    if (call.programmed()) return call.result<int>();
    ItemState* s = find_item(dialog, item);
    if (s == nullptr || !is_list(s->item->kind) || count < 0 || (count > 0 && positions == nullptr)) return 1;
    const int size = static_cast<int>(s->entries.size());
    // All positions are checked before the first change, so one bad position leaves the selection
    // untouched.
    for (int i = 0; i < count; ++i)
        if (positions[i] < 0 || positions[i] >= size) return 1;
    for (int i = 0; i < count; ++i) {
        // Clearing in every round makes the last position win in a single-choice list: 2 and 5
        // leave only 5 selected. With a count of 0 the old choice stays.
        if (s->item->kind == MT_LIST_ITEM) s->selected.clear();
        if (std::find(s->selected.begin(), s->selected.end(), positions[i]) == s->selected.end())
            s->selected.push_back(positions[i]);
    }
    // The selection is kept ascending, which the binary search in change_row depends on.
    std::sort(s->selected.begin(), s->selected.end());
    write_bound(*s);
    return 0;
}

int mtDeselectAllListItems(DLG_cb_data_s* dialog, int item) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, item);
    if (call.programmed()) return call.result<int>();
    ItemState* s = find_item(dialog, item);
    if (s == nullptr || !is_list(s->item->kind)) return 1;
    s->selected.clear();
    write_bound(*s);
    return 0;
}

int mtSetListTopItem(DLG_cb_data_s* dialog, int item, int top) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, item, top);
    if (call.programmed()) return call.result<int>();
    ItemState* s = find_item(dialog, item);
    // A top equal to the number of rows is accepted, so 0 is valid for an empty list.
    if (s == nullptr || !is_list(s->item->kind) || top < 0 || top > static_cast<int>(s->entries.size())) return 1;
    s->top_row = top;
    return 0;
}

int mtSetListPosition(DLG_cb_data_s* dialog, int item, int position) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, item, position);
    if (call.programmed()) return call.result<int>();
    ItemState* s = find_item(dialog, item);
    if (s == nullptr || !is_list(s->item->kind) || position < 0 || position > static_cast<int>(s->entries.size()))
        return 1;
    // Sets the same field as mtSetListTopItem, within the same range, so the later of the two
    // calls decides.
    s->top_row = position;
    return 0;
}

namespace {

// The texts each query handed out points into, kept until the query is
// freed: a list changed meanwhile leaves the query's texts as they were.
std::map<char**, std::shared_ptr<const std::vector<char>>>& held_texts() {
    // The key is the pointer array handed to the caller, the one thing mtFreeListQuery gets back
    // that identifies the query. The block is shared, so it lives until the last query and the
    // item have let go of it.
    static std::map<char**, std::shared_ptr<const std::vector<char>>> held;
    return held;
}
const hx::StateRegistrar reset_held_texts{"list query texts", [] { held_texts().clear(); }};

// The rows' texts one after the other, each ended by a zero, read once after
// each change of the rows.
std::shared_ptr<const std::vector<char>> query_texts_of(ItemState& s) {
    // An empty pointer means the block has to be built. Code that changes the rows must call
    // rows_changed, or later queries would get old texts.
    if (!s.query_texts) {
        auto texts = std::make_shared<std::vector<char>>();
        std::size_t bytes = 0;
        // One more byte per row for its closing zero: the rows ab and c need 3 + 2 = 5 bytes.
        for (const std::string& entry : s.entries) bytes += entry.size() + 1;
        texts->reserve(bytes);
        for (const std::string& entry : s.entries) {
            texts->insert(texts->end(), entry.begin(), entry.end());
            texts->push_back('\0');
        }
        s.query_texts = std::move(texts);
    }
    return s.query_texts;
}

}  // namespace

int mtQueryList(DLG_cb_data_s* dialog, int item, MT_list_query_s* query) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, item, query);
    if (call.programmed()) return call.result<int>();
    ItemState* s = find_item(dialog, item);
    if (s == nullptr || !is_list(s->item->kind) || query == nullptr) return 1;
    *query = MT_list_query_s{};
    // A query copies the row pointers, not the rows: their texts are shared
    // by the queries until the rows change, so asking a long list for its
    // selection does not copy every row each time.
    std::shared_ptr<const std::vector<char>> texts = query_texts_of(*s);
    // The extra slot holds the closing null pointer and keeps the request above zero bytes for an
    // empty list. The selection array below has a spare element too.
    auto* entries = static_cast<char**>(SM_alloc((s->entries.size() + 1) * sizeof(char*)));
    int* selected = static_cast<int*>(SM_calloc(s->selected.size() + 1, sizeof(int)));
    if (entries == nullptr || selected == nullptr) {  // no memory: nothing half-filled is handed out
        SM_free(entries);
        SM_free(selected);
        return 1;
    }
    // The cast only serves the type of the query's array. The texts are shared with other queries
    // of the same rows, so a caller must not write into them.
    char* text = const_cast<char*>(texts->data());
    for (std::size_t i = 0; i < s->entries.size(); ++i) {
        entries[i] = text;
        // Steps over the text and its closing zero. For the rows ab and c the pointers stand at
        // offsets 0 and 3.
        text += s->entries[i].size() + 1;
    }
    entries[s->entries.size()] = nullptr;
    // Moving the shared pointer does not move the characters, so the row pointers set above stay
    // valid. From here on the block outlasts later changes of the list.
    held_texts()[entries] = std::move(texts);
    std::copy(s->selected.begin(), s->selected.end(), selected);
    // The count leaves out the closing null pointer.
    query->count = static_cast<int>(s->entries.size());
    query->entries = entries;
    query->selected_count = static_cast<int>(s->selected.size());
    query->selected = selected;
    return 0;
}

void mtFreeListQuery(MT_list_query_s* query) {
    hx::HostCall call(HX_CALL_SITE(__func__), query);
    if (query == nullptr) return;
    // The texts are let go by the array's address, before that address goes back to the allocator
    // and can be given to another query. The rows are not freed one by one, as they point into the
    // shared block.
    held_texts().erase(query->entries);
    SM_free(query->entries);
    SM_free(query->selected);
    *query = MT_list_query_s{};
}
// Freeing a list query only gives the host's arrays back: no fault point.
const hx::GivesBack mtFreeListQuery_gives_back{"mtFreeListQuery"};

int mtSetSelectionData(DLG_cb_data_s* dialog, int item, int count, const tag_t* objects) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, item, count);
    if (call.programmed()) return call.result<int>();
    ItemState* s = find_item(dialog, item);
    if (s == nullptr || s->item->kind != MT_SELECTION_ITEM || s->item->value == nullptr || count < 0 ||
        (count > 0 && objects == nullptr))
        return 1;
    // The objects are copied into a vector, so the caller's array need not outlive the call. A
    // count of 0 replaces the held objects with none.
    hx::selection::replace(static_cast<QJUI_selection_s*>(s->item->value), std::vector<tag_t>(objects, objects + count));
    return 0;
}

namespace {
// Shared by the select and deselect calls. Selecting a selected row or deselecting an unselected
// one leaves the selection alone and still answers 0.
int change_row(DLG_cb_data_s* dialog, int item, int position, bool selected) {
    ItemState* s = find_item(dialog, item);
    if (s == nullptr || !is_list(s->item->kind) || position < 0 || position >= static_cast<int>(s->entries.size())) return 1;
    auto at = std::find(s->selected.begin(), s->selected.end(), position);
    if (selected && at == s->selected.end()) {
        if (s->item->kind == MT_LIST_ITEM) s->selected.clear();  // a single-choice list holds one row
        // The place is searched anew because the clear above makes earlier iterators invalid.
        // Upper_bound keeps the order ascending: 3 added to 1, 4 gives 1, 3, 4.
        s->selected.insert(std::upper_bound(s->selected.begin(), s->selected.end(), position), position);
    } else if (!selected && at != s->selected.end()) {
        s->selected.erase(at);
    }
    // Runs even when the selection did not change.
    write_bound(*s);
    return 0;
}
}  // namespace

int mtSelectFromListItem(DLG_cb_data_s* dialog, int item, int position) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, item, position);
    if (call.programmed()) return call.result<int>();
    return change_row(dialog, item, position, true);
}

// The overload with a flag does both jobs: any value but 0 selects the row, 0 deselects it.
int mtSelectFromListItem(DLG_cb_data_s* dialog, int item, int position, logical select) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, item, position, select);
    if (call.programmed()) return call.result<int>();
    return change_row(dialog, item, position, select != 0);
}

int mtDeselectFromListItem(DLG_cb_data_s* dialog, int item, int position) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, item, position);
    if (call.programmed()) return call.result<int>();
    return change_row(dialog, item, position, false);
}

int mtAskSelectionData(DLG_cb_data_s* dialog, int item, SEL_list_s** objects) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, item, objects);
    if (call.programmed()) return call.result<int>();
    ItemState* s = find_item(dialog, item);
    if (s == nullptr || s->item->kind != MT_SELECTION_ITEM || s->item->value == nullptr || objects == nullptr) return 1;
    *objects = hx::selection::make_list(hx::selection::held(static_cast<QJUI_selection_s*>(s->item->value)));
    // A list that could not be made leaves a null pointer in the caller's variable and answers 1.
    // The refusals above return before that variable is touched.
    return *objects ? 0 : 1;
}

DLG_cb_data_s* mtAskDialogOfSelection(const QJUI_selection_s* selection) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection);
    auto& open = registry().open;
    // The null test keeps a null selection from matching an item that has no value. Dialogs are
    // tried from the back of the open list, so the one nearest the back wins if two share a
    // selection.
    for (auto d = open.rbegin(); d != open.rend() && selection != nullptr; ++d)
        for (const auto& s : (*d)->items)
            if (s.item->kind == MT_SELECTION_ITEM && s.item->value == selection) return &(*d)->handle;
    return nullptr;
}

int mtReplaceListPosition(DLG_cb_data_s* dialog, int item, int position, const char* text) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, item, position, text);
    if (call.programmed()) return call.result<int>();
    ItemState* s = find_item(dialog, item);
    if (s == nullptr || !is_list(s->item->kind) || text == nullptr || position < 0 ||
        position >= static_cast<int>(s->entries.size()))
        return 1;
    // The number of rows stays the same, so the selection and the sensitivity flags still fit and
    // need no change.
    s->entries[static_cast<std::size_t>(position)] = text;
    rows_changed(*s);
    return 0;
}

logical MT_is_item_in_list(DLG_cb_data_s* dialog, int item, const char* text, int* position) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, item, text, position);
    if (call.programmed()) return call.result<logical>();
    // Set before the checks, so each false answer below leaves -1 in the position. A programmed
    // result returns earlier and does not touch it.
    if (position != nullptr) *position = -1;
    ItemState* s = find_item(dialog, item);
    if (s == nullptr || !is_list(s->item->kind) || text == nullptr) return false;
    // Compares whole texts exactly, including case, and stops at the first match: looking for b in
    // a, b, b gives position 1.
    auto it = std::find(s->entries.begin(), s->entries.end(), text);
    if (it == s->entries.end()) return false;
    if (position != nullptr) *position = static_cast<int>(it - s->entries.begin());
    return true;
}
