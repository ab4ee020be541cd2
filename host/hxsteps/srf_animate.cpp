// The surface-animation preview: one running preview at a time, its redraws
// counted and its last drawn poles kept so that a test sees what the user saw.
#include "hxsteps/srf_animate.h"

#include <string>

#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"

namespace {

struct AnimateState {
    hx::animate::Preview preview;
    int begun = 0;
    bool baseline_running = false;
};

AnimateState& state() {
    static AnimateState s;
    return s;
}

const hx::StateRegistrar reset_animate{"surface animation", [] { state() = AnimateState{}; }};

const hx::BalanceRegistrar animate_balance{{
    "surface animation",
    [] {
        std::vector<std::string> problems;
        if (!state().preview.entities.empty() && !state().baseline_running)
            problems.push_back("a surface animation of " + std::to_string(state().preview.entities.front()) +
                               " is left running");
        return problems;
    },
    [] { state().baseline_running = !state().preview.entities.empty(); },
}};

// Keeps what a redraw showed of each surface in the blocks of the redraw
// before: a drag redraws at every motion event, and a fresh block per event
// (1.6 MB at 224 x 224 poles) would cost more than the drawing itself.
void keep_drawn(std::vector<std::vector<double>>& drawn, SURF* const* surfaces, int count) {
    drawn.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const BSURF_DATA* s = surfaces[i]->bsurf;
        drawn[std::size_t(i)].assign(s->poles, s->poles + 4 * s->n_poles_u * s->n_poles_v);
    }
}

int begin(std::vector<tag_t> entities) {
    if (!state().preview.entities.empty() || entities.empty()) return 1;
    state().preview = hx::animate::Preview{};
    state().preview.entities = std::move(entities);
    ++state().begun;
    hx::journal().add_event("animate.begin", std::to_string(state().preview.entities.front()));
    return 0;
}

int end(const std::vector<tag_t>& entities) {
    if (state().preview.entities != entities) return 1;
    hx::journal().add_event("animate.end", std::to_string(entities.front()));
    state().preview.entities.clear();
    return 0;
}

}  // namespace

int SRF_ANIMATE_begin_eid(tag_t entity, int u_lines, int v_lines, tag_t original) {
    hx::HostCall call(__func__, entity, u_lines, v_lines, original);
    if (call.programmed()) return call.result<int>();
    if (entity == NULL_TAG) return 1;
    return begin({entity});
}

int SRF_ANIMATE_begin_eid_with_res(tag_t entity, int u_lines, int v_lines, int resolution, tag_t original) {
    hx::HostCall call(__func__, entity, u_lines, v_lines, resolution, original);
    if (call.programmed()) return call.result<int>();
    if (entity == NULL_TAG) return 1;
    return begin({entity});
}

int SRF_ANIMATE_surf_eid(SURF* surface) {
    hx::HostCall call(__func__, surface);
    if (call.programmed()) return call.result<int>();
    auto& p = state().preview;
    if (p.entities.size() != 1 || surface == nullptr || surface->bsurf == nullptr) return 1;
    ++p.redraws;
    keep_drawn(p.last_poles, &surface, 1);
    return 0;
}

int SRF_ANIMATE_end_eid(tag_t entity) {
    hx::HostCall call(__func__, entity);
    if (call.programmed()) return call.result<int>();
    return end({entity});
}

int SRF_ANIMATE_begin_m_eids(int count, const tag_t* faces, const int* flags, int u_lines, int v_lines, int option) {
    hx::HostCall call(__func__, count, faces, flags, u_lines, v_lines, option);
    if (call.programmed()) return call.result<int>();
    if (count <= 0 || faces == nullptr) return 1;
    return begin(std::vector<tag_t>(faces, faces + count));
}

int SRF_ANIMATE_surf_m_eids(int count, SURF** surfaces) {
    hx::HostCall call(__func__, count, surfaces);
    if (call.programmed()) return call.result<int>();
    auto& p = state().preview;
    if (count <= 0 || surfaces == nullptr || static_cast<std::size_t>(count) != p.entities.size()) return 1;
    for (int i = 0; i < count; ++i)
        if (surfaces[i] == nullptr || surfaces[i]->bsurf == nullptr) return 1;
    ++p.redraws;
    keep_drawn(p.last_poles, surfaces, count);
    return 0;
}

int SRF_ANIMATE_end_m_eids(int count, const tag_t* faces) {
    hx::HostCall call(__func__, count, faces);
    if (call.programmed()) return call.result<int>();
    if (count <= 0 || faces == nullptr) return 1;
    return end(std::vector<tag_t>(faces, faces + count));
}

namespace hx::animate {
const Preview& preview() { return state().preview; }
int begun() { return state().begun; }
}  // namespace hx::animate
