// A weight report's per-component sheet on a spreadsheet: N rows of 43
// cells (a label and 42 numbers) through the bridge, which must take time
// linear in the cells. The journal is emptied every thousand rows, inside
// the timing (its cost is linear too), so that it does not hold millions of
// calls.
#include <benchmark/benchmark.h>

#include "hxspreadsheet/xs.h"
#include "standin/host_state.h"
#include "standin/journal.h"

namespace {

void BM_WorkbookComponentRows(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        hx::reset_host();
        state.ResumeTiming();
        const int port = XS_start_application("", 0);
        XS_insert_sheets(port, 1, 2);
        XS_set_sheet_number(port, 2, 0);
        for (int row = 1; row <= rows; ++row) {
            XS_set_string(port, row, 0, "    component");
            for (int column = 1; column < 43; ++column) XS_set_number(port, row, column, row * 0.5 + column);
            if (row % 1000 == 0) hx::journal().clear();
        }
        XS_end_application(port);
        benchmark::DoNotOptimize(hx::xs::cell(2, rows, 42));
    }
    state.SetComplexityN(rows);
    state.counters["cells"] = static_cast<double>(rows) * 43;
}
BENCHMARK(BM_WorkbookComponentRows)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
