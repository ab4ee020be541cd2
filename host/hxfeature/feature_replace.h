// The host's feature-replace service: what a replace of one placed feature
// by another copies, maps and deletes so that the features built on the old
// one can be re-attached to the new one. Recorded: every call journals its
// arguments, fills nothing and answers 0; a test programs answers, out-values
// and host exceptions (e.g. 903) through hx::program.
#pragma once

#include "hxcore/om_set.h"
#include "hxcore/om_tag_set.h"
#include "hxfeature/frec.h"

// Makes `frec` the current feature for the replace; the feature current
// until then in *previous. 0, or the host's error code.
int FEATURE_REPLACE_make_feat_current(FEATURE_RECORD_p_t frec, FEATURE_RECORD_p_t* previous);
// The objects of the old feature to copy, added to `copy_set`.
void FEATURE_REPLACE_ask_copy_set(FEATURE_RECORD_p_t old_frec, Norvik::OM::Set* copy_set);
// What the features after the old one refer to: the references (a tag set)
// and the referring features (an object set).
void FEATURE_REPLACE_ask_children_frecs_n_refs(FEATURE_RECORD_p_t old_frec, Norvik::OM::Set* child_refs,
                                               Norvik::OM::Set* child_frecs);
// Copies the copy set and the child references: the copies into `copied`,
// source to copy in `first_map`, the references' own pairs in `second_map`.
void FEATURE_REPLACE_copy_entities(Norvik::OM::Set* copy_set, Norvik::OM::Set* child_refs, FEATURE_RECORD_p_t old_frec,
                                   Norvik::OM::Set* copied, Norvik::OM_tag_map* first_map,
                                   Norvik::OM_tag_map* second_map);
void FEATURE_REPLACE_delete_copied_entities(Norvik::OM::Set* copied);
// Pairs the old feature's outputs the child references use with the new
// feature's outputs, into `auto_map`.
void FEATURE_REPLACE_auto_map_output(FEATURE_RECORD_p_t old_frec, FEATURE_RECORD_p_t new_frec,
                                     Norvik::OM::Set* child_refs, Norvik::OM_tag_map* auto_map);
// The map the dependent features are re-parented with, from the first copy
// map and the user's pairs, into `replace_map`.
void FEATURE_REPLACE_build_replace_map(FEATURE_RECORD_p_t old_frec, FEATURE_RECORD_p_t new_frec,
                                       Norvik::OM_tag_map* first_map, Norvik::OM_tag_map* user_map,
                                       Norvik::OM_tag_map* replace_map);
void FEATURE_REPLACE_delete_replaced_frec(FEATURE_RECORD_p_t old_frec);
