// Geometry-feature queries: datum coordinate systems (the stand-in answers
// what a test programs, or false) and B-curve features (whether the
// feature's parameters are B-curve parameters, hxmodelgeom/bcurve_feature.h).
#pragma once

#include "hxfeature/frec.h"

logical DATUM_CSYS_is_csys_frec(FEATURE_RECORD_p_t frec);
logical BCURVE_is_bcurve_frec(FEATURE_RECORD_p_t frec);
