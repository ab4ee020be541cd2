/*
 * Answers the equality tolerances, reading the length one from `srfc1` on each call, while eqz
 * compares against its own 1e-10 literal, bounds included.
 */
#include "hxmath/number_tolerance.h"

#include "hxmath/math_records.h"
#include "standin/host_call.h"

double EQ_ask_number_tolerance() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    return call.result<double>(1e-10);
}

double EQ_ask_length_tolerance() { return srfc1.distance_tolerance; }
double EQ_ask_systol() { return 1e-10; }

int eqz(double value) { return value >= -1e-10 && value <= 1e-10 ? 1 : 0; }
