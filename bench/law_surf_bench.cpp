// One height-drag event of the law surface dialog with 1,000 faces to shape
// in 100 face groups: the preview the event runs, which lets go of the last
// shaped facet copies and shapes new copies of the faces' facets. The face
// groups are the normal cones' and are not walked by the event.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_support.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxmodelgeom/law_surf.h"
#include "hxpartdoc/part.h"
#include "standin/host_state.h"
#include "surfaces_from_curves/law_surf_parts.h"
#include "surfaces_from_curves/law_surf_ui.h"

namespace {

void BM_LawSurfaceHeightDragEvent(benchmark::State& state) {
    hx::reset_host();
    const int n_faces = static_cast<int>(state.range(0));
    constexpr int kGroups = 100;
    const tag_t part = hx::part::create_part("crown", PART_UNITS_MM);
    hx::part::set_work_part(part);
    std::vector<tag_t> faces;
    for (int g = 0; g < kGroups; ++g)
        for (tag_t f : hx::entity::find(hx::entity::create_body(part, true, n_faces / kGroups))->faces) faces.push_back(f);
    LAW_SURF_s record{};
    record.faces = faces.data();
    record.n_faces = static_cast<int>(faces.size());
    record.region.distance_tolerance = 0.01;
    record.enable_preview = 1;
    LAW_SURF_create_facets(&record, record.region.distance_tolerance);
    std::vector<tag_t*> groups;
    for (int g = 0; g < kGroups; ++g) groups.push_back(&faces[static_cast<std::size_t>(g * (n_faces / kGroups))]);
    record.face_groups = groups.data();
    record.n_face_groups = kGroups;
    brevel::bench::empty_journal();
    for (auto _ : state) {
        record.height += 0.01;
        benchmark::DoNotOptimize(law_surf::preview(&record));
        brevel::bench::report_host_calls(state);
    }
    record.face_groups = nullptr;
    record.n_face_groups = 0;
    law_surf::free_facets(&record);
    hx::reset_host();
}
BENCHMARK(BM_LawSurfaceHeightDragEvent)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
