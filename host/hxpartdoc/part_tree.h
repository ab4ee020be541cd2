// The stand-in's occurrence trees: components of assembly parts and the part
// occurrences that show them, kept consistent through every change (a
// component added to a part appears below every occurrence of that part).
// Every change is undoable. Not a host header.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "hxpartdoc/assembly.h"
#include "hxpartdoc/part.h"

namespace hx::part {

struct Component {
    std::string name;
    std::string reference_set;
    double rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // child to parent
    double translation[3] = {0, 0, 0};
};

// 0, PART_ERR_NO_PART for an unknown part, or ASSY_ERR_CYCLE.
int add_component(tag_t parent, tag_t child, const Component& component, tag_t* instance);
// Removes the component with every occurrence that shows it and all below
// them; accepts the instance or one of its part occurrences. 0 or ASSY_ERR_NOT_COMPONENT.
int remove_component(tag_t component);
const Instance* find_instance(tag_t instance);
std::vector<Instance> instances_in(tag_t parent);

// The root occurrence of the part's tree, NULL_TAG for a part without components.
tag_t root_occurrence(tag_t part);
// The occurrence of `instance` whose parent occurrence is `parent_occ` in the
// tree of `tree_part` (NULL_TAG: directly below the root), NULL_TAG for none.
tag_t occurrence_of_instance(tag_t instance, tag_t tree_part, tag_t parent_occ);
// The occurrence above (the root for the top level), NULL_TAG for a root.
tag_t parent_of(const Occurrence& occurrence);
// The instances from the root down to the occurrence.
std::vector<tag_t> instance_path(tag_t occurrence);
// The occurrence reached from `from` down the instance path, NULL_TAG when
// the tree has no such occurrence.
tag_t follow_path(tag_t from, const std::vector<tag_t>& path);
bool is_descendant(tag_t ancestor, tag_t occurrence);  // an occurrence counts as its own descendant

// Children of every occurrence at once, for walks over whole trees: built in
// one pass, so a walk stays linear in the number of occurrences.
using ChildIndex = std::unordered_map<tag_t, std::vector<tag_t>>;
ChildIndex child_index();
// Depth first, parents before children, each level in creation order; stops
// when `visit` answers false. Answers whether the walk went to its end.
bool walk(const ChildIndex& index, tag_t from, const std::function<bool(tag_t)>& visit);

// Marks the occurrence out of date or current (undoable); false for no occurrence.
bool set_out_of_date(tag_t occurrence, bool out_of_date);

}  // namespace hx::part
