// Selection-intent rules on large bodies: the tangent rule over a grid whose
// every edge is tangent-continuous, and the region rule from a corner face,
// on grids of 10^3 to 10^5 faces. Both must stay linear in what they reach.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_support.h"
#include "hxentity/entity.h"
#include "hxentity/topology.h"
#include "hxpartdoc/part.h"
#include "hxsteps/sc_collector.h"
#include "standin/host_state.h"
#include "standin/journal.h"

namespace {

// A grid of n faces, 100 rows; with `tangent`, every edge flagged tangent.
tag_t build_grid(long n, bool tangent) {
    hx::reset_host();
    const tag_t part = hx::part::create_part("grid.prt");
    const tag_t grid = hx::topology::create_grid(part, 100, static_cast<int>(n / 100));
    if (tangent)
        for (tag_t edge : hx::entity::find(grid)->edges) hx::topology::set_edge_flags(edge, EDGE_FLAG_TANGENT);
    brevel::bench::empty_journal();
    return grid;
}

void expand_rule(benchmark::State& state, int type, bool tangent) {
    const tag_t grid = build_grid(state.range(0), tangent);
    const hx::entity::Entity& body = *hx::entity::find(grid);
    const SC_rule_s rule{type, type == SC_RULE_TANGENT ? body.edges[0] : body.faces[0], NULL_TAG, 0, 0.5, 0, nullptr};
    std::vector<tag_t> members;
    for (auto _ : state) {
        hx::collectors::expand(1, &rule, nullptr, nullptr, &members);
        benchmark::DoNotOptimize(members.data());
        brevel::bench::report_host_calls(state);
    }
    state.SetComplexityN(static_cast<long>(members.size()));
}

void BM_TangentRule(benchmark::State& state) { expand_rule(state, SC_RULE_TANGENT, true); }
BENCHMARK(BM_TangentRule)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN);

void BM_RegionRule(benchmark::State& state) { expand_rule(state, SC_RULE_REGION_FACES, false); }
BENCHMARK(BM_RegionRule)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN);

}  // namespace
