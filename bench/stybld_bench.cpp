// Styled blend: pairing the trimmed faces of two 50-face walls with their
// input faces (closest points of the stand-in), one run of the three
// component chains after the depth control changed, and the runtime laws of
// a Dynamic Depth control with 20 handle nodes rebuilt and every handle
// placed again, and one drag step of a Depth handle among 20 nodes with the
// preview chain it starts. Goal: pairing well under a millisecond per wall
// face, a full chain run in a few milliseconds, the handle laws and
// placement and the drag step under 1 % of a 60 Hz frame (167 microseconds)
// of library time.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "handles/handle_client.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxeval/bsurf.h"
#include "hxeval/curve_enquiry.h"
#include "hxeval/evsrf.h"
#include "hxmodelgeom/law.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "standin/host_state.h"
#include "styled_surfaces/stybld_ui_drag.h"
#include "styled_surfaces/stybld_ui_interact.h"
#include "styled_surfaces/stybld_ui_stages.h"
#include "bench_support.h"

namespace {

struct Blend {
    STYBLD_parms_s parms{};
    STYBLD_data_s data{};
    std::vector<tag_t> walls[2];
};

// Two sheets of `faces` faces each, one per wall.
void make_blend(Blend& b, int faces) {
    hx::reset_host();
    const tag_t part = hx::part::create_part("walls.prt");
    hx::part::set_work_part(part);
    for (int w = 0; w < 2; ++w) b.walls[w] = hx::entity::find(hx::entity::create_body(part, true, faces))->faces;
    std::memset(&b.data, 0, sizeof b.data);
    b.data.parms = &b.parms;
    STYBLD__init_data(&b.data, true);
    b.data.wall1_faces = b.walls[0].data(), b.data.num_wall1_faces = faces;
    b.data.wall2_faces = b.walls[1].data(), b.data.num_wall2_faces = faces;
    b.data.center_by_system = 1;
}

void end_blend(Blend& b) {
    STYBLD_UI__cleanup_temp_display(&b.data);
    STYBLD_UI__delete_curve_displays(&b.data);
    STYBLD_UI__delete_law_curves(&b.data);
    STYBLD__clean_data(&b.data, 0);
    MODL_law_cancel(2);
    UPDATE_do_delete_no_update();
    brevel::bench::empty_journal();
}

void BM_StybldPairWallFaces(benchmark::State& state) {
    Blend b;
    make_blend(b, static_cast<int>(state.range(0)));
    b.parms.trim_method = 2;
    brevel::bench::empty_journal();
    for (auto _ : state) {
        b.data.status_trim = STYBLD_STATUS_OUT_OF_DATE;
        benchmark::DoNotOptimize(STYBLD_UI__trim_walls_preview(&b.data));
        brevel::bench::report_host_calls(state);
    }
    state.counters["pairs"] = b.data.num_face_pairs[0] + b.data.num_face_pairs[1];
    STYBLD_cleanup_trim_walls(&b.data);
    end_blend(b);
}
BENCHMARK(BM_StybldPairWallFaces)->Arg(50)->Unit(benchmark::kMicrosecond);

void BM_StybldChainsAfterDepthChange(benchmark::State& state) {
    Blend b;
    make_blend(b, 4);
    b.parms.method = 1;
    b.parms.control_type = 2;
    b.parms.transitions[2] = 4;
    STYBLD_update_walls_curve(&b.data);
    STYBLD_update_tangent_curves(&b.data);
    STYBLD_update_blend_surface(&b.data);
    brevel::bench::empty_journal();
    for (auto _ : state) {
        // A new depth value: the surface is shaped again from its laws.
        b.data.status_surface = STYBLD_STATUS_OUT_OF_DATE;
        benchmark::DoNotOptimize(STYBLD_update_walls_curve(&b.data));
        benchmark::DoNotOptimize(STYBLD_update_tangent_curves(&b.data));
        benchmark::DoNotOptimize(STYBLD_update_blend_surface(&b.data));
        brevel::bench::report_host_calls(state);
    }
    end_blend(b);
}
BENCHMARK(BM_StybldChainsAfterDepthChange)->Unit(benchmark::kMicrosecond);

void BM_StybldHandleLawsAndPlacement(benchmark::State& state) {
    Blend b;
    make_blend(b, 4);
    STYBLD_interact_s in{};
    b.data.interact = &in;
    b.parms.control_type = 2;
    b.parms.transitions[2] = 4;
    // A blend 10 wide and 20 long, bulging between its walls.
    const double poles[] = {0, 0, 0, 1, 5, 0, 5, 1, 10, 0, 0, 1, 0, 20, 0, 1, 5, 20, 5, 1, 10, 20, 0, 1};
    SURF surface{};
    surface.type = 43;
    BSURF_create(3, 2, 3, 2, nullptr, nullptr, poles, false, false, &surface.bsurf);
    b.data.temp_surfaces[0] = &surface;
    const double line[2][3] = {{5, 0, 0}, {5, 20, 0}};
    b.data.dynamic_law_curve = QF_CURVE_create(2, line);
    STYBLD_select_control_handles(&b.data);
    const int nodes = static_cast<int>(state.range(0));
    for (int i = 1; i < nodes - 1; ++i) STYBLD_insert_dynamic_handle(&b.data, static_cast<double>(i) / (nodes - 1));
    for (STYBLD_handle_set_s* node = in.head; node != nullptr; node = node->next) node->types[0] = 2;
    brevel::bench::empty_journal();
    for (auto _ : state) {
        STYBLD_evaluate_dynamic_handles(&b.data);
        brevel::bench::report_host_calls(state);
    }
    state.counters["nodes"] = in.num_sets;
    STYBLD_delete_handles(&b.data, true);
    b.data.temp_surfaces[0] = nullptr;
    ev4350(surface.bsurf);
    QF_CURVE_free(b.data.dynamic_law_curve);
    b.data.dynamic_law_curve = nullptr;
    b.data.interact = nullptr;
    end_blend(b);
}
BENCHMARK(BM_StybldHandleLawsAndPlacement)->Arg(20)->Unit(benchmark::kMicrosecond);

void BM_StybldDepthDragStep(benchmark::State& state) {
    Blend b;
    make_blend(b, 4);
    STYBLD_interact_s in{};
    b.data.interact = &in;
    b.parms.method = 1;
    b.parms.control_type = 2;
    b.parms.transitions[2] = 4;
    const double top[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::memcpy(in.view_matrix, top, sizeof top);
    STYBLD_update_walls_curve(&b.data);
    STYBLD_update_tangent_curves(&b.data);
    STYBLD_update_blend_surface(&b.data);
    const double line[2][3] = {{5, 0, 0}, {5, 20, 0}};
    b.data.dynamic_law_curve = QF_CURVE_create(2, line);
    STYBLD_select_control_handles(&b.data);
    const int nodes = static_cast<int>(state.range(0));
    for (int i = 1; i < nodes - 1; ++i) STYBLD_insert_dynamic_handle(&b.data, static_cast<double>(i) / (nodes - 1));
    STYBLD_handle_set_s* node = in.head;
    for (int i = 0; i < nodes / 2 && node->next != nullptr; ++i) node = node->next;
    Norvik::DYNVEC* vector = node->vectors[0];
    double origin[3];
    DYNVEC_get_origin(vector, origin);
    brevel::bench::empty_journal();
    int step = 0;
    for (auto _ : state) {
        // The cursor moves along the handle's axis; the preview follows.
        const double at[3] = {origin[0] + 0.1 * (1 + step++ % 5), origin[1], origin[2]};
        benchmark::DoNotOptimize(STYBLD_drag_dynamic_handle(&b.data, at, node, vector, DYNVEC_TRANSLATE_HANDLE, true));
        benchmark::DoNotOptimize(STYBLD_update_walls_curve(&b.data));
        benchmark::DoNotOptimize(STYBLD_update_tangent_curves(&b.data));
        benchmark::DoNotOptimize(STYBLD_update_blend_surface(&b.data));
        brevel::bench::report_host_calls(state);
    }
    state.counters["nodes"] = in.num_sets;
    STYBLD_delete_handles(&b.data, true);
    QF_CURVE_free(b.data.dynamic_law_curve);
    b.data.dynamic_law_curve = nullptr;
    b.data.interact = nullptr;
    end_blend(b);
}
BENCHMARK(BM_StybldDepthDragStep)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace
