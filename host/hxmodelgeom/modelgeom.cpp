// The stand-in's answers for the queries of hxmodelgeom/modelgeom.h: recorded calls.
#include "hxmodelgeom/modelgeom.h"

#include "standin/host_call.h"

logical DATUM_CSYS_is_csys_frec(FEATURE_RECORD_p_t frec) { return hx::recorded<logical>(__func__, frec); }
logical BCURVE_is_bcurve_frec(FEATURE_RECORD_p_t frec) { return hx::recorded<logical>(__func__, frec); }
