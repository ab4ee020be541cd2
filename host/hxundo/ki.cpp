/*
 * Holds the kernel error record, which a registered reset clears, and gets the answers of the
 * kernel calls from the host call layer.
 */
#include "hxundo/ki.h"

#include "standin/host_call.h"
#include "standin/host_state.h"

vkierr_s vkierr{};

namespace {
const hx::StateRegistrar reset_kernel_errors{"kernel error record", [] { vkierr = vkierr_s{}; }};
}  // namespace

int KI_coment(const int* length, const char* text) {
    // A null length is recorded as -1.
    hx::HostCall call(HX_CALL_SITE(__func__), length ? *length : -1, text);
    return call.result<int>();
}

int KI_seintp(int parameter, int value, int reserved) { return hx::recorded<int>(HX_CALL_SITE(__func__), parameter, value, reserved); }
