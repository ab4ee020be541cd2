// Constraint managers and items of studio spline builders, in logged tables
// so that undo takes them back with their builder.
#include "hxfeaturebuilders/geometric_constraint_data.h"

#include <vector>

#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace {

using hx::builders::Kind;

// A builder's constraint manager, stored under the manager's tag. The contents are the listed item
// tags in the caller's order; an item can belong to the manager without being listed, so the list
// does not show everything the manager owns.
struct Manager {
    unsigned builder = 0;
    std::vector<tag_t> contents;
};

// One constraint item, which names its manager by tag rather than by pointer. A new item has
// NULL_TAG in its object fields, so a getter answers 0 with NULL_TAG for a field nobody has set,
// and an error for an item that does not exist.
struct Item {
    tag_t manager = NULL_TAG;
    tag_t point = NULL_TAG, direction = NULL_TAG, magnitude = NULL_TAG, curvature = NULL_TAG, derivative = NULL_TAG;
    bool symmetric = false;
    bool sectional = false;
    int automatic_type = 0;
};

struct ConstraintState {
    hx::model::LoggedTable<Manager> managers;
    hx::model::LoggedTable<Item> items;
};

// The tables are built on first use, so code that runs during static initialization can reach them
// whatever the order of the source files.
ConstraintState& constraint_state() {
    static ConstraintState s;
    return s;
}

const hx::StateRegistrar reset_state{"builder constraint items", [] {
    constraint_state().managers.clear();
    constraint_state().items.clear();
}};

// The builder's manager and items go with it.
void builder_destroyed(unsigned builder) {
    // The tags are gathered first and erased afterwards, so that no table loses rows while it is
    // being walked.
    std::vector<tag_t> managers, items;
    for (const auto& [tag, m] : constraint_state().managers.rows())
        if (m.builder == builder) managers.push_back(tag);
    // Items are matched by the manager they name and not through the manager's contents, so items
    // that were created but never listed go as well.
    for (const auto& [tag, item] : constraint_state().items.rows())
        for (tag_t m : managers)
            if (item.manager == m) items.push_back(tag);
    for (tag_t item : items) constraint_state().items.erase(item, "constraint item deleted");
    for (tag_t m : managers) constraint_state().managers.erase(m, "constraint manager deleted");
}

// Runs set_hooks while the program's statics are initialized; the comma expression only gives the
// constant a value. Of the three hooks only the last, called on destruction, is needed here.
const bool hooks_set = (hx::builders::set_hooks(Kind::studio_spline, {nullptr, nullptr, &builder_destroyed}), true);

// A linear search by builder. It can stop at the first match because get_constraint_manager adds a
// row only when this finds none, which keeps one manager per builder.
tag_t manager_of(unsigned builder) {
    for (const auto& [tag, m] : constraint_state().managers.rows())
        if (m.builder == builder) return tag;
    return NULL_TAG;
}

// A setter of one item field.
template <typename Value>
int set_field(const char* function, tag_t item, Value value, void (*apply)(Item&, Value)) {
    // Each entry point first announces its call and arguments; if an answer was programmed for it,
    // that answer is returned and the tables stay untouched.
    hx::HostCall call(HX_CALL_SITE(function), item, value);
    if (call.programmed()) return call.result<int>();
    // The change reports false when the tag names no item, so no separate lookup is needed before
    // it.
    const bool changed =
        constraint_state().items.change(item, [&](Item& i) { apply(i, value); }, "constraint item changed");
    return changed ? 0 : JA_BUILDER_ERR_NO_BUILDER;
}

int get_field(const char* function, tag_t item, tag_t* out, tag_t Item::*field) {
    // The output is cleared before anything can return, so a caller that ignores the status reads
    // NULL_TAG and not a stale tag.
    if (out) *out = NULL_TAG;
    hx::HostCall call(HX_CALL_SITE(function), item, out);
    if (call.programmed()) return call.result<int>();
    const Item* i = constraint_state().items.find(item);
    if (i == nullptr || out == nullptr) return JA_BUILDER_ERR_NO_BUILDER;
    *out = i->*field;
    return 0;
}

}  // namespace

int JAX_STUDIO_SPLINE_BUILDER_get_constraint_manager(unsigned builder, tag_t* manager) {
    if (manager) *manager = NULL_TAG;
    hx::HostCall call(HX_CALL_SITE(__func__), builder, manager);
    if (call.programmed()) return call.result<int>();
    if (manager == nullptr || hx::builders::find(builder, Kind::studio_spline) == nullptr)
        return JA_BUILDER_ERR_NO_BUILDER;
    tag_t tag = manager_of(builder);
    // The manager is made on the first ask and logged, so undo can take it back; later asks find
    // the same row and answer the same tag.
    if (tag == NULL_TAG) {
        tag = hx::model::new_tag();
        constraint_state().managers.put(tag, Manager{builder, {}}, "constraint manager created");
    }
    *manager = tag;
    return 0;
}

int JAX_GEOMETRIC_CONSTRAINT_DATA_MANAGER_get_length(tag_t manager, int* length) {
    if (length) *length = 0;
    hx::HostCall call(HX_CALL_SITE(__func__), manager, length);
    if (call.programmed()) return call.result<int>();
    const Manager* m = constraint_state().managers.find(manager);
    if (m == nullptr || length == nullptr) return JA_BUILDER_ERR_NO_BUILDER;
    *length = static_cast<int>(m->contents.size());
    return 0;
}

int JA_GEOMETRIC_CONSTRAINT_DATA_MANAGER_find_item(tag_t manager, int index, tag_t* item) {
    if (item) *item = NULL_TAG;
    hx::HostCall call(HX_CALL_SITE(__func__), manager, index, item);
    if (call.programmed()) return call.result<int>();
    const Manager* m = constraint_state().managers.find(manager);
    if (m == nullptr || item == nullptr) return JA_BUILDER_ERR_NO_BUILDER;
    // With three listed items the indexes 0, 1 and 2 are taken; -1 and 3 are refused. An empty
    // list refuses every index.
    if (index < 0 || index >= static_cast<int>(m->contents.size())) return JA_BUILDER_ERR_BAD_ARGUMENT;
    *item = m->contents[static_cast<std::size_t>(index)];
    return 0;
}

int JA_GEOMETRIC_CONSTRAINT_DATA_MANAGER_create_geometric_constraint_data(tag_t manager, tag_t* item) {
    if (item) *item = NULL_TAG;
    hx::HostCall call(HX_CALL_SITE(__func__), manager, item);
    if (call.programmed()) return call.result<int>();
    if (item == nullptr || !constraint_state().managers.has(manager)) return JA_BUILDER_ERR_NO_BUILDER;
    const tag_t tag = hx::model::new_tag();
    Item made;
    // The item is tied to its manager here, and set_contents later checks that tie. The manager's
    // contents do not change, so get_length still answers the old number.
    made.manager = manager;
    constraint_state().items.put(tag, made, "constraint item created");
    *item = tag;
    return 0;
}

int JA_GEOMETRIC_CONSTRAINT_DATA_MANAGER_set_contents(tag_t manager, int count, const tag_t* items) {
    hx::HostCall call(HX_CALL_SITE(__func__), manager, count, items);
    if (call.programmed()) return call.result<int>();
    if (!constraint_state().managers.has(manager)) return JA_BUILDER_ERR_NO_BUILDER;
    if (count < 0 || (count > 0 && items == nullptr)) return JA_BUILDER_ERR_BAD_ARGUMENT;
    // The whole list is checked before anything is stored, so one unknown item or one of another
    // manager leaves the old contents in place. A tag given twice passes and is listed twice.
    for (int i = 0; i < count; ++i) {
        const Item* item = constraint_state().items.find(items[i]);
        if (item == nullptr || item->manager != manager) return JA_BUILDER_ERR_BAD_ARGUMENT;
    }
    std::vector<tag_t> listed(items, items + count);
    // The list is replaced, not extended; a count of 0 empties it. Items dropped from the list
    // keep their rows and can be listed again.
    constraint_state().managers.change(manager, [&](Manager& m) { m.contents = listed; }, "constraint manager contents");
    return 0;
}

int JA_GEOMETRIC_CONSTRAINT_DATA_set_point(tag_t item, tag_t point) {
    return set_field<tag_t>(__func__, item, point, [](Item& i, tag_t v) { i.point = v; });
}
int JA_GEOMETRIC_CONSTRAINT_DATA_set_tangent_direction(tag_t item, tag_t direction) {
    return set_field<tag_t>(__func__, item, direction, [](Item& i, tag_t v) { i.direction = v; });
}
int JA_GEOMETRIC_CONSTRAINT_DATA_set_tangent_magnitude(tag_t item, tag_t magnitude) {
    return set_field<tag_t>(__func__, item, magnitude, [](Item& i, tag_t v) { i.magnitude = v; });
}
int JA_GEOMETRIC_CONSTRAINT_DATA_set_curvature(tag_t item, tag_t curvature) {
    return set_field<tag_t>(__func__, item, curvature, [](Item& i, tag_t v) { i.curvature = v; });
}
int JA_GEOMETRIC_CONSTRAINT_DATA_set_curvature_derivative(tag_t item, tag_t derivative) {
    return set_field<tag_t>(__func__, item, derivative, [](Item& i, tag_t v) { i.derivative = v; });
}
int JA_GEOMETRIC_CONSTRAINT_DATA_set_has_symmetric_modeling_constraint(tag_t item, logical symmetric) {
    return set_field<logical>(__func__, item, symmetric, [](Item& i, logical v) { i.symmetric = v; });
}
int JA_GEOMETRIC_CONSTRAINT_DATA_set_automatic_constraint_direction(tag_t item, logical sectional) {
    return set_field<logical>(__func__, item, sectional, [](Item& i, logical v) { i.sectional = v; });
}
int JA_GEOMETRIC_CONSTRAINT_DATA_set_automatic_constraint_type(tag_t item, int type) {
    return set_field<int>(__func__, item, type, [](Item& i, int v) { i.automatic_type = v; });
}

// The getters differ only in the member pointer they pass, which picks the field that get_field
// copies out.
int JA_GEOMETRIC_CONSTRAINT_DATA_get_point(tag_t item, tag_t* point) {
    return get_field(__func__, item, point, &Item::point);
}
int JA_GEOMETRIC_CONSTRAINT_DATA_get_tangent_direction(tag_t item, tag_t* direction) {
    return get_field(__func__, item, direction, &Item::direction);
}
int JA_GEOMETRIC_CONSTRAINT_DATA_get_tangent_magnitude(tag_t item, tag_t* magnitude) {
    return get_field(__func__, item, magnitude, &Item::magnitude);
}
int JA_GEOMETRIC_CONSTRAINT_DATA_get_curvature(tag_t item, tag_t* curvature) {
    return get_field(__func__, item, curvature, &Item::curvature);
}
int JA_GEOMETRIC_CONSTRAINT_DATA_get_curvature_derivative(tag_t item, tag_t* derivative) {
    return get_field(__func__, item, derivative, &Item::derivative);
}
