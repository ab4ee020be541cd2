// One fit of an edge projected onto a face: 500 samples onto a 100 x 100-pole
// B-surface, each projection starting from the last one's foot, then the
// least-squares fit on the face's 100-pole knots. Change Edge runs one such
// fit per changed edge.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench_support.h"
#include "hxeval/bsurf.h"
#include "hxeval/evsrf.h"
#include "sheet_editing/k09fit.h"

namespace {

// A 100 x 100-pole cubic surface over [0, 99]², gently waved at `height`.
BSURF_DATA* waved_surface(double height) {
    constexpr int n = 100;
    std::vector<double> poles;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) poles.insert(poles.end(), {double(i), double(j), height + 0.5 * std::sin(0.2 * i) * std::cos(0.1 * j), 1.0});
    BSURF_DATA* s = nullptr;
    BSURF_create(n, n, 4, 4, nullptr, nullptr, poles.data(), false, false, &s);
    return s;
}

void BM_ProjectionFit(benchmark::State& state) {
    SURF source{BSURF_SURFACE_TYPE, waved_surface(0.0), NULL_TAG};
    SURF target{BSURF_SURFACE_TYPE, waved_surface(2.0), NULL_TAG};
    const double poles[8] = {0.0, 0.5, 0, 1, 1.0, 0.5, 0, 1};  // along u at mid v
    BCURVE_DATA* edge = nullptr;
    BCURVE_create(2, 2, nullptr, poles, false, &edge);
    const int kind = K09_CURVE_IN_PARAMETERS, side = 1, limit = static_cast<int>(state.range(0));
    const double range[2] = {0.0, 1.0}, tolerances[2] = {0.001, 0.0};
    const int n_knots = target.bsurf->n_poles_u + target.bsurf->order_u;
    for (auto _ : state) {
        BCURVE_DATA* fitted = nullptr;
        int status = 0;
        k09fit_eontof(&source, &kind, edge, &side, range, &target, &limit, tolerances, &n_knots,
                      target.bsurf->knots_u, &fitted, &status);
        benchmark::DoNotOptimize(fitted);
        BCURVE_free(fitted);
        brevel::bench::report_host_calls(state);
    }
    BCURVE_free(edge);
    ev4350(source.bsurf);
    ev4350(target.bsurf);
}
BENCHMARK(BM_ProjectionFit)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
