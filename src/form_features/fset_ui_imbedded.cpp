// The feature member-list block shared by the feature group dialog and the
// mirror feature: two lists, a filter, two toggles that widen each move,
// Add and Remove. Rows of both lists are kept beside the host's lists, so a
// selected row names exactly the feature it was made from.
#include "form_features/fset_ui_imbedded.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxdialog/ui_exits.h"
#include "hxfeature/feature_data.h"
#include "hxfeature/frec_display.h"
#include "hxfeature/frec_relations.h"
#include "hxfeature/fset_rules.h"
#include "hxmessages/messages.h"
#include "hxmodel/divide.h"
#include "hxmodel/feature_kinds.h"
#include "hxmodel/modl_query.h"
#include "hxmodel/reorder.h"
#include "hxmodel/udf.h"
#include "hxpartdoc/part.h"
#include "hxsteps/ui_steps_lists.h"
#include "hxuihelp/rdebug.h"

using Norvik::FEATURE_RECORD;

namespace brevel::form_features {
namespace {

// Offsets of the block's items after the client's own item.
enum BlockItem {
    // Offsets start at 1 because position 0 belongs to the client's own item. For the same reason
    // the last offset, 9, is also the number of items. With the block based at 2, the part list is
    // item 8 and the chosen list item 11.
    ADD_DEPENDENCIES = 1, FILTER, ALL_IN_BODY, PART_LABEL, CLIENT_LABEL, PART_LIST, ADD, REMOVE, CHOSEN_LIST,
    BLOCK_ITEMS = CHOSEN_LIST
};

// Also used as the spare room given to the filter's text buffer in fill_items.
constexpr int kListWidth = 1024;
// Counts the characters of feature names written since the last line break in the journal.
constexpr int kJournalBreak = 100;

// One block is active at a time: its item indices and button states, and
// what it remembers from one use to the next, for either client.
struct MemberListBlock {
    // Set by FSET_dialog_set_item. Until then item() gives no usable index.
    int first = 0;
    // The last state given to each button, 0 or 1. FSET_dialog_ask_sensitivity answers from here,
    // so a change made only on the screen would not be known.
    int add_state = 0;
    int remove_state = 0;
    // Starts as a pattern and is replaced, with the two toggles, by remember_settings when a
    // client applies.
    std::string saved_filter = "*";
    int saved_add_dependencies = 0;
    int saved_all_in_body = 0;
    std::vector<char> filter_text;             // the filter item's bound text, sized to what it shows
    std::vector<FEATURE_RECORD*> part_rows;    // the features "Features in Part" lists, row by row
    std::vector<FEATURE_RECORD*> chosen_rows;  // the features of the chosen list, row by row
    bool syncing = false;                      // the client's selection is being made equal to the list
};

// Shared by both clients and kept for the whole session, so settings made in one dialog appear in
// the next, whichever client opens it.
MemberListBlock& block() {
    static MemberListBlock b;
    return b;
}

// Turns an offset in the block into an index in the client's dialog; host calls need the second
// kind.
int item(BlockItem offset) { return block().first + offset; }

// The block's callbacks are registered with the member data, not with the dialog record that the
// group dialog uses for its own.
FSET_data_ui_t* data_of(void* client_data) { return static_cast<FSET_data_ui_t*>(client_data); }

std::string display_name(FEATURE_RECORD* frec) {
    // The host's string is copied and released here, so callers own a plain std::string. A null
    // name becomes an empty text.
    char* name = FREC_ask_feature_full_name_with_mark(frec);
    std::string text = name ? name : "";
    SM_free(name);
    return text;
}

// The features of an object-manager set, in set order.
std::vector<FEATURE_RECORD*> features_of(Norvik::OM::Set* set) {
    std::vector<FEATURE_RECORD*> out;
    if (set == nullptr) return out;
    // Members that are not feature records are passed over.
    for (Norvik::OM::Object* o : *set)
        if (auto* f = dynamic_cast<FEATURE_RECORD*>(o)) out.push_back(f);
    return out;
}

void highlight_object(Norvik::OM::Object* object, bool on) {
    // Null and stub objects are skipped before any cast or host call is made on them.
    if (object == nullptr || OM_is_stub(object)) return;
    if (auto* f = dynamic_cast<FEATURE_RECORD*>(object)) {
        on ? MODL_highlight_frec(f) : MODL_unhighlight_frec(f);
        return;
    }
    SEL_selected_object_s selected{OM_ask_object_tag(object), {0, 0, 0}};
    on ? SEL_highlight_single(&selected) : SEL_unhighlight_single(&selected);
}

void highlight_set(Norvik::OM::Set* set, bool on) {
    if (set == nullptr) return;
    // Works from a copy of the members, so the loop does not depend on the set staying unchanged
    // while the host highlights.
    const std::vector<Norvik::OM::Object*> members(set->begin(), set->end());
    for (Norvik::OM::Object* o : members) highlight_object(o, on);
}

void empty_set(Norvik::OM::Set* set) {
    if (set == nullptr) return;
    // The copy is needed here: removing members while walking the set itself would change it under
    // the loop.
    const std::vector<Norvik::OM::Object*> members(set->begin(), set->end());
    for (Norvik::OM::Object* o : members) OM_remove_from_set(set, o);
}

// Takes the pointer by reference so that the client's field becomes null too. FSET_dialog_set_item
// and FSET_dialog_cancel rely on null to tell that there is no set.
void delete_set(Norvik::OM::Set*& set) {
    if (set == nullptr) return;
    OM_delete_object(set);
    set = nullptr;
}

// Positions of the work part's features in feature order: one host list,
// so sorting a list of features costs one sort, not a host call per compare.
std::unordered_map<FEATURE_RECORD*, int> feature_positions() {
    std::unordered_map<FEATURE_RECORD*, int> positions;
    int count = 0;
    FEATURE_RECORD** frecs = nullptr;
    // If the host reports a failure the map stays empty. Every feature then gets the same position
    // and the stable sort leaves the list in the order it had.
    if (CM_sort_feature_record_list(CONTEXT_ask_work_part(), &count, &frecs) == 0)
        for (int i = 0; i < count; ++i) positions.emplace(frecs[i], i);
    SM_free(frecs);
    return positions;
}

void sort_by_feature_order(std::vector<FEATURE_RECORD*>& frecs) {
    const auto positions = feature_positions();
    auto at = [&positions](FEATURE_RECORD* f) {
        auto it = positions.find(f);
        // A feature outside the list goes to the end: with 40 known features they hold 0 to 39 and
        // an unknown one gets 40.
        return it == positions.end() ? static_cast<int>(positions.size()) : it->second;
    };
    // Stable, so features with an equal position keep their relative order.
    std::stable_sort(frecs.begin(), frecs.end(), [&at](FEATURE_RECORD* a, FEATURE_RECORD* b) { return at(a) < at(b); });
}

// A list of features kept in insertion order, each once.
class FeatureList {
public:
    // Null and repeated features are ignored, which lets callers pass on what a host query
    // answered without testing it first.
    void add(FEATURE_RECORD* f) {
        if (f != nullptr && seen_.insert(f).second) items_.push_back(f);
    }
    const std::vector<FEATURE_RECORD*>& items() const { return items_; }

private:
    std::vector<FEATURE_RECORD*> items_;
    // Answers whether a feature is already present without searching items_, which alone carries
    // the order.
    std::unordered_set<FEATURE_RECORD*> seen_;
};

// What enters the chosen list for `f`: nothing when it is the edited feature
// or comes after it; the owning group of a user-defined-feature instance; the
// owning group when that group is a hidden member; else the feature itself.
void insert_candidate(const FSET_data_ui_t* data, FEATURE_RECORD* f, FeatureList& result) {
    // An answer of 1 means that f comes after the edited feature. A member must come earlier, so
    // such a feature is dropped silently, as is the edited feature itself.
    if (f == data->frec || (data->frec && FREC_sort_frecs(f, data->frec) == 1)) return;
    if (UDFS_is_a_udfs(f)) {
        // If the instance has no owning group the query's null is ignored by the list, and nothing
        // enters.
        result.add(FSET_frec_ask_group_of_member(f));
        return;
    }
    FEATURE_RECORD* group = FSET_frec_ask_group_of_member(f);
    if (group && FSET_frec_is_a_hidden_member(group)) {
        // The group stands in for its member, so it has to pass the same test of order. A member
        // at position 3 whose group is at 9 adds nothing to an edited feature at 6.
        if (!(data->frec && FREC_sort_frecs(group, data->frec) == 1)) result.add(group);
        return;
    }
    result.add(f);
}

std::unordered_set<FEATURE_RECORD*> candidate_set(const FSET_data_ui_t* data) {
    // A negative count is treated as none, so the range can't run backwards.
    return {data->candidates, data->candidates + std::max(data->n_candidates, 0)};
}

// "Add Dependencies": the features the host suppresses with the given ones,
// those among the candidates and the given ones.
std::vector<FEATURE_RECORD*> add_dependents(const FSET_data_ui_t* data, std::vector<FEATURE_RECORD*> given) {
    // With the toggle off, or nothing given, the list passes through unchanged.
    if (data->add_dependencies != 1 || given.empty()) return given;
    auto pool = candidate_set(data);
    // The given features join the pool because they need not be candidates themselves, as when
    // rows of the chosen list are being removed.
    pool.insert(given.begin(), given.end());
    int count = 0;
    tag_t* objects = nullptr;
    const int status = DELETE_CM_ask_objects_to_sup(static_cast<int>(given.size()), given.data(), &count, &objects);
    brevel::ScopeExit free_objects([&objects] { SM_free(objects); });
    // A failed query doesn't stop the move; it goes on with just the features that were given.
    if (status != 0) return given;
    FeatureList result;
    for (int i = 0; i < count; ++i) {
        FEATURE_RECORD* f = FREC_ask_frec_of_tag(objects[i]);
        // Anything the host names outside the pool is left out, and what remains still goes
        // through insert_candidate, so a group may replace its member here.
        if (f && pool.count(f)) insert_candidate(data, f, result);
    }
    return result.items();
}

// "All in Body": the candidates living on the bodies of the given features.
std::vector<FEATURE_RECORD*> add_body_features(const FSET_data_ui_t* data, const std::vector<FEATURE_RECORD*>& given) {
    if (data->all_in_body != 1 || given.empty()) return given;
    const auto candidates = candidate_set(data);
    FeatureList result;
    // The given features go in first and without a test. If A is given and its body carries A, B
    // and C, of which only A and B are candidates, the result is A, B.
    for (FEATURE_RECORD* f : given) result.add(f);
    for (FEATURE_RECORD* f : given) {
        // A feature that lives on no body has nothing to widen by, but it stays in the result from
        // the loop above.
        if (!BREF_frec_lives_on_bref(f)) continue;
        int n_brefs = 0;
        tag_t* brefs = nullptr;
        FREC_ask_brefs(f, &n_brefs, &brefs);
        brevel::ScopeExit free_brefs([&brefs] { SM_free(brefs); });
        for (int b = 0; b < n_brefs; ++b) {
            int n = 0;
            FEATURE_RECORD** on_body = nullptr;
            PARTNAV_ask_browseable_features_of_body(BREF_ask_qjeid_of_bref(brefs[b]), &n, &on_body, 1, 0);
            brevel::ScopeExit free_list([&on_body] { SM_free(on_body); });
            for (int i = 0; i < n; ++i)
                if (candidates.count(on_body[i])) insert_candidate(data, on_body[i], result);
        }
    }
    return result.items();
}

std::vector<FEATURE_RECORD*> widen(const FSET_data_ui_t* data, std::vector<FEATURE_RECORD*> given) {
    // Dependencies are added first, so with both toggles on the bodies of the added dependents are
    // searched too. The other order would miss them.
    return add_body_features(data, add_dependents(data, std::move(given)));
}

// The group rules: refused members are reported per code and the list is
// left as it was (674981), else 0.
int check_members(const FSET_data_ui_t* data, std::vector<FEATURE_RECORD*>& list) {
    // Keyed by error code so that all features refused for one reason are reported together.
    std::map<int, std::vector<tag_t>> refused;
    const int n = static_cast<int>(list.size());
    auto collect = [&](int code, logical (*query)(FEATURE_RECORD*, int, FEATURE_RECORD**, tag_t**)) {
        tag_t* tags = nullptr;
        const logical found = query(data->frec, n, list.data(), &tags);
        brevel::ScopeExit free_tags([&tags] { SM_free(tags); });
        if (!found || tags == nullptr) return;
        // The entry is created only after the query has named something. Creating it earlier would
        // make refused non-empty and reject a valid list.
        auto& bucket = refused[code];
        for (const tag_t* t = tags; *t != NULL_TAG; ++t) bucket.push_back(*t);  // ended by NULL_TAG
    };
    // The embed toggle decides the rule: an embedded group may not take members of another group,
    // while a shown one is refused only members of embedded groups.
    if (n > 0 && data->owner->embed == 1) collect(FSET_ERR_MEMBER_IN_OTHER_GROUP, &FSET_IsAnyMemberBelongsToOtherGroup);
    if (n > 0 && data->owner->embed == 0) collect(FSET_ERR_MEMBER_IN_EMBEDDED, &FSET_IsAnyMemberBelongsToEmbeddedGroup);
    // Applies only to an edit; a group being created has no time stamp yet to compare with.
    if (data->frec) collect(FSET_ERR_MEMBER_IS_NEWER, &FSET_IsAnyMemberHasHigherTimeStamp);
    if (refused.empty()) return 0;
    LogErrorMessages(refused);
    return FSET_ERR_MEMBERS_REFUSED;
}

// The features behind the selected rows of a list.
std::vector<FEATURE_RECORD*> selected_features(DLG_cb_data_s* dialog, BlockItem list,
                                               const std::vector<FEATURE_RECORD*>& rows) {
    std::vector<FEATURE_RECORD*> out;
    MT_list_query_s query{};
    // On failure the list is taken as having no selection. The guard that releases the query is
    // set only after it has succeeded.
    if (mtQueryList(dialog, item(list), &query) != 0) return out;
    brevel::ScopeExit release([&query] { mtFreeListQuery(&query); });
    for (int i = 0; i < query.selected_count; ++i) {
        // The host's row number is used directly as an index into rows, so rows must hold the
        // features in exactly the order in which they were given to the list.
        const int row = query.selected[i];
        if (row < 0 || row >= static_cast<int>(rows.size())) continue;  // a row that names no feature is ignored
        FEATURE_RECORD* f = rows[static_cast<std::size_t>(row)];
        // Controlled features and those that are not extract-browseable can be selected on the
        // screen but are not moved.
        if (FREC_is_a_controlled_frec(f) || !FREC_is_extract_browseable(f)) continue;
        out.push_back(f);
    }
    return out;
}

// Fills a list through the host's loader while the dialog builds it, else
// inserts the rows at the end.
void fill_list(MT_list_loader_t loader, void* descriptor, DLG_cb_data_s* dialog, BlockItem list,
               const std::vector<std::string>& texts) {
    // While the dialog is being built its items can't be addressed yet: the list procedures pass a
    // loader and no dialog. Later refreshes pass a dialog and no loader.
    if (loader) {
        for (const auto& t : texts) loader(descriptor, t.c_str());
        return;
    }
    // Holds pointers into texts, which therefore has to stay unchanged until the insertion has
    // returned.
    std::vector<const char*> entries;
    for (const auto& t : texts) entries.push_back(t.c_str());
    if (!entries.empty()) MT_insert_iti_list_items(dialog, item(list), -1, static_cast<int>(entries.size()), entries.data());
}

void load_part_list(MT_list_loader_t loader, void* descriptor, DLG_cb_data_s* dialog, const FSET_data_ui_t* data) {
    std::vector<std::string> texts;
    // Rows and texts are rebuilt together and must stay in step. With candidates A, B, C and a
    // filter that drops B, row 0 is A and row 1 is C.
    block().part_rows.clear();
    for (int i = 0; i < data->n_candidates; ++i) {
        FEATURE_RECORD* f = data->candidates[i];
        std::string text = display_name(f);
        if (!l1021a_text(data->filter, text.c_str(), 1)) continue;
        block().part_rows.push_back(f);
        texts.push_back(std::move(text));
    }
    fill_list(loader, descriptor, dialog, PART_LIST, texts);
}

void load_chosen_list(MT_list_loader_t loader, void* descriptor, DLG_cb_data_s* dialog, const FSET_data_ui_t* data) {
    std::vector<FEATURE_RECORD*> chosen = features_of(data->in_list);
    // The set's own order need not be feature order, so the list is sorted before it is shown and
    // the rows are stored in the sorted order.
    sort_by_feature_order(chosen);
    std::vector<std::string> texts;
    block().chosen_rows.clear();
    for (FEATURE_RECORD* f : chosen) {
        // A member skipped here stays in in_list and is still applied; it merely has no row and so
        // can't be removed from the list by hand.
        if (!FREC_is_extract_browseable(f) || f == data->frec) continue;
        // Loading the list is also what highlights the chosen features, so each refresh renews the
        // highlight.
        MODL_highlight_frec(f);
        block().chosen_rows.push_back(f);
        texts.push_back(display_name(f));
    }
    fill_list(loader, descriptor, dialog, CHOSEN_LIST, texts);
}

int part_list_proc(void* descriptor, MT_list_loader_t loader, void* client_data) {
    // Passes no dialog, because the rows go through the loader that the host supplied.
    load_part_list(loader, descriptor, nullptr, data_of(client_data));
    return 0;
}

int chosen_list_proc(void* descriptor, MT_list_loader_t loader, void* client_data) {
    load_chosen_list(loader, descriptor, nullptr, data_of(client_data));
    return 0;
}

void reload_part_list(DLG_cb_data_s* dialog, const FSET_data_ui_t* data) {
    // The rows on the screen go first; load_part_list then clears the stored rows and fills both
    // again from the current candidates and filter.
    mtDeleteAllListItems(dialog, item(PART_LIST));
    load_part_list(nullptr, nullptr, dialog, data);
}

// Makes the client's selection hold exactly the chosen features. The step
// engine tells the client of each change as of a pick; the client ignores
// those while this runs (FSET_dialog_is_syncing).
void sync_selection(FSET_data_ui_t* data) {
    MemberListBlock& b = block();
    // Raised before the first change to the selection. While it is up, FSET_dialog_add_feature and
    // FSET_dialog_update_feature_box return at once, so a change can't start another round of
    // syncing.
    b.syncing = true;
    // Lowers the flag even if a host call raises; left up, it would block all later additions and
    // refreshes.
    brevel::ScopeExit done([&b] { b.syncing = false; });
    const std::vector<FEATURE_RECORD*> members = features_of(data->in_list);
    if (data->steps) {
        SEL_list_p list = nullptr;
        UI_STEPS_ask_selection_list(data->steps, 0, &list);
        // The tags are collected before the removals begin, so the loop does not walk a list that
        // it is changing.
        std::vector<tag_t> held = hx::selection::tags_of(list);
        SEL_free_list(list);
        for (tag_t t : held) UI_STEPS_remove_object_from_sel_list(data->steps, 0, t);
        for (FEATURE_RECORD* f : members) UI_STEPS_add_object_to_sel_list(data->steps, 0, f->Tag());
        UI_STEPS_control_menu(data->steps);
        return;
    }
    // A client with neither steps nor a selection list has nothing to keep in step.
    if (data->sel_list == nullptr) return;
    SEL_clear_list(data->sel_list);
    for (FEATURE_RECORD* f : members) SEL_add_to_list(data->sel_list, f->Tag());
}

// Counts only for a client that works with steps. The group dialog sets steps to null, so its
// additions are not held back here.
bool editing_during_update(const FSET_data_ui_t* data) { return data->steps && CM_update_ask_edu_frec() != nullptr; }

// The button on the screen and the remembered state are changed together, because the sensitivity
// callback answers from the remembered one.
void set_add(DLG_cb_data_s* dialog, int state) {
    mtChangeItemSensitivity(dialog, item(ADD), state != 0);
    block().add_state = state;
}

void set_remove(DLG_cb_data_s* dialog, int state) {
    mtChangeItemSensitivity(dialog, item(REMOVE), state != 0);
    block().remove_state = state;
}

// --- item callbacks -----------------------------------------------------------

int add_dependencies_cb(DLG_cb_data_s*, void* client_data, QJUI_value_cb_s* value) {
    FSET_data_ui_t* data = data_of(client_data);
    // Takes effect with the next Add or Remove; features already chosen are not widened
    // afterwards.
    data->add_dependencies = value->integer;
    data->modified = true;
    return value->integer;
}

int all_in_body_cb(DLG_cb_data_s*, void* client_data, QJUI_value_cb_s* value) {
    FSET_data_ui_t* data = data_of(client_data);
    data->all_in_body = value->integer;
    data->modified = true;
    return value->integer;
}

// The whole typed text becomes the filter, however long.
int filter_text_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value) {
    FSET_data_ui_t* data = data_of(client_data);
    TEXT_p_t typed = TEXT_create_string(value->text);
    TEXT_free(data->filter);
    // Has to be in place before the reload, which matches each candidate's name against
    // data->filter.
    data->filter = typed;
    reload_part_list(dialog, data);
    return 1;
}

int part_list_select_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s*) {
    FSET_data_ui_t* data = data_of(client_data);
    if (editing_during_update(data)) return 1;
    // The last picks lose their highlight, except those that have been chosen in the meantime,
    // which stay highlighted as members.
    for (FEATURE_RECORD* f : features_of(data->picked))
        if (!OM_is_member_of_set(data->in_list, f)) highlight_object(f, false);
    empty_set(data->picked);
    for (FEATURE_RECORD* f : selected_features(dialog, PART_LIST, block().part_rows)) {
        // The picked set records what is highlighted for the part list, so that the next
        // selection, Apply or Cancel can undo it.
        OM_insert_into_set(data->picked, f);
        highlight_object(f, true);
    }
    set_add(dialog, 1);
    return 1;
}

int chosen_list_select_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
    // No highlighting is needed, because chosen features were highlighted when the list was
    // loaded.
    set_remove(dialog, 1);
    return 1;
}

int add_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s*) {
    FSET_data_ui_t* data = data_of(client_data);
    data->modified = true;
    // The addition is refused while a feature is being edited during an update, and the buttons
    // and rows are put back as after a normal Add.
    if (editing_during_update(data)) {
        set_remove(dialog, 0);
        mtDeselectAllListItems(dialog, item(PART_LIST));
        set_add(dialog, 0);
        mtStatusArea("Can not add during update");
        return 1;
    }
    // Read from the rows on the screen, before the deselection further down clears them.
    std::vector<FEATURE_RECORD*> picked = selected_features(dialog, PART_LIST, block().part_rows);
    if (!picked.empty()) FSET_dialog_add_feature(picked.data(), static_cast<int>(picked.size()), dialog, data);
    // Needed as well as the refresh inside the call above, which is left out when nothing was
    // picked or the rules refused the features.
    FSET_dialog_update_feature_box(dialog, data);
    set_remove(dialog, 0);
    mtDeselectAllListItems(dialog, item(PART_LIST));
    set_add(dialog, 0);
    mtStatusArea(" ");
    MT_control_menu(dialog);
    return 1;
}

int remove_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s*) {
    FSET_data_ui_t* data = data_of(client_data);
    data->modified = true;
    if (data->in_list == nullptr) return 1;
    FeatureList pool;
    for (int i = 0; i < data->n_candidates; ++i) pool.add(data->candidates[i]);
    // The toggles widen a removal just as they widen an addition, so taking out one feature can
    // take out its dependents or the others on its body. Those that are not in the chosen list are
    // simply passed over.
    for (FEATURE_RECORD* f : widen(data, selected_features(dialog, CHOSEN_LIST, block().chosen_rows))) {
        highlight_object(f, false);
        if (OM_is_member_of_set(data->in_list, f)) OM_remove_from_set(data->in_list, f);
        // The list takes each feature once, so one that was already a candidate does not appear
        // twice.
        pool.add(f);
    }
    // The removed features become candidates again, in feature order.
    std::vector<FEATURE_RECORD*> candidates = pool.items();
    // Newly returned features were appended at the end. Candidates at positions 1 and 4 with 2 put
    // back become 1, 4, 2 and are sorted here to 1, 2, 4.
    sort_by_feature_order(candidates);
    auto* grown = static_cast<FEATURE_RECORD**>(SM_realloc(data->candidates, candidates.size() * sizeof(FEATURE_RECORD*)));
    // If the array can't grow, the old one and its count remain valid and in use. An empty list is
    // let through because a null answer is acceptable for it.
    if (grown != nullptr || candidates.empty()) {
        data->candidates = grown;
        std::copy(candidates.begin(), candidates.end(), data->candidates);
        data->n_candidates = static_cast<int>(candidates.size());
    }
    reload_part_list(dialog, data);
    FSET_dialog_update_feature_box(dialog, data);
    set_remove(dialog, 0);
    MT_control_menu(dialog);
    return 1;
}

void fill_items(MT_item_s* items, FSET_data_ui_t* data, const char* label) {
    MemberListBlock& b = block();
    const int f = b.first;
    // The bound text only shows the filter when the dialog opens; typed text
    // reaches the filter whole through its callback.
    b.filter_text.assign(b.saved_filter.begin(), b.saved_filter.end());
    // Pads with zeros, so the text is ended and has room to be edited: a filter of one character
    // gives 1025 bytes. The buffer is sized before its address is bound, since resizing could move
    // it.
    b.filter_text.resize(b.saved_filter.size() + kListWidth, '\0');
    mtVaAddItems(MT_TOGGLE_ITEM, &items[f + ADD_DEPENDENCIES], &data->add_dependencies, "Add Dependencies",
                 MT_TEXT_ITEM, &items[f + FILTER], b.filter_text.data(), static_cast<int>(b.filter_text.size()), "Filter",
                 MT_TOGGLE_ITEM, &items[f + ALL_IN_BODY], &data->all_in_body, "All in Body",
                 MT_LABEL_ITEM, &items[f + PART_LABEL], "Features in Part",
                 MT_LABEL_ITEM, &items[f + CLIENT_LABEL], label,
                 MT_MULTI_LIST_ITEM, &items[f + PART_LIST], static_cast<int*>(nullptr), "",
                 MT_BUTTON_ITEM, &items[f + ADD], "Add", "smallrightarrow",
                 MT_BUTTON_ITEM, &items[f + REMOVE], "Remove", "smallleftarrow",
                 MT_MULTI_LIST_ITEM, &items[f + CHOSEN_LIST], static_cast<int*>(nullptr), "", 0);
    // The procedures get the member data and read it when the host builds the lists, so candidates
    // and in_list must be set before the dialog is displayed.
    MT_add_list_procs(&items[f + PART_LIST], &part_list_proc, data);
    MT_add_list_procs(&items[f + CHOSEN_LIST], &chosen_list_proc, data);
    // Both lists hear a row chosen as reason 1 (a list gives no 13) and a
    // double-click as its default action, reason 21.
    mtVaAddExtendedAttributes(-2,
        1, &items[f + ADD_DEPENDENCIES], 9, 2, 10, 2, 200, 5, 1, &add_dependencies_cb, data, 0, 0,
        1, &items[f + FILTER], 17, 12, 8, 1, f + ADD_DEPENDENCIES, 9, 2, 5, 1, &filter_text_cb, data, 0, 0,
        1, &items[f + ALL_IN_BODY], 8, 1, f + ADD_DEPENDENCIES, 9, 2, 10, 2, 200, 5, 1, &all_in_body_cb, data, 0, 0,
        1, &items[f + PART_LABEL], 8, 1, f + FILTER, 9, 2, 0,
        1, &items[f + CLIENT_LABEL], 8, 1, f + FILTER, 9, 2, 10, 2, 200, 10, 3, 58, 0,
        1, &items[f + PART_LIST], 33, kListWidth, 6, 14, 17, 20, 8, 1, f + PART_LABEL, 9, 2,
            5, 1, &part_list_select_cb, data, 21, &add_cb, data, 0, 0,
        1, &items[f + ADD], 3, 0, 8, 1, f + PART_LABEL, 10, 1, 70, 8, 2, f + PART_LIST, 5, 13, &add_cb, data, 0, 0,
        1, &items[f + REMOVE], 3, 0, 8, 1, f + ADD, 8, 2, f + PART_LIST, 5, 13, &remove_cb, data, 0, 0,
        1, &items[f + CHOSEN_LIST], 33, kListWidth, 6, 14, 17, 20, 8, 1, f + PART_LABEL, 8, 2, f + REMOVE, 9, 3,
            5, 1, &chosen_list_select_cb, data, 21, &remove_cb, data, 0, 0,
        0);
}

}  // namespace

// For clients to ask at the start of their own selection callbacks, as select_cb of the group
// dialog does.
bool FSET_dialog_is_syncing() { return block().syncing; }

void remember_settings(const FSET_data_ui_t* data) {
    MemberListBlock& b = block();
    // Copies the text, so the saved filter survives when the client's own is freed. This runs on
    // apply and not on cancel, so cancelled settings are forgotten.
    b.saved_filter = TEXT_ask_string(data->filter);
    b.saved_add_dependencies = data->add_dependencies;
    b.saved_all_in_body = data->all_in_body;
}

std::string proper_feature_name(FEATURE_RECORD* frec) {
    char* name = get_proper_feature_name(frec);
    std::string text = name ? name : "";
    SM_free(name);
    return text;
}

void write_feature_journal(const std::string& head, const std::vector<FEATURE_RECORD*>& features) {
    // Writes nothing unless checking is on and the flag is set to 1.
    if (MACH__checking_level <= 0 || RDEBUG_ask_flag("AT_write_auto_test", 1) != 1) return;
    std::string record = head;
    std::size_t since_break = 0;
    for (FEATURE_RECORD* f : features) {
        const std::string name = proper_feature_name(f);
        record += " " + name;
        since_break += name.size();
        // Only name characters count, not the spaces. Names of 60 and 45 make 105, so the line
        // breaks after the second and the count restarts; exactly 100 does not break.
        if (since_break > kJournalBreak) {
            record += " _\n";
            since_break = 0;
        }
    }
    record += "\n";
    // Passed as an argument and not as the format, so a percent sign in a feature name is printed
    // as it is.
    ERROR_lprintf("%s", record.c_str());
}

}  // namespace brevel::form_features

using namespace brevel::form_features;

int FSET_dialog_ask_num_item() { return BLOCK_ITEMS; }

// The array must have room for the nine items after first. The index of the last one is returned
// so that the client can attach its own items below the block.
int FSET_dialog_set_item(MT_item_s* items, int first, FSET_data_ui_t* data, FEATURE_RECORD* frec, const char* label) {
    MemberListBlock& b = block();
    data->frec = frec;
    // Starts from the settings last remembered, and replaces the filter text of an earlier display
    // of the same record.
    TEXT_p_t filter = TEXT_create_string(b.saved_filter.c_str());
    TEXT_free(data->filter);
    data->filter = filter;
    data->add_dependencies = b.saved_add_dependencies;
    data->all_in_body = b.saved_all_in_body;
    // Must be set before fill_items, which computes each index from it.
    b.first = first;
    // Sets that the client already filled are kept; only missing ones are created.
    if (data->in_list == nullptr) data->in_list = OM_create_set();
    if (data->picked == nullptr) data->picked = OM_create_set();
    fill_items(items, data, label);
    b.add_state = 0;
    b.remove_state = 0;
    return first + CHOSEN_LIST;
}

void FSET_dialog_add_feature(FEATURE_RECORD** frecs, int n, DLG_cb_data_s* dialog, FSET_data_ui_t* data) {
    // Also returns when there is no chosen set, as before the block is set up or after an apply
    // without a dialog.
    if (block().syncing || data->in_list == nullptr) return;
    FeatureList given;
    for (int i = 0; i < n; ++i)
        if (frecs[i]) insert_candidate(data, frecs[i], given);
    // The features pass insert_candidate before they are widened, so dependents and bodies are
    // looked up for a group where it replaced its member.
    std::vector<FEATURE_RECORD*> list = widen(data, given.items());
    // Only a client with an owner is held to the group rules. The check covers the widened list as
    // a whole: one refused feature keeps all of them out.
    if (data->owner && check_members(data, list) != 0) return;
    for (FEATURE_RECORD* f : list) {
        OM_insert_into_set(data->in_list, f);
        // A feature that is now chosen is no longer just picked, and the two sets are kept apart.
        if (data->picked && OM_is_member_of_set(data->picked, f)) OM_remove_from_set(data->picked, f);
    }
    FSET_dialog_update_feature_box(dialog, data);
}

void FSET_dialog_update_feature_box(DLG_cb_data_s* dialog, FSET_data_ui_t* data) {
    if (block().syncing) return;
    mtDeleteAllListItems(dialog, item(CHOSEN_LIST));
    block().chosen_rows.clear();
    // With an empty set only the clearing above is needed. The selection is brought into line in
    // either case, so removing the last member empties it too.
    if (OM_sizeof_set(data->in_list) > 0) load_chosen_list(nullptr, nullptr, dialog, data);
    sync_selection(data);
}

int FSET_dialog_ask_sensitivity(int asked) {
    // The argument is an index in the client's dialog, so it is compared with item() and not with
    // the bare offset.
    if (asked == item(ADD)) return block().add_state;
    if (asked == item(REMOVE)) return block().remove_state;
    return 1;
}

void FSET_dialog_apply(DLG_cb_data_s* dialog, FSET_data_ui_t* data, FEATURE_RECORD*** frecs, int* n) {
    MemberListBlock& b = block();
    // The highlights are taken off while the sets still exist, as they are the only record of what
    // was highlighted.
    highlight_set(data->in_list, false);
    highlight_set(data->picked, false);
    remember_settings(data);
    // Both results are optional and start as empty, so a client without chosen features gets null
    // and 0. Otherwise the array comes from the SM allocator and the caller has to release it.
    if (frecs) *frecs = nullptr;
    if (n) *n = 0;
    if (frecs && n && data->in_list) {
        const std::vector<FEATURE_RECORD*> members = features_of(data->in_list);
        if (!members.empty()) {
            *frecs = static_cast<FEATURE_RECORD**>(SM_calloc(members.size(), sizeof(FEATURE_RECORD*)));
            if (*frecs == nullptr) ERROR_raise(__FILE__, __LINE__, ERROR_INTERNAL_CODE, "no memory for the members");
            std::copy(members.begin(), members.end(), *frecs);
            *n = static_cast<int>(members.size());
        }
    }
    delete_set(data->in_list);
    delete_set(data->picked);
    // Without a dialog the sets stay null and the lists are not touched, which suits a display
    // that has already closed.
    if (dialog == nullptr) return;
    mtDeleteAllListItems(dialog, item(CHOSEN_LIST));
    b.chosen_rows.clear();
    reload_part_list(dialog, data);
    // The dialog goes on, and its next Add needs sets to put features into.
    data->in_list = OM_create_set();
    data->picked = OM_create_set();
}

void FSET_dialog_re_init(DLG_cb_data_s* dialog, FSET_data_ui_t* data) {
    if (dialog == nullptr) return;
    highlight_set(data->in_list, false);
    highlight_set(data->picked, false);
    // The sets are emptied and kept, unlike in FSET_dialog_apply, because the open dialog goes on
    // using them.
    empty_set(data->in_list);
    empty_set(data->picked);
    mtDeleteAllListItems(dialog, item(CHOSEN_LIST));
    block().chosen_rows.clear();
    reload_part_list(dialog, data);
}

// Also serves as the clean-up after an apply, where the sets may already be null. It doesn't
// release the candidates; that is left to the client.
void FSET_dialog_cancel(FSET_data_ui_t* data) {
    highlight_set(data->in_list, false);
    highlight_set(data->picked, false);
    delete_set(data->in_list);
    delete_set(data->picked);
    TEXT_free(data->filter);
    data->filter = nullptr;
    // The name belongs to the group dialog's record, so it is freed only for a client that has an
    // owner.
    if (data->owner) {
        TEXT_free(data->owner->name);
        data->owner->name = nullptr;
    }
}
