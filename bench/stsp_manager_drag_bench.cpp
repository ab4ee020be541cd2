// Studio Spline: dragging a position of a spline through 50 points as the
// host delivers it: the gesture context hands each press, motion and release
// to the command's gesture callback, which runs the spline manager (undo
// mark, drag plane, translation, rebuilt curve, tool refresh) and, on the
// release, brings the command's record up to date. Time per drag event (one
// motion of ten, press and release shared out). Goal: the library's share
// under 1 % of a 60 Hz frame.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxgeom/smart_point.h"
#include "hxpartdoc/part.h"
#include "standin/host_state.h"
#include "studio_curves/stsp_classes.h"
#include "studio_curves/stsp_ui.h"

namespace {

constexpr int kMotions = 10;

struct SplineCommand {
    STSP_UI_settings settings{};
    STSP_UI_data_t record{};
    QJUI_selection_s selection{};
    Norvik::STSP_manager* manager = nullptr;

    explicit SplineCommand(int positions) {
        hx::reset_host();
        hx::part::create_part("spline.prt");
        settings.method = STSP_UI_TYPE_THRU_POINTS;
        settings.degree = 3;
        record.settings = &settings;
        GIT_init_context(&selection, &record);
        record.selection = &selection;
        manager = Norvik::STSP_managerFactory::create(&record);
        record.manager = manager;
        manager->init_spline();
        Norvik::STSP* spline = manager->get_current_spline_object();
        for (int i = 0; i < positions; ++i) {
            const double at[3] = {10.0 * i, (i % 2) * 5.0, 0};
            spline->create_g0_constraint(JA_POINT_COLLECTION_create_point(NULL_TAG, 0, at), true);
        }
        STSP_UI__configure_selection(&record);
    }
    ~SplineCommand() {
        hx::gesture::forget(&selection);
        OM_delete_object(manager);
        SM_free(record.marks);
        hx::reset_host();
    }
};

void BM_StudioSplineManagerDrag(benchmark::State& state) {
    const int positions = static_cast<int>(state.range(0));
    SplineCommand command(positions);
    // The middle position, moved up and back down by turns so that each press
    // lands on it where the last drag left it.
    const double x = 10.0 * (positions / 2);
    double y = (positions / 2 % 2) * 5.0;
    // The drag must reach the position: one drag before timing, checked.
    Norvik::STSP* spline = command.manager->get_current_spline_object();
    Norvik::STSP_cnstr** all = nullptr;
    int count = 0;
    spline->query_all(&all, &count);
    const tag_t handle = all[positions / 2]->get_point_pole_handle();
    SM_free(all);
    double before[3] = {}, after[3] = {};
    spline->get_position(handle, before);
    hx::DragAction probe;
    probe.path = {{x, y}, {x, y + 1}, {x, y + 1}};
    hx::gesture::perform(probe);
    spline->get_position(handle, after);
    if (after[1] - before[1] < 0.5) {
        state.SkipWithError("the drag did not move the position");
        return;
    }
    y += 1;
    brevel::bench::empty_journal();
    for (auto _ : state) {
        hx::DragAction drag;
        drag.path.push_back({x, y});
        const double to = y > 20 ? y - 20 : y + 20;
        for (int k = 1; k <= kMotions; ++k) drag.path.push_back({x, y + (to - y) * k / kMotions});
        drag.path.push_back({x, to});
        hx::gesture::perform(drag);
        y = to;
        brevel::bench::report_host_calls(state, kMotions);
    }
    state.SetItemsProcessed(state.iterations() * kMotions);
}
BENCHMARK(BM_StudioSplineManagerDrag)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace
