// Trim and Extend until selected: 10^2 and 10^3 open target edges of a
// sheet against a tool face of another sheet, with a corner. One preview
// update (collectors built, checked, previewed and deleted again;
// BM_TrexPreviewUpdate) and one reversal of the tool set's side vector with
// the refresh that follows it (BM_TrexReverseSideVector). Goal: at most
// 16 ms an event at 10^3 edges.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "bench_support.h"
#include "earlier_release/solids/trex_ui.h"
#include "earlier_release/solids/trex_ui_select.h"
#include "hxcore/sm.h"
#include "hxdialog/sel.h"
#include "hxentity/entity.h"
#include "hxentity/topology.h"
#include "hxpartdoc/part.h"
#include "standin/host_state.h"

namespace {

using Clock = std::chrono::steady_clock;

void fill(TREX_data_set_s* set, const std::vector<tag_t>& objects) {
    set->selection_list.count = static_cast<int>(objects.size());
    set->selection_list.objects =
        static_cast<SEL_selected_object_s*>(SM_calloc(objects.size() + 1, sizeof(SEL_selected_object_s)));
    for (std::size_t i = 0; i < objects.size(); ++i) set->selection_list.objects[i].object = objects[i];
}

// A fresh model and record: the targets the first `edges` open edges of a
// one-row sheet, the tool the face of another sheet.
TREX_ui_data_s* prepare(int edges) {
    hx::reset_host();
    const tag_t part = hx::part::create_part("sheets");
    hx::part::set_work_part(part);
    const tag_t sheet = hx::topology::create_grid(part, 1, (edges + 1) / 2);
    const tag_t tool = hx::topology::create_grid(part, 1, 1);
    TREX_ui_data_s* ui = &TREX__ui_data();
    *ui = TREX_ui_data_s{};
    TREX_init_appl_data(&ui->appl);
    ui->appl.to_option = TREX_TO_UNTIL_SELECTED;
    ui->appl.make_corner = 1;
    ui->preview_enabled = 1;
    std::snprintf(ui->limit_text, TREX_TEXT_SIZE, "%s", "0.0000");
    std::snprintf(ui->tolerance_text, TREX_TEXT_SIZE, "%s", "0.03");
    const auto& all = hx::entity::find(sheet)->edges;
    fill(TREX__append_set(ui, false), std::vector<tag_t>(all.begin(), all.begin() + edges));
    fill(TREX__append_set(ui, true), {hx::entity::find(tool)->faces[0]});
    // The working list holds the current set's picks, the first target set's.
    SEL_replace_list(&ui->selection, &ui->appl.target_sets[0]->selection_list);
    MANIP_init_defaults_for_vector(&ui->appl.tool_sets[0]->vector, nullptr, &ui->selection, true,
                                   TREX__reverse_vector_cb);
    ui->appl.tool_sets[0]->vector.client = ui;
    TREX__update_vectors(ui);
    ui->data_changed = true;
    brevel::bench::empty_journal();
    return ui;
}

void finish(TREX_ui_data_s* ui) {
    TREX__delete_preview(ui);
    TREX__free_set_lists(ui);
    TREX_free_appl_data(&ui->appl);
    hx::reset_host();
}

void BM_TrexPreviewUpdate(benchmark::State& state) {
    for (auto _ : state) {
        TREX_ui_data_s* ui = prepare(static_cast<int>(state.range(0)));
        const double calls = brevel::bench::host_calls();
        const auto start = Clock::now();
        TREX__check_validity(ui);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        state.counters["host_calls_per_event"] = brevel::bench::host_calls() - calls;
        if (!ui->ok_allowed || ui->preview == nullptr) state.SkipWithError("no preview was made");
        finish(ui);
    }
    state.SetComplexityN(state.range(0));
}

void BM_TrexReverseSideVector(benchmark::State& state) {
    for (auto _ : state) {
        TREX_ui_data_s* ui = prepare(static_cast<int>(state.range(0)));
        TREX__check_validity(ui);
        const double calls = brevel::bench::host_calls();
        const auto start = Clock::now();
        TREX__reverse_vector_cb(&ui->appl.tool_sets[0]->vector);
        TREX__refresh(ui);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        state.counters["host_calls_per_event"] = brevel::bench::host_calls() - calls;
        if (ui->appl.tool_sets[0]->reversed != 1) state.SkipWithError("the side vector was not reversed");
        finish(ui);
    }
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_TrexPreviewUpdate)->Arg(100)->Arg(1000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrexReverseSideVector)->Arg(100)->Arg(1000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
