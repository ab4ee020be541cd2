// Studio Spline: one step of dragging a pole of a spline of 50 poles, as the
// drag step makes it: the pole's point moves, the knots stay, the poles tied
// to the ends are written back, the curve is rebuilt and the end tools are
// marked for refresh. Goal: the library's share under 1 % of a 60 Hz frame.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "hxcore/sm.h"
#include "hxgeom/smart_direction.h"
#include "hxgeom/smart_point.h"
#include "hxpartdoc/part.h"
#include "standin/host_state.h"
#include "studio_curves/stsp_classes.h"
#include "studio_curves/stsp_ui.h"
#include "studio_curves/stsp_ui_geometry.h"

namespace {

struct PoleSpline {
    STSP_UI_settings settings{};
    STSP_UI_data_t record{};
    Norvik::STSP* spline = nullptr;

    explicit PoleSpline(int poles) {
        hx::reset_host();
        hx::part::create_part("spline.prt");
        settings.method = STSP_UI_TYPE_BY_POLES;
        settings.degree = 3;
        record.settings = &settings;
        spline = Norvik::STSPFactory::create(&record, 1);
        for (int i = 0; i < poles; ++i) {
            const double at[3] = {10.0 * i, (i % 2) * 5.0, 0};
            spline->create_g0_constraint(JA_POINT_COLLECTION_create_point(NULL_TAG, 0, at), true);
        }
        // A G1 at the first pole ties the second.
        Norvik::STSP_cnstr** all = nullptr;
        int n = 0;
        spline->query_all(&all, &n);
        const double origin[3] = {}, along[3] = {1, 0, 0};
        all[0]->set_constraint(STSP_UI_CNSTR_G1, JA_DIRECTION_COLLECTION_create_direction(NULL_TAG, 0, origin, along));
        dragged = all[n / 2];
        SM_free(all);
        spline->set_move_dir_info_for_poles(true);
        spline->SetBeginDragPositions();
    }
    ~PoleSpline() {
        OM_delete_object(spline);
        hx::reset_host();
    }
    Norvik::STSP_cnstr* dragged = nullptr;
};

void BM_StudioSplineDragStep(benchmark::State& state) {
    PoleSpline s(static_cast<int>(state.range(0)));
    STSP_UI_drag_data_t drag{};
    brevel::bench::empty_journal();
    double step = 0;
    for (auto _ : state) {
        step += 0.01;
        drag.translation[1] = step;
        s.dragged->update_constraint(STSP_UI_CNSTR_G0, NULL_TAG, &drag, true);
        s.spline->reset_knots_or_parameters(false, true);
        s.spline->sync_so_with_g0_handle_for_poles();
        benchmark::DoNotOptimize(s.spline->update_so());
        s.spline->set_tool_update_flags_at_ends(true);
        s.spline->reset_tool_update_flags_for_all();
        brevel::bench::report_host_calls(state);
    }
}
BENCHMARK(BM_StudioSplineDragStep)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace
