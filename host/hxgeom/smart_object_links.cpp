// Links of smart objects to other features and parts (recorded).
#include "hxgeom/smart_object_links.h"

#include "standin/host_call.h"

namespace {
// Answers NULL_TAG for a null feature, so a null frec, which stands for the latest time stamp,
// goes into the call as a tag instead of being dereferenced.
tag_t so_link_frec_tag(FEATURE_RECORD_p_t frec) { return frec ? frec->Tag() : NULL_TAG; }
}  // namespace

logical SO_is_an_ip_so(tag_t so, logical flag) { return hx::recorded<logical>(HX_CALL_SITE(__func__), so, flag); }

int SO_ensure_parent_frecs_loaded(tag_t so) { return hx::recorded<int>(HX_CALL_SITE(__func__), so); }

int SO_ask_parent_frecs(tag_t so, Norvik::OM::Set* frecs) {
    // The set goes in as a bare address, with no type through which its contents could be reached.
    return hx::recorded<int>(HX_CALL_SITE(__func__), so, static_cast<const void*>(frecs));
}

int SO_set_terminal_frec(tag_t so, FEATURE_RECORD_p_t frec) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), so, so_link_frec_tag(frec));
}

int SO_set_parent_frec(tag_t so, FEATURE_RECORD_p_t frec) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), so, so_link_frec_tag(frec));
}
