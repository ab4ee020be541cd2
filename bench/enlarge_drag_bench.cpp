// The enlarge drag's control-vertex callback on a 50 x 50-pole face shown in
// an assembly occurrence: each call enlarges the working surface through the
// host and moves the new poles into the occurrence. Goal: a call well under
// a millisecond.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "bench_support.h"
#include "hxentity/entity.h"
#include "hxentity/topology.h"
#include "hxeval/bsurf.h"
#include "hxfeature/frec.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodel/ssextend.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "sheet_editing/enlarge_drag.h"
#include "standin/host_call.h"

namespace {

constexpr int kPoles = 50;

void BM_EnlargeControlVertexCallback(benchmark::State& state) {
    const tag_t part = hx::part::create_part("enlarge", PART_UNITS_MM);
    hx::part::set_work_part(part);
    const tag_t assembly = hx::part::create_part("assembly", PART_UNITS_MM);
    const double quarter[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    const double shift[3] = {10, 0, 0};
    const tag_t occurrence = hx::part::create_occurrence(assembly, part, quarter, shift);
    const tag_t sheet = hx::topology::create_grid(part, 1, 1);
    const tag_t face = hx::entity::find(sheet)->faces.at(0);
    std::vector<double> poles;
    for (int j = 0; j < kPoles; ++j)
        for (int i = 0; i < kPoles; ++i) poles.insert(poles.end(), {2.0 * i, 2.0 * j, 0.0, 2.0});
    BSURF_DATA* s = nullptr;
    BSURF_create(kPoles, kPoles, 4, 4, nullptr, nullptr, poles.data(), false, false, &s);
    hx::geom::bind_face_surface(face, s);
    ev4350(s);

    hx::ssextend::Record record;
    record.face = face;
    record.form = 2;
    const char* formulas[5] = {"10", "10", "10", "10", "0.01"};
    for (int i = 0; i < 5; ++i)
        record.exps[static_cast<std::size_t>(i)] = hx::exp::create(part, "p" + std::to_string(i), formulas[i]);
    const tag_t feature = hx::ssextend::create_enlarge(part, record);
    hx::program("CONTEXT_ask_work_occ").returns(occurrence);
    hx::program("OCC_find_occurrence").returns(occurrence);

    BS_DRAG_client_s client{};
    BS_DRAG_surface_s display{};
    BS_DRAG_animate_s animate{&client, &display, nullptr, nullptr};
    int version = 0;
    ENLARGE_drag_prepare(&animate, hx::feature::record(feature), record.exps.data(), 1, &version);

    double percentages[4] = {10, 20, 30, 40};
    for (auto _ : state) {
        int error = 0;
        percentages[0] = percentages[0] < 90 ? percentages[0] + 1 : 10;
        ENLARGE_drag_cverts_CB_t(percentages, &client, display.surface->bsurf, &error);
        benchmark::DoNotOptimize(error);
        brevel::bench::report_host_calls(state);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EnlargeControlVertexCallback)->Unit(benchmark::kMicrosecond);

}  // namespace
