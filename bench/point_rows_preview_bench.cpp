// Previewing the rows of a points file: every point of the work list read
// back and shown as a marker, the rows of poles joined by lines. A file of
// 10^5 points must preview in time proportional to its points (markers and
// row reads alike), whether in few long rows or many short ones.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_support.h"
#include "hxcore/wf.h"
#include "sheet_editing/ui_feat_point_surfaces.h"
#include "standin/host_state.h"

namespace {

// A work list of `points` points in rows of `per_row`; the row count.
int stage_rows(int list, int points, int per_row) {
    int rows = 0;
    std::vector<double> row;
    for (int done = 0; done < points; done += per_row, ++rows) {
        const int count = per_row;
        wf222(list, 1, &count);
        row.clear();
        for (int i = 0; i < count; ++i) row.insert(row.end(), {double(i), double(rows), 0.0, 1.0});
        wf223(list, static_cast<int>(row.size()), row.data());
    }
    return rows;
}

void preview(benchmark::State& state, int per_row, bool poles) {
    hx::reset_host();
    const int points = static_cast<int>(state.range(0));
    int list = 0;
    wf101("BSFILE", 4, &list);
    const int rows = stage_rows(list, points, per_row);
    brevel::bench::empty_journal();
    for (auto _ : state) {
        brevel::sheet_editing::show_point_rows(list, rows, poles, poles);
        brevel::bench::report_host_calls(state, points);
    }
    wf131(list);
    state.SetComplexityN(points);
}

void BM_PreviewLongRows(benchmark::State& state) { preview(state, 1000, false); }
void BM_PreviewShortPoleRows(benchmark::State& state) { preview(state, 4, true); }

BENCHMARK(BM_PreviewLongRows)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewShortPoleRows)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

}  // namespace
