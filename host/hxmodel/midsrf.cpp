#include "hxmodel/midsrf.h"

#include "hxfeature/parms_classes.h"
#include "standin/host_call.h"

logical MIDSRF_is_a(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    if (frec == nullptr) return false;
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(frec);
    if (parms == nullptr) return false;
    for (Norvik::OM::ClassId c = parms->ClassId(); c != 0; c = hx::feature::parms_class_parent(c))
        if (c == Norvik::MIDSRF_feature_parmsClassId || c == Norvik::MIDSRF_userdef_parmsClassId) return true;
    return false;
}
