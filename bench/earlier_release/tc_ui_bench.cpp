// Through Curves with 10 and 50 section strings aligned By Points: one set
// added by a snapped pick on the first string, then its handle dragged along
// that string inside the running dialog (press, eight motions, release).
// One iteration is one run of the dialog on a fresh model; only the drag is
// timed (manual time), divided by its events. Goal: each drag event within
// 16 ms, host calls per event flat in the strings.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "bench_support.h"
#include "earlier_release/surfaces/tc_ui.h"
#include "hxdialog/git.h"
#include "hxentity/entity.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "standin/host_state.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kMotions = 8;
constexpr double kLength = 10;

struct DragRun {
    double seconds = 0;
    double calls = 0;
    int events = 0;
};

// Press where the handle is, eight motions along the string, release.
std::vector<hx::GesturePoint> handle_path() {
    std::vector<hx::GesturePoint> path{{5, 0, 0, true}};
    for (int j = 1; j <= kMotions; ++j) path.push_back({5 + 0.1 * j, 0, 0, true});
    path.push_back({6, 0, 0, true});
    return path;
}

DragRun run_dialog(int strings) {
    hx::reset_host();
    const tag_t part = hx::part::create_part("bench.prt");
    hx::part::set_work_part(part);
    std::vector<tag_t> curves;
    for (int i = 0; i < strings; ++i) {
        const tag_t c = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
        hx::skin::set_curve_points(c, {{0, 10.0 * i, 0}, {kLength, 10.0 * i, 0}});
        curves.push_back(c);
    }
    brevel::bench::empty_journal();

    DragRun run;
    Clock::time_point start;
    double calls_before = 0;
    for (tag_t c : curves) hx::user().select({c}).answer(3);
    hx::user().choose("Alignment", {"By Points"});
    hx::pick(curves[0], {5, 0, 0, true}, true);
    hx::user().inspect([&] {
        calls_before = brevel::bench::host_calls();
        start = Clock::now();
    });
    // The first set's handle on the first string (the editor's display
    // objects of owner 43, kind 2, in creation order).
    auto drag = std::make_unique<hx::DragAction>();
    drag->display = {43, 2, 1};
    drag->path = handle_path();
    hx::user().push(std::move(drag));
    hx::user()
        .inspect([&] {
            run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
            run.calls = brevel::bench::host_calls() - calls_before;
            // A drag the editor's filter refused is not the event measured.
            run.events = hx::journal().named("drag.refused").empty() ? kMotions + 2 : 0;
        })
        .press("Cancel");
    TC_UI_create();
    return run;
}

void BM_TcAlignmentHandleDrag(benchmark::State& state) {
    const int strings = static_cast<int>(state.range(0));
    double calls = 0;
    for (auto _ : state) {
        const DragRun run = run_dialog(strings);
        if (run.events == 0) {
            state.SkipWithError("the handle drag was refused");
            break;
        }
        state.SetIterationTime(run.seconds / run.events);
        calls = run.calls / run.events;
    }
    hx::reset_host();
    state.counters["host_calls_per_event"] = calls;
}
BENCHMARK(BM_TcAlignmentHandleDrag)->Arg(10)->Arg(50)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
