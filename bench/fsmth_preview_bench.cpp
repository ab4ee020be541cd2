// One preview of Smooth Facet Body at three mesh sizes (a square grid of
// 10 x 10, 100 x 100 and 300 x 300 vertices): a slider change smooths the
// body again and shows the result in place of the preview before. Goal: host
// calls flat in the facets; the time is the host's smoother.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench_support.h"
#include "hxcore/sm.h"
#include "hxmesh/facet_body.h"
#include "hxpartdoc/part.h"
#include "sheet_editing/fsmth.h"
#include "standin/host_state.h"

namespace {

void BM_FsmthPreviewEvent(benchmark::State& state) {
    hx::reset_host();
    const tag_t part = hx::part::create_part("mesh.prt");
    hx::part::set_work_part(part);
    const int n = static_cast<int>(state.range(0));
    tag_t body = NULL_TAG;
    hx::facet::create_body(part, FACET_SUBTYPE_BODY, hx::facet::grid(n, n), &body);
    FSMTH_UI_smth_data_s* request = FSMTH__new_request();
    request->bodies = static_cast<tag_t*>(SM_alloc(sizeof(tag_t)));
    request->bodies[0] = body;
    request->body_count = 1;
    request->percentage = 50;
    request->preview = true;
    long events = 0;
    int result = FSMTH_OK;
    brevel::bench::empty_journal();
    for (auto _ : state) {
        request->factor = double(1 + events++ % 50);
        result = FSMTH__do_preview(request);
        benchmark::DoNotOptimize(result);
        brevel::bench::report_host_calls(state);
    }
    if (result != FSMTH_OK) state.SkipWithError("the preview was refused");
    FSMTH__clear_preview_result();
    FSMTH__free_request(request);
    hx::reset_host();
}
BENCHMARK(BM_FsmthPreviewEvent)->Arg(10)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace
