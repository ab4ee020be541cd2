// One event of the section surface's shape drag ("Drag Section Surface") at
// 10 x 10, 50 x 50 and 224 x 224 poles: a move of a shape slider reshapes the
// surface loaded at drag start into the live surface (SECSRF_drag_cverts_CB_t);
// a change of a flow direction makes the next update rebuild the surface from
// the feature first (secsrf_drag_rebuild_bs). The drag state is the one a
// drag of the feature leaves (opened and cancelled once). Goal: host calls
// flat in the poles; the time is the host's builders copying the surface.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench_support.h"
#include "hxcore/om_attribute.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxfeature/secsrf_parms.h"
#include "hxmodel/bs_builders.h"
#include "hxmodel/secsrf_feature.h"
#include "hxpartdoc/part.h"
#include "standin/host_state.h"
#include "standin/scripted_user.h"
#include "surfaces_from_curves/secsrf_drag_ui.h"

namespace {

// A bridge feature whose drag was opened and cancelled: the drag state names it.
bool bridge_dragged_once() {
    hx::part::set_work_part(hx::part::create_part("section"));
    int block[SECSRF_int_values] = {0, 1, 1, 1};
    double doubles[SECSRF_real_values] = {};
    CMP_profile_s strings[SECSRF_string_slots] = {};
    Norvik::FEATURE_RECORD* frec = nullptr;
    double unread[SECSRF_real_values] = {};
    int error = 0;
    SECSRF_create_frec(16, 1, "0.01", 0, "", nullptr, nullptr, nullptr, strings, nullptr, 0, nullptr, 0, 0, nullptr,
                       block, doubles, nullptr, &frec, unread, &error);
    if (error != 0 || frec == nullptr) return false;
    auto* p = hx::secsrf::parms_of(frec);
    const int ints[] = {0, 1, 2, 3};
    const double reals[] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6};
    OM_set_ints(p, Norvik::SECSRF_feature_parms::i_valuesAttId, 4, ints);
    OM_set_reals(p, Norvik::SECSRF_feature_parms::r_valuesAttId, 6, reals);
    hx::user().press("Cancel");
    SECSRF_drag(frec, 1);
    return brevel::secsrf::drag_state().feature == frec;
}

template <bool kRebuild>
void BM_SecsrfDragEvent(benchmark::State& state) {
    hx::reset_host();
    const int n = static_cast<int>(state.range(0));
    BSURF_DATA* built = brevel::bench::lifted_grid(n, 2.0);
    hx::geom::program_result_surface("SECSRF_create_tmp_bs", built);
    ev4350(built);
    if (!bridge_dragged_once()) {
        state.SkipWithError("no bridge feature to drag");
        hx::reset_host();
        return;
    }
    BS_DRAG_definition_s definition{};
    definition.loaded = brevel::bench::lifted_grid(n, 1.0);
    BS_DRAG_client_s client{};
    client.definition = &definition;
    BSURF_DATA* live = brevel::bench::lifted_grid(n, 1.0);
    double values[9] = {0, 0, 0, 50, 50, 50, 50, 50, 50};
    long events = 0;
    int error = 0;
    brevel::bench::empty_journal();
    for (auto _ : state) {
        if (kRebuild) {
            double flow[3] = {0, 0, double(6 + events % 5)};  // a flow direction on the first wall
            SECSRF_drag_init_CB_t(nullptr, 0, flow);
        }
        values[3] = double(events++ % 100);
        SECSRF_drag_cverts_CB_t(values, &client, live, &error);
        benchmark::DoNotOptimize(error);
        brevel::bench::report_host_calls(state);
    }
    if (error != 0) state.SkipWithError("the drag refused the update");
    ev4350(live);
    ev4350(definition.loaded);
    hx::geom::program_result_surface("SECSRF_create_tmp_bs", nullptr);
    hx::reset_host();
}
BENCHMARK(BM_SecsrfDragEvent<false>)
    ->Name("BM_SecsrfDragEvent/shape")
    ->Arg(10)->Arg(50)->Arg(224)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SecsrfDragEvent<true>)
    ->Name("BM_SecsrfDragEvent/rebuild")
    ->Arg(10)->Arg(50)->Arg(224)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
