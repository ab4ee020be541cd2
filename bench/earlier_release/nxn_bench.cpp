// Four Point Surface and Duvuda Vodurod N x N, each event timed alone
// (manual time) with its host calls:
//  - BM_Surf4pRubberBand: one pointer motion with three corners placed (the
//    closed outline through the pointer is drawn again).
//  - BM_NxnPreviewAfterOptionChange: the preview after "Approximate
//    Strings" changes, with N sections and N guides picked (N = 5, 10, 20);
//    one iteration runs the dialog on a fresh model.
// Goal: at most 16 ms per event; host calls of the motion flat, those of
// the preview as its build asks (every string goes to the builder again).
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench_support.h"
#include "earlier_release/freeform/surf4p_ui.h"
#include "earlier_release/freeform/ui_surf_nxn_ui.h"
#include "hxentity/entity.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "standin/host_state.h"
#include "standin/scripted_user.h"

namespace {

using Clock = std::chrono::steady_clock;

void BM_Surf4pRubberBand(benchmark::State& state) {
    hx::reset_host();
    hx::part::set_work_part(hx::part::create_part("sheet"));
    SURF4P_UI_data_t data;
    SURF4P_UI_init_data(&data);
    const double corners[3][3] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
    for (const auto& c : corners) SURF4P_UI_place_corner(&data, c);
    brevel::bench::empty_journal();
    double x = 0;
    for (auto _ : state) {
        const double pointer[3] = {x, 10 + x, 0};
        x = x > 5 ? 0 : x + 0.01;
        const Clock::time_point start = Clock::now();
        SURF4P_UI_move_to(&data, pointer);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        brevel::bench::report_host_calls(state);
    }
    SURF4P_UI_end_command(&data);
    hx::reset_host();
}
BENCHMARK(BM_Surf4pRubberBand)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);

tag_t line(tag_t part, double x0, double y0, double x1, double y1) {
    const tag_t curve = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
    hx::skin::set_curve_points(curve, {{x0, y0, 0}, {x1, y1, 0}});
    return curve;
}

struct Event {
    double seconds = 0;
    double calls = 0;
};

// N sections along X and N guides along Y, each string finished with OK;
// More Options shown; then the measured change and Cancel.
Event preview_after_change(int n) {
    hx::reset_host();
    const tag_t part = hx::part::create_part("studio");
    hx::part::set_work_part(part);
    const double length = n;
    hx::user().press("More Options");
    for (int i = 0; i < n; ++i) hx::user().select({line(part, 0, i, length, i)}).press("OK");
    hx::user().press("OK");  // on to the guides
    for (int i = 0; i < n; ++i) hx::user().select({line(part, i, 0, i, length)}).press("OK");
    Event event;
    Clock::time_point start;
    double calls = 0;
    hx::user().inspect([&] {
        calls = brevel::bench::host_calls();
        start = Clock::now();
    });
    hx::user().set("Approximate Strings", "1");
    hx::user().inspect([&] {
        event.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        event.calls = brevel::bench::host_calls() - calls;
    });
    // The next run starts as this one did: the options remembered as found.
    hx::user().set("Approximate Strings", "0").press("Less Options").press("Cancel");
    UI_SURF_NXN__ui();
    return event;
}

void BM_NxnPreviewAfterOptionChange(benchmark::State& state) {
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
BENCHMARK(BM_NxnPreviewAfterOptionChange)->Arg(5)->Arg(10)->Arg(20)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
