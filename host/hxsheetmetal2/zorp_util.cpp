// The stand-in's answers for the queries of hxsheetmetal2/zorp_util.h: recorded calls.
#include "hxsheetmetal2/zorp_util.h"

#include "standin/host_call.h"

logical ZORP_UTIL_is_feature_valid_to_show_flat_solid(FEATURE_RECORD_p_t frec) { return hx::recorded<logical>(HX_CALL_SITE(__func__), frec); }
logical ZORP_UTIL_is_feature_valid_to_hide_flat_solid(FEATURE_RECORD_p_t frec) { return hx::recorded<logical>(HX_CALL_SITE(__func__), frec); }
