// Geometry-feature queries: datum coordinate systems and B-curve features.
// The stand-in answers what a test programs, or false, 0 and null.
#pragma once

#include "hxfeature/frec.h"

logical DATUM_CSYS_is_csys_frec(FEATURE_RECORD_p_t frec);
logical BCURVE_is_bcurve_frec(FEATURE_RECORD_p_t frec);
