// The stand-in's own cost of one host call (journal entry, call counts,
// programmed answers), so that a benchmark of the library can tell how much
// of its time is the stand-in's: a host call of the real host costs the
// library nothing of this.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>

#include "bench_support.h"
#include "hxcore/file_root.h"
#include "hxcore/sm.h"
#include "hxcore/types.h"
#include "hxpartdoc/qaf.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

int recorded_query(tag_t object, int which, double* value, const char* name) {
    return hx::recorded<int>(HX_CALL_SITE("BENCH_ask_recorded_value"), object, which, value, name);
}

int programmed_query(tag_t object, int* count) {
    hx::HostCall call(HX_CALL_SITE("BENCH_ask_programmed_count"), object, count);
    if (call.programmed()) return call.result<int>();
    return 0;
}

// Functions a test session has programmed besides the one called, so that
// finding the called function's answer is not a lookup in an empty table.
void program_neighbours() {
    for (int i = 0; i < 200; ++i) hx::program("BENCH_neighbour_" + std::to_string(i)).returns(i);
}

// One event is a thousand calls, so the time in microseconds reads as
// nanoseconds per call; the journal is emptied between events.
constexpr int kCallsPerEvent = 1000;

void BM_RecordedHostCall(benchmark::State& state) {
    hx::reset_host();
    program_neighbours();
    brevel::bench::empty_journal();
    double value = 0.0;
    for (auto _ : state) {
        for (int i = 0; i < kCallsPerEvent; ++i) benchmark::DoNotOptimize(recorded_query(tag_t(4711), i, &value, "Length"));
        brevel::bench::report_host_calls(state);
    }
    hx::reset_host();
}
BENCHMARK(BM_RecordedHostCall)->Unit(benchmark::kMicrosecond);

void BM_ProgrammedHostCall(benchmark::State& state) {
    hx::reset_host();
    program_neighbours();
    hx::program("BENCH_ask_programmed_count").returns(0).out(1, 7);
    brevel::bench::empty_journal();
    int count = 0;
    for (auto _ : state) {
        for (int i = 0; i < kCallsPerEvent; ++i) benchmark::DoNotOptimize(programmed_query(tag_t(4711), &count));
        brevel::bench::report_host_calls(state);
    }
    hx::reset_host();
}
BENCHMARK(BM_ProgrammedHostCall)->Unit(benchmark::kMicrosecond);

// Asking a part file's folders, as the palette does for every entry of a
// library: the file written an hour before, unchanged between the calls.
void BM_QafAskFoldersOfUnchangedFile(benchmark::State& state) {
    hx::reset_host();
    std::string path;
    std::error_code ec;
    if (hx::files::resolve("lib/part.prt", &path) != 0 ||
        !hx::files::write_lines(path, {"part-file 1", "units mm", "folder images/preview", "folder drawings"})) {
        state.SkipWithError("the part file could not be written");
        return;
    }
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1), ec);
    brevel::bench::empty_journal();
    for (auto _ : state) {
        for (int i = 0; i < kCallsPerEvent; ++i) {
            int n = 0;
            char** names = nullptr;
            benchmark::DoNotOptimize(QAF_meta_ask_folders("lib/part.prt", &n, &names));
            for (int k = 0; k < n; ++k) SM_free(names[k]);
            SM_free(names);
        }
        brevel::bench::report_host_calls(state);
    }
    hx::reset_host();
}
BENCHMARK(BM_QafAskFoldersOfUnchangedFile)->Unit(benchmark::kMicrosecond);

}  // namespace
