// The Bridge drag on a 40 x 40-pole bridge: one pick, which searches the
// wall poles on screen and marks the walls, and 100 motions, each of which
// rescales the bridge from its base through the host. Goal: a motion well
// under a millisecond.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_support.h"
#include "hxdisplay/dss_temp.h"
#include "hxeval/ev_routines.h"
#include "hxmodel/bs_face_edit.h"
#include "standin/journal.h"
#include "surfaces_from_curves/bridgesrf_ui.h"

namespace {

constexpr tag_t kFace = 4343;
constexpr int kPoles = 40;
constexpr int kMotions = 100;

void BM_BridgeDrag(benchmark::State& state) {
    std::vector<double> poles;
    for (int j = 0; j < kPoles; ++j)
        for (int i = 0; i < kPoles; ++i) poles.insert(poles.end(), {double(i), double(j), 0.0, 1.0});
    BSURF_DATA* s = nullptr;
    BSURF_create(kPoles, kPoles, 4, 4, nullptr, nullptr, poles.data(), false, false, &s);
    hx::geom::bind_face_surface(kFace, s);
    BS_DRAG_definition_s definition{};
    int error = 0;
    j4311(kFace, BS_EDIT_POLES, definition.definition, definition.further, definition.fcp_ids, &error);
    SURF* live = nullptr;
    evsrfu(kFace, &live);

    BRIDGESRF_drag_state_s drag{};
    drag.mode = 1;
    drag.base = s;
    drag.client.edited = kFace;
    drag.client.definition = &definition;
    drag.client.values[0] = drag.client.values[1] = 1.0;
    BS_DRAG_surface_s surface{};
    surface.surface = live;
    BS_DRAG_animate_s animate{&drag.client, &surface, BRIDGESRF_UI_drag_pick_cb, BRIDGESRF_UI_drag_motion_cb};

    for (auto _ : state) {
        double at[3] = {0.0, 20.5, 0.0};
        BRIDGESRF_UI_drag_pick_cb(&animate, true, at);
        int failed = 0;
        for (int m = 0; m < kMotions; ++m) {
            at[0] = 0.01 * m;
            BRIDGESRF_UI_drag_motion_cb(at, &drag.client, live->bsurf, &failed);
        }
        benchmark::DoNotOptimize(failed);
        state.PauseTiming();
        DSS_TEMP_erase_temp_display(0);
        state.ResumeTiming();
        brevel::bench::report_host_calls(state, kMotions + 1);
    }
    state.SetItemsProcessed(state.iterations() * (kMotions + 1));
    evsrff(live);
    j4313(definition.fcp_ids);
    ev4350(s);
    hx::geom::unbind_face_surface(kFace);
    brevel::bench::empty_journal();
}
BENCHMARK(BM_BridgeDrag)->Unit(benchmark::kMicrosecond);

}  // namespace
