// Two events of a module placement that grow with the module: re-pointing
// the module part's linked features at what the placement mapped (one
// pass over 10² and 10³ links whose sources map into 10 targets, alone and
// through the module's component in an assembly), which should grow
// near-linearly, and the check the specify dialog runs after a
// target component is picked, with 100 targets, which should stay within a
// frame (16 ms). Host calls per event are reported beside the times.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_support.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/sm.h"
#include "hxcore/text.h"
#include "hxfeature/frec_relations.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/extract_link.h"
#include "hxmodel/vesko.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/part_tree.h"
#include "standin/host_state.h"
#include "support/model_builder.h"
#include "udf/udfcm_module.h"

namespace {

void BM_ModuleRelinksItsLinks(benchmark::State& state) {
    hx::reset_host();
    const int n = static_cast<int>(state.range(0));
    FixturePart targets_part("targets");
    std::vector<tag_t> targets;
    for (int i = 0; i < 10; ++i) targets.push_back(targets_part.feature(Norvik::BLOCK_PARMSClassId, "T" + std::to_string(i)));
    FixturePart module("module");
    Norvik::OM_tag_map* map = OM_create_tag_map();
    for (int i = 0; i < n; ++i) {
        const tag_t source = module.feature(Norvik::BLOCK_PARMSClassId, "S" + std::to_string(i));
        const tag_t link = module.feature(Norvik::EXTRBDY_feature_parmsClassId, "L" + std::to_string(i));
        hx::feature::set_parents(link, {source});
        OM_insert_into_tag_map(map, source, targets[static_cast<std::size_t>(i % 10)]);
    }
    brevel::bench::empty_journal();
    for (auto _ : state) {
        for (tag_t link : UDFCM__linked_features(module.tag()))
            UDFCM__UTIL_reparent_frec(NULL_TAG, link, UDFCM__UTIL_ask_link_frec_type(link), map);
        state.PauseTiming();
        state.counters["host_calls_per_event"] = brevel::bench::host_calls();
        brevel::bench::empty_journal();
        state.ResumeTiming();
    }
    OM_delete_object(map);
    state.SetComplexityN(n);
    hx::reset_host();
}
BENCHMARK(BM_ModuleRelinksItsLinks)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity();

// The same pass as a placement makes it: the module and the ten targets'
// part are components of the displayed assembly, so each link is placed
// through both instance paths (a new transform in the assembly context).
void BM_ModuleRelinksItsLinksThroughItsComponent(benchmark::State& state) {
    hx::reset_host();
    const int n = static_cast<int>(state.range(0));
    FixturePart targets_part("targets");
    std::vector<tag_t> targets;
    for (int i = 0; i < 10; ++i) targets.push_back(targets_part.feature(Norvik::BLOCK_PARMSClassId, "T" + std::to_string(i)));
    FixturePart module("module");
    Norvik::OM_tag_map* map = OM_create_tag_map();
    for (int i = 0; i < n; ++i) {
        const tag_t source = module.feature(Norvik::BLOCK_PARMSClassId, "S" + std::to_string(i));
        const tag_t link = module.feature(Norvik::EXTRBDY_feature_parmsClassId, "L" + std::to_string(i));
        hx::feature::set_parents(link, {source});
        OM_insert_into_tag_map(map, source, targets[static_cast<std::size_t>(i % 10)]);
    }
    const tag_t assembly = hx::part::create_part("assembly");
    tag_t holder = NULL_TAG, module_instance = NULL_TAG;
    hx::part::add_component(assembly, targets_part.tag(), hx::part::Component{}, &holder);
    hx::part::add_component(assembly, module.tag(), hx::part::Component{}, &module_instance);
    hx::part::set_displayed_part(assembly);
    hx::part::set_work_part(module.tag());
    const std::vector<tag_t> links = UDFCM__linked_features(module.tag());
    brevel::bench::empty_journal();
    for (auto _ : state) {
        for (tag_t link : links)
            UDFCM__UTIL_reparent_frec(module_instance, link, UDFCM__UTIL_ask_link_frec_type(link), map);
        state.PauseTiming();
        state.counters["host_calls_per_link"] = brevel::bench::host_calls() / n;
        brevel::bench::empty_journal();
        state.ResumeTiming();
    }
    OM_delete_object(map);
    state.SetComplexityN(n);
    hx::reset_host();
}
BENCHMARK(BM_ModuleRelinksItsLinksThroughItsComponent)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_SpecifyCheckAfterATargetPick(benchmark::State& state) {
    hx::reset_host();
    const int n = static_cast<int>(state.range(0));
    FixturePart module("MOD_part");
    FixturePart work("work");
    UDFCM_data_ui_s data{};
    data.module_part = module.tag();
    data.target_part = work.tag();
    data.module_display_name = TEXT_create_string("MOD_part");
    data.prefix_prompt = TEXT_create_string("MOD");
    data.new_prefix = TEXT_create_string("NEW");
    data.link_option = UDFCM_LINK_LINKED;
    data.target_count = n;
    data.has_targets = true;
    data.target_choice = static_cast<tag_t*>(SM_calloc(static_cast<std::size_t>(n), sizeof(tag_t)));
    data.last_item = UDFCM_SPC_TARGETS;
    const tag_t component = work.feature(Norvik::BLOCK_PARMSClassId, "C");
    brevel::bench::empty_journal();
    int row = 0;
    for (auto _ : state) {
        data.selected_target = row;
        data.target_choice[row] = component;
        benchmark::DoNotOptimize(UDFCM__SPC_validate(nullptr, &data));
        row = (row + 1) % n;
        state.PauseTiming();
        state.counters["host_calls_per_event"] = brevel::bench::host_calls();
        brevel::bench::empty_journal();
        state.ResumeTiming();
    }
    SM_free(data.target_choice);
    data.target_choice = nullptr;
    data.target_count = 0;
    UDFCM__clean_up_memory(&data);
    hx::reset_host();
}
BENCHMARK(BM_SpecifyCheckAfterATargetPick)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
