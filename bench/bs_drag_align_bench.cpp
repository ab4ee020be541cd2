// The alignment-point loop ("Percentage Control"): a drag of its slider,
// each position placing the point on the section curve (snapped to a C0
// break near it) and redrawing the polylines that connect it.
//  - align: a skin's alignment polylines, 10, 50 and 200 fixed ones of 20
//    points each, on a curve of 20 spans;
//  - skin: the skin alignment's own use, no polylines, on a curve of 10, 100
//    and 1000 spans, each span ending in a C0 break.
// One iteration is one dialog with a drag through kPositions positions and
// Cancel; times and host calls are per position, the dialog's opening and
// closing spread over them. Goal: host calls flat in the breaks, linear in
// the polylines (one drawing each).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_support.h"
#include "handles/bs_drag.h"
#include "hxdialog/mt.h"
#include "hxdisplay/dss_temp.h"
#include "hxeval/evcrv.h"
#include "standin/host_state.h"
#include "standin/scripted_user.h"

namespace {

constexpr tag_t kCurve = 6001;
constexpr int kPositions = 50;
constexpr int kPointsPerPolyline = 20;

// A quadratic B-curve along X of `spans` spans, every interior knot doubled
// (a C0 break) when `breaks`.
void bind_curve(int spans, bool breaks) {
    std::vector<double> knots = {0, 0, 0};
    const int repeat = breaks ? 2 : 1;
    for (int i = 1; i < spans; ++i)
        for (int r = 0; r < repeat; ++r) knots.push_back(double(i) / spans);
    knots.insert(knots.end(), {1, 1, 1});
    const int n_poles = static_cast<int>(knots.size()) - 3;
    std::vector<double> poles;
    for (int i = 0; i < n_poles; ++i) poles.insert(poles.end(), {double(i), 0.1 * (i % 3), 0, 1});
    BCURVE_DATA* c = nullptr;
    BCURVE_create(n_poles, 3, knots.data(), poles.data(), false, &c);
    hx::geom::bind_curve(kCurve, c);
    BCURVE_free(c);
}

// Slider positions up and back down, as a hand drags; the release is the last.
std::vector<std::string> drag_path() {
    std::vector<std::string> path;
    for (int i = 0; i < kPositions; ++i) {
        const int step = i < kPositions / 2 ? i : kPositions - i;
        path.push_back(std::to_string(10 + 3.1 * step));
    }
    return path;
}

void run_drags(benchmark::State& state, int n_fixed, int points_per_fixed, int moving_index, double** polylines) {
    const std::vector<std::string> path = drag_path();
    double out[4] = {0, 0, 0, 0};
    int response = MT_CANCEL_RESPONSE;
    brevel::bench::empty_journal();
    for (auto _ : state) {
        hx::user().slide(1, path).press("Cancel");
        response = BS_DRAG9_event_loop(kCurve, 0, out, n_fixed, points_per_fixed, moving_index, polylines);
        brevel::bench::report_host_calls(state, kPositions);
    }
    if (response != MT_CANCEL_RESPONSE) state.SkipWithError("the dialog did not end with Cancel");
    state.SetItemsProcessed(state.iterations() * kPositions);
    DSS_TEMP_erase_temp_display(0);
    hx::geom::unbind_curve(kCurve);
    hx::reset_host();
}

void BM_AlignPointDrag(benchmark::State& state) {
    hx::reset_host();
    bind_curve(20, true);
    const int n_fixed = static_cast<int>(state.range(0));
    std::vector<std::vector<double>> lines(static_cast<std::size_t>(n_fixed) + 1);
    std::vector<double*> polylines;
    for (int l = 0; l <= n_fixed; ++l) {
        for (int p = 0; p < kPointsPerPolyline; ++p) lines[l].insert(lines[l].end(), {double(p), double(l), 1.0});
        polylines.push_back(lines[l].data());
    }
    run_drags(state, n_fixed, kPointsPerPolyline, kPointsPerPolyline - 1, polylines.data());
}
BENCHMARK(BM_AlignPointDrag)->Name("BM_AlignPointDrag/align")->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_SkinAlignPointDrag(benchmark::State& state) {
    hx::reset_host();
    bind_curve(static_cast<int>(state.range(0)), true);
    // As the skin alignment calls it.
    run_drags(state, 0, 0, 0, nullptr);
}
BENCHMARK(BM_SkinAlignPointDrag)->Name("BM_AlignPointDrag/skin")->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
