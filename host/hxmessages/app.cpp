// The stand-in's answers for the queries of hxmessages/app.h: recorded calls.
#include "hxmessages/app.h"

#include "standin/host_call.h"

int APP_ask_current_application() { return hx::recorded<int>(HX_CALL_SITE(__func__)); }

// The call is recorded but a programmed answer is not consulted. The names are string literals, so
// the caller must not free them.
const char* APP_ask_application_name(int application) {
    hx::HostCall call(HX_CALL_SITE(__func__), application);
    switch (application) {
    case APP_MODELING: return "QJ_APP_MODELING";
    case APP_STUDIO: return "QJ_APP_STUDIO";
    case APP_ZORP: return "QJ_APP_ZORP";
    default: return "";
    }
}

logical APP_is_current_application(int application) {
    hx::HostCall call(HX_CALL_SITE(__func__), application);
    if (call.programmed()) return call.result<logical>();
    // Without a programmed answer this asks through the public function, so that call is made as
    // well.
    return APP_ask_current_application() == application;
}

struct Application_s {
    int unused = 0;
};

Application_s* Application_GetCurrent() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    // One static object serves every call, so the pointer stays valid and the same.
    static Application_s current;
    return &current;
}

logical Application_IsViewerAvailable(Application_s* application) {
    hx::HostCall call(HX_CALL_SITE(__func__), application);
    if (call.programmed()) return call.result<logical>();
    // Unless programmed, any non-null application has a viewer.
    return application != nullptr;
}

void UI_PART_SIL_display_viewer_blocked_error() { hx::recorded<void>(HX_CALL_SITE(__func__)); }
