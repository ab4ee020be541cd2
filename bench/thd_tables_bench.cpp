// The close-fit lookup of a symbolic thread over two table files of 5,000
// lines each, as a face pick runs it: every line goes through the host's
// parser once, so time and host calls grow with the lines.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "bench_support.h"
#include "form_features/thd_tables.h"
#include "hxcore/environment.h"
#include "hxcore/file_root.h"

namespace {

void write_table(const std::string& name, int lines, double first_size) {
    std::ofstream file(hx::files::root() + "/" + name);
    file << "# generated table\nFORM Unified\nINTERNAL\n";
    for (int i = 3; i < lines; ++i) {
        const double size = first_size + 0.01 * i;
        file << "T" << i << " " << size + 1 << " " << size - 0.5 << " 1.25 " << size << " 20\n";
    }
}

void BM_ThreadCloseFit(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    write_table("english.thd", lines, 1.0);
    write_table("metric.thd", lines, 1.005);
    hx::set_environment("QJOV_ENGLISH_THREADS", "english.thd");
    hx::set_environment("QJOV_METRIC_THREADS", "metric.thd");
    thread record;
    for (auto _ : state) {
        THD_initialize_symb_thd_parameters(&record);
        record.face_kind = THD_FACE_INTERNAL;
        std::strcpy(record.form, "Unified");
        record.size.value = 25.0;
        record.length.value = 100.0;
        benchmark::DoNotOptimize(THD__scan_tables(&record, 0));
        brevel::bench::report_host_calls(state, 2.0 * lines);
    }
    state.SetComplexityN(lines);
}
BENCHMARK(BM_ThreadCloseFit)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
