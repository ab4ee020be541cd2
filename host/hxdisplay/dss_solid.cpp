/*
 * Records the start of an update list; no list is kept.
 */
#include "hxdisplay/dss_solid.h"

#include "standin/host_call.h"

int DSS_SOLID_init_update_list() { return hx::recorded<int>(HX_CALL_SITE(__func__)); }
