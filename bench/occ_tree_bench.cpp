// Walks over whole occurrence trees: the tree visit of the weight check for
// unloaded parts and the count of out-of-date components, on assemblies of
// 10^3 to 10^5 part occurrences. Both must stay linear in the occurrences.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_support.h"
#include "hxassemblyref/occ.h"
#include "hxcore/sm.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/part_tree.h"
#include "standin/host_state.h"
#include "standin/journal.h"

namespace {

constexpr double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// An assembly of 100 subassemblies of n / 100 - 1 bolts each (n occurrences
// with the subassemblies'); every tenth subassembly's first bolt out of date.
tag_t build_assembly(long n) {
    hx::reset_host();
    const double shift[3] = {0, 0, 0};
    const tag_t bolt = hx::part::create_part("bolt.prt");
    const tag_t sub = hx::part::create_part("sub.prt");
    const tag_t assembly = hx::part::create_part("asm.prt");
    for (long i = 0; i < n / 100 - 1; ++i) hx::part::create_occurrence(sub, bolt, kIdentity, shift);
    for (int i = 0; i < 100; ++i) {
        const tag_t occurrence = hx::part::create_occurrence(assembly, sub, kIdentity, shift);
        tag_t* children = nullptr;
        if (i % 10 == 0 && OCC_ask_children_of_part_occ(occurrence, &children) > 0)
            hx::part::set_out_of_date(children[0], true);
        SM_free(children);
    }
    brevel::bench::empty_journal();
    return assembly;
}

logical count_visit(tag_t, void* data) {
    ++*static_cast<long*>(data);
    return true;
}

void BM_ApplyToPartOccTree(benchmark::State& state) {
    const tag_t assembly = build_assembly(state.range(0));
    const tag_t root = OCC_ask_root_of_occ_part(assembly);
    long visited = 0;
    for (auto _ : state) {
        visited = 0;
        OCC_apply_to_part_occ_tree(root, count_visit, &visited, 0);
        benchmark::DoNotOptimize(visited);
        brevel::bench::report_host_calls(state);
    }
    state.SetComplexityN(visited);
}
BENCHMARK(BM_ApplyToPartOccTree)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN);

void BM_OutOfDateCount(benchmark::State& state) {
    const tag_t assembly = build_assembly(state.range(0));
    int n_parts = 0, n_stale = 0, n_missing = 0;
    for (auto _ : state) {
        tag_t* stale = nullptr;
        char** missing = nullptr;
        OCC_ask_out_of_date_components(assembly, &n_parts, &n_stale, &stale, &n_missing, &missing);
        SM_free(stale);
        SM_free(missing);
        benchmark::DoNotOptimize(n_stale);
        brevel::bench::report_host_calls(state);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OutOfDateCount)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN);

}  // namespace
