// Project Curve: an OK of the Copy method on 100, 300 and 1,000 picked lines
// onto one face, the whole dialog run from start to the last new curve (each
// pick adds a curve to the section, so the run grows with the square of the
// lines when a pick works out the section's order whole); and an edit
// whose lookup table follows a swapped input. The Copy apply
// calls the projection once per curve and makes each copy's display and
// view dependency; nothing in it walks the picked curves per curve.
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
