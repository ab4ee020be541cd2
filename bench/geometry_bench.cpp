// Evaluations and closest points per second on surfaces of 10 x 10 to
// 224 x 224 poles, the sizes the drag loops work on at every motion event.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench_support.h"
#include "hxeval/bspline_eval.h"
#include "hxeval/ev_routines.h"

namespace {

// Builds an n x n surface of order 4 both ways; each benchmark below hands its surface to ev4350
// when its loop is done.
BSURF_DATA* big_surface(int n) {
    std::vector<double> poles;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // Weights alternate between 1.0 and 1.2, so the surface is truly rational. Coordinates
            // go in already multiplied by the weight: pole i = 1, j = 0 is stored with x = 1.2 and
            // w = 1.2, which is x = 1 in space.
            const double w = 1.0 + 0.2 * ((i + j) % 2);
            poles.insert(poles.end(), {i * w, j * w, std::sin(0.3 * i) * std::cos(0.2 * j) * w, w});
        }
    BSURF_DATA* s = nullptr;
    BSURF_create(n, n, 4, 4, nullptr, nullptr, poles.data(), false, false, &s);
    return s;
}

void BM_SurfaceEvaluation(benchmark::State& state) {
    BSURF_DATA* s = big_surface(static_cast<int>(state.range(0)));
    double out[18];
    double u = 0.0;
    // Emptied after the surface is built, so that its creation does not count among the run's host
    // calls.
    brevel::bench::empty_journal();
    for (auto _ : state) {
        u = u > 0.999 ? 0.0 : u + 0.0137;
        hx::geom::eval_surface(s, u, 1.0 - u, 1, out);
        benchmark::DoNotOptimize(out);
    }
    brevel::bench::report_host_calls_of_run(state);
    state.SetItemsProcessed(state.iterations());
    ev4350(s);
}
BENCHMARK(BM_SurfaceEvaluation)->Arg(10)->Arg(100)->Arg(224);

void BM_SurfaceClosestPoint(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    BSURF_DATA* s = big_surface(n);
    double t = 0.0;
    hx::geom::SurfaceFoot foot;
    brevel::bench::empty_journal();
    for (auto _ : state) {
        // Steps through 33 values, 0.031 to 0.992 and then 0, so successive queries differ.
        t = t > 0.99 ? 0.0 : t + 0.031;
        // Runs along the grid's anti-diagonal: for n = 10, t = 0.031 gives (0.279, 8.721, 0.4).
        const double p[3] = {(n - 1) * t, (n - 1) * (1.0 - t), 0.4};
        hx::geom::closest_point_on_surface(s, p, nullptr, &foot);
        benchmark::DoNotOptimize(foot);
    }
    brevel::bench::report_host_calls_of_run(state);
    state.SetItemsProcessed(state.iterations());
    ev4350(s);
}
BENCHMARK(BM_SurfaceClosestPoint)->Arg(10)->Arg(100)->Arg(224);

}  // namespace
