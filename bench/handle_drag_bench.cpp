// Drag motion events per second of the coordinate-system, vector, frame and
// UV handles: each event is one update record handed to the handle, which
// recomputes and redraws its parts (and refreshes its fields where it shows
// them). A handle's event does not depend on the model's size; the frame
// and UV handles are measured in two drags each.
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

// A corner of the frame (length and height follow) or its middle of a side
// (one of them follows).
void BM_DynframeDrag(benchmark::State& state) {
    DYNFRAME_create_data_t d;
    DYNFRAME_reset_create_data(&d);
    d.length = 40, d.height = 20;
    d.enable_gwifs = true;
    Norvik::DYNFRAME* h = Norvik::DYNFRAMEFactory::create(&d, nullptr);
    DYNFRAME_update_data_t u;
    DYNFRAME_reset_update_data(&u);
    u.update_type = DYNFRAME_DRAG_PART;
    u.part = state.range(0) == 0 ? DYNFRAME_CORNER_3 : DYNFRAME_MID_23;
    double t = 0;
    brevel::bench::empty_journal();
    for (auto _ : state) {
        t = t > 20 ? 0 : t + 0.37;
        u.point[0] = 40 + t, u.point[1] = 20 + 0.5 * t;
        h->update_system(&u);
        brevel::bench::report_host_calls(state);
    }
    state.SetItemsProcessed(state.iterations());
    OM_delete_object(h);
}
BENCHMARK(BM_DynframeDrag)->ArgName("mid_side")->Arg(0)->Arg(1);

// The UV handle's origin moved over a surface, or its rotation handle turned.
void BM_DynuvDrag(benchmark::State& state) {
    DYNUV_create_data_t d;
    DYNUV_reset_create_data(&d);
    d.enable_gwifs = true;
    Norvik::DYNUV* h = Norvik::DYNUVFactory::create(&d, nullptr);
    DYNUV_update_data_t u;
    DYNUV_reset_update_data(&u);
    const bool turning = state.range(0) == 1;
    u.update_type = turning ? DYNUV_DRAG_ROTATION : DYNUV_UPDATE_POSITION;
    u.u_direction[0] = 1, u.v_direction[1] = 1;
    double a = 0;
    brevel::bench::empty_journal();
    for (auto _ : state) {
        a += 0.031;
        if (turning) {
            u.point[0] = std::cos(a), u.point[1] = std::sin(a);
        } else {
            u.point[0] = 10 * std::fmod(a, 1.0), u.point[1] = 5 * std::fmod(a, 1.0);
            u.parameters[0] = u.parameters[1] = std::fmod(a, 1.0);
        }
        h->update_system(&u);
        brevel::bench::report_host_calls(state);
    }
    state.SetItemsProcessed(state.iterations());
    OM_delete_object(h);
}
BENCHMARK(BM_DynuvDrag)->ArgName("rotation")->Arg(0)->Arg(1);

}  // namespace
