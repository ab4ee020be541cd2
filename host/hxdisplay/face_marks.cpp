/*
 * Forwards both mark calls to hx::recorded with uv split into two numbers, so uv must point to two
 * readable doubles.
 */
#include "hxdisplay/face_marks.h"

#include "standin/host_call.h"

int b614(tag_t face, const double uv[2], int mode) { return hx::recorded<int>(HX_CALL_SITE(__func__), face, uv[0], uv[1], mode); }
int b614_adjust(tag_t face, const double uv[2], int mode, int count) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), face, uv[0], uv[1], mode, count);
}
