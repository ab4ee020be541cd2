// Recorded services of the host's modeling library.
#include "hxmodel/form_feature_create.h"
#include "hxmodel/udobj.h"
#include "standin/host_call.h"

void UDOBJ_init_udo_feature_ui_methods() { hx::recorded<void>(HX_CALL_SITE(__func__)); }
