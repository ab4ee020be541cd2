// The wizard's Features page: the features of the work part (filtered by
// name) and those of the definition, moved between the two lists with the
// arrow buttons, by double-click or by picking in the graphics window. Each
// change of the definition's features brings its references in line.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "frame/scope_guards.h"
#include "frame/item_builders.h"
#include "hxcore/om_set.h"
#include "hxcore/sm.h"
#include "hxcore/str.h"
#include "hxdialog/git.h"
#include "hxdialog/sel.h"
#include "hxdialog/sel_gesture_lists.h"
#include "hxfeature/feature_data.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/frec_relations.h"
#include "hxmessages/messages.h"
#include "hxmodel/feature_kinds.h"
#include "hxmodel/reorder.h"
#include "hxpartdoc/part.h"
#include "udf/cmcp_ref_items.h"
#include "udf/cmcp_ui.h"
#include "udf/udfwiz_pages.h"

namespace {

// The enumerators index kRows, the item vector built from it and the item ids from UDFWIZ__item,
// so their order must match the rows of the table below. ITEM_COUNT stays last because it sizes
// that table.
enum Item { TOP = 0, PART_TITLE, UDF_TITLE, FILTER, ADD_CHILDREN, PART_LIST, UDF_LIST, ADD, REMOVE, SEPARATOR,
            EXPLODE, SELECTION, ITEM_COUNT };

// One row for each enumerator, in the same order. The array is sized by ITEM_COUNT, so a row too
// many fails to compile, while a missing one compiles as an empty row at the end and shifts the
// labels of those after the gap.
constexpr UDFWIZ_item_row_s kRows[ITEM_COUNT] = {
    {MT_LABEL_ITEM, nullptr, nullptr},
    {MT_LABEL_ITEM, "Features in Part", nullptr},
    {MT_LABEL_ITEM, "Features in User Defined Feature", nullptr},
    {MT_TEXT_ITEM, "Filter", nullptr},
    {MT_TOGGLE_ITEM, "Add Children Features", nullptr},
    {MT_MULTI_LIST_ITEM, nullptr, nullptr},
    {MT_LIST_ITEM, nullptr, nullptr},
    {MT_BUTTON_ITEM, "Add Feature", "arrowright_sc"},
    {MT_BUTTON_ITEM, "Remove Feature", "arrowleft_sc"},
    {MT_SEPARATOR_ITEM, nullptr, nullptr},
    {MT_TOGGLE_ITEM, "Allow Feature Explosion", nullptr},
    {MT_SELECTION_ITEM, nullptr, nullptr},
};
constexpr int kPickScope = 52;
constexpr int kPickTriples[][3] = {{197, 0, -1}, {196, 0, -1}, {134, 0, -1}, {2, 0, -1}};

// The page while it shows: the features of each list's rows, in row order.
struct FeaturesPage {
    // Borrowed from the caller. It holds what outlasts the page: the definition's feature set, the
    // set of lit features, the selected feature, the filter and the toggles.
    UDFWIZ__data_ui_t* data = nullptr;
    // Element i is the feature shown in row i. The callbacks turn row numbers into features
    // through these vectors, so a list and its vector must be refilled together.
    std::vector<FEATURE_RECORD_p_t> part_rows, udf_rows;
    QJUI_selection_s selection{};
};

// Every callback and loader of the page is registered with the address of the page as its client,
// which is what makes this cast valid.
FeaturesPage& page_of(void* client) { return *static_cast<FeaturesPage*>(client); }

// Copies the name so that the allocated buffer can be freed here; a null name gives an empty
// string.
std::string name_of(FEATURE_RECORD_p_t f) {
    char* name = get_proper_feature_name(f);
    std::string text = name ? name : "";
    SM_free(name);
    return text;
}

// Takes a snapshot of the set, so callers can insert into or remove from the set while they walk
// the result. Only the flattened array is freed, not the features. The cast relies on the set
// holding nothing but feature records; a null set gives an empty vector.
std::vector<FEATURE_RECORD_p_t> members(Norvik::OM::Set* set) {
    std::vector<FEATURE_RECORD_p_t> out;
    if (set == nullptr) return out;
    int count = 0;
    Norvik::OM::Object** objects = nullptr;
    OM_flatten_set(set, &count, &objects);
    brevel::ScopeExit free_objects([objects] { SM_free(objects); });
    for (int i = 0; i < count; ++i) out.push_back(static_cast<FEATURE_RECORD_p_t>(objects[i]));
    return out;
}

// A negative result of FREC_sort_frecs puts a before b. Features that compare equal keep the order
// in which they came out of the set.
void sort_by_time(std::vector<FEATURE_RECORD_p_t>& features) {
    std::stable_sort(features.begin(), features.end(),
                     [](FEATURE_RECORD_p_t a, FEATURE_RECORD_p_t b) { return FREC_sort_frecs(a, b) < 0; });
}

// A feature the definition may take: copyable, browseable and, when editing,
// older than the definition.
bool offered(UDFWIZ__data_ui_t* d, FEATURE_RECORD_p_t f) {
    // The null test comes first, so the queries after it see a real feature and callers may pass
    // the result of a failed lookup.
    if (f == nullptr || !FREC_can_be_copied(f) || !FREC_is_browseable(f)) return false;
    return d->mode != UDFWIZ_EDIT || d->def_frec == nullptr || FREC_sort_frecs(d->def_frec, f) > 0;
}

void unhighlight_all(UDFWIZ__data_ui_t* d) { UDFWIZ__unlight_set(d->highlighted); }

// Each feature of the set is lit once, and only one the set holds: into
// the set first, so that a light a host error leaves half made is still one
// the set takes off.
void highlight(UDFWIZ__data_ui_t* d, FEATURE_RECORD_p_t f) {
    // A non-zero result of the insertion counts as failure, and the feature is then left unlit,
    // since unhighlight_all could not find it again.
    if (OM_is_member_of_set(d->highlighted, f) || OM_insert_into_set(d->highlighted, f) != 0) return;
    CMCP_highlight_object(f->Tag());
}

// Fills texts only once names is complete: growing names could move its strings and leave earlier
// c_str pointers dangling. Both vectors live until the insert call returns.
void load_rows(DLG_cb_data_s* dialog, int index, const std::vector<FEATURE_RECORD_p_t>& rows) {
    std::vector<std::string> names;
    for (FEATURE_RECORD_p_t f : rows) names.push_back(name_of(f));
    std::vector<const char*> texts;
    for (const std::string& n : names) texts.push_back(n.c_str());
    mtInsertListItems(dialog, UDFWIZ__item(index), -1, static_cast<int>(texts.size()), texts.data());
}

// The rows of the part list: its offered features matching the filter.
void collect_part_rows(FeaturesPage& p) {
    p.part_rows.clear();
    FEATURE_RECORD_p_t* all = nullptr;
    int count = 0;
    CM_sort_feature_record_list(CONTEXT_ask_work_part(), &count, &all);
    brevel::ScopeExit free_all([all] { SM_free(all); });
    // An empty filter is matched as "*", so clearing the field brings back all the offered
    // features.
    const char* filter = p.data->filter[0] != '\0' ? p.data->filter : "*";
    for (int i = 0; i < count; ++i)
        if (offered(p.data, all[i]) && l1021a(filter, name_of(all[i]).c_str())) p.part_rows.push_back(all[i]);
}

// The rows of the definition list; a refresh by the page also takes in the
// children of the features when asked.
void collect_udf_rows(FeaturesPage& p, bool refresh) {
    UDFWIZ__data_ui_t* d = p.data;
    // When editing, the definition's own record may be in the set; it must not become a feature of
    // itself.
    if (d->mode == UDFWIZ_EDIT && d->def_frec) OM_remove_from_set(d->features, d->def_frec);
    // Children are added only on a refresh. The set itself grows here, so switching the toggle off
    // later does not take out children that are already in.
    if (d->add_children && refresh) {
        std::vector<FEATURE_RECORD_p_t> features = members(d->features);
        int count = 0;
        tag_t* objects = nullptr;
        DELETE_CM_ask_objects_to_sup(static_cast<int>(features.size()), features.data(), &count, &objects);
        brevel::ScopeExit free_objects([objects] { SM_free(objects); });
        // Objects that belong to no feature record are skipped.
        for (int i = 0; i < count; ++i)
            if (FEATURE_RECORD_p_t f = FREC_ask_frec_of_tag(objects[i])) OM_insert_into_set(d->features, f);
        // The objects just added can include the definition again, so it is taken out a second
        // time.
        if (d->mode == UDFWIZ_EDIT && d->def_frec) OM_remove_from_set(d->features, d->def_frec);
    }
    // Read again from the set, because the removal and the children may have changed it since the
    // first snapshot.
    std::vector<FEATURE_RECORD_p_t> sorted = members(d->features);
    sort_by_time(sorted);
    CMCP_check_measure_exp_for_warning(static_cast<int>(sorted.size()), sorted.data());
    p.udf_rows.clear();
    // A feature that is not offered leaves the set as well as the rows, so both hold the same
    // features. With A, B and C sorted and B refused, the rows become A, C and the set keeps A and
    // C. The loop walks the snapshot, so removing from the set does not disturb it.
    for (FEATURE_RECORD_p_t f : sorted) {
        if (offered(d, f))
            p.udf_rows.push_back(f);
        else
            OM_remove_from_set(d->features, f);
    }
    for (FEATURE_RECORD_p_t f : p.udf_rows) highlight(d, f);
}

void reload_udf_list(FeaturesPage& p, DLG_cb_data_s* dialog) {
    mtDeleteAllListItems(dialog, UDFWIZ__item(UDF_LIST));
    collect_udf_rows(p, true);
    load_rows(dialog, UDF_LIST, p.udf_rows);
    // Finds the selected feature by pointer, as its row may have moved: if it was in row 1 and an
    // older feature is added above it, it is now in row 2. If it has left the list, no row is
    // selected.
    for (std::size_t i = 0; i < p.udf_rows.size(); ++i)
        if (p.udf_rows[i] == p.data->selected_frec) mtSelectFromListItem(dialog, UDFWIZ__item(UDF_LIST), static_cast<int>(i));
}

// Rebuilds part_rows first and then hands over the names in the same order, which keeps row i and
// element i together. Without an add function only the vector is rebuilt.
int load_part_features(void* descriptor, MT_list_loader_t add, void* client) {
    FeaturesPage& p = page_of(client);
    collect_part_rows(p);
    for (FEATURE_RECORD_p_t f : p.part_rows)
        if (add != nullptr) add(descriptor, name_of(f).c_str());
    return 1;
}

int load_udf_features(void* descriptor, MT_list_loader_t add, void* client) {
    FeaturesPage& p = page_of(client);
    // With an add function the set is listed without adding children; a call without one counts as
    // a refresh.
    collect_udf_rows(p, add == nullptr);
    for (FEATURE_RECORD_p_t f : p.udf_rows)
        if (add != nullptr) add(descriptor, name_of(f).c_str());
    return 1;
}

int filter_changed_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    FeaturesPage& p = page_of(client);
    mtDeleteAllListItems(dialog, UDFWIZ__item(PART_LIST));
    // A null value or null text empties the filter. The copy must come before collect_part_rows,
    // which reads the filter from the data.
    UDFWIZ__copy(p.data->filter, sizeof p.data->filter, value && value->text ? value->text : "");
    collect_part_rows(p);
    load_rows(dialog, PART_LIST, p.part_rows);
    return 1;
}

// Called last by the handlers that change the feature set, once set and list agree. The references
// are recomputed before the finish state is updated, so that update follows the new references.
void features_changed(FeaturesPage& p, DLG_cb_data_s* dialog) {
    UDFWIZ__recompute_references(p.data);
    UDFWIZ__update_finish(dialog, p.data);
}

int add_children_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    FeaturesPage& p = page_of(client);
    // Without a value the toggle keeps its state, and the list is still reloaded.
    p.data->add_children = value ? value->integer : p.data->add_children;
    reload_udf_list(p, dialog);
    features_changed(p, dialog);
    return 1;
}

int part_list_select_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    FeaturesPage& p = page_of(client);
    unhighlight_all(p.data);
    UDFWIZ__sensitive(dialog, ADD, true);
    // Row numbers come from the dialog, so each is checked against part_rows before it is used as
    // an index.
    for (int row : UDFWIZ__selected_rows(dialog, PART_LIST))
        if (row >= 0 && row < static_cast<int>(p.part_rows.size())) highlight(p.data, p.part_rows[row]);
    return 1;
}

int udf_list_select_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    FeaturesPage& p = page_of(client);
    mtClearStatusArea();
    unhighlight_all(p.data);
    // The selected feature is lit directly and not recorded in the highlighted set, so
    // unhighlight_all does not cover it. Its light has to go off here, before the pointer to it is
    // dropped.
    if (p.data->selected_frec) CMCP_unhighlight_object(p.data->selected_frec->Tag());
    p.data->selected_frec = nullptr;
    const std::vector<int> rows = UDFWIZ__selected_rows(dialog, UDF_LIST);
    if (!rows.empty() && rows[0] < static_cast<int>(p.udf_rows.size())) {
        p.data->selected_frec = p.udf_rows[rows[0]];
        CMCP_highlight_object(p.data->selected_frec->Tag());
    }
    return 1;
}

// Serves the arrow button, the double-click and pick_cb. It works from the rows selected in the
// part list and ignores the value, which is why pick_cb can pass null.
int add_features_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    FeaturesPage& p = page_of(client);
    mtClearStatusArea();
    // The selected rows must be read before they are deselected below. reload_udf_list then lights
    // the definition's features again after unhighlight_all.
    for (int row : UDFWIZ__selected_rows(dialog, PART_LIST))
        if (row >= 0 && row < static_cast<int>(p.part_rows.size())) OM_insert_into_set(p.data->features, p.part_rows[row]);
    mtDeselectAllListItems(dialog, UDFWIZ__item(PART_LIST));
    unhighlight_all(p.data);
    reload_udf_list(p, dialog);
    features_changed(p, dialog);
    return 1;
}

int remove_features_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    FeaturesPage& p = page_of(client);
    UDFWIZ__data_ui_t* d = p.data;
    mtClearStatusArea();
    std::vector<int> rows = UDFWIZ__selected_rows(dialog, UDF_LIST);
    // Highest row first, so an erase does not shift the rows still to come. With A, B, C, D and
    // rows 1 and 3, D goes first and then B, leaving A, C. In rising order, erasing B would make
    // row 3 out of range and D would stay.
    std::sort(rows.rbegin(), rows.rend());
    unhighlight_all(d);
    for (int row : rows) {
        if (row < 0 || row >= static_cast<int>(p.udf_rows.size())) continue;
        OM_remove_from_set(d->features, p.udf_rows[row]);
        p.udf_rows.erase(p.udf_rows.begin() + row);
    }
    mtDeleteAllListItems(dialog, UDFWIZ__item(UDF_LIST));
    // Loads the rows that are left instead of calling reload_udf_list: with the children toggle
    // on, that would put a removed child of a remaining feature straight back.
    load_rows(dialog, UDF_LIST, p.udf_rows);
    for (FEATURE_RECORD_p_t f : p.udf_rows) highlight(d, f);
    if (d->selected_frec) CMCP_unhighlight_object(d->selected_frec->Tag());
    d->selected_frec = nullptr;
    features_changed(p, dialog);
    return 1;
}

int explode_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    if (value) page_of(client).data->allow_explode = value->integer;
    return 1;
}

// Applies the same test as the lists, so a feature that they would refuse cannot be picked either.
int pick_filter_cb(tag_t object, QJUI_selection_s*, void* client) {
    FEATURE_RECORD_p_t f = MOD_UI_ask_frec_of_disp_entity(object);
    return f != nullptr && offered(page_of(client).data, f) ? 1 : 0;
}

int pick_cb(QJUI_selection_s* selection, tag_t object, logical selected, void* client) {
    FeaturesPage& p = page_of(client);
    DLG_cb_data_s* dialog = mtAskDialogOfSelection(selection);
    FEATURE_RECORD_p_t f = MOD_UI_ask_frec_of_disp_entity(object);
    if (dialog == nullptr || f == nullptr) return 0;
    const std::string name = name_of(f);
    int position = -1;
    // Selecting an object moves its feature out of the part list, and deselecting it moves the
    // feature out of the definition list. A feature whose name is not in that list, for example
    // one hidden by the filter, is ignored.
    const int list = selected ? PART_LIST : UDF_LIST;
    if (!MT_is_item_in_list(dialog, UDFWIZ__item(list), name.c_str(), &position) || position < 0) return 0;
    // Only the record of lit features changes here. A selected feature enters it, so
    // unhighlight_all in add_features_cb also covers it; a deselected one leaves it, so the remove
    // handler passes it over.
    if (selected)
        OM_insert_into_set(p.data->highlighted, f);
    else
        OM_remove_from_set(p.data->highlighted, f);
    // The handlers called next read the selected rows from the dialog, so the row must be selected
    // first.
    mtSelectFromListItem(dialog, UDFWIZ__item(list), position);
    if (selected)
        add_features_cb(dialog, &p, nullptr);
    else
        remove_features_cb(dialog, &p, nullptr);
    return 0;
}

void set_up_picks(FeaturesPage& p) {
    GIT_init_context(&p.selection, &p);
    SEL_set_defaults(&p.selection, kPickScope, 0, pick_filter_cb, pick_cb, &p);
    SEL_enable_all_solid_curve_features(&p.selection, false);
    SEL_enable_all_dual_features(&p.selection);
    SEL_enable_all_wires(&p.selection, false);
    SEL_enable_filter_triples(&p.selection, static_cast<int>(std::size(kPickTriples)), kPickTriples);
}

}  // namespace

int UDFWIZ__features_page(UDFWIZ__data_ui_t* data, WIZ_dialog_s* wizard) {
    // The page lives in this stack frame while the items and the selection hold its address, so
    // none of the callbacks may run after this function returns.
    FeaturesPage p;
    p.data = data;
    set_up_picks(p);
    std::vector<MT_item_s> items = UDFWIZ__items_from(kRows, ITEM_COUNT);
    if (data->deformable) items[UDF_TITLE].label = "Features in Deformable Part";
    UDFWIZ__bind_text(items[FILTER], data->filter, sizeof data->filter);
    UDFWIZ__add_layout(items[FILTER], MT_ATTR_WIDTH, 12);
    brevel::add_item_callback(items[FILTER], MT_REASON_VALUE_CHANGED, filter_changed_cb, &p);
    // The item is bound directly to the flag in the data; the callback is still needed to reload
    // the list and bring the references in line.
    items[ADD_CHILDREN].value = &data->add_children;
    brevel::add_item_callback(items[ADD_CHILDREN], MT_REASON_VALUE_CHANGED, add_children_cb, &p);
    // A row selected is the toolkit's reason 1; a double-click's second
    // click, the list's default action, is reason 21 and moves the rows as
    // the arrow button beside the list does.
    struct ListRow {
        int index;
        MT_list_load_proc_t loader;
        MT_callback_t select;
        MT_callback_t double_click;
    };
    // Both lists are wired by the same steps and differ only in their loader and handlers. Each
    // double-click handler is the one its arrow button uses.
    for (const ListRow& row : {ListRow{PART_LIST, load_part_features, part_list_select_cb, add_features_cb},
                               ListRow{UDF_LIST, load_udf_features, udf_list_select_cb, remove_features_cb}}) {
        MT_item_s& list = items[row.index];
        MT_add_list_procs(&list, row.loader, &p);
        UDFWIZ__add_layout(list, 19, 12);
        brevel::add_item_callback(list, MT_REASON_VALUE_CHANGED, row.select, &p);
        brevel::add_item_callback(list, MT_REASON_LIST_SELECTION, row.double_click, &p);
    }
    items[UDF_LIST].integer_option = -1;
    brevel::add_item_callback(items[ADD], MT_REASON_ACTIVATE, add_features_cb, &p);
    brevel::add_item_callback(items[REMOVE], MT_REASON_ACTIVATE, remove_features_cb, &p);
    UDFWIZ__add_layout(items[SEPARATOR], MT_ATTR_HEIGHT, 15);
    items[EXPLODE].value = &data->allow_explode;
    // A deformable part does not offer the explosion toggle, and the stored flag is left as it is.
    items[EXPLODE].hidden = data->deformable;
    brevel::add_item_callback(items[EXPLODE], MT_REASON_VALUE_CHANGED, explode_cb, &p);
    items[SELECTION].value = &p.selection;
    // The selection scope is opened before the page is shown and ended as soon as it returns, so
    // it spans the whole time in which picks can arrive.
    brevel::SelectionScope scope(1);
    const int result =
        UDFWIZ__show_page(data, wizard, "Select feature to add", PART_LIST, UDFWIZ__page_construct_cb, items);
    scope.end();
    return result;
}
