// Curve feature queries: recorded.
#include "hxfeature/curve_features.h"

#include "standin/host_call.h"

// Neither query inspects the feature itself; each passes the tag on and returns the recorded
// answer.
logical DCRV_is_developed_curve_feature(tag_t feature) { return hx::recorded<logical>(HX_CALL_SITE(__func__), feature); }
logical EXTRACT_is_curve_frec(tag_t feature) { return hx::recorded<logical>(HX_CALL_SITE(__func__), feature); }
