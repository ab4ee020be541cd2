// Drag motion events per second of the coordinate-system and vector handles:
// each event is one update record handed to the handle, which recomputes and
// redraws its parts.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench_support.h"
#include "handles/handle_classes.h"
#include "hxcore/om_object.h"

namespace {

void BM_DyncsTranslateDrag(benchmark::State& state) {
    DYNCS_create_data_t d;
    DYNCS_reset_create_data(&d);
    d.unlock_origin = true;
    Norvik::DYNCS* h = Norvik::DYNCSFactory::create(&d, nullptr);
    DYNCS_update_data_t u;
    DYNCS_reset_update_data(&u);
    u.update_type = DYNCS_DRAG_X;
    double x = 0;
    brevel::bench::empty_journal();
    for (auto _ : state) {
        x = x > 50 ? 0 : x + 0.37;
        u.point[0] = x;
        h->update_system(NULL_TAG, &u);
        brevel::bench::report_host_calls(state);
    }
    state.SetItemsProcessed(state.iterations());
    OM_delete_object(h);
}
BENCHMARK(BM_DyncsTranslateDrag);

void BM_DynvecAngleDrag(benchmark::State& state) {
    DYNVEC_data_t d;
    DYNVEC_reset_data(&d);
    Norvik::DYNVEC* h = Norvik::DYNVECFactory::create(&d, nullptr);
    d.update_type = DYNVEC_DRAG_ANGLE;
    d.round = true;
    double a = 0;
    brevel::bench::empty_journal();
    for (auto _ : state) {
        a += 0.031;
        d.point[0] = std::cos(a), d.point[1] = std::sin(a);
        h->update_system(NULL_TAG, &d);
        brevel::bench::report_host_calls(state);
    }
    state.SetItemsProcessed(state.iterations());
    OM_delete_object(h);
}
BENCHMARK(BM_DynvecAngleDrag);

}  // namespace
