// The surface-animation preview: one running preview at a time, its redraws
// counted and its last drawn surfaces kept so that a test sees what the user
// saw.
#include "hxsteps/srf_animate.h"

#include <string>

#include "hxeval/surface_watch.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"

namespace {

// What a redraw showed of one surface. A drag redraws at every motion event,
// and a copy of the poles per event (1.6 MB at 224 x 224 poles) would cost
// more than the drawing itself: the drawn record is kept by reference while
// its poles stay as drawn, and its poles are copied only when the record is
// freed before the next redraw (then they are what the user still sees). A
// record whose poles change without a redraw after (a client that changed
// them and failed) no longer holds what was drawn: it shows no poles.
struct Drawn {
    enum class State { live, kept, lost };
    const BSURF_DATA* surface = nullptr;
    State state = State::live;
    std::vector<double> kept;
};

struct AnimateState {
    hx::animate::Preview preview;
    std::vector<Drawn> drawn;  // one per animated face, from the last redraw
    bool shown_stale = false;  // `preview.last_poles` no longer shows `drawn`
    int begun = 0;
    bool baseline_running = false;
};

AnimateState& animate_state() {
    static AnimateState s;
    return s;
}

const hx::StateRegistrar reset_animate{"surface animation", [] { animate_state() = AnimateState{}; }};

const hx::BalanceRegistrar animate_balance{{
    "surface animation",
    [] {
        std::vector<std::string> problems;
        if (!animate_state().preview.entities.empty() && !animate_state().baseline_running)
            problems.push_back("a surface animation of " + std::to_string(animate_state().preview.entities.front()) +
                               " is left running");
        return problems;
    },
    [] { animate_state().baseline_running = !animate_state().preview.entities.empty(); },
}};

std::vector<double> poles_of(const BSURF_DATA* s) {
    return std::vector<double>(s->poles, s->poles + 4 * s->n_poles_u * s->n_poles_v);
}

void keep_drawn(SURF* const* surfaces, int count) {
    animate_state().drawn.assign(static_cast<std::size_t>(count), Drawn{});
    for (int i = 0; i < count; ++i) animate_state().drawn[std::size_t(i)].surface = surfaces[i]->bsurf;
    animate_state().shown_stale = true;
}

void drawn_surface_changed(const BSURF_DATA* s) {
    for (Drawn& d : animate_state().drawn)
        if (d.surface == s && d.state == Drawn::State::live) d.state = Drawn::State::lost, animate_state().shown_stale = true;
}

void drawn_surface_released(const BSURF_DATA* s) {
    for (Drawn& d : animate_state().drawn) {
        if (d.surface != s) continue;
        if (d.state == Drawn::State::live) d.kept = poles_of(s), d.state = Drawn::State::kept;
        d.surface = nullptr;
    }
}

[[maybe_unused]] const bool watching = [] {
    hx::geom::watch_surfaces({drawn_surface_changed, drawn_surface_released});
    return true;
}();

int begin(std::vector<tag_t> entities) {
    if (!animate_state().preview.entities.empty() || entities.empty()) return 1;
    animate_state().preview = hx::animate::Preview{};
    animate_state().drawn.clear();
    animate_state().shown_stale = false;
    animate_state().preview.entities = std::move(entities);
    ++animate_state().begun;
    hx::journal().add_event("animate.begin", std::to_string(animate_state().preview.entities.front()));
    return 0;
}

int end(const std::vector<tag_t>& entities) {
    if (animate_state().preview.entities != entities) return 1;
    hx::journal().add_event("animate.end", std::to_string(entities.front()));
    animate_state().preview.entities.clear();
    return 0;
}

}  // namespace

int SRF_ANIMATE_begin_eid(tag_t entity, int u_lines, int v_lines, tag_t original) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity, u_lines, v_lines, original);
    if (call.programmed()) return call.result<int>();
    if (entity == NULL_TAG) return 1;
    return begin({entity});
}

int SRF_ANIMATE_begin_eid_with_res(tag_t entity, int u_lines, int v_lines, int resolution, tag_t original) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity, u_lines, v_lines, resolution, original);
    if (call.programmed()) return call.result<int>();
    if (entity == NULL_TAG) return 1;
    return begin({entity});
}

int SRF_ANIMATE_surf_eid(SURF* surface) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface);
    if (call.programmed()) return call.result<int>();
    auto& p = animate_state().preview;
    if (p.entities.size() != 1 || surface == nullptr || surface->bsurf == nullptr) return 1;
    ++p.redraws;
    keep_drawn(&surface, 1);
    return 0;
}

int SRF_ANIMATE_end_eid(tag_t entity) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity);
    if (call.programmed()) return call.result<int>();
    return end({entity});
}
// Ending a preview only takes a display back (no model, no undo history):
// no fault point.
const hx::GivesBack SRF_ANIMATE_end_eid_gives_back{"SRF_ANIMATE_end_eid"};

int SRF_ANIMATE_begin_m_eids(int count, const tag_t* faces, const int* flags, int u_lines, int v_lines, int option) {
    hx::HostCall call(HX_CALL_SITE(__func__), count, faces, flags, u_lines, v_lines, option);
    if (call.programmed()) return call.result<int>();
    if (count <= 0 || faces == nullptr) return 1;
    return begin(std::vector<tag_t>(faces, faces + count));
}

int SRF_ANIMATE_surf_m_eids(int count, SURF** surfaces) {
    hx::HostCall call(HX_CALL_SITE(__func__), count, surfaces);
    if (call.programmed()) return call.result<int>();
    auto& p = animate_state().preview;
    if (count <= 0 || surfaces == nullptr || static_cast<std::size_t>(count) != p.entities.size()) return 1;
    for (int i = 0; i < count; ++i)
        if (surfaces[i] == nullptr || surfaces[i]->bsurf == nullptr) return 1;
    ++p.redraws;
    keep_drawn(surfaces, count);
    return 0;
}

int SRF_ANIMATE_end_m_eids(int count, const tag_t* faces) {
    hx::HostCall call(HX_CALL_SITE(__func__), count, faces);
    if (call.programmed()) return call.result<int>();
    if (count <= 0 || faces == nullptr) return 1;
    return end(std::vector<tag_t>(faces, faces + count));
}
const hx::GivesBack SRF_ANIMATE_end_m_eids_gives_back{"SRF_ANIMATE_end_m_eids"};

namespace hx::animate {
const Preview& preview() {
    if (!animate_state().shown_stale) return animate_state().preview;
    animate_state().shown_stale = false;
    auto& shown = animate_state().preview.last_poles;
    shown.clear();
    for (const Drawn& d : animate_state().drawn) {
        if (d.state == Drawn::State::live) shown.push_back(poles_of(d.surface));
        else if (d.state == Drawn::State::kept) shown.push_back(d.kept);
        else shown.emplace_back();
    }
    return animate_state().preview;
}
int begun() { return animate_state().begun; }
}  // namespace hx::animate
