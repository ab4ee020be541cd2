/*
 * Hands on the recorded answer of the host call; computes nothing.
 */
#include "hxgeom/rail.h"

#include "standin/host_call.h"

int M_RAIL_get_warning_flag() { return hx::recorded<int>(HX_CALL_SITE(__func__)); }
