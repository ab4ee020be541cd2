// The stand-in's answers for the queries of hxmessages/app.h: recorded calls.
#include "hxmessages/app.h"

#include "standin/host_call.h"

int APP_ask_current_application() { return hx::recorded<int>(__func__); }

logical APP_is_current_application(int application) {
    hx::HostCall call(__func__, application);
    if (call.programmed()) return call.result<logical>();
    return APP_ask_current_application() == application;
}
