// Inter-part change logging.
#include "hxmodel/interpart.h"

#include "hxpartdoc/update.h"
#include "standin/host_call.h"

int IP_log_for_change(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec ? frec->Tag() : NULL_TAG);
    if (call.programmed()) return call.result<int>();
    if (frec == nullptr || FREC_ask_frec_of_tag(frec->Tag()) != frec) return FREC_ERR_NO_FEATURE;
    return UPDATE_log_object_changed(frec->Tag());
}
