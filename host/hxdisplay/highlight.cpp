#include "hxdisplay/highlight.h"

#include "hxdialog/gt.h"
#include "standin/host_call.h"

void gt30b(int count) { hx::recorded<void>(__func__, count); }
void gt311(tag_t object) { hx::recorded<void>(__func__, object); }
void gt310(tag_t object) { hx::recorded<void>(__func__, object); }
int gt600(tag_t object) {
    hx::HostCall call(__func__, object);
    if (call.programmed()) return call.result<int>();
    gt310(object);
    return 0;
}
void gt30e() { hx::recorded<void>(__func__); }
