// Expression selection dialogs (see modl_select_exps_ui.h).
#include "frame/modl_select_exps_ui.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxdisplay/dss_attr.h"
#include "hxdisplay/dss_hilt.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/parms_classes.h"
#include "hxmessages/messages.h"
#include "hxmodel/rpo.h"
#include "hxpartdoc/exp.h"
#include "hxsketch/sket.h"

namespace {

enum Item { LIST, NAV_BUTTONS, SELECTION, ITEM_COUNT };

constexpr int dimension_entity_type = 26;
constexpr int selection_type_flags = 132;
constexpr int ok_button = 0;

// A host string copy as a std::string, freed.
std::string take_text(char* text) {
    std::string result = text ? text : "";
    SM_free(text);
    return result;
}

std::string name_and_formula(tag_t exp) {
    return take_text(EXP_ask_var_name_of_exp(exp)) + " = " + take_text(EXP_ask_exp_str_of_exp(exp));
}

// Whether selecting an entry of the record shows its dimension.
bool shows_dimensions(const MODL_select_list_s& r) { return r.mode == MODL_SELECT_RPO_DIMENSIONS; }
bool shows_dimensions(const SKET_dim_list_s&) { return true; }

template <typename Record>
int entry_of_dimension(const Record& r, tag_t dimension) {
    for (int i = 0; i < r.count; ++i)
        if (r.entries[i].dimension == dimension) return i;
    return -1;
}

// OK is sensitive exactly while some entry is selected.
void update_ok(DLG_cb_data_s* dialog, int before, int after) {
    if (before == 0 && after > 0) mtChangeNavButtonSensitivity(dialog, ok_button, true);
    if (before > 0 && after == 0) mtChangeNavButtonSensitivity(dialog, ok_button, false);
}

// A dimension picked or released on screen selects or deselects its row.
// A selected entry always holds one highlight of ours, whichever way it was
// selected, so releasing it on screen leaves nothing lit.
template <typename Record>
int dimension_picked(QJUI_selection_s* selection, tag_t object, logical selected, void* data) {
    auto& r = *static_cast<Record*>(data);
    int at = entry_of_dimension(r, object);
    DLG_cb_data_s* dialog = mtAskDialogOfSelection(selection);
    if (at < 0 || dialog == nullptr) return 0;
    auto& entry = r.entries[at];
    if (!selected == !entry.selected) return 0;
    int before = r.selected_count;
    if (selected) {
        mtSelectFromListItem(dialog, LIST, at);
        DSS_HILT_highlight_object(entry.dimension);
        entry.selected = 1;
        ++r.selected_count;
    } else {
        mtDeselectFromListItem(dialog, LIST, at);
        DSS_HILT_unhighlight_object(entry.dimension);
        entry.selected = 0;
        --r.selected_count;
    }
    update_ok(dialog, before, r.selected_count);
    return 0;
}

// Rows chosen in the list: the entries follow them, and where the entries
// are dimensions those are lit and held by the dialog's selection.
template <typename Record>
int rows_changed(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    auto& r = *static_cast<Record*>(data);
    MT_list_query_s query{};
    if (mtQueryList(dialog, LIST, &query) != 0) return 0;
    brevel::ScopeExit free_query([&query] { mtFreeListQuery(&query); });
    std::vector<bool> chosen(static_cast<std::size_t>(r.count), false);
    for (int i = 0; i < query.selected_count; ++i)
        if (query.selected[i] >= 0 && query.selected[i] < r.count) chosen[static_cast<std::size_t>(query.selected[i])] = true;

    SEL_list_s* held = nullptr;
    if (shows_dimensions(r) && mtAskSelectionData(dialog, SELECTION, &held) != 0) held = nullptr;
    brevel::ScopeExit free_held([&held] {
        if (held) SEL_free_list(held);
    });
    int now_selected = 0;
    for (int i = 0; i < r.count; ++i) {
        auto& entry = r.entries[i];
        bool now = chosen[static_cast<std::size_t>(i)];
        now_selected += now ? 1 : 0;
        if (now == (entry.selected != 0)) continue;
        // A selected entry holds a highlight: it is selected once lit.
        if (now && shows_dimensions(r)) DSS_HILT_highlight_object(entry.dimension);
        entry.selected = now ? 1 : 0;
        if (!shows_dimensions(r)) continue;
        if (now) {
            SEL_selected_object_s record{};
            SEL_initialize_selected_object(&record, entry.dimension, 0, 0);
            if (held && SEL_find_in_list(held, entry.dimension) < 0) SEL_add_to_list(held, &record);
        } else {
            DSS_HILT_unhighlight_object(entry.dimension);
            if (held) SEL_find_and_remove_from_list(held, entry.dimension);
        }
    }
    if (held) {
        int count = 0;
        tag_t* objects = nullptr;
        SEL_ask_tags_in_list(held, &count, &objects);
        brevel::ScopeExit free_objects([objects] { SM_free(objects); });
        mtSetSelectionData(dialog, SELECTION, count, objects);
    }
    update_ok(dialog, r.selected_count, now_selected);
    r.selected_count = now_selected;
    return 1;
}

// The chosen expressions in list order, in a persistent array the caller owns.
template <typename Record>
void hand_back_selected(const Record& r, int* count, tag_t** tags) {
    std::vector<tag_t> chosen;
    for (int i = 0; i < r.count; ++i)
        if (r.entries[i].selected) chosen.push_back(r.entries[i].exp);
    if (chosen.empty()) return;
    auto* out = static_cast<tag_t*>(SM_alloc_persistent(chosen.size() * sizeof(tag_t)));
    if (out == nullptr) return;
    std::copy(chosen.begin(), chosen.end(), out);
    *count = static_cast<int>(chosen.size());
    *tags = out;
}

// Dims what the dialog lit, in one series of display changes. Every lit
// dimension is dimmed even when the series cannot begin; a series begun is
// ended.
template <typename Record>
void unhighlight_selected(const Record& r) {
    if (r.count == 0) return;
    std::vector<tag_t> lit;
    for (int i = 0; i < r.count; ++i)
        if (r.entries[i].selected) lit.push_back(r.entries[i].dimension);
    bool series = false;
    brevel::end_all(
        [&] {
            DSS_ATTR_begin_series_of_changes(r.selected_count);
            series = true;
        },
        [&] { brevel::end_each(lit, [](tag_t dimension) { DSS_HILT_unhighlight_object(dimension); }); },
        [&] {
            if (series) DSS_ATTR_end_series_of_changes();
        });
}

// Builds and runs one of the three dialogs: the list with its fill
// procedure and row callback, OK insensitive until a row is chosen, and
// the selection when the rows are dimensions.
template <typename Record>
int run_selection_dialog(const char* cue, const char* title, Record& record, MT_list_load_proc_t fill,
                         QJUI_selection_s* selection) {
    int chosen_row = -1;
    int nav_buttons[4] = {0, 0, 1, 1};  // OK and Apply off; Back and Cancel on
    MT_item_s items[ITEM_COUNT];
    mtVaAddItems(MT_MULTI_LIST_ITEM, &items[LIST], &chosen_row, static_cast<const char*>(nullptr),
                 MT_NAV_BUTTONS_ITEM, &items[NAV_BUTTONS], nav_buttons, 0);
    int item_count = NAV_BUTTONS + 1;
    if (selection) {
        mtVaAddItems(MT_SELECTION_ITEM, &items[SELECTION], selection, static_cast<const char*>(nullptr), 0);
        item_count = ITEM_COUNT;
    }
    MT_add_list_procs(&items[LIST], fill, &record);
    mtVaAddExtendedAttributes(-2, 1, &items[LIST], 5, MT_REASON_VALUE_CHANGED, rows_changed<Record>, &record, 0, 0, 0);
    MT_attributes_s attributes{};
    mtSetDefaultAttributes(&attributes);
    return mtDialogExtended(cue, title, item_count, items, &attributes);
}

// The selection of the dimension dialogs: dimensions only, through `filter`.
void set_up_dimension_selection(QJUI_selection_s* selection, SEL_filter_proc_t filter, SEL_pick_cb_t pick, void* record) {
    SEL_set_defaults(selection, selection_type_flags, 0, filter, pick, record);
    const int dimensions_only[1] = {dimension_entity_type};
    SEL_enable_rm_types(selection, 1, dimensions_only);
}

void clear_result(int* count, tag_t** tags) {
    if (count) *count = 0;
    if (tags) *tags = nullptr;
}

// ---- RPO dimensions ----

bool type_contains(Norvik::FEATURE_RECORD* frec, const char* part) {
    return take_text(FREC_ask_type(frec)).find(part) != std::string::npos;
}

// Instances of an instance set keep their RPO constraints on the master.
Norvik::FEATURE_RECORD* rpo_owner(Norvik::FEATURE_RECORD* frec) {
    if (!type_contains(frec, "ISET")) return frec;
    Norvik::FEATURE_RECORD* master = get_initial_master(frec);
    return master && take_text(FREC_ask_type(master)) == "INSTANCE" ? master : frec;
}

int accept_rpo_dimension(tag_t object, QJUI_selection_s*, void* data) {
    auto& r = *static_cast<MODL_select_list_s*>(data);
    return get_rpo_transform_parms(r.frec, 2, object) != nullptr ? 1 : 0;
}

int fill_rpo_rows(void* descriptor, MT_list_loader_t add_row, void* data) {
    auto& r = *static_cast<MODL_select_list_s*>(data);
    blank_rpo_dim(r.frec, RPO_SHOW_DIMENSIONS);
    if (count_rpo_dim(r.frec) == 0) return 1;
    int n = 0;
    RPO_constraint_s* constraints = nullptr;
    if (RPO_ask_constraints(rpo_owner(r.frec), &n, &constraints) != 0 || n == 0) return 1;
    brevel::ScopeExit free_constraints([constraints] { SM_free(constraints); });
    // Sized by the constraints actually read, so no count can overrun it.
    r.entries = static_cast<MODL_select_entry_s*>(SM_calloc(static_cast<std::size_t>(n), sizeof(MODL_select_entry_s)));
    if (r.entries == nullptr) return 1;
    for (int i = 0; i < n; ++i) {
        if (constraints[i].parms_class == Norvik::LINK_FACE_PARMSClassId) continue;
        MODL_select_entry_s& entry = r.entries[r.count++];
        entry.exp = constraints[i].exp;
        entry.dimension = constraints[i].dimension;
        add_row(descriptor, name_and_formula(entry.exp).c_str());
    }
    return 1;
}

// ---- Feature parameters ----

Norvik::FEATURE_RECORD* parameter_owner(Norvik::FEATURE_RECORD* frec) {
    if (!type_contains(frec, "INSTANCE")) return frec;
    Norvik::FEATURE_RECORD* master = get_initial_master(frec);
    return master ? master : frec;
}

// The feature's valid expressions with their labels; false when it has none.
bool read_parameters(MODL_select_list_s& r) {
    int n = 0;
    tag_t* exps = nullptr;
    char** labels = nullptr;
    if (FMI_invoke_ask_exps(parameter_owner(r.frec), &n, &exps, &labels) != 0) return false;
    brevel::ScopeExit free_host_arrays([&] {
        for (int i = 0; labels && i < n; ++i) SM_free(labels[i]);
        SM_free(labels);
        SM_free(exps);
    });
    // Each parameter is asked once: a second answer that differs from the
    // first must not outgrow the rows counted.
    std::vector<int> valid_rows;
    for (int i = 0; exps && i < n; ++i)
        if (EXP_is_exp_valid(exps[i])) valid_rows.push_back(i);
    if (valid_rows.empty()) return false;
    r.entries = static_cast<MODL_select_entry_s*>(SM_calloc(valid_rows.size(), sizeof(MODL_select_entry_s)));
    if (r.entries == nullptr) return false;
    for (int i : valid_rows) {
        MODL_select_entry_s& entry = r.entries[r.count++];
        entry.exp = exps[i];
        std::snprintf(entry.name, sizeof entry.name, "%s", labels && labels[i] ? labels[i] : "");
    }
    return true;
}

int fill_parameter_rows(void* descriptor, MT_list_loader_t add_row, void* data) {
    auto& r = *static_cast<MODL_select_list_s*>(data);
    for (int i = 0; i < r.count; ++i) {
        const char* label = nat110(r.entries[i].name);
        std::string row = std::string(label ? label : r.entries[i].name) + ": " + name_and_formula(r.entries[i].exp);
        add_row(descriptor, row.c_str());
    }
    return 1;
}

// ---- Sketch dimensions ----

int accept_sketch_dimension(tag_t object, QJUI_selection_s*, void* data) {
    auto& r = *static_cast<SKET_dim_list_s*>(data);
    tag_t sketch = ES_find_sketch_of_member(object);
    if (sketch == NULL_TAG || sketch != r.sketch) return 0;
    if (SKET_ask_sketch_type(sketch) != 0) return SKET_ask_exp_of_dim(object) != NULL_TAG ? 1 : 0;
    return es2654(object) != 0 ? 1 : 0;
}

int fill_sketch_rows(void* descriptor, MT_list_loader_t add_row, void* data) {
    auto& r = *static_cast<SKET_dim_list_s*>(data);
    for (int i = 0; i < r.count; ++i) add_row(descriptor, name_and_formula(r.entries[i].exp).c_str());
    return 1;
}

// The sketch's dimensions that have an expression; false when none has.
bool read_sketch_dimensions(SKET_dim_list_s& r) {
    int n = 0;
    tag_t* dimensions = nullptr;
    if (ES_read_sketch_dim_members(r.sketch, &n, &dimensions) != 0) return false;
    brevel::ScopeExit free_dimensions([dimensions] { SM_free(dimensions); });
    std::vector<SKET_dim_entry_s> kept;
    for (int i = 0; i < n; ++i)
        if (tag_t exp = SKET_ask_exp_of_dim(dimensions[i]); exp != NULL_TAG) kept.push_back({dimensions[i], exp, 0});
    if (kept.empty()) return false;
    r.entries = static_cast<SKET_dim_entry_s*>(SM_calloc(kept.size(), sizeof(SKET_dim_entry_s)));
    if (r.entries == nullptr) return false;
    std::copy(kept.begin(), kept.end(), r.entries);
    r.count = static_cast<int>(kept.size());
    return true;
}

}  // namespace

int MODL_ui_select_rpo_dims(char* cue, unsigned feature, int* count, unsigned** tags, int* response) {
    clear_result(count, tags);
    MODL_select_list_s record{MODL_SELECT_RPO_DIMENSIONS, FREC_ask_frec_of_tag(feature), nullptr, 0, 0};
    if (record.frec == nullptr) return 1;
    brevel::ScopeExit free_entries([&record] { SM_free(record.entries); });

    QJUI_selection_s selection{};
    set_up_dimension_selection(&selection, accept_rpo_dimension, dimension_picked<MODL_select_list_s>, &record);
    brevel::ScopeExit release_selection([&selection] { SEL_clear_list(&selection); });
    // The fill showed the RPO dimensions; blank them again on every exit.
    brevel::ScopeExit blank_dimensions([&record] {
        brevel::end_all([&record] { unhighlight_selected(record); },
                        [&record] { blank_rpo_dim(record.frec, RPO_BLANK_DIMENSIONS); });
    });

    int result = run_selection_dialog(cue, "RPO Dimensions", record, fill_rpo_rows, &selection);
    if (response) *response = result;
    if (result == MT_OK_RESPONSE) hand_back_selected(record, count, tags);
    return 0;
}

int MODL_ui_select_parameters(char* cue, unsigned feature, int* count, unsigned** tags, int* response) {
    clear_result(count, tags);
    MODL_select_list_s record{MODL_SELECT_PARAMETERS, FREC_ask_frec_of_tag(feature), nullptr, 0, 0};
    if (record.frec == nullptr) return 1;
    brevel::ScopeExit free_entries([&record] { SM_free(record.entries); });
    if (!read_parameters(record)) return 1;

    int result = run_selection_dialog(cue, "Feature Parameters", record, fill_parameter_rows, nullptr);
    if (response) *response = result;
    if (result == MT_OK_RESPONSE) hand_back_selected(record, count, tags);
    return 0;
}

int SKET_ui_select_sketch_dims(char* cue, unsigned sketch, int* count, unsigned** tags, int* response) {
    clear_result(count, tags);
    SKET_dim_list_s record{sketch, 0, nullptr, 0};
    brevel::ScopeExit free_entries([&record] { SM_free(record.entries); });
    if (!read_sketch_dimensions(record)) return 1;

    // A sketch not active shows its dimensions only while the dialog runs.
    bool shown = false;
    brevel::ScopeExit restore_display([&record, &shown, sketch] {
        brevel::end_all([&record] { unhighlight_selected(record); },
                        [&shown, sketch] {
                            if (shown) SKET_activate_dims_of_sketch(sketch, 0, 0);
                        });
    });
    if (SKET_ask_active_sketch() != sketch) {
        SKET_activate_dims_of_sketch(sketch, 1, 0);
        shown = true;
    }
    QJUI_selection_s selection{};
    set_up_dimension_selection(&selection, accept_sketch_dimension, dimension_picked<SKET_dim_list_s>, &record);
    brevel::ScopeExit release_selection([&selection] { SEL_clear_list(&selection); });

    int result = run_selection_dialog(cue, "Sketch Dimensions", record, fill_sketch_rows, &selection);
    if (response) *response = result;
    if (result == MT_OK_RESPONSE) hand_back_selected(record, count, tags);
    return 0;
}
