// The stand-in's answer for the datum query of hxmodelgeom/modelgeom.h: a
// recorded call (B-curve features answer in hxmodelgeom/bcurve_feature.cpp).
#include "hxmodelgeom/modelgeom.h"

#include "standin/host_call.h"

logical DATUM_CSYS_is_csys_frec(FEATURE_RECORD_p_t frec) { return hx::recorded<logical>(HX_CALL_SITE(__func__), frec); }
int JA_DATUM_CSYS_set_wcs_at_csys(tag_t feature) { return hx::recorded<int>(HX_CALL_SITE(__func__), feature); }
void DATUM_display_all_datums() { hx::recorded<void>(HX_CALL_SITE(__func__)); }
