/*
 * Passes the highlight calls to hx::recorded and keeps no record of its own of what is highlighted
 * or whether a batch is open. gt600, unless programmed, also runs gt310 and returns 0.
 */
#include "hxdisplay/highlight.h"

#include "hxdialog/gt.h"
#include "standin/host_call.h"

void gt30b(int count) { hx::recorded<void>(HX_CALL_SITE(__func__), count); }
void gt311(tag_t object) { hx::recorded<void>(HX_CALL_SITE(__func__), object); }
void gt310(tag_t object) { hx::recorded<void>(HX_CALL_SITE(__func__), object); }
int gt600(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<int>();
    gt310(object);
    return 0;
}
void gt30e() { hx::recorded<void>(HX_CALL_SITE(__func__)); }
