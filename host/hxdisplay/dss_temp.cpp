#include "hxdisplay/dss_temp.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"

namespace {

struct TempDisplay {
    std::vector<hx::temp_display::Cone> cones;
    std::size_t baseline = 0;
};

TempDisplay& state() {
    static TempDisplay s;
    return s;
}

std::string vec_text(const double v[3]) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%g %g %g", v[0], v[1], v[2]);
    return buf;
}

const hx::StateRegistrar reset_temp_display{"temporary display", [] { state() = TempDisplay{}; }};

// A command may leave no cone behind that it drew: what it shows it erases.
const hx::BalanceRegistrar temp_display_balance{{
    "temporary display",
    [] {
        std::vector<std::string> problems;
        if (state().cones.size() > state().baseline)
            problems.push_back(std::to_string(state().cones.size() - state().baseline) + " temporary cone(s) still shown");
        return problems;
    },
    [] { state().baseline = state().cones.size(); },
}};

}  // namespace

int DSS_TEMP_get_view_spec_from_opt(int option, DSS_TEMP_view_spec_s* spec) {
    hx::HostCall call(__func__, option, spec);
    if (call.programmed()) return call.result<int>();
    if (spec == nullptr) return 1;
    spec->option = option;
    spec->view = NULL_TAG;
    return 0;
}

int DSS_TEMP_display_simple_conehead(const DSS_TEMP_view_spec_s* spec, int label, const double point[3],
                                     const double direction[3], int size_code) {
    hx::HostCall call(__func__, spec, label, size_code);
    if (call.programmed()) return call.result<int>();
    if (spec == nullptr || point == nullptr || direction == nullptr) return 1;
    hx::temp_display::Cone cone{label, {point[0], point[1], point[2]}, {direction[0], direction[1], direction[2]}, size_code};
    state().cones.push_back(cone);
    hx::journal().add_event("temp.cone", {std::to_string(label), vec_text(point), vec_text(direction)});
    return 0;
}

int DSS_TEMP_delete_by_label(const DSS_TEMP_view_spec_s* spec, int label) {
    hx::HostCall call(__func__, spec, label);
    if (call.programmed()) return call.result<int>();
    if (spec == nullptr) return 1;
    auto& cones = state().cones;
    auto removed = std::remove_if(cones.begin(), cones.end(), [&](const auto& c) { return c.label == label; });
    std::size_t count = static_cast<std::size_t>(cones.end() - removed);
    cones.erase(removed, cones.end());
    state().baseline = std::min(state().baseline, cones.size());
    if (count > 0) hx::journal().add_event("temp.delete", {std::to_string(label), std::to_string(count)});
    return 0;
}

namespace hx::temp_display {

const std::vector<Cone>& cones() { return state().cones; }

std::vector<Cone> cones_of_label(int label) {
    std::vector<Cone> out;
    for (const auto& c : state().cones)
        if (c.label == label) out.push_back(c);
    return out;
}

}  // namespace hx::temp_display
