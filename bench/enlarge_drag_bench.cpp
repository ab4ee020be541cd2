// The enlarge drag's control-vertex callback on a 50 x 50-pole face shown in
// an assembly occurrence: each call enlarges the working surface through the
// host and moves the new poles into the occurrence. Goal: a call well under
// a millisecond. And the Enlarge dialog's four-value loop: one slider event
// of U-Max (the dialog's maths, the enlarged preview) on faces of 10 x 10 to
// 50 x 50 poles, whose host calls must not grow with the poles.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "bench_support.h"
#include "hxentity/entity.h"
#include "hxentity/topology.h"
#include "hxeval/bsurf.h"
#include "hxfeature/frec.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodel/ssextend.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "sheet_editing/enlarge_drag.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/scripted_user.h"

namespace {

constexpr int kPoles = 50;

void BM_EnlargeControlVertexCallback(benchmark::State& state) {
    const tag_t part = hx::part::create_part("enlarge", PART_UNITS_MM);
    hx::part::set_work_part(part);
    const tag_t assembly = hx::part::create_part("assembly", PART_UNITS_MM);
    const double quarter[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    const double shift[3] = {10, 0, 0};
    const tag_t occurrence = hx::part::create_occurrence(assembly, part, quarter, shift);
    const tag_t sheet = hx::topology::create_grid(part, 1, 1);
    const tag_t face = hx::entity::find(sheet)->faces.at(0);
    std::vector<double> poles;
    for (int j = 0; j < kPoles; ++j)
        for (int i = 0; i < kPoles; ++i) poles.insert(poles.end(), {2.0 * i, 2.0 * j, 0.0, 2.0});
    BSURF_DATA* s = nullptr;
    BSURF_create(kPoles, kPoles, 4, 4, nullptr, nullptr, poles.data(), false, false, &s);
    hx::geom::bind_face_surface(face, s);
    ev4350(s);

    hx::ssextend::Record record;
    record.face = face;
    record.form = 2;
    const char* formulas[5] = {"10", "10", "10", "10", "0.01"};
    for (int i = 0; i < 5; ++i)
        record.exps[static_cast<std::size_t>(i)] = hx::exp::create(part, "p" + std::to_string(i), formulas[i]);
    const tag_t feature = hx::ssextend::create_enlarge(part, record);
    hx::program("CONTEXT_ask_work_occ").returns(occurrence);
    hx::program("OCC_find_occurrence").returns(occurrence);

    BS_DRAG_client_s client{};
    BS_DRAG_surface_s display{};
    BS_DRAG_animate_s animate{&client, &display, nullptr, nullptr};
    int version = 0;
    ENLARGE_drag_prepare(&animate, hx::feature::record(feature), record.exps.data(), 1, &version);

    double percentages[4] = {10, 20, 30, 40};
    for (auto _ : state) {
        int error = 0;
        percentages[0] = percentages[0] < 90 ? percentages[0] + 1 : 10;
        ENLARGE_drag_cverts_CB_t(percentages, &client, display.surface->bsurf, &error);
        benchmark::DoNotOptimize(error);
        brevel::bench::report_host_calls(state);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EnlargeControlVertexCallback)->Unit(benchmark::kMicrosecond);

// The dialog's U-Max slider dragged through kSliderEvents positions (reason
// 2 at each, 1 at the last) on an enlarge feature of a face of n x n poles,
// in the four-value form over the parameter box; only the drag is timed.
constexpr int kSliderEvents = 40;
constexpr int kUMaxSlider = 8;

void BM_EnlargeDialogSliderEvent(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    hx::reset_host();
    const tag_t part = hx::part::create_part("enlarge loop", PART_UNITS_MM);
    hx::part::set_work_part(part);
    const tag_t sheet = hx::topology::create_grid(part, 1, 1);
    const tag_t face = hx::entity::find(sheet)->faces.at(0);
    std::vector<double> poles;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) poles.insert(poles.end(), {double(i), double(j), 0.0, 1.0});
    BSURF_DATA* s = nullptr;
    BSURF_create(n, n, 4, 4, nullptr, nullptr, poles.data(), false, false, &s);
    hx::geom::bind_face_surface(face, s);
    ev4350(s);
    hx::ssextend::Record record;
    record.face = face;
    record.form = 2;
    record.natural = 1;
    record.box = {0, 1, 0, 1};
    const char* formulas[5] = {"10", "20", "30", "40", "0.01"};
    for (int i = 0; i < 5; ++i)
        record.exps[static_cast<std::size_t>(i)] = hx::exp::create(part, "e" + std::to_string(i), formulas[i]);
    const tag_t feature = hx::ssextend::create_enlarge(part, record);
    // U-Max 20 stands at 60 on its Natural slider; the drag moves it to 99.
    std::vector<std::string> path;
    for (int i = 0; i < kSliderEvents; ++i) path.push_back(std::to_string(60 + i));
    brevel::bench::empty_journal();

    double calls = 0, calls_before = 0;
    for (auto _ : state) {
        state.PauseTiming();
        hx::user()
            .inspect([&] {
                calls_before = brevel::bench::host_calls();
                state.ResumeTiming();
            })
            .slide(kUMaxSlider, path)
            .inspect([&] {
                state.PauseTiming();
                calls += brevel::bench::host_calls() - calls_before;
            })
            .press("Cancel");
        int reselect = 0;
        tag_t exps[5];
        std::copy(record.exps.begin(), record.exps.end(), exps);
        benchmark::DoNotOptimize(ENLARGE_drag(hx::feature::record(feature), exps, 1, &reselect));
        brevel::bench::empty_journal();
        state.ResumeTiming();
    }
    const double events = static_cast<double>(state.iterations()) * kSliderEvents;
    state.counters["host_calls_per_event"] = events > 0 ? calls / events : 0;
    state.SetItemsProcessed(static_cast<int64_t>(events));
    hx::reset_host();
}
BENCHMARK(BM_EnlargeDialogSliderEvent)->Arg(10)->Arg(25)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace
