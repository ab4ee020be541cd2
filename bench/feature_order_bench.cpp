// Member lists of feature groups and copies sort the chosen features in the
// part's order and ask, for each, whether it was created after a reference
// feature. On parts of 10^2 to 10^4 features the sort must stay
// O(n log n): comparing two features may not walk the part's order.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "bench_support.h"
#include "hxfeature/frec.h"
#include "hxmodel/hole_edit.h"
#include "hxmodel/reorder.h"
#include "hxpartdoc/part.h"
#include "standin/host_state.h"
#include "standin/journal.h"

namespace {

// A part of n features in shuffled order, as a member list arrives.
std::vector<FEATURE_RECORD_p_t> shuffled_features(long n) {
    hx::reset_host();
    const tag_t part = hx::part::create_part("bracket.prt");
    std::vector<FEATURE_RECORD_p_t> frecs;
    for (long i = 0; i < n; ++i)
        frecs.push_back(hx::feature::record(hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "Block", {}})));
    std::shuffle(frecs.begin(), frecs.end(), std::mt19937(7));
    brevel::bench::empty_journal();
    return frecs;
}

void BM_SortFeaturesAndAskCreatedAfter(benchmark::State& state) {
    const std::vector<FEATURE_RECORD_p_t> arrived = shuffled_features(state.range(0));
    const int reference_stamp = FREC_ask_time_stamp(arrived[arrived.size() / 2]);
    long after = 0;
    for (auto _ : state) {
        std::vector<FEATURE_RECORD_p_t> members = arrived;
        CM_sort_node_list(members.data(), static_cast<int>(members.size()), FREC_sort_frecs);
        after = 0;
        for (FEATURE_RECORD_p_t f : members) after += FREC_search_greater_time_stamp(f->Tag(), reference_stamp) ? 1 : 0;
        benchmark::DoNotOptimize(after);
        brevel::bench::report_host_calls(state);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SortFeaturesAndAskCreatedAfter)->RangeMultiplier(10)->Range(100, 10000)->Complexity(benchmark::oNLogN);

}  // namespace
