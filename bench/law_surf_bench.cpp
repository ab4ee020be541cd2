// One height-drag event of the law surface dialog with 100, 1,000 and 3,000
// faces to shape in 100 face groups: the preview the event runs, which lets
// go of the last shaped facet copies and shapes new copies of the faces'
// facets. The face groups are the normal cones' and are not walked by the
// event. A drag of 100, 650 and 1,300 events at 100 faces shows whether an
// event grows with the events before it: the mean time of its first and of
// its last 50 events must be alike.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench_support.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxmodelgeom/law_surf.h"
#include "hxpartdoc/part.h"
#include "standin/host_state.h"
#include "surfaces_from_curves/law_surf_parts.h"
#include "surfaces_from_curves/law_surf_ui.h"

namespace {

// A fresh host with n faces in 100 bodies, their facets made, and the law
// surface record the dialog drags.
class DragScene {
public:
    explicit DragScene(int n_faces) {
        hx::reset_host();
        constexpr int kGroups = 100;
        const tag_t part = hx::part::create_part("crown", PART_UNITS_MM);
        hx::part::set_work_part(part);
        for (int g = 0; g < kGroups; ++g)
            for (tag_t f : hx::entity::find(hx::entity::create_body(part, true, n_faces / kGroups))->faces)
                faces_.push_back(f);
        record.faces = faces_.data();
        record.n_faces = static_cast<int>(faces_.size());
        record.region.distance_tolerance = 0.01;
        record.enable_preview = 1;
        LAW_SURF_create_facets(&record, record.region.distance_tolerance);
        for (int g = 0; g < kGroups; ++g) groups_.push_back(&faces_[static_cast<std::size_t>(g * (n_faces / kGroups))]);
        record.face_groups = groups_.data();
        record.n_face_groups = kGroups;
        brevel::bench::empty_journal();
    }
    ~DragScene() {
        record.face_groups = nullptr;
        record.n_face_groups = 0;
        law_surf::free_facets(&record);
        hx::reset_host();
    }
    DragScene(const DragScene&) = delete;
    DragScene& operator=(const DragScene&) = delete;

    // One height-drag event.
    void drag() {
        record.height += 0.01;
        benchmark::DoNotOptimize(law_surf::preview(&record));
    }

    LAW_SURF_s record{};

private:
    std::vector<tag_t> faces_;
    std::vector<tag_t*> groups_;
};

void BM_LawSurfaceHeightDragEvent(benchmark::State& state) {
    DragScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        scene.drag();
        brevel::bench::report_host_calls(state);
    }
}
BENCHMARK(BM_LawSurfaceHeightDragEvent)->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

// A whole drag of N events at 100 faces, as the dialog runs it: nothing
// between the events flushes what each preview logged for deletion. The
// counters are the mean wall time of the first and of the
// last 50 events; the journal is emptied between events outside them.
void BM_LawSurfaceHeightDragRun(benchmark::State& state) {
    const int events = static_cast<int>(state.range(0));
    constexpr int kWindow = 50;
    for (auto _ : state) {
        state.PauseTiming();
        DragScene scene(100);
        double first_ms = 0, last_ms = 0, calls = 0;
        for (int i = 0; i < events; ++i) {
            const auto start = std::chrono::steady_clock::now();
            scene.drag();
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            if (i < kWindow) first_ms += ms / kWindow;
            if (i >= events - kWindow) last_ms += ms / kWindow;
            calls += brevel::bench::host_calls();
            brevel::bench::empty_journal();
        }
        state.counters["first_50_events_ms"] = first_ms;
        state.counters["last_50_events_ms"] = last_ms;
        state.counters["host_calls_per_event"] = calls / events;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LawSurfaceHeightDragRun)->Arg(100)->Arg(650)->Arg(1300)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
