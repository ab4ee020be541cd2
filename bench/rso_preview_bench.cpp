// Rough Offset's section preview on a sheet of 10, 100 and 1000 faces, in
// the open dialog: "Show Section Preview" switched on gathers the record,
// the host makes the section points, which are put to sleep, shown and
// deleted again; switched off, the temporary display goes. One event is one
// switch on and off; the timing covers only the switches, not the picks and
// the dialog around them. Goal: host calls flat in the faces.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_support.h"
#include "hxentity/entity.h"
#include "hxpartdoc/part.h"
#include "hxsteps/ui_steps.h"
#include "sheet_editing/rso_ui.h"
#include "standin/host_state.h"
#include "standin/scripted_user.h"

namespace {

constexpr int kStepsItem = 0;
constexpr int kSwitches = 10;  // on and off, per dialog

void BM_RoughOffsetSectionPreview(benchmark::State& state) {
    hx::reset_host();
    const tag_t part = hx::part::create_part("rso");
    hx::part::set_work_part(part);
    const tag_t sheet = hx::entity::create_body(part, true, static_cast<int>(state.range(0)));
    const std::vector<tag_t> faces = hx::entity::find(sheet)->faces;
    double calls = 0;
    int result = UI_STEPS_CANCEL;
    for (auto _ : state) {
        state.PauseTiming();
        hx::user()
            .select(faces)
            .set(kStepsItem, "1")
            .choose("Surface Generation Method", {"Through Curves"})
            .inspect([&] {
                brevel::bench::empty_journal();
                state.ResumeTiming();
            });
        for (int i = 0; i < 2 * kSwitches; ++i) hx::user().press("Show Section Preview");
        hx::user()
            .inspect([&] {
                state.PauseTiming();
                calls = brevel::bench::host_calls();
            })
            .press("Cancel");
        Norvik::UICOMP_rough_offset component;
        result = RSO_UI_create(&component);
        brevel::bench::empty_journal();
        state.ResumeTiming();
    }
    if (result != UI_STEPS_CANCEL) state.SkipWithError("the dialog did not end with Cancel");
    state.counters["host_calls_per_event"] = calls / kSwitches;
    state.SetItemsProcessed(state.iterations() * kSwitches);
    hx::reset_host();
}
BENCHMARK(BM_RoughOffsetSectionPreview)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
