// Relations between the features of a part, their suppression reasons, the
// redefinition state and feature groups, kept in the part model's undoable
// tables beside the feature records.
#include "hxfeature/frec_relations.h"

#include <map>
#include <memory>
#include <string>

#include "hxfeature/fset_rules.h"
#include "standin/journal.h"

#include <algorithm>
#include <functional>
#include <set>

#include "hxcore/om_set.h"
#include "hxcore/sm.h"
#include "hxcore/user_name.h"
#include "hxentity/entity.h"
#include "hxfeature/eref.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/frec_record.h"
#include "hxmodel/modl_query.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace hx::feature {
namespace {

// Why a feature is suppressed: `flags` holds one bit per reason, and the feature counts as
// suppressed while at least one bit is set. `expression` is kept apart from the bits, because it
// stays attached while its value leaves the feature unsuppressed.
struct Suppression {
    int flags = 0;
    tag_t expression = NULL_TAG;
};

// The feature the host is redefining and the edit state around it. Not
// undoable: the host keeps these as session settings, and the commands that
// set them put them back.
struct Redefinition {
    tag_t redefined = NULL_TAG;
    tag_t current_after = NULL_TAG;
    // Filled when an edit makes its feature current, read and cleared when that edit ends
    // (FREC_make_current_feature_for_edit).
    tag_t current_before_edit = NULL_TAG;
};

// The tables behind the functions below, keyed by feature tag except for the makers. No row is
// removed here when its feature goes, so code that walks the rows tests record(tag) before it uses
// one.
struct RelationState {
    hx::model::LoggedTable<Relations> relations;
    hx::model::LoggedTable<Suppression> suppression;
    hx::model::LoggedTable<Group> groups;
    hx::model::LoggedTable<tag_t> makers;  // edge -> the feature that made it last
    Redefinition redefinition;
    std::map<tag_t, FSET_edit_function_t> group_edit_functions;  // session settings, not undone
};

RelationState& state() {
    static RelationState s;
    return s;
}

const hx::StateRegistrar reset_relations{"feature relations", [] { state() = RelationState{}; }};

// Suppression by expression follows the expressions at every update.
const hx::update::StepRegistrar suppress_by_expression{[] { apply_suppress_expressions(); }};

// Goes from the pointer to its tag and back to the record, so a feature whose tag no longer
// resolves gives null. The pointer is read on the way and must still be readable.
Norvik::FEATURE_RECORD* live_record(FEATURE_RECORD_p_t frec) { return frec ? record(frec->Tag()) : nullptr; }

int time_stamp_of(tag_t feature) {
    const Norvik::FEATURE_RECORD* f = record(feature);
    return f ? RecordAccess::time_stamp(*f) : 0;
}

// Answers a reference to the part's own list, not a copy, so the list must not be changed while a
// caller walks it. An unknown part gives a shared empty list, which lets callers loop without a
// test.
const std::vector<tag_t>& order_of(tag_t part) {
    static const std::vector<tag_t> none;
    const hx::part::PartRecord* p = hx::part::find_part(part);
    return p ? p->features : none;
}

// The index stands for age within the part: in the order {12, 15, 20}, feature 15 gives 1, and 99,
// which is not there, gives -1. A missing feature therefore compares as older than the others.
long position_in(const std::vector<tag_t>& order, tag_t feature) {
    auto it = std::find(order.begin(), order.end(), feature);
    return it == order.end() ? -1 : it - order.begin();
}

// Every ancestor of `feature` (not itself), each once.
std::set<tag_t> ancestors_of(tag_t feature) {
    std::set<tag_t> found;
    std::vector<tag_t> todo = parents_of(feature);
    while (!todo.empty()) {
        tag_t t = todo.back();
        todo.pop_back();
        // A feature reached by two ways is expanded once: if B and C are both parents of A and
        // share the parent D, D is pushed twice but the second insert fails. The same test ends
        // the walk should the relations ever run in a circle. The set is ordered by tag, so
        // callers that need feature order sort it themselves.
        if (!found.insert(t).second) continue;
        for (tag_t p : parents_of(t)) todo.push_back(p);
    }
    return found;
}

// The same walk downwards, the feature itself not included. Children are not stored: children_of
// scans the part's features at every step, so this costs far more than the walk to the ancestors.
std::set<tag_t> descendants_of(tag_t feature) {
    std::set<tag_t> found;
    std::vector<tag_t> todo = children_of(feature);
    while (!todo.empty()) {
        tag_t t = todo.back();
        todo.pop_back();
        if (!found.insert(t).second) continue;
        for (tag_t c : children_of(t)) todo.push_back(c);
    }
    return found;
}

// The tags of a caller's array of records; false when one is not a live feature.
bool tags_of(FEATURE_RECORD_p_t* frecs, int count, std::vector<tag_t>* tags) {
    // No members at all is a valid input: a count of 0 passes even with a null array and leaves
    // the tags empty.
    if (count < 0 || (count > 0 && frecs == nullptr)) return false;
    for (int i = 0; i < count; ++i) {
        Norvik::FEATURE_RECORD* f = live_record(frecs[i]);
        if (f == nullptr) return false;
        // Repeated records count once, at their first place: {A, B, A} gives {A, B}. On a false
        // answer the tags before the bad record are already in the vector, so callers drop it.
        if (std::find(tags->begin(), tags->end(), f->Tag()) == tags->end()) tags->push_back(f->Tag());
    }
    return true;
}

// Adds the features of `extra` not in the list yet, in feature order.
int append_in_order(Norvik::CM_LIST* list, std::set<tag_t> extra) {
    // `extra` is a copy, so the features already listed can be struck out of it. With the list {A}
    // and the extra set {A, C, B}, where B is older than C, the list ends as {A, B, C}; what it
    // held before keeps its order.
    for (int i = 0; i < list->count; ++i)
        if (list->nodes[i]) extra.erase(list->nodes[i]->Tag());
    std::vector<tag_t> sorted(extra.begin(), extra.end());
    std::sort(sorted.begin(), sorted.end(), [](tag_t a, tag_t b) { return time_stamp_of(a) < time_stamp_of(b); });
    // A failed append stops here with 1, and the nodes appended before it stay in the caller's
    // list.
    for (tag_t t : sorted)
        if (CM_append_node(list, record(t)) != 0) return 1;
    return 0;
}

// Copies the items into a block of the host allocator that the caller then owns. The block is raw
// memory, so T must be a plain value such as a tag or a record pointer.
template <typename T>
void answer_list(const std::vector<T>& items, int* count, T** list) {
    *count = 0;
    *list = nullptr;
    if (items.empty()) return;
    *list = static_cast<T*>(SM_alloc(items.size() * sizeof(T)));
    if (*list == nullptr) return;  // no memory: an empty answer, never a count without a list
    std::copy(items.begin(), items.end(), *list);
    *count = static_cast<int>(items.size());
}

// Tags in an allocated array ended by NULL_TAG (SM_free): the offenders of
// the group checks, whose callers get no count.
void answer_terminated(const std::vector<tag_t>& tags, tag_t** list) {
    *list = static_cast<tag_t*>(SM_calloc(tags.size() + 1, sizeof(tag_t)));
    // The block has one slot more than there are tags and comes zeroed, so the slot after the last
    // tag is the end mark: two offenders take three slots. Without memory the list is null.
    if (*list != nullptr) std::copy(tags.begin(), tags.end(), *list);
}

// Tags whose record is gone are dropped, so the result can be shorter than the stored row. Counts
// given to callers must come from this result, not from the row.
std::vector<FEATURE_RECORD_p_t> records_of(const std::vector<tag_t>& tags) {
    std::vector<FEATURE_RECORD_p_t> out;
    for (tag_t t : tags)
        if (auto* f = record(t)) out.push_back(f);
    return out;
}

// Why the members may not form (or join) `group`, 0 when they may: a
// member in an embedded group other than `group`; when `embedded`, a
// member in any other group.
int membership_conflict(tag_t group, const std::vector<tag_t>& members, bool embedded, std::vector<tag_t>* offenders) {
    // Without `offenders` the first conflict ends the search; with it the whole list is checked.
    // Say A is in an embedded group and B in a plain one: a plain group of {A, B} is refused
    // because of A alone, an embedded group because of both.
    for (tag_t m : members)
        for (tag_t g : groups_holding(m)) {
            if (g == group) continue;
            if (embedded || state().groups.find(g)->embedded) {
                if (offenders == nullptr) return FSET_ERR_IN_OTHER_GROUP;
                offenders->push_back(m);
                // One conflict is enough for a member, so it is listed once even when several
                // groups hold it.
                break;
            }
        }
    return offenders && !offenders->empty() ? FSET_ERR_IN_OTHER_GROUP : 0;
}

// A group may not hold itself, and its members must lie in its own part. Callers have already
// resolved each member to a live record; for a group still to be made they pass NULL_TAG, which
// equals no member.
int check_members(tag_t group, tag_t part, const std::vector<tag_t>& members) {
    for (tag_t m : members)
        if (m == group || part_of(record(m)) != part) return FSET_ERR_BAD_MEMBER;
    return 0;
}

}  // namespace

// Replaces the parents of a feature. Each parent is checked before the row is written, so a
// refused call leaves the old parents in place.
int set_parents(tag_t feature, const std::vector<tag_t>& parents) {
    const Norvik::FEATURE_RECORD* f = record(feature);
    if (f == nullptr) return FREC_ERR_NO_FEATURE;
    const auto& order = order_of(RecordAccess::part(*f));
    const long at = position_in(order, feature);
    for (tag_t p : parents) {
        if (p == feature) return FREC_ERR_PARENT_CYCLE;
        if (record(p) == nullptr || part_of(record(p)) != RecordAccess::part(*f)) return FREC_ERR_NO_FEATURE;
        // Parents must come earlier in the part's order: with {A, B, C}, B can take A as a parent
        // but not C.
        if (position_in(order, p) > at) return FREC_ERR_NOT_OLDER;
        // A feature that already depends on this one would close a circle. The test follows the
        // recorded relations, independently of the positions compared above.
        if (descendants_of(feature).count(p)) return FREC_ERR_PARENT_CYCLE;
    }
    // Starts from the whole row so that the flags and versions stored beside the parents survive
    // the put. Repeated parents are entered once, in the order given.
    Relations r = relations(feature);
    r.parents.clear();
    for (tag_t p : parents)
        if (std::find(r.parents.begin(), r.parents.end(), p) == r.parents.end()) r.parents.push_back(p);
    state().relations.put(feature, std::move(r), "feature parents");
    return 0;
}

// Accepts only an edge of a solid whose body is among the bodies of the feature, and answers false
// without a change otherwise. A later call for the same edge replaces the maker, so the row names
// the last feature that made it.
bool set_maker(tag_t edge, tag_t feature) {
    const hx::entity::Entity* e = hx::entity::find(edge);
    if (e == nullptr || e->type != ENTITY_TYPE_SOLID || e->subtype != ENTITY_SUBTYPE_EDGE || record(feature) == nullptr)
        return false;
    const std::vector<tag_t> bodies = bodies_of(feature);
    if (std::find(bodies.begin(), bodies.end(), e->body) == bodies.end()) return false;
    state().makers.put(edge, feature, "edge maker");
    return true;
}

// A maker whose record is gone counts as no maker, which sends callers to their next way of dating
// the entity.
tag_t recorded_maker(tag_t entity) {
    const tag_t* maker = state().makers.find(entity);
    return maker != nullptr && record(*maker) != nullptr ? *maker : NULL_TAG;
}

// Three answers: 1 when the maker is older than the feature, 0 when it is not (equal time stamps
// included), -1 when no maker is recorded. Test for -1 before using the answer as a yes or no.
int older_by_maker(tag_t entity, tag_t feature) {
    const tag_t maker = recorded_maker(entity);
    if (maker == NULL_TAG) return -1;
    return time_stamp_of(maker) < time_stamp_of(feature) ? 1 : 0;
}

// Parents that are gone are left out of the answer but stay in the row, so they count again if
// their record comes back, for instance by undo.
std::vector<tag_t> parents_of(tag_t feature) {
    std::vector<tag_t> live;
    if (const Relations* r = state().relations.find(feature))
        for (tag_t p : r->parents)
            if (record(p)) live.push_back(p);
    return live;
}

// Found by asking each feature of the part whether it names this one as a parent, so the children
// come in feature order. One part is enough because set_parents refuses parents from another.
std::vector<tag_t> children_of(tag_t feature) {
    std::vector<tag_t> children;
    const Norvik::FEATURE_RECORD* f = record(feature);
    if (f == nullptr) return children;
    for (tag_t t : order_of(RecordAccess::part(*f))) {
        const Relations* r = state().relations.find(t);
        if (r && std::count(r->parents.begin(), r->parents.end(), feature)) children.push_back(t);
    }
    return children;
}

// Answers a copy, and the defaults of Relations for a feature without a row. Changing the copy has
// no effect until it is put back.
Relations relations(tag_t feature) {
    const Relations* r = state().relations.find(feature);
    return r ? *r : Relations{};
}

// Overwrites the whole row, parents included, and makes none of the checks of set_parents. To
// change one field, start from relations(feature).
void set_relations(tag_t feature, Relations r) { state().relations.put(feature, std::move(r), "feature relations"); }

// Turns one reason on or off and keeps the record's suppressed state equal to "some reason is
// set". With the flags at 5, turning off 1 leaves 4 and the feature stays suppressed; turning off
// 4 as well gives 0 and releases it.
void set_suppress_reason(tag_t feature, int reason, bool on) {
    Norvik::FEATURE_RECORD* f = record(feature);
    if (f == nullptr) return;
    const Suppression* now = state().suppression.find(feature);
    Suppression s = now ? *now : Suppression{};
    const int flags = on ? (s.flags | reason) : (s.flags & ~reason);
    // Nothing changes, so nothing is logged for undo. The record's state is compared too, so that
    // a record out of step with its flags is still put right below.
    if (now && flags == s.flags && RecordAccess::suppressed(*f) == (flags != 0)) return;
    s.flags = flags;
    state().suppression.put(feature, s, "suppression flag");
    if (RecordAccess::suppressed(*f) != (flags != 0)) RecordAccess::set_suppressed(*f, flags != 0);
}

void apply_suppress_expressions() {
    // The pairs are collected first because set_suppress_reason writes to the same table, which
    // must not change while its rows are being walked.
    std::vector<std::pair<tag_t, tag_t>> by_expression;
    for (const auto& [feature, s] : state().suppression.rows())
        if (s.expression != NULL_TAG && record(feature)) by_expression.emplace_back(feature, s.expression);
    // Only a value of exactly 0 suppresses; 1, 0.5 or -2 clear this reason. Other reasons are not
    // touched, so such a feature can still stay suppressed.
    for (const auto& [feature, exp] : by_expression) {
        double value = 1;
        // An expression that no longer evaluates leaves the state as it was.
        if (EXP_ask_value_of_exp(exp, &value) == 0) set_suppress_reason(feature, SUP_FLAG_EXPRESSION, value == 0);
    }
}

// Null for a feature that is not a group and for a group whose record is gone, even if its row
// remains. The answer points at the stored row and is for reading; changes go through the table so
// that they are logged.
const Group* group_of(tag_t group) { return record(group) ? state().groups.find(group) : nullptr; }

// Looks at direct membership only, not at groups that hold those groups. The result runs from the
// oldest group to the newest, and FSET_frec_ask_group_of_member relies on the newest being last.
std::vector<tag_t> groups_holding(tag_t feature) {
    std::vector<tag_t> found;
    for (const auto& [tag, g] : state().groups.rows())
        if (record(tag) && std::count(g.members.begin(), g.members.end(), feature)) found.push_back(tag);
    std::sort(found.begin(), found.end(), [](tag_t a, tag_t b) { return time_stamp_of(a) < time_stamp_of(b); });
    return found;
}


// Lists a feature by its attached expression alone, whether or not that expression suppresses it
// at the moment.
std::vector<tag_t> features_using_expression(tag_t exp) {
    std::vector<tag_t> found;
    for (const auto& [feature, s] : state().suppression.rows())
        if (s.expression == exp && record(feature)) found.push_back(feature);
    return found;
}

// The expression must lie in the feature's part and evaluate now, or nothing is changed. Its value
// takes effect at once, without waiting for the next update.
int set_suppress_expression(tag_t feature, tag_t exp) {
    const Norvik::FEATURE_RECORD* f = record(feature);
    if (f == nullptr) return FREC_ERR_NO_FEATURE;
    double value = 0;
    if (PART_ask_part_of_object(exp) != RecordAccess::part(*f) || EXP_ask_value_of_exp(exp, &value) != 0)
        return SUP_ERR_BAD_EXPRESSION;
    const Suppression* now = state().suppression.find(feature);
    Suppression s = now ? *now : Suppression{};
    s.expression = exp;
    // The expression is stored before the reason is set: set_suppress_reason reads the row again
    // and carries the new expression along with the flags.
    state().suppression.put(feature, s, "suppression expression");
    set_suppress_reason(feature, SUP_FLAG_EXPRESSION, value == 0);
    return 0;
}

int make_group(tag_t part, const std::string& name, const std::vector<tag_t>& members, bool embedded, tag_t* group,
               ClassId class_id) {
    *group = NULL_TAG;
    // Comes before check_members, which hands each record on to part_of without a test of its own.
    for (tag_t m : members)
        if (record(m) == nullptr) return FSET_ERR_BAD_MEMBER;
    // Both refusals come before create_group, so a refused group leaves no feature behind.
    if (int s = check_members(NULL_TAG, part, members); s != 0) return s;
    if (int s = membership_conflict(NULL_TAG, members, embedded, nullptr); s != 0) return s;
    const tag_t made = create_group(part, name, members, class_id);
    if (made == NULL_TAG) return FSET_ERR_BAD_MEMBER;
    // create_group stores each group as not embedded, so the flag is set in a second step.
    if (embedded) state().groups.change(made, [](Group& g) { g.embedded = true; }, "group hidden flag");
    Norvik::OM::UserObjectName::Set(made, name.c_str());  // the name the group dialogs show
    *group = made;
    return 0;
}

// Does not check the members; make_group does that before it calls this. A class_id of 0 stands
// for the general group class, and no group row is stored when the feature could not be made.
tag_t create_group(tag_t part, const std::string& name, std::vector<tag_t> members, ClassId class_id) {
    tag_t group = create_feature(part, {class_id != 0 ? class_id : Norvik::FSET_parmsClassId, name, {}});
    if (group != NULL_TAG) state().groups.put(group, Group{std::move(members), false}, "group members");
    return group;
}

}  // namespace hx::feature

using hx::feature::RecordAccess;
using hx::feature::state;

int FMI_invoke_ask_parents(FEATURE_RECORD_p_t frec, int option, Norvik::OM::Set* parents) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, option, parents);
    if (call.programmed()) return call.result<int>();
    Norvik::FEATURE_RECORD* f = hx::feature::live_record(frec);
    if (f == nullptr || parents == nullptr) return FREC_ERR_NO_FEATURE;
    std::vector<tag_t> found;
    // The ancestors come as a set ordered by tag and are sorted by time stamp, oldest first.
    // Direct parents keep the order in which they were declared.
    if (option == 1) {
        auto all = hx::feature::ancestors_of(f->Tag());
        found.assign(all.begin(), all.end());
        std::sort(found.begin(), found.end(),
                  [](tag_t a, tag_t b) { return hx::feature::time_stamp_of(a) < hx::feature::time_stamp_of(b); });
    } else {
        found = hx::feature::parents_of(f->Tag());
    }
    // The set belongs to the caller and may already hold features, for instance when it is
    // gathered over several calls, so only the missing ones are added.
    for (tag_t p : found)
        if (!parents->contains(hx::feature::record(p))) parents->add(hx::feature::record(p));
    return 0;
}

int FMI_invoke_ask_children(FEATURE_RECORD_p_t frec, int* count, FEATURE_RECORD_p_t** children) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, count, children);
    if (call.programmed()) return call.result<int>();
    if (count == nullptr || children == nullptr) return FREC_ERR_NO_FEATURE;
    *count = 0;
    *children = nullptr;
    Norvik::FEATURE_RECORD* f = hx::feature::live_record(frec);
    if (f == nullptr) return FREC_ERR_NO_FEATURE;
    // A feature without children is no error: the answer is 0 with a null array and a count of 0.
    // Otherwise the caller owns the array.
    hx::feature::answer_list(hx::feature::records_of(hx::feature::children_of(f->Tag())), count, children);
    return 0;
}

logical FREC_search_lower_time_stamp(tag_t object, int time_stamp) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, time_stamp);
    if (call.programmed()) return call.result<logical>();
    const tag_t feature = hx::feature::feature_of_object(object);
    // The comparison is strict: a feature stamped 7 is not lower than 7. An object that belongs to
    // no feature answers false.
    return feature != NULL_TAG && hx::feature::time_stamp_of(feature) < time_stamp;
}

// Answers whether the reference is older than the feature. It tries the closest evidence first:
// the recorded maker of the referenced entity, then the feature of a face reference, then the
// feature the object belongs to, and the order of tags last.
logical MODL_check_ref_time_stamp(FEATURE_RECORD_p_t frec, tag_t reference, int mode) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, reference, mode);
    if (call.programmed()) return call.result<logical>();
    Norvik::FEATURE_RECORD* f = hx::feature::live_record(frec);
    if (f == nullptr || reference == NULL_TAG) return false;
    // A reference object made for an entity (an edge reference) is as old as
    // its entity: as the feature that made it last, else by its tag.
    if (const tag_t target = hx::feature::reference_target(reference); target != NULL_TAG) {
        // Take a target with tag 40 and a feature with tag 50. Without a recorded maker 40 < 50
        // answers true; with a maker stamped later than the feature the answer is false, although
        // the tag is lower. An edge changed by a later feature is thus not taken for an old one.
        const int by_maker = hx::feature::older_by_maker(target, f->Tag());
        return by_maker >= 0 ? by_maker == 1 : target < f->Tag();
    }
    tag_t maker = NULL_TAG;
    if (FEATURE_RECORD_p_t by_face = FREF_ask_frec_of_fref(reference)) maker = by_face->Tag();
    if (maker == NULL_TAG) maker = hx::feature::feature_of_object(reference);
    // Tags are handed out in creation order: without a feature that made
    // it, the reference must have been created before the feature.
    if (maker == NULL_TAG) return reference < f->Tag();
    return hx::feature::time_stamp_of(maker) < RecordAccess::time_stamp(*f);
}

// Answers -1 for a null object, 1 when the object may be used (it is older than the edited
// feature) and 0 when it is not older. An object without a feature is dated by its tag.
int MODL_check_time_stamp(tag_t object, const MODL_time_stamp_filter_s* filter) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, filter);
    if (call.programmed()) return call.result<int>();
    if (object == NULL_TAG) return -1;
    Norvik::FEATURE_RECORD* edited = filter ? hx::feature::live_record(filter->edited) : nullptr;
    // With no filter, or no live feature being edited, there is nothing to compare with, so the
    // object passes.
    if (edited == nullptr) return 1;
    const tag_t maker = hx::feature::feature_of_object(object);
    if (maker == NULL_TAG) return object < edited->Tag() ? 1 : 0;
    return hx::feature::time_stamp_of(maker) < RecordAccess::time_stamp(*edited) ? 1 : 0;
}

// One step of a walk through the part: null asks for the first feature, and each answer is passed
// in to get the next. With the order {A, B} the answers are A, B and then null.
FEATURE_RECORD_p_t FREC_cycle_frecs(tag_t part, FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, frec);
    const auto& order = hx::feature::order_of(part);
    if (frec == nullptr) return order.empty() ? nullptr : hx::feature::record(order.front());
    Norvik::FEATURE_RECORD* f = hx::feature::live_record(frec);
    const long at = f ? hx::feature::position_in(order, f->Tag()) : -1;
    // Ends the walk after the last feature, and also when the given one is dead or not in this
    // part. That cannot be told from a normal end.
    if (at < 0 || at + 1 >= static_cast<long>(order.size())) return nullptr;
    return hx::feature::record(order[static_cast<std::size_t>(at + 1)]);
}

FEATURE_RECORD_p_t FREC_ask_frec_from_name(tag_t part, const char* name) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, name);
    if (name == nullptr) return nullptr;
    // Names need not be unique: the first match in feature order, the earliest in the part, is
    // answered. The comparison is exact, upper and lower case included.
    for (tag_t t : hx::feature::order_of(part))
        if (hx::feature::name_of(hx::feature::record(t)) == name) return hx::feature::record(t);
    return nullptr;
}

namespace {
// The answer of a relation flag of a live feature, false for anything else.
logical relation_flag(const hx::HostCall& call, FEATURE_RECORD_p_t frec, bool hx::feature::Relations::* flag) {
    // The member pointer selects the flag, so the queries below share one body. A programmed
    // answer is taken before the feature is looked at and so holds for a null feature too.
    if (call.programmed()) return call.result<logical>();
    Norvik::FEATURE_RECORD* f = hx::feature::live_record(frec);
    return f != nullptr && hx::feature::relations(f->Tag()).*flag;
}
// The same for numbers. No live feature gives 0, while a live feature without a row gives the
// default that Relations sets.
int relation_number(const hx::HostCall& call, FEATURE_RECORD_p_t frec, int hx::feature::Relations::* number) {
    if (call.programmed()) return call.result<int>();
    Norvik::FEATURE_RECORD* f = hx::feature::live_record(frec);
    return f ? hx::feature::relations(f->Tag()).*number : 0;
}
}  // namespace

logical FREC_is_browseable(FEATURE_RECORD_p_t frec) {
    return relation_flag(hx::HostCall(HX_CALL_SITE(__func__), frec), frec, &hx::feature::Relations::browseable);
}
logical FREC_is_browseable_with_insert_mode(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    // Only the insert mode reason counts against the feature; one suppressed for other reasons
    // still passes if it is browseable.
    return relation_flag(call, frec, &hx::feature::Relations::browseable) &&
           (SUP_ask_suppress_flag(frec) & SUP_FLAG_INSERT_MODE) == 0;
}
logical FREC_can_be_copied(FEATURE_RECORD_p_t frec) {
    return relation_flag(hx::HostCall(HX_CALL_SITE(__func__), frec), frec, &hx::feature::Relations::copyable);
}
logical FREC_can_be_moved(FEATURE_RECORD_p_t frec) {
    return relation_flag(hx::HostCall(HX_CALL_SITE(__func__), frec), frec, &hx::feature::Relations::moveable);
}
logical FREC_is_a_controlled_frec(FEATURE_RECORD_p_t frec) {
    return relation_flag(hx::HostCall(HX_CALL_SITE(__func__), frec), frec, &hx::feature::Relations::controlled);
}
int FREC_ask_frec_version(FEATURE_RECORD_p_t frec) {
    return relation_number(hx::HostCall(HX_CALL_SITE(__func__), frec), frec, &hx::feature::Relations::version);
}
int FREC_ask_frec_algorithm_version(FEATURE_RECORD_p_t frec) {
    return relation_number(hx::HostCall(HX_CALL_SITE(__func__), frec), frec, &hx::feature::Relations::algorithm_version);
}

// --- suppression -----------------------------------------------------------

int SUP_ask_suppress_flag(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<int>();
    Norvik::FEATURE_RECORD* f = hx::feature::live_record(frec);
    // A dead feature and an unsuppressed one both answer 0, so a caller that must tell them apart
    // has to check the feature first.
    if (f == nullptr) return 0;
    const hx::feature::Suppression* s = state().suppression.find(f->Tag());
    return s ? s->flags : 0;
}

int SUP_restore_feature_suppress_flag(FEATURE_RECORD_p_t frec, int flag, logical log_undo) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, flag, log_undo);
    if (call.programmed()) return call.result<int>();
    Norvik::FEATURE_RECORD* f = hx::feature::live_record(frec);
    if (f == nullptr) return FREC_ERR_NO_FEATURE;
    const int now = SUP_ask_suppress_flag(frec);
    // Goes through the reasons bit by bit up to SUP_FLAG_EDU and writes only those that differ;
    // higher bits in `flag` are ignored. Going from 1 to 2 turns bit 1 off and then bit 2 on, so
    // the feature is briefly unsuppressed in between.
    for (int bit = 1; bit <= SUP_FLAG_EDU; bit <<= 1)
        if ((now & bit) != (flag & bit)) hx::feature::set_suppress_reason(f->Tag(), bit, (flag & bit) != 0);
    return 0;
}

int SUP_set_suppress_exp(FEATURE_RECORD_p_t frec, tag_t exp) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, exp);
    if (call.programmed()) return call.result<int>();
    Norvik::FEATURE_RECORD* f = hx::feature::live_record(frec);
    return f ? hx::feature::set_suppress_expression(f->Tag(), exp) : FREC_ERR_NO_FEATURE;
}

int SUP_unset_suppress_exp(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<int>();
    Norvik::FEATURE_RECORD* f = hx::feature::live_record(frec);
    if (f == nullptr) return FREC_ERR_NO_FEATURE;
    const hx::feature::Suppression* now = state().suppression.find(f->Tag());
    // Without an attached expression there is nothing to undo: the call succeeds and writes
    // nothing.
    if (now == nullptr || now->expression == NULL_TAG) return 0;
    hx::feature::Suppression s = *now;
    s.expression = NULL_TAG;
    state().suppression.put(f->Tag(), s, "suppression expression");
    // The reason must go with the expression. Updates visit only rows that still have an
    // expression, so a bit left set here would keep the feature suppressed. Other reasons remain
    // in force.
    hx::feature::set_suppress_reason(f->Tag(), SUP_FLAG_EXPRESSION, false);
    return 0;
}

tag_t SUP_ask_suppress_exp(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<tag_t>();
    Norvik::FEATURE_RECORD* f = hx::feature::live_record(frec);
    const hx::feature::Suppression* s = f ? state().suppression.find(f->Tag()) : nullptr;
    return s ? s->expression : NULL_TAG;
}

int SUP_get_features_to_suppress(FEATURE_RECORD_p_t frec, Norvik::CM_LIST* list) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, list);
    if (call.programmed()) return call.result<int>();
    if (list == nullptr) return 1;
    // `frec` is optional: with null, or a dead feature, the work starts from what the list already
    // holds.
    if (Norvik::FEATURE_RECORD* f = hx::feature::live_record(frec))
        if (hx::feature::append_in_order(list, {f->Tag()}) != 0) return 1;
    // The dependents are gathered first and appended after the loop, so the list does not grow
    // while it is being read. If B depends on A and C on B, asking for A gives A, B and C.
    std::set<tag_t> along;
    for (int i = 0; i < list->count; ++i)
        if (Norvik::FEATURE_RECORD* f = hx::feature::live_record(list->nodes[i])) {
            auto d = hx::feature::descendants_of(f->Tag());
            along.insert(d.begin(), d.end());
        }
    return hx::feature::append_in_order(list, std::move(along));
}

int SUP_get_unsuppress_feature_list(tag_t part, Norvik::CM_LIST** list) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, list);
    if (call.programmed()) return call.result<int>();
    if (list == nullptr) return 1;
    *list = nullptr;
    if (hx::part::find_part(part) == nullptr) return PART_ERR_NO_PART;
    std::vector<tag_t> suppressed;
    for (tag_t t : hx::feature::order_of(part))
        if (RecordAccess::suppressed(*hx::feature::record(t))) suppressed.push_back(t);
    // Nothing suppressed is a success with a null list, so callers test the list as well as the
    // status.
    if (suppressed.empty()) return 0;
    // A host error while the list is filled gives the list back.
    std::unique_ptr<Norvik::CM_LIST, void (*)(Norvik::CM_LIST*)> made(CM_create_list(), CM_delete_list);
    if (made == nullptr) return 1;
    // The list follows feature order. Only a complete list is released to the caller, who then
    // deletes it with CM_delete_list.
    for (tag_t t : suppressed)
        if (CM_append_node(made.get(), hx::feature::record(t)) != 0) return 1;
    *list = made.release();
    return 0;
}

int SUP_pre_unsuppress_feature_list(Norvik::CM_LIST* list) {
    hx::HostCall call(HX_CALL_SITE(__func__), list);
    if (call.programmed()) return call.result<int>();
    if (list == nullptr) return 1;
    // Features cannot come back without what they are built on, so their suppressed ancestors join
    // the list. If C is listed, its parent B is active and B's parent A is suppressed, only A is
    // added: the walk passes through active features.
    std::set<tag_t> parents;
    for (int i = 0; i < list->count; ++i)
        if (Norvik::FEATURE_RECORD* f = hx::feature::live_record(list->nodes[i]))
            for (tag_t a : hx::feature::ancestors_of(f->Tag()))
                if (RecordAccess::suppressed(*hx::feature::record(a))) parents.insert(a);
    return hx::feature::append_in_order(list, std::move(parents));
}

// --- redefinition ----------------------------------------------------------

FEATURE_RECORD_p_t CM_ask_redef_frec() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return hx::feature::record(call.result<tag_t>());
    // The tag is kept, not the pointer, so a feature deleted in the meantime is answered as null.
    return hx::feature::record(state().redefinition.redefined);
}

void CM_set_redef_frec(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return;
    Norvik::FEATURE_RECORD* f = hx::feature::live_record(frec);
    // A null or dead feature clears the setting, which is how a command ends the redefinition.
    state().redefinition.redefined = f ? f->Tag() : NULL_TAG;
}

void CM_set_frec_to_mcf_after_redef(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return;
    Norvik::FEATURE_RECORD* f = hx::feature::live_record(frec);
    state().redefinition.current_after = f ? f->Tag() : NULL_TAG;
}

FEATURE_RECORD_p_t CM_ask_frec_to_mcf_after_redef() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return hx::feature::record(call.result<tag_t>());
    return hx::feature::record(state().redefinition.current_after);
}

// With `on`, remembers the part's current feature and makes the edited one current; without it,
// goes back to the remembered one. There is a single slot for all parts, so each edit must be
// ended before the next one begins.
int FREC_make_current_feature_for_edit(FEATURE_RECORD_p_t frec, logical on) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, on);
    if (call.programmed()) return call.result<int>();
    Norvik::FEATURE_RECORD* f = hx::feature::live_record(frec);
    if (f == nullptr) return FREC_ERR_NO_FEATURE;
    const tag_t part = RecordAccess::part(*f);
    hx::feature::Redefinition& r = state().redefinition;
    tag_t current = f->Tag();
    if (on) {
        const hx::part::PartRecord* p = hx::part::find_part(part);
        r.current_before_edit = p ? p->current_feature : NULL_TAG;
    } else {
        // When nothing was remembered, or that feature is gone, the edited feature itself becomes
        // current, so the part is not left pointing at a dead feature.
        current = hx::feature::record(r.current_before_edit) ? r.current_before_edit : current;
        r.current_before_edit = NULL_TAG;
    }
    hx::part::change_part(part, [current](hx::part::PartRecord& p) { p.current_feature = current; }, "current feature");
    return 0;
}

// --- feature groups ---------------------------------------------------------

FEATURE_RECORD_p_t FSET_create_fset(FEATURE_RECORD_p_t* members, int count, logical embedded, const char* name) {
    hx::HostCall call(HX_CALL_SITE(__func__), members, count, embedded, name);
    if (call.programmed()) return hx::feature::record(call.result<tag_t>());
    std::vector<tag_t> tags;
    if (!hx::feature::tags_of(members, count, &tags)) return nullptr;
    // An empty group has no member to take the part from and goes to the work part. Otherwise the
    // first member decides, and make_group refuses members from other parts.
    const tag_t part = tags.empty() ? CONTEXT_ask_work_part() : hx::feature::part_of(hx::feature::record(tags.front()));
    tag_t group = NULL_TAG;
    // The status is not passed on: a refused group leaves `group` at NULL_TAG, and the caller sees
    // null.
    hx::feature::make_group(part, name ? name : "Feature Group", tags, embedded, &group);
    return hx::feature::record(group);
}

logical FSET_frec_is_a_group(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    return hx::feature::live_record(frec) && hx::feature::group_of(frec->Tag()) != nullptr;
}

int FSET_ask_group_members(FEATURE_RECORD_p_t group, int* count, FEATURE_RECORD_p_t** members) {
    hx::HostCall call(HX_CALL_SITE(__func__), group, count, members);
    if (call.programmed()) return call.result<int>();
    if (count == nullptr || members == nullptr) return FSET_ERR_NOT_A_GROUP;
    *count = 0;
    *members = nullptr;
    const hx::feature::Group* g = hx::feature::live_record(group) ? hx::feature::group_of(group->Tag()) : nullptr;
    if (g == nullptr) return FSET_ERR_NOT_A_GROUP;
    // A group without live members succeeds with a null array and a count of 0, which sets it
    // apart from the error for a feature that is no group.
    hx::feature::answer_list(hx::feature::records_of(g->members), count, members);
    return 0;
}

int FSET_replace_members(FEATURE_RECORD_p_t group, FEATURE_RECORD_p_t* members, int count) {
    hx::HostCall call(HX_CALL_SITE(__func__), group, members, count);
    if (call.programmed()) return call.result<int>();
    const hx::feature::Group* g = hx::feature::live_record(group) ? hx::feature::group_of(group->Tag()) : nullptr;
    if (g == nullptr) return FSET_ERR_NOT_A_GROUP;
    std::vector<tag_t> tags;
    if (!hx::feature::tags_of(members, count, &tags)) return FSET_ERR_BAD_MEMBER;
    // Every check runs before the change, so a refusal keeps the old members. Members already in
    // this group are no conflict, because membership_conflict passes over the group itself.
    if (int s = hx::feature::check_members(group->Tag(), RecordAccess::part(*group), tags); s != 0) return s;
    if (int s = hx::feature::membership_conflict(group->Tag(), tags, g->embedded, nullptr); s != 0) return s;
    // The new members replace the old list rather than adding to it, and the hidden flag of the
    // row stays.
    state().groups.change(group->Tag(), [&tags](hx::feature::Group& changed) { changed.members = tags; }, "group members");
    return 0;
}

FEATURE_RECORD_p_t FSET_frec_ask_group_of_member(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return hx::feature::record(call.result<tag_t>());
    Norvik::FEATURE_RECORD* f = hx::feature::live_record(frec);
    if (f == nullptr) return nullptr;
    auto groups = hx::feature::groups_holding(f->Tag());
    // When several groups hold the feature the newest answers: of groups stamped 4 and 9, the one
    // with 9.
    return groups.empty() ? nullptr : hx::feature::record(groups.back());
}

namespace {
// Why the group's hidden flag may not take `hidden` (0: it may): not a
// group, or hiding it while a member belongs to another group.
int hidden_flag_refusal(FEATURE_RECORD_p_t group, bool hidden) {
    const hx::feature::Group* g = hx::feature::live_record(group) ? hx::feature::group_of(group->Tag()) : nullptr;
    if (g == nullptr) return FSET_ERR_NOT_A_GROUP;
    // Showing a group, or hiding one already hidden, puts no new limit on its members, so they are
    // not checked.
    if (!hidden || g->embedded) return 0;
    return hx::feature::membership_conflict(group->Tag(), g->members, true, nullptr);
}
}  // namespace

int FSET_IsValidSetHiddenFlag(FEATURE_RECORD_p_t group, logical hidden) {
    hx::HostCall call(HX_CALL_SITE(__func__), group, hidden);
    if (call.programmed()) return call.result<int>();
    return hidden_flag_refusal(group, hidden);
}

int FSET_set_hidden_flag(FEATURE_RECORD_p_t group, logical hidden, logical* old) {
    hx::HostCall call(HX_CALL_SITE(__func__), group, hidden, old);
    if (call.programmed()) return call.result<int>();
    if (int s = hidden_flag_refusal(group, hidden); s != 0) return s;
    const hx::feature::Group* g = hx::feature::group_of(group->Tag());
    // The old value is stored before the early return below, so the caller gets it even when
    // nothing changes. On a refusal `old` is not written.
    if (old) *old = g->embedded;
    if (g->embedded == static_cast<bool>(hidden)) return 0;
    const bool to = hidden;
    state().groups.change(group->Tag(), [to](hx::feature::Group& changed) { changed.embedded = to; }, "group hidden flag");
    return 0;
}

logical FSET_ask_hidden_flag(FEATURE_RECORD_p_t group) {
    hx::HostCall call(HX_CALL_SITE(__func__), group);
    if (call.programmed()) return call.result<logical>();
    const hx::feature::Group* g = hx::feature::live_record(group) ? hx::feature::group_of(group->Tag()) : nullptr;
    return g && g->embedded;
}

namespace {
logical members_in_groups(FEATURE_RECORD_p_t group, int count, FEATURE_RECORD_p_t* members, tag_t** offenders,
                          bool any_group) {
    // Cleared before the members are read, so each answer of false leaves a null list, including
    // the one for an array that is not valid.
    if (offenders) *offenders = nullptr;
    std::vector<tag_t> tags;
    if (!hx::feature::tags_of(members, count, &tags)) return false;
    // The group may be null, for members of a group still to be made. NULL_TAG then matches no
    // group, and every group that holds a member is considered.
    Norvik::FEATURE_RECORD* g = hx::feature::live_record(group);
    std::vector<tag_t> found;
    hx::feature::membership_conflict(g ? g->Tag() : NULL_TAG, tags, any_group, &found);
    if (offenders && !found.empty()) hx::feature::answer_terminated(found, offenders);
    return !found.empty();
}
}  // namespace

logical FSET_IsAnyMemberBelongsToOtherGroup(FEATURE_RECORD_p_t group, int count, FEATURE_RECORD_p_t* members,
                                           tag_t** offenders) {
    hx::HostCall call(HX_CALL_SITE(__func__), group, count, members, offenders);
    if (call.programmed()) return call.result<logical>();
    return members_in_groups(group, count, members, offenders, true);
}

logical FSET_IsAnyMemberBelongsToEmbeddedGroup(FEATURE_RECORD_p_t group, int count, FEATURE_RECORD_p_t* members,
                                              tag_t** offenders) {
    hx::HostCall call(HX_CALL_SITE(__func__), group, count, members, offenders);
    if (call.programmed()) return call.result<logical>();
    return members_in_groups(group, count, members, offenders, false);
}

// --- group rules ------------------------------------------------------------

logical FSET_set_hidden_flag_quiet(FEATURE_RECORD_p_t group, logical hidden) {
    hx::HostCall call(HX_CALL_SITE(__func__), group, hidden);
    if (call.programmed()) return call.result<logical>();
    const hx::feature::Group* g = hx::feature::live_record(group) ? hx::feature::group_of(group->Tag()) : nullptr;
    if (g == nullptr) return false;
    // Unlike FSET_set_hidden_flag this does not check the members' other groups. It answers the
    // old flag, so a caller can hide a group for a while and pass the answer back to restore it;
    // false also stands for "not a group".
    const bool old = g->embedded;
    const bool to = hidden;
    if (old != to)
        state().groups.change(group->Tag(), [to](hx::feature::Group& changed) { changed.embedded = to; }, "group hidden flag");
    return old;
}

logical FSET_IsHiddenByParent(FEATURE_RECORD_p_t group) {
    hx::HostCall call(HX_CALL_SITE(__func__), group);
    if (call.programmed()) return call.result<logical>();
    Norvik::FEATURE_RECORD* g = hx::feature::live_record(group);
    if (g == nullptr) return false;
    // One hidden holder is enough, however many visible groups also hold this one. Only direct
    // holders count: a hidden group around a visible holder is not noticed.
    for (tag_t holder : hx::feature::groups_holding(g->Tag())) {
        const hx::feature::Group* h = hx::feature::group_of(holder);
        if (h && h->embedded) return true;
    }
    return false;
}

logical FSET_IsAnyMemberHasHigherTimeStamp(FEATURE_RECORD_p_t group, int count, FEATURE_RECORD_p_t* members,
                                           tag_t** offenders) {
    hx::HostCall call(HX_CALL_SITE(__func__), group, count, members, offenders);
    if (offenders) *offenders = nullptr;
    if (call.programmed()) return call.result<logical>();
    Norvik::FEATURE_RECORD* g = hx::feature::live_record(group);
    std::vector<tag_t> tags;
    if (g == nullptr || !hx::feature::tags_of(members, count, &tags)) return false;
    // Age is judged by the place in the part's order. With the order {A, G, B} and the group G, A
    // may be a member and B is an offender; the group itself is not later than itself.
    const auto& order = hx::feature::order_of(RecordAccess::part(*g));
    const long at = hx::feature::position_in(order, g->Tag());
    std::vector<tag_t> found;
    for (tag_t t : tags)
        if (hx::feature::position_in(order, t) > at) found.push_back(t);
    if (offenders && !found.empty()) hx::feature::answer_terminated(found, offenders);
    return !found.empty();
}

FSET_edit_function_t FSET_ask_edit_function_of_feature(FEATURE_RECORD_p_t group) {
    hx::HostCall call(HX_CALL_SITE(__func__), group);
    if (call.programmed()) return nullptr;
    Norvik::FEATURE_RECORD* g = hx::feature::live_record(group);
    if (g == nullptr) return nullptr;
    // Looks the group up with find, since operator[] would add an empty entry for each group asked
    // about.
    auto it = state().group_edit_functions.find(g->Tag());
    return it == state().group_edit_functions.end() ? nullptr : it->second;
}

// Writes one journal event for each error code: the code first, then the names of the refused
// features. A tag that no longer resolves is written as its number, so the refusal still shows.
int LogErrorMessages(const std::map<int, std::vector<tag_t>>& refused) {
    hx::HostCall call(HX_CALL_SITE(__func__), static_cast<int>(refused.size()));
    if (call.programmed()) return call.result<int>();
    for (const auto& [code, tags] : refused) {
        std::vector<std::string> fields{std::to_string(code)};
        for (tag_t t : tags) {
            const Norvik::FEATURE_RECORD* f = hx::feature::record(t);
            fields.push_back(f ? RecordAccess::name(*f) : std::to_string(t));
        }
        hx::journal().add_event("members.refused", fields);
    }
    // The map is sorted by code, so the lowest one is answered: refusals under 7 and 3 give 3, and
    // no refusals give 0.
    return refused.empty() ? 0 : refused.begin()->first;
}

namespace hx::feature {
// A null function removes the entry, so the table holds only groups that have a function of their
// own. The tag is not checked here; the query looks for a live record.
void set_group_edit_function(tag_t group, FSET_edit_function_t function) {
    if (function)
        state().group_edit_functions[group] = function;
    else
        state().group_edit_functions.erase(group);
}
}  // namespace hx::feature
