// Curve change notifications and feature parameter removal, recorded
// (hxmodel/curve_update.h).
#include "hxmodel/curve_update.h"

#include "standin/host_call.h"

int df_delete_dims(tag_t curve) { return hx::recorded<int>(HX_CALL_SITE(__func__), curve); }
int INFO_CAC_ask_update_method() { return hx::recorded<int>(HX_CALL_SITE(__func__)); }
int XS_update_crv(tag_t curve, int mode, void* data) { return hx::recorded<int>(HX_CALL_SITE(__func__), curve, mode, data); }
int UPDATE_log_entity_to_update(tag_t entity) { return hx::recorded<int>(HX_CALL_SITE(__func__), entity); }
// The feature array is passed on as a pointer and is neither read nor freed here.
int ECP_remove_parms(int count, FEATURE_RECORD_p_t* features) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), count, features);
}
// Spelled out with HostCall because the answer without a programmed one has to be true, and so is
// not left to hx::recorded as in the routines above.
logical ECP_ask_continue_remove_parm(int option, int mode) {
    hx::HostCall call(HX_CALL_SITE(__func__), option, mode);
    if (call.programmed()) return call.result<logical>();
    return true;
}
