// Offset Face: the user picks N faces one after another; every pick draws
// the normals of the face groups again. The run with its picks is timed,
// the model set-up is not.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_support.h"
#include "form_features/ui_offset_face.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxpartdoc/part.h"
#include "standin/host_state.h"
#include "standin/scripted_user.h"

namespace {

void BM_OffsetFacePicks(benchmark::State& state) {
    hx::reset_host();
    const tag_t part = hx::part::create_part("plate.prt");
    const tag_t body = hx::entity::create_body(part, false, static_cast<int>(state.range(0)));
    hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "Block", {body}});
    const std::vector<tag_t> faces = hx::entity::find(body)->faces;
    Norvik::UICOMP_face_offset component;
    brevel::bench::empty_journal();
    for (auto _ : state) {
        state.PauseTiming();
        for (tag_t face : faces) hx::user().select({face});
        hx::user().press("Cancel");
        state.ResumeTiming();
        UI_OFFSET_FACE__create_dialog(&component);
        brevel::bench::report_host_calls(state, static_cast<double>(faces.size()));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OffsetFacePicks)->RangeMultiplier(2)->Range(64, 512)->Complexity();

}  // namespace
