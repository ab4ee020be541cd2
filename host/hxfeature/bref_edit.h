// Moving a feature between body references: a fresh reference made for a
// feature that is worked on apart from its body (a positioning menu), the
// feature taken off one reference and put on another, and a fresh
// reference merged back into the one it came from. Undoable, like every
// model change.
#pragma once

#include "hxcore/types.h"
#include "hxfeature/frec.h"

// Error codes: no live feature or no body reference; the feature does not
// live on the reference; the reference still holds features.
inline constexpr int BREF_ERR_NO_OBJECT = 680101;
inline constexpr int BREF_ERR_NOT_ON_BREF = 680102;

// A new body reference of the part, on no body and without features: 0,
// or BREF_ERR_NO_OBJECT for no part (*bref NULL_TAG).
int BREF_create_bref(tag_t part, tag_t* bref);
// Puts the feature on the reference besides its others. `holds_features`
// tells whether the reference already holds features (the caller's word,
// kept as given). 0, or BREF_ERR_NO_OBJECT.
int BREF_add_frec_to_bref(tag_t bref, FEATURE_RECORD_p_t frec, int option, logical holds_features);
// Takes the feature off the reference. 0, BREF_ERR_NO_OBJECT or
// BREF_ERR_NOT_ON_BREF (nothing changed).
int BREF_delete_frec_from_bref(tag_t bref, FEATURE_RECORD_p_t frec);
// Moves every feature of `from` onto `into` and removes `from`. 0, or
// BREF_ERR_NO_OBJECT (nothing changed).
int BREF_merge_brefs(tag_t into, tag_t from);
