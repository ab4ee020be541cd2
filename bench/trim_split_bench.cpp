// Split Body's two pick events, driven as the host drives them.
// - The target choice: the user picks N solid bodies one after another in
//   "Select target bodies" and presses OK; every pick runs the selection's
//   pick callback, OK builds the target list. Host calls per pick.
// - The tool pick: one pick on a face of a sheet of N faces in the tool
//   selection takes every face of the sheet as a tool, highlights it and,
//   when the selection serves a trim, shows its direction arrow; the trim
//   then accepts the default direction. Host calls per pick.
// The model is made outside the timing; the lists the events hand out are
// given back outside it too.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_support.h"
#include "feature_editing/instance_edit.h"
#include "form_features/trim_split.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxpartdoc/part.h"
#include "standin/host_state.h"
#include "standin/scripted_user.h"

namespace {

tag_t work_part(const char* name) {
    hx::reset_host();
    const tag_t part = hx::part::create_part(name);
    hx::part::set_work_part(part);
    return part;
}

void BM_SplitTargetChoice(benchmark::State& state) {
    const tag_t part = work_part("targets.prt");
    std::vector<tag_t> bodies;
    for (int i = 0; i < state.range(0); ++i) bodies.push_back(hx::entity::create_body(part, false, 6));
    brevel::bench::empty_journal();
    for (auto _ : state) {
        state.PauseTiming();
        for (tag_t body : bodies) hx::user().select({body});
        hx::user().answer(3);
        state.ResumeTiming();
        tag_t list = NULL_TAG;
        int error = 0;
        UI_FEAT__select_target_bodies(1, &list, &error);
        brevel::bench::report_host_calls(state, static_cast<double>(bodies.size()));
        state.PauseTiming();
        if (error != 0 || list == NULL_TAG) state.SkipWithError("the target choice failed");
        KI_delist(list);
        brevel::bench::empty_journal();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SplitTargetChoice)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// range(0): faces of the tool sheet; range(1): 1 for Split Body's
// selection, 0 for the trim's (arrows and the direction menu).
void BM_ToolSheetPick(benchmark::State& state) {
    const tag_t part = work_part("tool.prt");
    const tag_t target = hx::entity::create_body(part, false, 6);
    const tag_t sheet = hx::entity::create_body(part, true, static_cast<int>(state.range(0)));
    const tag_t picked = hx::entity::find(sheet)->faces[state.range(0) / 2];
    const int split = static_cast<int>(state.range(1));
    tag_t excluded = NULL_TAG;
    KI_crlist(10003, &excluded);
    const tag_t kernel_target = ES_solid_ask_keldon_tag(target);
    KI_pttgli(excluded, 1, 1, &kernel_target);
    brevel::bench::empty_journal();
    for (auto _ : state) {
        state.PauseTiming();
        hx::user().select({picked});
        if (!split) hx::user().answer(5);  // Accept Default Direction
        state.ResumeTiming();
        int tool = 0, tool_list = 0, reversed = 0, response = 0;
        define_solid_amputation(false, split, static_cast<int>(excluded), &tool, &tool_list, &reversed, &response);
        brevel::bench::report_host_calls(state);
        state.PauseTiming();
        if (response != 5 || tool_list == 0) state.SkipWithError("the tool pick was not taken");
        KI_delist(static_cast<tag_t>(tool_list));
        brevel::bench::empty_journal();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ToolSheetPick)
    ->ArgNames({"faces", "split"})
    ->ArgsProduct({{100, 1000, 10000}, {1, 0}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
