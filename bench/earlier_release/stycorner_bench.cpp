// Styled Corner's preview events, the stand-in answering the corner: one
// option change (the bottom continuity switched between G1 and G2, one
// update with its handles), one drag step of a tangent-magnitude arrow, and
// one typed depth. The argument is 0 for the curve's handles alone, 1 with
// the four continuity symbols as well, so that the host calls per event can
// be read against the number of handles. One iteration is one event; only
// the event is timed (manual time). Goal: at most 16 ms per event, host
// calls per event flat in the handles.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench_support.h"
#include "earlier_release/freeform/stycorner_ui_handles.h"
#include "handles/handle_client.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxentity/qx.h"
#include "hxpartdoc/part.h"
#include "standin/host_state.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Corner {
    STYCORNER_UI_data_t data{};

    Corner(int symbols, int mode) {
        hx::reset_host();
        const tag_t part = hx::part::create_part("corner");
        hx::part::set_work_part(part);
        const tag_t sheet = hx::entity::create_body(part, true, 3);
        int n = 0;
        tag_t* faces = nullptr;
        QX_body_ask_faces_sm(sheet, &n, &faces);
        data.mode = STYCORNER_UI_CREATE;
        data.settings = STYCORNER_UI_settings();
        data.settings->show_symbols = symbols;
        STYCORNER_UI_init_client_data(&data);
        STYCORNER_data_t* c = data.corner;
        for (int k = 0; k < 3 && k < n; ++k) c->input_blends[k].face = faces[k];
        SM_free(faces);
        // One base face (the record's block; the clean-up frees it).
        const tag_t base = hx::entity::create_body(part, true, 1);
        QX_body_ask_faces_sm(base, &n, &faces);
        c->base_faces = faces;
        c->n_base_faces = n;
        c->attachment_method = 0;
        c->interior_curve_option = 1;
        int result = 0;
        STYCORNER_UI_do_animation(&data, &result);
        STYCORNER_UI_set_all_anim_flag(&data, false);
        data.preview_active = true;
        data.display_deferred = false;
        c->curve_control = STYCORNER_SHAPE_ISO_U;
        c->shapes[STYCORNER_SHAPE_ISO_U].mode = mode;
        STYCORNER_UI_create_handle_with_option(&data);
        STYCORNER_create_gwif(&data);
        brevel::bench::empty_journal();
    }
    ~Corner() {
        STYCORNER_UI_clean_client_data(&data);
        hx::reset_host();
    }
};

template <typename Event>
void run(benchmark::State& state, Corner& corner, Event event) {
    const double calls = brevel::bench::host_calls();
    int events = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        event(corner, events);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        ++events;
    }
    state.counters["host_calls_per_event"] = (brevel::bench::host_calls() - calls) / events;
}

void BM_StyCornerOptionChange(benchmark::State& state) {
    Corner corner(static_cast<int>(state.range(0)), 1);
    run(state, corner, [](Corner& c, int i) {
        c.data.settings->bottom_continuity = i % 2 == 0 ? 2 : 1;
        STYCORNER_bottom_cont_cb(&c.data);
    });
}

void BM_StyCornerArrowDragStep(benchmark::State& state) {
    Corner corner(static_cast<int>(state.range(0)), 1);
    Norvik::DYNVEC* arrow = corner.data.handle_slots[STYCORNER_UI_slot_of(STYCORNER_HANDLE_TANGENT_1)].vector;
    double origin[3] = {}, csys[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    if (arrow != nullptr) {
        DYNVEC_get_origin(arrow, origin);
        DYNVEC_get_csys(arrow, csys);
    }
    const double chord = STYCORNER_UI_chord(&corner.data);
    run(state, corner, [&](Corner& c, int i) {
        const double length = chord / 3 * (1.0 + 0.25 * (i % 4));
        const double point[3] = {origin[0] + csys[0] * length, origin[1] + csys[1] * length,
                                 origin[2] + csys[2] * length};
        STYCORNER_UI_drag_handle_to(&c.data, STYCORNER_HANDLE_TANGENT_1, DYNVEC_TRANSLATE_HANDLE, point);
    });
}

void BM_StyCornerTypedDepth(benchmark::State& state) {
    Corner corner(static_cast<int>(state.range(0)), 0);
    run(state, corner, [](Corner& c, int i) {
        STYCORNER_GWIF_update_dyvec_handle(&c.data, STYCORNER_HANDLE_DEPTH_SKEW, DYNVEC_TRANSLATE_HANDLE,
                                           i % 2 == 0 ? 75.0 : 50.0);
    });
}

BENCHMARK(BM_StyCornerOptionChange)->Arg(0)->Arg(1)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StyCornerArrowDragStep)->Arg(0)->Arg(1)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StyCornerTypedDepth)->Arg(0)->Arg(1)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
