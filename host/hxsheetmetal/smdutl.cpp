// The stand-in's answers for the queries of hxsheetmetal/smdutl.h: recorded calls.
#include "hxsheetmetal/smdutl.h"

#include "standin/host_call.h"

logical SMDUTL_is_valid_to_lock_frec(FEATURE_RECORD_p_t frec) { return hx::recorded<logical>(HX_CALL_SITE(__func__), frec); }
logical SMDUTL_is_valid_to_unlock_frec(FEATURE_RECORD_p_t frec) { return hx::recorded<logical>(HX_CALL_SITE(__func__), frec); }
