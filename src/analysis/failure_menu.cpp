// Failure Data dialog: a list of the entities the last kernel failure
// recorded; choosing one in the list (or picking it under "Analysis")
// highlights it alone. Nothing stays highlighted after the dialog.
#include "analysis/failure_menu.h"

#include <cstdio>
#include <string>
#include <vector>

#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxfeature/cmerr.h"

namespace {

enum Item { kAnalysisItem, kListItem, kItemCount };

struct FailureData {
    std::vector<tag_t> entities;  // host tags of the recorded kernel entities
    std::vector<std::string> rows;
    int chosen_row = -1;
    tag_t lit = NULL_TAG;
    QJUI_selection_s selection{};
};

void light(FailureData& d, tag_t entity) {
    if (d.lit == entity) return;
    if (d.lit != NULL_TAG) DSS_HILT_unhighlight_object(d.lit);
    d.lit = NULL_TAG;
    if (entity != NULL_TAG && DSS_HILT_highlight_object(entity) == 0) d.lit = entity;
}

std::string row_text(tag_t entity) {
    int type = 0, subtype = 0;
    RM_ask_entity_type_and_subtype(entity, &type, &subtype);
    const char* kind = type != ENTITY_TYPE_SOLID        ? "Entity"
                       : subtype == ENTITY_SUBTYPE_FACE ? "Face"
                       : subtype == ENTITY_SUBTYPE_EDGE ? "Edge"
                                                        : "Body";
    char text[64];
    std::snprintf(text, sizeof text, "%s %u", kind, static_cast<unsigned>(entity));
    return text;
}

int load_rows(void* descriptor, MT_list_loader_t loader, void* client) {
    for (const std::string& row : static_cast<FailureData*>(client)->rows) loader(descriptor, row.c_str());
    return 0;
}

int row_chosen(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    auto& d = *static_cast<FailureData*>(client);
    const int row = value ? value->integer : -1;
    light(d, row >= 0 && row < static_cast<int>(d.entities.size()) ? d.entities[static_cast<std::size_t>(row)] : NULL_TAG);
    return 0;
}

// Only the failure's entities can be picked; a pick chooses its row.
int only_listed(tag_t object, QJUI_selection_s*, void* client) {
    const auto& d = *static_cast<FailureData*>(client);
    for (tag_t t : d.entities)
        if (t == object) return 1;
    return 0;
}

int picked(QJUI_selection_s* selection, tag_t object, logical selected, void* client) {
    auto& d = *static_cast<FailureData*>(client);
    if (!selected) return 0;
    for (std::size_t i = 0; i < d.entities.size(); ++i)
        if (d.entities[i] == object) {
            if (DLG_cb_data_s* dialog = mtAskDialogOfSelection(selection)) {
                mtDeselectAllListItems(dialog, kListItem);
                mtSelectFromListItem(dialog, kListItem, static_cast<int>(i));
            }
            light(d, object);
        }
    return 0;
}

void read_failure(FailureData& d) {
    int code = 0, state = 0, count = 0;
    tag_t* entities = nullptr;
    if (CMERR_ask_keld_failure_reason(&code, &state, &count, &entities) != 0) count = 0;
    brevel::ScopeExit free_entities([entities] { SM_free(entities); });
    for (int i = 0; i < count; ++i) {
        // The failure names kernel entities; the user sees their host objects.
        const tag_t entity = qxlook(entities[i]);
        if (entity == NULL_TAG) continue;
        d.entities.push_back(entity);
        d.rows.push_back(row_text(entity));
    }
}

}  // namespace

int UI_FAILURE_menu() {
    FailureData d;
    read_failure(d);
    MT_item_s items[kItemCount];
    for (MT_item_s& item : items) MT_initialize_item(&item);
    SEL_set_defaults(&d.selection, 0, 0, &only_listed, &picked, &d);
    mtVaAddItems(MT_SELECTION_ITEM, &items[kAnalysisItem], &d.selection, "Analysis", MT_LIST_ITEM, &items[kListItem],
                 &d.chosen_row, "Failure Result", 0);
    MT_add_list_procs(&items[kListItem], &load_rows, &d);
    mtVaAddExtendedAttributes(-2, 1, &items[kListItem], 5, MT_REASON_LIST_SELECTION, &row_chosen,
                              static_cast<void*>(&d), 0, 0, 0);
    brevel::ScopeExit unlight([&d] { light(d, NULL_TAG); });
    MT_attributes_s attributes;
    MT_init_attributes(&attributes, 0);
    return mtDialogExtended("Choose item in list box for failure result", "Failure Data", kItemCount, items,
                            &attributes);
}
