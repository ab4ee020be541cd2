// Styled Sweep dialog, in its least form: the guide and section strings
// picked one curve each, Preview, OK, Apply and Cancel. The sweeping
// options, the shape-control rows and the string steps and lists are not
// offered here yet; a session keeps the options its settings hold.
#include <algorithm>

#include "frame/scope_guards.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxcore/sm.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/update.h"
#include "hxundo/undo.h"
#include "styled_surfaces/stysweep_ui.h"

namespace {

enum Item { GUIDES, SECTIONS, PREVIEW, OK_CB, APPLY_CB, ITEM_COUNT };

// The selections of the two string items, for the dialog that runs now.
struct DialogModule {
    QJUI_selection_s guides{};
    QJUI_selection_s sections{};
};
DialogModule& module() {
    static DialogModule m;
    return m;
}

STYSWEEP_UI_data_t* session(void* client) { return static_cast<STYSWEEP_UI_data_t*>(client); }

int curves_only(tag_t object, QJUI_selection_s*, void*) {
    int type = 0, subtype = 0;
    if (RM_ask_entity_type_and_subtype(object, &type, &subtype) != 0) return 0;
    return type == ENTITY_TYPE_LINE || type == ENTITY_TYPE_ARC || type == ENTITY_TYPE_CONIC ||
           type == ENTITY_TYPE_SPLINE || (type == ENTITY_TYPE_SOLID && subtype == 3);
}

// The position (from 1) of the list element whose string holds `object`; 0 for none.
int position_of(FFU_list_s* list, int kind, tag_t object) {
    for (int i = 1; i <= STYSWEEP_UI__list_size(list); ++i) {
        int n = 0;
        tag_t* entities = nullptr;
        STYSWEEP_UI_string_t* string = STYSWEEP_UI__list_string(kind, list, i);
        int* senses = nullptr;
        if (string && string->section) SC_section_ask_entities(string->section, &n, &entities, &senses);
        const bool holds = std::find(entities, entities + n, object) != entities + n;
        SM_free(entities), SM_free(senses);
        if (holds) return i;
    }
    return 0;
}

// A pick adds one string of the picked curve; a release takes its string out.
void change_list(STYSWEEP_UI_data_t* data, bool guide, QJUI_value_cb_s* value) {
    FFU_list_s* list = guide ? data->guides : data->sections;
    const int kind = guide ? 1 : 0;
    if (value->integer == 0) {
        if (const int at = position_of(list, kind, value->object); at > 0) FFU_list_remove_at(list, at);
        return;
    }
    STYSWEEP_UI_string_t* string = nullptr;
    STYSWEEP_UI_section_t* section = nullptr;
    // Until the list holds it, the new string (or section) is this pick's.
    brevel::ScopeExit drop([&] {
        if (section) STYSWEEP_UI__free_section(&section);
        else STYSWEEP_UI__free_string(&string);
    });
    STYSWEEP_UI__new_string_from_entities(1, &value->object, STYSWEEP_UI__list_size(list) + 1, data, &string);
    if (string == nullptr) return;
    if (guide) {
        if (FFU_list_append(list, string) == 0) string = nullptr;
        return;
    }
    STYSWEEP_UI__new_section(&section, string, data);
    if (section == nullptr) return;
    if (FFU_list_append(list, section) == 0) section = nullptr, string = nullptr;
}

int guides_changed(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    change_list(session(client), true, value);
    STYSWEEP_UI_update_preview(session(client), false);
    return 1;
}

int sections_changed(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    change_list(session(client), false, value);
    STYSWEEP_UI_update_preview(session(client), false);
    return 1;
}

int preview_changed(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    STYSWEEP_UI_update_preview(session(client), false);
    return 1;
}

// After a feature was made or changed: the preview goes, the model updates.
void finish_feature(STYSWEEP_UI_data_t* data) {
    STYSWEEP_UI_end_animation(data, true);
    DSS_TEMP_erase_temp_display(0);
    if (data->mode == 0) UPDATE_do_update_no_message();
}

int ok_pressed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    STYSWEEP_UI_data_t* data = session(client);
    MT_update_dialog_data(dialog);
    if (STYSWEEP_UI_apply_stysweep(data) != 0) return 0;
    finish_feature(data);
    STYSWEEP_UI_clean_client_data(data);
    return 1;
}

int apply_pressed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    STYSWEEP_UI_data_t* data = session(client);
    MT_update_dialog_data(dialog);
    if (STYSWEEP_UI_apply_stysweep(data) != 0) return 0;
    // The next feature starts with empty strings.
    mtSetSelectionData(dialog, GUIDES, 0, nullptr);
    mtSetSelectionData(dialog, SECTIONS, 0, nullptr);
    finish_feature(data);
    STYSWEEP_UI_reset_client_data(data, true);
    return 1;
}

}  // namespace

void STYSWEEP_UI__run_dialog(STYSWEEP_UI_data_t* data, int* result) {
    DialogModule& m = module();
    m = DialogModule{};
    brevel::SelectionScope scope(SEL_scope_work_part);
    SEL_set_defaults(&m.guides, 32, 0, curves_only, nullptr, data);
    SEL_set_defaults(&m.sections, 32, 0, curves_only, nullptr, data);
    MT_item_s items[ITEM_COUNT];
    mtVaAddItems(MT_SELECTION_ITEM, &items[GUIDES], &m.guides, "Guide String",
                 MT_SELECTION_ITEM, &items[SECTIONS], &m.sections, "Section String",
                 MT_TOGGLE_ITEM, &items[PREVIEW], &data->settings->preview, "Preview",
                 MT_OK_CB_ITEM, &items[OK_CB], ok_pressed, data,
                 MT_APPLY_CB_ITEM, &items[APPLY_CB], apply_pressed, data, 0);
    mtVaAddExtendedAttributes(-2, 1, &items[GUIDES], 5, MT_REASON_SELECTION_CHANGED, guides_changed, data, 0, 0,
                              1, &items[SECTIONS], 5, MT_REASON_SELECTION_CHANGED, sections_changed, data, 0, 0,
                              1, &items[PREVIEW], 5, MT_REASON_VALUE_CHANGED, preview_changed, data, 0, 0, 0);
    MT_attributes_s attributes{};
    mtSetDefaultAttributes(&attributes);
    *result = mtDialogExtended("Select guide and section strings", "Styled Sweep", ITEM_COUNT, items, &attributes);
    data->dialog = nullptr;
    if (*result == MT_CANCEL_RESPONSE || *result == MT_BACK_RESPONSE) STYSWEEP_UI__cancel_session(data);
}
