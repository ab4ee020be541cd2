// Refit Face on a face of 50 x 50 poles, the stand-in answering the refit:
// one preview update after a degree change (BM_RefitPreviewAfterDegree), the
// animation running. One iteration is one change; only the update is timed
// (manual time). Goal: at most 16 ms per update.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench_support.h"
#include "earlier_release/surfaces/refit_ui_dlg.h"
#include "hxdialog/git.h"
#include "hxdialog/sel.h"
#include "hxentity/entity.h"
#include "hxmodel/bs_face_edit.h"
#include "hxpartdoc/part.h"
#include "standin/host_state.h"

namespace {

using Clock = std::chrono::steady_clock;

// Owns the whole set-up for one run. The record in data points at the sibling members selection
// and settings, so the object must stay where it was built: a copy's record would still point into
// the first object.
struct Refit {
    QJUI_selection_s selection{};
    REFIT_UI_settings_t settings;
    REFIT_UI_data_t data;

    explicit Refit(int n) {
        hx::reset_host();
        const tag_t part = hx::part::create_part("plate");
        hx::part::set_work_part(part);
        const tag_t face = hx::entity::find(hx::entity::create_body(part, true, 1))->faces.front();
        std::vector<double> poles;
        // Each pole takes four doubles, x, y, z and a constant 1.0, with i running fastest; n = 50
        // gives 10,000 values.
        poles.reserve(static_cast<std::size_t>(4 * n * n));
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) poles.insert(poles.end(), {double(i), double(j), 0.0, 1.0});
        BSURF_DATA* surface = nullptr;
        BSURF_create(n, n, 4, 4, nullptr, nullptr, poles.data(), false, false, &surface);
        hx::geom::bind_face_surface(face, surface);
        ev4350(surface);
        data.selection = &selection;
        data.settings = &settings;
        REFIT_UI_init_client_data(&data);
        GIT_init_context(&selection, &data);
        REFIT_UI_load_face(&data, face);
        settings.preview = 1;
        REFIT_UI_begin_animation(&data);
        // Emptied last, so that the journal starts without the calls made by the set-up above.
        brevel::bench::empty_journal();
    }
    // Undoes the constructor in reverse: the animation ends while its record still exists, and the
    // host is reset last.
    ~Refit() {
        REFIT_UI_end_animation(&data);
        REFIT_UI_release(&data);
        hx::reset_host();
    }
};

void BM_RefitPreviewAfterDegree(benchmark::State& state) {
    Refit refit(static_cast<int>(state.range(0)));
    const double calls = brevel::bench::host_calls();
    int updates = 0;
    for (auto _ : state) {
        // Whatever the starting degree, each pass sets a different one from the last (3 gives 5,
        // 3, 5), so no update runs on unchanged settings.
        refit.settings.u_degree = refit.settings.u_degree == 3 ? 5 : 3;
        const auto start = Clock::now();
        REFIT_UI_preview(&refit.data, nullptr);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        ++updates;
    }
    // An average over the loop; the fixed 20 iterations keep the divisor above zero.
    state.counters["host_calls_per_event"] = (brevel::bench::host_calls() - calls) / updates;
}

BENCHMARK(BM_RefitPreviewAfterDegree)->Arg(50)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
