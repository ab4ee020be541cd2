#include "hxfeature/cm_error_feature.h"

#include "standin/host_call.h"

void CM_call_undo_frec_cbs() { hx::recorded<void>(HX_CALL_SITE(__func__)); }
void CM__display_error_feature(Norvik::FEATURE_RECORD* frec, int show, int mode) { hx::recorded<void>(HX_CALL_SITE(__func__), frec, show, mode); }
