// Through Curve Mesh with N primary and N cross strings listed (N = 25, 50,
// 100): refilling the primary list, which renumbers and redraws every
// string's name and direction cone (BM_TcmUiRefillList), and the report of
// N non-intersecting pairs, each highlighted with its message answered
// (BM_TcmUiReportPairs). Goal: at most 16 ms per list event at N = 100,
// near-linear in N.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_support.h"
#include "earlier_release/surfaces/tcm_ui_dlg.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxmodel/ffu_list.h"
#include "hxmodel/tool_answers.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "hxsteps/sc_collector.h"
#include "standin/host_state.h"
#include "standin/scripted_user.h"

namespace {

void add_string(FFU_list_s* list, tag_t part, double x0, double y0, double x1, double y1) {
    const tag_t curve = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
    hx::skin::set_curve_points(curve, {{x0, y0, 0}, {x1, y1, 0}});
    const double tolerances[3] = {0.01, 0.01, 0.5};
    auto* p = static_cast<TCM_UI_profile_t*>(SM_calloc(1, sizeof(TCM_UI_profile_t)));
    p->section = hx::collectors::new_section(part, tolerances, {curve});
    p->complete = true;
    p->direction = 1;
    FFU_list_append(list, p);
    p->position = FFU_list_count(list);
}

// A fresh model and command data with n primary strings along X and n
// cross strings along Y.
void mesh_data(TCM_UI_data_t& data, int n) {
    hx::reset_host();
    TCM_UI_reset_statics();
    const tag_t part = hx::part::create_part("mesh");
    hx::part::set_work_part(part);
    data = TCM_UI_data_t{};
    data.creating = 1;
    data.values = TCM_UI_values();
    TCM_UI_prepare_static_data();
    TCM_UI_init_client_data(&data);
    for (int i = 0; i < n; ++i) {
        add_string(data.primary_strings, part, -1, i, n, i);
        add_string(data.cross_strings, part, i + 0.5, -1, i + 0.5, n);
    }
}

void BM_TcmUiRefillList(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TCM_UI_data_t data{};
    mesh_data(data, n);
    brevel::bench::empty_journal();
    for (auto _ : state) {
        TCM_UI_refill_list_item(&data, TCM_UI_ITEM_PRIMARY_LIST);
        benchmark::DoNotOptimize(TCM_UI_mesh_complete(&data));
    }
    brevel::bench::report_host_calls_of_run(state);
    TCM_UI_clean_client_data(&data);
    TCM_UI_reset_statics();
    hx::reset_host();
}

void BM_TcmUiReportPairs(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TCM_UI_data_t data{};
    mesh_data(data, n);
    std::vector<int> pairs;
    for (int i = 0; i < n; ++i) pairs.insert(pairs.end(), {i, (i * 7) % n});
    brevel::bench::empty_journal();
    for (auto _ : state) {
        state.PauseTiming();
        hx::tool::queue("k43_error_read_int_array", nullptr, {}, pairs);
        for (int i = 0; i < n; ++i) hx::user().answer(1);
        state.ResumeTiming();
        TCM_UI_show_intersection_errors(&data);
    }
    brevel::bench::report_host_calls_of_run(state);
    TCM_UI_clean_client_data(&data);
    TCM_UI_reset_statics();
    hx::reset_host();
}

BENCHMARK(BM_TcmUiRefillList)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TcmUiReportPairs)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
