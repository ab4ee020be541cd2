/*
 * Keeps two on/off preferences in one record shared by the whole process; each getter and setter
 * first announces its call to the host, and a programmed call bypasses the record, so a programmed
 * setter stores nothing.
 */
#include "hxvehicle/bdes_prefs.h"

#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

struct BodyDesignPrefs {
    bool deform = false;
    bool views = false;
};

BodyDesignPrefs& prefs() {
    // Built on first use, so it is ready even for other static initializers.
    static BodyDesignPrefs p;
    return p;
}

const hx::StateRegistrar reset_prefs{"body design preferences", [] { prefs() = BodyDesignPrefs{}; }};

}  // namespace

logical BDES_PREF_get_deform_flag() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<logical>();
    return prefs().deform;
}

void BDES_PREF_set_deform_flag(bool deform) {
    hx::HostCall call(HX_CALL_SITE(__func__), deform);
    if (call.programmed()) return;
    prefs().deform = deform;
}

logical BDES_PREF_get_body_design_views_flag() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<logical>();
    return prefs().views;
}

void BDES_PREF_set_body_design_views_flag(bool views) {
    hx::HostCall call(HX_CALL_SITE(__func__), views);
    if (call.programmed()) return;
    prefs().views = views;
}
