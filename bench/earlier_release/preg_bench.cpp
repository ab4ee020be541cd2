// Pole Smoothing's pole net on faces of N x N poles (N = 50, 100, 200; at
// 200 about 120,000 display objects) with "Move Selected Poles Only" on:
//  - building the net on a newly picked face (BM_PregNetBuild);
//  - one constraint change after the first build: U-Min between G0 and G1,
//    the net recomputed (BM_PregNetConstraintChange);
//  - one pick of a free pole (BM_PregPolePick), which should cost the same
//    whatever the pole count.
// One iteration is one event on a net built beforehand; only the event is
// timed (manual time). Goal: at most 16 ms per constraint change at N = 200
// after the first build, near-linear in the poles; a pick flat in them.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench_support.h"
#include "earlier_release/surfaces/preg_ui_dlg.h"
#include "hxdialog/git.h"
#include "hxdialog/sel.h"
#include "hxentity/entity.h"
#include "hxmodel/bs_face_edit.h"
#include "hxpartdoc/part.h"
#include "standin/host_state.h"

namespace {

using Clock = std::chrono::steady_clock;

// A face of n x n poles on a fresh model, with the command's record on it.
struct Net {
    QJUI_selection_s selection{};
    PREG_UI_settings_t settings;
    PREG_UI_data_t data;
    tag_t face = NULL_TAG;

    explicit Net(int n) {
        hx::reset_host();
        const tag_t part = hx::part::create_part("plate");
        hx::part::set_work_part(part);
        const tag_t sheet = hx::entity::create_body(part, true, 1);
        face = hx::entity::find(sheet)->faces.front();
        std::vector<double> poles;
        poles.reserve(static_cast<std::size_t>(4 * n * n));
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) poles.insert(poles.end(), {double(i), double(j), 0.0, 1.0});
        BSURF_DATA* surface = nullptr;
        BSURF_create(n, n, 4, 4, nullptr, nullptr, poles.data(), false, false, &surface);
        hx::geom::bind_face_surface(face, surface);
        ev4350(surface);
        settings.selected_only = 1;
        data.selection = &selection;
        data.settings = &settings;
        PREG_UI_init_client_data(&data);
        GIT_init_context(&selection, &data);
        PREG_UI_load_face(&data, face);
        brevel::bench::empty_journal();
    }
    ~Net() {
        PREG_UI_free_face_data(&data);
        hx::reset_host();
    }
};

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void BM_PregNetBuild(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Net net(n);
        const auto start = Clock::now();
        PREG_UI_create_display_objects(&net.data);
        state.SetIterationTime(seconds_since(start));
    }
    state.SetComplexityN(n * n);
}

void BM_PregNetConstraintChange(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Net net(n);
    PREG_UI_create_display_objects(&net.data);
    const double calls = brevel::bench::host_calls();
    int changes = 0;
    for (auto _ : state) {
        net.settings.u_min = net.settings.u_min == 1 ? 2 : 1;
        const auto start = Clock::now();
        PREG_UI_recompute_net(&net.data);
        state.SetIterationTime(seconds_since(start));
        ++changes;
    }
    state.counters["host_calls_per_event"] = (brevel::bench::host_calls() - calls) / changes;
    state.SetComplexityN(n * n);
}

void BM_PregPolePick(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Net net(n);
    PREG_UI_create_display_objects(&net.data);
    // A free pole in the middle of the net, picked and let go in turn.
    const tag_t pole = net.data.pole_objects[static_cast<std::size_t>((n / 2) * n + n / 2)];
    const double calls = brevel::bench::host_calls();
    int events = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const bool changed = events % 2 == 0 ? PREG_UI_pick_object(&net.data, pole)
                                             : PREG_UI_unpick_object(&net.data, pole);
        state.SetIterationTime(seconds_since(start));
        if (!changed) state.SkipWithError("the pole's pick did not change");
        ++events;
    }
    state.counters["host_calls_per_event"] = (brevel::bench::host_calls() - calls) / events;
    state.SetComplexityN(n * n);
}

BENCHMARK(BM_PregNetBuild)->Arg(50)->Arg(100)->Arg(200)->Iterations(2)->UseManualTime()->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PregNetConstraintChange)->Arg(50)->Arg(100)->Arg(200)->Iterations(10)->UseManualTime()->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PregPolePick)->Arg(50)->Arg(100)->Arg(200)->Iterations(100)->UseManualTime()->Complexity()->Unit(benchmark::kMicrosecond);

}  // namespace
