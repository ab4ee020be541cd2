/*
 * Each routine passes its name and the object's tag to hx::recorded and returns what that answers;
 * no state is kept here.
 */
#include "hxdisplay/dss_object.h"

#include "standin/host_call.h"

int DSS_regenerate_object(tag_t object) { return hx::recorded<int>(HX_CALL_SITE(__func__), object); }
int DSS_NAME_update_object(tag_t object) { return hx::recorded<int>(HX_CALL_SITE(__func__), object); }
int at020(tag_t object) { return hx::recorded<int>(HX_CALL_SITE(__func__), object); }
int ds0316(tag_t object) { return hx::recorded<int>(HX_CALL_SITE(__func__), object); }
