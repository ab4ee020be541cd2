// Fit Spline point sources on 10^5 visible points: the chain of all points
// (near-linear in the points; BigO over N) and the region test of every
// point against a region of 10^3 vertices.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "bench_support.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxpartdoc/part.h"
#include "standin/host_state.h"
#include "studio_curves/ftsp_ui_int.h"

namespace {

// n points of the work part scattered over a square of side 100 in z = 0.
struct ScatteredPoints {
    std::vector<tag_t> tags;

    explicit ScatteredPoints(long n) {
        hx::reset_host();
        const tag_t part = hx::part::create_part("points.prt");
        std::mt19937 random(11);
        std::uniform_real_distribution<double> coordinate(0.0, 100.0);
        tags.reserve(static_cast<std::size_t>(n));
        for (long i = 0; i < n; ++i)
            tags.push_back(hx::entity::create_point(part, {coordinate(random), coordinate(random), 0}));
    }
    ~ScatteredPoints() { hx::reset_host(); }
};

void BM_FitSplineChainAllPoints(benchmark::State& state) {
    ScatteredPoints points(state.range(0));
    brevel::bench::empty_journal();
    for (auto _ : state) {
        int count = 0;
        double* chained = nullptr;
        ftsp_ui_chain_all_points(static_cast<int>(points.tags.size()), points.tags.data(), &count, &chained);
        benchmark::DoNotOptimize(chained);
        SM_free(chained);
        brevel::bench::report_host_calls(state);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FitSplineChainAllPoints)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Complexity(benchmark::oNLogN)
    ->Unit(benchmark::kMillisecond);

// A closed star-shaped region of m vertices around the square's centre.
struct StarRegion {
    CRAYON__data_s crayon{};
    explicit StarRegion(int m) {
        crayon.direction[2] = 1;
        crayon.n_points = m + 1;
        crayon.points = static_cast<double**>(SM_alloc((m + 1) * sizeof(double*)));
        for (int k = 0; k <= m; ++k) {
            const double angle = 2 * M_PI * (k % m) / m;
            const double radius = (k % 2 == 0) ? 45.0 : 30.0;
            crayon.points[k] = static_cast<double*>(SM_alloc(3 * sizeof(double)));
            crayon.points[k][0] = 50 + radius * std::cos(angle);
            crayon.points[k][1] = 50 + radius * std::sin(angle);
            crayon.points[k][2] = 0;
        }
    }
    ~StarRegion() { CRAYON_clear_data(&crayon); }
};

void BM_FitSplineRegionFilter(benchmark::State& state) {
    ScatteredPoints points(state.range(0));
    StarRegion region(1000);
    brevel::bench::empty_journal();
    for (auto _ : state) {
        std::vector<tag_t> tags = points.tags;
        int count = static_cast<int>(tags.size());
        ftsp_ui_filter_points_in_region(&region.crayon, &count, tags.data());
        benchmark::DoNotOptimize(count);
        brevel::bench::report_host_calls(state);
    }
}
BENCHMARK(BM_FitSplineRegionFilter)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);

}  // namespace
