// One drag event of the swoop loop on a 50 x 50- and a 224 x 224-pole face:
// the loop's record, the swoop builder's rebuild of the whole surface from
// the shape values, the move of its poles into the live surface, the cache
// reset and the preview redraw. Goal: well under a millisecond per event.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench_support.h"
#include "handles/bs_drag_frame.h"
#include "handles/swoop_drag.h"
#include "hxmodel/bs_builders.h"
#include "hxmodel/bs_face_edit.h"
#include "hxsteps/srf_animate.h"
#include "standin/journal.h"

namespace {

constexpr tag_t kFace = 4243;

void no_option(BS_DRAG_animate_s*, logical, double*) {}

void BM_SwoopRebuildEvent(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    // The face's surface, and the one the swoop builder answers at every
    // rebuild: same layout, other poles.
    BSURF_DATA* face_surface = brevel::bench::lifted_grid(n, 1.0);
    hx::geom::bind_face_surface(kFace, face_surface);
    ev4350(face_surface);
    BSURF_DATA* built = brevel::bench::lifted_grid(n, 2.0);
    hx::geom::program_result_surface("BSRF_cre_swoop_sf", built);
    ev4350(built);
    const std::vector<double> stored(brevel::swoop::kStoredValues, 0.5);
    brevel::swoop::prepare(brevel::swoop::StoredSwoop{stored, brevel::swoop::kCurrentVersion, 0, 0, 1});

    BS_DRAG_surface_s surface{};
    evsrfu(kFace, &surface.surface);
    surface.u_lines = surface.v_lines = 2 * n;
    BS_DRAG_client_s client{};
    client.edited = kFace;
    BS_DRAG_animate_s animate{&client, &surface, no_option, SWOOP_drag_cverts_CB_t};
    SRF_ANIMATE_begin_eid(kFace, surface.u_lines, surface.v_lines, NULL_TAG);

    double parameters[brevel::swoop::kShapeValues] = {};
    int status[2] = {0, 0};
    long events = 0;
    brevel::bench::empty_journal();
    for (auto _ : state) {
        parameters[0] = (events++ % 100) * 0.01;
        brevel::bsdrag::apply(&animate, parameters, status);
        benchmark::DoNotOptimize(status[0]);
        brevel::bench::report_host_calls(state);
    }
    if (status[0] != 0) state.SkipWithError("the swoop rebuild was refused");
    state.SetItemsProcessed(state.iterations());
    SRF_ANIMATE_end_eid(kFace);
    evsrff(surface.surface);
    hx::geom::program_result_surface("BSRF_cre_swoop_sf", nullptr);
    hx::geom::unbind_face_surface(kFace);
    brevel::bench::empty_journal();
}
BENCHMARK(BM_SwoopRebuildEvent)->Arg(50)->Arg(224)->Unit(benchmark::kMicrosecond);

}  // namespace
