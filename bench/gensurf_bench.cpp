// General-surface string lists at scale: adding one object to a string of
// n objects with the duplicate check, and adding one string to a list of n
// strings, must stay flat in n (the goal: 10,000 objects, one added within
// 16 ms).
#include <benchmark/benchmark.h>

#include "brevel_release.h"

#ifdef BREVEL_EARLIER_RELEASE

#include <vector>

#include "bench_support.h"
#include "earlier_release/freeform/general_surf_ui_method.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "standin/host_state.h"

namespace {

// n lines end to end along X, and the work data with one empty section.
struct Fixture {
    std::vector<tag_t> lines;
    GENSURF_ui_data_s data;
    explicit Fixture(long n) {
        hx::reset_host();
        const tag_t part = hx::part::create_part("studio.prt");
        for (long i = 0; i <= n; ++i) {
            const tag_t curve = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
            hx::skin::set_curve_points(curve, {{double(i), 0, 0}, {double(i + 1), 0, 0}});
            lines.push_back(curve);
        }
        GENSURF_ui_data_init(&data, nullptr, nullptr, nullptr, nullptr, nullptr);
        GENSURF_STRING_increase_index(&data, true);
        brevel::bench::empty_journal();
    }
    ~Fixture() { GENSURF_ui_data_free(&data, true); }
};

void BM_GensurfAddObjectToLongString(benchmark::State& state) {
    Fixture f(state.range(0));
    double pick[3] = {0.1, 0, 0};
    for (long i = 0; i < state.range(0); ++i)
        GENSURF_STRING_add_eid_to_ind_string(true, &f.data, true, true, 0, pick, f.lines[static_cast<std::size_t>(i)]);
    const tag_t last = f.lines.back();
    brevel::bench::empty_journal();
    for (auto _ : state) {
        GENSURF_STRING_add_eid_to_ind_string(true, &f.data, true, true, 0, pick, last);
        state.PauseTiming();
        GENSURF_STRING_remove_eid_from_ind_string(&f.data, true, 0, last);
        state.ResumeTiming();
        brevel::bench::report_host_calls(state);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_GensurfAddObjectToLongString)->RangeMultiplier(10)->Range(100, 10000)->Complexity(benchmark::o1)->Unit(benchmark::kMillisecond);

void BM_GensurfAddStringToLongList(benchmark::State& state) {
    Fixture f(1);
    for (long i = 0; i < state.range(0); ++i) GENSURF_STRING_increase_index(&f.data, false);
    for (auto _ : state) {
        GENSURF_STRING_increase_index(&f.data, false);
        state.PauseTiming();
        GENSURF_STRING_remove_string(&f.data, false, GENSURF_STRING_ask_last_string_index(&f.data, false));
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_GensurfAddStringToLongList)->RangeMultiplier(10)->Range(100, 10000)->Complexity(benchmark::o1)->Unit(benchmark::kMillisecond);

}  // namespace

#endif
