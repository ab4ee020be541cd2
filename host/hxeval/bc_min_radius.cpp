// The minimum-radius report of the B-surface evaluator.
#include "hxeval/bc_min_radius.h"

#include <optional>

#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

struct Found {
    double radius;
    double point[3];
};

struct ReportState {
    bool on = false;
    std::optional<Found> found;
};

ReportState& state() {
    static ReportState s;
    return s;
}

const hx::StateRegistrar reset_state{"minimum-radius report", [] { state() = ReportState{}; }};

}  // namespace

int bc_min_radius_init_report() {
    hx::HostCall call(__func__);
    if (call.programmed()) return call.result<int>();
    state().on = true;
    return 0;
}

int bc_min_radius_ask_report(double* radius, double point[3]) {
    hx::HostCall call(__func__, radius, point);
    if (call.programmed()) return call.result<int>();
    if (!state().on || !state().found || radius == nullptr || point == nullptr) return BC_MIN_RADIUS_ERR_NO_REPORT;
    *radius = state().found->radius;
    for (int i = 0; i < 3; ++i) point[i] = state().found->point[i];
    return 0;
}

void hx::eval::set_min_radius_found(double radius, const double point[3]) {
    state().found = Found{radius, {point[0], point[1], point[2]}};
}
