// One drag event of a B-surface drag loop on a 50 x 50-pole surface: the
// loop's record, the client's rebuild of every pole through the stand-in's
// pole-array edit, the cache reset and the preview redraw. Goal: well under
// a millisecond per event.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "handles/bs_drag_frame.h"
#include "hxmodel/bs_face_edit.h"
#include "hxsteps/srf_animate.h"
#include "standin/journal.h"

namespace {

constexpr tag_t kFace = 4242;

// Lifts every pole by the first parameter, as a deform client does.
void lift_all_poles(double* parameters, BS_DRAG_client_s*, BSURF_DATA* live, int* status) {
    const int first[3] = {0, 0, 0};
    const int second[3] = {live->n_poles_u - 1, live->n_poles_v - 1, 0};
    const double step[4] = {0, 0, parameters[0] * 1e-3, 0};
    status[0] = bs_edit_update_pole_array(BS_EDIT_POLES, BS_EDIT_ARRAY, live->n_poles_u, live->n_poles_v,
                                          live->order_u, live->order_v, first, second, step, live->poles);
    BSURF_reset_cache(live);
}

void no_option(BS_DRAG_animate_s*, logical, double*) {}

void BM_DragEvent(benchmark::State& state) {
    const int n = 50;
    std::vector<double> poles;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) poles.insert(poles.end(), {double(i), double(j), std::sin(0.3 * i), 1.0});
    BSURF_DATA* s = nullptr;
    BSURF_create(n, n, 4, 4, nullptr, nullptr, poles.data(), false, false, &s);
    hx::geom::bind_face_surface(kFace, s);
    ev4350(s);

    BS_DRAG_surface_s surface{};
    evsrfu(kFace, &surface.surface);
    surface.u_lines = surface.v_lines = 2 * n;
    BS_DRAG_client_s client{};
    client.edited = kFace;
    BS_DRAG_animate_s animate{&client, &surface, no_option, lift_all_poles};
    SRF_ANIMATE_begin_eid(kFace, surface.u_lines, surface.v_lines, NULL_TAG);

    double parameters[25] = {};
    int status[2] = {0, 0};
    long events = 0;
    for (auto _ : state) {
        parameters[0] = (events++ % 100) * 0.01;
        brevel::bsdrag::apply(&animate, parameters, status);
        benchmark::DoNotOptimize(status[0]);
        if (events % 4096 == 0) {  // the journal of a long run is not part of one event
            state.PauseTiming();
            hx::journal().clear();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
    SRF_ANIMATE_end_eid(kFace);
    evsrff(surface.surface);
    hx::geom::unbind_face_surface(kFace);
    hx::journal().clear();
}
BENCHMARK(BM_DragEvent);

}  // namespace
