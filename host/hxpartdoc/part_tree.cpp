// Occurrence trees of assembly parts: adding a component expands it below
// every occurrence of its parent part, removing one takes its occurrences and
// all below them away. Transforms compose down the tree, so each occurrence
// holds its transform into the assembly part that heads its tree.
#include "hxpartdoc/part_tree.h"

#include <algorithm>

#include "hxpartdoc/part_state.h"

namespace hx::part {

namespace {

using detail::state;

// A place where a part occurs: the tree, the occurrence there (NULL_TAG for
// the tree's root) and that occurrence's transform into the tree's part.
struct Place {
    tag_t tree = NULL_TAG;
    tag_t parent_occ = NULL_TAG;
    double rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    double translation[3] = {0, 0, 0};
};

// outer after inner: the occurrence's transform is the place's applied to the instance's.
void compose(const Place& outer, const Instance& inner, Occurrence& o) {
    const double* a = outer.rotation;
    const double* b = inner.rotation;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            o.rotation[3 * i + j] = a[3 * i] * b[j] + a[3 * i + 1] * b[3 + j] + a[3 * i + 2] * b[6 + j];
    for (int i = 0; i < 3; ++i)
        o.translation[i] = a[3 * i] * inner.translation[0] + a[3 * i + 1] * inner.translation[1] +
                           a[3 * i + 2] * inner.translation[2] + outer.translation[i];
}

Place place_of(const Occurrence& o) {
    Place p;
    p.tree = o.parent;
    p.parent_occ = o.tag;
    std::copy(o.rotation, o.rotation + 9, p.rotation);
    std::copy(o.translation, o.translation + 3, p.translation);
    return p;
}

// Components of parts, gathered once per change: expanding a part used many
// times must not scan every instance for each use.
using ComponentsOf = std::unordered_map<tag_t, std::vector<Instance>>;

const std::vector<Instance>& components_of(tag_t part, ComponentsOf& cache) {
    auto it = cache.find(part);
    if (it == cache.end()) it = cache.emplace(part, instances_in(part)).first;
    return it->second;
}

// Creates the instance's occurrence at the place and, below it, the
// occurrences of the child part's own components.
void expand(const Place& at, const Instance& instance, ComponentsOf& cache) {
    Occurrence o;
    o.tag = hx::model::new_tag();
    o.parent = at.tree;
    o.child = instance.child;
    o.parent_occ = at.parent_occ;
    o.instance = instance.tag;
    compose(at, instance, o);
    state().occurrences.put(o.tag, o, "occurrence created");
    const Place below = place_of(o);
    for (const Instance& sub : components_of(instance.child, cache)) expand(below, sub, cache);
}

bool contains_part(tag_t assembly, tag_t part) {
    if (assembly == part) return true;
    for (const Instance& i : instances_in(assembly))
        if (contains_part(i.child, part)) return true;
    return false;
}

tag_t ensure_root(tag_t part) {
    if (tag_t root = root_occurrence(part); root != NULL_TAG) return root;
    Occurrence r;
    r.tag = hx::model::new_tag();
    r.parent = r.child = part;
    r.root = true;
    state().occurrences.put(r.tag, r, "root occurrence created");
    return r.tag;
}

void collect_subtree(const ChildIndex& index, tag_t from, std::vector<tag_t>& out) {
    walk(index, from, [&out](tag_t t) {
        out.push_back(t);
        return true;
    });
}

}  // namespace

int add_component(tag_t parent, tag_t child, const Component& component, tag_t* instance) {
    if (find_part(parent) == nullptr || find_part(child) == nullptr) return PART_ERR_NO_PART;
    if (contains_part(child, parent)) return ASSY_ERR_CYCLE;
    Instance i;
    i.tag = hx::model::new_tag();
    i.parent = parent;
    i.child = child;
    i.name = component.name;
    i.reference_set = component.reference_set;
    std::copy(component.rotation, component.rotation + 9, i.rotation);
    std::copy(component.translation, component.translation + 3, i.translation);
    // The places are gathered before any occurrence is added, so the new
    // occurrences are not taken for places themselves.
    std::vector<Place> places;
    Place top;
    top.tree = parent;
    places.push_back(top);
    for (const auto& [tag, o] : state().occurrences.rows())
        if (!o.root && o.child == parent) places.push_back(place_of(o));
    ensure_root(parent);
    state().instances.put(i.tag, i, "component added");
    ComponentsOf cache;
    for (const Place& p : places) expand(p, i, cache);
    change_part(parent, [](PartRecord&) {}, "components changed");
    if (instance) *instance = i.tag;
    return 0;
}

int remove_component(tag_t component) {
    tag_t instance = component;
    if (const Occurrence* o = find_occurrence(component); o && !o->root) instance = o->instance;
    const Instance* found = find_instance(instance);
    if (found == nullptr) return ASSY_ERR_NOT_COMPONENT;
    const tag_t parent = found->parent;
    const ChildIndex index = child_index();
    std::vector<tag_t> doomed;
    for (const auto& [tag, o] : state().occurrences.rows())
        if (o.instance == instance) collect_subtree(index, tag, doomed);
    for (tag_t t : doomed) state().occurrences.erase(t, "occurrence removed");
    state().instances.erase(instance, "component removed");
    if (instances_in(parent).empty()) state().occurrences.erase(root_occurrence(parent), "root occurrence removed");
    change_part(parent, [](PartRecord&) {}, "components changed");
    return 0;
}

const Instance* find_instance(tag_t instance) { return state().instances.find(instance); }

std::vector<Instance> instances_in(tag_t parent) {
    std::vector<Instance> out;
    for (const auto& [tag, i] : state().instances.rows())
        if (i.parent == parent) out.push_back(i);
    return out;
}

tag_t root_occurrence(tag_t part) {
    for (const auto& [tag, o] : state().occurrences.rows())
        if (o.root && o.parent == part) return tag;
    return NULL_TAG;
}

tag_t occurrence_of_instance(tag_t instance, tag_t tree_part, tag_t parent_occ) {
    for (const auto& [tag, o] : state().occurrences.rows())
        if (o.instance == instance && o.parent == tree_part && o.parent_occ == parent_occ) return tag;
    return NULL_TAG;
}

tag_t parent_of(const Occurrence& o) {
    if (o.root) return NULL_TAG;
    return o.parent_occ != NULL_TAG ? o.parent_occ : root_occurrence(o.parent);
}

std::vector<tag_t> instance_path(tag_t occurrence) {
    std::vector<tag_t> path;
    for (const Occurrence* o = find_occurrence(occurrence); o && !o->root; o = find_occurrence(o->parent_occ)) {
        path.push_back(o->instance);
        if (o->parent_occ == NULL_TAG) break;
    }
    std::reverse(path.begin(), path.end());
    return path;
}

tag_t follow_path(tag_t from, const std::vector<tag_t>& path) {
    const Occurrence* at = find_occurrence(from);
    if (at == nullptr) return NULL_TAG;
    tag_t current = from;
    for (tag_t instance : path) {
        const tag_t parent_occ = at->root ? NULL_TAG : current;
        current = occurrence_of_instance(instance, at->parent, parent_occ);
        if (current == NULL_TAG) return NULL_TAG;
        at = find_occurrence(current);
    }
    return current;
}

bool is_descendant(tag_t ancestor, tag_t occurrence) {
    for (const Occurrence* o = find_occurrence(occurrence); o; o = find_occurrence(parent_of(*o)))
        if (o->tag == ancestor) return true;
    return false;
}

ChildIndex child_index() {
    ChildIndex index;
    index.reserve(state().occurrences.rows().size());
    std::unordered_map<tag_t, tag_t> roots;  // part -> its root occurrence
    for (const auto& [tag, o] : state().occurrences.rows())
        if (o.root) roots[o.parent] = tag;
    // Rows are kept in tag order, which is creation order.
    for (const auto& [tag, o] : state().occurrences.rows()) {
        if (o.root) continue;
        const tag_t above = o.parent_occ != NULL_TAG ? o.parent_occ : roots[o.parent];
        index[above].push_back(tag);
    }
    return index;
}

bool walk(const ChildIndex& index, tag_t from, const std::function<bool(tag_t)>& visit) {
    // An explicit stack: a deep tree must not overflow the call stack.
    std::vector<tag_t> stack{from};
    while (!stack.empty()) {
        const tag_t at = stack.back();
        stack.pop_back();
        if (!visit(at)) return false;
        if (auto it = index.find(at); it != index.end()) stack.insert(stack.end(), it->second.rbegin(), it->second.rend());
    }
    return true;
}

bool set_out_of_date(tag_t occurrence, bool out_of_date) {
    const Occurrence* o = find_occurrence(occurrence);
    if (o == nullptr || o->root) return false;
    return state().occurrences.change(occurrence, [out_of_date](Occurrence& x) { x.out_of_date = out_of_date; },
                                      "occurrence out of date");
}

}  // namespace hx::part
