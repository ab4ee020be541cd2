// Entering the Non-Blend step of a face-region dialog: every blend candidate
// that is not declared a non-blend is lit. With as many non-blend faces as
// candidates the work must stay linear in their number (no scan of one list
// per face of the other).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_support.h"
#include "hxcore/sm.h"
#include "hxsteps/ui_steps.h"
#include "sheet_editing/region_steps.h"
#include "standin/host_state.h"

namespace {

DFO_region_list_s list_of(tag_t first, long n) {
    auto* faces = static_cast<tag_t*>(SM_alloc(static_cast<std::size_t>(n) * sizeof(tag_t)));
    for (long i = 0; i < n; ++i) faces[i] = first + static_cast<tag_t>(i);
    return {faces, static_cast<int>(n)};
}

void BM_EnterNonBlendStep(benchmark::State& state) {
    hx::reset_host();
    const long n = state.range(0);
    static const RegionDialog row = region_dialog(10, "Preview", 11, false);
    DFO_region_s region{};
    region.blends = list_of(1000, n);
    region.non_blends = list_of(1000 + n / 2, n);  // half of them candidates
    RegionSteps steps;
    steps.start(row, &region, UI_STEPS_CREATE, nullptr);
    brevel::bench::empty_journal();
    for (auto _ : state) {
        region_show_candidates(steps);
        benchmark::DoNotOptimize(steps.candidates.data());
        brevel::bench::report_host_calls(state);
        state.PauseTiming();
        for (tag_t face : steps.candidates) UI_STEPS_draw_object(face, 1);
        steps.candidates.clear();
        brevel::bench::empty_journal();
        state.ResumeTiming();
    }
    state.SetComplexityN(n);
    SM_free(region.blends.faces);
    SM_free(region.non_blends.faces);
}
BENCHMARK(BM_EnterNonBlendStep)->RangeMultiplier(10)->Range(100, 10000)->Complexity(benchmark::oN);

}  // namespace
