// Loading the library and its start-up registration, as the host does when
// the application starts, against loading an empty library in the same run.
// Each load happens in a child process of its own (a library registers its
// classes once per process), which times itself; fork and exit are outside
// the figure.
#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "hxsystem/ldr.h"
#include "standin/journal.h"

namespace {

struct LoadFigures {
    double seconds = -1.0;
    double host_calls = 0.0;
};

double journaled_calls() {
    const auto& entries = hx::journal().entries();
    return static_cast<double>(std::count_if(entries.begin(), entries.end(),
                                             [](const hx::JournalEntry& e) { return e.kind == hx::EntryKind::call; }));
}

// In a child: load `path` (and run its start-up hubs when asked), report
// through the pipe.
LoadFigures load_in_child(const char* path, bool startup) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        hx::journal().clear();
        const auto t0 = std::chrono::steady_clock::now();
        void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        if (library != nullptr && startup)
            hx::loader::run_startup_registration([library](const char* name) { return dlsym(library, name); });
        const auto t1 = std::chrono::steady_clock::now();
        LoadFigures f{library ? std::chrono::duration<double>(t1 - t0).count() : -1.0, journaled_calls()};
        const ssize_t written = write(fds[1], &f, sizeof f);
        _exit(written == static_cast<ssize_t>(sizeof f) ? 0 : 1);
    }
    close(fds[1]);
    LoadFigures f;
    if (child > 0 && read(fds[0], &f, sizeof f) != static_cast<ssize_t>(sizeof f)) f = {};
    close(fds[0]);
    if (child > 0) waitpid(child, nullptr, 0);
    return f;
}

void run(benchmark::State& state, const char* path, bool startup) {
    LoadFigures last;
    for (auto _ : state) {
        last = load_in_child(path, startup);
        if (last.seconds < 0) {
            state.SkipWithError((std::string("cannot load ") + path).c_str());
            return;
        }
        state.SetIterationTime(last.seconds);
    }
    state.counters["host_calls_per_event"] = last.host_calls;
}

void BM_LoadEmptyLibrary(benchmark::State& state) { run(state, BREVEL_BENCH_EMPTY_LIBRARY, false); }
void BM_LoadLibraryAndStartUp(benchmark::State& state) { run(state, BREVEL_BENCH_LIBRARY, true); }

BENCHMARK(BM_LoadEmptyLibrary)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadLibraryAndStartUp)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
