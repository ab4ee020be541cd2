#include "hxentity/edge_curve.h"

#include "standin/host_call.h"

int JQ_EDGE_ask_curve(tag_t edge, tag_t* curve) { return hx::recorded<int>(__func__, edge, curve); }
