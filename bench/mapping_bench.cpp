// The reference-mapping dialog at the sizes of a large user-defined feature:
// N left objects, each required, with N + N / 2 candidates in one set pair.
// Half the left objects have a namesake among the candidates (mapped by
// name), the others tie between the unnamed candidates and stay open. One
// iteration opens the dialog (the tree and the automatic mapping) and
// cancels it; the pick benchmark times one pick of a candidate in the open
// dialog (the filter, the mapping of the selected node and the automatic
// mapping after it). Goal: opening linear in N; a pick flat in N (the
// automatic mapping works from the run's record of the nodes).
// BM_MappingPickByWalk is the same pick with the automatic mapping walking
// every node, as the reference it is checked against does.
// BM_ReferencePick and BM_ReferenceReverse time one event of the reference
// items with N point references, all but the first two mapped: a pick that
// maps the current reference, and Reverse Direction on it. Goal: each
// within 16 ms at 1,000 references, host calls per event flat in N.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_support.h"
#include "frame/ui_util_mapping.h"
#include "frame/ui_util_mapping_nodes.h"
#include "hxcore/om_object.h"
#include "hxcore/om_set.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxcore/user_name.h"
#include "hxdialog/git.h"
#include "hxdialog/mt.h"
#include "hxentity/entity.h"
#include "hxmodel/cmcp.h"
#include "hxmodel/cmcp_references.h"
#include "hxcore/om_tag_set.h"
#include "hxpartdoc/part.h"
#include "udf/cmcp_ref_engine.h"
#include "udf/cmcp_ref_items.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/scripted_user.h"

namespace {

using Norvik::OM::Set;

struct Layout {
    std::vector<Set*> lefts, rights;
    Set* required = nullptr;
    std::vector<tag_t> candidates;
};

tag_t named_object(const std::string& name) {
    auto* object = Norvik::OM::ObjectFactory::CreateObject(Norvik::OM::TaggedObjectClassId, 0, nullptr);
    const tag_t tag = OM_ask_object_tag(object);
    if (!name.empty()) Norvik::OM::UserObjectName::Set(tag, name.c_str());
    return tag;
}

Layout layout(int n) {
    Layout l;
    Set* left = Set::create();
    Set* right = Set::create();
    l.required = Set::create();
    for (int i = 0; i < n; ++i) {
        const std::string name = "ref" + std::to_string(i);
        auto* object = static_cast<Norvik::OM::Object*>(TAG_ask_pointer_of_tag(named_object(name)));
        left->add(object);
        l.required->add(object);
        if (i % 2 == 0) l.candidates.push_back(named_object(name));
    }
    for (int i = 0; i < n; ++i) l.candidates.push_back(named_object(""));
    for (tag_t c : l.candidates) right->add(static_cast<Norvik::OM::Object*>(TAG_ask_pointer_of_tag(c)));
    l.lefts.push_back(left);
    l.rights.push_back(right);
    return l;
}

UI_UTIL_mapping_status_t run_dialog(Layout& l) {
    UI_UTIL_mapping_data_t data;
    UI_UTIL_mapping_init_data(&data);
    data.split_display = false;
    data.n_left_sets = static_cast<int>(l.lefts.size());
    data.left_sets = l.lefts.data();
    data.right_sets = l.rights.data();
    data.required_set = l.required;
    int count = 0, response = 0;
    UI_UTIL_mapping_results_s* results = nullptr;
    const UI_UTIL_mapping_status_t status = UI_UTIL_mapping_dialog(&data, &count, &results, &response);
    SM_free(results);
    return status;
}

void BM_MappingOpen(benchmark::State& state) {
    hx::reset_host();
    hx::program("RM_displayable_entity").returns(1);
    Layout l = layout(static_cast<int>(state.range(0)));
    brevel::bench::empty_journal();
    for (auto _ : state) {
        hx::user().press("Cancel");
        benchmark::DoNotOptimize(run_dialog(l));
        brevel::bench::report_host_calls(state);
    }
    state.SetComplexityN(state.range(0));
    hx::reset_host();
}
BENCHMARK(BM_MappingOpen)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_MappingPick(benchmark::State& state) {
    hx::reset_host();
    brevel::mapping::RunNodes::use(state.range(1) != 0);
    hx::program("RM_displayable_entity").returns(1);
    Layout l = layout(static_cast<int>(state.range(0)));
    // An unnamed candidate: the pick maps the selected open node to it.
    const tag_t picked = l.candidates.back();
    for (auto _ : state) {
        state.PauseTiming();
        double calls = 0;
        hx::user().inspect([&] {
            brevel::bench::empty_journal();
            state.ResumeTiming();
        });
        hx::pick(picked);
        hx::user().inspect([&] {
            state.PauseTiming();
            calls = brevel::bench::host_calls();
        });
        hx::user().press("Cancel");
        run_dialog(l);
        state.counters["host_calls_per_event"] = calls;
        brevel::bench::empty_journal();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
    brevel::mapping::RunNodes::use(true);
    hx::reset_host();
}
// A fixed count of picks: each reopens the dialog outside the timing (0.6 s
// at N = 10 000), which a time-based count would repeat a thousand times.
BENCHMARK(BM_MappingPick)
    ->Args({100, 1})->Args({1000, 1})->Args({10000, 1})
    ->Iterations(40)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_MappingPick)
    ->Name("BM_MappingPickByWalk")
    ->Args({100, 0})->Args({1000, 0})->Args({10000, 0})
    ->Iterations(40)->Unit(benchmark::kMillisecond)->Complexity();

// N point references of a definition part, all but the first two mapped to
// points of the work part, in the engine's items; the first is current.
struct ReferenceItems {
    std::vector<CMCP_parent_select_c> entries;
    std::vector<tag_t> work_points;
    Norvik::OM_tag_map* map = nullptr;
    Norvik::OM::Set* unmapped = nullptr;
    CMCP_sc_data_t sc_data{};
    CMCP_copy_data_t copy_data{};
    CMCP_appl_data_t appl{};
    std::vector<MT_item_s> items = std::vector<MT_item_s>(8);
    char prompt[32] = "Select the reference";

    explicit ReferenceItems(int n) : entries(static_cast<std::size_t>(n)) {
        const tag_t definition = hx::part::create_part("definition");
        const tag_t work = hx::part::create_part("work");
        hx::part::set_work_part(work);
        map = OM_create_tag_map();
        unmapped = OM_create_tag_set();
        CMCP_init_cmcp_parent_select_array(entries.data(), n);
        for (int i = 0; i < n; ++i) {
            const double x = i;
            entries[static_cast<std::size_t>(i)].reference = hx::entity::create_point(definition, {x, 0, 0});
            work_points.push_back(hx::entity::create_point(work, {x, 1, 0}));
            if (i >= 2) CMCP_insert_ref_object_to_map(map, entries[static_cast<std::size_t>(i)].reference, work_points.back());
        }
        CMCP_init_cmcp_sc_data(&sc_data);
        copy_data = {entries.data(), n, map};
        CMCP_init_cmcp_appl_data(&sc_data, nullptr, &copy_data, &appl);
        CMCP_ref_set_item(entries.data(), n, nullptr, items.data(), 0, 1, map, unmapped, prompt, &appl);
        CMCP_ref_map_CB(&appl, nullptr);
    }
    ~ReferenceItems() {
        CMCP_ref_end_dialog(&appl);
        for (CMCP_parent_select_c& e : entries) CMCP_free_cmcp_parent_select(&e);
    }
};

// One event timed, with the host calls it made; `undo` puts the state back
// untimed.
template <typename Event, typename Undo>
void time_events(benchmark::State& state, Event event, Undo undo) {
    for (auto _ : state) {
        state.PauseTiming();
        brevel::bench::empty_journal();
        state.ResumeTiming();
        event();
        state.PauseTiming();
        state.counters["host_calls_per_event"] = brevel::bench::host_calls();
        undo();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

void BM_ReferencePick(benchmark::State& state) {
    hx::reset_host();
    {
        ReferenceItems r(static_cast<int>(state.range(0)));
        SEL_pick_data_s pick{SEL_REASON_SELECT, SEL_REASON_SELECT, r.work_points[0], {0, 1, 0}, NULL_TAG, nullptr};
        time_events(
            state, [&] { CMCP_selectCB(nullptr, &r.appl, &pick); },
            [&] {
                CMCP_insert_ref_object_to_map(r.map, r.entries[0].reference, NULL_TAG);
                brevel::udf::note_match(r.entries[0].reference, NULL_TAG);
                brevel::udf::reference_engine().current = 0;
            });
    }
    hx::reset_host();
}
BENCHMARK(BM_ReferencePick)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_ReferenceReverse(benchmark::State& state) {
    hx::reset_host();
    {
        ReferenceItems r(static_cast<int>(state.range(0)));
        const double at[3] = {2, 1, 0};
        brevel::udf::reference_engine().current = 2;
        brevel::udf::reference_engine().current_object = r.work_points[2];
        CMCP_set_object_pick_point(r.entries[2].reference, r.work_points[2], at, 0, 0);
        time_events(state, [&] { CMCP_direction_CB(nullptr, &r.appl, nullptr); }, [] {});
    }
    hx::reset_host();
}
BENCHMARK(BM_ReferenceReverse)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
