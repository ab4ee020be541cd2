// Shape by Template: one step of a percentage drag reshapes every listed
// spline. Here 20 splines of 1,000 poles each, blended with a template of
// the same knots; each step copies, maps and blends every spline once.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench_support.h"
#include "curves/bc_deform.h"
#include "hxeval/curve_record.h"
#include "hxpartdoc/part.h"
#include "standin/host_state.h"

namespace {

namespace bcd = brevel::curves::bc_deform;

BCURVE_DATA* wave(int n_poles, double height, double phase) {
    std::vector<double> poles;
    for (int i = 0; i < n_poles; ++i) {
        const double x = 10.0 * i / (n_poles - 1);
        poles.insert(poles.end(), {x, height * std::sin(x + phase), 0.0, 1.0});
    }
    BCURVE_DATA* c = nullptr;
    BCURVE_create(n_poles, 4, nullptr, poles.data(), false, &c);
    return c;
}

struct Drag {
    std::vector<bcd::ShapedSpline> list;
    BCURVE_DATA* templ = nullptr;

    Drag(int splines, int poles) {
        hx::reset_host();
        const tag_t part = hx::part::create_part("shapes");
        hx::part::set_work_part(part);
        templ = wave(poles, 2.0, 0.0);
        for (int s = 0; s < splines; ++s) {
            bcd::ShapedSpline entry;
            entry.data = wave(poles, 0.5, 0.1 * s);
            k0990c(entry.data, &entry.working_copy);
            list.push_back(entry);
        }
    }
    ~Drag() {
        for (bcd::ShapedSpline& e : list) {
            BCURVE_free(e.data);
            BCURVE_free(e.shaped);
        }
        BCURVE_free(templ);
        hx::reset_host();
    }
};

void BM_PercentageDragStep(benchmark::State& state) {
    Drag drag(20, 1000);
    double percent = 0;
    for (auto _ : state) {
        percent = percent >= 100 ? 0 : percent + 1;
        bcd::blend_list(drag.list, drag.templ, percent * 0.01, false);
        brevel::bench::report_host_calls(state);
    }
}
BENCHMARK(BM_PercentageDragStep)->Unit(benchmark::kMillisecond);

}  // namespace
