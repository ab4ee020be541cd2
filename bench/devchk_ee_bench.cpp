// Adjacent Edges over 10^2 to 10^4 common edges: a whole pass (faces
// picked, the computation's records taken, statistics, summary and the
// report dialog opened and closed), in edges per second; and a threshold
// typed in the report dialog, which classifies every check point again
// without drawing. The event's host calls stay flat in the edge count: the
// classification is the library's own work, the host is asked only for the
// view and the display label.
#include <benchmark/benchmark.h>

#include <vector>

#include "analysis/devchk_ui.h"
#include "analysis/devchk_ui_internal.h"
#include "bench_support.h"
#include "hxdialog/mt_state.h"
#include "hxentity/entity.h"
#include "hxmodel/devchk.h"
#include "hxpartdoc/part.h"
#include "standin/host_state.h"
#include "standin/scripted_user.h"

namespace {

// A solid whose first face meets the second along n common edges, one check
// point on each.
struct Run {
    std::vector<tag_t> faces;

    explicit Run(int n) {
        hx::reset_host();
        const tag_t part = hx::part::create_part("adjacent");
        hx::part::set_work_part(part);
        faces = hx::entity::find(hx::entity::create_body(part, false, 2))->faces;
        std::vector<int> edges;
        std::vector<DEVCHK_ee_info_s> points(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            edges.push_back(i + 1);
            DEVCHK_ee_info_s& p = points[static_cast<std::size_t>(i)];
            p.kind = i % 4;
            p.point1[0] = p.point2[0] = i;
            p.point2[1] = p.distance = 0.001 * (i % 97);
            p.direction1[2] = p.direction2[2] = 1.0;
            p.angle = 0.01 * (i % 89);
        }
        hx::devchk::program(faces[0], edges, NULL_TAG, points);
    }
    ~Run() { hx::reset_host(); }
};

void BM_AdjacentEdgesPass(benchmark::State& state) {
    const int n = int(state.range(0));
    Run run(n);
    for (auto _ : state) {
        hx::user().select({run.faces[0], run.faces[1]}).press("OK").press("Cancel");
        benchmark::DoNotOptimize(DEVCHK_ee_dialog());
        brevel::bench::report_host_calls(state);
    }
    state.counters["edges_per_second"] = benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_AdjacentEdgesPass)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_AdjacentEdgesThresholdTyped(benchmark::State& state) {
    const int n = int(state.range(0));
    Run run(n);
    hx::user()
        .select({run.faces[0], run.faces[1]})
        .press("OK")
        .inspect([&] {
            DLG_cb_data_s* dialog = &hx::mt_detail::registry().open.back()->handle;
            brevel::bench::empty_journal();
            double threshold = 0.01;
            for (auto _ : state) {
                threshold = threshold > 0.08 ? 0.01 : threshold + 0.01;
                QJUI_value_cb_s value{};
                value.item_index = 2;  // the distance threshold
                value.real = threshold;
                DEVCHK_ee_value_cb(dialog, &DEVCHK__report_options(), &value);
                brevel::bench::report_host_calls(state);
            }
            state.counters["edges"] = double(n);
        })
        .press("Cancel");
    DEVCHK_ee_dialog();
}
BENCHMARK(BM_AdjacentEdgesThresholdTyped)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
