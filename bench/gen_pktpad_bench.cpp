// General pocket and pad: one collector pick on a body of many faces brings
// every face into the placement face step at once (2,000 faces for the
// issue's case); each face's reference is appended to the host record. The
// record's arrays grow geometrically, so the pick stays near-linear. And
// the alignment points of a long outline put in outline order and numbered.
// And the step's preview redrawn on a placement face set of as many faces.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "bench_support.h"
#include "form_features/gen_pktpad_ui.h"
#include "hxcore/sm.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxentity/es_point.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxfeature/frec.h"
#include "hxpartdoc/part.h"
#include "hxsteps/sc_collector.h"
#include "hxsteps/ui_steps.h"
#include "standin/host_state.h"
#include "standin/scripted_user.h"

namespace {

// A fresh host with a block feature whose body has n faces; its first face.
tag_t first_face_of_block(long n) {
    hx::reset_host();
    const tag_t part = hx::part::create_part("plate.prt");
    hx::part::set_work_part(part);
    const tag_t body = hx::entity::create_body(part, false, static_cast<int>(n));
    hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "BLOCK", {body}});
    return hx::entity::find(body)->faces.front();
}

void BM_GenPktpadCollectorPickOfFaces(benchmark::State& state) {
    const long n = state.range(0);
    const tag_t seed = first_face_of_block(n);
    brevel::bench::empty_journal();
    for (auto _ : state) {
        state.PauseTiming();
        // The user sets the face rule to the body's faces, then picks one face.
        hx::user()
            .inspect([] { GEN_PKTPAD_module().placement_face_intent.face_rule = SC_RULE_BODY_FACES; })
            .select({seed})
            .inspect([&] {
                if (GEN_PKTPAD_module().records[1].n_placement_faces != n) state.SkipWithError("not every face was kept");
            })
            .press("Cancel");
        brevel::bench::empty_journal();
        state.ResumeTiming();
        int response = 0;
        Norvik::UICOMP_gen_pad component;
        GEN_PKTPAD_pad_dialog(&component, &response);
        brevel::bench::report_host_calls(state);
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_GenPktpadCollectorPickOfFaces)->Arg(500)->Arg(1000)->Arg(2000)->Complexity(benchmark::oN);

// The general pocket's preview of its placement face step, redrawn as the
// step engine redraws it after every change: the face normal, reversed for
// a pocket, at the first of n placement faces.
void BM_GenPktpadPlacementFacePreview(benchmark::State& state) {
    const long n = state.range(0);
    const tag_t seed = first_face_of_block(n);
    hx::user()
        .inspect([] { GEN_PKTPAD_module().placement_face_intent.face_rule = SC_RULE_BODY_FACES; })
        .select({seed})
        .inspect([&] {
            UI_STEPS_data_p steps = GEN_PKTPAD_module().ui_records[0].steps;
            if (steps == nullptr || UI_STEPS_ask_step(steps) != GEN_PKTPAD_STEP_PLACEMENT_FACE ||
                GEN_PKTPAD_module().records[0].n_placement_faces != n) {
                state.SkipWithError("the placement face step does not hold every face");
                return;
            }
            brevel::bench::empty_journal();
            for (auto _ : state) {
                GEN_PKTPAD_display_cb(steps);
                brevel::bench::report_host_calls(state);
            }
        })
        .press("Cancel");
    int response = 0;
    Norvik::UICOMP_gen_pocket component;
    GEN_PKTPAD_pocket_dialog(&component, &response);
    hx::reset_host();
}
BENCHMARK(BM_GenPktpadPlacementFacePreview)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// Alignment points on a long outline: the outline of `curves` lines is put
// in chain order for the points on it, each of `points` points finds its
// place in outline order, and the points are numbered. This is what an
// alignment step redraws on every pick.
void BM_GenPktpadOrderAndNumberAlignmentPoints(benchmark::State& state) {
    const int curves = static_cast<int>(state.range(0)), points = static_cast<int>(state.range(1));
    hx::reset_host();
    const tag_t part = hx::part::create_part("plate.prt");
    hx::part::set_work_part(part);
    std::vector<tag_t> outline;
    for (int i = 0; i < curves; ++i) {
        const tag_t c = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
        hx::skin::set_curve_points(c, {{double(i), 0, 0}, {double(i + 1), 0, 0}});
        outline.push_back(c);
    }
    // Picked in no particular order: curve (7 k) mod n, at 1/3 or 2/3 along it.
    std::vector<tag_t> point_objects, point_curves;
    std::vector<double> parameters;
    for (int k = 0; k < points; ++k) {
        const int at = (7 * k) % curves;
        const double t = (k % 2) ? 2.0 / 3.0 : 1.0 / 3.0;
        const double where[3] = {at + t, 0, 0};
        point_objects.push_back(ES_create_point(where));
        point_curves.push_back(outline[static_cast<std::size_t>(at)]);
        parameters.push_back(t);
    }
    GEN_PKTPAD_ui_data_t ui{};
    brevel::bench::empty_journal();
    for (auto _ : state) {
        tag_t* ordered = nullptr;
        int *reversed = nullptr, *positions = nullptr;
        GEN_PKTPAD_order_outline_for_points(curves, outline.data(), outline.data(), false, 1e-6, points,
                                            point_curves.data(), &ordered, &reversed, &positions);
        // Each point into its place among those before it.
        std::vector<double> kept_parameters;
        std::vector<int> kept_positions;
        std::vector<tag_t> kept_points;
        for (int k = 0; k < points; ++k) {
            const int at = GEN_PKTPAD_alignment_insert_index(positions[k], parameters[static_cast<std::size_t>(k)], k,
                                                             kept_parameters.data(), kept_positions.data(), reversed);
            kept_parameters.insert(kept_parameters.begin() + at, parameters[static_cast<std::size_t>(k)]);
            kept_positions.insert(kept_positions.begin() + at, positions[k]);
            kept_points.insert(kept_points.begin() + at, point_objects[static_cast<std::size_t>(k)]);
        }
        if (!std::is_sorted(kept_positions.begin(), kept_positions.end())) state.SkipWithError("points out of order");
        ui.n_placement_points = points;
        ui.placement_points = kept_points.data();
        ui.display_label = DSS_TEMP_new_label();
        DSS_TEMP_end_label(ui.display_label);
        GEN_PKTPAD_label_alignment_points(&ui);
        DSS_TEMP_view_spec_s views{0, -1};
        DSS_TEMP_delete_by_label(views, ui.display_label, false);
        ui.placement_points = nullptr;
        SM_free(ordered), SM_free(reversed), SM_free(positions);
        brevel::bench::report_host_calls(state);
    }
}
BENCHMARK(BM_GenPktpadOrderAndNumberAlignmentPoints)->Args({100, 200});

}  // namespace
