// The smart edge collector toolkit on a sheet of about 10^4 edges (a grid of
// 70 x 71 faces): one pick of the sheet that makes a body-edges collector
// over all its edges (BM_EdgeCollectorBodyPick), and one refresh of the
// collected edges that the preview button shows, found again and each
// mapped to its tag once (BM_EdgeCollectorRefresh). Goal: at most 16 ms
// an event.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench_support.h"
#include "earlier_release/solids/sc_collector_ui.h"
#include "hxdialog/sel.h"
#include "hxentity/entity.h"
#include "hxentity/topology.h"
#include "hxpartdoc/part.h"
#include "standin/host_state.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRows = 70, kColumns = 71;

struct Toolkit {
    SC_EDGE_ui_data_t data{};
    tag_t sheet = NULL_TAG;
    Toolkit() {
        hx::reset_host();
        const tag_t part = hx::part::create_part("grid");
        hx::part::set_work_part(part);
        sheet = hx::topology::create_grid(part, kRows, kColumns);
        SC_EDGE_ui_init_ui_data(&data);
        double tolerances[2] = {0.01, 0.5};
        SC_EDGE_ui_activate_selection(nullptr, NULL_TAG, nullptr, nullptr, tolerances, SC_EDGE_UI_BODY_EDGES, &data,
                                      nullptr, nullptr);
        brevel::bench::empty_journal();
    }
    ~Toolkit() {
        SC_EDGE_ui_deactivate_selection(&data);
        SC_EDGE_ui_free_ui_data(&data);
        hx::reset_host();
    }
};

void BM_EdgeCollectorBodyPick(benchmark::State& state) {
    for (auto _ : state) {
        Toolkit toolkit;
        toolkit.data.callback = [](DLG_cb_data_s*, void*, SC_EDGE_s*, tag_t, int) {};
        const double calls = brevel::bench::host_calls();
        const auto start = Clock::now();
        hx::selection::pick(toolkit.data.selection, toolkit.sheet);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        state.counters["host_calls_per_event"] = brevel::bench::host_calls() - calls;
        if (toolkit.data.collector == nullptr) state.SkipWithError("no collector was made");
    }
}
BENCHMARK(BM_EdgeCollectorBodyPick)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_EdgeCollectorRefresh(benchmark::State& state) {
    for (auto _ : state) {
        Toolkit toolkit;
        hx::selection::pick(toolkit.data.selection, toolkit.sheet);
        const double calls = brevel::bench::host_calls();
        const auto start = Clock::now();
        SC_EDGE_ui_preview_item_cb(nullptr, &toolkit.data, nullptr);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        state.counters["host_calls_per_event"] = brevel::bench::host_calls() - calls;
        state.counters["edges"] = toolkit.data.preview.count;
        if (toolkit.data.preview.count < kRows * kColumns) state.SkipWithError("the edges were not found");
        SC_EDGE_ui_preview_item_cb(nullptr, &toolkit.data, nullptr);
    }
}
BENCHMARK(BM_EdgeCollectorRefresh)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
