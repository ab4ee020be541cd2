// Geometry-feature queries: datum coordinate systems (the stand-in answers
// what a test programs, or false) and B-curve features (whether the
// feature's parameters are B-curve parameters, hxmodelgeom/bcurve_feature.h).
#pragma once

#include <array>

#include "hxfeature/frec.h"

// Whether the feature is a datum coordinate system (one defined with
// hx::datum_csys::define, unless programmed).
logical DATUM_CSYS_is_csys_frec(FEATURE_RECORD_p_t frec);
// A datum coordinate system's eight components (origin point, three axes,
// three planes, its coordinate system) in their fixed order: 0, or
// DATUM_CSYS_ERR_NOT_CSYS (nothing written) for any other feature.
inline constexpr int DATUM_CSYS_COMPONENT_COUNT = 8;
inline constexpr int DATUM_CSYS_ERR_NOT_CSYS = 1930001;
int DATUM_CSYS__ask_feature_components(FEATURE_RECORD_p_t frec, tag_t components[DATUM_CSYS_COMPONENT_COUNT]);
// The coordinate system (entity type 45) of a datum coordinate system;
// NULL_TAG for any other feature.
tag_t DATUM_CSYS_ask_csys_tag_of_datum_csys(FEATURE_RECORD_p_t frec);
// The datum coordinate system one of whose components the object is; null
// for none.
FEATURE_RECORD_p_t DATUM_CSYS_ask_feature_of_component(tag_t component);
// Places the work coordinate system at the datum coordinate system feature
// of that tag (recorded: event "wcs.at_csys" {tag}). 0, or an error code.
int JA_DATUM_CSYS_set_wcs_at_csys(tag_t feature);
// Resizes the fixed datums of the work part to the displayed model (recorded).
void DATUM_display_all_datums();
logical BCURVE_is_bcurve_frec(FEATURE_RECORD_p_t frec);

namespace hx::datum_csys {
// Makes the feature a datum coordinate system with its coordinate system
// and its eight components (kept for the session).
void define(tag_t feature, tag_t csys, const std::array<tag_t, DATUM_CSYS_COMPONENT_COUNT>& components);
}  // namespace hx::datum_csys
