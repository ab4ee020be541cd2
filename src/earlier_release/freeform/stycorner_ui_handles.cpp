// Styled Corner's on-screen value field, and the entries of its handles.
// The value field floats next to the handle in hand; the handles
// themselves (position, vertex, continuity and vector handles) are not
// made by this build: their entries keep the preview's calls in one place
// and find no handle to act on.
#include <cstdio>
#include <utility>

#include "earlier_release/freeform/stycorner_ui_dlg.h"
#include "hxdialog/git.h"
#include "hxdialog/gwif.h"

namespace {

constexpr int kFieldAttributes = 142000;
constexpr int kOffset[2] = {-60, -40};

// Enter in the field: with no handle in hand there is nothing to move.
int value_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s*) { return 1; }

}  // namespace

void STYCORNER_create_gwif(STYCORNER_UI_data_t* data) {
    if (data->value_field != nullptr) return;
    MT_item_s& item = data->value_field_item;
    MT_initialize_item(&item);
    item.kind = MT_TEXT_ITEM;
    item.label = data->value_field_label;
    item.value = data->value_field_text;
    item.text_size = static_cast<int>(sizeof data->value_field_text);
    item.callbacks[item.callback_count++] = {MT_REASON_ACTIVATE, value_cb, data};
    MT_gwif_attributes_s attributes{};
    MT_gwif_init_attributes(&attributes, kFieldAttributes);
    MT_gwif_position_s position{};
    const double origin[3] = {0, 0, 0};
    MT_gwif_init_pos_for_absolute(&position, origin, 0, kOffset);
    data->value_field = MT_gwif_create(1, &item, &attributes, &position, false, data);
    if (data->value_field != nullptr) MT_gwif_manage(data->value_field, false, 0);
}

void STYCORNER_delete_gwifs(STYCORNER_UI_data_t* data) {
    if (DLG_cb_data_s* field = std::exchange(data->value_field, nullptr)) MT_gwif_delete(field);
}

void STYCORNER_UI_create_handle_with_option(STYCORNER_UI_data_t*) {}

void STYCORNER_UI_hide_all_handles(STYCORNER_UI_data_t* data) {
    if (data->value_field != nullptr) MT_gwif_manage(data->value_field, false, 0);
}

void STYCORNER_UI_delete_all_handles(STYCORNER_UI_data_t* data) {
    for (tag_t& slot : data->handle_slots) slot = NULL_TAG;
}

void STYCORNER_UI_register_drag_filter(STYCORNER_UI_data_t*) {}

int STYCORNER_UI_selection_cb(STYCORNER_UI_data_t*) { return 0; }

void STYCORNER_show_handle_tip_message(STYCORNER_UI_data_t*, tag_t) {}

void STYCORNER_UI_follow_dragged_handle(STYCORNER_UI_data_t*) {}

void STYCORNER_register_popup_cb(QJUI_selection_s*, STYCORNER_UI_data_t*, bool) {}

int STYCORNER_UI_show_symbols_item_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    static_cast<STYCORNER_UI_data_t*>(client)->settings->show_symbols = value->integer;
    return 1;
}
