// A slider drag in the B-surface drag loops' own dialogs on a face of
// 10 x 10, 50 x 50 and 224 x 224 poles: each position goes from the slider
// through the loop's parameter record and the client's rebuild to the
// animated preview's redraw.
//  - section: the Depth slider of "Shape Control" (the section surface);
//  - deform: the Stretch slider of "Deform Surface".
// The client lifts every pole, as a client moving the whole surface does:
// the commands' own rebuilds are measured apart (BM_SecsrfDragEvent,
// BM_DeformSurfaceDragEvent). One iteration is one dialog with a drag
// through kPositions positions and Cancel; times and host calls are per
// position, the dialog's opening and closing spread over them. Goal: host
// calls flat in the poles.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench_support.h"
#include "handles/bs_drag.h"
#include "hxdialog/mt.h"
#include "hxeval/ev_routines.h"
#include "hxmodel/bs_face_edit.h"
#include "standin/host_state.h"
#include "standin/scripted_user.h"

namespace {

constexpr tag_t kFace = 9001;
constexpr int kPositions = 50;

void lift_poles(double* parameters, BS_DRAG_client_s*, BSURF_DATA* live, int* status) {
    for (int j = 0; j < live->n_poles_v; ++j)
        for (int i = 0; i < live->n_poles_u; ++i) BSURF_pole(live, i, j)[2] = parameters[0] * BSURF_pole(live, i, j)[3];
    BSURF_reset_cache(live);
    status[0] = 0;
}

void no_option(BS_DRAG_animate_s*, logical, double*) {}

// The face loaded as a drag client loads it, for the scope.
struct LoadedFace {
    BS_DRAG_definition_s definition{};
    BS_DRAG_surface_s surface{};
    BS_DRAG_client_s client{};
    BS_DRAG_animate_s animate{&client, &surface, no_option, lift_poles};
    bool loaded = false;

    explicit LoadedFace(int n) {
        BSURF_DATA* s = brevel::bench::lifted_grid(n, 0.0);
        hx::geom::bind_face_surface(kFace, s);
        ev4350(s);
        int error = 0;
        if (j4311(kFace, BS_EDIT_POLES, definition.definition, definition.further, definition.fcp_ids, &error) != 0)
            return;
        definition.loaded = static_cast<BSURF_DATA*>(EV_ask_fcp_table()->entry[definition.fcp_ids[1]]);
        if (evsrfu(kFace, &surface.surface) != 0) return;
        surface.u_lines = surface.v_lines = 2 * n;
        client.edited = kFace;
        client.definition = &definition;
        loaded = true;
    }
    ~LoadedFace() {
        if (surface.surface) evsrff(surface.surface);
        if (definition.fcp_ids[0]) j4313(definition.fcp_ids);
        hx::geom::unbind_face_surface(kFace);
    }
};

// Slider positions up and back down, as a hand drags; the release is the last.
std::vector<std::string> drag_path() {
    std::vector<std::string> path;
    for (int i = 0; i < kPositions; ++i) path.push_back(std::to_string(20 + 2 * (i < kPositions / 2 ? i : kPositions - i)));
    return path;
}

template <typename RunLoop>
void run_drags(benchmark::State& state, int slider, RunLoop run_loop) {
    hx::reset_host();
    {
        LoadedFace face(static_cast<int>(state.range(0)));
        if (!face.loaded) {
            state.SkipWithError("the face was not loaded");
        } else {
            const std::vector<std::string> path = drag_path();
            int response = MT_CANCEL_RESPONSE;
            brevel::bench::empty_journal();
            for (auto _ : state) {
                hx::user().slide(slider, path).press("Cancel");
                response = run_loop(&face.animate);
                brevel::bench::report_host_calls(state, kPositions);
            }
            if (response != MT_CANCEL_RESPONSE) state.SkipWithError("the dialog did not end with Cancel");
            state.SetItemsProcessed(state.iterations() * kPositions);
        }
    }
    hx::reset_host();
}

void BM_SectionLoopDepthDrag(benchmark::State& state) {
    constexpr int kDepth = 7;  // the Depth slider's position in "Shape Control"
    run_drags(state, kDepth, [](BS_DRAG_animate_s* animate) {
        double depth_skew[6] = {50, 50, 50, 50, 50, 50};
        return BS_DRAG2_event_loop(animate, depth_skew, 1);
    });
}
BENCHMARK(BM_SectionLoopDepthDrag)->Name("BM_BsDragLoopSlider/section")->Arg(10)->Arg(50)->Arg(224)->Unit(benchmark::kMicrosecond);

void BM_DeformLoopStretchDrag(benchmark::State& state) {
    constexpr int kStretch = 4;  // the Stretch slider's position in "Deform Surface"
    run_drags(state, kStretch, [](BS_DRAG_animate_s* animate) {
        double fractions[25];
        std::fill_n(fractions, 25, 0.5);
        return BS_DRAG5_event_loop(animate, fractions, nullptr, 0);
    });
}
BENCHMARK(BM_DeformLoopStretchDrag)->Name("BM_BsDragLoopSlider/deform")->Arg(10)->Arg(50)->Arg(224)->Unit(benchmark::kMicrosecond);

}  // namespace
