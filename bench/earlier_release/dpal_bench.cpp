// The alignment point editor on 150 sections with 10 or 30 sets (the
// argument): each event timed alone (manual time) with its host calls, as
// the host delivers it to the editor's gesture callback.
//  - BM_DpalDragStep: one drag-position event of a middle set's handle on
//    the first section (its handle, its set's polyline and the "Parameter"
//    field follow).
//  - BM_DpalAddSet: one snapped pick on the first section that adds a set
//    on every section (taken back outside the timing).
// Goal: at most 16 ms per event, host calls per event flat in the sets.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench_support.h"
#include "brevel_release.h"
#include "earlier_release/surfaces/dpal_client.h"
#include "earlier_release/surfaces/dpal_internal.h"
#include "hxdialog/git.h"
#include "hxentity/entity.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "hxsteps/sc_collector.h"
#include "standin/host_state.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSections = 150;
constexpr int kMotions = 8;
constexpr double kLength = 100;

struct Measured {
    int gesture = 0;  // the gesture timed
    double seconds = 0, calls = 0;
    int events = 0;
};
Measured& measured() {
    static Measured m;
    return m;
}

int measuring_gesture_cb(void* data, QJUI_selection_s* selection) {
    Measured& m = measured();
    if (SEL_ask_gesture(selection) != m.gesture) return DPAL__gesture_cb(data, selection);
    const double calls = brevel::bench::host_calls();
    const Clock::time_point start = Clock::now();
    const int answer = DPAL__gesture_cb(data, selection);
    m.seconds += std::chrono::duration<double>(Clock::now() - start).count();
    m.calls += brevel::bench::host_calls() - calls;
    ++m.events;
    return answer;
}

// 150 sections x = i along y, `sets` sets spread along them, the editor
// active with the measuring callback on its context.
struct Editor {
    DPAL_client_s client{};
    std::vector<tag_t> curves;
    std::vector<SC_section*> sections;

    explicit Editor(int sets) {
        hx::reset_host();
        const tag_t part = hx::part::create_part("bench.prt");
        hx::part::set_work_part(part);
        const double tolerances[3] = {0.001, 0.001, 0.5};
        std::vector<std::vector<PNT3_s>> rows(kSections);
        for (int i = 0; i < kSections; ++i) {
            const tag_t c = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
            hx::skin::set_curve_points(c, {{double(i), 0, 0}, {double(i), kLength, 0}});
            curves.push_back(c);
            sections.push_back(hx::collectors::new_section(part, tolerances, {c}));
            auto& row = rows[static_cast<std::size_t>(i)];
            for (int k = 0; k < sets; ++k) row.push_back({double(i), y_of_set(k, sets), 0});
        }
        std::vector<PNT3_s*> pointers;
        for (auto& row : rows) pointers.push_back(row.data());
        DPAL_init(&client);
        DPAL__load(&client, kSections, sections.data(), sets, pointers.data(), false);
        DPAL_activate(&client);
        GIT_register_gesture_cb(client.dpal_data->selection, measuring_gesture_cb);
        hx::journal().clear();
    }
    ~Editor() { DPAL_delete(&client); }
    static double y_of_set(int k, int sets) { return kLength * (k + 1) / (sets + 1); }
};

void report(benchmark::State& state) {
    const Measured& m = measured();
    state.counters["host_calls_per_event"] = m.events > 0 ? m.calls / m.events : 0;
    state.counters["events"] = m.events;
}

void BM_DpalDragStep(benchmark::State& state) {
    const int sets = static_cast<int>(state.range(0));
    Editor editor(sets);
    measured() = Measured{GIT_GESTURE_DRAG};
    const int middle = sets / 2;
    const double y = Editor::y_of_set(middle, sets), step = 0.1 * kLength / (sets + 1);
    for (auto _ : state) {
        Measured before = measured();
        hx::DragAction drag;
        drag.object = editor.client.dpal_data->handles[0][static_cast<std::size_t>(middle)]->object;
        drag.path.push_back({0, y, 0, true});
        for (int j = 1; j <= kMotions; ++j) drag.path.push_back({0, y + step * (j % 2 ? 1 : -1), 0, true});
        drag.path.push_back({0, y, 0, true});
        hx::gesture::perform(drag);
        const Measured& after = measured();
        state.SetIterationTime((after.seconds - before.seconds) / (after.events - before.events));
        hx::journal().clear();
        brevel::bench::settle_allocator();
    }
    report(state);
}
BENCHMARK(BM_DpalDragStep)->Arg(10)->Arg(30)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DpalAddSet(benchmark::State& state) {
    const int sets = static_cast<int>(state.range(0));
    Editor editor(sets);
    measured() = Measured{GIT_GESTURE_SNAP_POSITION};
    const double y = 0.5 * (Editor::y_of_set(0, sets) + Editor::y_of_set(1, sets));
    for (auto _ : state) {
        Measured before = measured();
        hx::PickAction pick;
        pick.object = editor.curves[0];
        pick.at = {0, y, 0, true};
        pick.snap = true;
        hx::gesture::perform(pick);
        const Measured& after = measured();
        state.SetIterationTime(after.seconds - before.seconds);
        // Taken back outside the timing: the next pick adds the same set.
        DPAL__data_s* d = editor.client.dpal_data;
        DPAL__update_current_set(d->handles[0][1]->object, false, d);
        DPAL__delete_current_set(d);
        hx::journal().clear();
        brevel::bench::settle_allocator();
    }
    report(state);
}
BENCHMARK(BM_DpalAddSet)->Arg(10)->Arg(30)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
