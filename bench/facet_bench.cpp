// Facet bodies at scale: the open edges of a mesh and the resolution of a
// drawn region must stay linear in the triangles up to 10^6; the quad tree
// the fit spline projects with is built over a 10^6-triangle planar copy
// and asked 2 x 1,000 closest intersections (forward and backward), its
// worst case.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench_support.h"
#include "hxcore/sm.h"
#include "hxmath/math_records.h"
#include "hxmesh/facet_body.h"
#include "hxmesh/facet_query.h"
#include "hxmesh/quad_tree.h"
#include "hxmesh/tri_mesh.h"
#include "studio_curves/ftsp_ui_project.h"
#include "hxpartdoc/part.h"
#include "standin/host_state.h"
#include "standin/journal.h"

namespace {

// A square sheet of about n triangles.
tag_t sheet_of(long n) {
    hx::reset_host();
    const tag_t part = hx::part::create_part("mesh.prt");
    // The count is vertices per edge, one more than the cells: n = 10000 gives sqrt(5000) = 70.7,
    // so 71 vertices, 70 x 70 cells and 9,800 triangles at two per cell, slightly under n.
    const int side = static_cast<int>(std::sqrt(static_cast<double>(n) / 2)) + 1;
    tag_t body = NULL_TAG;
    hx::facet::create_body(part, FACET_SUBTYPE_BODY, hx::facet::grid(side, side), &body);
    // Emptied last, so the calls that set up the part and body stay out of the benchmark's
    // host-call figures.
    brevel::bench::empty_journal();
    return body;
}

// The complexity fit uses the mesh's real triangle count, since the rounding in sheet_of makes it
// differ from the requested n.
long triangles_of(tag_t body) { return static_cast<long>(hx::facet::find(body)->mesh.triangles.size()); }

void BM_FacetOpenEdges(benchmark::State& state) {
    const tag_t body = sheet_of(state.range(0));
    for (auto _ : state) {
        // The mesh view is created and destroyed inside the timed loop, so its cost is part of
        // each measurement.
        Norvik::Facet::ITriMesh* mesh = Norvik::Facet::ITriMesh::CreateTriMesh(body);
        std::vector<int> first, second, third;
        benchmark::DoNotOptimize(Norvik::Facet::GetAllOpenEdges(mesh, first, second, third));
        Norvik::Facet::ITriMesh::DestroyTriMesh(mesh);
        brevel::bench::report_host_calls(state);
    }
    state.SetComplexityN(triangles_of(body));
}
BENCHMARK(BM_FacetOpenEdges)->RangeMultiplier(10)->Range(10000, 1000000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

void BM_FacetRegionResolution(benchmark::State& state) {
    const tag_t body = sheet_of(state.range(0));
    // Half the sheet's width lies inside the square, about a quarter of its area, so the vertices
    // selected grow in step with n.
    const double side = std::sqrt(static_cast<double>(state.range(0)) / 2);
    // A square over the middle half of the sheet, drawn above it.
    const double square[12] = {side / 4, side / 4, 10, 3 * side / 4, side / 4, 10,
                               3 * side / 4, 3 * side / 4, 10, side / 4, 3 * side / 4, 10};
    for (auto _ : state) {
        region_sel_info_s region{};
        region.polygon.growth = region.vertex_ids.growth = 10;
        // Makes room for four points of three doubles, the 12 values copied next; region{} leaves
        // elements null until this call.
        ARRAY_chg_siz_area(-1, &region.polygon, 4, 3 * sizeof(double));
        std::copy(square, square + 12, static_cast<double*>(region.polygon.elements));
        region.direction[2] = 1;
        benchmark::DoNotOptimize(FACET_get_region_vertices(body, &region));
        // Each iteration starts from a fresh region{}, so its buffers must be released here or
        // they would pile up over the run.
        SM_free(region.polygon.elements);
        SM_free(region.vertex_ids.elements);
        SM_free(region.vertex_points);
        brevel::bench::report_host_calls(state);
    }
    state.SetComplexityN(triangles_of(body));
}
BENCHMARK(BM_FacetRegionResolution)->RangeMultiplier(10)->Range(10000, 1000000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);


void BM_FacetQuadTreeBuildAndQuery(benchmark::State& state) {
    const tag_t body = sheet_of(state.range(0));
    // The query points are laid out in kernel units, hence the part_to_kernel factor on the
    // sheet's side.
    const double side = std::sqrt(static_cast<double>(state.range(0)) / 2) * qxsfac.part_to_kernel;
    const MTX3_s frame{{1, 0, 0, 0, 1, 0, 0, 0, 1}};
    long hits = 0;
    for (auto _ : state) {
        Norvik::Facet::ITriMesh* mesh = Norvik::Facet::ITriMesh::CreateTriMesh(body);
        Norvik::Facet::TriMeshXY planar(mesh, frame);
        Norvik::Facet::QuadTree tree(planar.GetTriangleCount());
        for (int t = 0; t < planar.GetTriangleCount(); ++t) tree.AddElem(new Norvik::Facet::QuadTriElem(&planar, t));
        // The 10^6 run has 708 vertices per edge, so 2 x 707 x 707 = 999,698 triangles, and takes
        // the 3 branch.
        tree.BuildTree(planar.GetTriangleCount() > 1000000 ? 4 : 3, 200);
        Norvik::Facet::QuadQuery query(&tree);
        for (int i = 0; i < 1000; ++i) {
            // 37 and 101 share no factor, so the 1,000 points are all distinct, and both fractions
            // stay below 1, which keeps them inside the sheet.
            const Norvik::Math::Point3 q{side * (i % 37) / 37.0, side * (i % 101) / 101.0, 0};
            double z = 0;
            hits += query.AskPointClosestIntersection(q, 1, z);
            hits += query.AskPointClosestIntersection(q, -1, z);
        }
        // Frees the elements allocated with new above, while the planar copy they point to still
        // exists.
        tree.DeleteAllElems();
        Norvik::Facet::ITriMesh::DestroyTriMesh(mesh);
        brevel::bench::report_host_calls(state);
    }
    // Using the sum after the loop keeps the compiler from discarding the queries.
    benchmark::DoNotOptimize(hits);
    state.SetComplexityN(triangles_of(body));
}
// One pass only, so the time reported is a single build plus its 2,000 queries, not an average.
BENCHMARK(BM_FacetQuadTreeBuildAndQuery)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
