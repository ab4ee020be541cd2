// Styled Sweep: one preview update of a sweep with 150 sections on one
// guide, the stand-in answering: the host data updated (every profile
// reused), every local section recomputed, the surface and its preview
// body, and every section's handles placed. Goal: an interactive update,
// well under a frame once the host's own share is taken out.
#include <benchmark/benchmark.h>

#include <vector>

#include "hxentity/entity.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "standin/host_state.h"
#include "styled_surfaces/stysweep_ui.h"
#include "bench_support.h"

namespace {

tag_t line(tag_t part, double x0, double y0, double x1, double y1) {
    const tag_t curve = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
    hx::skin::set_curve_points(curve, {{x0, y0, 0}, {x1, y1, 0}});
    return curve;
}

void BM_StysweepPreviewUpdate(benchmark::State& state) {
    hx::reset_host();
    const tag_t part = hx::part::create_part("sweep.prt");
    hx::part::set_work_part(part);
    STYSWEEP_UI_data_t data{};
    STYSWEEP_UI_init_client_data(&data, nullptr, 0);
    const int sections = static_cast<int>(state.range(0));
    const tag_t rail = line(part, 0, 0, 0, sections);
    STYSWEEP_UI_string_t* guide = nullptr;
    STYSWEEP_UI__new_string_from_entities(1, &rail, 1, &data, &guide);
    FFU_list_append(data.guides, guide);
    for (int i = 0; i < sections; ++i) {
        const tag_t curve = line(part, -1, i, 1, i);
        STYSWEEP_UI_string_t* string = nullptr;
        STYSWEEP_UI__new_string_from_entities(1, &curve, i + 1, &data, &string);
        STYSWEEP_UI_section_t* section = nullptr;
        STYSWEEP_UI__new_section(&section, string, &data);
        FFU_list_append(data.sections, section);
    }
    STYSWEEP_UI_update_preview(&data, false);  // the profiles are made once
    hx::journal().clear();
    for (auto _ : state) {
        benchmark::DoNotOptimize(STYSWEEP_UI_update_preview(&data, true));
        brevel::bench::report_host_calls(state);
    }
    STYSWEEP_UI_end_animation(&data, true);
    STYSWEEP_UI_clean_client_data(&data);
    hx::journal().clear();
}
BENCHMARK(BM_StysweepPreviewUpdate)->Arg(150)->Unit(benchmark::kMillisecond);

}  // namespace
