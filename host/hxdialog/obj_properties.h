// The host's object-properties dialog: one item dialog assembled from pages
// that libraries contribute. For each page the host hands the contributor
// the item array, the running item index and the page's data; the
// contributor adds its items and puts its page record and callbacks into
// the page data. The host runs the dialog, calls every page's apply on OK
// and Apply, its update when the dialog opens and after an Apply, and its
// free when the dialog has closed, whatever way it closed.
#pragma once

#include "hxcore/types.h"
#include "hxdialog/mt.h"

struct UI_OBJ_page_data_s;

// Applies the page's values; answers whether it changed something.
typedef logical (*UI_OBJ_page_apply_f)(DLG_cb_data_s* dialog, void* page_record);
// Shows the page's state again (sensitivities after a change).
typedef void (*UI_OBJ_page_update_f)(DLG_cb_data_s* dialog, void* page_record);
// Releases the page record.
typedef void (*UI_OBJ_page_free_f)(void* page_record);

// Page kinds the host asks for.
inline constexpr int UI_OBJ_PAGE_GENERAL = 1;  // the General page of one object

struct UI_OBJ_page_data_s {
    int page_kind;
    tag_t object;           // the object whose properties are shown
    char* page_name;        // a persistent copy (host allocator) the contributor gives; the host frees it
    void* page_record;      // the contributor's
    UI_OBJ_page_apply_f apply;
    UI_OBJ_page_update_f update;
    UI_OBJ_page_free_f free;
};

// The library entry that contributes the General page.
using UI_OBJ_add_page_f = void (*)(MT_item_s* items, int* item_index, UI_OBJ_page_data_s* page);

inline constexpr int UI_OBJ_max_page_items = 64;

// Runs the properties dialog "Object Properties" of the object with the
// pages the loaded library contributes; -2 OK, -3 Cancel. Events
// `properties.open` {object} and `properties.close` {object, result}; a
// library that contributes no page leaves `properties.no-page` {object}
// and the dialog answers -3 without showing.
int UI_OBJ_edit_properties(tag_t object);
