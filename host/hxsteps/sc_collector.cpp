// Collector objects, their rules and members, and the settings a dialog
// hands to the host while the user picks with selection intent.
#include "hxsteps/sc_collector.h"
#include "hxsteps/sc_edge_face.h"
#include "hxsteps/sc_section_query.h"

#include <algorithm>
#include <map>
#include <string>
#include <unordered_set>

#include "hxcore/om_registry.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxentity/entity.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"
#include "standin/model_table.h"

// Keeps collectors, which are tagged objects whose members are described by rules rather than
// listed by hand. Each collector has a row in one shared table holding its rules, kind and part,
// plus a tag set with the members last computed. Creation and rule changes copy the rules, expand
// them into members, and store the row and refill the set once that has succeeded; asking for
// members expands again on the current model and refreshes the set. The same state remembers the
// settings of the active dialog, whose filter affects most expansions, and which rules filled a
// selection list, so a list can be turned back into rules.
Norvik::OM::ClassId SC_collector_c = 0;

namespace {

// The kind is stored in the row, picks the object class through class_of_kind, and is translated
// to the SC_CLASS values in SC_ask_sc_class.
enum Kind { KIND_EDGES = 1, KIND_FACES = 2, KIND_CURVES = 3 };

// A rule as the host keeps it: the record with its own boundary array.
struct Rule {
    // While stored, the record's boundary pointer stays null, because a pointer into the vector
    // would go stale when the rule is copied. records() and export_rules() set it for the copies
    // they hand out.
    SC_rule_s record{};
    std::vector<tag_t> boundary;
    // Compares boundary contents, not pointers, and the order of the tags counts. set_rules relies
    // on this to tell whether a collector's rules really change.
    bool operator==(const Rule& other) const {
        const SC_rule_s &a = record, &b = other.record;
        return a.type == b.type && a.seed == b.seed && a.end == b.end && a.direction == b.direction &&
               a.angle_tolerance == b.angle_tolerance && boundary == other.boundary;
    }
};

std::vector<Rule> copy_rules(int n, const SC_rule_s* rules) {
    std::vector<Rule> out;
    for (int i = 0; i < n; ++i) {
        Rule r{rules[i], {}};
        // The caller's array is copied here, so it may be freed afterwards. A positive count with
        // a null array is taken as no boundary, and the stored count is set to 0 to match.
        if (rules[i].n_boundary > 0 && rules[i].boundary) r.boundary.assign(rules[i].boundary, rules[i].boundary + rules[i].n_boundary);
        r.record.n_boundary = static_cast<int>(r.boundary.size());
        r.record.boundary = nullptr;
        out.push_back(std::move(r));
    }
    return out;
}

// Records pointing into the rules' own arrays, for the expansion.
std::vector<SC_rule_s> records(std::vector<Rule>& rules) {
    // The returned records borrow the boundary arrays of the rules passed in, so those rules must
    // stay alive and unchanged for as long as the records are used.
    std::vector<SC_rule_s> out;
    for (Rule& r : rules) {
        SC_rule_s record = r.record;
        record.boundary = r.boundary.empty() ? nullptr : r.boundary.data();
        out.push_back(record);
    }
    return out;
}

// One host block: the rules, then every boundary array.
SC_rule_s* export_rules(const std::vector<Rule>& rules) {
    if (rules.empty()) return nullptr;
    // Two rules with 3 and 0 boundary tags give a block of 2 records followed by 3 tags: the first
    // record points just past the second one, and the second gets a null boundary. One release of
    // the block therefore frees the boundaries too.
    std::size_t tags = 0;
    for (const Rule& r : rules) tags += r.boundary.size();
    auto* block = static_cast<SC_rule_s*>(SM_alloc(rules.size() * sizeof(SC_rule_s) + tags * sizeof(tag_t)));
    // The count goes with the block: no block for it is the host's error, not "no rules".
    if (block == nullptr) ERROR_raise(__FILE__, __LINE__, ERROR_INTERNAL_CODE, "no memory for %zu rules", rules.size());
    // The tags start right behind the last record; `next` moves forward by each rule's boundary
    // count, so the arrays never overlap.
    auto* next = reinterpret_cast<tag_t*>(block + rules.size());
    for (std::size_t i = 0; i < rules.size(); ++i) {
        block[i] = rules[i].record;
        block[i].boundary = rules[i].boundary.empty() ? nullptr : next;
        next = std::copy(rules[i].boundary.begin(), rules[i].boundary.end(), next);
    }
    return block;
}

// Depends on the numeric order of the rule constants: SC_RULE_FACES and above count as face rules.
// A single rule is a curve rule when its seed exists and is not a solid entity; an unknown seed
// falls through to edges.
int kind_of_rule(const SC_rule_s& rule) {
    if (rule.type >= SC_RULE_FACES) return KIND_FACES;
    if (rule.type == SC_RULE_SINGLE) {
        const hx::entity::Entity* e = hx::entity::find(rule.seed);
        if (e && e->type != ENTITY_TYPE_SOLID) return KIND_CURVES;
    }
    return KIND_EDGES;
}

struct CollectorRow {
    int kind = KIND_EDGES;
    tag_t part = NULL_TAG;
    std::vector<Rule> rules;
    tag_t members = NULL_TAG;  // the tag set of the members
};

// What a selection list was filled from: each rule with the members it gave.
struct ListRules {
    // The two vectors run in parallel: members[i] is what rules[i] gave, so both must be extended
    // together.
    std::vector<Rule> rules;
    std::vector<std::vector<tag_t>> members;
};

struct Collectors {
    // Rows are replaced through put and removed through erase, each with a label for the log. To
    // change a row, copy it, edit the copy and put it back, as set_rules does.
    hx::model::LoggedTable<CollectorRow> rows;
    // Borrowed from the dialog, not owned: it must stay valid from UI_SC_enable_collectors until
    // it is disabled or replaced. Null means that no dialog is active.
    UI_SC_data_s* enabled = nullptr;
    // 0 means no rule was chosen on the toolbar, and toolbar_shows then falls back to the dialog's
    // own rules.
    int toolbar_rule = 0;
    tag_t last_seed = NULL_TAG;
    // Keyed by the address of the list, so what is remembered belongs to that list object and not
    // to its contents. rules_of_list checks the contents again before it reuses a rule.
    std::map<const SEL_list_s*, ListRules> lists;
};

Collectors& sc_collector_state() {
    // Built on first call, so code that runs during static initialisation in other source files
    // finds it ready whatever the order.
    static Collectors c;
    return c;
}

// A collector lies in its part, as the host's own objects do.
const hx::part::OwnerRegistrar collector_owner{[](tag_t object) {
    const CollectorRow* row = sc_collector_state().rows.find(object);
    // A row alone is not enough: the tag must still lead to an object, otherwise no part is
    // answered.
    return row != nullptr && TAG_ask_pointer_of_tag(object) != nullptr ? row->part : NULL_TAG;
}};

const hx::StateRegistrar reset_collectors{"collectors", [] {
    sc_collector_state().rows.clear();
    sc_collector_state().enabled = nullptr;
    sc_collector_state().toolbar_rule = 0;
    sc_collector_state().last_seed = NULL_TAG;
    sc_collector_state().lists.clear();
}};

// Read anew for each expansion, so a filter the dialog sets later takes effect at once. With no
// dialog active, the expansion gets a null filter.
UI_SC_filter_fn_t active_filter() { return sc_collector_state().enabled ? sc_collector_state().enabled->filter : nullptr; }
void* active_filter_data() { return sc_collector_state().enabled ? sc_collector_state().enabled->filter_data : nullptr; }

// Takes the rules as non-const because the records point into their boundary arrays. The status is
// 0 on success, and callers here treat other values as failure.
int expand(std::vector<Rule>& rules, std::vector<tag_t>* members) {
    std::vector<SC_rule_s> r = records(rules);
    return hx::collectors::expand(static_cast<int>(r.size()), r.data(), active_filter(), active_filter_data(), members);
}

Norvik::OM::Set* member_set(const CollectorRow& row) {
    auto* set = static_cast<Norvik::OM::Set*>(TAG_ask_pointer_of_tag(row.members));
    return set;
}

// Puts the rules' members into the collector's tag set, each once.
void refill(const CollectorRow& row, const std::vector<tag_t>& members) {
    // The set is found through its tag, so a set that no longer exists ends the call quietly.
    Norvik::OM::Set* set = member_set(row);
    if (set == nullptr) return;
    int count = 0;
    tag_t* old = nullptr;
    OM_flatten_tag_set(set, &count, &old);
    // Copied first, since the flattened array is released before the set is edited and the old
    // tags are still needed to empty it.
    const std::vector<tag_t> before(old, old + count);
    SM_free(old);
    // Leaves the set untouched when nothing changed. Order counts as well: a set holding 5, 7 is
    // emptied and rebuilt when the members come as 7, 5.
    if (before == members) return;
    for (tag_t t : before) OM_remove_from_tag_set(set, t);
    for (tag_t t : members) OM_insert_into_tag_set(set, t);
}

const CollectorRow* row_of(tag_t collector) {
    // The class is checked before the table is searched, so a tag of some other kind of object
    // gives null. Callers turn null into SC_ERR_NOT_A_COLLECTOR, 0 or NULL_TAG.
    if (!OM_check_ptr_class(TAG_ask_pointer_of_tag(collector), SC_collector_c)) return nullptr;
    return sc_collector_state().rows.find(collector);
}

SC_collector* make_collector(tag_t part, int kind, std::vector<Rule> rules, const std::vector<tag_t>& members) {
    auto* collector = static_cast<SC_collector*>(OM_create_object(hx::collectors::class_of_kind(kind)));
    CollectorRow row;
    row.kind = kind;
    row.part = part;
    row.rules = std::move(rules);
    // The member set is a separate object held by tag. It has to exist before refill, which looks
    // it up through the row.
    row.members = OM_ask_object_tag(OM_create_tag_set());
    const tag_t tag = OM_ask_object_tag(collector);
    sc_collector_state().rows.put(tag, row, "collector created");
    refill(row, members);
    hx::journal().add_event("collector.created", {std::to_string(tag), std::to_string(row.rules.size())});
    return collector;
}

SC_collector* make_from(tag_t part, int n_rules, const SC_rule_s* rules) {
    // No rules means no collector here. The empty collectors come from the factories for edges,
    // faces and curves, which call make_collector directly.
    if (n_rules <= 0 || rules == nullptr) return nullptr;
    std::vector<Rule> copied = copy_rules(n_rules, rules);
    std::vector<tag_t> members;
    // Expanding comes before any object is created, so a rule that fails leaves no half-built
    // collector behind.
    if (expand(copied, &members) != 0) return nullptr;
    // The first rule alone decides the kind; later rules of another sort do not change it.
    return make_collector(part, kind_of_rule(rules[0]), std::move(copied), members);
}

// The rules of a list's objects: remembered rules whose members are all
// still in the list, then a single rule per other object.
std::vector<Rule> rules_of_list(const SEL_list_s* list) {
    // With A, B, C listed and a remembered rule that gave A and B, the result is that rule plus a
    // single rule for C. Once B is removed from the list, the remembered rule no longer fits, and
    // A gets a rule of its own unless its entry carries one that fits.
    std::vector<tag_t> objects;
    for (int i = 0; i < list->count; ++i) objects.push_back(list->objects[i].object);
    std::vector<Rule> out;
    std::vector<tag_t> covered;
    if (auto it = sc_collector_state().lists.find(list); it != sc_collector_state().lists.end())
        for (std::size_t i = 0; i < it->second.rules.size(); ++i) {
            const auto& members = it->second.members[i];
            const bool whole = std::all_of(members.begin(), members.end(), [&](tag_t m) {
                return std::find(objects.begin(), objects.end(), m) != objects.end();
            });
            // The test for empty is needed because all_of is true for an empty range; without it a
            // rule that gave nothing would be kept.
            if (!whole || members.empty()) continue;
            out.push_back(it->second.rules[i]);
            covered.insert(covered.end(), members.begin(), members.end());
        }
    // The rules the entries carry, each once, where every member is still listed.
    for (int i = 0; i < list->count; ++i) {
        const SC_rule_s* carried = list->objects[i].rule;
        // Entries picked by one rule may each carry it. The first entry covers the members of that
        // rule, so the others are skipped here and the rule is not repeated.
        if (carried == nullptr || std::find(covered.begin(), covered.end(), list->objects[i].object) != covered.end())
            continue;
        std::vector<Rule> one = copy_rules(1, carried);
        std::vector<tag_t> members;
        // A carried rule is expanded on the model as it is now, under the active filter. If that
        // fails or gives nothing, the entry is left for the single rules below.
        if (expand(one, &members) != 0 || members.empty()) continue;
        const bool whole = std::all_of(members.begin(), members.end(), [&](tag_t m) {
            return std::find(objects.begin(), objects.end(), m) != objects.end();
        });
        if (!whole) continue;
        out.push_back(one.front());
        covered.insert(covered.end(), members.begin(), members.end());
    }
    for (tag_t object : objects) {
        if (std::find(covered.begin(), covered.end(), object) != covered.end()) continue;
        const hx::entity::Entity* e = hx::entity::find(object);
        const int type = e && e->type == ENTITY_TYPE_SOLID && e->subtype == ENTITY_SUBTYPE_FACE ? SC_RULE_FACES : SC_RULE_SINGLE;
        out.push_back(Rule{SC_rule_s{type, object, NULL_TAG, 0, 0, 0, nullptr}, {}});
        // Marking the object as covered keeps an object listed twice from getting two rules.
        covered.push_back(object);
    }
    return out;
}

}  // namespace

struct CollectorAccess {
    static Norvik::OM::Object* build(void* memory, int memoryType, void* context) {
        // A null block is passed on as null instead of constructing into it.
        return memory ? new (memory) SC_collector(memoryType, context) : nullptr;
    }
    static std::uint64_t size(void*) { return sizeof(SC_collector); }
    static void register_class() {
        hx::om::ClassSpec spec;
        spec.name = "SC_collector";
        // row_of compares objects against this cell, so collectors can be recognised after
        // registration has run.
        spec.id_cell = &SC_collector_c;
        spec.code = 0x80003401;
        spec.parent = "Norvik::OM::TaggedObject";
        spec.schema = "SC";
        spec.construct = &build;
        spec.size = &size;
        hx::om::register_class(std::move(spec));
        // The edge and face classes derive from this one: registered after it.
        hx::collectors::register_rule_classes();
    }
};

namespace {
// Registration runs as the initialiser of this constant, during static initialisation; the comma
// expression just supplies a value to store.
const bool collector_class_registered = (CollectorAccess::register_class(), true);
}  // namespace

SC_collector::SC_collector(int memoryType, void* context) : TaggedObject(memoryType, context) {}

// The member set goes with the collector; undo brings both back.
void SC_collector::cascade_destroy() {
    // The tag and the row are needed to find the member set, so both are read first. The row is
    // erased after the set is deleted, and the base class finishes last.
    const tag_t tag = OM_ask_object_tag(this);
    if (const CollectorRow* row = sc_collector_state().rows.find(tag)) {
        if (Norvik::OM::Set* set = member_set(*row)) OM_delete_object(set);
        sc_collector_state().rows.erase(tag, "collector deleted");
    }
    TaggedObject::cascade_destroy();
}

SC_collector* SC_collectorFactory::from_rules(tag_t part, int n_rules, const SC_rule_s* rules) {
    hx::HostCall call(HX_CALL_SITE("SC_collectorFactory::from_rules"), part, n_rules, rules);
    // An object of the part stands for its part.
    const hx::entity::Entity* e = hx::entity::find(part);
    // A tag that is a known entity is replaced by the part of that entity; a tag that is not is
    // taken as the part itself.
    return make_from(e != nullptr ? e->part : part, n_rules, rules);
}

SC_collector* SC_EDGEFactory::sc_edge(tag_t part) {
    hx::HostCall call(HX_CALL_SITE("SC_EDGEFactory::sc_edge"), part);
    // Starts without rules or members; SC_collector_set_rules fills it later. The part is used as
    // given, without the lookup that from_rules does.
    return make_collector(part, KIND_EDGES, {}, {});
}

SC_collector* SC_EDGEFactory::sc_edge_wo_update(tag_t part) {
    hx::HostCall call(HX_CALL_SITE("SC_EDGEFactory::sc_edge_wo_update"), part);
    return make_collector(part, KIND_EDGES, {}, {});
}

SC_collector* SC_FACEFactory::sc_face(tag_t part) {
    hx::HostCall call(HX_CALL_SITE("SC_FACEFactory::sc_face"), part);
    return make_collector(part, KIND_FACES, {}, {});
}

SC_collector* SC_CURVEFactory::sc_curve(tag_t part) {
    hx::HostCall call(HX_CALL_SITE("SC_CURVEFactory::sc_curve"), part);
    return make_collector(part, KIND_CURVES, {}, {});
}

int SC_collector_ask_rules(tag_t collector, int* n_rules, SC_rule_s** rules) {
    hx::HostCall call(HX_CALL_SITE(__func__), collector, n_rules, rules);
    // A programmed call answers with its prepared result at once: the collector is not looked up
    // and the output arguments are not written. The other entry points with this test follow the
    // same pattern.
    if (call.programmed()) return call.result<int>();
    const CollectorRow* row = row_of(collector);
    if (row == nullptr) return SC_ERR_NOT_A_COLLECTOR;
    if (n_rules) *n_rules = static_cast<int>(row->rules.size());
    // The rules and their boundaries arrive as one block, or null when the collector has no rules.
    // Either output may be null if the caller does not need it.
    if (rules) *rules = export_rules(row->rules);
    return 0;
}

int SC_ask_sc_class(tag_t collector) {
    hx::HostCall call(HX_CALL_SITE(__func__), collector);
    if (call.programmed()) return call.result<int>();
    const CollectorRow* row = row_of(collector);
    if (row == nullptr) return 0;
    // An edge collector is the fallback of this choice; 0 above is kept for tags that are not
    // collectors.
    return row->kind == KIND_FACES ? SC_CLASS_FACES : row->kind == KIND_CURVES ? SC_CLASS_CURVES : SC_CLASS_EDGES;
}

int SC_collector_set_rules(tag_t collector, int n_rules, const SC_rule_s* rules, logical* changed) {
    hx::HostCall call(HX_CALL_SITE(__func__), collector, n_rules, rules, changed);
    if (call.programmed()) return call.result<int>();
    return hx::collectors::set_rules(collector, n_rules, rules, changed);
}

namespace hx::collectors {
int set_rules(tag_t collector, int n_rules, const SC_rule_s* rules, logical* changed) {
    // Cleared before any check, so an error or an unchanged rule list reports no change.
    if (changed) *changed = false;
    const CollectorRow* row = row_of(collector);
    if (row == nullptr) return SC_ERR_NOT_A_COLLECTOR;
    // A count of 0 may come with a null array; a positive count may not.
    if (n_rules < 0 || (n_rules > 0 && rules == nullptr)) return SC_ERR_BAD_RULE;
    std::vector<Rule> copied = copy_rules(n_rules, rules);
    std::vector<tag_t> members;
    // A failed expansion returns before the table or the member set is touched, so the collector
    // keeps its old rules.
    if (const int status = expand(copied, &members); status != 0) return status;
    // Equal rules in the same order add nothing to the log. The member set is not refreshed in
    // this case either; update does that.
    if (copied == row->rules) return 0;
    CollectorRow updated = *row;
    updated.rules = std::move(copied);
    sc_collector_state().rows.put(collector, updated, "collector rules set");
    refill(updated, members);
    if (changed) *changed = true;
    return 0;
}

SC_collector* make_from_rules(tag_t part, int n_rules, const SC_rule_s* rules) {
    return make_from(part, n_rules, rules);
}

int stored_members(tag_t collector, std::vector<tag_t>* out) {
    out->clear();
    const CollectorRow* row = row_of(collector);
    if (row == nullptr) return SC_ERR_NOT_A_COLLECTOR;
    int count = 0;
    tag_t* kept = nullptr;
    // Gives the set as it was last filled, without expanding the rules, so the result can lag
    // behind the model. Use members for the current state.
    if (Norvik::OM::Set* set = member_set(*row)) OM_flatten_tag_set(set, &count, &kept);
    out->assign(kept, kept + count);
    SM_free(kept);
    return 0;
}

int update(tag_t collector) {
    std::vector<tag_t> found;
    if (const int status = members(collector, &found); status != 0) return status;
    // The row is sure to exist here, because members has just succeeded for the same tag.
    refill(*row_of(collector), found);
    return 0;
}

// The records in `out` point into `boundaries`, so the caller must keep both together and must not
// change the inner vectors while using the records.
int rules_with_boundaries(tag_t collector, std::vector<SC_rule_s>* out, std::vector<std::vector<tag_t>>* boundaries) {
    out->clear();
    boundaries->clear();
    const CollectorRow* row = row_of(collector);
    if (row == nullptr) return SC_ERR_NOT_A_COLLECTOR;
    for (const Rule& rule : row->rules) boundaries->push_back(rule.boundary);
    for (std::size_t i = 0; i < row->rules.size(); ++i) {
        SC_rule_s record = row->rules[i].record;
        record.n_boundary = static_cast<int>((*boundaries)[i].size());
        record.boundary = (*boundaries)[i].empty() ? nullptr : (*boundaries)[i].data();
        out->push_back(record);
    }
    return 0;
}

SC_collector* clone(tag_t collector) {
    const CollectorRow* row = row_of(collector);
    if (row == nullptr) return nullptr;
    std::vector<Rule> copied = row->rules;
    std::vector<SC_rule_s> r = records(copied);
    // The copy is built from its rules, not from the stored members, so it reflects the model and
    // the active filter at this moment. A collector without rules, or one whose rules fail to
    // expand, gives null.
    SC_collector* copy = make_from(row->part, static_cast<int>(r.size()), r.data());
    if (copy != nullptr)
        copy->outside_work_part = static_cast<SC_collector*>(TAG_ask_pointer_of_tag(collector))->outside_work_part;
    return copy;
}

bool set_outside_work_part(tag_t collector, bool accepted) {
    if (row_of(collector) == nullptr) return false;
    static_cast<SC_collector*>(TAG_ask_pointer_of_tag(collector))->outside_work_part = accepted ? 1 : 0;
    return true;
}

tag_t part_of(tag_t collector) {
    const CollectorRow* row = row_of(collector);
    return row ? row->part : NULL_TAG;
}
}  // namespace hx::collectors

int SC_collector_ask_members(tag_t collector, int* n_members, tag_t** members) {
    hx::HostCall call(HX_CALL_SITE(__func__), collector, n_members, members);
    if (call.programmed()) return call.result<int>();
    // Both outputs are cleared first, so a failure leaves a count of 0 and a null list.
    if (n_members) *n_members = 0;
    if (members) *members = nullptr;
    std::vector<tag_t> found;
    if (const int status = hx::collectors::members(collector, &found); status != 0) return status;
    // Asking also writes: the stored set is brought in line with what the rules give now.
    refill(*row_of(collector), found);
    // No memory for the list: no members, never a count without a list.
    const int n = members ? hx::copy_to_block(found, members) : static_cast<int>(found.size());
    if (n_members) *n_members = n;
    return 0;
}

void* UI_SC_calloc(std::size_t count, std::size_t size) {
    hx::HostCall call(HX_CALL_SITE(__func__), count, size);
    // A programmed call gives null without allocating, so callers must be ready for a null block.
    if (call.programmed()) return nullptr;
    return SM_calloc(count, size);
}

void* UI_SC_alloc(std::size_t size) {
    hx::HostCall call(HX_CALL_SITE(__func__), size);
    if (call.programmed()) return nullptr;
    return SM_alloc(size);
}

void UI_SC_init_sc_data(UI_SC_data_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (data) *data = UI_SC_data_s{};
}

int UI_SC_enable_collectors(UI_SC_data_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return call.result<int>();
    // Keeps the address, not a copy, so later edits to the dialog's record apply directly. Passing
    // null leaves no dialog active.
    sc_collector_state().enabled = data;
    return 0;
}

int UI_SC_disable_collectors(QJUI_selection_s* selection) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection);
    if (call.programmed()) return call.result<int>();
    UI_SC_data_s* enabled = sc_collector_state().enabled;
    // A null selection ends whichever dialog is active; otherwise the active one must own that
    // selection. When it does not match, nothing changes and 0 is still returned.
    if (enabled && (selection == nullptr || enabled->selection == selection)) {
        // The final rules are copied to the reported fields on request, while the dialog's record
        // is still at hand.
        if (enabled->reported_rules) {
            enabled->reported_face_rule = enabled->face_rule;
            enabled->reported_curve_rule = enabled->curve_rule;
        }
        sc_collector_state().enabled = nullptr;
    }
    return 0;
}

int UI_SC_ask_toolbar_method(UI_SC_toolbar_method_data_s* method) {
    hx::HostCall call(HX_CALL_SITE(__func__), method);
    if (call.programmed()) return call.result<int>();
    if (method == nullptr) return SC_ERR_BAD_LIST;
    *method = hx::collectors::toolbar_shows();
    return 0;
}

int UI_SC_collector_ask_suggested_type(tag_t collector, int* type, void* reserved) {
    hx::HostCall call(HX_CALL_SITE(__func__), collector, type, reserved);
    if (call.programmed()) return call.result<int>();
    // A local value takes the answer, so the caller's variable stays untouched when the tag is not
    // a collector.
    int suggested = SC_RULE_SINGLE;
    if (const int status = hx::collectors::suggested_type(collector, &suggested); status != 0) return status;
    if (type) *type = suggested;
    return 0;
}

int UI_SC_ask_selection_list_from_rules(int n_rules, const SC_rule_s* rules, SEL_list_p list) {
    hx::HostCall call(HX_CALL_SITE(__func__), n_rules, rules, list);
    if (call.programmed()) return call.result<int>();
    if (list == nullptr) return SC_ERR_BAD_LIST;
    if (n_rules < 0 || (n_rules > 0 && rules == nullptr)) return SC_ERR_BAD_RULE;
    ListRules remembered;
    remembered.rules = copy_rules(n_rules, rules);
    // Check every rule before the list changes.
    for (Rule& rule : remembered.rules) {
        // Expanded one at a time to learn which members belong to which rule; a joint expansion
        // would lose that link.
        std::vector<Rule> one{rule};
        std::vector<tag_t> members;
        if (const int status = expand(one, &members); status != 0) return status;
        remembered.members.push_back(std::move(members));
    }
    for (const auto& members : remembered.members)
        for (tag_t m : members) {
            // Rules may overlap, and the list may already hold some objects. An object already
            // there is not added again, but it still counts among the rule's remembered members.
            if (SEL_find_in_list(list, m) >= 0) continue;
            SEL_selected_object_s record{};
            SEL_initialize_selected_object(&record, m, 0, 0);
            SEL_add_to_list(list, &record);
        }
    // With several rules, the seed of the last one becomes the answer of UI_SC_ask_seed_entity.
    if (n_rules > 0) sc_collector_state().last_seed = rules[n_rules - 1].seed;
    // Added behind whatever this list remembers from earlier fills, with rule and members at the
    // same index.
    auto& kept = sc_collector_state().lists[list];
    for (std::size_t i = 0; i < remembered.rules.size(); ++i) {
        kept.rules.push_back(remembered.rules[i]);
        kept.members.push_back(remembered.members[i]);
    }
    return 0;
}

int UI_SC_ask_rules_from_selection_list_1(SEL_list_p list, logical single_rules, int* n_rules, SC_rule_s** rules) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, single_rules, n_rules, rules);
    if (call.programmed()) return call.result<int>();
    if (n_rules) *n_rules = 0;
    if (rules) *rules = nullptr;
    if (list == nullptr) return SC_ERR_BAD_LIST;
    const std::vector<Rule> found = rules_of_list(list);
    if (n_rules) *n_rules = static_cast<int>(found.size());
    if (rules) *rules = export_rules(found);
    return 0;
}

int UI_SC_ask_rules_from_selection_list(SEL_list_p list, int* n_rules, SC_rule_s** rules) {
    return UI_SC_ask_rules_from_selection_list_1(list, true, n_rules, rules);
}

int UI_SC_replace_rules_from_selection_list(SEL_list_p list, tag_t collector, int option1, int option2, int option3) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, collector, option1, option2, option3);
    if (call.programmed()) return call.result<int>();
    if (list == nullptr) return SC_ERR_BAD_LIST;
    std::vector<Rule> found = rules_of_list(list);
    std::vector<SC_rule_s> r = records(found);
    // Passes through the public function, so this step makes a host call of its own and can be
    // programmed separately. Rules equal to the current ones leave the collector as it is.
    return SC_collector_set_rules(collector, static_cast<int>(r.size()), r.data(), nullptr);
}

tag_t UI_SC_create_collector_from_selection_list(SEL_list_p list, tag_t part, int option1, int option2, int option3) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, part, option1, option2, option3);
    if (call.programmed()) return call.result<tag_t>();
    if (list == nullptr) return NULL_TAG;
    std::vector<Rule> found = rules_of_list(list);
    std::vector<SC_rule_s> r = records(found);
    // An empty list gives no rules, which make_from refuses, so the result is NULL_TAG and not an
    // empty collector.
    SC_collector* collector = make_from(part, static_cast<int>(r.size()), r.data());
    return collector ? OM_ask_object_tag(collector) : NULL_TAG;
}

int UI_SC_ask_seed_entity(tag_t* entity, const double help_point[3], double point[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity, help_point, point);
    if (call.programmed()) return call.result<int>();
    const tag_t seed = sc_collector_state().last_seed;
    if (entity) *entity = seed;
    if (point) {
        const hx::entity::Entity* e = hx::entity::find(seed);
        // A face answers with its own stored point; for other seeds the caller's help point is
        // handed back, or zeros if there is none.
        if (e && e->type == ENTITY_TYPE_SOLID && e->subtype == ENTITY_SUBTYPE_FACE) {
            point[0] = e->point.x;
            point[1] = e->point.y;
            point[2] = e->point.z;
        } else {
            for (int i = 0; i < 3; ++i) point[i] = help_point ? help_point[i] : 0.0;
        }
    }
    // The outputs are filled even when there is no seed; the status tells the two cases apart.
    return seed == NULL_TAG ? SC_ERR_BAD_SEED : 0;
}

int UI_SC_process_tol_change(UI_SC_data_s* data, int n_objects, const tag_t* objects, int option, void* reserved,
                             double distance1, double distance2, double angle) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, n_objects, objects, option, reserved, distance1, distance2, angle);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return SC_ERR_BAD_LIST;
    data->distance_tolerance = distance1;
    data->chaining_tolerance = distance2;
    // A negative angle means keep the present one, while 0 is a real value and is stored. The two
    // distances are taken as they come.
    if (angle >= 0) data->angle_tolerance = angle;
    return 0;
}

namespace hx::collectors {

void set_last_seed(tag_t seed) { sc_collector_state().last_seed = seed; }

std::vector<tag_t> pick_members(const UI_SC_data_s& settings, tag_t object) {
    const hx::entity::Entity* e = hx::entity::find(object);
    const bool face = e && e->type == ENTITY_TYPE_SOLID && e->subtype == ENTITY_SUBTYPE_FACE;
    // The picked object chooses which setting applies: faces use the face rule, everything else
    // the curve rule.
    int type = face ? settings.face_rule : settings.curve_rule;
    // Rules that need an end or a boundary, and no rule at all, pick the object alone.
    if (type == 0 || type == SC_RULE_REGION_FACES || type == SC_RULE_FEATURE_FACES) type = face ? SC_RULE_FACES : SC_RULE_SINGLE;
    // A body rule takes the body of the picked face or edge.
    const bool body_rule = type == SC_RULE_BODY_FACES || type == SC_RULE_BODY_EDGES;
    // For a body rule, a picked face or edge is swapped for its body, while a picked body is
    // already the right seed.
    const tag_t seed = body_rule && e && e->type == ENTITY_TYPE_SOLID && e->subtype != ENTITY_SUBTYPE_BODY ? e->body : object;
    const SC_rule_s rule{type, seed, NULL_TAG, 0, settings.angle_tolerance, 0, nullptr};
    std::vector<tag_t> out;
    // Uses the filter of the settings passed in, not that of the active dialog. If the rule fails,
    // the pick still yields the object itself.
    if (hx::collectors::expand(1, &rule, settings.filter, settings.filter_data, &out) != 0) out = {object};
    // Remembers the object the user picked, even when the rule was seeded with its body.
    sc_collector_state().last_seed = object;
    return out;
}

int rules(tag_t collector, std::vector<SC_rule_s>* out) {
    out->clear();
    const CollectorRow* row = row_of(collector);
    if (row == nullptr) return SC_ERR_NOT_A_COLLECTOR;
    for (const Rule& rule : row->rules) {
        SC_rule_s record = rule.record;
        // Count and pointer are cleared together, so no record promises tags it does not carry.
        // Callers that need the boundaries use rules_with_boundaries.
        record.n_boundary = 0, record.boundary = nullptr;
        out->push_back(record);
    }
    return 0;
}

int joined_members(tag_t collector, std::vector<tag_t>* out) {
    out->clear();
    const CollectorRow* row = row_of(collector);
    if (row == nullptr) return SC_ERR_NOT_A_COLLECTOR;
    std::vector<Rule> rules = row->rules;
    // One level only: a joined rule among the members could name its own collector.
    for (const Rule& rule : rules)
        if (rule.record.type == SC_RULE_JOINED) return SC_ERR_BAD_RULE;
    std::vector<SC_rule_s> r = records(rules);
    // Expands without a filter, so the active dialog cannot change what a joined collector gives.
    // The rules are expanded together and a failure is returned, whereas members skips a rule that
    // fails.
    return hx::collectors::expand(static_cast<int>(r.size()), r.data(), nullptr, nullptr, out);
}

// The members follow the model: each rule expands on the model as it is
// now; a rule whose seed is gone gives nothing, the others still count.
int members(tag_t collector, std::vector<tag_t>* out) {
    out->clear();
    const CollectorRow* row = row_of(collector);
    if (row == nullptr) return SC_ERR_NOT_A_COLLECTOR;
    // Works on a copy because expand needs rules it can point into, and the stored row is
    // read-only.
    CollectorRow current = *row;
    // Removes duplicates across rules and keeps the order of first appearance: rules giving 5, 7
    // and then 7, 9 result in 5, 7, 9.
    std::unordered_set<tag_t> added;
    for (Rule& rule : current.rules) {
        std::vector<Rule> one{rule};
        std::vector<tag_t> part;
        if (expand(one, &part) == 0)
            for (tag_t m : part)
                if (added.insert(m).second) out->push_back(m);
    }
    return 0;
}

const UI_SC_data_s* enabled_settings() { return sc_collector_state().enabled; }

UI_SC_toolbar_method_data_s toolbar_shows() {
    UI_SC_toolbar_method_data_s shown{};
    const UI_SC_data_s* enabled = sc_collector_state().enabled;
    const int chosen = sc_collector_state().toolbar_rule;
    // A rule chosen on the toolbar fills both fields. Without one, `method` takes the dialog's
    // curve rule and `flags` its face rule, or 0 when no dialog is active.
    shown.method = chosen ? chosen : enabled ? enabled->curve_rule : 0;
    shown.flags = chosen ? chosen : enabled ? enabled->face_rule : 0;
    return shown;
}

// Suggests the type of the first rule, or a single rule for a collector that has none yet.
int suggested_type(tag_t collector, int* type) {
    const CollectorRow* row = row_of(collector);
    if (row == nullptr) return SC_ERR_NOT_A_COLLECTOR;
    *type = row->rules.empty() ? SC_RULE_SINGLE : row->rules.front().record.type;
    return 0;
}

void set_toolbar_rule(int rule) {
    // Stored before the callback runs, so a callback that asks what the toolbar shows gets the new
    // rule.
    sc_collector_state().toolbar_rule = rule;
    const UI_SC_data_s* enabled = sc_collector_state().enabled;
    if (enabled && enabled->rule_callback) enabled->rule_callback(enabled->rule_data);
}
}  // namespace hx::collectors
