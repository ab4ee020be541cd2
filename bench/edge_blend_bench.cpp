// Edge Blend: one pick of an edge whose tangent chain runs over N edges, in
// an edit of a blend that collects tangent chains. The pick must stay near
// linear in the chain it takes: each edge is checked and listed once.
// And one keystroke in the radius field of a create run with N edges
// picked: every preview face is made again, once.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "bench_support.h"
#include "blends/blend_ui.h"
#include "blends/blend_ui_internal.h"
#include "hxdefaults/cd.h"
#include "hxdialog/git.h"
#include "hxentity/entity.h"
#include "hxentity/topology.h"
#include "hxfeature/frec.h"
#include "hxmodel/blend.h"
#include "hxpartdoc/part.h"
#include "standin/host_state.h"
#include "standin/scripted_user.h"

namespace {

struct ChainModel {
    tag_t part = NULL_TAG;
    tag_t grid = NULL_TAG;
    Norvik::FEATURE_RECORD* blend = nullptr;
};

// A strip of faces whose edges are all tangent-continuous: the chain of a
// pick holds about `edges` edges.
ChainModel build(long edges) {
    hx::reset_host();
    hx::set_customer_default("Model_BlendRadius_EU", 0.25);
    hx::set_customer_default("Model_BlendRadius_MU", 5.0);
    ChainModel m;
    m.part = hx::part::create_part("strip.prt");
    m.grid = hx::topology::create_grid(m.part, 1, static_cast<int>(edges / 3));
    for (tag_t edge : hx::entity::find(m.grid)->edges) hx::topology::set_edge_flags(edge, EDGE_FLAG_TANGENT);
    hx::feature::create_feature(m.part, {Norvik::BLOCK_PARMSClassId, "Block", {m.grid}});
    hx::blend::Stored stored;
    stored.collect_tangent = true;
    m.blend = FREC_ask_frec_of_tag(hx::blend::create_feature(m.part, m.grid, stored));
    brevel::bench::empty_journal();
    return m;
}

void BM_EdgeBlendTangentChainPick(benchmark::State& state) {
    const ChainModel m = build(state.range(0));
    const tag_t seed = hx::entity::find(m.grid)->edges.at(0);
    Norvik::UICOMP_blend component;
    for (auto _ : state) {
        hx::pick(seed);
        hx::user().press("Cancel");
        int response = 0;
        BLEND_edit_blend_menu(&component, m.blend, &response);
        brevel::bench::report_host_calls(state);
    }
    state.SetComplexityN(static_cast<long>(hx::entity::find(m.grid)->edges.size()));
}
BENCHMARK(BM_EdgeBlendTangentChainPick)->RangeMultiplier(2)->Range(64, 512)->Complexity(benchmark::oN);

void BM_EdgeBlendRadiusKeystroke(benchmark::State& state) {
    const ChainModel m = build(state.range(0));
    for (tag_t edge : hx::entity::find(m.grid)->edges) hx::topology::set_edge_flags(edge, 0);
    const std::vector<tag_t>& edges = hx::entity::find(m.grid)->edges;
    const std::size_t n = std::min(edges.size(), static_cast<std::size_t>(state.range(0)));
    for (std::size_t i = 0; i < n; ++i) hx::pick(edges[i]);
    Norvik::UICOMP_blend component;
    hx::user()
        .inspect([&] {
            BLEND_dialog_data_s* d = &UI_BLEND__record();
            brevel::bench::empty_journal();
            bool odd = false;
            for (auto _ : state) {
                QJUI_value_cb_s value{};
                value.text = (odd = !odd) ? "3" : "4";
                UI_BLEND__radius_cb(d->dialog, d, &value);
                brevel::bench::report_host_calls(state);
            }
            state.SetComplexityN(d->n_edges);
        })
        .press("Cancel");
    BLEND_create_blend_menu(&component);
}
BENCHMARK(BM_EdgeBlendRadiusKeystroke)->Arg(500);

}  // namespace
