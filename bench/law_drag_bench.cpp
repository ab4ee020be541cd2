// One law-handle event at 10, 100 and 1000 stations: a new length on the
// middle station, as a drag position or a typed value gives it, and the law
// rules that follow it (keys, codes, the values of the stations that are no
// key). The stations' texts are numbers of a work part, as in a dialog
// (without a part no text has a value and no following station moves).
// With every station a key, the host calls per event do not grow with the
// stations: a number text is evaluated once (a station remembers the value
// of the text it shows), and a station's texts are read where its vector
// keeps them. The rules still fill the law arrays from every station and the
// host makes the law from all of them, so the time grows a little with the
// stations (a few tens of nanoseconds each, mostly reading the stations).
// With stations that follow the law, the calls grow with them, about
// seventeen per following station, because the rules ask for it: every
// station that is no key takes the law's value at its parameter after every
// change (one law evaluation each) and shows it as its text (the vector's
// length text and value, its redrawn parts, the arc check). The shape of the
// law between keys is the host's (linear, blend, min/max), so the library
// cannot tell which stations a key's change leaves alone: a blend's slope at
// a key comes from its neighbours, so a change reaches past the next keys.
// Here every following station lies between the dragged key and an end key,
// so its value changes at every event; a station that already shows the
// law's value is left as it is, and a value's text is written once.
// The "/anew" runs ask the host for every station's text, evaluate the law
// and write every value's text at every event, as the reference the
// remembered values are checked against does.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "bench_support.h"
#include "handles/gls.h"
#include "handles/gls_test_support.h"
#include "handles/handle_classes.h"
#include "hxcore/sm.h"
#include "hxpartdoc/part.h"
#include "standin/host_state.h"

namespace {

template <bool kEveryStationAKey, bool kRemember = true>
void BM_LawLengthEvent(benchmark::State& state) {
    hx::reset_host();
    brevel::gls::use_rule_caches(kRemember);
    // The stations' texts are numbers of the work part, as in a real dialog.
    hx::part::set_work_part(hx::part::create_part("law"));
    const int n = static_cast<int>(state.range(0));
    GLS_client_s client{};
    GLS_reset(&client);
    client.law_type = GLS_LENGTH_LAW;
    Norvik::GLS_manager* manager = GLS_init(nullptr, &client);
    GLS_activate(&client, nullptr);
    GLS_register_translate_by_parameter_cb(&client, gls_test::place_at_parameter);
    for (double t : {0.0, 1.0}) {
        GLS__reset_csys_data(&client.default_station);
        gls_test::place_at_parameter(t, nullptr, &client.default_station);
        GLS_create(&client, true);
    }
    for (int i = 1; i < n - 1; ++i) {
        GLS_csys_data_t s;
        GLS__reset_csys_data(&s);
        gls_test::place_at_parameter(double(i) / (n - 1), nullptr, &s);
        // Placed without the rules: they run once for all stations below
        // (running them per station would make the set-up quadratic and
        // drown the event in a profile).
        Norvik::GLS* station = GLS__create_system(nullptr, &s, client.interaction, false, false);
        if (kEveryStationAKey && station) station->set_transition_type(GLS_LENGTH_HANDLE, GLS_TRANSITION_LINEAR);
    }
    manager->UpdateKeys();
    Norvik::GLS** all = nullptr;
    int count = 0;
    manager->query_all_gls_systems(&all, &count);
    Norvik::GLS* middle = all[count / 2];
    SM_free(all);
    GLS__update_gls_manager(client.interaction, middle, GLS_CHANGE_STATION, false);
    brevel::bench::empty_journal();

    long events = 0;
    char text[32];
    for (auto _ : state) {
        std::snprintf(text, sizeof text, "%6.6lf", 1.0 + 0.01 * (events++ % 100));
        middle->set_length(text);
        benchmark::DoNotOptimize(GLS__update_gls_manager(client.interaction, middle, DYNVEC_LENGTH_TEXT, true));
        brevel::bench::report_host_calls(state);
    }
    state.SetComplexityN(n);
    GLS_delete(&client);
    brevel::gls::use_rule_caches(true);
    hx::reset_host();
}
BENCHMARK(BM_LawLengthEvent<true>)
    ->Name("BM_LawLengthEvent/keys")
    ->Arg(10)->Arg(100)->Arg(1000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LawLengthEvent<false>)
    ->Name("BM_LawLengthEvent/following")
    ->Arg(10)->Arg(100)->Arg(1000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LawLengthEvent<false, false>)
    ->Name("BM_LawLengthEvent/following/anew")
    ->Arg(10)->Arg(100)->Arg(1000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
