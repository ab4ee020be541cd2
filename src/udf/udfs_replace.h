// Replace of a placed user-defined feature: the re-association of what
// depended on the old feature with the new one's outputs, which the replace
// command runs once the new feature is placed. Only the replace's own files
// and tests include this.
#pragma once

#include "hxcore/om_set.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/types.h"
#include "hxfeature/frec.h"

// The sets and maps of one replace, made at its start and deleted with it.
struct UDFS_replace_data_s {
    Norvik::OM::Set* copy_set = nullptr;     // tags: the old feature's objects to copy
    Norvik::OM::Set* child_refs = nullptr;   // tags: what the later features refer to
    Norvik::OM::Set* child_frecs = nullptr;  // objects: the later features that refer to it
    Norvik::OM::Set* copied = nullptr;       // tags: the copies made
    Norvik::OM_tag_map* first_copy = nullptr;   // source -> copy
    Norvik::OM_tag_map* second_copy = nullptr;  // the child references' own pairs
    Norvik::OM_tag_map* user_map = nullptr;     // old -> new, from the mapping dialog
    Norvik::OM_tag_map* replace_map = nullptr;  // old -> new, the dependants are re-parented by it
    Norvik::OM_tag_map* auto_map = nullptr;     // old output -> new output, as the host pairs them
    UDFS_replace_data_s();
    UDFS_replace_data_s(const UDFS_replace_data_s&) = delete;
    UDFS_replace_data_s& operator=(const UDFS_replace_data_s&) = delete;
    ~UDFS_replace_data_s();
    bool has_children() const;
};

namespace Norvik {
struct CM_LIST;
}
// The list callback of the feature list Replace offers: the browseable
// user-defined features of the work part (mode -1), or the picked one, each
// once, sorted; *status 0 when the list holds any.
int UDFS__list_replaceable_udfs(int mode, Norvik::FEATURE_RECORD* feature, Norvik::CM_LIST* list, int* status);
// Hides or shows the objects of a tag set, as one series of display changes.
void UDFS__hide_objects(Norvik::OM::Set* set);
void UDFS__show_objects(Norvik::OM::Set* set);
// Whether the replace's debug lines go to the system log: checking level
// above zero and the runtime flag "UDFS_replace".
bool UDFS__replace_debug();

// Maps the old outputs to the new ones (automatically and through the
// mapping dialog), swaps output bodies where the features' bodies pair and
// re-parents the dependants; *bodies_swapped says whether any body moved.
void UDFS__reassociate(Norvik::FEATURE_RECORD* old_udf, Norvik::FEATURE_RECORD* new_udf, UDFS_replace_data_s& d,
                       bool* bodies_swapped);
// The automatic pairing of the two features' output bodies into the
// replace map; the paired old bodies leave the child references and the
// first copy map.
void UDFS__map_output_bodies(Norvik::FEATURE_RECORD* old_udf, Norvik::FEATURE_RECORD* new_udf, UDFS_replace_data_s& d);
// new -> old into `target` unless it maps new already; for body references,
// the bodies' pair as well.
void UDFS__add_reverse_pairs(tag_t old_object, tag_t new_object, Norvik::OM_tag_map* target);
// The mapping dialog's filter: entity types 3, 5, 6 and 9 take each other,
// any other type only itself with the same subtype; no object is accepted.
bool UDFS__mapping_accepts(tag_t mapped, tag_t candidate);
