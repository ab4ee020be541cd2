#include "hxmath/number_tolerance.h"

#include "standin/host_call.h"

double EQ_ask_number_tolerance() {
    hx::HostCall call(__func__);
    return call.result<double>(1e-10);
}
