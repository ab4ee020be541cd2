/*
 * Each function hands its arguments to hx::recorded under its own name and does no other work;
 * only the colour lookup gives back what that answers.
 */
#include "hxfeature/cm_error_feature.h"

#include "standin/host_call.h"

void CM_call_undo_frec_cbs() { hx::recorded<void>(HX_CALL_SITE(__func__)); }
void CM::display_error_feature(Norvik::FEATURE_RECORD* frec, bool show, int colour) {
    hx::recorded<void>(HX_CALL_SITE(__func__), frec, show, colour);
}
int MODL_lookup_legacy_color(int legacy) { return hx::recorded<int>(HX_CALL_SITE(__func__), legacy); }
void CM__display_error_feature(Norvik::FEATURE_RECORD* frec, int show, int mode) { hx::recorded<void>(HX_CALL_SITE(__func__), frec, show, mode); }
