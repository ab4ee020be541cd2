// The N-sided crown drag's control-vertex callback on a crown of 50 x 50,
// 100 x 100 and 224 x 224 poles shown in an assembly occurrence: each call
// scales the crown through the host, moves the new poles into the occurrence
// and swaps them into the live surface. Goal: a call well under a
// millisecond at 50 x 50. A long drag of 10,000 slider steps at 100 x 100,
// its journal kept as a session keeps it, reports the process's peak memory:
// it must stay flat however long the drag.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <vector>

#include "bench_support.h"
#include "hxentity/entity.h"
#include "hxeval/bsurf.h"
#include "hxfeature/frec.h"
#include "hxmodel/bs_builders.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodel/nsidecrown.h"
#include "hxpartdoc/part.h"
#include "sheet_editing/nsidecrown_drag.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/scripted_user.h"

namespace {

BSURF_DATA* grid(int n_poles) {
    std::vector<double> poles;
    for (int j = 0; j < n_poles; ++j)
        for (int i = 0; i < n_poles; ++i) poles.insert(poles.end(), {2.0 * i, 2.0 * j, 0.0, 2.0});
    BSURF_DATA* s = nullptr;
    BSURF_create(n_poles, n_poles, 4, 4, nullptr, nullptr, poles.data(), false, false, &s);
    return s;
}

// The process's peak resident memory so far, in MiB.
double peak_memory_mib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// A crown feature of n x n poles in an assembly occurrence, the crown scaler
// programmed to answer it, with the drag's loop waiting for the designer
// while `drive` runs on the live surface.
template <typename Drive>
void with_crown_drag(int n_poles, Drive drive) {
    hx::reset_host();
    const tag_t part = hx::part::create_part("crown", PART_UNITS_MM);
    hx::part::set_work_part(part);
    const tag_t assembly = hx::part::create_part("assembly", PART_UNITS_MM);
    const double quarter[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    const double shift[3] = {10, 0, 0};
    const tag_t occurrence = hx::part::create_occurrence(assembly, part, quarter, shift);
    const tag_t sheet = hx::entity::create_body(part, true, 1);
    const tag_t face = hx::entity::find(sheet)->faces.at(0);
    BSURF_DATA* s = grid(n_poles);
    hx::geom::bind_face_surface(face, s);
    hx::geom::program_result_surface("BSRF_scale_n_side_bsf", s);
    hx::crown::Stored stored;
    stored.integers = {1, 0, 0, 1, 1, 0, 0, 0};
    const tag_t feature = hx::crown::create_feature(part, sheet, stored);
    hx::program("CONTEXT_ask_work_occ").returns(occurrence);
    hx::program("OCC_find_occurrence").returns(occurrence);

    // The callback works on the drag's state, so it runs while the drag
    // loop waits for the designer.
    hx::user().inspect([&] { drive(s); });
    hx::user().press("Cancel");
    NSIDECROWN_drag(hx::feature::record(feature), 1);
    ev4350(s);
}

// One slider step: the third shape value moves on, as the slider does.
void slider_step(double* values, BSURF_DATA* live) {
    int failed = 0;
    values[2] = values[2] < 0.9 ? values[2] + 0.01 : 0.1;
    NSIDECROWN_drag_cverts_CB_t(values, nullptr, live, &failed);
    benchmark::DoNotOptimize(failed);
}

void BM_NsidecrownControlVertexCallback(benchmark::State& state) {
    with_crown_drag(static_cast<int>(state.range(0)), [&](BSURF_DATA* live) {
        double values[7] = {0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5};
        for (auto _ : state) {
            slider_step(values, live);
            brevel::bench::report_host_calls(state);
        }
    });
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NsidecrownControlVertexCallback)->Arg(50)->Arg(100)->Arg(224)->Unit(benchmark::kMicrosecond);

// 10,000 slider steps in one drag, the journal growing as in a session. The
// counters: the peak memory of the process after the run and how much the
// run raised it, and the host calls per step.
void BM_NsidecrownLongSliderDrag(benchmark::State& state) {
    const int steps = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        brevel::bench::empty_journal();
        const double peak_before = peak_memory_mib();
        state.ResumeTiming();
        with_crown_drag(100, [&](BSURF_DATA* live) {
            double values[7] = {0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5};
            for (int i = 0; i < steps; ++i) slider_step(values, live);
        });
        state.PauseTiming();
        state.counters["peak_memory_mib"] = peak_memory_mib();
        state.counters["peak_growth_mib"] = peak_memory_mib() - peak_before;
        state.counters["host_calls_per_event"] = brevel::bench::host_calls() / steps;
        brevel::bench::empty_journal();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * steps);
}
BENCHMARK(BM_NsidecrownLongSliderDrag)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
