// Occurrences of assembly components and their prototypes.
// The stand-in answers what a test programs, or false, 0 and null.
#pragma once

#include "hxcore/types.h"

logical OCC_is_occurrence(tag_t object);
logical OCC_is_entity_occurrence(tag_t object);
tag_t OCC_ask_prototype_of_occ(tag_t occurrence);
// The root of the assembly an occurrence part heads, NULL_TAG when the part
// is no assembly.
tag_t OCC_ask_root_of_occ_part(tag_t occ_part);
// True for a part occurrence (an object of class Norvik::OCC_part_occurrence).
logical OCC_is_part_occurrence(tag_t object);
// The object that stands for `object` in the part occurrence, NULL_TAG for
// none; tests set them with hx::occ::set_promoted_object.
tag_t PROM_ask_object_for_part_occ(tag_t object, tag_t part_occurrence);

// The occurrence of a body or face in a part occurrence, NULL_TAG for none;
// tests set them with hx::occ::set_entity_occurrence.
tag_t OCC_find_occurrence(tag_t part_occurrence, tag_t object);
// The transform from the part of an occurrence (an entity occurrence or a
// part occurrence) into the displayed part: rows of the rotation, then the
// translation. 0, or OCC_ERR_NOT_OCCURRENCE with `transform` untouched.
inline constexpr int OCC_ERR_NOT_OCCURRENCE = 1131001;
int OCC_ask_transform_of_occurrence(tag_t occurrence, double transform[12]);
// True for an assembly instance (an object of class Norvik::OCC_instance).
logical OCC_is_instance(tag_t object);
// The part occurrence an assembly instance is shown by, NULL_TAG for none.
tag_t OCC_ask_part_occ_of_instance(tag_t instance);

namespace hx::occ {
// Also makes `part_occurrence` a part occurrence.
void set_promoted_object(tag_t object, tag_t part_occurrence, tag_t promoted);
// `occurrence` stands for `object` in the part occurrence (made with
// hx::part::create_occurrence), whose transform it shares.
void set_entity_occurrence(tag_t object, tag_t part_occurrence, tag_t occurrence);
// Makes `instance` an assembly instance shown by `part_occurrence`, which
// becomes a part occurrence.
void set_instance(tag_t instance, tag_t part_occurrence);
}  // namespace hx::occ

// Removes an assembly component from its parent part (recorded).
int ASSY_remove_component(tag_t component);
