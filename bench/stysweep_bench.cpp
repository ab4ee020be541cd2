// Styled Sweep with 15, 50 and 150 sections (150 is the most the command
// takes) on one guide, the stand-in answering.
// - One preview update: the host data updated (every profile reused), every
//   local section recomputed, the surface and its preview body, and every
//   section's handles placed.
// - One rotation drag step: the middle section's sphere moved a little, the
//   angle taken from it, then the same preview update and the rotation
//   values shown.
// Goal for both: an interactive update, well under a frame once the host's
// own share is taken out.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "handles/handle_client.h"
#include "hxdialog/git.h"
#include "hxentity/entity.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "standin/host_state.h"
#include "styled_surfaces/stysweep_ui.h"
#include "styled_surfaces/stysweep_ui_drag.h"
#include "bench_support.h"

namespace {

tag_t line(tag_t part, double x0, double y0, double x1, double y1) {
    const tag_t curve = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
    hx::skin::set_curve_points(curve, {{x0, y0, 0}, {x1, y1, 0}});
    return curve;
}

// A session over a rail along y with `sections` sections across it, its
// preview made once (the profiles are made then).
class SweepOf {
public:
    explicit SweepOf(int sections) {
        hx::reset_host();
        const tag_t part = hx::part::create_part("sweep.prt");
        hx::part::set_work_part(part);
        STYSWEEP_UI_init_client_data(&data, nullptr, 0);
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
        STYSWEEP_UI_update_preview(&data, false);
        brevel::bench::empty_journal();
    }
    ~SweepOf() {
        STYSWEEP_UI_end_animation(&data, true);
        STYSWEEP_UI_clean_client_data(&data);
        brevel::bench::empty_journal();
    }
    STYSWEEP_UI_data_t data{};
};

void BM_StysweepPreviewUpdate(benchmark::State& state) {
    SweepOf sweep(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(STYSWEEP_UI_update_preview(&sweep.data, true));
        brevel::bench::report_host_calls(state);
    }
}
BENCHMARK(BM_StysweepPreviewUpdate)->Arg(15)->Arg(50)->Arg(150)->Unit(benchmark::kMillisecond);

void BM_StysweepRotationDragStep(benchmark::State& state) {
    const int sections = static_cast<int>(state.range(0));
    SweepOf sweep(sections);
    STYSWEEP_UI_data_t& data = sweep.data;
    data.settings->shape_control = STYSWEEP_ROTATION;
    STYSWEEP_UI_switch_handle_group(&data, STYSWEEP_PIVOT, STYSWEEP_ROTATION);
    const int middle = sections / 2;
    STYSWEEP_UI_section_t* section = STYSWEEP_UI__section(&data, middle + 1);
    data.current.section = middle;
    data.current.sub_kind = 1;
    data.current.dragged = DYNCS_get_object(section->rotation_handles.handles[1], DYNCS_ORIGIN_SP_HANDLE);  // part 1: the sphere
    brevel::bench::empty_journal();
    // The cursor goes round the pivot a degree per step.
    double degrees = 0;
    for (auto _ : state) {
        degrees += 1;
        const double a = degrees * M_PI / 180;
        const double to[3] = {section->pivot[0] + std::cos(a), section->pivot[1] + std::sin(a), section->pivot[2]};
        STYSWEEP_UI__drag_handle_to(&data, to, GIT_GESTURE_DRAG);
        brevel::bench::report_host_calls(state);
    }
    benchmark::DoNotOptimize(section->angle);
}
BENCHMARK(BM_StysweepRotationDragStep)->Arg(15)->Arg(50)->Arg(150)->Unit(benchmark::kMillisecond);

}  // namespace
