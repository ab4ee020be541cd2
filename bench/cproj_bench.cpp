// Project Curve: an OK of the Copy method on 1,000 picked lines onto one
// face, the whole dialog run from start to the last new curve. The apply
// calls the projection once per curve and makes each copy's display and
// view dependency; nothing in it walks the picked curves per curve.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_support.h"
#include "curves/cproj_ui.h"
#include "hxentity/entity.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "standin/host_state.h"
#include "standin/scripted_user.h"

namespace {

void BM_CprojCopyOfCurves(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        hx::reset_host();
        const tag_t part = hx::part::create_part("projection");
        hx::part::set_work_part(part);
        const tag_t face = hx::entity::find(hx::entity::create_body(part, true, 1))->faces[0];
        std::vector<tag_t> curves;
        for (int i = 0; i < count; ++i) {
            curves.push_back(hx::entity::create_curve(part, ENTITY_TYPE_LINE));
            hx::skin::set_curve_points(curves.back(), {{double(i), 0, 0}, {i + 0.5, 0, 0}});
        }
        hx::user().select(curves).set(0, "1").select({face}).choose("Copy Method", {"Copy"}).press("OK");
        brevel::curves::cproj::remembered() = {};
        Norvik::UICOMP_cproj component;
        hx::journal().clear();
        state.ResumeTiming();
        CPROJ_create_ui(&component);
        brevel::bench::report_host_calls(state);
    }
    hx::reset_host();
}
BENCHMARK(BM_CprojCopyOfCurves)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
