// The stand-in's recorded datum calls of hxmodelgeom/modelgeom.h (datum
// coordinate systems answer in hxmodelgeom/datum_csys.cpp, B-curve features
// in hxmodelgeom/bcurve_feature.cpp).
#include "hxmodelgeom/modelgeom.h"

#include "standin/host_call.h"

int JA_DATUM_CSYS_set_wcs_at_csys(tag_t feature) { return hx::recorded<int>(HX_CALL_SITE(__func__), feature); }
void DATUM_display_all_datums() { hx::recorded<void>(HX_CALL_SITE(__func__)); }
