// General pocket and pad: one collector pick on a body of many faces brings
// every face into the placement face step at once (2,000 faces for the
// issue's case); each face's reference is appended to the host record. The
// record's arrays grow geometrically, so the pick stays near-linear.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "form_features/gen_pktpad_ui.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxpartdoc/part.h"
#include "hxsteps/sc_collector.h"
#include "standin/host_state.h"
#include "standin/scripted_user.h"

namespace {

void BM_GenPktpadCollectorPickOfFaces(benchmark::State& state) {
    const long n = state.range(0);
    hx::reset_host();
    const tag_t part = hx::part::create_part("plate.prt");
    hx::part::set_work_part(part);
    const tag_t body = hx::entity::create_body(part, false, static_cast<int>(n));
    hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "BLOCK", {body}});
    const tag_t seed = hx::entity::find(body)->faces.front();
    hx::journal().clear();
    for (auto _ : state) {
        state.PauseTiming();
        // The user sets the face rule to the body's faces, then picks one face.
        hx::user()
            .inspect([] { GEN_PKTPAD_module().placement_face_intent.face_rule = SC_RULE_BODY_FACES; })
            .select({seed})
            .inspect([&] {
                if (GEN_PKTPAD_module().records[1].n_placement_faces != n) state.SkipWithError("not every face was kept");
            })
            .press("Cancel");
        hx::journal().clear();
        state.ResumeTiming();
        int response = 0;
        Norvik::UICOMP_gen_pad component;
        GEN_PKTPAD_pad_dialog(&component, &response);
        brevel::bench::report_host_calls(state);
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_GenPktpadCollectorPickOfFaces)->Arg(500)->Arg(1000)->Arg(2000)->Complexity(benchmark::oN);

}  // namespace
