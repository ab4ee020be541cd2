// Editing the strings of an editable profile one at a time, and the queries
// that map a picked object to the string holding it: a string's members as
// the pick sees them (an edge by its reference), the references of a picked
// edge, a member's place in a list.
#pragma once

#include "hxcore/types.h"
#include "hxfeature/cmp_profile.h"

// Removes string `position` (from 1) with its alignment points, flag word
// and senses. 0, CMP_ERR_NOT_A_PROFILE (dead or empty profile) or
// CMP_ERR_BAD_SELECTION (no such string), the profile unchanged.
int CMP_delete_cmp_profile(CMP_profile_s* profile, int position);
// Puts every string of `source` into `target` (created or all-zero) after
// its string `position` (0: first), or before it when `before` holds.
// 0, CMP_ERR_NOT_A_PROFILE or CMP_ERR_BAD_SELECTION, the target unchanged.
int CMP_insert_cmp_profile(CMP_profile_s* target, logical before, int position, const CMP_profile_s* source);

// Makes `target` (created or all-zero) a copy of `source`: its strings with
// their alignment points, flag words and senses, and its face lists; what
// the target held goes. 0, or CMP_ERR_NOT_A_PROFILE (a dead profile, or the
// source itself as target) with the target unchanged.
int CMP_copy_cmp_profile_1(const CMP_profile_s* source, CMP_profile_s* target);

// The members of a string (a list of the profile's word 0) as picks see
// them: curves as they are, edges by their references; an array from the
// host allocator (SM_free), null with 0 members. CMP_ERR_NOT_A_PROFILE for
// a string that is no live list.
int CMP_ask_snapshot_list(tag_t string, FEATURE_RECORD_p_t frec, int* count, tag_t** members);
// The references of a picked edge (`option` is the host's): an array from
// the host allocator, none for anything that is no edge. 0.
int CMP_get_eref_from_selected(tag_t object, int option, int* count, tag_t** erefs);
// The entity id of a reference or any other object: itself.
tag_t CM_ask_eid_of_object(tag_t object);
// The position (from 0) of `object` among the `count` members, -1 when absent.
int SWEEP_search_index(tag_t object, int count, const tag_t* members);
// The object of an entity id: itself.
tag_t CM_ask_object_of_eid(tag_t eid);
// The faces and edges of the bodies the feature lives on: an array from the
// host allocator (SM_free), null with none. 0, or FREC_ERR_NO_FEATURE.
int CM_ask_objects_of_frec(FEATURE_RECORD_p_t frec, int* count, tag_t** objects);
// Highlights (mode 1) or unhighlights (mode 2) the objects of a list (a
// string); CMP_ERR_BAD_MODE for another mode.
int CMP_hilite_glist(int mode, tag_t list);
