/*
 * Passes the feature to the host-call recorder and returns the status it supplies; no body is
 * copied here.
 */
#include "hxfeature/pristine_body.h"

#include "standin/host_call.h"

int FREC_save_pristine_body(FEATURE_RECORD_p_t frec) { return hx::recorded<int>(HX_CALL_SITE(__func__), frec); }
