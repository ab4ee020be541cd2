// Geometry-feature queries: datum coordinate systems (the stand-in answers
// what a test programs, or false) and B-curve features (whether the
// feature's parameters are B-curve parameters, hxmodelgeom/bcurve_feature.h).
#pragma once

#include "hxfeature/frec.h"

logical DATUM_CSYS_is_csys_frec(FEATURE_RECORD_p_t frec);
// Places the work coordinate system at the datum coordinate system feature
// of that tag (recorded: event "wcs.at_csys" {tag}). 0, or an error code.
int JA_DATUM_CSYS_set_wcs_at_csys(tag_t feature);
// Resizes the fixed datums of the work part to the displayed model (recorded).
void DATUM_display_all_datums();
logical BCURVE_is_bcurve_frec(FEATURE_RECORD_p_t frec);
