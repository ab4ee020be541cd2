// The model checker's violation browser with 10^3, 10^4 and 10^5 seeded
// violations of one face criterion: the scale moved through 200 positions,
// each highlighting the violation of that rank and lighting it down again at
// the next. A move must stay within a frame and make the same host calls at
// every size: the browser ranks the criterion's violations once when it is
// chosen, not at every move. Only the moves are timed.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "analysis/ui_vdac.h"
#include "bench_support.h"
#include "hxentity/entity.h"
#include "hxpartdoc/part.h"
#include "hxvalidation/vdac_engine.h"
#include "standin/host_state.h"
#include "standin/scripted_user.h"

namespace {

constexpr int kScaleMoves = 200;
constexpr int kCriterionList = 11;
constexpr int kScale = 16;
constexpr int kFaceClass = 1;

// A fresh host whose sheet of `count` faces has one violation of face
// criterion 0 on each face, with values spread over (0, 1].
void seeded_violations(int count) {
    hx::reset_host();
    const tag_t part = hx::part::create_part("checked");
    hx::part::set_work_part(part);
    const tag_t sheet = hx::entity::create_body(part, true, count);
    const std::vector<tag_t> faces = hx::entity::find(sheet)->faces;
    for (int i = 0; i < count; ++i) {
        hx::checker::ViolationSpec spec;
        spec.class_index = kFaceClass;
        spec.criterion = 0;
        spec.object = faces[static_cast<std::size_t>(i)];
        spec.has_value = true;
        spec.value = static_cast<double>((i * 7919) % count + 1) / count;
        hx::checker::add_violation(spec);
    }
    brevel::bench::empty_journal();
}

void BM_VdacBrowseScaleMove(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    seeded_violations(count);
    std::vector<std::string> path;
    for (int i = 0; i < kScaleMoves; ++i) path.push_back(std::to_string(1 + (i * 37) % count));
    double calls = 0, calls_before = 0;
    for (auto _ : state) {
        state.PauseTiming();
        hx::user()
            .press("Browse Violations")
            .choose(kCriterionList, {"@0"})
            .inspect([&] {
                calls_before = brevel::bench::host_calls();
                state.ResumeTiming();
            })
            .slide(kScale, path)
            .inspect([&] {
                state.PauseTiming();
                calls += brevel::bench::host_calls() - calls_before;
            })
            .press("Cancel");
        benchmark::DoNotOptimize(UI_VDAC_ask_compliance_dialog());
        brevel::bench::empty_journal();
        state.ResumeTiming();
    }
    const double events = static_cast<double>(state.iterations()) * kScaleMoves;
    state.counters["host_calls_per_event"] = events > 0 ? calls / events : 0;
    state.SetItemsProcessed(static_cast<int64_t>(events));
    hx::reset_host();
}
BENCHMARK(BM_VdacBrowseScaleMove)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
