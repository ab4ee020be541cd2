// What every benchmark reports beside its time: the host calls one event
// makes, read from the stand-in's journal, which is emptied between events so
// that its growth is no part of the measurement.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "standin/journal.h"

namespace brevel::bench {

// Host calls in the journal since it was last emptied.
inline double host_calls() {
    const auto& entries = hx::journal().entries();
    return static_cast<double>(
        std::count_if(entries.begin(), entries.end(), [](const hx::JournalEntry& e) { return e.kind == hx::EntryKind::call; }));
}

#if defined(__GLIBC__)
// Emptying the journal frees thousands of small blocks. The C library's
// allocator would keep them aside and tidy them inside the next event's first
// large allocation, so that the cost of freeing the stand-in's bookkeeping
// would be measured as the event's. Without its fast bins, a block is tidied
// when it is freed, outside the timing.
inline const bool fast_bins_off = mallopt(M_MXFAST, 0) == 1;
#endif

// Reports the host calls of the events of the last iteration as a counter
// and empties the journal (outside the timing).
inline void report_host_calls(benchmark::State& state, double events_per_iteration = 1.0) {
    state.PauseTiming();
    state.counters["host_calls_per_event"] = host_calls() / events_per_iteration;
    hx::journal().clear();
    state.ResumeTiming();
}

// For events too short to pause the timing around each: the caller empties
// the journal before the loop, and after it reports the host calls of the
// whole run per event (and empties the journal).
inline void report_host_calls_of_run(benchmark::State& state) {
    if (state.iterations() > 0)
        state.counters["host_calls_per_event"] = host_calls() / static_cast<double>(state.iterations());
    hx::journal().clear();
}

}  // namespace brevel::bench
