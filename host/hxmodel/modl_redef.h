// The host's classic reattach of a feature, and its feature-replace
// services: which parents the dependents of the replaced features have
// outside them, which pairs a map implies, the root body of the
// replacements, and the replace itself. Recorded: each call journals its
// arguments and fills nothing; *changed of the reattach is programmable
// (false), the others' answers and host exceptions through hx::program.
// The replace itself changes the part model (see below).
// The children to reparent, the replacements' root body, the features a
// replace deletes and the features that must go with a chosen one answer
// from the part model (and may be programmed as well).
#pragma once

#include "hxcore/om_set.h"
#include "hxcore/om_tag_set.h"
#include "hxfeature/frec.h"

// A parent reference of the copy/paste services (their record; opaque here).
struct CMCP_parent_select_c;

int MODL_REDEF_reattach(FEATURE_RECORD_p_t frec, logical* changed);

// The parents the `count` dependents have among the outputs of the
// originals: an array of parent references (*parents, *parent_count; the
// copy/paste services free it), a new set of the implied objects
// (*implied), and the parents' pairs in `parent_map`. 0, or the host's code.
// From the part model: one entry per original that is a parent of a
// dependent (the dependents' order), as CMCP_ask_ext_parents_of_frecs makes
// entries; nothing is implied and the parent map is left as it is.
int MODL_REDEF_ask_ext_parents_of_frec(Norvik::OM::Set* originals, FEATURE_RECORD_p_t* dependents, int count,
                                       CMCP_parent_select_c** parents, int* parent_count, Norvik::OM::Set** implied,
                                       Norvik::OM_tag_map* parent_map);
// Adds to `implied` the pairs `map` implies for the objects of `to_map`
// (between parts or in one), taking those objects out of the set; the maps
// of single outputs (may be null) pair an output with its feature's one.
int MODL_REDEF_imply_mapping(Norvik::OM_tag_map* map, Norvik::OM_tag_map* implied, Norvik::OM::Set* to_map,
                             logical same_part, Norvik::OM_tag_map* left_single_outputs,
                             Norvik::OM_tag_map* right_single_outputs);
// A root feature is the first live feature of a body reference it lives
// on: the feature that started that body.
// The body reference the set's earliest root feature started (in feature
// order), NULL_TAG when the set holds no root feature or is no set.
tag_t MODL_REDEF_find_root_bref(Norvik::OM::Set* frecs);
// Whether exactly one feature of the set is a root feature (it may have
// started several bodies); false for no set. Members that are no feature
// count for nothing.
logical MODL_REDEF_has_single_root_frec(Norvik::OM::Set* frecs);
// Replaces the originals by the replacements (mode 1: by copies of them, 2:
// by themselves), re-parenting the dependents by the pairs old -> new (a
// null new object: the parent is dropped); `retain` keeps the originals.
// 0, or the host's code; MODL_REDEF_ERR_PARENTS_AFTER_ORIGINAL when a
// parent of a replacement comes after the first original in feature order,
// with those parents in *features (*count; SM_free); other codes
// programmable. On the part model, undoably: the replacements (copy mode:
// new copies of them, same kind, name, bodies and parents) move to just
// before the first original; each dependent's parent that a pair names
// takes the pair's new object's feature (an entity: the newest feature on
// its body), a parent paired with nothing or going away is dropped; the
// originals are deleted unless retained, and by the replacements
// themselves the other features of the body their root started go too
// (those MODL_REDEF_get_frecs_to_delete names). Bodies stay as they are.
// Refused with nothing changed: MODL_REDEF_ERR_BAD_MODE for a mode other
// than 1 or 2, FREC_ERR_NO_FEATURE for no originals or replacements, a
// member that is no live feature of the originals' part, a replacement or
// dependent among the originals or a dependent that would go,
// OM_ERR_INVALID_OBJECT for pairs without arrays, FREC_ERR_NOT_OLDER when a
// dependent's new parent would come after it.
inline constexpr int MODL_REDEF_ERR_PARENTS_AFTER_ORIGINAL = 671261;
inline constexpr int MODL_REDEF_ERR_BAD_MODE = 1120110;
int MODL_REDEF_replace_frecs(int original_count, FEATURE_RECORD_p_t* originals, int replacement_count,
                             FEATURE_RECORD_p_t* replacements, int dependent_count, FEATURE_RECORD_p_t* dependents,
                             tag_t* old_objects, tag_t* new_objects, int pair_count, int mode, logical retain,
                             FEATURE_RECORD_p_t** features, int* count);

// The features outside the set `originals` that have a parent in it (the
// dependents whose parents the replace moves to the replacements): the set
// `children` holds exactly them afterwards, in feature order. 0,
// OM_ERR_INVALID_OBJECT for no set, or FREC_ERR_NO_FEATURE for an original
// that is no live feature (nothing changed).
int MODL_REDEF_ask_children_to_reparent(Norvik::OM::Set* originals, Norvik::OM::Set* children);
// The features that a replace by the replacements themselves deletes: those
// on the replacements' root body reference `root_bref` that are not
// replacements, added to `frecs` in feature order. 0, OM_ERR_INVALID_OBJECT
// for no set, FREC_ERR_NO_FEATURE for a replacement that is no live
// feature, or FREC_ERR_NO_BODY for no body reference (nothing added).
int MODL_REDEF_get_frecs_to_delete(Norvik::OM::Set* replacements, tag_t root_bref, Norvik::OM::Set* frecs);
// The features that must go with a feature chosen as an original (repl) or
// a replacement (replm), by one rule for both: an instance array goes with
// its master and its instances, and an embedded group with its members.
// add_ puts the feature and those into `frecs` in feature order (a member
// already there stays); remove_ takes them out. 0, FREC_ERR_NO_FEATURE, or
// OM_ERR_INVALID_OBJECT for no set (nothing changed).
int MODL_REDEF_add_codep_repl_frecs(Norvik::OM::Set* frecs, FEATURE_RECORD_p_t frec);
int MODL_REDEF_add_codep_replm_frecs(Norvik::OM::Set* frecs, FEATURE_RECORD_p_t frec);
int MODL_REDEF_remove_codep_repl_frecs(Norvik::OM::Set* frecs, FEATURE_RECORD_p_t frec);
int MODL_REDEF_remove_codep_replm_frecs(Norvik::OM::Set* frecs, FEATURE_RECORD_p_t frec);
