// Selection records, lists of selected objects and the default selection scope.
#include "hxdialog/sel.h"
#include "hxdialog/sel_scope.h"
#include "hxdialog/sel_std_types.h"
#include "hxdialog/sel_pick_gesture.h"
#include "hxdialog/sel_held.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "hxassemblyref/occ.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxpartdoc/part.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"
#include "standin/tag_list.h"

namespace {

// Rule data an entry of a context carries, freed when the entry leaves.
struct RuleBlockFree {
    // The selection state owns a rule block from the moment SEL_add_to_list accepts it, so the
    // block must be one that SM_free can release. A unique_ptr doesn't call this for null.
    void operator()(SC_rule_s* rule) const { SM_free(rule); }
};
using RuleBlock = std::unique_ptr<SC_rule_s, RuleBlockFree>;

// What the host remembers about selection records beyond their own fields, keyed by the record's
// address. Because a caller may use the same memory for a new record, SEL_set_defaults erases what
// was stored under that address. An entry in rules makes sense just while its object is in held,
// so code that takes objects out must change held first and then drop the rules.
struct SelectionState {
    std::map<const QJUI_selection_s*, hx::TagList> held;
    std::map<const QJUI_selection_s*, std::map<tag_t, RuleBlock>> rules;
    // Records of the reason-coded form and their two callbacks.
    std::map<const QJUI_selection_s*, std::pair<SEL_candidate_filter_t, SEL_select_cb_t>> reason_coded;
    // Used as a stack: back() is the scope in force, and the vector must keep at least one element
    // for that to be valid.
    std::vector<int> scopes{SEL_scope_work_part};  // bottom is the session's own level
    std::size_t baseline_depth = 1;
};

// Built on first use, so it can be reached from static initialisers whatever their order.
SelectionState& selection_state() {
    static SelectionState s;
    return s;
}

// The rules of entries no longer held go (whatever took the object out).
void drop_rules_not_held(const QJUI_selection_s* selection) {
    auto it = selection_state().rules.find(selection);
    if (it == selection_state().rules.end()) return;
    // A record with no held list gets an empty one here, and then its rules are dropped as well.
    const hx::TagList& objects = selection_state().held[selection];
    for (auto rule = it->second.begin(); rule != it->second.end();) {
        // erase hands back the next entry; stepping the erased iterator instead would be
        // undefined.
        if (!objects.holds(rule->first))
            rule = it->second.erase(rule);
        else
            ++rule;
    }
    if (it->second.empty()) selection_state().rules.erase(it);
}

// An object held again without rule data carries none.
void forget_rule(const QJUI_selection_s* selection, tag_t object) {
    auto it = selection_state().rules.find(selection);
    if (it != selection_state().rules.end()) it->second.erase(object);
}

// Null means that the object carries no rule. The block stays owned by the state, so callers must
// not free it.
const SC_rule_s* rule_of(const QJUI_selection_s* selection, tag_t object) {
    auto it = selection_state().rules.find(selection);
    if (it == selection_state().rules.end()) return nullptr;
    auto rule = it->second.find(object);
    return rule == it->second.end() ? nullptr : rule->second.get();
}

// SEL_scope_unchanged is not accepted here; SEL_push_default_sel_scope replaces it by the scope in
// force before asking.
bool valid_scope(int scope) { return scope == SEL_scope_work_part || scope == SEL_scope_across_parts; }

// Assigning a fresh state frees the rule blocks through their deleter and puts the scope stack and
// its baseline back to one level.
const hx::StateRegistrar reset_selection{"selection", [] { selection_state() = SelectionState{}; }};

// Compares the scope stack's depth with the one last noted: a push without its pop, starting from
// one level, is reported as depth 2, was 1. Depth is what counts, so a changed scope on the same
// level is no imbalance.
const hx::BalanceRegistrar scope_balance{{
    "selection scope",
    [] {
        std::vector<std::string> problems;
        std::size_t depth = selection_state().scopes.size();
        if (depth != selection_state().baseline_depth)
            problems.push_back("default scope stack has depth " + std::to_string(depth) + ", was " +
                               std::to_string(selection_state().baseline_depth) + " before");
        return problems;
    },
    [] { selection_state().baseline_depth = selection_state().scopes.size(); },
}};

}  // namespace

int SEL_set_defaults(QJUI_selection_s* selection, int type_flags, int options, SEL_filter_proc_t filter,
                     SEL_pick_cb_t pick, void* user_data) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection, type_flags, options, filter, pick, user_data);
    if (call.programmed()) return call.result<int>();
    if (selection == nullptr) return 1;
    // Zeroed counts in the type filter mean no limit by type, so a new record takes objects of any
    // type until kinds are enabled.
    std::memset(selection, 0, sizeof *selection);
    selection->type_flags = type_flags;
    selection->options = options;
    selection->filter = filter;
    selection->pick = pick;
    selection->user_data = user_data;
    selection_state().held.erase(selection);
    selection_state().rules.erase(selection);
    // Without this, a record set up earlier in the reason-coded form would go on using its old
    // callbacks, since tell_pick and offered look there first.
    selection_state().reason_coded.erase(selection);
    return 0;
}

int SEL_set_defaults(QJUI_selection_s* selection, int type_flags, int options, SEL_candidate_filter_t filter,
                     SEL_select_cb_t select, void* client_data) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection, type_flags, options, filter, select, client_data);
    if (call.programmed()) return call.result<int>();
    if (selection == nullptr) return 1;
    std::memset(selection, 0, sizeof *selection);
    selection->type_flags = type_flags;
    selection->options = options;
    selection->user_data = client_data;
    selection_state().held.erase(selection);
    selection_state().rules.erase(selection);
    // The two callbacks live in the state, not in the record, whose filter and pick fields stay
    // null after the memset. An entry here is what marks the record as reason-coded, and gesture
    // does nothing for a record without a select callback.
    selection_state().reason_coded[selection] = {filter, select};
    return 0;
}

namespace {
// "[70, 3, 1] [70, 2, 20]": the triples as the journal shows them.
std::string triples_text(int count, const int (*triples)[3]) {
    std::string text;
    // The text is built for the call record before SEL_enable_filter_triples checks its arguments,
    // so a null array and a count beyond the limit have to be handled here too.
    for (int i = 0; triples != nullptr && i < count && i < SEL_max_filter_triples; ++i)
        text += (i ? " [" : "[") + std::to_string(triples[i][0]) + ", " + std::to_string(triples[i][1]) + ", " +
                std::to_string(triples[i][2]) + "]";
    return text;
}
}  // namespace

int SEL_enable_filter_triples(QJUI_selection_s* selection, int count, const int (*triples)[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection, count, triples_text(count, triples));
    if (call.programmed()) return call.result<int>();
    if (selection == nullptr || count < 0 || count > SEL_max_filter_triples || (count > 0 && triples == nullptr)) return 1;
    // Replaces the earlier triples rather than adding to them, unlike the type and subtype lists;
    // a count of 0 clears them.
    selection->triple_count = count;
    for (int i = 0; i < count; ++i) std::copy(triples[i], triples[i] + 3, selection->triples[i]);
    return 0;
}

// A failure answers 0: no body selected.
const hx::AnswersOnFailure SEL_process_name_selection_on_failure{"SEL_process_name_selection", 0};

// Picks the work part's bodies whose name equals `name` exactly, as if the user had picked them:
// pick runs the filters, adds to the held list and calls the record's callback. A body that is
// refused or already held isn't counted, so the result is the number of new entries.
int SEL_process_name_selection(QJUI_selection_s* selection, const char* name, int mode) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection, name, mode);
    if (call.programmed()) return call.result<int>();
    if (selection == nullptr || name == nullptr || name[0] == '\0') return 0;
    int selected = 0;
    for (tag_t body : hx::entity::bodies_of_part(CONTEXT_ask_work_part())) {
        const hx::entity::Entity* e = hx::entity::find(body);
        if (e && e->name == name && hx::selection::pick(selection, body)) ++selected;
    }
    return selected;
}

namespace {
// Adds `count` codes to an enabled list of the record; all or none.
int enable_codes(int* listed, int* codes, int count, const int* added) {
    // Tested before anything is written, which is what makes it all or none. Repeated codes count
    // towards the room needed, so a call can be refused although fewer codes would have been
    // added.
    if (count < 0 || (count > 0 && added == nullptr) || *listed < 0 || *listed + count > SEL_max_filter_triples) return 1;
    // The search covers codes added earlier in this same loop, so {70, 70} adds 70 once.
    for (int i = 0; i < count; ++i)
        if (std::find(codes, codes + *listed, added[i]) == codes + *listed) codes[(*listed)++] = added[i];
    return 0;
}

inline constexpr int kFaceEntityType = 71;  // the host's own type code of faces
// Entry codes and type codes are separate numberings that overlap: 71 means a body in the entry
// list but a face in the type list. A code must go to the list it was meant for, and type_takes
// and entry_takes can't stand in for each other.
inline constexpr int kBodyEntry = 71, kFaceEntry = 72, kEdgeEntry = 73;

bool solid_of_subtype(const hx::entity::Entity* e, int subtype) {
    return e != nullptr && e->type == ENTITY_TYPE_SOLID && e->subtype == subtype;
}

bool type_takes(int type, tag_t object, const hx::entity::Entity* e) {
    // A feature is known by its feature record, not by its entity type, so this test works even
    // when `e` is null.
    if (type == SEL_type_feature) return hx::feature::record(object) != nullptr;
    if (type == kFaceEntityType) return solid_of_subtype(e, ENTITY_SUBTYPE_FACE);
    return e != nullptr && e->type == type;
}

// The entries of solids name their topology; another entry leads with the
// entity type it belongs to (facet topology 139 with its subtype after it).
bool entry_takes(int entry, const hx::entity::Entity* e) {
    if (entry == kBodyEntry) return solid_of_subtype(e, ENTITY_SUBTYPE_BODY);
    if (entry == kFaceEntry) return solid_of_subtype(e, ENTITY_SUBTYPE_FACE);
    if (entry == kEdgeEntry) return solid_of_subtype(e, ENTITY_SUBTYPE_EDGE);
    return e != nullptr && e->type == entry;
}
}  // namespace

int SEL_enable_rm_types(QJUI_selection_s* selection, int count, const int* types) {
    // The call record shows just the first code, or -1 when there is none to show.
    hx::HostCall call(HX_CALL_SITE(__func__), selection, count, count > 0 && types ? types[0] : -1);
    if (call.programmed()) return call.result<int>();
    if (selection == nullptr) return 1;
    SEL_filter_s& f = selection->type_filter;
    return enable_codes(&f.rm_type_count, f.rm_types, count, types);
}

int SEL_enable_rm_subtypes(QJUI_selection_s* selection, int count, const int* entries) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection, count, count > 0 && entries ? entries[0] : -1);
    if (call.programmed()) return call.result<int>();
    if (selection == nullptr) return 1;
    SEL_filter_s& f = selection->type_filter;
    return enable_codes(&f.rm_subtype_count, f.rm_subtypes, count, entries);
}

int SEL_enable_om_classes(QJUI_selection_s* selection, int count, const int* classes) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection, count, count > 0 && classes ? classes[0] : -1);
    if (call.programmed()) return call.result<int>();
    return selection == nullptr || classes == nullptr ? 1 : 0;
}

int hx::selection::enable_kinds(QJUI_selection_s* selection, std::initializer_list<int> types,
                                std::initializer_list<int> entries) {
    if (selection == nullptr) return 1;
    SEL_filter_s& f = selection->type_filter;
    // The single | makes both calls run, where || would skip the second after a failure. The
    // result is non-zero if either list was refused, and the other list may have been extended all
    // the same.
    return enable_codes(&f.rm_type_count, f.rm_types, static_cast<int>(types.size()), types.begin()) |
           enable_codes(&f.rm_subtype_count, f.rm_subtypes, static_cast<int>(entries.size()), entries.begin());
}

// An object passes if it matches one code of either list. With types {71} and entries {73}, faces
// pass by the type and edges by the entry, while bodies are held back.
bool hx::selection::types_take(const QJUI_selection_s* selection, tag_t object) {
    const SEL_filter_s& f = selection->type_filter;
    // The counts sit in the caller's record, so they are clamped to the array size before they
    // bound a search.
    const int types = std::clamp(f.rm_type_count, 0, SEL_max_filter_triples);
    const int entries = std::clamp(f.rm_subtype_count, 0, SEL_max_filter_triples);
    if (types == 0 && entries == 0) return true;
    const hx::entity::Entity* e = hx::entity::find(object);
    // The types speak of the part model; a display object (a handle the
    // gesture context drags) has no entity type and is not held back.
    if (e == nullptr && hx::feature::record(object) == nullptr) return true;
    return std::any_of(f.rm_types, f.rm_types + types, [&](int t) { return type_takes(t, object, e); }) ||
           std::any_of(f.rm_subtypes, f.rm_subtypes + entries, [&](int n) { return entry_takes(n, e); });
}

// Gives a snapshot of the held objects in list order, for the caller to release with
// SEL_free_list. Later changes to the selection don't alter its count or objects. Null stands for
// an empty selection, so callers have to test for it before reading the count.
SEL_list_p SEL_ask_list(const QJUI_selection_s* selection) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection);
    auto it = selection_state().held.find(selection);
    if (it == selection_state().held.end() || it->second.empty()) return nullptr;
    // No memory: no list, as for an empty selection.
    auto* list = static_cast<SEL_list_s*>(SM_alloc(sizeof(SEL_list_s)));
    if (list == nullptr) return nullptr;
    list->count = static_cast<int>(it->second.size());
    list->objects = static_cast<SEL_selected_object_s*>(SM_calloc(it->second.size(), sizeof(SEL_selected_object_s)));
    if (list->objects == nullptr) {
        SM_free(list);
        return nullptr;
    }
    // Done before the pointers are handed out, so that the list doesn't point at the rule of an
    // object that has left the selection.
    drop_rules_not_held(selection);
    for (std::size_t i = 0; i < it->second.size(); ++i) {
        list->objects[i].object = it->second.list()[i];
        // The rule is lent, not copied: it stays valid while the object is held with that rule,
        // and freeing the list leaves it alone.
        list->objects[i].rule = const_cast<SC_rule_s*>(rule_of(selection, it->second.list()[i]));
    }
    return list;
}

// Start with *cursor at 0. On a list of two, the calls move it to 1 and then 2; the third returns
// NULL_TAG and leaves it at 2, so further calls also end there.
tag_t SEL_find_next_in_list(SEL_list_p list, int* cursor) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, cursor);
    if (call.programmed()) return call.result<tag_t>();
    if (list == nullptr || cursor == nullptr || *cursor < 0 || *cursor >= list->count) return NULL_TAG;
    return list->objects[(*cursor)++].object;
}

int SEL_extract_objects(const QJUI_selection_s* selection, int* count, tag_t** objects) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection, count, objects);
    // Cleared before the early returns, so a caller that ignores the result still finds a count of
    // 0 and a null array where it passed pointers.
    if (count != nullptr) *count = 0;
    if (objects != nullptr) *objects = nullptr;
    if (call.programmed()) return call.result<int>();
    if (selection == nullptr || count == nullptr || objects == nullptr) return 1;
    auto it = selection_state().held.find(selection);
    // Nothing held is a success with no array, not an error.
    if (it == selection_state().held.end() || it->second.empty()) return 0;
    // A separate block in host memory, which the caller frees with SM_free.
    auto* out = static_cast<tag_t*>(SM_alloc(it->second.size() * sizeof(tag_t)));
    if (out == nullptr) return 1;
    std::copy(it->second.begin(), it->second.end(), out);
    *count = static_cast<int>(it->second.size());
    *objects = out;
    return 0;
}

tag_t SEL_find_head_of_list(SEL_list_p list) {
    hx::HostCall call(HX_CALL_SITE(__func__), list);
    if (call.programmed()) return call.result<tag_t>();
    return list != nullptr && list->count > 0 ? list->objects[0].object : NULL_TAG;
}

tag_t SEL_find_tail_of_list(SEL_list_p list) {
    hx::HostCall call(HX_CALL_SITE(__func__), list);
    if (call.programmed()) return call.result<tag_t>();
    return list != nullptr && list->count > 0 ? list->objects[list->count - 1].object : NULL_TAG;
}

// A failure answers -1: not in the list.
const hx::AnswersOnFailure SEL_find_in_list_on_failure{"SEL_find_in_list", -1};

int SEL_find_in_list(SEL_list_p list, tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, object);
    if (call.programmed()) return call.result<int>();
    for (int i = 0; list && i < list->count; ++i)
        if (list->objects[i].object == object) return i;
    return -1;
}

// Changes the snapshot alone; the record's own held list keeps the object. To take it out of the
// selection, use SEL_find_and_remove_from_list.
int SEL_remove_object_from_list(SEL_list_p list, tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, object);
    if (call.programmed()) return call.result<int>();
    for (int i = 0; list && i < list->count; ++i) {
        if (list->objects[i].object != object) continue;
        // Closes the gap by moving the later entries down one: [a, b, c] without b becomes [a, c]
        // with a count of 2. Copying forwards is right for this overlap because the target lies
        // before the source. The block keeps its size.
        std::copy(list->objects + i + 1, list->objects + list->count, list->objects + i);
        --list->count;
        return 0;
    }
    return 1;
}

const hx::GivesBack free_list_gives_back{"SEL_free_list"};
void SEL_free_list(SEL_list_p list) {
    hx::HostCall call(HX_CALL_SITE(__func__), list);
    if (list == nullptr) return;
    SM_free(list->objects);
    // The service that made a kept list still holds its address, so the list is emptied and stays
    // usable; drop_kept_list releases the structure itself.
    if (hx::selection::is_kept(list)) {
        *list = {0, nullptr};
        return;
    }
    SM_free(list);
}

int SEL_set_default_scope(int scope) {
    hx::HostCall call(HX_CALL_SITE(__func__), scope);
    if (call.programmed()) return call.result<int>();
    if (!valid_scope(scope)) return 1;
    // Changes the level in force and leaves those below it, so the next pop brings back the scope
    // that was set before the push.
    selection_state().scopes.back() = scope;
    return 0;
}

int SEL_ask_default_scope() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    return call.result<int>(selection_state().scopes.back());
}

tag_t SEL_adjust_for_context_scope(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<tag_t>();
    // Within the work part an entity occurrence stands for its object there.
    const tag_t prototype = selection_state().scopes.back() == 1 ? hx::occ::entity_prototype(object) : NULL_TAG;
    // An object without a prototype, or one asked about while the scope is across parts, comes
    // back unchanged.
    return prototype != NULL_TAG ? prototype : object;
}

int SEL_push_default_scope(int scope) {
    hx::HostCall call(HX_CALL_SITE(__func__), scope);
    if (call.programmed()) return call.result<int>();
    if (!valid_scope(scope)) return 1;
    selection_state().scopes.push_back(scope);
    return 0;
}

int SEL_push_default_sel_scope(int scope, const void* types, const void* options) {
    hx::HostCall call(HX_CALL_SITE(__func__), scope, types, options);
    if (call.programmed()) return call.result<int>();
    // Pushes a second copy of the scope in force, so the caller's later pop still has a level of
    // its own to remove.
    if (scope == SEL_scope_unchanged) scope = selection_state().scopes.back();
    if (!valid_scope(scope)) return 1;
    selection_state().scopes.push_back(scope);
    return 0;
}

namespace {
// One post-filter serves the whole session rather than one record; offered asks it for each
// candidate that the type lists let through.
hx::selection::PostFilter& post_filter_in_force() {
    static hx::selection::PostFilter kept;
    return kept;
}
const hx::StateRegistrar reset_post_filter{"selection post-filter", [] { post_filter_in_force() = {}; }};
}  // namespace

int SEL_set_post_filter(SEL_post_filter_fn_t filter, void* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), filter != nullptr, data);
    if (call.programmed()) return call.result<int>();
    // Replaces the earlier filter, which is neither returned nor stacked. A null filter switches
    // the check off.
    post_filter_in_force() = {filter, data};
    return 0;
}

hx::selection::PostFilter hx::selection::post_filter() { return post_filter_in_force(); }

// Popping takes back the scope the caller pushed.
const hx::GivesBack pop_scope_gives_back{"SEL_pop_default_scope"};

int SEL_pop_default_scope() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    // The session's own level is never popped: a pop without push is refused.
    if (selection_state().scopes.size() <= 1) return 1;
    selection_state().scopes.pop_back();
    return 0;
}

namespace hx::selection {

// Null when the record was set up in the pick form or given no filter; offered then turns to the
// record's own filter field.
SEL_candidate_filter_t candidate_filter(const QJUI_selection_s* selection) {
    const auto found = selection_state().reason_coded.find(selection);
    return found != selection_state().reason_coded.end() ? found->second.first : nullptr;
}

SEL_select_cb_t select_cb(const QJUI_selection_s* selection) {
    const auto found = selection_state().reason_coded.find(selection);
    return found != selection_state().reason_coded.end() ? found->second.second : nullptr;
}

// Asks the type lists first, then the session's post-filter, then the record's own filter, and
// stops at the first refusal. A reason-coded filter may put another object in place of the
// candidate, so on true the caller must go on with *object and not with the tag it passed.
bool offered(QJUI_selection_s* selection, tag_t* object) {
    if (!types_take(selection, *object)) return false;
    const PostFilter post = post_filter();
    if (post.filter && !post.filter(*object, post.data)) return false;
    if (const SEL_candidate_filter_t filter = candidate_filter(selection)) {
        const hx::entity::Entity* entity = hx::entity::find(*object);
        // The filter works on a copy, so a refusal leaves the caller's object as it was even if
        // the filter wrote to it.
        tag_t candidate = *object;
        if (filter(&candidate, entity ? entity->type : 0, selection->user_data, selection) == 0)
            return false;
        *object = candidate;
        return true;
    }
    return selection->filter == nullptr || selection->filter(*object, selection, selection->user_data) != 0;
}

// Answers yes or no alone; an object the filter puts in its place is lost with the local copy.
bool offered(QJUI_selection_s* selection, tag_t object) { return offered(selection, &object); }

// Returns a reference to the record's own list, not a copy. Copy it before looping if the loop can
// pick, release or clear.
const std::vector<tag_t>& held(const QJUI_selection_s* selection) { return selection_state().held[selection]; }
bool holds(const QJUI_selection_s* selection, tag_t object) { return selection_state().held[selection].holds(object); }

namespace {
// The record whose pick callback runs and its gesture.
struct PickGesture {
    const QJUI_selection_s* selection = nullptr;
    int gesture = -1;
};
PickGesture& current_pick() {
    static PickGesture p;
    return p;
}
// Tells the record's callback of a gesture: the reason-coded select
// callback with the whole pick, else the pick callback for a selection or a
// release.
void tell_pick(QJUI_selection_s* selection, SEL_pick_data_s pick, DLG_cb_data_s* dialog) {
    // A callback may itself pick or release on another record. The outer gesture is saved here and
    // put back when the inner callback ends, so pick_gesture answers correctly for the rest of the
    // outer one.
    const PickGesture before = current_pick();
    current_pick() = {selection, pick.gesture};
    // A destructor does the restoring so that it also happens when a callback leaves by an
    // exception.
    struct Restore {
        PickGesture before;
        ~Restore() { current_pick() = before; }
    } restore{before};
    // `pick` is passed by value, so filling in the record doesn't touch the caller's data.
    pick.selection = selection;
    if (const SEL_select_cb_t select = select_cb(selection))
        select(dialog, selection->user_data, &pick);
    else if (selection->pick != nullptr)
        selection->pick(selection, pick.object, pick.reason != SEL_REASON_DESELECT ? 1 : 0, selection->user_data);
}

SEL_pick_data_s plain_pick(int reason, tag_t object) {
    SEL_pick_data_s pick{};
    pick.reason = reason;
    // A plain pick has no separate gesture, so pick_gesture reports the reason code during its
    // callback.
    pick.gesture = reason;
    pick.object = object;
    return pick;
}

bool hold(QJUI_selection_s* selection, tag_t* object) {
    // Tested first so that the filters don't run for an object that is already held.
    if (selection_state().held[selection].holds(*object)) return false;
    if (!offered(selection, object)) return false;
    // The filter may have changed the object, or held it itself.
    if (!selection_state().held[selection].add_once(*object)) return false;
    forget_rule(selection, *object);
    return true;
}

// The object leaves the list before the rules are tidied, because drop_rules_not_held judges by
// what the list still holds.
bool let_go(QJUI_selection_s* selection, tag_t object) {
    if (!selection_state().held[selection].erase_first(object)) return false;
    drop_rules_not_held(selection);
    return true;
}
}  // namespace

// Gives -1 unless the callback or PickGestureScope in force belongs to this record. While a nested
// pick runs on a second record, the first one gets -1 too.
int pick_gesture(const QJUI_selection_s* selection) {
    return current_pick().selection == selection ? current_pick().gesture : -1;
}

// Sets the gesture in force for code that doesn't go through tell_pick, and keeps the previous one
// for the destructor. Scopes must therefore end in the reverse order of their start, as local
// objects do.
PickGestureScope::PickGestureScope(const QJUI_selection_s* selection, int gesture)
    : selection_(current_pick().selection), gesture_(current_pick().gesture) {
    current_pick() = {selection, gesture};
}
PickGestureScope::~PickGestureScope() { current_pick() = {selection_, gesture_}; }

// The list is changed before the callback runs, so the callback finds the object already held. It
// is told the object the filter settled on, which may differ from the one passed in. A refusal
// returns false without a callback.
bool pick(QJUI_selection_s* selection, tag_t object, DLG_cb_data_s* dialog) {
    if (!hold(selection, &object)) return false;
    tell_pick(selection, plain_pick(SEL_REASON_SELECT, object), dialog);
    return true;
}

// No filter is asked about a release; the one reason for false is that the object isn't held.
bool release(QJUI_selection_s* selection, tag_t object, DLG_cb_data_s* dialog) {
    if (!let_go(selection, object)) return false;
    tell_pick(selection, plain_pick(SEL_REASON_DESELECT, object), dialog);
    return true;
}

bool gesture(QJUI_selection_s* selection, const SEL_pick_data_s& pick, DLG_cb_data_s* dialog) {
    // Records of the pick form are turned away here, because their callback has no way to receive
    // the pick data.
    if (selection == nullptr || select_cb(selection) == nullptr) return false;
    // Works on a copy because hold may replace the object, and the callback must be told of the
    // replacement.
    SEL_pick_data_s told = pick;
    // A preselection is reported to the callback but leaves the held list alone, whatever its
    // reason says. Reasons other than select, chain and deselect are likewise just passed on.
    const bool preselection = pick.gesture == SEL_GESTURE_PRESELECTION;
    if (!preselection && (pick.reason == SEL_REASON_SELECT || pick.reason == SEL_REASON_CHAIN)) {
        if (!hold(selection, &told.object)) return false;
    } else if (!preselection && pick.reason == SEL_REASON_DESELECT) {
        if (!let_go(selection, told.object)) return false;
    }
    tell_pick(selection, told, dialog);
    return true;
}

// Sets the list directly, without filters or callbacks. Objects that were held before and are in
// the new list keep their rules.
void replace(QJUI_selection_s* selection, const std::vector<tag_t>& objects) {
    selection_state().held[selection] = objects;
    drop_rules_not_held(selection);
}

// Kept lists live as long as their service keeps them, across host resets.
std::set<const SEL_list_s*>& kept_lists() {
    static std::set<const SEL_list_s*> kept;
    return kept;
}

bool is_kept(const SEL_list_s* list) { return kept_lists().count(list) > 0; }

SEL_list_p make_kept_list() {
    auto* list = static_cast<SEL_list_s*>(SM_alloc_persistent(sizeof(SEL_list_s)));
    if (list == nullptr) return nullptr;
    *list = {0, nullptr};
    // Being in this set is what makes SEL_free_list empty the list instead of freeing its
    // structure.
    kept_lists().insert(list);
    return list;
}

void drop_kept_list(SEL_list_p list) {
    // Taking the address out of the set doubles as the check: a list that isn't kept, or was
    // dropped before, is left untouched.
    if (list == nullptr || kept_lists().erase(list) == 0) return;
    SM_free(list->objects);
    SM_free(list);
}

// Copies the tags alone, without the rules; a null list gives an empty vector.
std::vector<tag_t> tags_of(const SEL_list_s* list) {
    std::vector<tag_t> tags;
    for (int i = 0; list != nullptr && i < list->count; ++i) tags.push_back(list->objects[i].object);
    return tags;
}

const SC_rule_s* held_rule(const QJUI_selection_s* selection, tag_t object) { return rule_of(selection, object); }

}  // namespace hx::selection

// Adds without asking the filters or calling the record's callback, unlike pick. An object already
// held gives 1 and keeps the rule it has.
int SEL_add_to_list(QJUI_selection_s* selection, tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection, object);
    if (call.programmed()) return call.result<int>();
    if (selection == nullptr || object == NULL_TAG) return 1;
    if (!selection_state().held[selection].add_once(object)) return 1;
    forget_rule(selection, object);
    return 0;
}

int SEL_add_to_list(QJUI_selection_s* selection, const SEL_selected_object_s* record) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection, record);
    if (call.programmed()) return call.result<int>();
    if (selection == nullptr || record == nullptr || record->object == NULL_TAG) return 1;
    // On a return of 1 the rule has not been taken over, and the caller still owns it.
    if (!selection_state().held[selection].add_once(record->object)) return 1;
    // From here on the state owns the block and frees it when the object leaves. It must therefore
    // be a block of its own, not one lent by a list from SEL_ask_list, which would end up with two
    // owners.
    if (record->rule != nullptr) selection_state().rules[selection][record->object].reset(record->rule);
    return 0;
}

int SEL_find_and_remove_from_list(QJUI_selection_s* selection, tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection, object);
    if (call.programmed()) return call.result<int>();
    if (selection == nullptr) return 1;
    // The callback isn't told, in contrast to release; 1 means the object wasn't held.
    if (!selection_state().held[selection].erase_first(object)) return 1;
    drop_rules_not_held(selection);
    return 0;
}

int SEL_clear_list(QJUI_selection_s* selection) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection);
    if (call.programmed()) return call.result<int>();
    if (selection == nullptr) return 1;
    // Forgets the objects and their rules but not the reason-coded callbacks, so the record can go
    // on being used without another SEL_set_defaults.
    selection_state().held.erase(selection);
    selection_state().rules.erase(selection);
    return 0;
}

int MODL_redefine_post_filter(tag_t object, void* feature) { return hx::recorded<int>(HX_CALL_SITE(__func__), object, feature); }

SEL_list_p SEL_copy_selection_list(const SEL_list_s* list) {
    hx::HostCall call(HX_CALL_SITE(__func__), list);
    if (call.programmed()) return nullptr;
    // Goes through the tags, so the copy doesn't carry the source's rule pointers. A null or empty
    // source gives null rather than an empty list.
    const std::vector<tag_t> tags = hx::selection::tags_of(list);
    return tags.empty() ? nullptr : hx::selection::make_list(tags);
}

int SEL_process_all_selection(tag_t view, int* count, tag_t** objects) {
    // Set before the recorded call, so the outputs hold defined values whatever result it gives.
    if (count) *count = 0;
    if (objects) *objects = nullptr;
    return hx::recorded<int>(HX_CALL_SITE(__func__), view, count, static_cast<const void*>(objects));
}
