// The placement dialog's two events that grow with the definition: a value
// typed into a rule parameter, whose live label is recomputed from every
// parameter under a temporary mark, and the reseed of the reference map
// from the previous pass's pairs after Apply. Each should stay within a
// frame (16 ms) at 200 parameters and 100 references; host calls per event
// are reported to show how they grow with the counts.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_support.h"
#include "hxcore/om_object.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxfeature/parms_classes.h"
#include "hxknowledge/knowledge.h"
#include "standin/host_state.h"
#include "support/model_builder.h"
#include "udf/udfs_placement_dialog.h"
#include "udf/udfs_zv_items.h"

namespace {

using hx::knowledge::Element;

// n number parameters p0.. and, last, a label line that shows p0.
std::vector<Element> parameters_with_label(Norvik::IM::Instance* instance, int n) {
    std::vector<Element> list;
    for (int i = 0; i < n; ++i) list.push_back(hx::knowledge::name_element("p" + std::to_string(i)));
    const Element* p0 = hx::knowledge::rule_value(instance, "p0");
    char text[64];
    std::snprintf(text, sizeof text, "First %g", p0 ? p0->number_value : -1.0);
    list.push_back(hx::knowledge::string_element(text));
    return list;
}

// The number field's value callback, as the toolkit calls it when the user
// leaves the field.
MT_item_callback_s field_callback(const MT_item_s& item) {
    for (int i = 0; i < item.callback_count; ++i)
        if (item.callbacks[i].reason == MT_REASON_ACTIVATE) return item.callbacks[i];
    return {};
}

void BM_RuleParameterLiveLabel(benchmark::State& state) {
    hx::reset_host();
    const int n = static_cast<int>(state.range(0));
    FixturePart part("work");
    const tag_t body = part.solid(6);
    const tag_t feature = part.feature(Norvik::ZV_feature_parmsClassId, "rules", {body});
    Norvik::IM::Instance* instance = hx::knowledge::make_instance("rules", feature);
    for (int i = 0; i < n; ++i)
        hx::knowledge::set_value_rule(instance, "p" + std::to_string(i), hx::knowledge::number_element(i));
    hx::knowledge::set_recompute(instance, "input_parameters",
                                 [n](Norvik::IM::Instance* i) { return parameters_with_label(i, n); });
    int count = 0;
    const int item_count = UDFS_zv_ask_num_item(instance, &count);
    std::vector<MT_item_s> items(static_cast<std::size_t>(item_count));
    UDFS_zv_set_item(instance, item_count, items.data(), 0);
    const MT_item_callback_s typed = field_callback(items[0]);
    if (typed.callback == nullptr) {
        state.SkipWithError("the first parameter has no value callback");
        return;
    }
    DLG_cb_data_s dialog{0, "Parameters", nullptr};
    QJUI_value_cb_s value{};
    value.item_index = 0;
    value.reason = MT_REASON_ACTIVATE;
    brevel::bench::empty_journal();
    double next = 1;
    for (auto _ : state) {
        value.real = next++;
        typed.callback(&dialog, typed.client_data, &value);
        brevel::bench::report_host_calls(state);
    }
    UDFS_zv_end_dialog();
    state.SetComplexityN(n);
    hx::reset_host();
}
BENCHMARK(BM_RuleParameterLiveLabel)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond)->Complexity();

void BM_ApplyReseedsTheReferenceMap(benchmark::State& state) {
    hx::reset_host();
    const int n = static_cast<int>(state.range(0));
    FixturePart part("work");
    std::vector<tag_t> sources, targets;
    for (int i = 0; i < n; ++i) {
        sources.push_back(part.solid(6));
        targets.push_back(part.solid(6));
    }
    brevel::bench::empty_journal();
    for (auto _ : state) {
        state.PauseTiming();
        UDFS_placement_previous_pairs previous;
        previous.count = n;
        previous.sources = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * static_cast<std::size_t>(n)));
        previous.targets = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * static_cast<std::size_t>(n)));
        for (int i = 0; i < n; ++i) previous.sources[i] = sources[i], previous.targets[i] = targets[i];
        Norvik::OM_tag_map* map = OM_create_tag_map();
        brevel::bench::empty_journal();
        state.ResumeTiming();
        UDFS_inst_reseed_map(map, &previous);
        state.PauseTiming();
        benchmark::DoNotOptimize(OM_lookup_in_tag_map(map, sources.back()));
        state.counters["host_calls_per_event"] = brevel::bench::host_calls();
        OM_delete_object(map);
        brevel::bench::empty_journal();
        state.ResumeTiming();
    }
    state.SetComplexityN(n);
    hx::reset_host();
}
BENCHMARK(BM_ApplyReseedsTheReferenceMap)->Arg(25)->Arg(100)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
