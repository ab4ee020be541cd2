// The stand-in's occurrence queries over the part model's occurrence trees,
// plus the entity occurrences, instances and promotions tests set.
#include "hxassemblyref/occ.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <utility>

#include "hxassemblyref/cset.h"
#include "hxcore/file_root.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/part_tree.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace {

using hx::part::Occurrence;

// What tests set beside the trees: promoted objects, entity occurrences,
// instances that stand for part occurrences and lightweight occurrences.
struct OccurrenceState {
    std::map<std::pair<tag_t, tag_t>, tag_t> promoted;  // (object, part occurrence) -> object there
    std::map<tag_t, tag_t> promotion_part_occ;          // promoted object -> its part occurrence
    // Tags that count as part occurrences although no tree held them when they were set;
    // set_promoted_object and set_instance add them.
    std::set<tag_t> part_occurrences;
    std::map<std::pair<tag_t, tag_t>, tag_t> entity_by_object;  // (part occurrence, object) -> occurrence
    // The reverse of entity_by_object, for lookups that start from the occurrence's tag.
    std::map<tag_t, std::pair<tag_t, tag_t>> entity;            // occurrence -> (part occurrence, object)
    std::map<tag_t, tag_t> instances;                           // instance -> its part occurrence
    std::map<tag_t, tag_t> lightweight;                         // lightweight -> promoted
};

OccurrenceState& occurrence_state() {
    static OccurrenceState s;
    return s;
}

// Replacing the whole struct empties all tables at once, so a field added later is reset without a
// change here.
const hx::StateRegistrar reset_occurrences{"occurrences", [] { occurrence_state() = OccurrenceState{}; }};

const Occurrence* tree_occurrence(tag_t tag) { return hx::part::find_occurrence(tag); }

// True for a tree node or a tag declared by tests. Only the first kind has an Occurrence record,
// so code that needs a transform, a child part or a parent must still test tree_occurrence for
// null.
bool is_part_occurrence(tag_t tag) {
    const Occurrence* o = tree_occurrence(tag);
    return (o != nullptr) || occurrence_state().part_occurrences.count(tag) > 0;
}

// The part occurrence of a part or entity occurrence, NULL_TAG otherwise.
tag_t part_occurrence_of(tag_t tag) {
    // Tested before the entity table, so a part occurrence answers itself.
    if (is_part_occurrence(tag)) return tag;
    auto it = occurrence_state().entity.find(tag);
    return it == occurrence_state().entity.end() ? NULL_TAG : it->second.first;
}

// Multiplies v by the 3x3 matrix r, stored row by row, or by its transpose, which undoes a pure
// rotation. With rows (0,-1,0), (1,0,0), (0,0,1) the vector (1,0,0) becomes (0,1,0), and the
// transpose takes it back. The product is built in w because each result needs all three old
// values of v.
void rotate(const double r[9], bool transpose, double v[3]) {
    double w[3];
    for (int i = 0; i < 3; ++i)
        w[i] = transpose ? r[i] * v[0] + r[3 + i] * v[1] + r[6 + i] * v[2]
                         : r[3 * i] * v[0] + r[3 * i + 1] * v[1] + r[3 * i + 2] * v[2];
    std::copy(w, w + 3, v);
}

enum class Move { point, direction, point_back };

// Does the work of the three transform calls. An entity occurrence uses the transform of its part
// occurrence; a part occurrence that has no tree record has no transform and is refused before v
// is touched.
int move(tag_t occurrence, double v[3], Move how) {
    const Occurrence* o = tree_occurrence(part_occurrence_of(occurrence));
    if (o == nullptr || v == nullptr) return OCC_ERR_NOT_OCCURRENCE;
    // The way back reverses the order of the steps: subtract the translation, then rotate by the
    // transpose. With the quarter turn shown at rotate and a translation of (10,0,0), the point
    // (1,0,0) goes to (10,1,0); back, it becomes (0,1,0) and then (1,0,0).
    if (how == Move::point_back) {
        for (int i = 0; i < 3; ++i) v[i] -= o->translation[i];
        rotate(o->rotation, true, v);
        return 0;
    }
    rotate(o->rotation, false, v);
    // A direction has no position, so it is rotated but not shifted.
    if (how == Move::point)
        for (int i = 0; i < 3; ++i) v[i] += o->translation[i];
    return 0;
}

// Compares from the last element backwards: {5,7} is a tail of {3,5,7}. The size test must come
// first, or std::equal would read past the start of a shorter path. An empty tail fits every path.
bool ends_with(const std::vector<tag_t>& path, const std::vector<tag_t>& tail) {
    return tail.size() <= path.size() && std::equal(tail.rbegin(), tail.rend(), path.rbegin());
}

std::string upper(std::string text) {
    // std::toupper is undefined for negative values other than EOF, which non-ASCII bytes can be
    // where char is signed; hence the cast to unsigned char.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

logical OCC_is_occurrence(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<logical>();
    return part_occurrence_of(object) != NULL_TAG;
}

logical OCC_is_entity_occurrence(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<logical>();
    return occurrence_state().entity.count(object) > 0;
}

tag_t OCC_ask_prototype_of_occ(tag_t occurrence) {
    hx::HostCall call(HX_CALL_SITE(__func__), occurrence);
    if (call.programmed()) return call.result<tag_t>();
    // The stored pair is (part occurrence, object), so the prototype is its second half. Tags
    // missing from this table are looked up in the trees, where the prototype is the child part.
    if (auto it = occurrence_state().entity.find(occurrence); it != occurrence_state().entity.end()) return it->second.second;
    const Occurrence* o = tree_occurrence(occurrence);
    return o ? o->child : NULL_TAG;
}

tag_t OCC_ask_root_of_occ_part(tag_t occ_part) {
    hx::HostCall call(HX_CALL_SITE(__func__), occ_part);
    if (call.programmed()) return call.result<tag_t>();
    return hx::part::root_occurrence(occ_part);
}

tag_t OCC_ask_loaded_root_of_occ_part(tag_t occ_part) {
    hx::HostCall call(HX_CALL_SITE(__func__), occ_part);
    if (call.programmed()) return call.result<tag_t>();
    const hx::part::PartRecord* p = hx::part::find_part(occ_part);
    // Only the state unloaded is refused; every other load state counts as loaded.
    if (p == nullptr || p->load_state == hx::part::LoadState::unloaded) return NULL_TAG;
    return hx::part::root_occurrence(occ_part);
}

// Uses the same helper as OCC_is_part_occurrence, so the class test and that query agree, also on
// tags that only tests declared.
Norvik::OM::ClassId OCC_part_occurrenceClassId =
    hx::om::register_service_class([](tag_t tag) -> logical { return is_part_occurrence(tag); });

logical OCC_is_part_occurrence(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<logical>();
    return is_part_occurrence(object);
}

tag_t OCC_ask_part_occurrence(tag_t occurrence) {
    hx::HostCall call(HX_CALL_SITE(__func__), occurrence);
    if (call.programmed()) return call.result<tag_t>();
    // The root of a tree stands for the assembly part itself, not for a
    // component: no part occurrence.
    if (const Occurrence* o = tree_occurrence(occurrence); o != nullptr && o->root) return NULL_TAG;
    return part_occurrence_of(occurrence);
}

int OCC_ask_children_of_part_occ(tag_t part_occurrence, tag_t** children) {
    hx::HostCall call(HX_CALL_SITE(__func__), part_occurrence, children);
    if (call.programmed()) return call.result<int>();
    if (children) *children = nullptr;
    const hx::part::ChildIndex index = hx::part::child_index();
    auto it = index.find(part_occurrence);
    // A tag missing from the index is treated as having no children, whether it is a leaf or no
    // occurrence at all.
    return hx::copy_to_block(it == index.end() ? std::vector<tag_t>{} : it->second, children);
}

tag_t OCC_ask_child_of_instance(tag_t instance) {
    hx::HostCall call(HX_CALL_SITE(__func__), instance);
    if (call.programmed()) return call.result<tag_t>();
    const hx::part::Instance* i = hx::part::find_instance(instance);
    return i ? i->child : NULL_TAG;
}

logical OCC_is_part_of_part_occ_loaded(tag_t part_occurrence) {
    hx::HostCall call(HX_CALL_SITE(__func__), part_occurrence);
    if (call.programmed()) return call.result<logical>();
    const Occurrence* o = tree_occurrence(part_occurrence);
    // Goes from the occurrence to its part; a missing record at either step ends in false.
    const hx::part::PartRecord* p = o ? hx::part::find_part(o->child) : nullptr;
    return p != nullptr && p->load_state != hx::part::LoadState::unloaded;
}

int OCC_transform_point(tag_t occurrence, double point[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), occurrence, point);
    if (call.programmed()) return call.result<int>();
    return move(occurrence, point, Move::point);
}

int OCC_transform_direction(tag_t occurrence, double direction[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), occurrence, direction);
    if (call.programmed()) return call.result<int>();
    return move(occurrence, direction, Move::direction);
}

int OCC_untransform_point(tag_t occurrence, double point[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), occurrence, point);
    if (call.programmed()) return call.result<int>();
    return move(occurrence, point, Move::point_back);
}

logical OCC_is_descendant_of_part_occ(tag_t ancestor, tag_t occurrence) {
    hx::HostCall call(HX_CALL_SITE(__func__), ancestor, occurrence);
    if (call.programmed()) return call.result<logical>();
    // An entity occurrence is not a node of the tree, so its part occurrence is tested in its
    // place; one that lies directly in `ancestor` therefore counts as a descendant.
    return hx::part::is_descendant(ancestor, part_occurrence_of(occurrence));
}

tag_t OCC_remap_occurrence(tag_t root, tag_t work_occ, tag_t occurrence) {
    hx::HostCall call(HX_CALL_SITE(__func__), root, work_occ, occurrence);
    if (call.programmed()) return call.result<tag_t>();
    // This guard is what makes the erase below valid: for an occurrence at or below work_occ, the
    // instance path begins with the whole path of work_occ and is at least as long.
    if (!hx::part::is_descendant(work_occ, occurrence)) return NULL_TAG;
    const std::vector<tag_t> above = hx::part::instance_path(work_occ);
    std::vector<tag_t> path = hx::part::instance_path(occurrence);
    // Leaves only the steps below work_occ. If work_occ has the path {11,12} and the occurrence
    // {11,12,15}, then {15} remains and is followed down from `root`.
    path.erase(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(above.size()));
    return hx::part::follow_path(root, path);
}

tag_t OCC_ask_equivalent_part_occ(tag_t root, tag_t part_occurrence) {
    hx::HostCall call(HX_CALL_SITE(__func__), root, part_occurrence);
    if (call.programmed()) return call.result<tag_t>();
    const Occurrence* r = tree_occurrence(root);
    if (r == nullptr || tree_occurrence(part_occurrence) == nullptr) return NULL_TAG;
    const std::vector<tag_t> wanted = hx::part::instance_path(part_occurrence);
    // The same components, or the occurrence of the wanted one's part in a
    // tree that holds it deeper (or shallower): the path that ends like the
    // other one, the longest match first.
    tag_t best = NULL_TAG;
    std::size_t best_length = 0;
    hx::part::walk(hx::part::child_index(), root, [&](tag_t t) {
        // The start of the walk is no candidate; answering true lets the walk go on to what lies
        // below it.
        if (t == root) return true;
        const std::vector<tag_t> path = hx::part::instance_path(t);
        const std::size_t length = std::min(path.size(), wanted.size());
        // Either path may be the shorter one, and the length of the shorter is the length of the
        // match. For the wanted path {11,12,15}, a candidate {12,15} scores 2 and {15} scores 1,
        // so the first wins. The strict comparison keeps the earliest candidate among equals and
        // rejects a match of length 0, which an empty path would otherwise give.
        if ((ends_with(path, wanted) || ends_with(wanted, path)) && length > best_length) {
            best = t;
            best_length = length;
        }
        return true;
    });
    return best;
}

int OCC_ask_occs_of_part_in_assy(tag_t assembly_part, tag_t part, tag_t** occurrences) {
    hx::HostCall call(HX_CALL_SITE(__func__), assembly_part, part, occurrences);
    if (call.programmed()) return call.result<int>();
    if (occurrences) *occurrences = nullptr;
    std::vector<tag_t> found;
    const tag_t root = hx::part::root_occurrence(assembly_part);
    if (root != NULL_TAG)
        hx::part::walk(hx::part::child_index(), root, [&](tag_t t) {
            // The root is left out even when `part` is the assembly itself. The record needs no
            // null test because the walk hands out occurrences of the tree.
            if (t != root && tree_occurrence(t)->child == part) found.push_back(t);
            return true;
        });
    return hx::copy_to_block(found, occurrences);
}

int OCC_apply_to_part_occ_tree(tag_t root, OCC_part_occ_visitor_t visitor, void* data, int traversal) {
    hx::HostCall call(HX_CALL_SITE(__func__), root, visitor, data, traversal);
    if (call.programmed()) return call.result<int>();
    // Tested before the other arguments, so an unsupported traversal gives its own error even when
    // the root or the visitor is bad as well.
    if (traversal != 0) return OCC_ERR_BAD_TRAVERSAL;
    if (tree_occurrence(root) == nullptr || visitor == nullptr) return OCC_ERR_NOT_OCCURRENCE;
    // A visitor that stops the walk early is not reported: the answer is 0 whether or not the
    // whole tree was visited.
    hx::part::walk(hx::part::child_index(), root, [&](tag_t t) { return visitor(t, data) != 0; });
    return 0;
}

tag_t OCC_find_ref_set_by_name(tag_t part, const char* name) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, name);
    if (call.programmed()) return call.result<tag_t>();
    const hx::part::PartRecord* p = hx::part::find_part(part);
    if (p == nullptr || name == nullptr) return NULL_TAG;
    // Both names are brought to upper case, so "Body" finds "BODY". Among names that differ only
    // in case, the first in the part's list is answered.
    for (const auto& [tag, set_name] : p->reference_sets)
        if (upper(set_name) == upper(name)) return tag;
    return NULL_TAG;
}

// Gathers three results in one walk, all by part and not by occurrence: a part used three times
// adds 1 to n_parts and at most one entry to each list. Each output pointer may be null.
int OCC_ask_out_of_date_components(tag_t occ_part, int* n_parts, int* n_out_of_date, tag_t** out_of_date,
                                   int* n_missing, char*** missing_files) {
    hx::HostCall call(HX_CALL_SITE(__func__), occ_part, n_parts, n_out_of_date, out_of_date, n_missing, missing_files);
    if (call.programmed()) return call.result<int>();
    // The arrays are cleared before the part is checked, so after an error they are null; the
    // counts are not written in that case.
    if (out_of_date) *out_of_date = nullptr;
    if (missing_files) *missing_files = nullptr;
    if (hx::part::find_part(occ_part) == nullptr) return OCC_ERR_NOT_OCCURRENCE;
    std::set<tag_t> parts, stale_seen;
    std::vector<tag_t> stale;
    std::vector<std::string> missing;
    const tag_t root = hx::part::root_occurrence(occ_part);
    if (root != NULL_TAG)
        hx::part::walk(hx::part::child_index(), root, [&](tag_t t) {
            const Occurrence* o = tree_occurrence(t);
            if (t == root) return true;
            // Being out of date belongs to the occurrence, so this must run before the exit for
            // parts already seen. If the first occurrence of a part is current and the second is
            // stale, the part is still reported, once.
            if (o->out_of_date && stale_seen.insert(o->child).second) stale.push_back(o->child);
            // Later occurrences of the same part end here, so its file is looked for only once.
            if (!parts.insert(o->child).second) return true;
            const hx::part::PartRecord* p = hx::part::find_part(o->child);
            // Both conditions are needed: an unloaded part whose file exists is not missing, and a
            // loaded part is not reported even if its file is gone.
            if (p && p->load_state == hx::part::LoadState::unloaded && !hx::files::exists(p->name))
                missing.push_back(p->name);
            return true;
        });
    if (n_parts) *n_parts = static_cast<int>(parts.size());
    if (n_out_of_date) *n_out_of_date = static_cast<int>(stale.size());
    hx::copy_to_block(stale, out_of_date);
    if (n_missing) *n_missing = static_cast<int>(missing.size());
    // Names are copied only when there is an output to take them; otherwise nobody would hold the
    // strings to free them.
    if (missing_files && !missing.empty()) {
        std::vector<char*> names;
        for (const std::string& m : missing) names.push_back(SM_string_copy(m.c_str()));
        hx::copy_to_block(names, missing_files);
    }
    return 0;
}

int OCC_ask_part_occ_out_of_date(tag_t part_occurrence, const char* file_name) {
    hx::HostCall call(HX_CALL_SITE(__func__), part_occurrence, file_name);
    if (call.programmed()) return call.result<int>();
    const Occurrence* o = tree_occurrence(part_occurrence);
    // A part occurrence that only tests declared has no tree record and answers -1, as a root
    // does.
    if (o == nullptr || o->root) return -1;
    return o->out_of_date ? 1 : 0;
}

int OCC_load_out_of_date_structure(tag_t occ_part, tag_t component_set) {
    hx::HostCall call(HX_CALL_SITE(__func__), occ_part, component_set);
    if (call.programmed()) return call.result<int>();
    const tag_t root = hx::part::root_occurrence(occ_part);
    // A known part without a tree has no components to update, which is success; only an unknown
    // part is an error.
    if (root == NULL_TAG) return hx::part::find_part(occ_part) ? 0 : OCC_ERR_NOT_OCCURRENCE;
    std::vector<tag_t> stale;
    // With a component set, only its components (and what lies below them)
    // are brought up to date.
    const std::vector<tag_t> members = hx::cset::members(component_set);
    auto in_set = [&](tag_t t) {
        if (component_set == NULL_TAG) return true;
        // Climbs from the occurrence itself through its parents until a member is met, so a
        // component two levels below a member is included. The climb ends where the parent is no
        // tree occurrence. A set without members, or an unknown one, selects nothing.
        for (const Occurrence* o = tree_occurrence(t); o != nullptr; o = tree_occurrence(o->parent_occ))
            if (std::find(members.begin(), members.end(), o->tag) != members.end()) return true;
        return false;
    };
    hx::part::walk(hx::part::child_index(), root, [&](tag_t t) {
        if (tree_occurrence(t)->out_of_date && in_set(t)) stale.push_back(t);
        return true;
    });
    // The flags are changed only after the walk has ended, so the part model is not modified while
    // its tree is being visited.
    for (tag_t t : stale) hx::part::set_out_of_date(t, false);
    return 0;
}

tag_t OCC_promote_lwo(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<tag_t>();
    auto it = occurrence_state().lightweight.find(object);
    return it == occurrence_state().lightweight.end() ? object : it->second;
}

tag_t OCC_ask_promotion_part_occ(tag_t promoted) {
    hx::HostCall call(HX_CALL_SITE(__func__), promoted);
    if (call.programmed()) return call.result<tag_t>();
    auto it = occurrence_state().promotion_part_occ.find(promoted);
    return it == occurrence_state().promotion_part_occ.end() ? NULL_TAG : it->second;
}

int OCC_ask_flex_definition(tag_t occurrence, tag_t* definition) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), occurrence, definition);
}
int OCC_set_flex_definition(tag_t occurrence, tag_t definition) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), occurrence, definition);
}

tag_t PROM_ask_object_for_part_occ(tag_t object, tag_t part_occurrence) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, part_occurrence);
    if (call.programmed()) return call.result<tag_t>();
    // The key is (object, part occurrence), the opposite order to entity_by_object. Both halves
    // are tag_t, so the compiler does not notice a swap.
    auto it = occurrence_state().promoted.find({object, part_occurrence});
    return it == occurrence_state().promoted.end() ? NULL_TAG : it->second;
}

logical OCC_is_instance(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<logical>();
    // An instance is either one set by tests or one of the part model;
    // OCC_ask_part_occ_of_instance looks in the same two places.
    return occurrence_state().instances.count(object) > 0 || hx::part::find_instance(object) != nullptr;
}

// A component's part occurrence in the displayed part's tree, else in the
// tree of its own parent part.
tag_t OCC_ask_instance_of_part_occ(tag_t part_occurrence) {
    hx::HostCall call(HX_CALL_SITE(__func__), part_occurrence);
    if (call.programmed()) return call.result<tag_t>();
    // The path runs from the outermost instance down to the occurrence's own, which is therefore
    // the last entry. An empty path means there is no instance to answer.
    const std::vector<tag_t> path = hx::part::instance_path(part_occurrence);
    return path.empty() ? NULL_TAG : path.back();
}

tag_t OCC_build_ipath_of_instances(tag_t start_part, tag_t end_part, int count, const tag_t* instances) {
    return hx::recorded<tag_t>(HX_CALL_SITE(__func__), start_part, end_part, count, static_cast<const void*>(instances));
}

tag_t OCC_ask_part_occ_of_instance(tag_t instance) {
    hx::HostCall call(HX_CALL_SITE(__func__), instance);
    if (call.programmed()) return call.result<tag_t>();
    // What tests set takes precedence over the part model, and here the displayed part plays no
    // role.
    if (auto it = occurrence_state().instances.find(instance); it != occurrence_state().instances.end()) return it->second;
    const hx::part::Instance* i = hx::part::find_instance(instance);
    if (i == nullptr) return NULL_TAG;
    // One instance can have several occurrences, for example when its parent part is used twice.
    // The tree of the displayed part is searched first, and the first match in walk order is
    // answered.
    const tag_t displayed = CONTEXT_ask_root_part();
    const tag_t shown = hx::part::root_occurrence(displayed);
    if (shown != NULL_TAG) {
        tag_t found = NULL_TAG;
        hx::part::walk(hx::part::child_index(), shown, [&](tag_t t) {
            if (tree_occurrence(t)->instance == instance) found = t;
            // Answering false ends the walk at the first match; going on would let a later
            // occurrence overwrite it.
            return found == NULL_TAG;
        });
        if (found != NULL_TAG) return found;
    }
    // Reached when nothing is displayed as an assembly or the displayed tree does not show the
    // instance; the tree of the instance's parent part is used instead.
    return hx::part::occurrence_of_instance(instance, i->parent, NULL_TAG);
}

tag_t OCC_find_occurrence(tag_t part_occurrence, tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), part_occurrence, object);
    if (call.programmed()) return call.result<tag_t>();
    auto it = occurrence_state().entity_by_object.find({part_occurrence, object});
    return it == occurrence_state().entity_by_object.end() ? NULL_TAG : it->second;
}

int OCC_ask_transform_of_occurrence(tag_t occurrence, double transform[12]) {
    hx::HostCall call(HX_CALL_SITE(__func__), occurrence, transform);
    if (call.programmed()) return call.result<int>();
    const Occurrence* o = tree_occurrence(part_occurrence_of(occurrence));
    if (o == nullptr || transform == nullptr) return OCC_ERR_NOT_OCCURRENCE;
    // Entries 0 to 8 are the rotation in the row order that rotate reads, and 9 to 11 the
    // translation.
    for (int k = 0; k < 9; ++k) transform[k] = o->rotation[k];
    for (int k = 0; k < 3; ++k) transform[9 + k] = o->translation[k];
    return 0;
}

namespace hx::occ {

// Reads the table without a HostCall, so a programmed answer for OCC_ask_prototype_of_occ has no
// effect here. Unlike that query, it gives NULL_TAG for a part occurrence.
tag_t entity_prototype(tag_t occurrence) {
    auto it = occurrence_state().entity.find(occurrence);
    return it == occurrence_state().entity.end() ? NULL_TAG : it->second.second;
}

void set_promoted_object(tag_t object, tag_t part_occurrence, tag_t promoted) {
    // Both maps are written together: PROM_ask_object_for_part_occ reads the first,
    // OCC_ask_promotion_part_occ the second.
    occurrence_state().promoted[{object, part_occurrence}] = promoted;
    occurrence_state().promotion_part_occ[promoted] = part_occurrence;
    // Only a tag outside the trees is declared here. A tree node is recognised by its record, and
    // an entry for it would keep it a part occurrence even after it had left the tree.
    if (tree_occurrence(part_occurrence) == nullptr) occurrence_state().part_occurrences.insert(part_occurrence);
}

// Fills both directions. OCC_find_occurrence needs the first map; prototype, classification and
// transform queries need the second, so writing only one would make them disagree.
void set_entity_occurrence(tag_t object, tag_t part_occurrence, tag_t occurrence) {
    occurrence_state().entity_by_object[{part_occurrence, object}] = occurrence;
    occurrence_state().entity[occurrence] = {part_occurrence, object};
}

void set_instance(tag_t instance, tag_t part_occurrence) {
    occurrence_state().instances[instance] = part_occurrence;
    if (tree_occurrence(part_occurrence) == nullptr) occurrence_state().part_occurrences.insert(part_occurrence);
}

void set_lightweight(tag_t lightweight, tag_t promoted) { occurrence_state().lightweight[lightweight] = promoted; }

tag_t add_reference_set(tag_t part, const std::string& name) {
    // The tag is drawn before the part is changed, because the change stores it; if the change
    // fails, the tag is dropped and NULL_TAG answered. A name the part already has is accepted,
    // but OCC_find_ref_set_by_name then still answers the earlier set.
    const tag_t set = hx::model::new_tag();
    if (!hx::part::change_part(part, [&](hx::part::PartRecord& p) { p.reference_sets.emplace_back(set, name); },
                               "reference set added"))
        return NULL_TAG;
    return set;
}

}  // namespace hx::occ
