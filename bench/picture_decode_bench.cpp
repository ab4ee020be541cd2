// Decoding a preview picture of N polylines (the visual editor redraws its
// picture on every expose, the library browser decodes sixteen per page).
// One iteration decodes the file into host blocks and frees them. Goal: time
// linear in N, host calls per decoded primitive flat (one decode call and
// one free call per picture, whatever N).
#include <benchmark/benchmark.h>

#include <string>

#include "bench_support.h"
#include "hxcore/file_root.h"
#include "hxgraphics/cgm_picture.h"
#include "hxmodel/udfs_picture.h"
#include "standin/host_state.h"

namespace {

void write_picture(int polylines) {
    hx::picture::Picture p;
    p.polylines.resize(static_cast<std::size_t>(polylines));
    for (int i = 0; i < polylines; ++i)
        p.polylines[static_cast<std::size_t>(i)].points = {{double(i), 0}, {double(i), 1}, {double(i) + 1, 1}};
    p.texts = {{0, 0, 0.5, "Length"}};
    std::string path;
    hx::files::resolve("bench.cgm", &path);
    hx::picture::write(path, p);
}

void BM_PictureDecode(benchmark::State& state) {
    hx::reset_host();
    write_picture(static_cast<int>(state.range(0)));
    brevel::bench::empty_journal();
    for (auto _ : state) {
        VISED_cgm_t* picture = nullptr;
        benchmark::DoNotOptimize(UDFS_decode_cgm("bench.cgm", nullptr, &picture));
        UDFS_free_cgm_data(picture);
        // Per decoded primitive: the polylines and the one text.
        brevel::bench::report_host_calls(state, double(state.range(0) + 1));
    }
    state.SetComplexityN(state.range(0));
    hx::reset_host();
}
BENCHMARK(BM_PictureDecode)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
