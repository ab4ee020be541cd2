// Reflection events of the Face Analysis dialog with 10^2 to 10^4 faces
// showing the analysis: a reflection-line setting (the number of lines and
// the limits it imposes on thickness and orientation) works on the dialog's
// cache and a few items, so its host calls stay the same whatever the face
// count; the movement slider writes the record at once and redraws the
// selected faces, so its host calls grow by the same number per face.
#include <benchmark/benchmark.h>

#include "analysis/ui_faceanl.h"
#include "analysis/ui_faceanl_refl.h"
#include "bench_support.h"
#include "hxcore/environment.h"
#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "hxpartdoc/part.h"
#include "standin/host_state.h"
#include "standin/scripted_user.h"

namespace {

// A sheet of n faces that all show the analysis; runs `events` inside an
// open Reflection dialog, then cancels it.
void in_reflection_dialog(int n, const std::function<void(DLG_cb_data_s*)>& events) {
    hx::reset_host();
    const tag_t part = hx::part::create_part("panel");
    hx::part::set_work_part(part);
    hx::set_environment("QJOV_REFL_IMAGE_DIR", "img/");
    for (tag_t face : hx::entity::find(hx::entity::create_body(part, true, n))->faces) ES_write_srfanl(face, true);
    hx::user().inspect([&] { events(UI_FACEANL__open_dialog()); }).press("Cancel");
    UI_FACEANL_create_dialog(UI_FA_REFLECTION);
    UI_FACEANL__free_object_list(&UI_FACEANL__module().analysed);
    hx::reset_host();
}

void BM_ReflectionLineCountEvent(benchmark::State& state) {
    const int faces = int(state.range(0));
    in_reflection_dialog(faces, [&](DLG_cb_data_s* dialog) {
        brevel::bench::empty_journal();
        int option = 0;
        for (auto _ : state) {
            option = (option + 1) % 9;
            UI_FACEANL__edit_num_refl_lines(option, dialog);
            brevel::bench::report_host_calls(state);
        }
        state.counters["faces"] = faces;
    });
}
BENCHMARK(BM_ReflectionLineCountEvent)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_MoveImageEvent(benchmark::State& state) {
    const int faces = int(state.range(0));
    in_reflection_dialog(faces, [&](DLG_cb_data_s* dialog) {
        brevel::bench::empty_journal();
        double amount = 0.0;
        for (auto _ : state) {
            amount = amount >= 100.0 ? -100.0 : amount + 10.0;
            UI_FACEANL__move_refl_image(amount, dialog);
            brevel::bench::report_host_calls(state);
        }
        state.counters["faces"] = faces;
    });
}
BENCHMARK(BM_MoveImageEvent)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
