// One slider step of the crown drag of a variable-offset surface at 10 x 10,
// 50 x 50 and 224 x 224 poles: the percentages become crown sizes and the
// host's crown builder hands over a new surface, which replaces the live one.
// Goal: host calls flat in the poles; the time is the builder's surface.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench_support.h"
#include "frame/zcrown_drag.h"
#include "hxmodel/bs_builders.h"
#include "standin/host_state.h"

namespace {

void BM_ZcrownDragEvent(benchmark::State& state) {
    hx::reset_host();
    const int n = static_cast<int>(state.range(0));
    BSURF_DATA* built = brevel::bench::lifted_grid(n, 2.0);
    hx::geom::program_result_surface("k43_crown_bs", built);
    ev4350(built);
    // Sizes 2, 3, 4, shape 0.4, outline 2, as a crown feature holds them.
    const double e[brevel::crown::kExpressions] = {2, 3, 4, 0.4, 0, 0, 0, 0, 0, 0, 0, 2};
    const double base[7] = {2, 3, 4, 0.4, 0.25, 0.75, 0};
    const double further[2] = {10, 90};
    brevel::crown::prepare(e, k43init_crown(77, e, further, base));
    BS_DRAG_client_s client{};
    BS_DRAG_animate_s animate{&client, nullptr, nullptr, nullptr};
    double shape_value[3] = {0, 0, 0};
    ZCROWN_drag_init_CB_t(&animate, false, shape_value);
    BSURF_DATA* live = brevel::bench::lifted_grid(n, 1.0);
    std::vector<double> percentages{50, 50, 50, 30, 80, 80};
    long events = 0;
    int status = 0;
    brevel::bench::empty_journal();
    for (auto _ : state) {
        percentages[0] = double(events++ % 100);
        ZCROWN_drag_cverts_CB_t(percentages.data(), &client, live, &status);
        benchmark::DoNotOptimize(status);
        brevel::bench::report_host_calls(state);
    }
    if (status != 0) state.SkipWithError("the crown was not rebuilt");
    ev4350(live);
    hx::geom::program_result_surface("k43_crown_bs", nullptr);
    hx::reset_host();
}
BENCHMARK(BM_ZcrownDragEvent)->Arg(10)->Arg(50)->Arg(224)->Unit(benchmark::kMicrosecond);

}  // namespace
