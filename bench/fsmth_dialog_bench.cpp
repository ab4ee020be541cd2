// Smooth Facet Body's dialog, driven as the host drives it, on one facet
// body of 10 x 10, 100 x 100 and 300 x 300 vertices:
//  - the crayon: each click of a stroke round the body's middle that the
//    dialog hands the crayon (BM_FsmthCrayonClick, per click), and the Close
//    Region button that resolves the stroke on the body and shows its
//    vertices (BM_FsmthCloseRegion), for strokes of 4 and 256 clicks;
//  - a changed value in the preview step (factor, percentage, Lock Boundary,
//    Edit a Copy) and the update it makes (BM_FsmthValueChange/<item>).
// Goal: each event within 16.7 ms; host calls flat in the vertices, except
// Lock Boundary's one polyline per open edge of the smoothed copy. Close
// Region's grow with the stroke: its polygon grows one point at a time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "bench_support.h"
#include "hxdialog/git.h"
#include "hxmesh/facet_body.h"
#include "hxpartdoc/part.h"
#include "sheet_editing/fsmth.h"
#include "standin/host_state.h"
#include "standin/scripted_user.h"

namespace {

using Clock = std::chrono::steady_clock;

// The dialog's items the benchmarks set by position (the scales have no label).
constexpr int kLockBoundaryItem = 2;
constexpr int kEditCopyItem = 4;
constexpr int kFactorItem = 7;
constexpr int kPercentageItem = 10;

// A work part with one grid body of rows x rows vertices one unit apart.
tag_t grid_body(int rows) {
    hx::reset_host();
    const tag_t part = hx::part::create_part("mesh.prt");
    hx::part::set_work_part(part);
    tag_t body = NULL_TAG;
    hx::facet::create_body(part, FACET_SUBTYPE_BODY, hx::facet::grid(rows, rows), &body);
    return body;
}

// The time and host calls of the events between start() and finish().
class EventMeter {
public:
    void start() {
        calls_ = brevel::bench::host_calls();
        start_ = Clock::now();
    }
    void finish() {
        seconds += std::chrono::duration<double>(Clock::now() - start_).count();
        calls += brevel::bench::host_calls() - calls_;
    }
    double seconds = 0;
    double calls = 0;

private:
    Clock::time_point start_;
    double calls_ = 0;
};

// ---------------------------------------------------------------- the crayon

// The stroke's clicks: a circle of `clicks` points round the grid's middle,
// half as wide as the grid.
std::vector<hx::GesturePoint> stroke_round_middle(int rows, int clicks) {
    std::vector<hx::GesturePoint> points;
    const double middle = (rows - 1) / 2.0, radius = (rows - 1) / 4.0;
    for (int k = 0; k < clicks; ++k) {
        const double a = 2 * M_PI * k / clicks;
        points.push_back({middle + radius * std::cos(a), middle + radius * std::sin(a), 0, true});
    }
    return points;
}

struct RegionRun {
    EventMeter clicks;
    EventMeter close;
};

// One dialog run: the body selected, the region step, the stroke clicked
// and Close Region pressed (each measured), then Cancel.
void draw_region(tag_t body, const std::vector<hx::GesturePoint>& stroke, RegionRun& run) {
    hx::user().select({body}, "Selection Steps").set("Selection Steps", "1").inspect([&] {
        run.clicks.start();
        for (const hx::GesturePoint& at : stroke) {
            hx::PickAction click;
            click.at = at;
            hx::gesture::perform(click);
        }
        run.clicks.finish();
        run.close.start();
    });
    hx::user().press("Close Region").inspect([&] { run.close.finish(); }).press("Cancel");
    FSMTH_create();
}

// A run per iteration, its set-up outside the timing (manual time). A fixed
// number of runs: the events are short beside the dialog's opening.
constexpr int kRegionRuns = 30;

template <EventMeter RegionRun::*measured>
void measure_region(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0)), clicks = static_cast<int>(state.range(1));
    const tag_t body = grid_body(rows);
    const std::vector<hx::GesturePoint> stroke = stroke_round_middle(rows, clicks);
    const double events = measured == &RegionRun::clicks ? clicks : 1;
    double calls = 0;
    for (auto _ : state) {
        brevel::bench::empty_journal();
        RegionRun run;
        draw_region(body, stroke, run);
        state.SetIterationTime((run.*measured).seconds / events);
        calls += (run.*measured).calls / events;
    }
    if (!hx::user().failure().empty()) state.SkipWithError(hx::user().failure().c_str());
    state.counters["host_calls_per_event"] = calls / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    brevel::bench::empty_journal();
    hx::reset_host();
}

void BM_FsmthCrayonClick(benchmark::State& state) { measure_region<&RegionRun::clicks>(state); }
void BM_FsmthCloseRegion(benchmark::State& state) { measure_region<&RegionRun::close>(state); }

void region_sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"rows", "clicks"});
    for (int rows : {10, 100, 300})
        for (int clicks : {4, 256}) b->Args({rows, clicks});
    b->UseManualTime()->Iterations(kRegionRuns)->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_FsmthCrayonClick)->Apply(region_sizes);
BENCHMARK(BM_FsmthCloseRegion)->Apply(region_sizes);

// ---------------------------------------------------------------- value changes

// A value of the preview step, the values the user sets it to in turn (each
// an event measured), and the value set before each of them outside the
// timing ("" for none): Lock Boundary's two events differ, so each is
// measured from the other state.
struct ValueChange {
    int item;
    std::vector<std::string> values;
    std::string reset;
};
const ValueChange kValueChanges[] = {
    {kFactorItem, {"20", "40", "60", "80"}, ""},
    {kPercentageItem, {"25", "50", "75", "100"}, ""},
    {kLockBoundaryItem, {"1"}, "0"},
    {kLockBoundaryItem, {"0"}, "1"},
    {kEditCopyItem, {"1", "0"}, ""},
};

// In the preview step, each iteration is one value set by the user and the
// update the dialog makes of it; the next is queued when the dialog waits
// again, and Cancel after the last. Host calls are the mean over the run.
void BM_FsmthValueChange(benchmark::State& state, const ValueChange& change) {
    const tag_t body = grid_body(static_cast<int>(state.range(0)));
    std::size_t next = 0;
    bool running = false;
    double calls = 0;
    std::function<void()> between_events;
    const auto measure = [&] {
        hx::user().set(change.item, change.values[next++ % change.values.size()]).inspect(between_events);
    };
    between_events = [&] {
        if (running) {
            state.PauseTiming();
            calls += brevel::bench::host_calls();
            brevel::bench::empty_journal();
            state.ResumeTiming();
        }
        running = state.KeepRunning();
        if (!running) {
            hx::user().press("Cancel");
            return;
        }
        if (change.reset.empty()) return measure();
        state.PauseTiming();
        hx::user().set(change.item, change.reset).inspect([&] {
            brevel::bench::empty_journal();
            state.ResumeTiming();
            measure();
        });
    };
    hx::user().select({body}, "Selection Steps").set("Selection Steps", "2").inspect([&] {
        brevel::bench::empty_journal();
        between_events();
    });
    FSMTH_create();
    if (!hx::user().failure().empty()) state.SkipWithError(hx::user().failure().c_str());
    if (state.iterations() > 0) state.counters["host_calls_per_event"] = calls / static_cast<double>(state.iterations());
    brevel::bench::empty_journal();
    hx::reset_host();
}

void body_sizes(benchmark::internal::Benchmark* b) { b->ArgName("rows")->Arg(10)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond); }
BENCHMARK_CAPTURE(BM_FsmthValueChange, factor, kValueChanges[0])->Apply(body_sizes);
BENCHMARK_CAPTURE(BM_FsmthValueChange, percentage, kValueChanges[1])->Apply(body_sizes);
BENCHMARK_CAPTURE(BM_FsmthValueChange, lock_boundary_on, kValueChanges[2])->Apply(body_sizes);
BENCHMARK_CAPTURE(BM_FsmthValueChange, lock_boundary_off, kValueChanges[3])->Apply(body_sizes);
BENCHMARK_CAPTURE(BM_FsmthValueChange, edit_copy, kValueChanges[4])->Apply(body_sizes);

}  // namespace
