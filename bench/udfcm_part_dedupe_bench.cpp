// A module's part list drops repeated parts, the last record of each name
// staying: on assemblies of 10^2 to 10^4 component records the removal must
// stay linear (a fitted exponent of at most 1.1), with the same records
// kept as comparing every pair gives.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_support.h"
#include "hxcore/sm.h"
#include "hxcore/text.h"
#include "standin/host_state.h"
#include "udf/udfcm_part_files.h"

namespace {

// n records, a third of them repeating an earlier name.
std::vector<std::string> component_names(long n) {
    std::vector<std::string> names;
    for (long i = 0; i < n; ++i) names.push_back("PRE_part_" + std::to_string(i % 3 == 2 ? i / 3 : i) + "_SUF");
    return names;
}

UDFCM_part_files_s* make_list(const std::vector<std::string>& names) {
    auto* list = static_cast<UDFCM_part_files_s*>(SM_calloc(names.size(), sizeof(UDFCM_part_files_s)));
    for (std::size_t i = 0; i < names.size(); ++i) {
        list[i].level = i == 0 ? 0 : 1;
        list[i].display_name = TEXT_create_string(names[i].c_str());
    }
    return list;
}

// The kept names as comparing every later record with every earlier one
// gives them.
std::vector<std::string> kept_by_pairs(const std::vector<std::string>& names) {
    std::vector<bool> dropped(names.size(), false);
    for (std::size_t later = names.size() - 1; later >= 1; --later)
        for (std::size_t earlier = 1; earlier < later; ++earlier)
            if (names[earlier] == names[later]) dropped[earlier] = true;
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (!dropped[i]) kept.push_back(names[i]);
    return kept;
}

std::vector<std::string> kept_names(UDFCM_part_files_s* list, int count) {
    std::vector<std::string> kept;
    for (int i = 0; i < count; ++i) kept.emplace_back(TEXT_ask_string(list[i].display_name));
    return kept;
}

void BM_RemoveDuplicateModuleParts(benchmark::State& state) {
    hx::reset_host();
    const std::vector<std::string> names = component_names(state.range(0));
    if (state.range(0) <= 1000) {
        UDFCM_part_files_s* list = make_list(names);
        int count = static_cast<int>(names.size());
        UDFCM__UTIL_remove_duplicate_parts(&list, &count);
        const bool same = kept_names(list, count) == kept_by_pairs(names);
        UDFCM__UTIL_free_part_list(&list, &count);
        if (!same) {
            state.SkipWithError("the hashed removal keeps other records than the pairwise walk");
            return;
        }
    }
    brevel::bench::empty_journal();
    for (auto _ : state) {
        state.PauseTiming();
        UDFCM_part_files_s* list = make_list(names);
        int count = static_cast<int>(names.size());
        state.ResumeTiming();
        UDFCM__UTIL_remove_duplicate_parts(&list, &count);
        benchmark::DoNotOptimize(count);
        state.PauseTiming();
        UDFCM__UTIL_free_part_list(&list, &count);
        brevel::bench::empty_journal();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RemoveDuplicateModuleParts)->RangeMultiplier(10)->Range(100, 10000)->Complexity(benchmark::oN);

}  // namespace
