// Subdivide Facet Body on large and on many facet bodies.
//  - One crayon click (BM_SubdivCrayonClick) and one region resolution, the
//    close-region button finding the vertices inside the drawn square
//    (BM_SubdivRegionResolution), on a grid of about 10^6 triangles.
//  - Entering the preview with one body dirty beside 10, 100 and 1,000
//    untouched ones (BM_SubdivPreviewOneDirty): only the dirty body is
//    subdivided again (`subdivisions_per_event`); every body's display is
//    set again, as the dialog shows inputs and results by body.
// One iteration is one run of the dialog; only the measured event is timed
// (manual time). Goal: at most 16 ms per event, host calls flat in the
// untouched bodies' facets and subdivisions flat in their number.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "bench_support.h"
#include "hxdialog/git.h"
#include "hxmesh/facet_body.h"
#include "hxpartdoc/part.h"
#include "standin/host_state.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"

extern "C" void FACET_subdiv_ui_dialog();

namespace {

using Clock = std::chrono::steady_clock;

struct Event {
    double seconds = 0;
    double calls = 0;
    double subdivisions = 0;
};

double subdivisions() { return static_cast<double>(hx::journal().count("FACET_subdiv")); }

// Measures from start() to finish().
class EventMeter {
public:
    void start() {
        calls_ = brevel::bench::host_calls();
        subdivisions_ = subdivisions();
        start_ = Clock::now();
    }
    void finish(Event& event) const {
        event.seconds = std::chrono::duration<double>(Clock::now() - start_).count();
        event.calls = brevel::bench::host_calls() - calls_;
        event.subdivisions = subdivisions() - subdivisions_;
    }

private:
    Clock::time_point start_;
    double calls_ = 0;
    double subdivisions_ = 0;
};

tag_t new_work_part() {
    hx::reset_host();
    const tag_t part = hx::part::create_part("scan");
    hx::part::set_work_part(part);
    return part;
}

// A sheet of rows x rows vertices one unit apart, moved `dx` along X.
tag_t grid_body(tag_t part, int rows, double dx) {
    hx::facet::MeshSpec mesh = hx::facet::grid(rows, rows);
    for (auto& v : mesh.vertices) v.x += dx;
    tag_t body = NULL_TAG;
    hx::facet::create_body(part, FACET_SUBTYPE_BODY, mesh, &body);
    return body;
}

// The user draws the square from (x0, y0) to (x1, y1) with four clicks.
void draw_square(double x0, double y0, double x1, double y1) {
    for (auto [x, y] : {std::pair{x0, y0}, std::pair{x1, y0}, std::pair{x1, y1}, std::pair{x0, y1}}) hx::pick_at({x, y});
}

struct RegionRun {
    Event click;
    Event resolution;
};

// The body selected, the region step, three corners clicked, the fourth
// measured, then the close-region button measured, and Cancel.
RegionRun draw_region_on(tag_t body, int rows) {
    RegionRun run;
    EventMeter meter;
    const double a = rows / 4.0, b = 3 * rows / 4.0;
    hx::user().select({body}).set("Selection Steps", "1");
    hx::pick_at({a, a});
    hx::pick_at({b, a});
    hx::pick_at({b, b});
    hx::user().inspect([&] { meter.start(); });
    hx::pick_at({a, b});
    hx::user().inspect([&] {
        meter.finish(run.click);
        meter.start();
    });
    hx::user().press(3);  // Close Region
    hx::user().inspect([&] { meter.finish(run.resolution); }).press("Cancel");
    FACET_subdiv_ui_dialog();
    return run;
}

// Each iteration opens and closes a dialog on a large model, so a few runs:
// the events themselves are short beside it.
constexpr int kRuns = 5;

// About 10^6 triangles: 708 x 708 vertices.
constexpr int kLargeRows = 708;

template <Event RegionRun::*measured>
void measure_region(benchmark::State& state) {
    const tag_t body = grid_body(new_work_part(), kLargeRows, 0);
    double calls = 0;
    for (auto _ : state) {
        brevel::bench::empty_journal();
        const RegionRun run = draw_region_on(body, kLargeRows);
        state.SetIterationTime((run.*measured).seconds);
        calls = (run.*measured).calls;
    }
    state.counters["host_calls_per_event"] = calls;
    state.counters["triangles"] = static_cast<double>(hx::facet::find(body)->mesh.triangles.size());
    hx::reset_host();
}

void BM_SubdivCrayonClick(benchmark::State& state) { measure_region<&RegionRun::click>(state); }
void BM_SubdivRegionResolution(benchmark::State& state) { measure_region<&RegionRun::resolution>(state); }
BENCHMARK(BM_SubdivCrayonClick)->Iterations(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SubdivRegionResolution)->Iterations(kRuns)->UseManualTime()->Unit(benchmark::kMillisecond);

// Body 0 is the one a region is drawn on; the others, 4 units apart, stay
// untouched. All are previewed once, the region step drawn on body 0, and
// the move to the preview step is measured.
void BM_SubdivPreviewOneDirty(benchmark::State& state) {
    const tag_t part = new_work_part();
    const int untouched = static_cast<int>(state.range(0));
    std::vector<tag_t> bodies;
    for (int k = 0; k <= untouched; ++k) bodies.push_back(grid_body(part, 3, 4.0 * k));
    Event event;
    for (auto _ : state) {
        brevel::bench::empty_journal();
        EventMeter meter;
        hx::user().select(bodies).set("Selection Steps", "2").set("Selection Steps", "1");
        draw_square(-0.5, -0.5, 2.5, 2.5);
        hx::user()
            .press(3)  // Close Region
            .inspect([&] { meter.start(); })
            .set("Selection Steps", "2")
            .inspect([&] { meter.finish(event); })
            .press("Cancel");
        FACET_subdiv_ui_dialog();
        state.SetIterationTime(event.seconds);
    }
    if (event.subdivisions != 1) state.SkipWithError("the preview did not subdivide the dirty body alone");
    state.counters["host_calls_per_event"] = event.calls;
    state.counters["subdivisions_per_event"] = event.subdivisions;
    state.SetComplexityN(untouched);
    hx::reset_host();
}
BENCHMARK(BM_SubdivPreviewOneDirty)->RangeMultiplier(10)->Range(10, 1000)->Iterations(kRuns)->UseManualTime()->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace
