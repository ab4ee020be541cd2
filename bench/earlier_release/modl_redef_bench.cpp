// Replace Features: one refill of the first step's lists (every feature of
// the part tested, the eligible and chosen rows filled with the features
// they map back to, the dependents asked and listed) with 10^3 and 10^4
// features on one body, the first chosen as the original and every other
// built on it. Goal: time and host calls near-linear in the features.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench_support.h"
#include "earlier_release/solids/modl_redef_ui.h"
#include "hxcore/om_object.h"
#include "hxcore/om_set.h"
#include "hxcore/om_tag_set.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxfeature/frec_relations.h"
#include "hxfeature/parms_classes.h"
#include "hxpartdoc/part.h"
#include "standin/host_state.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Model {
    MODL_REDEF_replace_ui_data_t d{};
};

// A fresh part of `features` block features on one body, each but the first
// built on the first, and a record with the first chosen as the original.
void prepare(Model* m, int features) {
    hx::reset_host();
    const tag_t part = hx::part::create_part("replace");
    hx::part::set_work_part(part);
    const tag_t body = hx::entity::create_body(part, false, 2);
    std::vector<tag_t> made;
    for (int i = 0; i < features; ++i)
        made.push_back(hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "Block", {body}}));
    for (std::size_t i = 1; i < made.size(); ++i) hx::feature::set_parents(made[i], {made[0]});
    MODL_REDEF_replace_ui_data_t& d = m->d;
    d = MODL_REDEF_replace_ui_data_t{};
    d.originals = OM_create_set();
    d.replacements = OM_create_set();
    d.eligible_originals = OM_create_set();
    d.eligible_replacements = OM_create_set();
    d.list_highlights = OM_create_set();
    d.dependents = OM_create_set();
    d.unresolved_parents = OM_create_tag_set();
    d.last_ok_reference = -1;
    MODL_REDEF__process_selected_frec(false, MODL_REDEF_ORIGINALS_STEP, &d, hx::feature::record(made[0]));
    brevel::bench::empty_journal();
}

void finish(Model* m) {
    MODL_REDEF_replace_ui_data_t& d = m->d;
    for (Norvik::OM::Set* set : {d.originals, d.replacements, d.eligible_originals, d.eligible_replacements,
                                 d.list_highlights, d.dependents, d.unresolved_parents})
        if (set != nullptr) OM_delete_object(set);
    d = MODL_REDEF_replace_ui_data_t{};
    hx::reset_host();
}

void BM_ReplaceOriginalsListRefresh(benchmark::State& state) {
    Model m;
    for (auto _ : state) {
        prepare(&m, static_cast<int>(state.range(0)));
        const double calls = brevel::bench::host_calls();
        const auto start = Clock::now();
        MODL_REDEF__populate_list_for_repl_step(&m.d);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        state.counters["host_calls_per_event"] = brevel::bench::host_calls() - calls;
        if (m.d.eligible_rows.size() + m.d.originals_rows.size() != static_cast<std::size_t>(state.range(0)) ||
            OM_sizeof_set(m.d.dependents) != state.range(0) - 1)
            state.SkipWithError("the lists do not hold every feature");
        finish(&m);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReplaceOriginalsListRefresh)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
