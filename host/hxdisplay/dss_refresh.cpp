#include "hxdisplay/dss_refresh.h"

#include "standin/host_call.h"

void DSS_REFRSH_refresh_display() { hx::recorded<void>(__func__); }
void DSS_clear_attention_display() { hx::recorded<void>(__func__); }
