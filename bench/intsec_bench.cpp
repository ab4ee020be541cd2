// Section curves: the object list of an associative section over 10 bodies
// of 5,000 faces each and 1,000 of their faces picked as well. Bodies
// qualify on their first labelled face, and each picked face is looked up
// against the listed bodies once; nothing walks the bodies per picked face.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_support.h"
#include "curves/intsec_steps.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxmodelgeom/intsec_parms.h"
#include "hxpartdoc/part.h"
#include "standin/host_state.h"

namespace {

struct Scene {
    std::vector<tag_t> selected;
    Norvik::FEATURE_RECORD* edited = nullptr;
};

Scene make_scene(int bodies, int faces_per_body, int picked_faces) {
    hx::reset_host();
    const tag_t part = hx::part::create_part("sections");
    hx::part::set_work_part(part);
    Scene s;
    std::vector<tag_t> faces;
    for (int b = 0; b < bodies; ++b) {
        const tag_t body = hx::entity::create_body(part, false, faces_per_body);
        hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "Block", {body}});
        s.selected.push_back(body);
        const auto& body_faces = hx::entity::find(body)->faces;
        faces.insert(faces.end(), body_faces.begin(), body_faces.end());
    }
    const tag_t edited = hx::feature::create_feature(part, {Norvik::INTSEC_parmsClassId, "Section Curve", {}});
    s.edited = hx::feature::record(edited);
    for (int i = 0; i < picked_faces; ++i) s.selected.push_back(faces[(i * 7919u) % faces.size()]);
    return s;
}

void BM_IntsecAssociativeObjects(benchmark::State& state) {
    const Scene scene = make_scene(10, 5000, 1000);
    const bool editing = state.range(0) != 0;
    for (auto _ : state) {
        brevel::curves::intsec::AssociativeObjects list;
        const int error = brevel::curves::intsec::associative_objects(
            editing ? scene.edited : nullptr, scene.selected.data(), static_cast<int>(scene.selected.size()), &list);
        benchmark::DoNotOptimize(error);
        benchmark::DoNotOptimize(list.objects.data());
        brevel::bench::report_host_calls(state);
    }
    hx::reset_host();
}
BENCHMARK(BM_IntsecAssociativeObjects)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
