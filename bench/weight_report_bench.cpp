// A weight report of N picked components into the in-memory workbook: the
// overall sheet, one row per component on the second sheet and the warning
// sheet. Rows per second and host calls per row should stay flat from 10^2
// to 10^4 components (workbook_bench.cpp measures the workbook alone).
#include <benchmark/benchmark.h>

#include <vector>

#include "analysis/ui_weight.h"
#include "hxentity/masspr.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/part_tree.h"
#include "standin/host_state.h"
#include "standin/journal.h"

namespace {

void BM_WeightReportComponentRows(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    std::size_t calls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        hx::reset_host();
        const tag_t assembly = hx::part::create_part("assembly");
        hx::part::set_work_part(assembly);
        const tag_t wheel = hx::part::create_part("wheel");
        std::vector<tag_t> occurrences;
        for (int i = 0; i < rows; ++i) {
            tag_t instance = NULL_TAG;
            hx::part::add_component(assembly, wheel, hx::part::Component{}, &instance);
            occurrences.push_back(hx::part::occurrence_of_instance(instance, assembly, NULL_TAG));
        }
        MASSPR_props_s total = hx::weight::empty_props();
        total.cache_state = MASSPR_cache_calculated;
        total.mass = rows;
        QF_WEIGHT_exceptions_s exceptions{};
        MASSPR_init_exceptions(&exceptions);
        hx::journal().clear();
        state.ResumeTiming();
        UI_WEIGHT__report(&total, &exceptions, QF_WEIGHT_units_g_mm, rows, occurrences.data(), false, true);
        state.PauseTiming();
        calls = hx::journal().size();
        MASSPR_free_exceptions(&exceptions);
        state.ResumeTiming();
    }
    state.SetComplexityN(rows);
    state.counters["rows_per_second"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
    state.counters["host_calls_per_row"] = static_cast<double>(calls) / rows;
}
BENCHMARK(BM_WeightReportComponentRows)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
