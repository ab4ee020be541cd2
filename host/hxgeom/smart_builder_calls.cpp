/*
 * Passes the builder layer's calls on to SO_replace_parms and SO_evaluate. A programmed result is
 * returned first, and then the store is not touched.
 */
#include "hxgeom/smart_builder_calls.h"

#include "hxgeom/smart_object.h"
#include "standin/host_call.h"

int JA_SMART_OBJECT_replace_parameters(tag_t object, tag_t new_object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, new_object);
    if (call.programmed()) return call.result<int>();
    return SO_replace_parms(object, new_object);
}

int JA_SMART_OBJECT_evaluate(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<int>();
    return SO_evaluate(object);
}
