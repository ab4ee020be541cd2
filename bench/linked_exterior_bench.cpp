// Linked Exterior on a candidate body of 10^3, 10^4 and 10^5 faces, every
// face seen from outside: Select Faces (the search calls the face callback
// once per face, which adds the face to the exterior-faces step) and All
// But Selected (every flag inverted, the step's selection rebuilt). Both
// must stay linear in the faces, with flat host calls per face (past 10^3
// faces most of the time per face is the stand-in's journal, see the
// README). Only the button's event is timed, not the dialog's opening, the
// candidate's visibility rows or the Cancel.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_support.h"
#include "feature_editing/linked_exterior.h"
#include "hxentity/entity.h"
#include "hxmodel/linked_exterior.h"
#include "hxpartdoc/part.h"
#include "standin/host_state.h"
#include "standin/scripted_user.h"

namespace {

constexpr int kExteriorFacesStep = 1;
constexpr int kSelectFaces = 18;
constexpr int kAllButSelected = 19;

// A fresh host with one solid of `count` faces, all of them visible.
tag_t visible_body(int count) {
    hx::reset_host();
    const tag_t part = hx::part::create_part("exterior");
    hx::part::set_work_part(part);
    const tag_t body = hx::entity::create_body(part, false, count);
    hx::linked_exterior::set_visible_faces(hx::entity::find(body)->faces);
    brevel::bench::empty_journal();
    return body;
}

// Runs the create command with the body as candidate and times the press of
// `button`, after the presses of `before`.
void time_button(benchmark::State& state, const std::vector<int>& before, int button) {
    const auto faces = static_cast<double>(state.range(0));
    const tag_t body = visible_body(static_cast<int>(state.range(0)));
    double calls = 0, calls_before = 0;
    for (auto _ : state) {
        state.PauseTiming();
        hx::user().select({body}).set(0, std::to_string(kExteriorFacesStep));
        for (int item : before) hx::user().press(item);
        hx::user()
            .inspect([&] {
                calls_before = brevel::bench::host_calls();
                state.ResumeTiming();
            })
            .press(button)
            .inspect([&] {
                state.PauseTiming();
                calls += brevel::bench::host_calls() - calls_before;
            })
            .press("Cancel");
        XX_UI_dialog();
        brevel::bench::empty_journal();
        state.ResumeTiming();
    }
    const double events = static_cast<double>(state.iterations());
    state.counters["host_calls_per_event"] = events > 0 ? calls / events : 0;
    state.counters["host_calls_per_face"] = events > 0 ? calls / events / faces : 0;
    state.SetComplexityN(state.range(0));
    hx::reset_host();
}

void BM_ExteriorSelectFaces(benchmark::State& state) { time_button(state, {}, kSelectFaces); }
BENCHMARK(BM_ExteriorSelectFaces)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_ExteriorAllButSelected(benchmark::State& state) {
    time_button(state, {kSelectFaces}, kAllButSelected);
}
BENCHMARK(BM_ExteriorAllButSelected)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
