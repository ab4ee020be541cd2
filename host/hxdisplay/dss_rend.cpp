/*
 * Records the start of a render list, its forced transforms and its end, without checking their
 * order.
 */
#include "hxdisplay/dss_rend.h"

#include "standin/host_call.h"

int DSS_REND_init_list() { return hx::recorded<int>(HX_CALL_SITE(__func__)); }
int DSS_REND_add_forced_transform(tag_t entity, tag_t transform) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), entity, transform);
}
int DSS_REND_end_list() { return hx::recorded<int>(HX_CALL_SITE(__func__)); }
