// The definition wizard's Expressions page over 2,000 expressions of 300
// features (and a half and a quarter of that): building the expression tree
// when the page shows grows with the expressions, and a rule change or a
// row selection of the input list works on the selected record and a few
// items, whatever the count, with the same host calls.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "bench_support.h"
#include "hxcore/om_set.h"
#include "hxfeature/frec.h"
#include "hxfeature/frec_relations.h"
#include "hxmodel/rpo.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxuihelp/wiz.h"
#include "standin/host_state.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "udf/udfwiz.h"

namespace {

using Clock = std::chrono::steady_clock;

int item(int index) { return WIZ_get_item_offset() + index; }

// A part of `features` features with `expressions` expressions spread over
// them, each feature's first one built on the previous feature's; a record
// that edits a definition of them all.
void make_model(int features, int expressions, UDFWIZ__data_ui_t* data) {
    hx::reset_host();
    const tag_t part = hx::part::create_part("plate");
    hx::part::set_work_part(part);
    *data = UDFWIZ__data_ui_t{};
    UDFWIZ__init_data(data);
    int made = 0;
    std::string previous;
    for (int f = 0; f < features; ++f) {
        const tag_t feature = hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "F" + std::to_string(f), {}});
        std::vector<hx::rpo::LabelledExp> own;
        const int share = (expressions - made) / (features - f);
        for (int k = 0; k < share; ++k, ++made) {
            const std::string name = "e" + std::to_string(made);
            const std::string formula = k == 0 && !previous.empty() ? previous + "+1" : std::to_string(made + 1);
            own.push_back({hx::exp::create(part, name, formula), ""});
            if (k == 0) previous = name;
        }
        hx::rpo::set_expressions(feature, own);
        OM_insert_into_set(data->features, hx::feature::record(feature));
    }
}

// Shows the Expressions page of an edit run, with `during` queued while it
// shows, and cancels.
void on_expressions_page(UDFWIZ__data_ui_t* data, const std::function<void()>& during) {
    hx::press_wizard(hx::WizardAction::Button::step, 3);
    during();
    hx::press_wizard(hx::WizardAction::Button::cancel);
    int response = 0;
    UDFWIZ__run(data, UDFWIZ_EDIT, &response, false);
}

void BM_ExpressionTreeBuild(benchmark::State& state) {
    const int expressions = int(state.range(0));
    const int features = expressions * 300 / 2000;
    UDFWIZ__data_ui_t data{};
    for (auto _ : state) {
        state.PauseTiming();
        make_model(features, expressions, &data);
        brevel::bench::empty_journal();
        hx::press_wizard(hx::WizardAction::Button::step, 3);
        hx::press_wizard(hx::WizardAction::Button::cancel);
        state.ResumeTiming();
        // The Definition page, then the Expressions page with its tree.
        int response = 0;
        UDFWIZ__run(&data, UDFWIZ_EDIT, &response, false);
        state.PauseTiming();
        state.counters["host_calls"] = brevel::bench::host_calls();
        hx::reset_host();
        state.ResumeTiming();
    }
    state.SetComplexityN(expressions);
    state.counters["features"] = features;
}
BENCHMARK(BM_ExpressionTreeBuild)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity();

// Events on the page with the expressions of 20 features as inputs: alternately the rule
// of the selected record changes, or another row of the input list is
// selected. The time is the events' own (manual time), per event.
void page_events(benchmark::State& state, bool rule) {
    const int expressions = int(state.range(0)), features = expressions * 300 / 2000, events = 50;
    UDFWIZ__data_ui_t data{};
    make_model(features, expressions, &data);
    double calls = 0, total = 0;
    int runs = 0;
    for (auto _ : state) {
        Clock::time_point start{}, end{};
        on_expressions_page(&data, [&] {
            // All expressions become inputs: select every feature row and add.
            for (int f = 0; f < 20; ++f) hx::select_row("F" + std::to_string(f) + "(" + std::to_string(f + 1) + ")");
            hx::user().press(hx::ItemRef(item(7)));
            hx::user().inspect([&] {
                brevel::bench::empty_journal();
                start = Clock::now();
            });
            for (int e = 0; e < events; ++e) {
                if (rule)
                    hx::user().choose(hx::ItemRef(item(11)), {e % 2 ? "None" : "By Number Range"});
                else
                    hx::user().choose(hx::ItemRef(item(4)), {"@" + std::to_string(e % 40)});
            }
            hx::user().inspect([&] {
                end = Clock::now();
                calls += brevel::bench::host_calls();
            });
        });
        const double seconds = std::chrono::duration<double>(end - start).count() / events;
        state.SetIterationTime(seconds);
        total += seconds;
        runs++;
        // The run freed the record's inputs; give it back its features.
        make_model(features, expressions, &data);
    }
    state.counters["host_calls_per_event"] = calls / (runs * double(events));
    state.counters["ms_per_event"] = 1000.0 * total / runs;
    UDFWIZ__free_data(&data);
    hx::reset_host();
}

void BM_RuleChangedEvent(benchmark::State& state) { page_events(state, true); }
BENCHMARK(BM_RuleChangedEvent)->Arg(500)->Arg(2000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_InputRowSelectEvent(benchmark::State& state) { page_events(state, false); }
BENCHMARK(BM_InputRowSelectEvent)->Arg(500)->Arg(2000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
