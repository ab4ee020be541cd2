// Duvuda Vodurod: the preview update after one option change, the section
// rebuild mode set to Manual, with N sections and N guides picked
// (BM_SsUiPreviewAfterOptionChange, N = 5, 10, 20). One iteration runs the
// dialog on a fresh model; only the option change with its preview is
// timed (manual time). Goal: at most 16 ms per event; host calls as the
// commit asks (every string's profile is built again for the builder).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench_support.h"
#include "earlier_release/freeform/ss_ui.h"
#include "hxentity/entity.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "standin/host_state.h"
#include "standin/scripted_user.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Event {
    double seconds = 0;
    double calls = 0;
};

tag_t line(tag_t part, double x0, double y0, double x1, double y1) {
    const tag_t curve = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
    hx::skin::set_curve_points(curve, {{x0, y0, 0}, {x1, y1, 0}});
    return curve;
}

// N sections along X and N guides along Y, each string completed with MB2;
// More Options shown; then the measured change and Cancel.
Event preview_after_change(int n) {
    hx::reset_host();
    SS_UI_reset_statics();  // each run starts as the first, More Options off
    const tag_t part = hx::part::create_part("studio");
    hx::part::set_work_part(part);
    const double length = n;
    for (int i = 0; i < n; ++i) hx::user().select({line(part, 0, i, length, i)}).answer(3);
    hx::user().answer(3);  // an empty section: on to the guides
    for (int i = 0; i < n; ++i) hx::user().select({line(part, i, 0, i, length)}).answer(3);
    hx::user().press(39);
    Event event;
    Clock::time_point start;
    double calls = 0;
    hx::user().inspect([&] {
        calls = brevel::bench::host_calls();
        start = Clock::now();
    });
    hx::user().choose(41, {"Manual"});
    hx::user().inspect([&] {
        event.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        event.calls = brevel::bench::host_calls() - calls;
    });
    hx::user().press("Cancel");
    SS_UI_create();
    return event;
}

void BM_SsUiPreviewAfterOptionChange(benchmark::State& state) {
    double calls = 0;
    for (auto _ : state) {
        brevel::bench::empty_journal();
        const Event event = preview_after_change(static_cast<int>(state.range(0)));
        state.SetIterationTime(event.seconds);
        calls = event.calls;
    }
    state.counters["host_calls_per_event"] = calls;
    hx::reset_host();
}

BENCHMARK(BM_SsUiPreviewAfterOptionChange)->Arg(5)->Arg(10)->Arg(20)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
