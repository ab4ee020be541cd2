// One drag event of a B-surface drag loop on a 50 x 50- and a 224 x 224-pole
// surface: the loop's record, the client's move of one pole or of every pole
// through the stand-in's pole-array edit, the cache reset and the preview
// redraw. Goal: well under a millisecond per event.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "handles/bs_drag_frame.h"
#include "hxmodel/bs_face_edit.h"
#include "hxsteps/srf_animate.h"
#include "bench_support.h"
#include "standin/journal.h"

namespace {

constexpr tag_t kFace = 4242;

// Lifts the poles of the array from (0, 0) to the record's last corner by
// the first parameter, as a deform client does.
template <bool kEveryPole>
void lift_poles(double* parameters, BS_DRAG_client_s*, BSURF_DATA* live, int* status) {
    const int first[3] = {0, kEveryPole ? live->n_poles_u - 1 : 0, 0};
    const int second[3] = {0, kEveryPole ? live->n_poles_v - 1 : 0, 0};
    const double step[4] = {0, 0, parameters[0] * 1e-3, 0};
    status[0] = bs_edit_update_pole_array(BS_EDIT_POLES, BS_EDIT_ARRAY, live->n_poles_u, live->n_poles_v,
                                          live->order_u, live->order_v, first, second, step, live->poles);
    BSURF_reset_cache(live);
}

void no_option(BS_DRAG_animate_s*, logical, double*) {}

template <bool kEveryPole>
void BM_DragEvent(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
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
    BS_DRAG_animate_s animate{&client, &surface, no_option, lift_poles<kEveryPole>};
    SRF_ANIMATE_begin_eid(kFace, surface.u_lines, surface.v_lines, NULL_TAG);

    double parameters[25] = {};
    int status[2] = {0, 0};
    long events = 0;
    for (auto _ : state) {
        parameters[0] = (events++ % 100) * 0.01;
        brevel::bsdrag::apply(&animate, parameters, status);
        benchmark::DoNotOptimize(status[0]);
        brevel::bench::report_host_calls(state);
    }
    state.SetItemsProcessed(state.iterations());
    SRF_ANIMATE_end_eid(kFace);
    evsrff(surface.surface);
    hx::geom::unbind_face_surface(kFace);
    brevel::bench::empty_journal();
}
BENCHMARK(BM_DragEvent<false>)->Name("BM_DragEvent/one_pole")->Arg(50)->Arg(224)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragEvent<true>)->Name("BM_DragEvent/every_pole")->Arg(50)->Arg(224)->Unit(benchmark::kMicrosecond);

}  // namespace
