// Unsuppress Feature: a dialog listing the work part's suppressed features
// (filtered by name), from which the user chooses features by list or by
// pick in the graphics window. The chosen features are shown together with
// the suppressed parents that must come back with them, indented under
// them, and all are unsuppressed at once on OK or Apply; Apply then starts
// the dialog afresh. Features an expression keeps suppressed are reported.
#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "feature_editing/ui_editf_commands.h"
#include "feature_editing/ui_editf_marks.h"
#include "feature_editing/unsuppress_rows.h"
#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxcore/str.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxfeature/cm_list.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/feature_data.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/frec_relations.h"
#include "hxfeaturebuilders/feature_builders.h"
#include "hxmessages/messages.h"
#include "hxmodel/feature_kinds.h"
#include "hxmodel/iset.h"
#include "hxmodel/modl_query.h"
#include "hxmodel/reorder.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"

namespace {

using Feature = Norvik::FEATURE_RECORD;

constexpr const char* kTitle = "Unsuppress Feature";
constexpr const char* kCue = "Select one or more features to unsuppress";
constexpr const char* kParentsStay = "Parent features cannot be removed from the list";
constexpr const char* kParentIndent = "   ";
constexpr int kFilterSize = 133;
constexpr int kListRowsAttribute = 6;
constexpr int kSuppressedRows = 7;
constexpr int kSelectedRows = 12;
constexpr int kFeatureSelection = 2;
constexpr int kMostReportedLines = 10;
constexpr std::size_t kLongestReportLine = 132;

enum Item { FILTER, SUPPRESSED_LIST, SEPARATOR, SELECTED_LABEL, SELECTED_LIST, NAV_BUTTONS, APPLY, PICK, ITEM_COUNT };

// What stays from one run of the command to the next: the filter text
// survives an Apply's restart and goes back to "*" when the command ends.
struct UnsuppressSettings {
    char filter[kFilterSize] = "*";
    bool restart = false;
};

UnsuppressSettings& settings() {
    static UnsuppressSettings s;
    return s;
}

// One row of the selected list: a chosen feature, or a parent of the chosen
// feature above it (shown indented).
struct Entry {
    bool parent;
    Feature* feature;
    std::string row;
};

// One dialog's state, handed to every callback.
struct UnsuppressDialog {
    Norvik::CM_LIST* suppressed = nullptr;  // fetched once per dialog
    std::vector<Feature*> shown;            // the suppressed list's rows, in order
    std::unordered_map<tag_t, int> shown_row;  // a shown feature's row, by its tag
    // Every suppressed feature with its row text, in the host's order: a
    // selection change reads the rows from here, not from the host, and
    // finds them through their texts' index.
    std::vector<std::pair<Feature*, std::string>> rows;
    brevel::feature_editing::RowIndex index;
    std::unordered_set<Feature*> suppressed_set;
    std::vector<Feature*> chosen_through_list;
    std::vector<Entry> entries;
    QJUI_selection_s selection{};
    int suppressed_row = -1, selected_row = -1;  // bound to the lists

    ~UnsuppressDialog() {
        if (suppressed != nullptr) CM_delete_list(suppressed);
    }
};

std::string row_of(Feature* feature) {
    char* name = FREC_ask_feature_name_with_mark(feature);
    std::string row = name ? name : "";
    SM_free(name);
    return row;
}

template <typename T>
bool holds(const std::vector<T>& list, const T& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

int entry_of(const UnsuppressDialog& d, const Feature* feature, bool parent) {
    for (std::size_t i = 0; i < d.entries.size(); ++i)
        if (d.entries[i].feature == feature && d.entries[i].parent == parent) return static_cast<int>(i);
    return -1;
}

bool is_entry(const UnsuppressDialog& d, const Feature* feature) {
    return entry_of(d, feature, false) >= 0 || entry_of(d, feature, true) >= 0;
}

std::vector<Feature*> suppressed_features(const UnsuppressDialog& d) {
    if (d.suppressed == nullptr || d.suppressed->nodes == nullptr) return {};
    return {d.suppressed->nodes, d.suppressed->nodes + d.suppressed->count};
}

// --- the lists on screen ------------------------------------------------------

std::vector<int> selected_rows(DLG_cb_data_s* dialog, int item) {
    MT_list_query_s query{};
    std::vector<int> rows;
    if (mtQueryList(dialog, item, &query) != 0) return rows;
    rows.assign(query.selected, query.selected + query.selected_count);
    mtFreeListQuery(&query);
    return rows;
}

std::vector<std::string> selected_texts(DLG_cb_data_s* dialog, int item) {
    MT_list_query_s query{};
    std::vector<std::string> texts;
    if (mtQueryList(dialog, item, &query) != 0) return texts;
    for (int i = 0; i < query.selected_count; ++i) texts.push_back(query.entries[query.selected[i]]);
    mtFreeListQuery(&query);
    return texts;
}

void show_rows(DLG_cb_data_s* dialog, int item, const std::vector<std::string>& rows) {
    mtDeleteAllListItems(dialog, item);
    std::vector<const char*> texts;
    for (const std::string& row : rows) texts.push_back(row.c_str());
    if (!texts.empty()) mtInsertListItems(dialog, item, 0, static_cast<int>(texts.size()), texts.data());
}

void show_entries(DLG_cb_data_s* dialog, const UnsuppressDialog& d) {
    std::vector<std::string> rows;
    for (const Entry& e : d.entries) rows.push_back(e.parent ? kParentIndent + e.row : e.row);
    show_rows(dialog, SELECTED_LIST, rows);
    if (d.entries.size() > kSelectedRows)
        mtSetListTopItem(dialog, SELECTED_LIST, static_cast<int>(d.entries.size()) - kSelectedRows);
}

void set_nav_buttons(DLG_cb_data_s* dialog, const UnsuppressDialog& d) {
    const bool any = !d.entries.empty();
    mtChangeNavButtonSensitivity(dialog, 0, any);
    mtChangeNavButtonSensitivity(dialog, 1, any);
}

// The row the list shows first so that `row` is visible near the top.
int top_row_for(int row, int count) {
    if (row < 3) return 0;
    if (row - 3 > count - kSuppressedRows) return count - kSuppressedRows;
    return row - 3;
}

// Step 6: the suppressed list selects exactly the entries' rows; the pick
// item holds the entries' features.
void resynchronise(DLG_cb_data_s* dialog, UnsuppressDialog& d, bool scroll) {
    std::vector<int> wanted;
    std::vector<tag_t> tags;
    int last_row = -1;
    for (const Entry& e : d.entries) {
        tags.push_back(e.feature->Tag());
        auto at = d.shown_row.find(e.feature->Tag());
        if (at == d.shown_row.end()) continue;
        last_row = at->second;
        if (!holds(wanted, last_row)) wanted.push_back(last_row);
    }
    std::sort(wanted.begin(), wanted.end());
    if (selected_rows(dialog, SUPPRESSED_LIST) != wanted) {
        mtDeselectAllListItems(dialog, SUPPRESSED_LIST);
        if (!wanted.empty()) mtSelectListItems(dialog, SUPPRESSED_LIST, static_cast<int>(wanted.size()), wanted.data());
        const int rows = static_cast<int>(d.shown.size());
        if (scroll && rows > kSuppressedRows && last_row >= 0)
            mtSetListPosition(dialog, SUPPRESSED_LIST, top_row_for(last_row, rows));
    }
    mtSetSelectionData(dialog, PICK, static_cast<int>(tags.size()), tags.empty() ? nullptr : tags.data());
}

// --- the suppressed list ----------------------------------------------------

// Step 2: the rows of the suppressed features that match the filter.
std::vector<std::string> compute_suppressed_rows(UnsuppressDialog& d) {
    d.chosen_through_list.clear();
    d.shown.clear();
    d.shown_row.clear();
    if (d.suppressed == nullptr) SUP_get_unsuppress_feature_list(CONTEXT_ask_work_part(), &d.suppressed);
    if (d.rows.empty()) {
        std::vector<std::string> texts;
        for (Feature* f : suppressed_features(d)) {
            d.rows.emplace_back(f, row_of(f));
            texts.push_back(d.rows.back().second);
            d.suppressed_set.insert(f);
        }
        d.index = brevel::feature_editing::RowIndex(texts);
    }
    std::vector<std::string> rows;
    for (const auto& [f, row] : d.rows) {
        if (SUP_is_insert_mode_suppressed_frec(f) || !l1021a(settings().filter, row.c_str())) continue;
        d.shown_row.emplace(f->Tag(), static_cast<int>(d.shown.size()));
        d.shown.push_back(f);
        rows.push_back(row);
    }
    return rows;
}

int load_suppressed_list(void* descriptor, MT_list_loader_t loader, void* data) {
    auto& d = *static_cast<UnsuppressDialog*>(data);
    for (const std::string& row : compute_suppressed_rows(d)) loader(descriptor, row.c_str());
    return 0;
}

int filter_activated(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    auto& d = *static_cast<UnsuppressDialog*>(data);
    mtDeleteAllListItems(dialog, SUPPRESSED_LIST);
    show_rows(dialog, SUPPRESSED_LIST, compute_suppressed_rows(d));
    if (!d.entries.empty()) resynchronise(dialog, d, true);
    return 1;
}

// --- adding and removing entries ---------------------------------------------

// The feature first, then its suppressed parents in feature order, and the
// parents of the arrays among them that are chosen already.
std::vector<Feature*> block_of(const UnsuppressDialog& d, Feature* feature) {
    std::vector<Feature*> block{feature};
    if (ISET_is_an_instance_frec(feature)) {
        Feature* set = ISET_ask_set_of_instance(feature);
        const bool set_lives = set != nullptr && !ISET_is_iset_deleted(set);
        if (set_lives && !ISET_is_a_master_frec(feature)) return block;
    }
    Norvik::CM_LIST* list = CM_create_list();
    if (list == nullptr) return block;
    brevel::ScopeExit delete_list{[list] { CM_delete_list(list); }};
    CM_append_node(list, feature);
    std::vector<Feature*> parents;
    if (SUP_pre_unsuppress_feature_list(list) == 0)
        for (int i = 0; i < list->count; ++i)
            if (list->nodes[i] != feature && !holds(parents, list->nodes[i])) parents.push_back(list->nodes[i]);
    for (Feature* parent : std::vector<Feature*>(parents)) {
        const bool array = ISET_is_a_linear_iset_frec(parent) || ISET_is_a_circular_iset_frec(parent);
        if (!array || entry_of(d, parent, false) < 0) continue;
        Norvik::CM_LIST* more = CM_create_list();
        if (more == nullptr) continue;
        brevel::ScopeExit delete_more{[more] { CM_delete_list(more); }};
        CM_append_node(more, parent);
        if (SUP_pre_unsuppress_feature_list(more) == 0)
            for (int i = 0; i < more->count; ++i)
                if (more->nodes[i] != feature && more->nodes[i] != parent && !holds(parents, more->nodes[i]))
                    parents.push_back(more->nodes[i]);
    }
    std::sort(parents.begin(), parents.end(), [](Feature* a, Feature* b) { return FREC_sort_frecs(a, b) == -1; });
    block.insert(block.end(), parents.begin(), parents.end());
    return block;
}

// A chosen entry that also stands as a parent further down goes, with the
// parent entries that follow it.
void remove_duplicates(UnsuppressDialog& d) {
    for (std::size_t i = 0; i < d.entries.size();) {
        bool parent_later = false;
        for (std::size_t j = i + 1; j < d.entries.size(); ++j)
            if (d.entries[j].parent && d.entries[j].feature == d.entries[i].feature) parent_later = true;
        if (d.entries[i].parent || !parent_later) {
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < d.entries.size() && d.entries[end].parent) ++end;
        d.entries.erase(d.entries.begin() + static_cast<long>(i), d.entries.begin() + static_cast<long>(end));
    }
}

// Step 4.
void add_chosen(DLG_cb_data_s* dialog, UnsuppressDialog& d, const std::vector<Feature*>& features) {
    for (Feature* feature : features) {
        if (is_entry(d, feature)) continue;
        bool first = true;
        for (Feature* member : block_of(d, feature)) {
            if (d.suppressed_set.count(member) == 0) continue;
            d.entries.push_back({!first, member, row_of(member)});
            if (!holds(d.chosen_through_list, member)) d.chosen_through_list.push_back(member);
            first = false;
        }
    }
    remove_duplicates(d);
    show_entries(dialog, d);
    set_nav_buttons(dialog, d);
}

// Removes the chosen entry of the feature with its parent block; adds the
// parents to `parents`. False when the feature is no chosen entry.
bool remove_block(UnsuppressDialog& d, Feature* feature, std::vector<Feature*>& parents) {
    const int at = entry_of(d, feature, false);
    if (at < 0) return false;
    std::size_t end = static_cast<std::size_t>(at) + 1;
    while (end < d.entries.size() && d.entries[end].parent) parents.push_back(d.entries[end++].feature);
    d.entries.erase(d.entries.begin() + at, d.entries.begin() + static_cast<long>(end));
    auto& through = d.chosen_through_list;
    through.erase(std::remove(through.begin(), through.end(), feature), through.end());
    return true;
}

// The parents that are no entry any more come back as chosen features.
void keep_parents(DLG_cb_data_s* dialog, UnsuppressDialog& d, const std::vector<Feature*>& parents) {
    std::vector<Feature*> lost;
    for (Feature* parent : parents)
        if (!is_entry(d, parent) && !holds(lost, parent)) lost.push_back(parent);
    add_chosen(dialog, d, lost);
}

// Step 3: the user changed the selection of the suppressed list.
int suppressed_selection_changed(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    auto& d = *static_cast<UnsuppressDialog*>(data);
    mtClearStatusArea();
    std::vector<Feature*> now;
    for (int at : d.index.rows_of(selected_texts(dialog, SUPPRESSED_LIST))) now.push_back(d.rows[static_cast<std::size_t>(at)].first);
    std::vector<Feature*> to_remove;
    bool parent_deselected = false;
    for (Feature* before : d.chosen_through_list) {
        if (holds(now, before)) continue;
        if (entry_of(d, before, false) >= 0)
            to_remove.push_back(before);
        else if (entry_of(d, before, true) >= 0)
            parent_deselected = true;
    }
    std::vector<Feature*> parents;
    bool removed = false;
    for (Feature* f : to_remove) removed = remove_block(d, f, parents) || removed;
    std::vector<Feature*> staying;
    for (Feature* parent : parents)
        if (holds(now, parent)) staying.push_back(parent);
    std::vector<Feature*> fresh;
    for (Feature* f : now)
        if (!is_entry(d, f)) fresh.push_back(f);
    if (!removed && fresh.empty() && parent_deselected) mtStatusArea(kParentsStay);
    keep_parents(dialog, d, staying);
    add_chosen(dialog, d, now);
    if (d.entries.empty()) set_nav_buttons(dialog, d);
    resynchronise(dialog, d, false);
    return 1;
}

// Step 5: a click in the selected list removes a chosen feature with its
// parents; a parent row stays.
int selected_list_clicked(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    auto& d = *static_cast<UnsuppressDialog*>(data);
    mtClearStatusArea();
    const std::vector<std::string> texts = selected_texts(dialog, SELECTED_LIST);
    std::vector<Feature*> noted, parents;
    bool removed = false;
    for (auto text = texts.rbegin(); text != texts.rend(); ++text) {
        const std::string unindented = text->size() > 3 ? text->substr(3) : *text;
        auto at = std::find_if(d.entries.begin(), d.entries.end(), [&](const Entry& e) {
            return (e.parent && e.row == unindented) || (!e.parent && e.row == *text);
        });
        if (at == d.entries.end()) continue;
        if (at->parent) {
            noted.push_back(at->feature);
            continue;
        }
        removed = remove_block(d, at->feature, parents) || removed;
    }
    mtDeselectAllListItems(dialog, SELECTED_LIST);
    if (!removed) mtStatusArea(kParentsStay);
    std::vector<Feature*> staying;
    for (Feature* parent : parents)
        if (!holds(noted, parent)) staying.push_back(parent);
    show_entries(dialog, d);
    keep_parents(dialog, d, staying);
    set_nav_buttons(dialog, d);
    resynchronise(dialog, d, false);
    return 1;
}

// --- picks in the graphics window ------------------------------------------

// Step 9: only the features the suppressed list shows can be picked.
int pick_filter(DLG_cb_data_s*, void* data, QJUI_value_cb_s* value) {
    auto& d = *static_cast<UnsuppressDialog*>(data);
    if (value == nullptr) return 0;
    return d.shown_row.count(value->object) > 0 ? 1 : 0;
}

// Step 8: a pick selects the feature's row, a deselect releases it.
int feature_picked(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value) {
    auto& d = *static_cast<UnsuppressDialog*>(data);
    if (value == nullptr) return 1;
    auto at = d.shown_row.find(value->object);
    if (at == d.shown_row.end()) return 1;
    const int row = at->second;
    if (value->integer != 0)
        mtSelectFromListItem(dialog, SUPPRESSED_LIST, row);
    else
        mtDeselectFromListItem(dialog, SUPPRESSED_LIST, row);
    return suppressed_selection_changed(dialog, data, value);
}

// Step 7.
int apply_pressed(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
    settings().restart = true;
    mtEndEventLoop(dialog, MT_OK_RESPONSE);
    return 1;
}

// --- unsuppressing ------------------------------------------------------------

std::string kept_line(tag_t feature_tag) {
    return brevel::editf::suppressed_feature_line(FREC_ask_frec_of_tag(feature_tag)).substr(0, kLongestReportLine);
}

void report_kept(int count, const tag_t* kept) {
    std::vector<std::string> lines{"Unable to Unsuppress due to Overriding Expression", " ", "Features affected:", " "};
    for (int i = 0; i < count && i < kMostReportedLines; ++i) lines.push_back(kept_line(kept[i]));
    if (count > kMostReportedLines) lines.push_back("..........");
    std::vector<const char*> texts;
    for (const std::string& line : lines) texts.push_back(line.c_str());
    mtErrorDialog("Error", texts.data(), static_cast<int>(texts.size()), false, nullptr);
}

// Step 10: every entry's feature once. The host's code, or 0.
int unsuppress_entries(const UnsuppressDialog& d) {
    mtClearStatusArea();
    std::vector<tag_t> tags;
    for (const Entry& e : d.entries)
        if (!holds(tags, e.feature->Tag())) tags.push_back(e.feature->Tag());
    if (tags.empty()) return 0;
    int kept_count = 0;
    tag_t* kept = nullptr;
    brevel::ScopeExit free_kept{[&kept] { SM_free(kept); }};
    const int status =
        JA_FEATURE_unsuppress_features(CONTEXT_ask_work_part(), static_cast<int>(tags.size()), tags.data(), &kept_count, &kept);
    if (status != 0) {
        cmerr(status);
        return status;
    }
    if (kept_count > 0 && kept != nullptr) report_kept(kept_count, kept);
    return 0;
}

// Whether the part still has features a fresh dialog could offer.
bool design_features_left() {
    Norvik::CM_LIST* features = get_design_feature_list(1, 1, 1, 0);
    if (features == nullptr) return false;
    const bool any = features->count > 0;
    CM_delete_list(features);
    return any;
}

void build_items(UnsuppressDialog& d, MT_item_s* items, int* nav) {
    SEL_set_defaults(&d.selection, kFeatureSelection, 0, nullptr, nullptr, nullptr);
    mtVaAddItems(MT_TEXT_ITEM, &items[FILTER], settings().filter, kFilterSize, "Filter",
                 MT_MULTI_LIST_ITEM, &items[SUPPRESSED_LIST], &d.suppressed_row, "",
                 MT_SEPARATOR_ITEM, &items[SEPARATOR],
                 MT_LABEL_ITEM, &items[SELECTED_LABEL], "Selected Feature(s)",
                 MT_MULTI_LIST_ITEM, &items[SELECTED_LIST], &d.selected_row, "",
                 MT_NAV_BUTTONS_ITEM, &items[NAV_BUTTONS], nav,
                 MT_APPLY_CB_ITEM, &items[APPLY], apply_pressed, &d,
                 MT_SELECTION_ITEM, &items[PICK], &d.selection, "Features", 0);
    MT_add_list_procs(&items[SUPPRESSED_LIST], load_suppressed_list, &d);
    mtVaAddExtendedAttributes(
        -2,
        1, &items[FILTER], 5, MT_REASON_ACTIVATE, filter_activated, &d, 0, 0,
        1, &items[SUPPRESSED_LIST], kListRowsAttribute, kSuppressedRows, 5, MT_REASON_VALUE_CHANGED, suppressed_selection_changed, &d, 0, 0,
        1, &items[SELECTED_LIST], kListRowsAttribute, kSelectedRows, 5, MT_REASON_VALUE_CHANGED, selected_list_clicked, &d, 0, 0,
        1, &items[PICK], 5, MT_REASON_OBJECT_FILTER, pick_filter, &d, MT_REASON_SELECTION_CHANGED, feature_picked, &d, 0, 0, 0);
}

// One run of the dialog; whether the command starts again (Apply).
bool run_dialog() {
    int mark = CMERR_set_undo_mark(kTitle);
    // Cancel, Back, a refused unsuppress or a host exception: nothing of the
    // run stays, not even its empty mark.
    brevel::ScopeExit take_back{[&mark] {
        if (mark != 0) CMERR_undo_and_delete_mark(&mark);
    }};
    settings().restart = false;
    UnsuppressDialog d;
    MT_item_s items[ITEM_COUNT];
    int nav[4] = {0, 0, 1, 1};
    build_items(d, items, nav);
    MT_attributes_s attributes{};
    mtSetDefaultAttributes(&attributes);
    const int result = mtDialogExtended(kCue, kTitle, ITEM_COUNT, items, &attributes);
    if (result != MT_OK_RESPONSE || d.entries.empty()) return false;
    if (unsuppress_entries(d) != 0) return false;
    take_back.release();
    if (d.suppressed != nullptr) CM_delete_list(d.suppressed);
    d.suppressed = nullptr;
    if (settings().restart && !design_features_left()) settings().restart = false;
    return settings().restart;
}

}  // namespace

void unsuppress_feature_menu() {
    brevel::ScopeExit reset_filter{[] {
        std::strcpy(settings().filter, "*");
        settings().restart = false;
    }};
    while (run_dialog()) {
    }
}
