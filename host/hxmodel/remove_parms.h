// What Remove Parameters asks of the host for solid bodies: the bodies
// whose parameters go together with a body's, and the removal of the
// feature history of bodies.
#pragma once

#include "hxcore/types.h"

inline constexpr int CM_ERR_NOT_A_BODY = 674056;  // a tag that is no live body's kernel tag

// The bodies whose parameters are removed together with those of the
// referenced bodies: each referenced body, and every other body a feature
// on one of them also lives on, each once, in that order; an array of the
// host allocator (SM_free; null with a count of 0). 0, or 1 for null
// out-values or a negative count. References that name no live body are
// passed over.
int BREF_ask_bodies_to_remove_parms(int n_brefs, const tag_t* brefs, int* n_bodies, tag_t** bodies);
// Removes the feature history of the bodies (kernel tags), which keep their
// geometry: every feature living on one of them is deleted, undoably (its
// children elsewhere lose it as a parent). 0, or CM_ERR_NOT_A_BODY for a
// tag that is no live body's kernel body (nothing done).
// Programmable: the host answers codes 674001 to 674055 for bodies it
// flattened with a warning.
int CM__flatten_recipe_of_bodies(int n_bodies, const tag_t* bodies);
