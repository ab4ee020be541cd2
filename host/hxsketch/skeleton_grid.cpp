/*
 * Keeps one parameter record per grid tag in a process-wide map, which the registered reset
 * empties. Setting stores a whole copy, and asking goes through grid_parameters, which supplies a
 * default for an unwritten grid.
 */
#include "hxsketch/skeleton_grid.h"

#include <map>

#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

std::map<tag_t, SKELETON_GRID_parameters_s>& grids() {
    static std::map<tag_t, SKELETON_GRID_parameters_s> g;
    return g;
}

const hx::StateRegistrar reset_grids{"skeleton grids", [] { grids().clear(); }};

}  // namespace

namespace hx::sketch {
SKELETON_GRID_parameters_s grid_parameters(tag_t grid) {
    auto it = grids().find(grid);
    // Uses find because operator[] would insert a zeroed record, and later reads would then answer
    // spacing 0 instead of 10.
    return it == grids().end() ? SKELETON_GRID_parameters_s{false, 10.0, 5} : it->second;
}
}  // namespace hx::sketch

int SKELETON_GRID_ask_grid_parameters(tag_t grid, SKELETON_GRID_parameters_s* parameters) {
    hx::HostCall call(HX_CALL_SITE(__func__), grid, parameters);
    if (call.programmed()) return call.result<int>();
    if (grid == NULL_TAG || parameters == nullptr) return 1;
    *parameters = hx::sketch::grid_parameters(grid);
    return 0;
}

int SKELETON_GRID_set_grid_parameters(tag_t grid, const SKELETON_GRID_parameters_s* parameters) {
    hx::HostCall call(HX_CALL_SITE(__func__), grid, parameters);
    if (call.programmed()) return call.result<int>();
    if (grid == NULL_TAG || parameters == nullptr) return 1;
    grids()[grid] = *parameters;
    return 0;
}
