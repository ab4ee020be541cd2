// The feature that made a curve which is no body of it (the spline of a
// B-curve feature): the service keeping such features answers for its
// curves, so that asking a curve for its feature (frec_by_eid,
// MODL_ask_feature_of_rm_entity, MODL_GetFeatureOfObject, ...) finds the
// feature its parameters name, as asking the feature finds the curve.
#pragma once

#include "hxcore/types.h"

namespace hx::feature {

// The live feature that made `curve`, or NULL_TAG; no host call.
using CurveMakerLookup = tag_t (*)(tag_t curve);
// Adds a lookup, asked for every curve (or other non-body entity) before
// the bodies of the features are; a service adds its own once, at load.
void add_curve_maker_lookup(CurveMakerLookup lookup);

}  // namespace hx::feature
