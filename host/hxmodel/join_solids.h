// Joining solids by a boolean as the classic unite, subtract and intersect
// menus and the embossed sheet do: the join itself, and the questions the
// menus ask of the bodies first (do they carry feature data, which feature
// made them, may they be joined, do they lie in the work part).
#pragma once

#include "hxcore/types.h"
#include "hxfeature/frec.h"
#include "hxmodel/solid_create.h"

// The join failed to keep the features: the host's code when a boolean
// made the resulting solids unparameterised (programmed by tests).
inline constexpr int JOIN_ERR_UNPARAMETERIZED = 670032;

// Joins the bodies of the kernel tag list *bodies (the target first, then
// the tools; kernel or host tags of live solid bodies of one part) by the
// sign: Unite, Subtract, Intersect, or for a sheet target the two emboss
// sides. Makes one boolean feature (META_PARMS; FREC_ask_sign answers the
// sign) on the target and the tools, undoably; *result is the kernel tag of
// the body the result lives on (the target). `options` is the caller's,
// as given. *error and the answer: 0, SOLID_ERR_BAD_INPUT (null arguments,
// no tool, a tag that is no body), SOLID_ERR_UNKNOWN_SIGN (also an emboss
// sign for a solid target), SOLID_ERR_FOREIGN_OBJECT (a body of another
// part); nothing made on an error. A programmed answer makes nothing.
int join_solids(tag_t* bodies, UI_FEATURE_SIGNS* sign, int options, tag_t* result, int* error);

// Whether the body (kernel or host tag) carries feature-model data: a live
// feature lives on it.
logical cm_qj_solid(tag_t body);
// The feature that made the body (the oldest live feature on it); null for
// none.
FEATURE_RECORD_s* FREC_ask_root_frec_of_body(tag_t body);
// Whether the tool's root feature may be joined to the target's: both live
// features of one part, not the same one.
logical FREC_inquire_valid_boolean(FEATURE_RECORD_s* target_root, FEATURE_RECORD_s* tool_root);
// The object's prototype (itself when it is no occurrence) when that lies
// in the work part, else NULL_TAG.
tag_t qj_misc_ftn_proto_in_work_part(tag_t object);
