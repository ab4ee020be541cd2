// Taper: "Preview Faces to Taper" with N reference edges. Each edge is
// looked up once (the faces already found are indexed by their edges), so
// the preview stays near linear in the edges.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_support.h"
#include "blends/ui_taper.h"
#include "blends/ui_taper_internal.h"
#include "hxentity/entity.h"
#include "hxentity/topology.h"
#include "hxfeature/frec.h"
#include "hxgeom/smart_direction.h"
#include "hxpartdoc/part.h"
#include "standin/host_state.h"
#include "standin/scripted_user.h"

namespace {

void BM_TaperFacePreview(benchmark::State& state) {
    hx::reset_host();
    const tag_t part = hx::part::create_part("strip.prt");
    const tag_t grid = hx::topology::create_grid(part, 1, static_cast<int>(state.range(0)) + 1);
    hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "Block", {grid}});
    const std::vector<tag_t>& edges = hx::entity::find(grid)->edges;
    UI_TAPER__kept().type = UI_TAPER_FROM_EDGES;
    hx::user().select(std::vector<tag_t>(edges.begin(), edges.end()));
    hx::user()
        .inspect([&] {
            UI_TAPER_data_t* d = &UI_TAPER__data();
            const double origin[3] = {0, 0, 0}, z[3] = {0, 0, 1};
            d->draw_direction = DIRR_create_doubles(part, SO_update_never, origin, z);
            brevel::bench::empty_journal();
            for (auto _ : state) {
                UI_TAPER__preview_faces_cb(d->dialog, d, nullptr);  // shows the faces
                UI_TAPER__preview_faces_cb(d->dialog, d, nullptr);  // and takes them off
                brevel::bench::report_host_calls(state);
            }
        })
        .press("Cancel");
    Norvik::UICOMP_taper component;
    UI_TAPER_command(&component);
    state.SetComplexityN(static_cast<long>(edges.size()));
}
BENCHMARK(BM_TaperFacePreview)->Arg(75)->Arg(150)->Arg(300)->Complexity(benchmark::oN);

}  // namespace
