// The wizard's shared page machinery: its process-wide memory, items made
// from a page's table, the page run and the item calls every page uses.
#include "udf/udfwiz_pages.h"

#include <cstdio>
#include <cstring>

#include "frame/scope_guards.h"
#include "hxcore/om_object.h"
#include "hxcore/om_set.h"
#include "hxcore/sm.h"
#include "hxmessages/messages.h"
#include "hxmodel/udfs_library.h"
#include "udf/cmcp_ref_items.h"

// Holds the groundwork the pages stand on: one process-wide record, builders that turn table rows
// into dialog items, the call that runs a page, and setters that reach items by page index. A page
// makes its vector with UDFWIZ__items_from, adds layout and callbacks, and passes it to
// UDFWIZ__show_page. The host numbers items from item_offset, so the setters and the list query
// convert a page index through UDFWIZ__item first. The record is a function-local static, built on
// the first call and shared by each later one.
UDFWIZ_memory_s& UDFWIZ__memory() {
    static UDFWIZ_memory_s memory;
    return memory;
}

bool UDFWIZ__debug_on() {
    UDFWIZ_memory_s& m = UDFWIZ__memory();
    // The field starts at -1 for "not asked yet"; once it holds 0 or 1 the host is not asked
    // again.
    if (m.debug < 0) m.debug = UDFS_dumpDebugData() ? 1 : 0;
    return m.debug == 1;
}

bool UDFWIZ__pdm() { return UDFS_get_config()->pdm != 0; }

int UDFWIZ__item(int index) { return UDFWIZ__memory().item_offset + index; }

std::vector<MT_item_s> UDFWIZ__items_from(const UDFWIZ_item_row_s* rows, std::size_t count) {
    std::vector<MT_item_s> items(count);
    for (std::size_t i = 0; i < count; ++i) {
        MT_initialize_item(&items[i]);
        items[i].kind = rows[i].kind;
        items[i].label = rows[i].label;
        items[i].bitmap = rows[i].bitmap;
    }
    return items;
}

void UDFWIZ__add_layout(MT_item_s& item, int code, int value) {
    // Attributes past the limit are dropped silently. The count moves on only with the second
    // store, so code and value land in the same row.
    if (item.layout_count >= MT_max_layout_attributes) return;
    item.layout[item.layout_count][0] = code;
    item.layout[item.layout_count++][1] = value;
}

void UDFWIZ__bind_text(MT_item_s& item, char* buffer, int size) {
    item.value = buffer;
    item.text_size = size;
}

void UDFWIZ__copy(char* out, std::size_t size, const char* text) {
    if (out == nullptr || size == 0) return;
    // The terminator counts towards the size: with 4 bytes, "abcdef" becomes "abc". A null text
    // leaves an empty string.
    std::snprintf(out, size, "%s", text ? text : "");
}

int UDFWIZ__show_page(UDFWIZ__data_ui_t* data, WIZ_dialog_s* wizard, const char* cue, int focus_index,
                      WIZ_post_constructor_t construct, std::vector<MT_item_s>& items, void* construct_data) {
    UDFWIZ_memory_s& m = UDFWIZ__memory();
    UDFWIZ__copy(m.cue, sizeof m.cue, nat110(cue));
    wizard->cue = m.cue;
    wizard->focus_item = UDFWIZ__item(focus_index);
    if (construct != nullptr) WIZ_add_post_constructor(wizard, construct, construct_data ? construct_data : data);
    WIZ_add_panic_callback(wizard, UDFWIZ__panic_cb, data);
    // The dialog works on the vector's own storage, so a page must have added its last item before
    // this call.
    return WIZ_dialog(wizard, static_cast<int>(items.size()), items.data());
}

void UDFWIZ__unlight_set(Norvik::OM::Set* set) {
    if (set == nullptr) return;
    // Walked in place: a copy of the members the host could not allocate
    // would empty the set with its lights still on.
    const auto unlight = [](Norvik::OM::Object* member, void*) -> logical {
        CMCP_unhighlight_object(OM_ask_object_tag(member));
        return false;  // go on with the next member
    };
    if (OM_for_all_in_set(set, unlight, nullptr) != 0) return;
    OM_delete_all_from_set(set);
}

void UDFWIZ__set_text(DLG_cb_data_s* dialog, int index, const char* text) {
    QJUI_value_cb_s value{};
    value.text = text ? text : "";
    mtSetItemValue(dialog, UDFWIZ__item(index), &value);
}

void UDFWIZ__set_int(DLG_cb_data_s* dialog, int index, int integer) {
    QJUI_value_cb_s value{};
    value.integer = integer;
    mtSetItemValue(dialog, UDFWIZ__item(index), &value);
}

void UDFWIZ__set_real(DLG_cb_data_s* dialog, int index, double real) {
    QJUI_value_cb_s value{};
    value.real = real;
    mtSetItemValue(dialog, UDFWIZ__item(index), &value);
}

void UDFWIZ__sensitive(DLG_cb_data_s* dialog, int index, bool sensitive) {
    mtChangeItemSensitivity(dialog, UDFWIZ__item(index), sensitive);
}

void UDFWIZ__visible(DLG_cb_data_s* dialog, int index, bool visible) {
    mtChangeItemVisibility(dialog, UDFWIZ__item(index), visible);
}

void UDFWIZ__focus(DLG_cb_data_s* dialog, int index) { mtSetFocusToItem(dialog, UDFWIZ__item(index)); }

std::vector<int> UDFWIZ__selected_rows(DLG_cb_data_s* dialog, int index) {
    MT_list_query_s query{};
    std::vector<int> rows;
    // The query starts zeroed and is freed on both paths; a failed query gives an empty vector,
    // the same as no selection.
    if (mtQueryList(dialog, UDFWIZ__item(index), &query) == 0)
        for (int i = 0; i < query.selected_count && query.selected != nullptr; ++i) rows.push_back(query.selected[i]);
    mtFreeListQuery(&query);
    return rows;
}
