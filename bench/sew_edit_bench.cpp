// Opening a sew edit makes a display copy of every tool body the sew
// consumed and orders the pairs by copy for the binary search the filter
// and Apply use. With 50 to 500 consumed tool sheets, opening the dialog
// and cancelling must stay O(n log n): one sort, one search per lookup.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "hxentity/entity.h"
#include "hxentity/rm_state.h"
#include "hxfeature/frec.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/sew_feature.h"
#include "hxpartdoc/part.h"
#include "sheet_editing/sew_ui.h"
#include "standin/host_state.h"
#include "standin/scripted_user.h"

namespace {

// A sheet sew of a target and n consumed tool sheets; the feature's tag.
tag_t sew_of(long n) {
    hx::reset_host();
    const tag_t part = hx::part::create_part("sewn.prt");
    hx::part::set_work_part(part);
    const auto featured = [part](tag_t body) {
        hx::feature::create_feature(part, {Norvik::BREP_PARMSClassId, "BODY", {body}});
        return BREF_ask_bref_of_eidbody(body);
    };
    const tag_t target = hx::entity::create_body(part, true, 1);
    hx::sew::Stored stored;
    stored.target_bref = featured(target);
    std::vector<tag_t> tools;
    for (long i = 0; i < n; ++i) {
        tools.push_back(hx::entity::create_body(part, true, 1));
        stored.tool_brefs.push_back(featured(tools.back()));
    }
    const tag_t feature = hx::feature::create_feature(part, {Norvik::SEW_PARMSClassId, "SEW", {target}});
    hx::sew::set_feature(feature, stored);
    for (tag_t tool : tools) RM_set_sleep_state(tool, true);
    brevel::bench::empty_journal();
    return feature;
}

void BM_SewEditOpensWithConsumedTools(benchmark::State& state) {
    const tag_t feature = sew_of(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        hx::user().press("Cancel");
        state.ResumeTiming();
        benchmark::DoNotOptimize(brevel::sheet_editing::sew_edit(hx::feature::record(feature)));
        brevel::bench::report_host_calls(state);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SewEditOpensWithConsumedTools)->RangeMultiplier(10)->Range(50, 500)->Complexity(benchmark::oNLogN);

}  // namespace
