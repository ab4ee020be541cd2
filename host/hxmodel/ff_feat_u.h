// Feature queries of the free-form tools: the single face a feature stands
// for when a feature is picked in place of a face, and the curves it stands
// for when it is picked in place of a curve.
#pragma once

#include "hxcore/types.h"
#include "hxfeature/frec.h"

inline constexpr int FF_FEAT_U_ERR_NOT_A_FEATURE = 1790055;   // a null or deleted feature record, or no output
inline constexpr int FF_FEAT_U_ERR_NOT_SINGLE_FACE = 1790056; // the feature's bodies have no face or several

// The one face (a host face tag) of the feature's bodies. 0 with *face, or
// an error above with *face NULL_TAG.
int FF_FEAT_U_ask_single_face_from_frec(FEATURE_RECORD_p_t feature, tag_t* face);

// The curves the feature made (a B-curve feature: its spline), an array from
// the host allocator (SM_free; null with a count of 0 when it made none). 0,
// or FF_FEAT_U_ERR_NOT_A_FEATURE (count 0, null array) for a null or deleted
// record or no outputs; FREC_ERR_NO_MEMORY when no memory is left.
int FF_FEAT_U_ask_curves_from_frec(FEATURE_RECORD_p_t feature, int* count, tag_t** curves);
