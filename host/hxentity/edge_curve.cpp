/*
 * Passes curve queries on edges to the call recorder; the geometry query first sets defaults, an
 * interval of [0, 1] among them, so programmed out-values can replace them.
 */
#include "hxentity/edge_curve.h"

#include "standin/host_call.h"

int JQ_EDGE_ask_curve(tag_t edge, tag_t* curve) { return hx::recorded<int>(HX_CALL_SITE(__func__), edge, curve); }

int JQ_EDGE_ask_geometry(tag_t edge, tag_t* curve, double interval[2], logical* with_curve) {
    if (interval != nullptr) interval[0] = 0.0, interval[1] = 1.0;
    if (with_curve != nullptr) *with_curve = true;
    if (curve != nullptr) *curve = NULL_TAG;
    return hx::recorded<int>(HX_CALL_SITE(__func__), edge, curve, interval, with_curve);
}
