/*
 * Passes each kernel parameter call with its arguments to hx::recorded and returns the answer.
 */
#include "hxundo/kernel_interface.h"

#include "standin/host_call.h"

int KI_ouintp(int p, int* v) { return hx::recorded<int>(HX_CALL_SITE(__func__), p, v); }
int KI_seintp(int p, int v) { return hx::recorded<int>(HX_CALL_SITE(__func__), p, v); }
int KI_oumodp(int p, double* v) { return hx::recorded<int>(HX_CALL_SITE(__func__), p, v); }
