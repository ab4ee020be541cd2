// R-Odid drags on surfaces of n x n poles (50, 100, 224): one drag-continue
// event as the host delivers it to the engine's gesture callback, timed
// alone (manual time) with its host calls.
//  - BM_XfmDragContinueTwentyFaces: 20 faces edited, one pole of each
//    selected, a mode-0 drag of the first face's pole moving all 20.
//  - BM_XfmDragContinueKeepContinuity: one face, Keep Continuity on with G1
//    at all four sides, a drag of a pole in the G1 handle mode.
//  - BM_XfmDragContinueFalloff, BM_XfmDragContinueProportional: one face, a
//    drag of a pole with Falloff, or Proportional Movement, on.
// Second argument 1: the stand-in's redisplay answers at once, so that the
// time is the library's share (the stand-in redraws every handle of a
// redisplayed object, linear in its poles, as the host redraws it).
// Goal: at most 16 ms per event, host calls per event flat in the poles.
// Beside the wall time of an event (the benchmark's time), the counter
// cpu_ms_per_event gives the thread's CPU time of it.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <vector>

#include "bench_support.h"
#include "earlier_release/freeform/xfm_ui_ops.h"
#include "earlier_release/freeform/xfm_ui_options.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodel/xfm_object.h"
#include "hxpartdoc/part.h"
#include "hxsteps/curve_ui.h"
#include "hxundo/undo.h"
#include "standin/host_state.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr tag_t kFirstFace = 4343;
constexpr int kMotions = 8;

double thread_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// What the drag-continue events of one drag cost.
struct ContinueEvents {
    double seconds = 0;
    double cpu_seconds = 0;
    double calls = 0;
    int events = 0;
};
ContinueEvents& measured() {
    static ContinueEvents events;
    return events;
}

// The engine's gesture callback, with each drag-continue event measured.
int measuring_gesture_cb(void* client_data, QJUI_selection_s* selection) {
    if (SEL_ask_gesture(selection) != GIT_GESTURE_DRAG) return XFM_gesture_cb(client_data, selection);
    const double calls = brevel::bench::host_calls();
    const double cpu_start = thread_cpu_seconds();
    const Clock::time_point start = Clock::now();
    const int answer = XFM_gesture_cb(client_data, selection);
    ContinueEvents& m = measured();
    m.seconds += std::chrono::duration<double>(Clock::now() - start).count();
    m.cpu_seconds += thread_cpu_seconds() - cpu_start;
    m.calls += brevel::bench::host_calls() - calls;
    ++m.events;
    return answer;
}

// How a drag spreads over the neighbouring poles.
enum class Spread { none, falloff, proportional };

// A session over `faces` edit objects of n x n-pole faces, started, with
// one pole of each selected and a gesture context on the engine.
struct Session {
    XFM_DATA_s data{};
    QJUI_selection_s selection{};

    Session(int faces, int n, bool keep_continuity, Spread spread) {
        hx::reset_host();
        hx::part::set_work_part(hx::part::create_part("bench.prt"));
        XFM__init_all_schemas();
        XFM_SETTINGS_s* s = XFM_ask_settings();
        *s = XFM_SETTINGS_s{};
        s->direction = 1;
        s->keep_continuity = keep_continuity;
        s->kc_umin = s->kc_umax = s->kc_vmin = s->kc_vmax = 2;
        s->falloff = spread == Spread::falloff;
        s->prop_move = spread == Spread::proportional;
        data.settings = s;
        data.n_objects = faces;
        data.objects = static_cast<XFM_s**>(SM_alloc_persistent(sizeof(XFM_s*) * static_cast<std::size_t>(faces)));
        for (int f = 0; f < faces; ++f) {
            BSURF_DATA* surface = brevel::bench::lifted_grid(n, 0.1 * f);
            hx::geom::bind_face_surface(kFirstFace + f, surface);
            ev4350(surface);
            XFM_create_s context{kFirstFace + f, 0, nullptr};
            data.objects[f] = reinterpret_cast<XFM_s*>(OM_ask_class_descriptor(XSPL_c)->create(XSPL_c, &context));
        }
        xfm_data_re_init(&data);
        xfm_start(&data);
        data.n_marks = 1;
        data.session_mark = UNDO_QJ_set_mark(UNDO_QJ_visible, XFM_MARK_NAME);
        data.selection = &selection;
        GIT_init_context(&selection, &data);
        GIT_register_gesture_cb(&selection, measuring_gesture_cb);
        GIT_register_drag_filter_cb(&selection, XFM_drag_filter, &data);
        if (keep_continuity) XFM_edit_constraint_fun(&data);
        data.falloff_on = spread == Spread::falloff;
        data.prop_on = spread == Spread::proportional;
        for (int f = 0; f < faces; ++f) hx::xfm::select_poles(data.objects[f], {n + 1});
    }
    ~Session() {
        hx::gesture::forget(&selection);
        CURVE_UI_local_update_end(data.n_objects, data.display_data);
        xfm_data_free(&data);
        SM_free(data.objects);
        hx::reset_host();
    }
    // Drags the selected pole of the first face through kMotions positions.
    void drag() {
        XFM_s* o = data.objects[0];
        int counts[2] = {0, 0};
        XFM_ask_methods(o)->ask_pole_counts(o, counts);
        hx::DragAction a;
        a.object = XFM_PNT_ask_display(XFM_ask_methods(o)->ask_pole_handles(o)[counts[0] + 1]);
        a.path.push_back({1, 1});
        for (int k = 1; k <= kMotions; ++k) a.path.push_back({1 + 0.01 * k, 1 + 0.02 * k});
        a.path.push_back(a.path.back());
        hx::gesture::perform(a);
    }
};

void measure(benchmark::State& state, int faces, bool keep_continuity, Spread spread = Spread::none) {
    const int n = static_cast<int>(state.range(0));
    const bool library_share = state.range(1) != 0;
    double calls_per_event = 0, cpu_ms_per_event = 0;
    for (auto _ : state) {
        // Only the events are timed (manual time): the set-up is not.
        Session session(faces, n, keep_continuity, spread);
        if (library_share) hx::xfm::program(nullptr, "redisplay").returns(0);
        measured() = ContinueEvents{};
        session.drag();
        const ContinueEvents& m = measured();
        if (m.events == 0) {
            state.SkipWithError("no drag-continue event reached the engine");
            break;
        }
        state.SetIterationTime(m.seconds / m.events);
        calls_per_event = m.calls / m.events;
        cpu_ms_per_event = 1e3 * m.cpu_seconds / m.events;
    }
    state.counters["host_calls_per_event"] = calls_per_event;
    state.counters["cpu_ms_per_event"] = cpu_ms_per_event;
    state.SetComplexityN(static_cast<benchmark::IterationCount>(n) * n);
}

void BM_XfmDragContinueTwentyFaces(benchmark::State& state) { measure(state, 20, false); }
void BM_XfmDragContinueKeepContinuity(benchmark::State& state) { measure(state, 1, true); }
void BM_XfmDragContinueFalloff(benchmark::State& state) { measure(state, 1, false, Spread::falloff); }
void BM_XfmDragContinueProportional(benchmark::State& state) { measure(state, 1, false, Spread::proportional); }
BENCHMARK(BM_XfmDragContinueTwentyFaces)
    ->ArgsProduct({{50, 100, 224}, {0, 1}})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XfmDragContinueKeepContinuity)
    ->ArgsProduct({{50, 100, 224}, {0, 1}})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XfmDragContinueFalloff)
    ->ArgsProduct({{50, 100, 224}, {0, 1}})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XfmDragContinueProportional)
    ->ArgsProduct({{50, 100, 224}, {0, 1}})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
