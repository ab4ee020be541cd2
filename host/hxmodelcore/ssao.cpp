/*
 * Records the flag it is handed and does nothing else.
 */
#include "hxmodelcore/ssao.h"

#include "standin/host_call.h"

void ssao_ui_int_set_minrad_flag(int flag) { hx::recorded<void>(HX_CALL_SITE(__func__), flag); }
