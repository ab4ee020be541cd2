// Fit Spline on a facet body of 10^6 triangles: one update's projection of
// 1,000 samples along a vector and the rebuild of the fit data from them,
// with the quad tree already built (the interactive case), and the cold
// build of that tree apart.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

#include "bench_support.h"
#include "hxcore/sm.h"
#include "hxmesh/facet_body.h"
#include "hxpartdoc/part.h"
#include "standin/host_state.h"
#include "studio_curves/ftsp_ui_int.h"

namespace {

constexpr int kSamples = 1000;

// A square sheet of about n triangles as the fit target, projected along Z.
struct FacetTarget {
    FTSP_UI_DATA_s data{};
    double side = 0;

    explicit FacetTarget(long n) {
        hx::reset_host();
        const tag_t part = hx::part::create_part("mesh.prt");
        const int vertices = static_cast<int>(std::sqrt(static_cast<double>(n) / 2)) + 1;
        side = vertices - 1;
        hx::facet::create_body(part, FACET_SUBTYPE_BODY, hx::facet::grid(vertices, vertices), &data.target);
        data.projection_method = FTSP_PROJECT_ZC;
        data.projection_vector[2] = 1;
        data.degree = 3;
        data.fit_method = FTSP_FIT_TOLERANCE;
        data.tolerance = 0.01;
    }
    ~FacetTarget() {
        ftsp_ui_free_data(&data, true);
        hx::reset_host();
    }
    // Samples along a diagonal above the sheet, as a resample leaves them.
    void give_samples(int n) {
        ftsp_ui_free_points(&data);
        data.points = static_cast<double*>(SM_alloc(static_cast<std::size_t>(n) * 3 * sizeof(double)));
        data.point_types = static_cast<int*>(SM_alloc(static_cast<std::size_t>(n) * sizeof(int)));
        for (int i = 0; i < n; ++i) {
            const double t = (i + 0.5) / n;
            const double p[3] = {0.1 + 0.8 * side * t, 0.2 + 0.6 * side * t, 5};
            std::memcpy(data.points + 3 * i, p, sizeof p);
            data.point_types[i] = 0;
        }
        data.point_count = n;
    }
};

void BM_FitSplineUpdateWarm(benchmark::State& state) {
    FacetTarget target(state.range(0));
    target.give_samples(1);
    ftsp_ui_project_points(&target.data);  // builds the tree once
    brevel::bench::empty_journal();
    for (auto _ : state) {
        state.PauseTiming();
        target.give_samples(kSamples);
        state.ResumeTiming();
        ftsp_ui_project_points(&target.data);
        target.data.flags = FTSP_REQ_POINTS;
        ftsp_ui_update_fit_data(&target.data);
        benchmark::DoNotOptimize(target.data.fit_bcdf);
        brevel::bench::report_host_calls(state);
    }
}
BENCHMARK(BM_FitSplineUpdateWarm)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_FitSplineTreeBuildCold(benchmark::State& state) {
    FacetTarget target(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        ftsp_ui_free_facet_cache(&target.data);
        target.give_samples(1);
        state.ResumeTiming();
        ftsp_ui_project_points(&target.data);
        brevel::bench::report_host_calls(state);
    }
}
BENCHMARK(BM_FitSplineTreeBuildCold)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
