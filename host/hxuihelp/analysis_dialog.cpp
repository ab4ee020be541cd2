// Recorded: the library only opens and closes these around its dialog.
#include "hxuihelp/analysis_dialog.h"

#include "standin/host_call.h"

int DDAO_UI_int_begin_single(tag_t face) { return hx::recorded<int>(HX_CALL_SITE(__func__), face); }
int DDAO_UI_int_end_single() { return hx::recorded<int>(HX_CALL_SITE(__func__)); }
int msao_ui_begin_dlg(tag_t face) { return hx::recorded<int>(HX_CALL_SITE(__func__), face); }
int msao_ui_end_dlg() { return hx::recorded<int>(HX_CALL_SITE(__func__)); }
