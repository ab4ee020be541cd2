// Facet region utilities on large grids: the open boundary of a grid of up to
// 10^6 triangles (an edge hash, linear in the triangles), and copying and
// comparing regions of 500-point polygons whose vertex lists hold the grid
// vertices inside them. All three stay linear in the size.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench_support.h"
#include "hxcore/array_area.h"
#include "hxmesh/facet_body.h"
#include "hxmesh/facet_query.h"
#include "hxpartdoc/part.h"
#include "sheet_editing/futil.h"
#include "standin/host_state.h"

namespace {

// A grid of about `triangles` triangles, one unit per cell, in a fresh host.
tag_t make_grid(long triangles) {
    hx::reset_host();
    const tag_t part = hx::part::create_part("facets");
    hx::part::set_work_part(part);
    const int side = static_cast<int>(std::sqrt(static_cast<double>(triangles) / 2.0)) + 1;
    tag_t body = NULL_TAG;
    hx::facet::create_body(part, FACET_SUBTYPE_BODY, hx::facet::grid(side, side), &body);
    return body;
}

// A region of `points` points on a circle over the grid's middle, resolved on it.
void make_region(tag_t body, long triangles, int points, region_sel_info_s* region) {
    FUTIL_init_region_data(region);
    const double side = std::sqrt(static_cast<double>(triangles) / 2.0);
    ARRAY_chg_siz_area(-1, &region->polygon, points, 3 * sizeof(double));
    auto* p = static_cast<double*>(region->polygon.elements);
    for (int k = 0; k < points; ++k) {
        const double a = 2 * M_PI * k / (points - 1);
        p[3 * k] = side / 2 + side / 3 * std::cos(a), p[3 * k + 1] = side / 2 + side / 3 * std::sin(a), p[3 * k + 2] = 0;
    }
    FACET_get_region_vertices(body, region);
}

void BM_ComputeFacetBoundary(benchmark::State& state) {
    const tag_t body = make_grid(state.range(0));
    for (auto _ : state) {
        facet_bndry_s boundary;
        FUTIL_init_facet_bndry(&boundary);
        benchmark::DoNotOptimize(FUTIL_compute_facet_boundary(body, &boundary));
        state.PauseTiming();
        FUTIL_free_facet_bndry(&boundary);
        state.ResumeTiming();
        brevel::bench::report_host_calls(state);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ComputeFacetBoundary)->RangeMultiplier(10)->Range(10'000, 1'000'000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

void BM_CopyAndCompareRegions(benchmark::State& state) {
    const tag_t body = make_grid(state.range(0));
    region_sel_info_s source, target;
    make_region(body, state.range(0), 500, &source);
    FUTIL_init_region_data(&target);
    brevel::bench::empty_journal();
    for (auto _ : state) {
        FUTIL_copy_region_data(&source, &target);
        benchmark::DoNotOptimize(FUTIL_is_region_same(&source, &target));
        brevel::bench::report_host_calls(state);
    }
    const int vertices = source.vertex_ids.count;
    state.counters["vertices"] = vertices;
    FUTIL_delete_region_data(&source);
    FUTIL_delete_region_data(&target);
    state.SetComplexityN(vertices + 500);
}
BENCHMARK(BM_CopyAndCompareRegions)->RangeMultiplier(10)->Range(10'000, 1'000'000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

}  // namespace
