// Project Curve: an OK of the Copy method on 100, 300 and 1,000 picked lines
// onto one face, the whole dialog run from start to the last new curve (each
// pick adds a curve to the section, so the run grows with the square of the
// lines when a pick works out the section's order whole); and an edit
// whose lookup table follows a swapped input. The Copy apply
// calls the projection once per curve and makes each copy's display and
// view dependency; nothing in it walks the picked curves per curve. One pick
// of a line into a section of N lines is timed on its own as well.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_support.h"
#include "curves/cproj_ui.h"
#include "hxentity/entity.h"
#include "hxcore/om_attribute.h"
#include "hxfeature/frec.h"
#include "hxmodelgeom/cproj_parms.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "standin/host_state.h"
#include "standin/scripted_user.h"

namespace {

// A fresh host with a work part, one face and `count` short lines side by side.
struct Scene {
    tag_t part = NULL_TAG, face = NULL_TAG;
    std::vector<tag_t> curves;
};

Scene make_scene(int count) {
    hx::reset_host();
    Scene s;
    s.part = hx::part::create_part("projection");
    hx::part::set_work_part(s.part);
    s.face = hx::entity::find(hx::entity::create_body(s.part, true, 1))->faces[0];
    for (int i = 0; i < count; ++i) {
        s.curves.push_back(hx::entity::create_curve(s.part, ENTITY_TYPE_LINE));
        hx::skin::set_curve_points(s.curves.back(), {{double(i), 0, 0}, {i + 0.5, 0, 0}});
    }
    return s;
}

void BM_CprojCopyOfCurves(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const Scene scene = make_scene(count);
        hx::user().select(scene.curves).set(0, "1").select({scene.face}).choose("Copy Method", {"Copy"}).press("OK");
        brevel::curves::cproj::remembered() = {};
        Norvik::UICOMP_cproj component;
        brevel::bench::empty_journal();
        state.ResumeTiming();
        CPROJ_create_ui(&component);
        brevel::bench::report_host_calls(state);
    }
    hx::reset_host();
}
BENCHMARK(BM_CprojCopyOfCurves)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

// Project Curve: one pick, the next line added to a section that holds N
// lines already (10^2, 10^3, 10^4). The pick puts the line into the section,
// shows the step item the section's curves and asks the dialog's states
// again; its host calls stay flat in N and its time near-flat: the section
// is ordered again only where the pick changed it, and the step item keeps
// the curves it showed already. Only the pick is timed.
void BM_CprojPickOneMore(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const Scene scene = make_scene(count + 1);
    const std::vector<tag_t> held(scene.curves.begin(), scene.curves.end() - 1);
    double calls = 0, calls_before = 0;
    for (auto _ : state) {
        state.PauseTiming();
        hx::user()
            .select(held)
            .inspect([&] {
                brevel::bench::empty_journal();
                calls_before = brevel::bench::host_calls();
                state.ResumeTiming();
            })
            .select({scene.curves.back()})
            .inspect([&] {
                state.PauseTiming();
                calls += brevel::bench::host_calls() - calls_before;
            })
            .press("Cancel");
        brevel::curves::cproj::remembered() = {};
        Norvik::UICOMP_cproj component;
        CPROJ_create_ui(&component);
        brevel::bench::empty_journal();
        state.ResumeTiming();
    }
    const double events = static_cast<double>(state.iterations());
    state.counters["host_calls_per_event"] = events > 0 ? calls / events : 0;
    state.SetComplexityN(state.range(0));
    hx::reset_host();
}
BENCHMARK(BM_CprojPickOneMore)
    ->RangeMultiplier(10)
    ->Range(100, 10000)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Project Curve edit: an older feature whose lookup table holds N entries,
// one input curve swapped for another, OK; the apply copies every entry with
// the swapped curve.
void BM_CprojEditRemap(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const Scene scene = make_scene(count);
        const tag_t part = scene.part, face = scene.face;
        const std::vector<tag_t>& curves = scene.curves;
        const tag_t swap_in = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
        hx::skin::set_curve_points(swap_in, {{-2, 0, 0}, {-1, 0, 0}});
        const tag_t feature =
            hx::feature::create_feature(part, {Norvik::CPROJ_normal_feature_parmsClassId, "Projected Curve", {}});
        Norvik::FEATURE_PARMS* parms = hx::feature::parms_of(feature);
        OM_replace_tag_elems(parms, Norvik::CPROJ_feature_parms::curvesAttId, count, curves.data());
        OM_replace_tag_elems(parms, Norvik::CPROJ_feature_parms::facesAttId, 1, &face);
        OM_set_real(parms, Norvik::CPROJ_feature_parms::tolAttId, 0.01);
        for (tag_t c : curves) hx::cproj::add_lookup_entry(parms, {c, face, {c}});
        hx::user().deselect({curves.front()}).select({swap_in}).press("OK");
        Norvik::UICOMP_cproj component;
        component.feature = FREC_ask_frec_of_tag(feature);
        brevel::bench::empty_journal();
        state.ResumeTiming();
        int status = 0;
        CPROJ_edit(&component, &status);
        brevel::bench::report_host_calls(state);
    }
    hx::reset_host();
}
BENCHMARK(BM_CprojEditRemap)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
