// Sections: the curves of a string collected pick by pick, one rule per
// pick, listed end to end in chain order whatever order they were picked
// or made in.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "hxcore/om_object.h"
#include "hxcore/om_registry.h"
#include "hxcore/om_tag_set.h"
#include "hxmodel/cmcp.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxentity/entity.h"
#include "hxfeature/cmp_profile.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxdialog/mt_inspect.h"
#include "hxpartdoc/part.h"
#include "hxsteps/sc_collector.h"
#include "hxsteps/sc_collector_use.h"
#include "hxsteps/sc_end_grid.h"
#include "hxsteps/sc_section_input.h"
#include "hxsteps/sc_section_query.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"
#include "standin/model_table.h"
#include "standin/scripted_user.h"

// Keeps sections as rows in a logged table, each filed under the tag of a host object that carries
// no section data of its own. A row stores rules, not curves: the curves are worked out from the
// rules when asked for, put in chain order and cached under the row's serial. Every change to a
// stored row goes through store_section_row or append_rule, which give it a new serial; without
// that, an outdated order would be served. Picks arrive from a blocking loop, from a collection
// parked while a dialog is open, or through section_pick. Many entry points return a programmed
// result before they touch a section.
Norvik::OM::ClassId SC_section_c = 0;

namespace {

// A rule is resolved anew by rule_members each time it is needed, so a chain rule can bring other
// curves after the model changes although the rule itself stays the same.
struct SectionRule {
    int type = SC_RULE_SINGLE;
    tag_t seed = NULL_TAG;
    bool operator==(const SectionRule& other) const { return type == other.type && seed == other.seed; }
};

struct SectionRow {
    tag_t part = NULL_TAG;
    // Only chaining decides which curves join and how they are ordered. The distance and angle
    // tolerances are carried along through clones and copies and handed out by
    // SC_section_ask_tolerances.
    double distance = 0, chaining = 0, angle = 0;
    std::vector<SectionRule> rules;
    // A flag and not a turned rule list: chain_order applies it last, so the rules keep their
    // indices when the section is reversed.
    bool reversed = false;
    // Names what the row holds: every change of the row gives it a serial
    // never used before, so that an order worked out for one serial holds
    // for the row as long as it carries it (undo included). A pick that
    // only appended a rule keeps the serial it grew from.
    std::uint64_t serial = 0;
    // 0 when the last change was not an appended rule. It then matches no cached order, because a
    // cached order is used only when its serial is not 0.
    std::uint64_t appended_to = 0;
};

hx::model::LoggedTable<SectionRow>& sections() {
    static hx::model::LoggedTable<SectionRow> table;
    return table;
}

// A section lies in its part, as the host's own objects do.
const hx::part::OwnerRegistrar section_owner{[](tag_t object) {
    // A row alone is not enough: a tag that no longer leads to an object answers no part, even if
    // a row is still filed under it.
    const SectionRow* row = sections().find(object);
    return row != nullptr && TAG_ask_pointer_of_tag(object) != nullptr ? row->part : NULL_TAG;
}};

// Counts from 1, which leaves 0 free to mean "none" in appended_to and in OrderedSection. A reset
// clears the tables but not this counter, so serials from before the reset do not come back on new
// rows.
std::uint64_t next_section_serial() {
    static std::uint64_t serial = 0;
    return ++serial;
}

// Files a whole row, for changes other than one appended rule. Callers usually pass a changed copy
// of the stored row; the serial that came with the copy is replaced here, since the cached order
// of the old rules would otherwise still match. Clearing appended_to makes the next ordered() work
// the order out whole.
void store_section_row(tag_t section, SectionRow row, const std::string& what) {
    row.serial = next_section_serial();
    row.appended_to = 0;
    sections().put(section, std::move(row), what);
}

// One more rule at the end, as a pick adds it: the row changes in place and
// undo takes the rule off again, so that a pick costs the same however many
// rules the section holds (a copy of the row per pick made a section of a
// thousand picked curves grow with the square of the picks).
void append_rule(tag_t section, const SectionRule& rule) {
    static const std::string what = "section rules changed";
    const SectionRow* now = sections().find(section);
    if (now == nullptr) return;
    // The count before the append is all that the undo has to know, so the step holds a number and
    // not a copy of the rules.
    const std::size_t count = now->rules.size();
    sections().change_in_place(
        section,
        [&](SectionRow& row) {
            row.rules.push_back(rule);
            // The old serial has to be saved before the new one is drawn. A row with serial 7 ends
            // up with appended_to 7 and, say, serial 8, which tells ordered() that the order
            // cached for 7 lacks only the last rule.
            row.appended_to = row.serial;
            row.serial = next_section_serial();
        },
        [count](SectionRow& row) {
            // Cuts back to the old count only when the list is longer, so that resize can never
            // add default rules.
            if (row.rules.size() > count) row.rules.resize(count);
            // A serial of its own: the order is worked out again after the undo.
            row.serial = next_section_serial();
            row.appended_to = 0;
        },
        what);
}

// The builder each stored profile was built from.
std::map<const CM_profile*, tag_t>& profile_builders() {
    static std::map<const CM_profile*, tag_t> builders;
    return builders;
}

// Both tables go together: a builder entry left behind would lead from a profile pointer to a tag
// whose row is gone.
const hx::StateRegistrar reset_sections{"sections", [] {
                                            sections().clear();
                                            profile_builders().clear();
                                        }};

// The gate for the calls that take a section: the class is checked before the pointer is asked for
// its tag, and the answer is null for an object of another class as well as for a section without
// a row. The pointer leads into the table, so callers that change or create rows copy the row
// first.
const SectionRow* row_of(const SC_section* section) {
    if (!OM_check_ptr_class(section, SC_section_c)) return nullptr;
    return sections().find(OM_ask_object_tag(section));
}

tag_t tag_of(const SC_section* section) { return OM_ask_object_tag(section); }

using Point = std::array<double, 3>;

// The limit itself counts as near, so with a tolerance of 0 only equal points meet.
bool near(const Point& a, const Point& b, double tolerance) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]) <= tolerance;
}

// The live curves of the part joined end to end with `seed`, the seed first.
std::vector<tag_t> joined_curves(tag_t seed, tag_t part, double tolerance) {
    // Candidates are limited to the given part, but the seed is not checked against it: a seed
    // from another part is still returned, with the curves of this part that meet it.
    std::vector<tag_t> candidates;
    for (tag_t c : hx::skin::curves_with_points()) {
        const hx::entity::Entity* e = hx::entity::find(c);
        if (e && e->part == part && c != seed) candidates.push_back(c);
    }
    std::vector<tag_t> found{seed};
    // The list grows while it is walked: each curve found is later compared with the candidates
    // still left, which spreads the search along the whole chain. The index is needed because
    // push_back may move the vector's storage. A candidate is erased once found, so a closed loop
    // ends the search and no curve appears twice.
    for (std::size_t i = 0; i < found.size(); ++i) {
        for (auto it = candidates.begin(); it != candidates.end();) {
            if (hx::skin::curves_meet(found[i], *it, tolerance)) {
                found.push_back(*it);
                it = candidates.erase(it);
            } else {
                ++it;
            }
        }
    }
    return found;
}

// Whether a rule of a curve or edge seed brings the seed alone: every rule
// but a chain or tangent chain of curves (the curve rules of a selection bar
// come as its own bits, and pick the seed).
bool brings_seed_alone(const SectionRule& rule) {
    // For a chain or tangent rule the seed's entity is read without a null test, so callers must
    // first know that the seed is a live curve or edge, as rule_members and append_loose do with
    // is_curve_or_edge. Other rule types are decided before the entity is looked up.
    return (rule.type != SC_RULE_CHAIN && rule.type != SC_RULE_TANGENT) ||
           hx::entity::find(rule.seed)->type == ENTITY_TYPE_SOLID;
}

// A section string may also be a single point: its rule brings the point.
bool is_point(tag_t object) {
    const hx::entity::Entity* e = hx::entity::find(object);
    return e != nullptr && e->type == ENTITY_TYPE_POINT;
}

// Resolves one rule into what it brings now, the seed first. A seed that is neither a point nor a
// curve or edge, for instance one that is gone, brings nothing, while its rule stays in the row
// and keeps its index. Of the row only the part and the chaining tolerance are read, so it may be
// called while the row's rules are being erased.
std::vector<tag_t> rule_members(const SectionRow& row, const SectionRule& rule) {
    if (is_point(rule.seed)) return {rule.seed};
    if (!hx::entity::is_curve_or_edge(rule.seed)) return {};
    if (!brings_seed_alone(rule)) return joined_curves(rule.seed, row.part, row.chaining);
    return {rule.seed};
}

// The members' ends, filed by where they lie (members without ends are
// not filed), with each member's ends by its place among the members.
struct MemberEnds {
    // The grid files each member's index twice, once per end. The indices mean places in the
    // vector given to the constructor, so walk must be handed that same vector in the same order.
    hx::collectors::EndGrid grid;
    std::vector<std::optional<std::pair<Point, Point>>> ends;
    MemberEnds(const std::vector<tag_t>& members, double tolerance) : grid(tolerance) {
        ends.resize(members.size());
        for (std::size_t i = 0; i < members.size(); ++i) {
            Point s, e;
            if (!hx::skin::curve_ends(members[i], &s, &e)) continue;
            ends[i] = std::make_pair(s, e);
            grid.add(s, i);
            grid.add(e, i);
        }
    }
};

// Walks from the point along the members not yet taken: at each step the
// first member (in the members' order) that starts or ends there, with the
// sense it runs away from the point. Only the ends around the point are
// looked at, so a walk along a chain costs the same per curve however long
// the chain is.
std::vector<std::pair<tag_t, int>> walk(const std::vector<tag_t>& members, const MemberEnds& filed,
                                        std::unordered_set<tag_t>& taken, Point at, double tolerance) {
    std::vector<std::pair<tag_t, int>> path;
    for (;;) {
        // members.size() stands for "none found". The grid may report the ends around the point in
        // any order, so the lowest free index is kept; this makes a fork go to the member whose
        // rule came first.
        std::size_t first = members.size();
        filed.grid.near(at, [&](std::size_t i, const Point&) {
            if (i < first && !taken.count(members[i])) first = i;
            return true;
        });
        if (first == members.size()) return path;
        // The optional is known to be filled here: only members with ends were added to the grid,
        // and the index came from it.
        const auto& [s, e] = *filed.ends[first];
        // The start is tested first, so a closed curve, whose two ends both lie at the point, gets
        // sense 1. Then the walk goes on from the opposite end.
        if (near(s, at, tolerance)) {
            path.emplace_back(members[first], 1);
            at = e;
        } else {
            path.emplace_back(members[first], -1);
            at = s;
        }
        // Each round takes one member more, so the loop ends even on a closed chain. The set is
        // shared with the caller, which keeps the second walk from using a curve of the first.
        taken.insert(members[first]);
    }
}

// The members in chain order: the curves behind the seed (walking back from
// its start), the seed, the curves ahead of it; members joined to none of
// them follow in rule order.
std::vector<std::pair<tag_t, int>> chain_order(const SectionRow& row) {
    // A curve brought by several rules is listed once, at the place of the first rule that brings
    // it. That order matters below: the first member becomes the seed, and the others settle forks
    // and the order of loose curves.
    std::vector<tag_t> members;
    std::unordered_set<tag_t> seen;
    for (const SectionRule& rule : row.rules)
        for (tag_t m : rule_members(row, rule))
            if (seen.insert(m).second) members.push_back(m);
    std::vector<std::pair<tag_t, int>> out;
    if (members.empty()) return out;
    const tag_t seed = members.front();
    std::unordered_set<tag_t> taken{seed};
    const MemberEnds filed(members, row.chaining);
    if (filed.ends.front()) {
        const auto& [s, e] = *filed.ends.front();
        // Walking back gives the curves from the seed outwards, with senses that run away from it,
        // so both the order and the senses are turned. With the seed from x=1 to x=2 and A from
        // x=0 to x=1, the walk from x=1 meets A at its end and yields -1; turned, A comes before
        // the seed with sense 1.
        std::vector<std::pair<tag_t, int>> behind = walk(members, filed, taken, s, row.chaining);
        for (auto it = behind.rbegin(); it != behind.rend(); ++it) out.emplace_back(it->first, -it->second);
        out.emplace_back(seed, 1);
        // The backward walk has already taken all it could reach. In a closed loop of A (the
        // seed), B and C it goes from A's start through C to B, nothing is left for this walk, and
        // the order is B, C, A.
        for (const auto& step : walk(members, filed, taken, e, row.chaining)) out.push_back(step);
    } else {
        out.emplace_back(seed, 1);
    }
    // The insert is also the test: what a walk took is skipped, and what remains gets sense 1,
    // since nothing tells which way a loose curve runs.
    for (tag_t m : members)
        if (taken.insert(m).second) out.emplace_back(m, 1);
    // Turning a list end to end also turns each curve: A with sense 1 followed by B with sense 1
    // becomes B with -1 followed by A with -1.
    if (row.reversed) {
        std::reverse(out.begin(), out.end());
        for (auto& entry : out) entry.second = -entry.second;
    }
    return out;
}

// A section's chain order as last worked out, with what it was worked out
// from. A pick asks for it several times (the step item, the command's
// callback, its preview), so it is worked out again only when the section's
// rules, a curve's geometry or an entity changed since; a pick that adds one
// curve touching no end of the section's curves only puts it after the
// others, as working it out again would.
struct OrderedSection {
    // 0 marks an entry that was just created by the map lookup and has no order yet; row serials
    // start at 1.
    std::uint64_t serial = 0;  // of the row it was worked out for
    bool reversed = false;
    double chaining = 0;
    // The revisions of the curve geometry and of the entities when the order was worked out. They
    // are needed beside the serial because chain rules and curve ends depend on the model, which
    // can change while the row does not.
    std::uint64_t geometry = 0, entities = 0;
    std::vector<std::pair<tag_t, int>> list;
    std::unordered_set<tag_t> members;
    hx::collectors::EndGrid ends{0};  // both ends of each member that has them
};

// Filed by section tag. Deleting a section leaves its entry here, which does no harm to a later
// section under the same tag: that one's row has another serial, so the old order does not match.
std::unordered_map<tag_t, OrderedSection>& ordered_sections() {
    static std::unordered_map<tag_t, OrderedSection> cache;
    return cache;
}

const hx::StateRegistrar reset_ordered_sections{"section orders", [] { ordered_sections().clear(); }};

// Rebuilds the member set and the grid from the list. The grid has to be made anew since it takes
// its tolerance when it is constructed. The 0 filed with each end is a filler, because only the
// presence of a near end is asked for.
void remember_members(OrderedSection& cached) {
    cached.members.clear();
    cached.ends = hx::collectors::EndGrid(cached.chaining);
    for (const auto& entry : cached.list) {
        cached.members.insert(entry.first);
        Point s, e;
        if (!hx::skin::curve_ends(entry.first, &s, &e)) continue;
        cached.ends.add(s, 0);
        cached.ends.add(e, 0);
    }
}

// Puts the added rule's curve after the others; false when it may join
// them, so that the order must be worked out whole.
bool append_loose(OrderedSection& cached, const SectionRule& added) {
    // Without a list there is no seed to stand behind, and the first curve must become the seed
    // through the whole calculation.
    if (cached.list.empty()) return false;
    if (!hx::entity::is_curve_or_edge(added.seed)) return true;  // the rule brings nothing
    // A chain rule may bring many curves, also some that join members already listed, so it is
    // left to the whole calculation.
    if (!brings_seed_alone(added)) return false;
    if (cached.members.count(added.seed)) return true;  // nothing new
    Point s, e;
    if (hx::skin::curve_ends(added.seed, &s, &e)) {
        // Both ends are tested before either is added. Otherwise a curve whose own ends lie
        // together would find itself, and a false answer would leave its ends in the grid.
        if (cached.ends.any_near(s) || cached.ends.any_near(e)) return false;
        cached.ends.add(s, 0);
        cached.ends.add(e, 0);
    }
    // Matches what chain_order does with a loose curve: it goes last with sense 1 and the reversal
    // then carries it to the front with sense -1. So a reversed list B, A that gains C becomes C,
    // B, A.
    if (cached.reversed)
        cached.list.insert(cached.list.begin(), {added.seed, -1});
    else
        cached.list.emplace_back(added.seed, 1);
    cached.members.insert(added.seed);
    return true;
}

// The one way to the chain order. It answers the cached list if neither row nor model changed,
// extends it if exactly one rule was appended since, and works it out whole otherwise. The
// returned reference leads into the cache and its content changes when the same section is ordered
// again after a change, so a caller that wants to alter the list must copy it.
const std::vector<std::pair<tag_t, int>>& ordered(tag_t section, const SectionRow& row) {
    OrderedSection& cached = ordered_sections()[section];
    const std::uint64_t geometry = hx::skin::geometry_revision(), entities = hx::entity::revision();
    const bool same_model = cached.serial != 0 && cached.geometry == geometry && cached.entities == entities;
    if (same_model && cached.serial == row.serial) return cached.list;
    // Only one step is bridged. With 7 cached, a row with appended_to 7 and serial 8 can be
    // extended, but after a second pick the row says appended_to 8 and no longer matches 7.
    // Section_pick orders the section before each added pick, so in a run of such picks the cache
    // is at most one rule behind.
    if (same_model && row.appended_to == cached.serial && !row.rules.empty() &&
        append_loose(cached, row.rules.back())) {
        cached.serial = row.serial;
        return cached.list;
    }
    cached.serial = row.serial;
    // Reversal and tolerance are kept with the order because append_loose and remember_members see
    // only the cache entry, not the row.
    cached.reversed = row.reversed;
    cached.chaining = row.chaining;
    cached.geometry = geometry;
    cached.entities = entities;
    cached.list = chain_order(row);
    remember_members(cached);
    return cached.list;
}

// The ordered() call is made for its effect: it brings the cache entry up to date, and only then
// may the member set be asked.
bool is_member(tag_t section, const SectionRow& row, tag_t object) {
    ordered(section, row);
    return ordered_sections()[section].members.count(object) > 0;
}

// The object must exist first, since its tag is the key of the row. Callers that need rules or the
// reversed flag store a second row afterwards. The part is not checked here.
SC_section* make_section(tag_t part, double distance, double chaining, double angle) {
    auto* section = static_cast<SC_section*>(OM_create_object(SC_section_c));
    store_section_row(tag_of(section), SectionRow{part, distance, chaining, angle, {}, false}, "section created");
    return section;
}

}  // namespace

struct SectionAccess {
    // Constructs the section in memory that the caller supplies, which must be at least as large
    // as the size function below answers.
    static Norvik::OM::Object* build(void* memory, int memoryType, void* context) {
        return memory ? new (memory) SC_section(memoryType, context) : nullptr;
    }
    static std::uint64_t size(void*) { return sizeof(SC_section); }
    static void register_class() {
        hx::om::ClassSpec spec;
        spec.name = "SC_section";
        spec.id_cell = &SC_section_c;
        spec.code = 0x80003402;
        spec.parent = "Norvik::OM::TaggedObject";
        spec.schema = "SC";
        spec.construct = &build;
        spec.size = &size;
        hx::om::register_class(std::move(spec));
    }
};

namespace {
// A dummy value whose initialiser registers the class when the program loads; the comma expression
// turns the void call into a bool.
const bool section_class_registered = (SectionAccess::register_class(), true);
}  // namespace

SC_section::SC_section(int memoryType, void* context) : TaggedObject(memoryType, context) {}

// The row is erased first, while the object can still be asked for its tag; the base class then
// tears down the rest.
void SC_section::cascade_destroy() {
    sections().erase(OM_ask_object_tag(this), "section deleted");
    TaggedObject::cascade_destroy();
}

// Takes the part as given, whereas the two create_section calls below answer NULL_TAG when
// find_part does not know it.
SC_section* SC_sectionFactory::object(tag_t part, double distance_tolerance, double chaining_tolerance,
                                      double angle_tolerance) {
    hx::HostCall call(HX_CALL_SITE("SC_sectionFactory::object"), part, distance_tolerance, chaining_tolerance, angle_tolerance);
    return make_section(part, distance_tolerance, chaining_tolerance, angle_tolerance);
}

Norvik::OM::ClassId SC_sectionFactory::section_class() { return SC_section_c; }

SC_section* SC_sectionFactory::clone(const SC_section* section) {
    hx::HostCall call(HX_CALL_SITE("SC_sectionFactory::clone"), section);
    const SectionRow* row = row_of(section);
    if (row == nullptr) return nullptr;
    // The row is copied out before make_section, which puts a new row into the same table and
    // could leave the pointer dangling. The clone keeps part, tolerances, rules and reversal, and
    // gets a serial of its own.
    const SectionRow copy = *row;
    SC_section* made = make_section(copy.part, copy.distance, copy.chaining, copy.angle);
    store_section_row(tag_of(made), copy, "section cloned");
    return made;
}

namespace {
// A new section of a live part; none for another tag.
tag_t section_in_part(tag_t part, double distance_tolerance, double chaining_tolerance, double angle_tolerance) {
    if (!hx::part::find_part(part)) return NULL_TAG;
    return tag_of(make_section(part, distance_tolerance, chaining_tolerance, angle_tolerance));
}
}  // namespace

tag_t JA_SECTION_COLLECTION_create_section(tag_t part, double distance_tolerance, double chaining_tolerance,
                                           double angle_tolerance) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, distance_tolerance, chaining_tolerance, angle_tolerance);
    if (call.programmed()) return call.result<tag_t>();
    return section_in_part(part, distance_tolerance, chaining_tolerance, angle_tolerance);
}

tag_t JAX_SECTION_COLLECTION_create_section(tag_t part, double distance_tolerance, double chaining_tolerance,
                                            double angle_tolerance) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, distance_tolerance, chaining_tolerance, angle_tolerance);
    if (call.programmed()) return call.result<tag_t>();
    return section_in_part(part, distance_tolerance, chaining_tolerance, angle_tolerance);
}

int CMP_get_cvrs_and_direction_from_section_builder(tag_t section, int option, double distance_tolerance,
                                                    double angle_tolerance, void* reserved_1, tag_t* start,
                                                    int* direction, void* reserved_2, void* reserved_3, int* count,
                                                    tag_t** curves, void* reserved_4, void* reserved_5,
                                                    void* reserved_6) {
    hx::HostCall call(HX_CALL_SITE(__func__), section, option, distance_tolerance, angle_tolerance, reserved_1, start,
                      direction, reserved_2, reserved_3, count, curves, reserved_4, reserved_5, reserved_6);
    if (call.programmed()) return call.result<int>();
    std::vector<tag_t> members;
    // The outputs are written only after every check and the allocation have passed, so a failed
    // call leaves them as they were. Running out of memory gives the same code as a tag that is no
    // section.
    if (start == nullptr || direction == nullptr || count == nullptr || curves == nullptr ||
        hx::collectors::section_entities(section, &members) != 0)
        return SC_ERR_NOT_A_COLLECTOR;
    tag_t* block = nullptr;
    if (!members.empty()) {
        block = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * members.size()));
        if (block == nullptr) return SC_ERR_NOT_A_COLLECTOR;
        std::copy(members.begin(), members.end(), block);
    }
    *start = members.empty() ? NULL_TAG : members.front();
    *direction = 1;
    *count = static_cast<int>(members.size());
    *curves = block;
    return 0;
}

void UI_SC_init_section_data(UI_SC_section_data_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (data) *data = UI_SC_section_data_s{};
}

namespace {

// A collection started inside an item dialog: the dialog's event loop hands
// it the user's picks and answers until it is completed, left or replaced.
struct PendingCollection {
    // Kept from the call that started the collection; picks and answers are handled without
    // reading it.
    QJUI_selection_s* selection = nullptr;
    SC_section* section = nullptr;
    tag_t tag = NULL_TAG;  // the section's: a deleted section ends the collection
    UI_SC_section_changed_cb_t changed = nullptr;
    UI_SC_section_complete_cb_t complete = nullptr;
    void* client_data = nullptr;
    // Compared with the current count in take(): as soon as a dialog was opened or closed since,
    // the collection is dropped.
    std::size_t depth = 0;  // dialogs open when it started
};

// There is at most one parked collection, so starting another replaces it without calling the
// first one's callbacks.
std::optional<PendingCollection>& pending() {
    static std::optional<PendingCollection> collection;
    return collection;
}

const hx::StateRegistrar reset_pending{"pending section collection", [] { pending().reset(); }};

const char* const kWaiting = "section collection waits for curves, edges, points or an answer";

// One pick or deselect of the user: a rule per picked curve, edge or point
// under the enabled settings' curve rule, or the rule that brought a deselected one in.
void take_picks(SC_section* section, UI_SC_section_changed_cb_t changed, void* client_data,
                const hx::SelectAction& s) {
    // All objects are checked before the row is touched, so that one wrong object does not leave
    // the others half picked.
    for (tag_t object : s.objects)
        if (!hx::entity::is_curve_or_edge(object) && !is_point(object))
            hx::user().refuse(s, "a section takes curves, edges and points");
    // The caller must have made sure that the section has a row, because the pointer is read here
    // without a test.
    SectionRow row = *row_of(section);
    const UI_SC_data_s* settings = hx::collectors::enabled_settings();
    // No enabled settings, or settings with a curve rule of 0, mean that each pick brings just its
    // own curve.
    const int rule = settings && settings->curve_rule ? settings->curve_rule : SC_RULE_SINGLE;
    for (tag_t object : s.objects) {
        // Asks whether a rule brings the object, not whether it is its seed. Deselecting B from a
        // chain seeded at A therefore removes the whole rule, and A goes with it.
        auto holds = [&](const SectionRule& r) {
            const std::vector<tag_t> m = rule_members(row, r);
            return std::find(m.begin(), m.end(), object) != m.end();
        };
        if (s.deselect)
            row.rules.erase(std::remove_if(row.rules.begin(), row.rules.end(), holds), row.rules.end());
        else if (std::none_of(row.rules.begin(), row.rules.end(), holds))
            row.rules.push_back({rule, object});
    }
    // One store for the whole action, made before the callback so that the callback finds the new
    // members. The row is stored and the callback called even if no rule changed.
    store_section_row(tag_of(section), row, "section rules changed");
    if (changed) changed(section, nullptr, !s.deselect, client_data);
}

void report_complete(SC_section* section, UI_SC_section_complete_cb_t complete, void* client_data) {
    hx::journal().add_event("section.complete", std::to_string(tag_of(section)));
    if (complete) complete(nullptr, client_data);
}

}  // namespace

namespace hx::section_collection {

// Offers an action to the parked collection and answers whether it was used up; on false the
// action is still the caller's to handle.
bool take(const hx::Action& action) {
    std::optional<PendingCollection>& p = pending();
    // Drops a collection that has lost its ground: the number of open dialogs changed, the tag no
    // longer leads to the same section object, or the row is gone. Past this point take_picks can
    // count on a row.
    if (p && (p->depth != hx::dialog::open_count() || TAG_ask_pointer_of_tag(p->tag) != p->section ||
              row_of(p->section) == nullptr))
        p.reset();
    if (!p) return false;
    if (auto* a = dynamic_cast<const hx::AnswerAction*>(&action); a && a->code >= 1 && a->code <= 3) {
        const PendingCollection done = *p;
        // Cleared before the callback runs: the callback may start a new collection, and a reset
        // after it would throw that one away. Codes 1 and 2 end the collection without a report,
        // code 3 reports it complete.
        p.reset();
        if (a->code == 3) report_complete(done.section, done.complete, done.client_data);
        return true;
    }
    auto* s = dynamic_cast<const hx::SelectAction*>(&action);
    // A selection that names a dialog item is meant for that item and is passed on.
    if (s == nullptr || !s->item.empty()) return false;
    // Works on a copy, because the changed callback may disable or replace the collection while it
    // is being served.
    const PendingCollection current = *p;
    take_picks(current.section, current.changed, current.client_data, *s);
    return true;
}

}  // namespace hx::section_collection

int UI_SC_complete_section(QJUI_selection_s* selection, SC_section* section, UI_SC_section_changed_cb_t changed,
                           int flag, UI_SC_section_complete_cb_t complete, void* client_data) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection, section, changed, flag, complete, client_data);
    if (call.programmed()) return call.result<int>();
    if (row_of(section) == nullptr) return SC_ERR_NOT_A_COLLECTOR;
    // With a dialog open this call must not wait, since the dialog's own loop reads the user's
    // actions. It parks the collection and returns 0 at once; here 0 means started, not completed.
    if (hx::dialog::open_count() > 0) {
        pending() = PendingCollection{selection,   section,     tag_of(section), changed,
                                      complete,    client_data, hx::dialog::open_count()};
        return 0;
    }
    for (;;) {
        std::unique_ptr<hx::Action> action = hx::user().next(kWaiting);
        // Codes 1 and 2 are returned as they are, without the complete callback. Code 3 reports
        // and is turned into 0.
        if (auto* a = dynamic_cast<hx::AnswerAction*>(action.get()); a && a->code >= 1 && a->code <= 3) {
            if (a->code != 3) return a->code;
            report_complete(section, complete, client_data);
            return 0;
        }
        auto* s = dynamic_cast<hx::SelectAction*>(action.get());
        // The line after the test reads through s, so this relies on refuse not returning.
        if (s == nullptr) hx::user().refuse(*action, kWaiting);
        take_picks(section, changed, client_data, *s);
    }
}

// Shows nothing itself: the answer only tells whether the section exists. UI_SC_section_hide works
// the same way.
int UI_SC_section_show(SC_section* section, logical with_direction) {
    hx::HostCall call(HX_CALL_SITE(__func__), section, with_direction);
    if (call.programmed()) return call.result<int>();
    return row_of(section) ? 0 : SC_ERR_NOT_A_COLLECTOR;
}

int UI_SC_section_hide(SC_section* section, logical erase) {
    hx::HostCall call(HX_CALL_SITE(__func__), section, erase);
    if (call.programmed()) return call.result<int>();
    return row_of(section) ? 0 : SC_ERR_NOT_A_COLLECTOR;
}

int UI_SC_disable_section(SC_section* section) {
    hx::HostCall call(HX_CALL_SITE(__func__), section);
    if (call.programmed()) return call.result<int>();
    // Ends a parked collection without its complete callback. The section and its rules stay as
    // they are.
    if (pending() && pending()->section == section) pending().reset();
    // The condition groups as (null or has a row), so a null section is answered with 0 and only a
    // pointer that is not a section fails.
    return section == nullptr || row_of(section) ? 0 : SC_ERR_NOT_A_COLLECTOR;
}

// A failure answers 1: the rule type of a section without rules.
const hx::AnswersOnFailure UI_SC_section_ask_suggested_type_on_failure{"UI_SC_section_ask_suggested_type", 1};

int UI_SC_section_ask_suggested_type(SC_section* section, int* type, int* flag1, int* flag2, void* reserved1,
                                     void* reserved2) {
    hx::HostCall call(HX_CALL_SITE(__func__), section, type, flag1, flag2, reserved1, reserved2);
    if (call.programmed()) return call.result<int>();
    const SectionRow* row = row_of(section);
    if (row == nullptr) return SC_ERR_NOT_A_COLLECTOR;
    // The first rule speaks for the whole section, whatever types follow it.
    if (type) *type = row->rules.empty() ? SC_RULE_SINGLE : row->rules.front().type;
    if (flag1) *flag1 = 0;
    if (flag2) *flag2 = 0;
    return 0;
}

int SC_section_ask_entities(SC_section* section, int* n_entities, tag_t** entities, int** senses) {
    hx::HostCall call(HX_CALL_SITE(__func__), section, n_entities, entities, senses);
    if (call.programmed()) return call.result<int>();
    // The outputs are cleared before any check, so a failed call or an empty section leaves a
    // count of 0 and null lists. Each output may be left out by passing null.
    if (n_entities) *n_entities = 0;
    if (entities) *entities = nullptr;
    if (senses) *senses = nullptr;
    const SectionRow* row = row_of(section);
    if (row == nullptr) return SC_ERR_NOT_A_COLLECTOR;
    const auto& list = ordered(tag_of(section), *row);
    if (list.empty()) return 0;
    // The two lists run in parallel: senses[i] is 1 when entities[i] runs along the section from
    // its start to its end and -1 when it runs against it. They are separate blocks and pass to
    // the caller.
    tag_t* made_entities = entities ? static_cast<tag_t*>(SM_alloc(list.size() * sizeof(tag_t))) : nullptr;
    int* made_senses = senses ? static_cast<int*>(SM_alloc(list.size() * sizeof(int))) : nullptr;
    // Without memory for a list the section answers none, never a count without its list.
    if ((entities && made_entities == nullptr) || (senses && made_senses == nullptr)) {
        SM_free(made_entities);
        SM_free(made_senses);
        return SC_ERR_BAD_LIST;
    }
    if (n_entities) *n_entities = static_cast<int>(list.size());
    if (entities) *entities = made_entities;
    if (senses) *senses = made_senses;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (entities) (*entities)[i] = list[i].first;
        if (senses) (*senses)[i] = list[i].second;
    }
    return 0;
}

int SC_section_reverse(SC_section* section) {
    hx::HostCall call(HX_CALL_SITE(__func__), section);
    if (call.programmed()) return call.result<int>();
    const SectionRow* row = row_of(section);
    if (row == nullptr) return SC_ERR_NOT_A_COLLECTOR;
    // Works on a copy so that the change goes through the table as a whole row with a new serial.
    // Reversing twice gives the old order again, though it is worked out anew each time.
    SectionRow turned = *row;
    turned.reversed = !turned.reversed;
    store_section_row(tag_of(section), turned, "section reversed");
    return 0;
}

namespace {
// An object without an entry in the map stands for itself, so a copy keeps its link to things that
// were not copied. NULL_TAG is not looked up and stays NULL_TAG.
tag_t partner(Norvik::OM_tag_map* map, tag_t object) {
    const tag_t mapped = object != NULL_TAG ? OM_lookup_in_tag_map(map, object) : NULL_TAG;
    return mapped != NULL_TAG ? mapped : object;
}

tag_t copy_collector_through_map(tag_t collector, Norvik::OM_tag_map* map, tag_t part) {
    int n_rules = 0;
    SC_rule_s* rules = nullptr;
    if (SC_collector_ask_rules(collector, &n_rules, &rules) != 0) return NULL_TAG;
    // Sized once and never grown, because the rules are given pointers into the inner vectors.
    // These end with this function, so from_rules must take their content during the call.
    std::vector<std::vector<tag_t>> boundaries(static_cast<std::size_t>(n_rules));
    for (int i = 0; i < n_rules; ++i) {
        SC_rule_s& rule = rules[i];
        rule.seed = partner(map, rule.seed);
        rule.end = partner(map, rule.end);
        auto& boundary = boundaries[static_cast<std::size_t>(i)];
        // Every boundary object gets exactly one partner, so the rule's n_boundary still holds for
        // the new list.
        for (int b = 0; b < rule.n_boundary; ++b) boundary.push_back(partner(map, rule.boundary[b]));
        rule.boundary = boundary.empty() ? nullptr : boundary.data();
    }
    SC_collector* copy = SC_collectorFactory::from_rules(part, n_rules, rules);
    SM_free(rules);
    return copy != nullptr ? OM_ask_object_tag(copy) : NULL_TAG;
}

tag_t copy_section_through_map(tag_t section, Norvik::OM_tag_map* map, tag_t part) {
    const SectionRow* row = row_of(static_cast<const SC_section*>(TAG_ask_pointer_of_tag(section)));
    if (row == nullptr) return NULL_TAG;
    SectionRow copy = *row;
    // The part is replaced as well as the seeds: a chain rule looks for joined curves in the row's
    // part, so the copy grows its chains among the curves of the target part. Tolerances and
    // reversal are kept.
    copy.part = part;
    for (SectionRule& rule : copy.rules) rule.seed = partner(map, rule.seed);
    SC_section* made = make_section(part, copy.distance, copy.chaining, copy.angle);
    store_section_row(tag_of(made), copy, "section copied");
    return tag_of(made);
}
}  // namespace

tag_t SC_copy_through_closure(tag_t intent, Norvik::CMCP_closure* closure, tag_t part) {
    hx::HostCall call(HX_CALL_SITE(__func__), intent, closure, part);
    if (call.programmed()) return call.result<tag_t>();
    if (closure == nullptr || closure->map == nullptr || !hx::part::find_part(part)) return NULL_TAG;
    tag_t copy = NULL_TAG;
    if (OM_check_tag_class(intent, SC_collector_c))
        copy = copy_collector_through_map(intent, closure->map, part);
    else if (OM_check_tag_class(intent, SC_section_c))
        copy = copy_section_through_map(intent, closure->map, part);
    // The closure's sets are filled only after a copy was made, so they do not name an intent that
    // failed. Either set may be missing.
    if (copy == NULL_TAG) return NULL_TAG;
    if (closure->sources != nullptr) OM_insert_into_tag_set(closure->sources, intent);
    if (closure->copies != nullptr) OM_insert_into_tag_set(closure->copies, copy);
    return copy;
}

int SC_map_sc(tag_t intent, Norvik::OM_tag_map* map, tag_t* mapped) {
    hx::HostCall call(HX_CALL_SITE(__func__), intent, map, mapped);
    if (mapped) *mapped = NULL_TAG;
    if (call.programmed()) return call.result<int>();
    // The copy goes into the work part, as this call has no part argument; without a live work
    // part it fails.
    const tag_t work = CONTEXT_ask_work_part();
    if (map == nullptr || mapped == nullptr || !hx::part::find_part(work)) return SC_ERR_NOT_A_COLLECTOR;
    tag_t copy = NULL_TAG;
    if (OM_check_tag_class(intent, SC_collector_c))
        copy = copy_collector_through_map(intent, map, work);
    else if (OM_check_tag_class(intent, SC_section_c))
        copy = copy_section_through_map(intent, map, work);
    if (copy == NULL_TAG) return SC_ERR_NOT_A_COLLECTOR;
    *mapped = copy;
    return 0;
}

int UI_SC_collector_enable_section(QJUI_selection_s* selection, SC_section* section) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), selection, section);
}

// Accepts the same kinds of object as take_picks. The tolerance is recorded but takes no part in
// the answer.
logical UI_SC_section_filter_candidate(tag_t candidate, double distance_tolerance) {
    hx::HostCall call(HX_CALL_SITE(__func__), candidate, distance_tolerance);
    if (call.programmed()) return call.result<logical>();
    return hx::entity::is_curve_or_edge(candidate) || is_point(candidate);
}

namespace Norvik::SI {
logical AreNegatedEntitiesSame(tag_t collector, SEL_list_p list) {
    hx::HostCall call(HX_CALL_SITE(__func__), collector, list);
    if (call.programmed()) return call.result<logical>();
    return true;
}
}  // namespace Norvik::SI

namespace hx::collectors {
// The tolerances come in the order distance, chaining, angle. Objects become single rules without
// a check; one that is no curve, edge or point keeps a rule that brings nothing.
SC_section* new_section(tag_t part, const double tolerances[3], const std::vector<tag_t>& objects, bool reversed) {
    SC_section* section = make_section(part, tolerances[0], tolerances[1], tolerances[2]);
    SectionRow row = *row_of(section);
    for (tag_t object : objects) row.rules.push_back({SC_RULE_SINGLE, object});
    row.reversed = reversed;
    store_section_row(tag_of(section), row, "section rules changed");
    return section;
}

// The list is cleared first, so it is empty on failure. The senses are dropped; for a reversed
// section the order is already the turned one.
int section_entities(tag_t section, std::vector<tag_t>* out) {
    out->clear();
    const auto* object = static_cast<const SC_section*>(TAG_ask_pointer_of_tag(section));
    const SectionRow* row = row_of(object);
    if (row == nullptr) return SC_ERR_NOT_A_COLLECTOR;
    for (const auto& entry : ordered(section, *row)) out->push_back(entry.first);
    return 0;
}
}  // namespace hx::collectors

int SC_section_ask_seed_curves(SC_section* section, tag_t seed, int* n_curves, tag_t** curves) {
    hx::HostCall call(HX_CALL_SITE(__func__), section, seed, n_curves, curves);
    if (n_curves) *n_curves = 0;
    if (curves) *curves = nullptr;
    if (call.programmed()) return call.result<int>();
    const SectionRow* row = row_of(section);
    if (row == nullptr) return SC_ERR_NOT_A_COLLECTOR;
    for (const SectionRule& rule : row->rules) {
        // Only the first rule with this seed is answered, in the rule's own order with the seed
        // first, not in chain order. A seed that no rule has gives 0 curves and still status 0.
        if (rule.seed != seed) continue;
        const std::vector<tag_t> members = rule_members(*row, rule);
        const int n = hx::copy_to_block(members, curves);
        if (n_curves) *n_curves = n;
        break;
    }
    return 0;
}

// A failure answers -1: no rule gives it.
const hx::AnswersOnFailure SC_section_ask_rule_of_entity_on_failure{"SC_section_ask_rule_of_entity", -1};

int SC_section_ask_rule_of_entity(SC_section* section, tag_t entity, int* rule) {
    hx::HostCall call(HX_CALL_SITE(__func__), section, entity, rule);
    if (rule) *rule = -1;
    if (call.programmed()) return call.result<int>();
    const SectionRow* row = row_of(section);
    if (row == nullptr) return SC_ERR_NOT_A_COLLECTOR;
    // The index counts from 0 and the first rule that brings the entity wins: if rule 0 is a chain
    // over A and B and rule 1 is B alone, B answers 0. An entity that no rule brings leaves -1
    // with status 0.
    for (std::size_t i = 0; i < row->rules.size(); ++i) {
        const std::vector<tag_t> members = rule_members(*row, row->rules[i]);
        if (std::find(members.begin(), members.end(), entity) != members.end()) {
            if (rule) *rule = static_cast<int>(i);
            break;
        }
    }
    return 0;
}

int SC_section_ask_source_object(SC_section* section, tag_t object, tag_t* source) {
    hx::HostCall call(HX_CALL_SITE(__func__), section, object, source);
    if (source) *source = NULL_TAG;
    if (call.programmed()) return call.result<int>();
    const SectionRow* row = row_of(section);
    if (row == nullptr) return SC_ERR_NOT_A_COLLECTOR;
    // The rules are searched only to make sure that the section holds the object; otherwise the
    // source stays NULL_TAG with status 0.
    for (const auto& rule : row->rules) {
        const std::vector<tag_t> members = rule_members(*row, rule);
        if (std::find(members.begin(), members.end(), object) != members.end()) {
            // The stand-in's sections keep the curves and edges themselves.
            if (source) *source = object;
            break;
        }
    }
    return 0;
}

int SC_section_remove_rule(SC_section* section, int rule) {
    hx::HostCall call(HX_CALL_SITE(__func__), section, rule);
    if (call.programmed()) return call.result<int>();
    const SectionRow* row = row_of(section);
    if (row == nullptr) return SC_ERR_NOT_A_COLLECTOR;
    if (rule < 0 || rule >= static_cast<int>(row->rules.size())) return SC_ERR_BAD_RULE;
    SectionRow changed = *row;
    // Rules behind the removed one move down by one, so indices handed out earlier no longer fit.
    // Removing rule 0 can also change the order and the senses, because the next rule's first
    // member then becomes the seed.
    changed.rules.erase(changed.rules.begin() + rule);
    store_section_row(tag_of(section), changed, "section rule removed");
    return 0;
}

int SC_section_ask_tolerances(SC_section* section, double* distance, double* chaining, double* angle) {
    hx::HostCall call(HX_CALL_SITE(__func__), section, distance, chaining, angle);
    if (call.programmed()) return call.result<int>();
    const SectionRow* row = row_of(section);
    if (row == nullptr) return SC_ERR_NOT_A_COLLECTOR;
    if (distance) *distance = row->distance;
    if (chaining) *chaining = row->chaining;
    if (angle) *angle = row->angle;
    return 0;
}

namespace hx::collectors {
// Adds or takes off one object and answers whether the rules changed: false for a section without
// a row, an object already held, or one to remove that no rule brings.
bool section_pick(SC_section* section, tag_t object, int rule, bool add) {
    const SectionRow* found = row_of(section);
    if (found == nullptr) return false;
    // Some rule holds the object exactly when it is one of the section's members.
    if (add && is_member(tag_of(section), *found, object)) return false;
    if (add) {
        // Uses the in-place append, while removal below stores a whole row. The membership test
        // before it has just ordered the section, so the next ordered() can often extend that
        // order by this one rule.
        append_rule(tag_of(section), {rule, object});
        set_last_seed(object);
        return true;
    }
    SectionRow row = *found;
    auto holds = [&](const SectionRule& r) {
        const std::vector<tag_t> m = rule_members(row, r);
        return std::find(m.begin(), m.end(), object) != m.end();
    };
    const std::size_t before = row.rules.size();
    // Removes every rule that brings the object. If only one went, the object would still be a
    // member through another.
    row.rules.erase(std::remove_if(row.rules.begin(), row.rules.end(), holds), row.rules.end());
    if (row.rules.size() == before) return false;
    store_section_row(tag_of(section), row, "section rules changed");
    return true;
}
}  // namespace hx::collectors

// Lays the curves of all sections end to end in one list with a count per section: sections of 2
// and 3 curves give counts {2, 3} and 5 tags. One section that is empty or has no row fails the
// whole call. The parameter named sections hides the table function of that name here, so rows are
// reached through row_of.
int CMP_build_cmp_profile_from_sections(logical option1, logical option2, FEATURE_RECORD_p_t frec, int kind,
                                        int feature_type, int n_sections, SC_section* const* sections,
                                        const int* directions, CMP_profile_s* profile) {
    hx::HostCall call(HX_CALL_SITE(__func__), option1, option2, frec, kind, feature_type, n_sections, sections, directions, profile);
    if (call.programmed()) return call.result<int>();
    if (n_sections <= 0 || sections == nullptr) return CMP_ERR_BAD_STRINGS;
    std::vector<tag_t> tags;
    std::vector<int> counts;
    for (int i = 0; i < n_sections; ++i) {
        const SectionRow* row = row_of(sections[i]);
        if (row == nullptr) return CMP_ERR_BAD_STRINGS;
        // Deliberately a copy: it may be turned below, and turning the cached list would spoil the
        // order for later callers, including the same section given twice.
        auto list = ordered(tag_of(sections[i]), *row);
        if (list.empty()) return CMP_ERR_BAD_STRINGS;
        // A direction of 1, or no directions at all, keeps the section's own order; any other
        // value turns it.
        if (directions && directions[i] != 1) std::reverse(list.begin(), list.end());
        for (const auto& entry : list) tags.push_back(entry.first);
        counts.push_back(static_cast<int>(list.size()));
    }
    CMP_STRING_s strings;
    CMP_init_string_list(&strings);
    if (const int status = CMP_create_string_list(n_sections, counts.data(), tags.data(), nullptr, &strings); status != 0)
        return status;
    // The list's blocks go back also when the validation raises a host error.
    struct FreeStrings {
        CMP_STRING_s* strings;
        bool freed = false;
        ~FreeStrings() {
            if (freed) return;
            SM_free(strings->n_items);
            SM_free(strings->directions);
            SM_free(strings->items);
        }
    } free_strings{&strings};
    int error = 0;
    const double tolerances[3] = {0, 0, 0};
    CMP_validate_strings(2, frec, 2, 2, 0, &strings, tolerances, profile, &error);
    // Set before the list is freed, so that the guard does not free the same blocks a second time.
    free_strings.freed = true;
    CMP_free_string_list(&strings);
    return error;
}

int CMP_build_cm_profile_from_section_builder(tag_t section, int forward, int option1, const double tolerances[2],
                                              int option2, int option3, CM_profile** profile) {
    hx::HostCall call(HX_CALL_SITE(__func__), section, forward, option1, tolerances, option2, option3, profile);
    if (call.programmed()) return call.result<int>();
    if (profile == nullptr) return CMP_ERR_BAD_SELECTION;
    *profile = nullptr;
    std::vector<tag_t> curves;
    // An empty section fails here, although section_entities itself answers 0 for it.
    if (hx::collectors::section_entities(section, &curves) != 0 || curves.empty()) return CMP_ERR_BAD_STRINGS;
    if (forward == 0) std::reverse(curves.begin(), curves.end());
    *profile = hx::profile::new_stored(curves);
    if (*profile == nullptr) return CMP_ERR_NO_MEMORY;
    // The builder is remembered by tag, not by pointer, so that a later question can find out that
    // the section has been deleted.
    profile_builders()[*profile] = section;
    return 0;
}

SC_collector* SC_sorted_collectorFactory::from_rules(tag_t part, int n_rules, const SC_rule_s* rules, double tolerance) {
    hx::HostCall call(HX_CALL_SITE("SC_sorted_collectorFactory::from_rules"), part, n_rules, rules, tolerance);
    if (call.programmed()) return nullptr;
    // The rules are passed on in the order given; the tolerance is only recorded.
    return SC_collectorFactory::from_rules(part, n_rules, rules);
}

SC_collector_use* SC_collector_useFactory::chain_use(tag_t collector, double tolerance, int flag,
                                                     double section_tolerance) {
    hx::HostCall call(HX_CALL_SITE("SC_collector_useFactory::chain_use"), collector, tolerance, flag, section_tolerance);
    if (call.programmed()) return nullptr;
    if (!OM_check_ptr_class(TAG_ask_pointer_of_tag(collector), SC_collector_c)) return nullptr;
    // Allocated with SM_calloc because SC_section_add_collector_use gives it back with SM_free.
    // Until then it belongs to the caller. It names the collector by tag.
    auto* use = static_cast<SC_collector_use*>(SM_calloc(1, sizeof(SC_collector_use)));
    if (use) *use = SC_collector_use{collector, tolerance, flag, section_tolerance};
    return use;
}

int SC_section_add_collector_use(SC_section* section, SC_collector_use* use) {
    // The section takes the use however the call ends, a raised error included.
    const tag_t collector = use ? use->collector : NULL_TAG;
    // Takes ownership before the call is recorded, so the use is freed on every way out,
    // programmed results and errors included. A null use is not passed to SM_free, as unique_ptr
    // skips null.
    const std::unique_ptr<SC_collector_use, void (*)(void*)> taken(use, SM_free);
    hx::HostCall call(HX_CALL_SITE(__func__), section, use);
    if (call.programmed()) return call.result<int>();
    const SectionRow* found = row_of(section);
    if (found == nullptr || !OM_check_ptr_class(TAG_ask_pointer_of_tag(collector), SC_collector_c))
        return SC_ERR_NOT_A_COLLECTOR;
    int n = 0;
    tag_t* members = nullptr;
    if (const int status = SC_collector_ask_members(collector, &n, &members); status != 0) return status;
    SectionRow row = *found;
    // The section takes the collector's members as they are now, each as a single rule, and does
    // not follow the collector afterwards. Members that are already held get a rule too;
    // chain_order lists them once.
    for (int i = 0; i < n; ++i) row.rules.push_back({SC_RULE_SINGLE, members[i]});
    SM_free(members);
    store_section_row(tag_of(section), row, "section rules changed");
    // Comes last, after the members are safely in the row. When the call fails earlier, the
    // collector lives on and only the use is gone.
    OM_delete_object(static_cast<Norvik::OM::Object*>(TAG_ask_pointer_of_tag(collector)));
    return 0;
}

SC_section* CMP_ask_section_builder_of_profile(const CM_profile* profile) {
    hx::HostCall call(HX_CALL_SITE(__func__), profile);
    if (call.programmed()) return nullptr;
    auto it = profile_builders().find(profile);
    if (it == profile_builders().end()) return nullptr;
    auto* section = static_cast<SC_section*>(TAG_ask_pointer_of_tag(it->second));
    // The profile may outlast its section, so the remembered tag is checked again and a deleted
    // section answers null.
    return row_of(section) ? section : nullptr;
}

int SC_section_ask_start(SC_section* section, double point[3], double direction[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), section, point, direction);
    if (call.programmed()) return call.result<int>();
    const SectionRow* row = row_of(section);
    if (row == nullptr) return SC_ERR_NOT_A_COLLECTOR;
    const auto& list = ordered(tag_of(section), *row);
    if (list.empty()) return SC_ERR_NOT_A_COLLECTOR;
    const auto* points = hx::skin::curve_points(list.front().first);
    if (points == nullptr || points->size() < 2) return SC_ERR_NOT_A_COLLECTOR;
    // With sense -1 the section enters the curve at its last point and leaves towards the one
    // before it, so the points are read from the back.
    const bool forward = list.front().second > 0;
    const Point& a = forward ? points->front() : points->back();
    const Point& b = forward ? (*points)[1] : (*points)[points->size() - 2];
    const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    // For points (0,0,0) and (3,4,0) the length is 5: forward gives the start (0,0,0) and the
    // direction (0.6,0.8,0), backward gives (3,4,0) and (-0.6,-0.8,0). If both points coincide the
    // direction is all zeros, which avoids a division by 0. Both output arrays must be given.
    const double length = std::hypot(d[0], d[1], d[2]);
    for (int k = 0; k < 3; ++k) {
        point[k] = a[k];
        direction[k] = length > 0 ? d[k] / length : 0.0;
    }
    return 0;
}

logical SC_section::AskCurveMembership(tag_t curve, int* rule, int* sense) const {
    hx::HostCall call(HX_CALL_SITE("SC_section::AskCurveMembership"), this, curve, rule, sense);
    if (rule) *rule = -1;
    if (sense) *sense = 0;
    if (call.programmed()) return call.result<logical>();
    const SectionRow* row = row_of(this);
    if (row == nullptr || curve == NULL_TAG) return false;
    // The sense comes from the chain order, reversal included, while the rule is searched
    // separately, as the order does not keep which rule brought a curve.
    for (const auto& [member, member_sense] : ordered(tag_of(this), *row)) {
        if (member != curve) continue;
        if (sense) *sense = member_sense;
        // The search is skipped when the caller does not ask for the rule, since resolving chain
        // rules is the costly part.
        for (std::size_t i = 0; rule != nullptr && i < row->rules.size(); ++i) {
            const std::vector<tag_t> members = rule_members(*row, row->rules[i]);
            if (std::find(members.begin(), members.end(), curve) != members.end()) {
                *rule = static_cast<int>(i);
                break;
            }
        }
        return true;
    }
    return false;
}

int SC_section_ask_sections_of_object(tag_t object, int* n_sections, tag_t** found) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, n_sections, found);
    if (n_sections) *n_sections = 0;
    if (found) *found = nullptr;
    if (call.programmed()) return call.result<int>();
    if (n_sections == nullptr || found == nullptr) return SC_ERR_NOT_A_COLLECTOR;
    std::vector<tag_t> referencing;
    for (const auto& [section, row] : sections().rows()) {
        // Seeds are tested besides members because a rule keeps its seed even when the seed brings
        // nothing any more; such a section still refers to the object. It also spares ordering the
        // section when a seed matches.
        const bool seeds = std::any_of(row.rules.begin(), row.rules.end(),
                                       [object](const SectionRule& r) { return r.seed == object; });
        // is_member may rewrite the order cache during this loop but leaves the table of rows
        // alone, so the iteration stays valid.
        if (object != NULL_TAG && (seeds || is_member(section, row, object))) referencing.push_back(section);
    }
    // Sorted by tag, so the answer does not depend on the order in which the table yields its
    // rows.
    std::sort(referencing.begin(), referencing.end());
    *n_sections = hx::copy_to_block(referencing, found);
    return 0;
}
