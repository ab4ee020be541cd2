// The host's feature-mapping services: which objects of a copy, placement
// or edit need a mapping by label, and the re-parenting of features by a
// map. Recorded: each call journals its arguments, fills nothing and
// answers 0 (null, false) unless a test programs a code or a host exception;
// the objects an edit of a placed user-defined feature leaves to map are
// the ones set with hx::feature_mapping::set_edit_mapset.
#pragma once

#include <vector>

#include "hxcore/om_set.h"
#include "hxcore/om_tag_set.h"
#include "hxfeature/frec.h"

// The objects the placed user-defined feature refers to by label that the
// reference map leaves open, into `to_map` (a tag set or an object set):
// those set for it with hx::feature_mapping::set_edit_mapset that still
// exist, none by default.
int FEATURE_MAPPING_get_mapset_for_edit_udf(FEATURE_RECORD_p_t udf, Norvik::OM_tag_map* map, Norvik::OM::Set* to_map);
// The same for a definition being placed.
int FEATURE_MAPPING_get_mapset_for_insert_udf(FEATURE_RECORD_p_t definition, Norvik::OM_tag_map* map,
                                              Norvik::OM::Set* to_map);
// The same for copied features being pasted.
int FEATURE_MAPPING_get_mapset_for_copy(FEATURE_RECORD_p_t* features, int count, Norvik::OM_tag_map* map,
                                        Norvik::OM::Set* to_map);
// A new set of the objects of the originals that the dependents refer to by
// label (through the parent map), null for none. The stand-in keeps no
// labelled references: it answers null, unless a test or session programs
// the tag of a set as its result (`program ... returns SET`); then it answers
// a new tag set of that set's members (of an object set: its objects'
// tags), which the caller deletes, and the programmed set stays.
Norvik::OM::Set* FEATURE_MAPPING_get_labeling_mapping_entities(Norvik::OM::Set* dependents, Norvik::OM::Set* originals,
                                                               Norvik::OM_tag_map* parent_map);
// Re-parents the features of the set (object or tag set of feature
// records) by the pairs of `map` (mode 1: the children of `feature`, whose
// parents that are `feature` or its members are re-parented; mode 0: all
// their parents), undoably. A parent paired in `feature_map` (features, may
// be null) takes its pair; a parent that made an old object of `map` (as
// the child sees it: the newest feature on its body or body reference
// before the child) takes the new object's feature seen so, and a group
// holding it the newest group holding that one; any other parent stays. 0 (event `features.reparented` {count} when a parent
// changed), FREC_ERR_NO_FEATURE for mode 1 without a live feature, or the
// code a new parent is refused with (FREC_ERR_NOT_OLDER: newer than its
// child); then nothing changed.
int FEATURE_MAPPING_reparent_frecs(int mode, FEATURE_RECORD_p_t feature, Norvik::OM_tag_map* feature_map,
                                   Norvik::OM_tag_map* map, Norvik::OM::Set* features);

namespace hx::feature_mapping {

// The objects FEATURE_MAPPING_get_mapset_for_edit_udf answers for the
// placed feature `udf` from now on, in order; an empty list: none.
void set_edit_mapset(tag_t udf, const std::vector<tag_t>& objects);

}  // namespace hx::feature_mapping
