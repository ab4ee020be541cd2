// Suppress by Expression in one item dialog: the mode, a name filter, the
// list of candidate features (also picked in the graphics window), "List",
// Apply and OK. In "shared" modes one expression serves several features:
// creating gives the chosen features one expression, deleting picks every
// feature that shares the expression together.
#include "earlier_release/solids/ui_modl_suppress_exp.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frame/scope_guards.h"
#include "hxcore/clock.h"
#include "hxcore/sm.h"
#include "hxcore/str.h"
#include "hxdialog/frec_list_menu.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxdialog/sel_gesture_lists.h"
#include "hxdisplay/dss_hilt.h"
#include "hxfeature/cm_list.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/frec.h"
#include "hxfeature/frec_display.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/frec_relations.h"
#include "hxfeature/feature_data.h"
#include "hxmessages/listing.h"
#include "hxmessages/messages.h"
#include "hxmodel/feature_kinds.h"
#include "hxmodel/reorder.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/part_names.h"
#include "hxsketch/sket.h"

namespace {

using brevel::ScopeExit;
using Feature = Norvik::FEATURE_RECORD*;

// Builds the list of features that may gain or lose a suppression expression, keeps list rows,
// highlighting and the chosen set in step, and changes the expressions on Apply or OK. Callbacks
// share one Record for the features and the static SuppressExpState for what the dialog items are
// bound to. A mode change or Apply runs rebuild_candidates and then refill, in that order, because
// refill makes its rows from the candidates and empties the choice. List clicks and graphics picks
// both end in choose and unchoose, and perform consumes the result.
enum Mode { CREATE_EACH = 0, CREATE_SHARED = 1, DELETE_EACH = 2, DELETE_SHARED = 3 };
// Each value is both the index in run_dialog's item array and the item number passed to the list
// calls, so the order must match the array and ITEM_COUNT must stay last.
enum Item { MODE, SEPARATOR, FILTER, LIST, LIST_BUTTON, NAVIGATION, APPLY, SELECTION, ITEM_COUNT };
constexpr int kFilterSize = 133;
constexpr int kVisibleLines = 14;
constexpr int kNameColumns = 40;

// What the command keeps between its callbacks and resets at every start.
struct SuppressExpState {
    // Bound to the option menu by address. Record::mode follows it in mode_changed, which compares
    // the old mode with the new one before both are set.
    int mode = CREATE_EACH;  // the option item edits it
    char filter[kFilterSize] = "*";
    bool listing_opened = false;
    QJUI_selection_s selection{};
    int navigation[4] = {0, 0, 0, 1};
    int list_value = 0;  // the list item's bound word; the rows are read by query
};
// The dialog holds addresses inside this object, so it must stay in place while the dialog runs; a
// new command overwrites its contents.
SuppressExpState& state() {
    static SuppressExpState s;
    return s;
}

// The command record handed to every callback.
struct Record {
    // The feature pointers in the lists are borrowed: dropping one from a vector never frees the
    // feature.
    int mode = CREATE_EACH;           // the mode the lists were made for
    std::vector<Feature> candidates;  // offered for the mode
    std::vector<Feature> chosen;      // chosen, highlighted
    std::vector<Feature> controlled;  // every feature with a suppression expression
};

// Takes over a string allocated by the host: copies it, frees it, and turns null into an empty
// string. The argument must not be used afterwards.
std::string take_text(char* text) {
    std::string s = text ? text : "";
    SM_free(text);
    return s;
}
std::string name_with_mark(Feature f) { return take_text(FREC_ask_feature_name_with_mark(f)); }
std::string variable_name(tag_t exp) { return take_text(EXP_ask_var_name_of_exp(exp)); }
bool contains(const std::vector<Feature>& list, Feature f) {
    return std::find(list.begin(), list.end(), f) != list.end();
}
// Only deleting works on whole groups while choosing. In "Create shared" the features have no
// expression yet, so there are no sharers to pull in.
bool shared_mode(int mode) { return mode == DELETE_SHARED; }
bool delete_mode(int mode) { return mode == DELETE_EACH || mode == DELETE_SHARED; }

void highlight(Feature f) { UI_MODL_select_feature(f, 1, 0); }
// A feature the host could not unhighlight through the feature selection
// is unlit directly, so that no chosen feature stays lit.
void unhighlight(Feature f) {
    int code = 1;
    try {
        code = UI_MODL_select_feature(f, 2, 1);
    } catch (...) {
        // The same direct unlighting when the selection call throws; the exception then travels
        // on.
        DSS_HILT_unhighlight_object(f->Tag());
        throw;
    }
    if (code != 0) DSS_HILT_unhighlight_object(f->Tag());
}

// How many features the expression's suppression drives.
int feature_refs(tag_t exp) {
    int count = 0;
    tag_t* refs = nullptr;
    if (EXP_ask_refs_of_exp(exp, &count, &refs) != 0) return 0;
    ScopeExit free_refs([refs] { SM_free(refs); });
    int features = 0;
    // References that do not resolve to a feature add 0, so an expression used by two features and
    // one other object counts as 2.
    for (int i = 0; i < count; ++i) features += FREC_ask_frec_of_tag(refs[i]) != nullptr;
    return features;
}

// Takes ownership of the list and deletes it even if adding fails. Null entries and features
// already in the target are skipped, which makes the merged result free of duplicates.
void take_list(Norvik::CM_LIST* list, std::vector<Feature>* into, bool skip_old_sketches) {
    if (list == nullptr) return;
    ScopeExit free_list([list] { CM_delete_list(list); });
    for (int i = 0; i < list->count; ++i) {
        Feature f = list->nodes[i];
        if (f == nullptr || contains(*into, f)) continue;
        if (skip_old_sketches && SKET_is_old_sketch(f)) continue;
        into->push_back(f);
    }
}

// The suppressible features, then the design features, once each, in feature order.
std::vector<Feature> source_features() {
    std::vector<Feature> features;
    Norvik::CM_LIST* suppressible = CM_create_list();
    {
        // Covers the list only while the filter call fills it. The release is needed because
        // take_list deletes it next, and a guard still active would delete it twice.
        ScopeExit free_list([suppressible] {
            if (suppressible != nullptr) CM_delete_list(suppressible);
        });
        int rejected = 0;
        if (suppressible != nullptr) filter_suppress_feature(UI_MODL_FREC_ALL, nullptr, suppressible, &rejected);
        free_list.release();
    }
    take_list(suppressible, &features, false);
    // Old sketches are skipped from this second list only; one that the suppressible list already
    // supplied stays.
    take_list(get_design_feature_list(1, 1, 1, 0), &features, true);
    CM_sort_node_list(features.data(), static_cast<int>(features.size()), &FREC_sort_frecs);
    return features;
}

void rebuild_candidates(Record& r) {
    // Built in locals and moved in at the end, so an exception halfway leaves the record's
    // previous lists intact.
    std::vector<Feature> candidates, controlled;
    for (Feature f : source_features()) {
        const tag_t exp = SUP_ask_suppress_exp(f);
        if (exp == NULL_TAG) {
            if (!delete_mode(r.mode)) candidates.push_back(f);
            continue;
        }
        controlled.push_back(f);
        // An expression that drives three features makes all three candidates in "Delete shared";
        // one that drives a single feature is offered only in "Delete for each".
        if (r.mode == DELETE_EACH || (r.mode == DELETE_SHARED && feature_refs(exp) > 1)) candidates.push_back(f);
    }
    r.candidates = std::move(candidates);
    r.controlled = std::move(controlled);
}

void drop_choice(Record& r) {
    std::vector<Feature> chosen;
    // Swapped out first, so r.chosen is already empty if unhighlighting throws and no feature is
    // handled a second time.
    chosen.swap(r.chosen);
    brevel::end_each(chosen, [](Feature f) { unhighlight(f); });
}

// The list's lines: the candidates not suppressed in insert mode whose
// names match the filter, with "{name}" of their expression. Empties the choice.
std::vector<std::string> list_lines(Record& r, const char* filter) {
    // Callers may pass the stored filter itself, and printing a buffer onto itself is undefined,
    // hence the pointer comparison. Longer text is cut to 132 characters.
    if (filter != state().filter) std::snprintf(state().filter, kFilterSize, "%s", filter ? filter : "");
    drop_choice(r);
    std::vector<std::string> lines;
    for (Feature f : r.candidates) {
        if (SUP_is_insert_mode_suppressed_frec(f)) continue;
        std::string line = name_with_mark(f);
        // The filter is matched against the name alone, before the expression is added, so typing
        // an expression name does not find its features.
        if (!l1021a(state().filter, line.c_str())) continue;
        if (const tag_t exp = SUP_ask_suppress_exp(f); exp != NULL_TAG) line += "{" + variable_name(exp) + "}";
        lines.push_back(line);
    }
    return lines;
}

void set_navigation(DLG_cb_data_s* dialog, const Record& r) {
    const bool any = !r.chosen.empty();
    mtChangeNavButtonSensitivity(dialog, 0, any);
    mtChangeNavButtonSensitivity(dialog, 1, any);
}

void refill(DLG_cb_data_s* dialog, Record& r, const char* filter) {
    mtDeleteAllListItems(dialog, LIST);
    const std::vector<std::string> lines = list_lines(r, filter);
    // The entries point into lines, which must therefore stay alive and unchanged until the insert
    // call has returned.
    std::vector<const char*> entries;
    for (const std::string& line : lines) entries.push_back(line.c_str());
    if (!entries.empty()) mtInsertListItems(dialog, LIST, 0, static_cast<int>(entries.size()), entries.data());
}

int load_list(void* descriptor, MT_list_loader_t loader, void* client) {
    for (const std::string& line : list_lines(*static_cast<Record*>(client), state().filter))
        loader(descriptor, line.c_str());
    return 0;
}

// The candidate a list line stands for (the part before "{" in delete modes).
Feature candidate_of_line(const Record& r, const char* entry) {
    std::string name = entry ? entry : "";
    // A row such as "BLOCK(2){p7}" is cut to "BLOCK(2)" before comparing. Rows carry no feature
    // pointer, so the name with its mark is the only key and the first candidate bearing it is
    // returned.
    if (delete_mode(r.mode)) name = name.substr(0, name.find('{'));
    for (Feature f : r.candidates)
        if (name_with_mark(f) == name) return f;
    return nullptr;
}

// The candidates that share the feature's suppression expression.
std::vector<Feature> sharers(const Record& r, Feature f) {
    std::vector<Feature> found;
    const tag_t exp = SUP_ask_suppress_exp(f);
    if (exp == NULL_TAG) return found;
    // The feature itself is left out, so callers handle it separately. Only candidates are
    // searched, which means that features not offered for the mode are not returned.
    for (Feature other : r.candidates)
        if (other != f && SUP_ask_suppress_exp(other) == exp) found.push_back(other);
    return found;
}

// Owns one query of the list's rows and selection. A failed query is not freed, and copying is
// disabled because two owners would free the same one. Callers must test ok() before reading it.
class ListQuery {
public:
    ListQuery(DLG_cb_data_s* dialog) { ok_ = mtQueryList(dialog, LIST, &query_) == 0; }
    ListQuery(const ListQuery&) = delete;
    ListQuery& operator=(const ListQuery&) = delete;
    ~ListQuery() noexcept(false) {
        end_.run([this] {
            if (ok_) mtFreeListQuery(&query_);
        });
    }
    bool ok() const { return ok_; }
    const MT_list_query_s& operator*() const { return query_; }

private:
    MT_list_query_s query_{};
    bool ok_ = false;
    brevel::GuardEnd end_;
};

// ---- callbacks ---------------------------------------------------------------

int mode_changed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    Record& r = *static_cast<Record*>(client);
    const int mode = value->integer;
    if (mode < CREATE_EACH || mode > DELETE_SHARED) return 1;
    // Both create modes offer the same candidates, features without an expression, so switching
    // between them keeps the rows and the choice. Going from 1 to 2 rebuilds everything.
    const bool between_creates = !delete_mode(mode) && !delete_mode(r.mode);
    state().mode = r.mode = mode;
    if (between_creates) return 1;
    rebuild_candidates(r);
    refill(dialog, r, state().filter);
    mtChangeNavButtonSensitivity(dialog, 0, false);
    mtChangeNavButtonSensitivity(dialog, 1, false);
    return 1;
}

int filter_activated(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    Record& r = *static_cast<Record*>(client);
    refill(dialog, r, value->text ? value->text : "");
    set_navigation(dialog, r);
    return 1;
}

void choose(Record& r, Feature f) {
    // Makes a repeated call harmless: list clicks and graphics picks can report a feature already
    // chosen, and it must be stored and highlighted once.
    if (contains(r.chosen, f)) return;
    r.chosen.push_back(f);
    highlight(f);
}
void unchoose(Record& r, Feature f) {
    auto at = std::find(r.chosen.begin(), r.chosen.end(), f);
    if (at == r.chosen.end()) return;
    r.chosen.erase(at);
    unhighlight(f);
}

// Compares the rows now selected with r.chosen and applies the difference, first removals and then
// additions. In "Delete shared" each change also carries the feature's sharers and their rows.
int list_changed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    Record& r = *static_cast<Record*>(client);
    ListQuery query(dialog);
    if (!query.ok()) return 1;
    std::vector<Feature> selected;
    for (int i = 0; i < (*query).selected_count; ++i) {
        const int row = (*query).selected[i];
        if (row < 0 || row >= (*query).count) continue;
        if (Feature f = candidate_of_line(r, (*query).entries[row])) selected.push_back(f);
    }
    auto row_of = [&](Feature f) {
        const std::string name = name_with_mark(f);
        for (int i = 0; i < (*query).count; ++i) {
            std::string line = (*query).entries[i];
            if (delete_mode(r.mode)) line = line.substr(0, line.find('{'));
            if (line == name) return i;
        }
        // A sharer hidden by the filter has no row, so the row calls are skipped for it, yet it
        // still joins or leaves the choice below.
        return -1;
    };
    // Iterates over a copy because unchoose edits r.chosen. The second test skips a feature that
    // was already removed as the sharer of an earlier one.
    for (Feature f : std::vector<Feature>(r.chosen)) {
        if (contains(selected, f) || !contains(r.chosen, f)) continue;
        unchoose(r, f);
        if (shared_mode(r.mode))
            for (Feature other : sharers(r, f)) {
                if (const int row = row_of(other); row >= 0) mtDeselectFromListItem(dialog, LIST, row);
                unchoose(r, other);
                // Without this the second loop would choose the sharer again. If A and B share an
                // expression and A is deselected, selected still holds B; erasing it lets both go.
                selected.erase(std::remove(selected.begin(), selected.end(), other), selected.end());
            }
    }
    for (Feature f : selected) {
        if (contains(r.chosen, f)) continue;
        choose(r, f);
        if (shared_mode(r.mode))
            for (Feature other : sharers(r, f)) {
                if (const int row = row_of(other); row >= 0) mtSelectFromListItem(dialog, LIST, row);
                choose(r, other);
            }
    }
    set_navigation(dialog, r);
    return 1;
}

// Scrolls so that the row touched last shows, 7 rows of context when it can.
void show_row(DLG_cb_data_s* dialog, int row, int count) {
    if (row < kVisibleLines) return;
    // With 100 rows, row 20 gives top 13, leaving 7 rows above it. Row 97 has only 2 rows after
    // it, so top becomes 86 and the last 14 rows show.
    const int top = count - 1 - row < kVisibleLines / 2 ? std::max(0, count - kVisibleLines) : row - kVisibleLines / 2;
    mtSetListPosition(dialog, LIST, top);
}

// Handles a pick or a deselection in the graphics window and mirrors it in the list. An object
// that is no feature, or no candidate, is unlit again with a status message and changes nothing
// else.
int picked(QJUI_selection_s* selection, tag_t object, logical selected, void* client) {
    Record& r = *static_cast<Record*>(client);
    DLG_cb_data_s* dialog = mtAskDialogOfSelection(selection);
    mtClearStatusArea();
    Feature f = MOD_UI_ask_frec_of_disp_entity(object);
    if (f == nullptr) {
        mtStatusArea("Object is invalid for this operation");
        DSS_HILT_unhighlight_object(object);
        return 0;
    }
    if (!contains(r.candidates, f)) {
        unhighlight(f);
        mtStatusArea((name_with_mark(f) + " is invalid for this operation").c_str());
        return 0;
    }
    ListQuery query(dialog);
    if (!query.ok()) return 0;
    // The picked feature goes first and its sharers follow, so in "Delete shared" one pick moves
    // the whole group the same way.
    std::vector<Feature> affected{f};
    if (shared_mode(r.mode))
        for (Feature other : sharers(r, f)) affected.push_back(other);
    int last_row = -1;
    for (Feature a : affected) {
        const std::string name = name_with_mark(a);
        int row = -1;
        for (int i = 0; i < (*query).count && row < 0; ++i) {
            std::string line = (*query).entries[i];
            if (delete_mode(r.mode)) line = line.substr(0, line.find('{'));
            if (line == name) row = i;
        }
        if (row < 0) continue;
        last_row = row;
        if (!selected) {
            mtDeselectFromListItem(dialog, LIST, row);
            unchoose(r, a);
        } else {
            mtSelectFromListItem(dialog, LIST, row);
            choose(r, a);
        }
    }
    if (last_row >= 0) show_row(dialog, last_row, (*query).count);
    set_navigation(dialog, r);
    return 0;
}

// ---- perform ----------------------------------------------------------------

bool same_state(const std::vector<Feature>& features) {
    for (Feature f : features)
        if (SUP_ask_suppress_frec(f) != SUP_ask_suppress_frec(features.front())) return false;
    return true;
}

// Gives or takes the chosen features' expressions: false when the perform failed.
bool perform(Record& r) {
    if (r.chosen.empty()) return true;
    // Checked before the choice is emptied or an undo mark is set, so a refusal leaves the
    // selection as it was. One expression has one value and cannot preserve two different states.
    if (r.mode == CREATE_SHARED && !same_state(r.chosen)) {
        const char* lines[] = {"All features must be either suppressed or unsuppressed"};
        mtWarningDialog("Error", lines, 1, false, nullptr);
        return false;
    }
    char active[64] = "1", suppressed[64] = "0";
    if (!delete_mode(r.mode)) {
        EXP_format_value(1.0, active);
        EXP_format_value(0.0, suppressed);
    }
    std::vector<Feature> chosen;
    chosen.swap(r.chosen);
    brevel::end_each(chosen, [](Feature f) { unhighlight(f); });
    // Sorted so that expressions are created in feature order, not in the order of picking.
    CM_sort_node_list(chosen.data(), static_cast<int>(chosen.size()), &FREC_sort_frecs);
    CMERR_set_undo_mark("Suppress by Expression");
    const tag_t part = CONTEXT_ask_work_part();
    // Gives each expression the feature's present state: a suppressed feature gets the text for 0,
    // an active one the text for 1, so that the new expression starts from the existing state.
    auto formula = [&](Feature f) { return SUP_ask_suppress_frec(f) ? suppressed : active; };
    switch (r.mode) {
    case CREATE_EACH:
        for (Feature f : chosen) {
            tag_t exp = NULL_TAG;
            // A feature whose expression cannot be created is passed over and the others still get
            // theirs.
            if (EXP_create_system_exp(part, formula(f), &exp) == 0 && exp != NULL_TAG) SUP_set_suppress_exp(f, exp);
        }
        return true;
    case CREATE_SHARED: {
        tag_t exp = NULL_TAG;
        // Any member could supply the formula, since same_state has found them all alike.
        if (EXP_create_system_exp(part, formula(chosen.front()), &exp) != 0 || exp == NULL_TAG) return false;
        for (Feature f : chosen) SUP_set_suppress_exp(f, exp);
        return true;
    }
    default:
        for (Feature f : chosen) SUP_unset_suppress_exp(f);
        return true;
    }
}

int apply_pressed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    Record& r = *static_cast<Record*>(client);
    if (!perform(r)) return 0;
    // The candidates are stale after a successful perform: features just given an expression leave
    // the create lists, and those freed of theirs leave the delete lists.
    rebuild_candidates(r);
    refill(dialog, r, state().filter);
    mtChangeNavButtonSensitivity(dialog, 0, false);
    mtChangeNavButtonSensitivity(dialog, 1, false);
    return 0;
}

// ---- the listing ------------------------------------------------------------

std::string formatted(double value) {
    char text[64] = "";
    EXP_format_value(value, text);
    return text;
}

std::string listing_header() {
    const tag_t part = CONTEXT_ask_work_part();
    char* shown = nullptr;
    std::string name;
    if (PART_name_for_display(PART_ask_filename_of_part(part), 0, &shown) == 0 && shown != nullptr) name = shown;
    SM_free(shown);
    CLOCK_comp_time_t now = 0;
    char date[CLOCK_TEXT_SIZE] = "";
    CLK_reading_s reading{};
    CLOCK_ask_qj_comp_time(&now);
    CLOCK_format_date_time(now, 0, CLOCK_DATE_DAY_MONTH_YEAR, date);
    CLOCK_qj_comp_to_date(now, &reading);
    char line[400];
    std::snprintf(line, sizeof line, "%s : %s %2d:%02d", name.c_str(), date, reading.hour, reading.minute);
    return line;
}

int list_pressed(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    Record& r = *static_cast<Record*>(client);
    if (r.controlled.empty()) return 1;
    // The window is opened at the first listing of a command and reused by later ones; the flag
    // also tells the clean-up whether to close it.
    if (!state().listing_opened) {
        BASE_LISTWIN_open_device();
        state().listing_opened = true;
    }
    listUIaddLine(listing_header().c_str());
    listUIaddLine("Suppression Status Controlled by an Expression for the following features:");
    listUIaddLine(" ");
    for (Feature f : r.controlled) {
        const tag_t exp = SUP_ask_suppress_exp(f);
        std::string name = take_text(get_proper_feature_name(f));
        // A name of 40 characters or more would run into the next column, so it gets its own line
        // and the expression follows under 40 blanks. A 12-character name is padded with 28.
        if (name.size() >= kNameColumns) {
            listUIaddLine(name.c_str());
            name.clear();
        }
        name.resize(kNameColumns, ' ');
        char* assignment = nullptr;
        EXP_ask_assignment_of_exp(exp, &assignment, false);
        const std::string row_start = name + take_text(assignment) + "     ";
        double value = 0;
        EXP_ask_value_of_exp(exp, &value);
        const std::string row = row_start + formatted(value);
        listUIaddLine(row.c_str());
    }
    listUIaddLine(" ");
    return 1;
}

// ---- the dialog ---------------------------------------------------------------

void set_up_selection(Record& r) {
    static const int kDatums[][3] = {{197, 0, -1}, {196, 0, -1}};
    QJUI_selection_s* s = &state().selection;
    SEL_set_defaults(s, 132, 0, SEL_filter_proc_t{}, &picked, &r);
    SEL_enable_all_solid_curve_features(s, true);
    SEL_enable_all_dual_features(s);
    SEL_enable_all_wires(s, true);
    SEL_enable_filter_triples(s, 2, kDatums);
}

// The selection's objects unlit and the record emptied.
void release_selection() {
    QJUI_selection_s* s = &state().selection;
    // Shared by the steps below: the first fetches and unlights the list, the second frees it, and
    // only then is the selection itself cleared.
    SEL_list_p list = nullptr;
    brevel::end_all(
        [&] {
            list = SEL_ask_list(s);
            if (list != nullptr) SEL_unhighlight_list(list);
        },
        [&] {
            if (list != nullptr) SEL_free_list(list);
        },
        [&] { SEL_clear_list(s); });
}

int run_dialog(Record& r) {
    // The order must match Mode, because the chosen entry's position is what lands in st.mode.
    static const char* const kModes[] = {"Create for each", "Create shared", "Delete for each", "Delete shared"};
    SuppressExpState& st = state();
    MT_item_s items[ITEM_COUNT];
    for (MT_item_s& item : items) MT_initialize_item(&item);
    mtVaAddItems(MT_OPTION_MENU_ITEM, &items[MODE], &st.mode, "", 4, kModes, MT_SEPARATOR_ITEM, &items[SEPARATOR],
                 MT_TEXT_ITEM, &items[FILTER], st.filter, kFilterSize, "Filter", MT_MULTI_LIST_ITEM, &items[LIST],
                 &st.list_value, "", MT_BUTTON_ITEM, &items[LIST_BUTTON], "List", nullptr, MT_NAV_BUTTONS_ITEM,
                 &items[NAVIGATION], st.navigation, MT_APPLY_CB_ITEM, &items[APPLY], &apply_pressed, &r,
                 MT_SELECTION_ITEM, &items[SELECTION], &st.selection, "", 0);
    items[APPLY].label = "Apply";
    // load_list supplies the first rows, so rebuild_candidates has to run before the dialog; later
    // changes go through refill.
    MT_add_list_procs(&items[LIST], &load_list, &r);
    mtVaAddExtendedAttributes(-2, 1, &items[MODE], 5, 1, &mode_changed, &r, 0, 0,
                              1, &items[FILTER], 5, 13, &filter_activated, &r, 0, 0,
                              1, &items[LIST], 12, 1, 6, kVisibleLines, 5, 1, &list_changed, &r, 21, &list_changed, &r,
                              0, 0,
                              1, &items[LIST_BUTTON], 5, 13, &list_pressed, &r, 0, 0, 0);
    return mtDialog("Select one or more features to create/delete expression", "Suppress by Expression", ITEM_COUNT,
                    items);
}

}  // namespace

void UI_MODL_suppress_exp() {
    SuppressExpState& st = state();
    st = SuppressExpState{};
    Record r;
    // Declared after the record so that it runs while the record still exists. It covers OK,
    // cancel and exceptions alike: highlights go first, then the selection, then the listing
    // window.
    ScopeExit end_command([&r] {
        brevel::end_all([&r] { drop_choice(r); }, [] { release_selection(); },
                        [] {
                            if (state().listing_opened) BASE_LISTWIN_close_device();
                            state().listing_opened = false;
                        });
    });
    rebuild_candidates(r);
    set_up_selection(r);
    // OK performs whatever is still chosen. Right after a successful Apply the choice is empty, so
    // OK then creates no expression and no undo mark.
    if (run_dialog(r) == MT_OK_RESPONSE && !perform(r)) return;
}
