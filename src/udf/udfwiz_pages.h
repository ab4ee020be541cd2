// What the definition wizard's pages share: the wizard's process-wide
// memory (library history, preview context, debug switch, the host wizard
// record), the item tables pages are built from, and small item helpers.
#pragma once

#include <cstddef>
#include <vector>

#include "udf/udfwiz.h"

struct UDFWIZ_memory_s {
    int item_offset = 0;
    char library_history[UDFWIZ_HISTORY_COUNT][UDFWIZ_NAME_SIZE] = {};
    bool history_cleared = false;
    AW2D__context_s* preview_context = nullptr;
    int debug = -1;  // UDFS_dumpDebugData, asked once
    WIZ_dialog_s wizard{};
    WIZ_step_s steps[UDFWIZ_PAGE_COUNT]{};
    char title[UDFWIZ_NAME_SIZE] = {};
    char cue[UDFWIZ_NAME_SIZE] = {};
    MT_attributes_s attributes{};
};
UDFWIZ_memory_s& UDFWIZ__memory();
bool UDFWIZ__debug_on();
// The library lives in the product-data-management system.
bool UDFWIZ__pdm();

// One row of a page's item table: what every page item starts from.
struct UDFWIZ_item_row_s {
    int kind;
    const char* label;
    const char* bitmap;
};
// Items made from the rows (count = the table's).
std::vector<MT_item_s> UDFWIZ__items_from(const UDFWIZ_item_row_s* rows, std::size_t count);
void UDFWIZ__add_layout(MT_item_s& item, int code, int value);
void UDFWIZ__bind_text(MT_item_s& item, char* buffer, int size);
// Copies `text` into `out` of `size` bytes, cut to fit.
void UDFWIZ__copy(char* out, std::size_t size, const char* text);

// Sets the cue and initial focus, registers the post constructor (with
// `construct_data`, the record when null) and the panic callback and shows
// the page; its result.
int UDFWIZ__show_page(UDFWIZ__data_ui_t* data, WIZ_dialog_s* wizard, const char* cue, int focus_index,
                      WIZ_post_constructor_t construct, std::vector<MT_item_s>& items,
                      void* construct_data = nullptr);

// Takes the light off every feature of the set and empties it. A set whose
// members the host could not hand out keeps them, so that a later call
// still finds what is lit.
void UDFWIZ__unlight_set(Norvik::OM::Set* set);

// Item calls by page index.
void UDFWIZ__set_text(DLG_cb_data_s* dialog, int index, const char* text);
void UDFWIZ__set_int(DLG_cb_data_s* dialog, int index, int value);
void UDFWIZ__set_real(DLG_cb_data_s* dialog, int index, double value);
void UDFWIZ__sensitive(DLG_cb_data_s* dialog, int index, bool sensitive);
void UDFWIZ__visible(DLG_cb_data_s* dialog, int index, bool visible);
void UDFWIZ__focus(DLG_cb_data_s* dialog, int index);
// Selected rows of a list item (positions from 0).
std::vector<int> UDFWIZ__selected_rows(DLG_cb_data_s* dialog, int index);
