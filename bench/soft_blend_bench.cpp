// Soft Blend "Match Curvature" between two walls of N faces each, a
// tangency curve on each and a spine string. One event is a keystroke in the
// "Rho" field: the field's own callback, as the toolkit calls it, then the
// readiness check the host runs after every dialog event, which checks the
// walls' attachment with the host and brings the skew and rho laws along
// the spine up to the texts. Goal: host calls flat in the faces.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <vector>

#include "bench_support.h"
#include "blend_bench_support.h"
#include "blends/blef_soft_ui.h"
#include "blends/blef_soft_ui_internal.h"
#include "hxdialog/mt.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "hxsteps/ui_steps.h"
#include "standin/host_state.h"
#include "standin/scripted_user.h"

namespace {

tag_t line(tag_t part, std::array<double, 3> from, std::array<double, 3> to) {
    const tag_t c = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
    hx::skin::set_curve_points(c, {from, to});
    return c;
}

void BM_SoftBlendRhoKeystroke(benchmark::State& state) {
    hx::reset_host();
    const int per_wall = static_cast<int>(state.range(0));
    const brevel::bench::TwoWalls walls = brevel::bench::two_walls("soft.prt", per_wall);
    const tag_t part = walls.part;
    const std::vector<tag_t>& first = walls.first;
    const std::vector<tag_t>& second = walls.second;
    const tag_t first_tangency = line(part, {0, 0, 0}, {1, 0, 0}), second_tangency = line(part, {0, 5, 0}, {2, 5, 0});
    const tag_t spine = line(part, {0, 0, 0}, {0, 0, 4});
    Norvik::UICOMP_soft_blend component;
    // One face of each wall picked, then the walls whole in one change each
    // (picked one by one, a wall of 10^4 faces takes minutes to set up).
    hx::user()
        .select({first[0]})
        .set(0, "1")
        .select({second[0]})
        .inspect([&] {
            auto engine = static_cast<UI_STEPS_data_p>(BLEF_UI__soft_record().first_set_sc.filter_data);
            UI_STEPS_set_selected_array(engine, BLEF_SOFT_STEP_FIRST_SET, first.data(), per_wall);
            UI_STEPS_set_selected_array(engine, BLEF_SOFT_STEP_SECOND_SET, second.data(), per_wall);
        })
        .set(0, "2")
        .select({first_tangency})
        .set(0, "3")
        .select({second_tangency})
        .choose(BLEF_SOFT_ITEM_SMOOTHNESS, {"Match Curvature"})
        .press("Define Spine String")
        .select({spine})
        .inspect([&] {
            auto engine = static_cast<UI_STEPS_data_p>(BLEF_UI__soft_record().first_set_sc.filter_data);
            MT_item_s* items = nullptr;
            int count = 0;
            UI_STEPS_ask_items(engine, &items, &count);
            const MT_item_callback_s typed = count > BLEF_SOFT_ITEM_RHO
                                                 ? brevel::bench::callback_of(items[BLEF_SOFT_ITEM_RHO], MT_REASON_VALUE_CHANGED)
                                                 : MT_item_callback_s{};
            if (typed.callback == nullptr) return state.SkipWithError("the rho field has no value callback");
            const std::vector<std::vector<tag_t>> held = hx::steps::current().selected;
            if (held.size() < 2 || held[0].size() != first.size() || held[1].size() != second.size())
                return state.SkipWithError("the walls were not taken whole");
            if (!hx::steps::ask_ready()) return state.SkipWithError("the soft blend is not ready");
            DLG_cb_data_s* dialog = UI_STEPS_ask_dialog_data(engine);
            BLEF_UI_soft_blend_data_t& d = BLEF_UI__soft_record();
            QJUI_value_cb_s value{};
            value.item_index = BLEF_SOFT_ITEM_RHO;
            value.reason = MT_REASON_VALUE_CHANGED;
            bool ready = true, odd = false;
            brevel::bench::empty_journal();
            for (auto _ : state) {
                // The toolkit writes the field's bound text, then calls back.
                std::strcpy(d.rho_text, (odd = !odd) ? "0.6" : "0.4");
                value.text = d.rho_text;
                typed.callback(dialog, typed.client_data, &value);
                ready = hx::steps::ask_ready() && ready;
                brevel::bench::report_host_calls(state);
            }
            if (!ready || d.rho_value_law == nullptr) state.SkipWithError("a keystroke left the blend unready");
            state.SetComplexityN(per_wall);
        })
        .press("Cancel");
    BLEF_UI_create_soft_blend(&component);
    hx::reset_host();
}
BENCHMARK(BM_SoftBlendRhoKeystroke)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
