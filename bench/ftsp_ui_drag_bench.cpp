// A drag of one point marker of Fit Spline on a fit of 10, 100 and 1000
// points, in the open dialog: each motion moves the point in its drag plane
// and asks the host for a refit, which the dialog's update then shows. One
// iteration is one drag of kMotions motions (press and release included);
// times and host calls are per motion. Goal: host calls flat in the points.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "bench_support.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo.h"
#include "standin/host_state.h"
#include "standin/scripted_user.h"
#include "studio_curves/ftsp_ui_handles.h"
#include "studio_curves/ftsp_ui_int.h"

namespace {

constexpr int kMotions = 10;

// n points along a gentle wave in the XY plane, as typed into the dialog.
void give_points(FTSP_UI_DATA_s* data, int n) {
    data->points = static_cast<double*>(SM_alloc(static_cast<std::size_t>(n) * 3 * sizeof(double)));
    for (int i = 0; i < n; ++i) {
        const double p[3] = {static_cast<double>(i), std::sin(0.2 * i), 0};
        std::memcpy(data->points + 3 * i, p, sizeof p);
    }
    data->point_count = n;
    data->flags |= FTSP_REQ_POINTS;
}

// A drag of `marker` up and back down through kMotions positions.
hx::DragAction drag_of(tag_t marker, const double at[3]) {
    hx::DragAction drag;
    drag.object = marker;
    drag.path.push_back({at[0], at[1], at[2], true});
    for (int i = 1; i <= kMotions; ++i) {
        const double lift = 0.05 * (i <= kMotions / 2 ? i : kMotions - i);
        drag.path.push_back({at[0], at[1] + lift, at[2], true});
    }
    drag.path.push_back({at[0], at[1], at[2], true});
    return drag;
}

void BM_FitSplineMarkerDrag(benchmark::State& state) {
    hx::reset_host();
    hx::part::set_work_part(hx::part::create_part("model"));
    ftsp_ui_settings() = FTSP_UI_settings_s{};
    const int n = static_cast<int>(state.range(0));
    FTSP_UI_DATA_s data{};
    ftsp_ui_init_data(&data, true);
    ftsp_ui_init_selection(&data);
    give_points(&data, n);
    // The points are fitted when the dialog opens; it then waits for the
    // designer, and the drags run while it does.
    hx::user()
        .inspect([&] {
            if (data.step != FTSP_STEP_CONSTRAINTS || data.handle_count != n) {
                state.SkipWithError("the fit shows no marker per point");
                return;
            }
            const tag_t marker = data.handles[n / 2];
            const hx::DragAction drag = drag_of(marker, ftsp_ui_hdl__marker_record(marker)->position);
            brevel::bench::empty_journal();
            for (auto _ : state) {
                hx::gesture::perform(drag);
                brevel::bench::report_host_calls(state, kMotions);
            }
            state.SetItemsProcessed(state.iterations() * kMotions);
        })
        .press("Cancel");
    FTSP_UI__create_dialog(&data);
    ftsp_ui_free_data(&data, true);
    if (data.undo_mark_set) UNDO_QJ_delete_mark(data.undo_mark, data.undo_mark_name);
    hx::reset_host();
}
BENCHMARK(BM_FitSplineMarkerDrag)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
