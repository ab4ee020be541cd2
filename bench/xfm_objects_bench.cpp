// Free-form edit objects at the sizes designers reach: showing the handles
// of an N x N-pole surface (one point handle per pole, one polyline per row),
// deleting them all with their root display object (50,176 handles at
// 224 x 224), and one mode-0 move of the selected poles per drag event, with
// up to 1,000 of 224 x 224 poles selected. Goal: all grow linearly (handles
// with the poles, a move with the selected poles, not with the surface).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_support.h"
#include "hxdisplay/disp_obj.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodel/xfm_object.h"
#include "hxpartdoc/part.h"
#include "standin/host_state.h"

namespace {

constexpr tag_t kFace = 4343;

void init_schemas() {
    for (auto init : {BC_init_schema, BCA_init_schema, BS_init_schema, BSA_init_schema, XFM_init_schema,
                      XCPL_init_schema, XCPT_init_schema, XSPL_init_schema, XSPT_init_schema, XFM_PNT_init_schema,
                      XFM_PLINE_init_schema, XFM_DLG_init_schema, LCH_init_schema, XFM_LN_init_schema})
        init();
}

// A fresh host with an edit object on an n x n-pole face, not started yet.
XFM_s* fresh_edit_object(int n) {
    hx::reset_host();
    hx::part::set_work_part(hx::part::create_part("bench.prt"));
    init_schemas();
    BSURF_DATA* s = brevel::bench::lifted_grid(n, 0.0);
    hx::geom::bind_face_surface(kFace, s);
    ev4350(s);
    XFM_create_s data{kFace, 0, nullptr};
    return reinterpret_cast<XFM_s*>(OM_ask_class_descriptor(XSPL_c)->create(XSPL_c, &data));
}

void BM_XfmShowHandles(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    // Once untimed, so the first timed run does not pay for cold memory.
    XFM_s* warm = fresh_edit_object(n);
    XFM_ask_methods(warm)->start(warm);
    for (auto _ : state) {
        state.PauseTiming();
        XFM_s* object = fresh_edit_object(n);
        brevel::bench::empty_journal();
        state.ResumeTiming();
        XFM_ask_methods(object)->start(object);
        brevel::bench::report_host_calls(state);
    }
    state.SetComplexityN(static_cast<benchmark::IterationCount>(n) * n);
}
BENCHMARK(BM_XfmShowHandles)->Arg(50)->Arg(100)->Arg(224)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// The display objects of every handle go with their root, as erasing the
// edit object deletes them: one host call.
void BM_DispObjDeleteHandles(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        XFM_s* object = fresh_edit_object(n);
        XFM_ask_methods(object)->start(object);
        const tag_t root = XFM_ask_methods(object)->ask_handle_owner(object);
        brevel::bench::empty_journal();
        state.ResumeTiming();
        benchmark::DoNotOptimize(DISP_OBJ_delete_objects(root, true, false));
        brevel::bench::report_host_calls(state);
    }
    state.SetComplexityN(static_cast<benchmark::IterationCount>(n) * n);
}
BENCHMARK(BM_DispObjDeleteHandles)->Arg(50)->Arg(100)->Arg(224)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_XfmMoveSelectedPoles(benchmark::State& state) {
    const int selected = static_cast<int>(state.range(0));
    XFM_s* object = fresh_edit_object(224);
    XFM_ask_methods(object)->start(object);
    std::vector<int> poles;
    for (int k = 0; k < selected; ++k) poles.push_back(k * 37 % (224 * 224));
    hx::xfm::select_poles(object, poles);
    TRASNF_DESCRIPTOR_s d{};
    d.direction[2] = 1.0;
    d.value = 0.01;
    d.pole_index = d.anchor_pole = -1;
    brevel::bench::empty_journal();
    int status = 0;
    for (auto _ : state) {
        XFM_ask_methods(object)->move(object, &d, 0, &status);
        benchmark::DoNotOptimize(status);
        brevel::bench::report_host_calls(state);
    }
    state.SetComplexityN(selected);
}
BENCHMARK(BM_XfmMoveSelectedPoles)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);

}  // namespace
