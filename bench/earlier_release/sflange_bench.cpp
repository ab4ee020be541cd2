// Silhouette Flange at its shaping step: the full update that follows one
// drag of a length-and-angle handle (new runtime laws from the stations,
// the flange rebuilt, the previews given the new surfaces), with the
// stand-in answering, for 2, 8 and 32 stations along the spine. One
// iteration is one update; only the update is timed (manual time). Goal: at
// most 16 ms per update; host calls flat in the number of stations.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench_support.h"
#include "earlier_release/surfaces/sflange_ui.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxeval/bsurf.h"
#include "hxeval/evcrv.h"
#include "hxmath/math_records.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "standin/host_state.h"

namespace {

using Clock = std::chrono::steady_clock;

// A flat base face, a straight base curve on it, and the command record
// at the shaping step with its pipe, flange, previews and n stations.
struct Shaping {
    SFLANGE_ui_data_t data{};
    tag_t face = NULL_TAG;

    explicit Shaping(int stations) {
        hx::reset_host();
        const tag_t part = hx::part::create_part("plate");
        hx::part::set_work_part(part);
        face = hx::entity::find(hx::entity::create_body(part, true, 1))->faces.front();
        const double poles[16] = {0, 0, 0, 1, 2, 0, 0, 1, 0, 1, 0, 1, 2, 1, 0, 1};
        BSURF_DATA* surface = nullptr;
        BSURF_create(2, 2, 2, 2, nullptr, nullptr, poles, false, false, &surface);
        hx::geom::bind_face_surface(face, surface);
        ev4350(surface);
        const tag_t curve = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
        hx::skin::set_curve_points(curve, {{0.2, 0.5, 0}, {1.8, 0.5, 0}});

        SFLANGE_ui_set_defaults();
        data.settings = &SFLANGE_ui_settings();
        data.settings->direction_method = SFLANGE_FACE_NORMAL;
        SFLANGE_ui_init_data(&data);
        int form = 0;
        void* evaluator = nullptr;
        evcrvu(curve, &form, &evaluator);
        data.base_curve = static_cast<QF_CURVE_struct_s*>(evaluator);
        double middle[6];
        SFLANGE_ui_base_curve_at(data.base_curve, 0.5, middle);
        std::copy(middle, middle + 3, data.curve_midpoint);
        data.base_faces = static_cast<tag_t*>(SM_alloc(sizeof(tag_t)));
        data.base_faces[0] = face;
        data.base_face_count = 1;
        data.section_curve_count = 1;
        data.curve_ok = data.base_faces_ok = 1;
        data.step = SFLANGE_STEP_SHAPE;
        data.inputs_complete = 1;
        SFLANGE_ui_rebuild_preview(&data, true, true);
        // Stations between the two end stations.
        for (int i = 1; i + 1 < stations; ++i) {
            GLS_csys_data_t* station = &data.length_angle_client.default_station;
            const double t = static_cast<double>(i) / (stations - 1);
            double origin[3], axes[9];
            if (SFLANGE_eval_local_csys(data.api_data, t, origin, axes) != 0) break;
            char length[GLS_TEXT_SIZE], angle[GLS_TEXT_SIZE];
            std::snprintf(length, sizeof length, "%6.6lf", 0.5 + 0.01 * i);
            std::snprintf(angle, sizeof angle, "%6.6lf", 1.0 * i);
            const char* texts[2] = {length, angle};
            const double frame[3][3] = {{axes[0], axes[1], axes[2]}, {axes[3], axes[4], axes[5]}, {axes[6], axes[7], axes[8]}};
            GLS_load_csys_data(t, origin, &texts[0], &texts[1], frame, station);
            GLS_create(&data.length_angle_client, false);
        }
        brevel::bench::empty_journal();
    }
    ~Shaping() {
        SFLANGE_ui_clean_up(&data);
        hx::reset_host();
    }
};

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void BM_SflangeUpdateAfterDrag(benchmark::State& state) {
    Shaping shaping(static_cast<int>(state.range(0)));
    if (shaping.data.flange_surface == nullptr) {
        state.SkipWithError("the shaping step has no flange");
        return;
    }
    const double calls = brevel::bench::host_calls();
    int updates = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        SFLANGE_ui_update_all(&shaping.data);
        state.SetIterationTime(seconds_since(start));
        ++updates;
        if (shaping.data.blocking_message != 0) state.SkipWithError("the update raised a message");
    }
    state.counters["host_calls_per_event"] = (brevel::bench::host_calls() - calls) / updates;
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_SflangeUpdateAfterDrag)->Arg(2)->Arg(8)->Arg(32)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
