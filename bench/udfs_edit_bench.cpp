// The edit dialog of a placed user-defined feature at its largest: 499
// expression items (the most it shows) and 200 references. Opening it (and
// closing it again), and opening it with one typed value, should each stay
// within a frame (16 ms); host calls per event are reported to show how
// they grow with the counts.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_support.h"
#include "hxcore/sm.h"
#include "hxfeature/frec_relations.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/gen_pktpad.h"
#include "hxmodel/rpo.h"
#include "standin/host_state.h"
#include "standin/scripted_user.h"
#include "support/model_builder.h"
#include "udf/udfs_edit.h"

namespace {

// A feature group of one feature driven by `expressions` expressions and
// built on `references` bodies of the work part.
FEATURE_RECORD_p_t edited_group(FixturePart& part, int expressions, int references) {
    const tag_t body = part.solid(6);
    const tag_t feature = part.feature(Norvik::BLOCK_PARMSClassId, "POCKET", {body});
    std::vector<hx::rpo::LabelledExp> driving;
    for (int i = 0; i < expressions; ++i)
        driving.push_back({part.expression("p" + std::to_string(i), std::to_string(i + 1)), "P"});
    hx::rpo::set_expressions(feature, driving);
    std::vector<tag_t> parents;
    for (int i = 0; i < references; ++i) parents.push_back(part.solid(6));
    hx::feature::set_parents(feature, parents);
    FEATURE_RECORD_p_t member = hx::feature::record(feature);
    return FSET_create_fset(&member, 1, false, "Holder");
}

void run_edit(benchmark::State& state, bool typed) {
    hx::reset_host();
    const int expressions = static_cast<int>(state.range(0));
    const int references = static_cast<int>(state.range(1));
    FixturePart part("work");
    FEATURE_RECORD_p_t group = edited_group(part, expressions, references);
    Norvik::UICOMP_adopt component;
    brevel::bench::empty_journal();
    int next = 2;
    for (auto _ : state) {
        state.PauseTiming();
        if (typed) hx::user().set("p0", std::to_string(next++));
        hx::user().press("Cancel");
        state.ResumeTiming();
        int response = 0;
        char* journal = nullptr;
        UDFS_edit_udfs_inst_or_fset(&component, group, &response, &journal);
        benchmark::DoNotOptimize(response);
        SM_free(journal);
        brevel::bench::report_host_calls(state);
    }
    state.SetComplexityN(expressions + references);
    hx::reset_host();
}

void BM_EditDialogOpens(benchmark::State& state) { run_edit(state, false); }
void BM_EditDialogTypedValue(benchmark::State& state) { run_edit(state, true); }

BENCHMARK(BM_EditDialogOpens)->Args({100, 40})->Args({499, 200})->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_EditDialogTypedValue)->Args({100, 40})->Args({499, 200})->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
