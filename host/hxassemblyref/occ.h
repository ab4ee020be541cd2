// Occurrences of assembly components and their prototypes: the occurrence
// tree of an assembly part (a root occurrence, a part occurrence per
// component below every occurrence of its parent part), the transforms of
// occurrences into the assembly, reference sets, out-of-date components and
// promotions. Entity occurrences and promotions are what tests set.
#pragma once

#include <string>

#include "hxcore/om_class.h"
#include "hxcore/types.h"

inline constexpr int OCC_ERR_NOT_OCCURRENCE = 1131001;
inline constexpr int OCC_ERR_BAD_TRAVERSAL = 1131002;
// Raised by a structure update that met parts with promotions.
inline constexpr int OCC_ERR_PROMOTIONS_IGNORED = 641095;

// A part occurrence or an entity occurrence.
logical OCC_is_occurrence(tag_t object);
logical OCC_is_entity_occurrence(tag_t object);
// The object an entity occurrence stands for, or the part a part occurrence
// shows; NULL_TAG for anything else.
tag_t OCC_ask_prototype_of_occ(tag_t occurrence);
// The root of the assembly an occurrence part heads, NULL_TAG when the part
// is no assembly. (The stand-in's occurrence part of a part is the part.)
tag_t OCC_ask_root_of_occ_part(tag_t occ_part);
// The same root, only when the part the occurrence part shows is loaded;
// NULL_TAG otherwise.
tag_t OCC_ask_loaded_root_of_occ_part(tag_t occ_part);
// The part occurrence an occurrence belongs to: itself for a part occurrence,
// its part occurrence for an entity occurrence; NULL_TAG otherwise, and for
// the root occurrence of a tree (the assembly part itself).
tag_t OCC_ask_part_occurrence(tag_t occurrence);
// The part occurrences directly below one, in creation order, into *children
// (host allocator, caller frees; null for none); answers their number.
int OCC_ask_children_of_part_occ(tag_t part_occurrence, tag_t** children);
// The component part an instance uses, NULL_TAG for no instance.
tag_t OCC_ask_child_of_instance(tag_t instance);
// Whether the part a part occurrence shows is loaded.
logical OCC_is_part_of_part_occ_loaded(tag_t part_occurrence);

// Moves a point or a direction from the part of an occurrence into the
// assembly that heads its tree (untransform: back), in place. 0, or
// OCC_ERR_NOT_OCCURRENCE with the values untouched.
int OCC_transform_point(tag_t occurrence, double point[3]);
int OCC_transform_direction(tag_t occurrence, double direction[3]);
int OCC_untransform_point(tag_t occurrence, double point[3]);

// Whether `occurrence` (or the part occurrence of an entity occurrence) lies
// in the subtree of `ancestor`; an occurrence is a descendant of itself.
logical OCC_is_descendant_of_part_occ(tag_t ancestor, tag_t occurrence);
// The occurrence below `root` that follows the same components as
// `occurrence` below `work_occ` (a part occurrence of the displayed assembly
// taken into the tree of the work part); NULL_TAG when `occurrence` is not
// below `work_occ` or the tree has no such occurrence.
tag_t OCC_remap_occurrence(tag_t root, tag_t work_occ, tag_t occurrence);
// The part occurrence below `root` that follows the same components as
// `part_occurrence` does in its own tree, or the longest tail of them;
// NULL_TAG for none.
tag_t OCC_ask_equivalent_part_occ(tag_t root, tag_t part_occurrence);
// Every part occurrence of `part` in the tree of `assembly_part`, in tree
// order, into *occurrences (host allocator, caller frees; null for none);
// answers their number.
int OCC_ask_occs_of_part_in_assy(tag_t assembly_part, tag_t part, tag_t** occurrences);
// Calls `visitor` for `root` and every part occurrence below it, parents
// before children (traversal 0, the only one); stops when it answers false.
// 0, OCC_ERR_NOT_OCCURRENCE or OCC_ERR_BAD_TRAVERSAL.
using OCC_part_occ_visitor_t = logical (*)(tag_t part_occurrence, void* data);
int OCC_apply_to_part_occ_tree(tag_t root, OCC_part_occ_visitor_t visitor, void* data, int traversal);

// The reference set of the part with this name (case ignored), NULL_TAG for none.
tag_t OCC_find_ref_set_by_name(tag_t part, const char* name);

// Out-of-date components of the assembly headed by the occurrence part: the
// number of distinct component parts, how many are out of date and which
// (host allocator), and the file names of component parts that are not
// loaded and not on disk (host allocator, each name and the array). 0 or
// OCC_ERR_NOT_OCCURRENCE.
int OCC_ask_out_of_date_components(tag_t occ_part, int* n_parts, int* n_out_of_date, tag_t** out_of_date,
                                   int* n_missing, char*** missing_files);
// 1 when the part occurrence is out of date against the file, 0 when not,
// -1 for no part occurrence.
int OCC_ask_part_occ_out_of_date(tag_t part_occurrence, const char* file_name);
// Brings the out-of-date components of the assembly (those of the component
// set only, when one is given) up to date; undoable. Throws
// OCC_ERR_PROMOTIONS_IGNORED as the host does when programmed to.
int OCC_load_out_of_date_structure(tag_t occ_part, tag_t component_set);

// The promoted occurrence of a lightweight occurrence (the object itself when
// it has none); tests set them with hx::occ::set_lightweight.
tag_t OCC_promote_lwo(tag_t object);
// The part occurrence a promoted object belongs to, NULL_TAG for an object
// that is no promotion.
tag_t OCC_ask_promotion_part_occ(tag_t promoted);
// Flexible-component definitions of an occurrence: recorded.
int OCC_ask_flex_definition(tag_t occurrence, tag_t* definition);
int OCC_set_flex_definition(tag_t occurrence, tag_t definition);
// True for a part occurrence (an object of class Norvik::OCC_part_occurrence).
logical OCC_is_part_occurrence(tag_t object);
// The class of part occurrences, for OM_check_tag_class.
extern Norvik::OM::ClassId OCC_part_occurrenceClassId;
// The object that stands for `object` in the part occurrence, NULL_TAG for
// none; tests set them with hx::occ::set_promoted_object.
tag_t PROM_ask_object_for_part_occ(tag_t object, tag_t part_occurrence);

// The occurrence of a body or face in a part occurrence, NULL_TAG for none;
// tests set them with hx::occ::set_entity_occurrence.
tag_t OCC_find_occurrence(tag_t part_occurrence, tag_t object);
// The transform from the part of an occurrence (an entity occurrence or a
// part occurrence) into the displayed part: rows of the rotation, then the
// translation. 0, or OCC_ERR_NOT_OCCURRENCE with `transform` untouched.
int OCC_ask_transform_of_occurrence(tag_t occurrence, double transform[12]);
// True for an assembly instance (an object of class Norvik::OCC_instance).
logical OCC_is_instance(tag_t object);
// The part occurrence an assembly instance is shown by, NULL_TAG for none.
tag_t OCC_ask_part_occ_of_instance(tag_t instance);
// The assembly instance a part occurrence shows, NULL_TAG for none (a root).
tag_t OCC_ask_instance_of_part_occ(tag_t part_occurrence);
// The host's instance path through `instances` (innermost first) from
// `start_part` to `end_part` (recorded: NULL_TAG unless programmed).
tag_t OCC_build_ipath_of_instances(tag_t start_part, tag_t end_part, int count, const tag_t* instances);

namespace hx::occ {
// The object an entity occurrence stands for, NULL_TAG for anything else
// (not journaled).
tag_t entity_prototype(tag_t occurrence);
// Also makes `part_occurrence` a part occurrence.
void set_promoted_object(tag_t object, tag_t part_occurrence, tag_t promoted);
// `occurrence` stands for `object` in the part occurrence (made with
// hx::part::create_occurrence), whose transform it shares.
void set_entity_occurrence(tag_t object, tag_t part_occurrence, tag_t occurrence);
// Makes `instance` an assembly instance shown by `part_occurrence`, which
// becomes a part occurrence.
void set_instance(tag_t instance, tag_t part_occurrence);
// OCC_promote_lwo answers `promoted` for the lightweight occurrence.
void set_lightweight(tag_t lightweight, tag_t promoted);
// Gives the part a reference set (undoable); answers its tag.
tag_t add_reference_set(tag_t part, const std::string& name);
}  // namespace hx::occ

// Removes an assembly component (its instance or a part occurrence of it)
// with all its occurrences from its parent part (undoable). 0, or
// ASSY_ERR_NOT_COMPONENT (hxpartdoc/assembly.h) with nothing changed.
int ASSY_remove_component(tag_t component);
