// A drag of the plane's handle along the path in the on-path datum dialog
// (Sketch on Path) on a spline path through 10, 100 and 1000 points: each
// motion finds the handle's place on the path, sets the plane's percentage
// and updates the plane and the axis. One iteration is one drag of kMotions
// motions (press and release included); times and host calls are per
// motion. Goal: host calls flat in the path's points.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "bench_support.h"
#include "form_features/vsweep_ui_classes.h"
#include "hxcore/om_object.h"
#include "hxdialog/git.h"
#include "hxdialog/gwif.h"
#include "hxentity/entity.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "standin/host_state.h"
#include "standin/scripted_user.h"

namespace {

using Norvik::VSWEEP_ui_on_path;

constexpr int kMotions = 10;
constexpr int kCancelItem = 3;

// A spline path along X through n points on a gentle wave, 100 long.
tag_t wave_path(tag_t part, int n) {
    std::vector<std::array<double, 3>> points;
    for (int i = 0; i < n; ++i) {
        const double x = 100.0 * i / (n - 1);
        points.push_back({x, 2 * std::sin(0.1 * x), 0});
    }
    const tag_t path = hx::entity::create_curve(part, ENTITY_TYPE_SPLINE);
    hx::skin::set_curve_points(path, std::move(points));
    return path;
}

// A drag of `handle` from 30 % of the path to 40 % and back.
hx::DragAction drag_along(tag_t handle) {
    hx::DragAction drag;
    drag.object = handle;
    auto at = [](double x) { return hx::GesturePoint{x, 2 * std::sin(0.1 * x), 0, true}; };
    drag.path.push_back(at(30));
    for (int i = 1; i <= kMotions; ++i) drag.path.push_back(at(30 + 2.0 * (i <= kMotions / 2 ? i : kMotions - i)));
    drag.path.push_back(at(30));
    return drag;
}

void BM_OnPathPlaneDrag(benchmark::State& state) {
    hx::reset_host();
    const tag_t part = hx::part::create_part("on_path");
    hx::part::set_work_part(part);
    const tag_t path = wave_path(part, static_cast<int>(state.range(0)));
    hx::pick(path, hx::GesturePoint{30, 2 * std::sin(3.0), 0, true});
    hx::user().inspect([&] {
        auto box = hx::gwif::find(VSWEEP_ui_on_path::kWidgetId);
        auto* dialog = box ? static_cast<VSWEEP_ui_on_path*>(const_cast<void*>(box->client_data)) : nullptr;
        const tag_t handle = dialog != nullptr && dialog->ask_plane() != nullptr ? dialog->ask_plane()->ask_display_obj()
                                                                                  : NULL_TAG;
        if (handle == NULL_TAG) {
            state.SkipWithError("the dialog shows no plane handle on the path");
            return;
        }
        const hx::DragAction drag = drag_along(handle);
        brevel::bench::empty_journal();
        for (auto _ : state) {
            hx::gesture::perform(drag);
            brevel::bench::report_host_calls(state, kMotions);
        }
        state.SetItemsProcessed(state.iterations() * kMotions);
    });
    auto cancel = std::make_unique<hx::FieldAction>();
    cancel->field_id = VSWEEP_ui_on_path::kWidgetId, cancel->item = kCancelItem, cancel->press = true;
    hx::user().push(std::move(cancel));
    Norvik::FEATURE_RECORD* plane = nullptr;
    Norvik::FEATURE_RECORD* axis = nullptr;
    int response = 0;
    VSWEEP_ui_on_path* dialog = Norvik::VSWEEP_ui_on_pathFactory::Create(&plane, &axis, &response);
    OM_delete_object(dialog);
    if (response != -3) state.SkipWithError("the dialog did not end with Cancel");
    hx::reset_host();
}
BENCHMARK(BM_OnPathPlaneDrag)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
