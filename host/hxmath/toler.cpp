// The modeling tolerances, as the host keeps them in its record `srfc1`.
#include "hxmath/toler.h"

#include "hxmath/math_records.h"
#include "standin/host_call.h"

// Without a programmed result the value comes straight from `srfc1`, so a change to the record
// shows at the next call.
double TOLER_ask_distance_tol() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<double>();
    return srfc1.distance_tolerance;
}

// Handed on in degrees, unlike the radians of VEC3_angle_between.
double TOLER_ask_angular_tol() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<double>();
    return srfc1.angle_tolerance;
}

// Reads the same field as TOLER_ask_distance_tol, but opens the host call under its own name.
double MODL_ask_distance_tol() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<double>();
    return srfc1.distance_tolerance;
}

double MODL_ask_angular_tol() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<double>();
    return srfc1.angle_tolerance;
}
