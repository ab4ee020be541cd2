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
    // Empty until a find is set, so no radius value has to stand for "nothing found".
    std::optional<Found> found;
};

ReportState& report_state() {
    static ReportState s;
    return s;
}

// A fresh state both turns the report off and drops the find.
const hx::StateRegistrar reset_state{"minimum-radius report", [] { report_state() = ReportState{}; }};

}  // namespace

int bc_min_radius_init_report() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    report_state().on = true;
    return 0;
}

int bc_min_radius_ask_report(double* radius, double point[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), radius, point);
    if (call.programmed()) return call.result<int>();
    // Every check comes before the first write, so a failure never leaves a radius without its
    // point; a null output gets the same code.
    if (!report_state().on || !report_state().found || radius == nullptr || point == nullptr) return BC_MIN_RADIUS_ERR_NO_REPORT;
    *radius = report_state().found->radius;
    for (int i = 0; i < 3; ++i) point[i] = report_state().found->point[i];
    return 0;
}

// Replaces the earlier find without comparing: 5 set after 2 leaves 5. It ignores `on`, so a find
// set beforehand is reported once the report is turned on.
void hx::eval::set_min_radius_found(double radius, const double point[3]) {
    report_state().found = Found{radius, {point[0], point[1], point[2]}};
}
