// Match Edge on a face of 8 x N poles whose edit edge runs across N chains,
// matched to an edge of another sheet, the preview running: one step of a
// drag of the end handle (the matched portion moved, the preview recomputed
// without deviations; BM_MedgeHandleDrag) and one step of a drag of the first
// pole row in pole editing (every chain moved by the host's pole moves, the
// poles and segments redrawn, the preview updated; BM_MedgePoleRowDrag). One
// iteration is one event; only the event is timed (manual time). Goal: at
// most 16 ms per event at 100 chains.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench_support.h"
#include "earlier_release/freeform/medge_ui.h"
#include "hxdialog/git.h"
#include "hxdialog/sel.h"
#include "hxentity/entity.h"
#include "hxentity/topology.h"
#include "hxmodel/bs_face_edit.h"
#include "hxpartdoc/part.h"
#include "standin/host_state.h"

namespace {

using Clock = std::chrono::steady_clock;

struct MatchEdge {
    QJUI_selection_s selection{};
    MEDGE_UI_data_t data;

    explicit MatchEdge(int chains) {
        hx::reset_host();
        MEDGE_UI_forget_first_run();
        const tag_t part = hx::part::create_part("plate");
        hx::part::set_work_part(part);
        const tag_t sheet = hx::topology::create_grid(part, 1, 1);
        const tag_t face = hx::entity::find(sheet)->faces.front();
        std::vector<double> poles;
        for (int j = 0; j < chains; ++j)
            for (int i = 0; i < 8; ++i) poles.insert(poles.end(), {double(i), double(j), 0.0, 1.0});
        BSURF_DATA* surface = nullptr;
        BSURF_create(8, chains, 4, 4, nullptr, nullptr, poles.data(), false, false, &surface);
        hx::geom::bind_face_surface(face, surface);
        ev4350(surface);
        const tag_t target = hx::entity::find(hx::topology::create_grid(part, 1, 1))->edges.front();
        const tag_t edge = hx::entity::find(sheet)->edges.front();
        data.selection = &selection;
        MEDGE_UI_init_options(&data);
        GIT_init_context(&selection, &data);
        MEDGE_UI_init_client_data(&data);
        MEDGE_UI_load_edit_edge(edge, edge, &data);
        MEDGE_UI_insert_target(&data, target);
        data.options->step = MEDGE_STEP_PREVIEW;
        MEDGE_UI_transition_2_to_3(&data);
        brevel::bench::empty_journal();
    }
    ~MatchEdge() {
        MEDGE_UI_exit_edit_pole_state(&data, true);
        MEDGE_UI_end_animation(&data);
        MEDGE_UI_clean_ui_data(&data);
        hx::reset_host();
    }
};

void BM_MedgeHandleDrag(benchmark::State& state) {
    MatchEdge edge(static_cast<int>(state.range(0)));
    const double calls = brevel::bench::host_calls();
    int events = 0;
    for (auto _ : state) {
        const double to = events % 2 == 0 ? 0.6 : 0.7;
        const auto start = Clock::now();
        if (MEDGE_UI_drag_portion(edge.data.match_data, MEDGE_HANDLE_END, to)) MEDGE_UI_do_animation(&edge.data, false);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        ++events;
    }
    state.counters["host_calls_per_event"] = (brevel::bench::host_calls() - calls) / events;
}

void BM_MedgePoleRowDrag(benchmark::State& state) {
    MatchEdge edge(static_cast<int>(state.range(0)));
    MEDGE_UI_data_t& d = edge.data;
    MEDGE_UI_enter_edit_pole_state(&d);
    if (d.segments.empty() || !MEDGE_UI_process_pole_begin_drag(&d, d.segments.front().object)) {
        state.SkipWithError("no pole row to drag");
        return;
    }
    brevel::bench::empty_journal();
    const double calls = brevel::bench::host_calls();
    int events = 0;
    for (auto _ : state) {
        const double to[3] = {events % 2 == 0 ? 1.4 : 1.2, 0.0, 0.0};
        const auto start = Clock::now();
        MEDGE_UI_process_pole_drag_position(&d, to);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        ++events;
    }
    state.counters["host_calls_per_event"] = (brevel::bench::host_calls() - calls) / events;
}

BENCHMARK(BM_MedgeHandleDrag)->Arg(25)->Arg(100)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MedgePoleRowDrag)->Arg(25)->Arg(100)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
