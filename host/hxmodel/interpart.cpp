// Inter-part change logging.
#include "hxmodel/interpart.h"

#include "hxpartdoc/update.h"
#include "standin/host_call.h"

int IP_log_for_change(FEATURE_RECORD_p_t frec) {
    // The call is recorded with the feature's tag, not its address, and with NULL_TAG for null.
    hx::HostCall call(HX_CALL_SITE(__func__), frec ? frec->Tag() : NULL_TAG);
    if (call.programmed()) return call.result<int>();
    // The tag must lead back to this very record; otherwise nothing is logged for update.
    if (frec == nullptr || FREC_ask_frec_of_tag(frec->Tag()) != frec) return FREC_ERR_NO_FEATURE;
    return UPDATE_log_object_changed(frec->Tag());
}

tag_t IP_ask_defining_entity_of_so(tag_t so) { return hx::recorded<tag_t>(HX_CALL_SITE(__func__), so); }

int IP_ask_data_of_extract_so(tag_t so, tag_t* source, tag_t* xform) {
    // Cleared before the call, so both outputs read NULL_TAG unless a programmed answer fills
    // them.
    if (source) *source = NULL_TAG;
    if (xform) *xform = NULL_TAG;
    return hx::recorded<int>(HX_CALL_SITE(__func__), so, source, xform);
}

tag_t IP_ask_xform(FEATURE_RECORD_p_t frec) {
    return hx::recorded<tag_t>(HX_CALL_SITE(__func__), frec ? frec->Tag() : NULL_TAG);
}

void IP_initialise_broken_name_store(IP_broken_name_store_s* store) {
    hx::HostCall call(HX_CALL_SITE(__func__), static_cast<const void*>(store));
    // Value-initialisation zeroes all three character arrays, which makes each an empty string.
    if (store) *store = IP_broken_name_store_s{};
}

// The store is not cleared here; a caller that wants empty names as the default runs
// IP_initialise_broken_name_store first.
int IP_ask_ip_broken_name(FEATURE_RECORD_p_t frec, IP_broken_name_store_s* store) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), frec ? frec->Tag() : NULL_TAG, static_cast<const void*>(store));
}

logical IP_ask_broken_cached_part_spec_valid_for_runtime_mode(const char* part_spec) {
    return hx::recorded<logical>(HX_CALL_SITE(__func__), part_spec);
}

int IP_ask_broken_cached_part_spec_file_name(const char* part_spec, char* file_name) {
    // Only the first byte is written, enough to make the buffer an empty string.
    if (file_name) file_name[0] = '\0';
    return hx::recorded<int>(HX_CALL_SITE(__func__), part_spec, static_cast<const void*>(file_name));
}

int PART_is_part_loaded_tol(const char* part_spec) { return hx::recorded<int>(HX_CALL_SITE(__func__), part_spec); }
