/*
 * Hands each cg009 call to the host-call recorder, nothing more.
 */
#include "hxdisplay/cg.h"

#include "standin/host_call.h"

void cg009() { hx::recorded<void>(HX_CALL_SITE(__func__)); }
