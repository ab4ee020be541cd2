// What Replace Features asks of a feature: whether the host lets it be
// replaced, whether another may replace it, and whether it makes curves.
#pragma once

#include "hxcore/types.h"
#include "hxfeature/frec.h"

// A live feature the host lets be replaced: any but a suppressed one.
logical FREC_is_replaceable(FEATURE_RECORD_p_t frec);
// Whether `candidate` may replace `original`: two different live features
// of the same part, the candidate replaceable and built on no result of the
// original (none of its children, recursively).
logical FREC_is_valid_replacement(FEATURE_RECORD_p_t original, FEATURE_RECORD_p_t candidate);
// A live feature whose result is curves: one of the curve-feature
// parameters classes (B-curves, curve projections and lengths, linked,
// mirrored and studio curves, curves on surfaces), and living on no body.
logical FREC_is_curve_frec(FEATURE_RECORD_p_t frec);
