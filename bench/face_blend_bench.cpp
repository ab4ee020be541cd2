// Face Blend: one selection change with 100 faces in each wall: the step's
// change callback, then the readiness check that fills the host record and
// asks for a new preview, as the dialog runs them after every pick.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_support.h"
#include "blend_bench_support.h"
#include "blends/blef_ui.h"
#include "blends/blef_ui_internal.h"
#include "hxdefaults/cd.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxpartdoc/part.h"
#include "standin/host_state.h"
#include "standin/scripted_user.h"

namespace {

void BM_FaceBlendSelectionChange(benchmark::State& state) {
    hx::reset_host();
    hx::set_customer_default("Model_BlendRadius_EU", 0.25);
    hx::set_customer_default("Model_BlendRadius_MU", 5.0);
    const int per_wall = static_cast<int>(state.range(0));
    const brevel::bench::TwoWalls walls = brevel::bench::two_walls("walls.prt", per_wall);
    const std::vector<tag_t>& first = walls.first;
    const std::vector<tag_t>& second = walls.second;
    Norvik::UICOMP_face_blend component;
    hx::user().select(first).set(0, "1").select(second).set(BLEF_ITEM_RADIUS, "2");
    hx::user()
        .inspect([&] {
            // The collectors carry the run's engine data.
            auto engine = static_cast<UI_STEPS_data_p>(BLEF_UI__record().first_set_sc.filter_data);
            brevel::bench::empty_journal();
            for (auto _ : state) {
                int step = -1, item = -1, value = 0;
                const char* message = nullptr;
                BLEF_UI__face_blend_selection_end(engine);
                benchmark::DoNotOptimize(BLEF_UI__face_blend_ready(engine, &step, &item, &message, &value));
                brevel::bench::report_host_calls(state);
            }
        })
        .press("Cancel");
    BLEF_UI_create_blend(&component);
}
BENCHMARK(BM_FaceBlendSelectionChange)->Arg(100);

}  // namespace
