/*
 * Answers the dialogs' contrast colour through the host's call recorder.
 */
#include "hxsteps/bcui.h"

#include "standin/host_call.h"

int BCUI_get_contrast_color() { return hx::recorded<int>(HX_CALL_SITE(__func__)); }
