// The feature group and mirror dialogs list every candidate feature of the
// part and map the rows a user selects back to their features. On parts of
// 10^3 to 10^4 features, computing the candidates and moving 500 selected
// rows into a group must stay near-linear: rows map to features by
// position, and the chosen list is ordered by one sort over the part's
// order.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_support.h"
#include "form_features/dm_mirror_bui.h"
#include "form_features/fset_bui.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxpartdoc/part.h"
#include "standin/host_state.h"
#include "standin/scripted_user.h"

namespace {

constexpr int kPartList = 8;
constexpr long kRows = 500;

// A work part of n features on one body.
void part_of(long n) {
    hx::reset_host();
    const tag_t part = hx::part::create_part("bracket.prt");
    hx::part::set_work_part(part);
    const tag_t body = hx::entity::create_body(part, false, 2);
    for (long i = 0; i < n; ++i) hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "BLOCK", {body}});
    brevel::bench::empty_journal();
}

void BM_MirrorCandidates(benchmark::State& state) {
    part_of(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(brevel::form_features::mirror_candidates(nullptr));
        brevel::bench::report_host_calls(state);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_MirrorCandidates)->RangeMultiplier(10)->Range(1000, 10000)->Complexity(benchmark::oN);

// Opens the group dialog, moves 500 rows spread over the part list into the
// group and cancels.
void BM_GroupDialogMovesRows(benchmark::State& state) {
    const long n = state.range(0);
    part_of(n);
    std::vector<std::string> rows;
    for (long i = 0; i < kRows; ++i) rows.push_back("@" + std::to_string(i * n / kRows));
    for (auto _ : state) {
        state.PauseTiming();
        hx::user().choose(kPartList, rows).press("Cancel");
        state.ResumeTiming();
        FSET_create_menu();
        brevel::bench::report_host_calls(state);
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_GroupDialogMovesRows)->RangeMultiplier(10)->Range(1000, 10000)->Complexity(benchmark::oN);

}  // namespace
