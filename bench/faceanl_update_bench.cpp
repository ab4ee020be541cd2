// Face Analysis on many faces: an Apply after a range edit with 10^2 to 10^4
// faces showing the analysis and selected, and a pick in Reverse Normals
// over as many analysed faces. The range reaches the display through the
// host's data range and legend, so the Apply's display update hands the host
// only the faces that join or leave the analysis (none here): its host calls
// do not grow with the faces; the snapshot it compares with is the settings
// record, never the faces. A pick looks the face up among the analysed ones
// without the host, so its host calls do not grow with the faces either.
#include <benchmark/benchmark.h>

#include "analysis/faceanl_layout.h"
#include "analysis/ui_faceanl.h"
#include "bench_support.h"
#include "hxdialog/git.h"
#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "hxpartdoc/part.h"
#include "standin/host_state.h"
#include "standin/scripted_user.h"

namespace {

// A sheet of n faces, all showing the analysis and selected in the run.
struct Run {
    UI_FA__data_ui_t record;
    std::vector<tag_t> faces;

    explicit Run(int n) {
        hx::reset_host();
        const tag_t part = hx::part::create_part("panel");
        hx::part::set_work_part(part);
        faces = hx::entity::find(hx::entity::create_body(part, true, n))->faces;
        for (tag_t face : faces) ES_write_srfanl(face, true);
        record.type = UI_FA_RADIUS;
        UI_FACEANL__init_face_data(&record);
        UI_FACEANL__init_selection(&record);
    }
    ~Run() {
        UI_FACEANL__free_object_list(&UI_FACEANL__module().analysed);
        hx::reset_host();
    }
};

void BM_FaceAnalysisApplyAfterRangeEdit(benchmark::State& state) {
    Run run(int(state.range(0)));
    FaceAnalysisLayout layout;
    hx::user()
        .inspect([&] {
            brevel::bench::empty_journal();
            double radius = 2.0;
            for (auto _ : state) {
                radius = radius > 4.0 ? 2.0 : radius + 0.5;
                UI_FACEANL__edit_min_datarange(radius);
                UI_FACEANL__apply_edits(layout.dialog, &run.record, true);
                brevel::bench::report_host_calls(state);
            }
            state.counters["faces"] = double(run.faces.size());
        })
        .press("OK");
    layout.run();
}
BENCHMARK(BM_FaceAnalysisApplyAfterRangeEdit)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ReverseNormalsPick(benchmark::State& state) {
    Run run(int(state.range(0)));
    const tag_t face = run.faces[run.faces.size() / 2];
    hx::user()
        .inspect([&] {
            brevel::bench::empty_journal();
            for (auto _ : state) {
                hx::PickAction pick;
                pick.object = face;
                hx::gesture::perform(pick);
                brevel::bench::report_host_calls(state);
            }
        })
        .press("OK");
    UI_FACEANL__reverse_face_normals(&run.record);
}
BENCHMARK(BM_ReverseNormalsPick)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
