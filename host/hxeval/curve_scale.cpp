/*
 * Records both scale queries as host calls and passes back the recorded results; no scale is
 * computed here.
 */
#include "hxeval/curve_scale.h"

#include "standin/host_call.h"

// A failure answers 0: no scale items.
const hx::AnswersOnFailure es0918i_on_failure{"es0918i", 0};

int es0918i(tag_t curve) { return hx::recorded<int>(HX_CALL_SITE(__func__), curve); }
double es0918p(tag_t curve, int index) { return hx::recorded<double>(HX_CALL_SITE(__func__), curve, index); }
