// The plain least-squares fit of N points to N / 100 spans (10^5 points to
// 1,000 spans at the largest), as the fit spline refits at every change of
// its settings: the time should grow about linearly with N.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "bench_support.h"
#include "hxcore/sm.h"
#include "hxeval/bcev.h"
#include "hxeval/evcrv.h"
#include "hxmath/bcdf.h"

namespace {

void BM_PlainFit(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<double> xyz;
    for (int i = 0; i < n; ++i) {
        const double x = 0.01 * i;
        xyz.insert(xyz.end(), {x, std::sin(x), 0.3 * std::cos(0.7 * x)});
    }
    auto* block = static_cast<double*>(SM_alloc(xyz.size() * sizeof(double)));
    std::memcpy(block, xyz.data(), xyz.size() * sizeof(double));
    BCDF_s* data = BCDF_create_df_from_pts(block, n, 3, 1);
    BCDF_change_order(data, 4);
    BCDF_convert_to_least_squares(data);
    BCDF_change_number_of_segments(data, n / 100);
    double errors[2];
    logical interpolated = false;
    for (auto _ : state) {
        void* evaluator = BCEV_create_fitted(data, 0, errors, &interpolated);
        benchmark::DoNotOptimize(evaluator);
        evcrvf(evaluator);
        brevel::bench::report_host_calls(state);
    }
    state.SetComplexityN(n);
    BCDF_free_structure(data);
}
BENCHMARK(BM_PlainFit)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
