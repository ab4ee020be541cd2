// Section-string display: journaled for tests and sessions to check.
#include "hxfeature/cmp_display.h"

#include "standin/host_call.h"

// Nothing is drawn or checked here: the arguments go to the journal as given, so a test sees the
// exact mode, option and string a command passed.
int CMP_display_string(int mode, int option, FEATURE_RECORD_p_t frec, tag_t string) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), mode, option, frec, string);
}
int CMP_display_profile(int mode, int option, FEATURE_RECORD_p_t frec, const CM_profile* profile) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), mode, option, frec, profile);
}
// No feature record is taken, so the journal ties a cone to its curve alone.
int CMP_display_cone_direction(int mode, tag_t curve, int sense) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), mode, curve, sense);
}
int CMP_display_snapshot(int mode, int option, tag_t curve) { return hx::recorded<int>(HX_CALL_SITE(__func__), mode, option, curve); }
