// Hollow with the filter "All in Body" on a solid of 10^2, 10^3 and 10^4
// faces: one pick in the offset step brings every other face with a list
// line each (BM_HollowAllInBodyPick), and OK maps every line back to its
// face by its tag and hands the offset list over (BM_HollowAllInBodyOk).
// One iteration is one run of the dialog on a fresh model; only the
// measured event is timed (manual time). Goal: both near-linear in the faces.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench_support.h"
#include "earlier_release/solids/hollow_ui.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxfeature/parms_classes.h"
#include "hxpartdoc/part.h"
#include "standin/host_state.h"
#include "standin/scripted_user.h"

namespace {

using Clock = std::chrono::steady_clock;

// Time and host calls of one event.
struct Event {
    double seconds = 0;
    double calls = 0;
};

// Starts measuring an event when run, ends it when `finish` runs.
class EventMeter {
public:
    void start() {
        calls_ = brevel::bench::host_calls();
        start_ = Clock::now();
    }
    void finish(Event& event) const {
        event.seconds = std::chrono::duration<double>(Clock::now() - start_).count();
        event.calls = brevel::bench::host_calls() - calls_;
    }

private:
    Clock::time_point start_;
    double calls_ = 0;
};

struct HollowRun {
    Event pick;
    Event ok;
    bool made = false;
};

// A fresh model with a solid of `faces` faces; the pierced face is the
// first, the picked one the second. Face mode, "All in Body" in the offset
// step, one pick, OK.
HollowRun run_all_in_body(int faces) {
    hx::reset_host();
    const tag_t part = hx::part::create_part("shell");
    hx::part::set_work_part(part);
    const tag_t body = hx::entity::create_body(part, false, faces);
    hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "Block", {body}});
    const auto& body_faces = hx::entity::find(body)->faces;
    brevel::bench::empty_journal();

    HollowRun run;
    EventMeter meter;
    hx::user()
        .select({body_faces[0]})
        .set("Hollow", "1")
        .set(9, "2")  // "Filter": "All in Body"
        .inspect([&] { meter.start(); })
        .select({body_faces[1]})
        .inspect([&] {
            meter.finish(run.pick);
            meter.start();
        })
        .press("OK");
    UICOMP_hollow_s component;
    run.made = UI_HOLLOW_create_menu(&component) == -2;
    meter.finish(run.ok);
    return run;
}

template <Event HollowRun::*measured>
void measure(benchmark::State& state) {
    const int faces = static_cast<int>(state.range(0));
    double calls = 0;
    bool made = true;
    for (auto _ : state) {
        const HollowRun run = run_all_in_body(faces);
        state.SetIterationTime((run.*measured).seconds);
        calls = (run.*measured).calls;
        made = made && run.made;
    }
    hx::reset_host();
    if (!made) state.SkipWithError("the hollow was not made");
    state.counters["host_calls_per_event"] = calls;
    state.SetComplexityN(faces);
}

void BM_HollowAllInBodyPick(benchmark::State& state) { measure<&HollowRun::pick>(state); }
void BM_HollowAllInBodyOk(benchmark::State& state) { measure<&HollowRun::ok>(state); }
BENCHMARK(BM_HollowAllInBodyPick)->RangeMultiplier(10)->Range(100, 10'000)->Iterations(3)->UseManualTime()->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HollowAllInBodyOk)->RangeMultiplier(10)->Range(100, 10'000)->Iterations(3)->UseManualTime()->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace
