#include "hxdisplay/highlight.h"

#include "standin/host_call.h"

void gt30b(int count) { hx::recorded<void>(__func__, count); }
void gt311(tag_t object) { hx::recorded<void>(__func__, object); }
void gt310(tag_t object) { hx::recorded<void>(__func__, object); }
void gt30e() { hx::recorded<void>(__func__); }
