// One drag event of the free-form face editor's Deform on a one-face sheet
// of 10 x 10, 50 x 50 and 224 x 224 poles: the host's swoop builder answers
// the lattice's new shape, the lattice poles follow it and the host maps
// every face pole through the lattice into the live surface. Goal: host
// calls flat in the poles; the time is the host's mapping.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench_support.h"
#include "hxentity/entity.h"
#include "hxmodel/bs_builders.h"
#include "hxmodel/bs_face_edit.h"
#include "hxpartdoc/part.h"
#include "sheet_editing/bsurf_face_edit.h"
#include "standin/host_state.h"
#include "standin/scripted_user.h"

namespace {

BSURF_DATA* grid(int n) {
    std::vector<double> poles;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) poles.insert(poles.end(), {double(i), double(j), std::sin(0.3 * i), 1.0});
    BSURF_DATA* s = nullptr;
    BSURF_create(n, n, 4, 4, nullptr, nullptr, poles.data(), false, false, &s);
    return s;
}

// The swoop builder's answer: a 6 by 6 lattice over the sheet, lifted.
BSURF_DATA* swoop_over(int n) {
    std::vector<double> poles;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) poles.insert(poles.end(), {0.2 * (n - 1) * j, 0.2 * (n - 1) * i, 1.0, 1.0});
    BSURF_DATA* s = nullptr;
    BSURF_create(6, 6, 2, 2, nullptr, nullptr, poles.data(), false, false, &s);
    return s;
}

void BM_DeformSurfaceDragEvent(benchmark::State& state) {
    hx::reset_host();
    const tag_t part = hx::part::create_part("deform");
    hx::part::set_work_part(part);
    const int n = static_cast<int>(state.range(0));
    const tag_t body = hx::entity::create_body(part, true, {hx::entity::FaceSpec{JQ_SURF_BSURF, {}, {0, 0, 1}}});
    tag_t face = hx::entity::find(body)->faces.at(0);
    BSURF_DATA* shape = grid(n);
    hx::geom::bind_face_surface(face, shape);
    ev4350(shape);
    BSURF_DATA* swoop = swoop_over(n);
    hx::geom::program_result_surface("BSRF_cre_swoop_sf", swoop);
    ev4350(swoop);
    // The update writes the face's poles into the drag's live surface; a
    // surface of the face's size stands for it while the drag loop waits.
    BSURF_DATA* live = grid(n);
    bool ran = false;
    hx::user()
        .inspect([&] {
            double parameters[25];
            std::fill_n(parameters, 25, 0.5);
            int status[2] = {0, 0};
            long events = 0;
            brevel::bench::empty_journal();
            for (auto _ : state) {
                parameters[12] = 0.3 + 0.004 * double(events++ % 100);
                j43defsrf_update(parameters, nullptr, live, status);
                benchmark::DoNotOptimize(live->poles[0]);
                brevel::bench::report_host_calls(state);
            }
            ran = status[0] == 0;
        })
        .press("Cancel");
    int result = 0;
    j43defsrf(&face, &result);
    if (!ran) state.SkipWithError("the deform did not reach its drag, or the lattice was refused");
    state.SetItemsProcessed(state.iterations());
    ev4350(live);
    hx::geom::program_result_surface("BSRF_cre_swoop_sf", nullptr);
    hx::reset_host();
}
BENCHMARK(BM_DeformSurfaceDragEvent)->Arg(10)->Arg(50)->Arg(224)->Unit(benchmark::kMicrosecond);

}  // namespace
