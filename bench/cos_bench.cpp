// The curve-on-surface dialog's interactive paths on a busy feature: 50
// curves of 10 points each (500 defining points) on a face with 200 edges.
// A drag motion finds its points by index and rewrites no list; a pick that
// misses the face walks the face's edges once. Cursor motions: with Insert
// Point on, each finds the nearest of the 50 curves; in Create Curve with 50
// points placed, each fits the rubber-band spline through them.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench_support.h"
#include "curves/cos_ui.h"
#include "hxdialog/git_tcb.h"
#include "hxentity/entity.h"
#include "hxcore/om_object.h"
#include "hxfeature/frec.h"
#include "hxpartdoc/part.h"
#include "standin/host_state.h"

namespace {

struct Feature {
    COS_dlg_data_s dlg{};
    tag_t face = NULL_TAG;
    QJUI_selection_s selection{};

    explicit Feature(int curves = 50) {
        hx::reset_host();
        const tag_t part = hx::part::create_part("plate");
        hx::part::set_work_part(part);
        const std::vector<hx::entity::EdgeSpec> edges(200, hx::entity::EdgeSpec{0, -1});
        const tag_t body = hx::entity::create_body(part, true, {{JQ_SURF_PLANE, {0, 0, 0}, {0, 0, 1}}}, edges);
        hx::feature::create_feature(part, {Norvik::FEATURE_PARMSClassId, "Sheet", {body}});
        face = hx::entity::find(body)->faces[0];
        COS_settings() = COS_settings_s{};
        COS_settings().smooth = 1;
        COS_init_feature(&dlg);
        COS_init_face(&dlg, face);
        dlg.mode = COS_MODE_CREATE_CURVE;
        for (int c = 0; c < curves; ++c) {
            for (int p = 0; p < 10; ++p)
                COS_add_points(&dlg, UIPOS_position_s{0.05 + 0.09 * p - 0.5, 0.02 + 0.019 * c - 0.5, NULL_TAG});
            COS__create(&dlg, true);
        }
    }
    ~Feature() {
        COS_close_feature(&dlg);
        hx::reset_host();
    }
    // The dialog's gesture context with the tool control bar on.
    void follow_cursor() {
        dlg.selection = &selection;
        GIT_init_context(&selection, &dlg);
        GIT_TCB_register_callback(&selection, COS_git_tcb_callback, &dlg);
        GIT_TCB_set_state(&selection, true);
    }
};

void move_cursor(double x, double y) {
    hx::CursorAction motion;
    motion.at = hx::GesturePoint{x, y};
    hx::gesture::perform(motion);
}

void BM_CosInsertPointMotion(benchmark::State& state) {
    Feature f;
    COS_add_to_edit(&f.dlg);
    COS_settings().insert_point = 1;
    f.follow_cursor();
    brevel::bench::empty_journal();
    double x = 0;
    for (auto _ : state) {
        x = x > 0.3 ? 0 : x + 0.001;
        move_cursor(x - 0.2, 0.1);
        brevel::bench::report_host_calls(state);
    }
}
BENCHMARK(BM_CosInsertPointMotion)->Unit(benchmark::kMicrosecond);

void BM_CosCreateCurveMotion(benchmark::State& state) {
    Feature f(0);
    for (int p = 0; p < 50; ++p)
        COS_add_points(&f.dlg, UIPOS_position_s{0.45 * std::cos(p * 0.12), 0.45 * std::sin(p * 0.12), NULL_TAG});
    f.follow_cursor();
    brevel::bench::empty_journal();
    double x = 0;
    for (auto _ : state) {
        x = x > 0.3 ? 0 : x + 0.001;
        move_cursor(x - 0.2, -0.3);
        brevel::bench::report_host_calls(state);
    }
    COS_delete_preview(&f.dlg);
}
BENCHMARK(BM_CosCreateCurveMotion)->Unit(benchmark::kMicrosecond);

void BM_CosDragMotion(benchmark::State& state) {
    Feature f;
    COS_add_to_edit(&f.dlg);
    COS_init_drag(&f.dlg);
    const Norvik::COS_list* p = COS_list_entry(&f.dlg, COS_LIST_FEATURE_RP, 255);
    COS_drag_start(&f.dlg, p->ask_handle_tag(), 0);
    brevel::bench::empty_journal();
    double x = 0;
    for (auto _ : state) {
        x = x > 0.02 ? 0 : x + 0.001;
        COS_drag_motion(&f.dlg, UIPOS_position_s{x, -0.005 + x, NULL_TAG});
        brevel::bench::report_host_calls(state);
    }
    COS_drag_stop(&f.dlg);
    COS_end_drag(&f.dlg);
}
BENCHMARK(BM_CosDragMotion)->Unit(benchmark::kMicrosecond);

// A pick turned into a point of the face: inside, or beside it (nearest edge point).
void BM_CosPick(benchmark::State& state) {
    Feature f;
    const double outside = state.range(0) ? 0.7 : 0.1;
    const double direction[3] = {0, 0, 1};
    brevel::bench::empty_journal();
    for (auto _ : state) {
        const double point[3] = {outside, 0.2, 0};
        COS_rp_data_s found;
        benchmark::DoNotOptimize(COS_find_rp(&f.dlg, point, direction, &found));
        brevel::bench::report_host_calls(state);
    }
}
BENCHMARK(BM_CosPick)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
