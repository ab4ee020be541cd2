// Geometric Properties in Dynamic mode: one cursor motion over a curved
// edge (the temporary curve along the edge made, evaluated as a curve with
// its two arc lengths, and logged for deletion; BM_GeoPropsEdgeMotion).
// The argument is the number of spans (poles less one) of the temporary
// curve, set through the distance tolerance it is made within. Goal: at
// most 16 ms an event, host calls per event flat in the pole count.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "bench_support.h"
#include "earlier_release/solids/modl_ui_info_geo_props.h"
#include "hxentity/entity.h"
#include "hxentity/face_trim.h"
#include "hxmath/math_records.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "standin/host_state.h"

namespace {

using Clock = std::chrono::steady_clock;

// A half cylinder beside a plane; the first curved edge of the body.
tag_t curved_edge() {
    const tag_t part = hx::part::create_part("edges");
    hx::part::set_work_part(part);
    hx::entity::FaceSpec cylinder, plane;
    cylinder.surface_kind = JQ_SURF_CYLINDER;
    plane.midpoint = {1, 0, 0};
    const tag_t body = hx::entity::create_body(part, true, {cylinder, plane}, {{0, 1}, {0, -1}, {0, -1}, {0, -1}});
    for (tag_t edge : hx::entity::find(body)->edges)
        if (!hx::trim::edge_is_straight(edge)) return edge;
    return NULL_TAG;
}

void BM_GeoPropsEdgeMotion(benchmark::State& state) {
    hx::reset_host();
    const tag_t edge = curved_edge();
    if (edge == NULL_TAG) {
        state.SkipWithError("the stand-in made no curved edge");
        return;
    }
    // A span of 1/n of a half circle of radius r deviates by about 2.5 h / n^2
    // with h its sagitta: the tolerance that gives n spans.
    double start[3], mid[3], end[3];
    hx::trim::edge_point(edge, 0.0, start);
    hx::trim::edge_point(edge, 0.5, mid);
    hx::trim::edge_point(edge, 1.0, end);
    double gap = 0;
    for (int k = 0; k < 3; ++k) gap += std::pow(mid[k] - (start[k] + end[k]) / 2, 2);
    const double spans = static_cast<double>(state.range(0));
    srfc1.distance_tolerance = 2.5 * std::sqrt(gap) / (spans * spans) * 1.01;
    const double pick[3] = {mid[0], mid[1], mid[2]};
    brevel::bench::empty_journal();
    double calls = 0;
    int events = 0;
    for (auto _ : state) {
        geo_props::Curve curve;
        const auto begin = Clock::now();
        const bool evaluated = geo_props::evaluate_edge(edge, pick, &curve);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
        if (!evaluated) {
            state.SkipWithError("the edge was not evaluated");
            break;
        }
        benchmark::DoNotOptimize(curve.arclength_percentage);
        calls += brevel::bench::host_calls();
        ++events;
        state.PauseTiming();
        UPDATE_do_update();  // the temporary curves logged for deletion go
        brevel::bench::empty_journal();
        state.ResumeTiming();
    }
    if (events > 0) state.counters["host_calls_per_event"] = calls / events;
    hx::reset_host();
}

BENCHMARK(BM_GeoPropsEdgeMotion)->Arg(16)->Arg(64)->Arg(256)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
