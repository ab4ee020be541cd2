// Reblend Face's Add list: a list of n blend faces on a model of n blends.
// Each face is identified once and listed once, so the kernel calls and the
// list work grow linearly with n (membership is a set, not a scan of the
// faces listed so far).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_support.h"
#include "hxdefaults/cd.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxfeature/parms_classes.h"
#include "hxmath/math_records.h"
#include "hxmodel/reblend.h"
#include "hxpartdoc/part.h"
#include "sheet_editing/reblend_ui.h"
#include "standin/host_state.h"

namespace {

void BM_ReblendAddList(benchmark::State& state) {
    hx::reset_host();
    const long n = state.range(0);
    qxsfac = QXSFAC_s{0.001, 1000.0};
    hx::set_customer_default("Model_BlendRadius_EU", 0.25);
    hx::set_customer_default("Model_BlendRadius_MU", 6.0);
    const tag_t part = hx::part::create_part("reblend_bench");
    hx::part::set_work_part(part);
    const tag_t body = hx::entity::create_body(part, false, static_cast<int>(n));
    hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "Block", {body}});
    const std::vector<tag_t> faces = hx::entity::find(body)->faces;
    for (tag_t face : faces) hx::reblend::set_chain({face}, 5);
    for (auto _ : state) {
        benchmark::DoNotOptimize(brevel::sheet_editing::reblend::add_faces_as_list(faces));
        state.PauseTiming();
        state.counters["identify_calls_per_face"] =
            static_cast<double>(hx::journal().count("JQ_FACE_identify_blends")) / static_cast<double>(n);
        state.ResumeTiming();
        brevel::bench::report_host_calls(state, static_cast<double>(n));
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_ReblendAddList)->RangeMultiplier(10)->Range(10, 1000)->Complexity(benchmark::oN);

}  // namespace
