// The N-sided crown drag's control-vertex callback on a 50 x 50-pole crown
// shown in an assembly occurrence: each call scales the crown through the
// host, moves the new poles into the occurrence and swaps them into the
// live surface. Goal: a call well under a millisecond.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_support.h"
#include "hxentity/entity.h"
#include "hxeval/bsurf.h"
#include "hxfeature/frec.h"
#include "hxmodel/bs_builders.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodel/nsidecrown.h"
#include "hxpartdoc/part.h"
#include "sheet_editing/nsidecrown_drag.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"

namespace {

constexpr int kPoles = 50;

BSURF_DATA* grid() {
    std::vector<double> poles;
    for (int j = 0; j < kPoles; ++j)
        for (int i = 0; i < kPoles; ++i) poles.insert(poles.end(), {2.0 * i, 2.0 * j, 0.0, 2.0});
    BSURF_DATA* s = nullptr;
    BSURF_create(kPoles, kPoles, 4, 4, nullptr, nullptr, poles.data(), false, false, &s);
    return s;
}

void BM_NsidecrownControlVertexCallback(benchmark::State& state) {
    const tag_t part = hx::part::create_part("crown", PART_UNITS_MM);
    hx::part::set_work_part(part);
    const tag_t assembly = hx::part::create_part("assembly", PART_UNITS_MM);
    const double quarter[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    const double shift[3] = {10, 0, 0};
    const tag_t occurrence = hx::part::create_occurrence(assembly, part, quarter, shift);
    const tag_t sheet = hx::entity::create_body(part, true, 1);
    const tag_t face = hx::entity::find(sheet)->faces.at(0);
    BSURF_DATA* s = grid();
    hx::geom::bind_face_surface(face, s);
    hx::geom::program_result_surface("BSRF_scale_n_side_bsf", s);
    hx::crown::Stored stored;
    stored.integers = {1, 0, 0, 1, 1, 0, 0, 0};
    const tag_t feature = hx::crown::create_feature(part, sheet, stored);
    hx::program("CONTEXT_ask_work_occ").returns(occurrence);
    hx::program("OCC_find_occurrence").returns(occurrence);

    // The callback works on the drag's state, so it is timed while the drag
    // loop waits for the designer.
    hx::user().inspect([&] {
        double values[7] = {0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5};
        for (auto _ : state) {
            int failed = 0;
            values[2] = values[2] < 0.9 ? values[2] + 0.01 : 0.1;
            NSIDECROWN_drag_cverts_CB_t(values, nullptr, s, &failed);
            benchmark::DoNotOptimize(failed);
            brevel::bench::report_host_calls(state);
        }
    });
    hx::user().press("Cancel");
    NSIDECROWN_drag(hx::feature::record(feature), 1);
    ev4350(s);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NsidecrownControlVertexCallback)->Unit(benchmark::kMicrosecond);

}  // namespace
