// One drag event of Transform Surface on a 100 x 100-pole surface: a turn
// of the rotate-about-Z control, every pole moved into work coordinates,
// turned about the centre and moved back. Goal: microseconds, not
// milliseconds, per event.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench_support.h"
#include "hxeval/bsurf.h"
#include "sheet_editing/bsurf_face_edit.h"

namespace {

void BM_TransformDragEvent(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<double> poles;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) poles.insert(poles.end(), {double(i), double(j), std::sin(0.3 * i), 1.0});
    BSURF_DATA* live = nullptr;
    BSURF_create(n, n, 4, 4, nullptr, nullptr, poles.data(), false, false, &live);
    const double centre[3] = {n / 2.0, n / 2.0, 0};
    j43transrf_begin(centre, live);

    double parameters[9] = {1, 1, 1, 0, 0, 0, 0, 0, 0};
    int status[2] = {0, 5};  // the rotate-about-Z control
    long events = 0;
    for (auto _ : state) {
        parameters[5] = static_cast<double>(events++ % 90);
        j43transrf_update(parameters, nullptr, live, status);
        benchmark::DoNotOptimize(live->poles[0]);
        brevel::bench::report_host_calls(state);
    }
    ev4350(live);
}
BENCHMARK(BM_TransformDragEvent)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
