// Section-builder profiles: display is journaled; the swap deletes the old profile.
#include "hxfeature/cmp_output.h"

#include "standin/host_call.h"

int CMP_show_output_cm_profile(const CM_profile* profile, logical show, logical highlight) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), profile, show, highlight);
}

// Without a programmed answer any non-null profile counts, stored or not; a test that needs the
// other case programs the call.
logical CMP_has_section_builder(const CM_profile* profile) {
    hx::HostCall call(HX_CALL_SITE(__func__), profile);
    if (call.programmed()) return call.result<logical>();
    return profile != nullptr;
}

int CMP_swap_and_clean_snapshot(FEATURE_RECORD_p_t frec, CM_profile* old_profile, int mode, CM_profile** field) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, old_profile, mode, field);
    if (call.programmed()) return call.result<int>();
    if (field == nullptr) return CMP_ERR_BAD_SELECTION;
    // When *field still names the old profile, deleting it would leave the field dangling, so it
    // stays. The feature and mode are only recorded.
    if (old_profile != nullptr && old_profile != *field) hx::profile::delete_stored(old_profile);
    return 0;
}
