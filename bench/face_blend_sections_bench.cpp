// Face Blend with the attachment "Create Sections": the preview of a disc
// blend cut into sections between two walls of N faces each. One event is a
// tolerance typed into the "Tolerance" field (Enter): the field's own
// callback, as the toolkit calls it, then the readiness check the host runs
// after every dialog event, which fills the host record with both walls and
// asks the host for a new preview in place of the old one. Goal: host calls
// flat in the faces.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench_support.h"
#include "blend_bench_support.h"
#include "blends/blef_ui.h"
#include "blends/blef_ui_internal.h"
#include "hxcore/environment.h"
#include "hxdefaults/cd.h"
#include "hxdialog/mt.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxmodel/blef.h"
#include "hxpartdoc/part.h"
#include "hxsteps/ui_steps.h"
#include "standin/host_state.h"
#include "standin/scripted_user.h"

namespace {

void BM_FaceBlendSectionPreview(benchmark::State& state) {
    hx::reset_host();
    hx::set_customer_default("Model_BlendRadius_EU", 0.25);
    hx::set_customer_default("Model_BlendRadius_MU", 5.0);
    // The host offers "Create Sections" in its demonstration mode only.
    hx::set_environment("QJOV_MODL_DEMO", "1");
    const int per_wall = static_cast<int>(state.range(0));
    const brevel::bench::TwoWalls walls = brevel::bench::two_walls("sections.prt", per_wall);
    const std::vector<tag_t>& first = walls.first;
    const std::vector<tag_t>& second = walls.second;
    Norvik::UICOMP_face_blend component;
    // One face of each wall picked, then the walls whole in one change each
    // (picked one by one, a wall of 10^4 faces takes minutes to set up).
    hx::user()
        .select({first[0]})
        .set(0, "1")
        .select({second[0]})
        .inspect([&] {
            auto engine = static_cast<UI_STEPS_data_p>(BLEF_UI__record().first_set_sc.filter_data);
            UI_STEPS_set_selected_array(engine, BLEF_STEP_FIRST_SET, first.data(), per_wall);
            UI_STEPS_set_selected_array(engine, BLEF_STEP_SECOND_SET, second.data(), per_wall);
        })
        .choose(BLEF_ITEM_BLEND_TYPE, {"Disc"})
        .press("Define Law")
        .type({"1", "2"})
        .choose(BLEF_ITEM_ATTACH, {"Create Sections"})
        .set("Auto", "0")
        .set("Number of Sections", "20")
        .press("OK")  // the sectioning options
        .inspect([&] {
            auto engine = static_cast<UI_STEPS_data_p>(BLEF_UI__record().first_set_sc.filter_data);
            MT_item_s* items = nullptr;
            int count = 0;
            UI_STEPS_ask_items(engine, &items, &count);
            const MT_item_callback_s typed =
                count > BLEF_ITEM_TOLERANCE ? brevel::bench::callback_of(items[BLEF_ITEM_TOLERANCE], MT_REASON_ACTIVATE)
                                            : MT_item_callback_s{};
            if (typed.callback == nullptr) return state.SkipWithError("the tolerance field has no value callback");
            const std::vector<std::vector<tag_t>> held = hx::steps::current().selected;
            if (held.size() < 2 || held[0].size() != first.size() || held[1].size() != second.size())
                return state.SkipWithError("the walls were not taken whole");
            if (!hx::steps::ask_ready() || hx::blef::live_previews().size() != 1)
                return state.SkipWithError("the sectioned blend is not ready or shows no preview");
            DLG_cb_data_s* dialog = UI_STEPS_ask_dialog_data(engine);
            char* bound = BLEF_UI__record().tolerance_text;
            QJUI_value_cb_s value{};
            value.item_index = BLEF_ITEM_TOLERANCE;
            value.reason = MT_REASON_ACTIVATE;
            bool ready = true, odd = false;
            brevel::bench::empty_journal();
            for (auto _ : state) {
                // The toolkit writes the field's bound text, then calls back.
                std::strcpy(bound, (odd = !odd) ? "0.02" : "0.01");
                value.text = bound;
                typed.callback(dialog, typed.client_data, &value);
                ready = hx::steps::ask_ready() && ready;
                brevel::bench::report_host_calls(state);
            }
            if (!ready || hx::blef::live_previews().size() != 1)
                state.SkipWithError("a keystroke left the blend without its one preview");
            state.SetComplexityN(per_wall);
        })
        .press("Cancel");
    BLEF_UI_create_blend(&component);
    hx::unset_environment("QJOV_MODL_DEMO");
    hx::reset_host();
}
BENCHMARK(BM_FaceBlendSectionPreview)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
