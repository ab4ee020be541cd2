// The host's feature-replace service: what a replace of one placed feature
// by another copies, maps and deletes so that the features built on the old
// one can be re-attached to the new one.
//
// The copying and mapping calls are recorded: they journal their
// arguments, fill nothing and answer 0 (the delete of the replaced feature
// takes it and the features it groups out of the part, undoably); a test programs answers, out-values
// and host exceptions (e.g. 903) through hx::program. Sources set for a
// feature with hx::feature_replace::set_copied_sources are what the children,
// copy and replace-map calls of that feature's replace answer. The outputs, the
// output body references, the feature map and the body swap answer from the
// part model: a feature stands for itself and, when it is a group (a placed
// user-defined feature), for its members in member order; its outputs are
// the bodies those features live on. Every one of them may be programmed.
#pragma once

#include <vector>

#include "hxcore/om_set.h"
#include "hxcore/om_tag_set.h"
#include "hxfeature/frec.h"

// A body-reference pair of FEATURE_REPLACE_swap_brefs whose old body is no
// output of the old feature or whose new one no output of the new feature,
// or two pairs onto one new body reference.
inline constexpr int FEATURE_REPLACE_ERR_BAD_PAIR = 1080050;
// The old and the new feature of a swap are the same or share features.
inline constexpr int FEATURE_REPLACE_ERR_SAME_FEATURE = 1080051;

// Makes `frec` the current feature for the replace, undoably: the features
// made from now on go right after it, in the order they are made, until a
// feature is made current (FREC_make_current_feature); the feature current
// until then in *previous (null for none). 0, or FREC_ERR_NO_FEATURE for no
// live feature (nothing changed).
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

// The feature's outputs: the bodies its features live on, each once, in the
// order of the features, added to the tag set `outputs`. 0,
// FREC_ERR_NO_FEATURE, or OM_ERR_INVALID_OBJECT for no tag set (nothing
// added).
int FEATURE_REPLACE_ask_output(FEATURE_RECORD_p_t frec, Norvik::OM::Set* outputs);
// The body references of the feature's outputs, each with the feature that
// owns it (the first of its features that lives on it): `bref_owners` maps
// each body reference to its owner's tag, in output order (a body reference
// mapped already takes the new owner). 0, FREC_ERR_NO_FEATURE, or
// OM_ERR_INVALID_OBJECT for no tag map (nothing changed).
int FEATURE_REPLACE_find_output_brefs(FEATURE_RECORD_p_t frec, Norvik::OM_tag_map* bref_owners);
// The feature map of a replace: the old feature maps to the new one, and
// each further feature the old one stands for to the first feature of the
// new one of the same type (parameters class) not mapped yet; one without
// such a counterpart stays out. Into `frec_map` (old tag -> new tag; a key
// mapped already takes the new value). 0, FREC_ERR_NO_FEATURE, or
// OM_ERR_INVALID_OBJECT for no tag map (nothing changed).
int FEATURE_REPLACE_get_frec_map(FEATURE_RECORD_p_t old_frec, FEATURE_RECORD_p_t new_frec,
                                 Norvik::OM_tag_map* frec_map);
// Swaps the bodies of the pairs (old body reference -> new body reference,
// outputs of the old and of the new feature): the old feature's features
// that lived on the old body reference live on the new one, and the new
// feature's on the old one; the features built on either stay where they
// are. Undoable. 0, FREC_ERR_NO_FEATURE, OM_ERR_INVALID_OBJECT for no tag
// map, FEATURE_REPLACE_ERR_SAME_FEATURE or FEATURE_REPLACE_ERR_BAD_PAIR, with
// nothing changed.
int FEATURE_REPLACE_swap_brefs(FEATURE_RECORD_p_t old_frec, FEATURE_RECORD_p_t new_frec,
                               Norvik::OM_tag_map* bref_pairs);

namespace hx::feature_replace {

// What the service copies when `old_feature` is replaced: the sources, in
// order (bodies among the old feature's outputs that later features use);
// an empty list: nothing. From then on, for that feature,
// FEATURE_REPLACE_ask_children_frecs_n_refs adds the sources to the child
// references and the features outside it built on it or its members to the
// child features; FEATURE_REPLACE_copy_entities makes a copy of each source
// (a body of its kind and face count, undoably), adds it to the copied set
// and maps the source to it in both copy maps;
// FEATURE_REPLACE_delete_copied_entities deletes those copies the set
// holds, undoably; FEATURE_REPLACE_build_replace_map maps each source whose
// copy the user map pairs to that new object (an earlier entry of the
// source kept).
void set_copied_sources(tag_t old_feature, const std::vector<tag_t>& sources);

}  // namespace hx::feature_replace
