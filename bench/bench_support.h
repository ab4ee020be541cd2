// What every benchmark reports beside its time: the host calls one event
// makes, read from the stand-in's journal, which is emptied between events so
// that its growth is no part of the measurement.
#pragma once

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "hxeval/bsurf.h"
#include "standin/journal.h"

namespace brevel::bench {

// Host calls in the journal since it was last emptied (those it spilled
// in a long run included).
inline double host_calls() {
    double calls = 0;
    hx::journal().visit([&](const hx::JournalEntry& e) {
        calls += e.kind == hx::EntryKind::call ? 1 : 0;
        return true;
    });
    return calls;
}

// Emptying the journal frees thousands of small blocks. The C library's
// allocator keeps them unsorted and sorts them into its bins inside the next
// allocation that finds none of their size, so that freeing the stand-in's
// bookkeeping would be measured as the next event's (up to half of an event
// with thousands of host calls). A few allocations larger than any of them
// sort them at once, outside the timing.
inline void settle_allocator() {
    for (int i = 0; i < 256; ++i) {
        void* block = std::malloc((1 << 16) + 24 * i);
        benchmark::DoNotOptimize(block);
        std::free(block);
    }
}

// Empties the journal between events; call it outside the timing.
inline void empty_journal() {
    hx::journal().clear();
    settle_allocator();
}

// Reports the host calls of the events of the last iteration as a counter
// and empties the journal (outside the timing).
inline void report_host_calls(benchmark::State& state, double events_per_iteration = 1.0) {
    state.PauseTiming();
    state.counters["host_calls_per_event"] = host_calls() / events_per_iteration;
    empty_journal();
    state.ResumeTiming();
}

// For events too short to pause the timing around each: the caller empties
// the journal before the loop, and after it reports the host calls of the
// whole run per event (and empties the journal).
inline void report_host_calls_of_run(benchmark::State& state) {
    if (state.iterations() > 0)
        state.counters["host_calls_per_event"] = host_calls() / static_cast<double>(state.iterations());
    empty_journal();
}

// A cubic B-surface of n x n poles on the unit grid, lifted along z by
// `lift` times a sine across u; the caller frees it (ev4350).
inline BSURF_DATA* lifted_grid(int n, double lift) {
    std::vector<double> poles;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) poles.insert(poles.end(), {double(i), double(j), lift * std::sin(0.3 * i), 1.0});
    BSURF_DATA* s = nullptr;
    BSURF_create(n, n, 4, 4, nullptr, nullptr, poles.data(), false, false, &s);
    return s;
}

}  // namespace brevel::bench
