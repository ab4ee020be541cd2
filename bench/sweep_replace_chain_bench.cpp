// The replace-defining-objects dialog keeps the picked curves as a chain:
// building a chain of 25 to 100 curves pick by pick (each joining at the
// back) and then filling one gap must stay near-linear in the chain length.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_support.h"
#include "form_features/sweep_replace_chain.h"
#include "hxentity/entity.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "standin/host_state.h"

namespace {

void BM_ChainPickByPickAndGapFill(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    hx::reset_host();
    const tag_t part = hx::part::create_part("chain.prt");
    hx::part::set_work_part(part);
    std::vector<tag_t> curves;
    for (int i = 0; i < n; ++i) {
        const tag_t c = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
        hx::skin::set_curve_points(c, {{10.0 * i, 0, 0}, {10.0 * (i + 1), 0, 0}});
        curves.push_back(c);
    }
    SWEEP__ap_s record{};
    record.tolerances[0] = 0.01;
    for (auto _ : state) {
        SWEEP_replace_data_s data{};
        data.record = &record;
        SWEEP__create_chain_lists(&data);
        data.selecting = 1;
        for (tag_t c : curves)
            if (SWEEP__classify_pick(&data, c)) SWEEP__move_to_replace_list(&data, c);
        // Out again from the middle and back into the gap it left.
        const tag_t middle = curves[static_cast<std::size_t>(n / 2)];
        data.selecting = 0;
        if (SWEEP__classify_pick(&data, middle)) SWEEP__undo_list_pick(&data, middle);
        data.selecting = 1;
        if (SWEEP__classify_pick(&data, middle)) SWEEP__move_to_replace_list(&data, middle);
        benchmark::DoNotOptimize(data.chains[SWEEP_NEW_SECTION].count);
        SWEEP__delete_chain_lists(&data);
        brevel::bench::report_host_calls(state, n + 2.0);
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_ChainPickByPickAndGapFill)->RangeMultiplier(2)->Range(25, 100)->Complexity();

}  // namespace
