/*
 * Passes each begin, end, enter and exit to the host recorder under its own function name and
 * returns its int. No depth is kept, so pairing is up to the caller.
 */
#include "hxdialog/ui_interaction.h"

#include "standin/host_call.h"

int UI_begin_special_interaction() { return hx::recorded<int>(HX_CALL_SITE(__func__)); }
int UI_end_special_interaction() { return hx::recorded<int>(HX_CALL_SITE(__func__)); }
int UI_begin_exception_interaction() { return hx::recorded<int>(HX_CALL_SITE(__func__)); }
int UI_end_exception_interaction() { return hx::recorded<int>(HX_CALL_SITE(__func__)); }
int DSS_ATTN_enter_special_function() { return hx::recorded<int>(HX_CALL_SITE(__func__)); }
int DSS_ATTN_exit_special_function() { return hx::recorded<int>(HX_CALL_SITE(__func__)); }
