#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/dss_update.h"

#include "standin/host_call.h"

void DSS_REFRSH_refresh_display() { hx::recorded<void>(__func__); }
void DSS_clear_attention_display() { hx::recorded<void>(__func__); }
int DSS_update_ws_immediate() { return hx::recorded<int>(__func__); }
int DSS_REGEN_regenerate_display(int code) { return hx::recorded<int>(__func__, code); }

int DSS_REGEN_regen_object(tag_t object) { return hx::recorded<int>(__func__, object); }
int b601(const double point[3], const double vector[3]) { return hx::recorded<int>(__func__, point, vector); }
int gt_line_end(const double from[3], const double to[3]) { return hx::recorded<int>(__func__, from, to); }
int b614(tag_t face, double u, double v) { return hx::recorded<int>(__func__, face, u, v); }
