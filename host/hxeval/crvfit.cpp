#include "hxeval/crvfit.h"

#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {
constexpr int current_version = 100;
int version = current_version;
const hx::StateRegistrar reset_version{"curve-fit version", [] { version = current_version; }};
}  // namespace

int BSRF_crvfit_qur_vers() {
    hx::HostCall call(__func__);
    if (call.programmed()) return call.result<int>();
    return version;
}

void BSRF_crvfit_version(int v) {
    hx::HostCall call(__func__, v);
    if (call.programmed()) return;
    version = v;
}

namespace hx {
int crvfit_version_in_force() { return version; }
}  // namespace hx
