// Unsuppress Feature on a part of 500 and 5,000 suppressed features: the
// dialog's suppressed list filled once when it opens, and a selection
// change in that list (one row chosen after another), which must stay flat
// in the number of features: the rows are indexed by their texts once per
// fill, so choosing a row makes the same host calls at any size, and the
// host's list queries share the rows' texts instead of copying them.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_support.h"
#include "feature_editing/ui_editf_commands.h"
#include "hxfeature/frec.h"
#include "hxpartdoc/part.h"
#include "standin/host_state.h"
#include "standin/scripted_user.h"

namespace {

constexpr int kSelectionChanges = 50;
constexpr int kSuppressedList = 1;

// A fresh host whose work part holds `count` suppressed blocks, rows
// "Block(1)" to "Block(count)".
void suppressed_part(int count) {
    hx::reset_host();
    const tag_t part = hx::part::create_part("suppressed");
    hx::part::set_work_part(part);
    for (int i = 0; i < count; ++i)
        hx::feature::set_suppressed(hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "Block", {}}), true);
    brevel::bench::empty_journal();
}

// Opening the dialog (the list filled with every row) and its Cancel.
void BM_UnsuppressListFill(benchmark::State& state) {
    suppressed_part(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        hx::user().press("Cancel");
        unsuppress_feature_menu();
        brevel::bench::report_host_calls(state);
    }
    state.SetComplexityN(state.range(0));
    hx::reset_host();
}
BENCHMARK(BM_UnsuppressListFill)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// One selection change of the suppressed list: only the changes are timed,
// not the dialog's opening and Cancel.
void BM_UnsuppressSelectionChange(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    suppressed_part(count);
    double calls = 0, calls_before = 0;
    for (auto _ : state) {
        state.PauseTiming();
        hx::user().inspect([&] {
            calls_before = brevel::bench::host_calls();
            state.ResumeTiming();
        });
        for (int i = 0; i < kSelectionChanges; ++i)
            hx::user().choose(kSuppressedList, {"Block(" + std::to_string(1 + (i * 97) % count) + ")"});
        hx::user()
            .inspect([&] {
                state.PauseTiming();
                calls += brevel::bench::host_calls() - calls_before;
            })
            .press("Cancel");
        unsuppress_feature_menu();
        brevel::bench::empty_journal();
        state.ResumeTiming();
    }
    const double events = static_cast<double>(state.iterations()) * kSelectionChanges;
    state.counters["host_calls_per_event"] = events > 0 ? calls / events : 0;
    state.SetItemsProcessed(static_cast<int64_t>(events));
    state.SetComplexityN(count);
    hx::reset_host();
}
BENCHMARK(BM_UnsuppressSelectionChange)
    ->Arg(500)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::o1);

}  // namespace
