// Recorded services of the step engine and the feature UI module.
#include "hxsteps/cmp_rt.h"
#include "hxsteps/feature_ui.h"
#include "standin/host_call.h"

int CMP_RT_ui_get_feature(UI_STEPS_data_s* steps) { return hx::recorded<int>(HX_CALL_SITE(__func__), steps); }
void UI_FEAT_init_module() { hx::recorded<void>(HX_CALL_SITE(__func__)); }
void TRIMSHEET_init_ui_method() { hx::recorded<void>(HX_CALL_SITE(__func__)); }
