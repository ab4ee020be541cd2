// Construction, copy, check and release of B-surface records through the
// host allocator.
#include "hxeval/bsurf.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "hxcore/sm.h"
#include "hxcore/sm_reuse.h"
#include "hxeval/pole_blocks.h"
#include "hxeval/surface_watch.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

using namespace hx::geom;

namespace {

// The pole blocks of the copies copy_checked answered, and one such block the
// caller gave back (ev4350), kept for the next copy of as many poles: a drag
// asks a builder for the whole surface at every event, and a fresh block of
// a large surface costs many times the copy into a block already in use.
// Only these blocks are kept: any other freed block is held back as the
// allocator holds it, so that a use after its release is caught.
struct AnsweredPoles {
    std::vector<const double*> out;  // the newest last
    double* kept = nullptr;
    std::size_t kept_count = 0;
};

// A copy the caller drops without ev4350 leaves its entry behind; the list
// forgets the oldest beyond this.
constexpr std::size_t kAnswersFollowed = 16;

AnsweredPoles& answered_poles() {
    static AnsweredPoles a;
    return a;
}

// The kept block goes back with the other stand-in blocks.
const hx::StateRegistrar reset_answered_poles{"answered_poles", [] {
    SM_free(answered_poles().kept);
    answered_poles() = AnsweredPoles{};
}};

// The block for `count` doubles of an answer's poles: the kept block when it
// fits, else a new one; null when the allocator refuses either.
double* poles_block(std::size_t count) {
    AnsweredPoles& a = answered_poles();
    if (a.kept == nullptr || a.kept_count != count) return static_cast<double*>(SM_alloc(count * sizeof(double)));
    if (!hx::reissue_kept_block(a.kept)) return nullptr;
    double* block = a.kept;
    a.kept = nullptr;
    return block;
}

void follow_answer(const double* poles) {
    AnsweredPoles& a = answered_poles();
    if (a.out.size() == kAnswersFollowed) a.out.erase(a.out.begin());
    a.out.push_back(poles);
}

// Keeps the pole block of an answered copy the caller gives back; false for
// any other block (the caller frees it).
bool keep_answered_poles(double* poles) {
    AnsweredPoles& a = answered_poles();
    if (poles != nullptr && poles == a.kept) {
        // Given back twice: the second is the caller's fault, as ever.
        hx::report_freed_again(poles);
        return true;
    }
    auto it = std::find(a.out.begin(), a.out.end(), poles);
    if (poles == nullptr || it == a.out.end()) return false;
    a.out.erase(it);
    if (!hx::keep_given_back_block(poles)) return false;
    SM_free(a.kept);
    a.kept = poles;
    a.kept_count = SM_length(poles) / sizeof(double);
    return true;
}

}  // namespace

void BSURF_reset_cache(BSURF_DATA* surface) {
    if (surface == nullptr) return;
    reset_cache_entries(surface->cache, surface->n_cache);
    hx::geom::surface_changed(surface);
}

int BSURF_create(int n_poles_u, int n_poles_v, int order_u, int order_v, const double* knots_u,
                 const double* knots_v, const double* poles, logical closed_u, logical closed_v,
                 BSURF_DATA** surface) {
    if (surface == nullptr) return GEOM_ERR_NULL_ARGUMENT;
    *surface = nullptr;
    if (int status = check_knots(n_poles_u, order_u, knots_u); status != GEOM_OK) return status;
    if (int status = check_knots(n_poles_v, order_v, knots_v); status != GEOM_OK) return status;
    if (n_poles_u > (1 << 20) / n_poles_v) return GEOM_ERR_BAD_INDEX;  // far beyond any real surface
    const int n_poles = n_poles_u * n_poles_v;
    if (int status = check_poles(n_poles, poles); status != GEOM_OK) return status;

    auto* s = static_cast<BSURF_DATA*>(SM_calloc(1, sizeof(BSURF_DATA)));
    if (s == nullptr) return GEOM_ERR_NO_MEMORY;
    s->n_poles_u = n_poles_u;
    s->n_poles_v = n_poles_v;
    s->order_u = order_u;
    s->order_v = order_v;
    s->closed_u = closed_u ? 1 : 0;
    s->closed_v = closed_v ? 1 : 0;
    s->knots_u = static_cast<double*>(SM_alloc(sizeof(double) * static_cast<std::size_t>(n_poles_u + order_u)));
    s->knots_v = static_cast<double*>(SM_alloc(sizeof(double) * static_cast<std::size_t>(n_poles_v + order_v)));
    s->poles = copy_doubles(poles, 4 * n_poles);
    s->cache = static_cast<EV_cache_entry_s*>(SM_calloc(EV_CACHE_ENTRIES, sizeof(EV_cache_entry_s)));
    if (s->knots_u == nullptr || s->knots_v == nullptr || s->poles == nullptr || s->cache == nullptr) {
        ev4350(s);
        return GEOM_ERR_NO_MEMORY;
    }
    if (knots_u) std::memcpy(s->knots_u, knots_u, sizeof(double) * static_cast<std::size_t>(n_poles_u + order_u));
    else clamped_uniform_knots(n_poles_u, order_u, s->knots_u);
    if (knots_v) std::memcpy(s->knots_v, knots_v, sizeof(double) * static_cast<std::size_t>(n_poles_v + order_v));
    else clamped_uniform_knots(n_poles_v, order_v, s->knots_v);
    s->n_patches_u = count_patches(n_poles_u, order_u, s->knots_u);
    s->n_patches_v = count_patches(n_poles_v, order_v, s->knots_v);
    s->n_cache = EV_CACHE_ENTRIES;
    reset_cache_entries(s->cache, s->n_cache);
    *surface = s;
    return GEOM_OK;
}

BSURF_DATA* BSURF_copy(const BSURF_DATA* surface) {
    if (surface == nullptr) return nullptr;
    BSURF_DATA* copy = nullptr;
    if (BSURF_create(surface->n_poles_u, surface->n_poles_v, surface->order_u, surface->order_v, surface->knots_u,
                     surface->knots_v, surface->poles, surface->closed_u, surface->closed_v, &copy) != GEOM_OK)
        return nullptr;
    return copy;
}

BSURF_DATA* ev43p0(int n_poles_u, int n_poles_v, int order_u, int order_v, const double* knots_u,
                   const double* knots_v, const double* poles) {
    hx::HostCall call(HX_CALL_SITE(__func__), n_poles_u, n_poles_v, order_u, order_v, knots_u, knots_v, poles);
    if (call.programmed()) return nullptr;
    BSURF_DATA* surface = nullptr;
    if (n_poles_u < 1 || n_poles_v < 1) return nullptr;
    return BSURF_create(n_poles_u, n_poles_v, order_u, order_v, knots_u, knots_v, poles, false, false, &surface) ==
                   GEOM_OK
               ? surface
               : nullptr;
}

void ev4350(BSURF_DATA* surface) {
    if (surface == nullptr) return;
    hx::geom::surface_released(surface);
    SM_free(surface->knots_u);
    SM_free(surface->knots_v);
    if (!keep_answered_poles(surface->poles)) SM_free(surface->poles);
    SM_free(surface->cache);
    SM_free(surface);
}

int BSURF_check(const BSURF_DATA* s) {
    if (s == nullptr || s->knots_u == nullptr || s->knots_v == nullptr || s->poles == nullptr)
        return GEOM_ERR_NULL_ARGUMENT;
    if (int status = check_knots(s->n_poles_u, s->order_u, s->knots_u); status != GEOM_OK) return status;
    if (int status = check_knots(s->n_poles_v, s->order_v, s->knots_v); status != GEOM_OK) return status;
    return check_poles(s->n_poles_u * s->n_poles_v, s->poles);
}

namespace hx::geom {

BSURF_DATA* copy_host_owned(const BSURF_DATA* s) {
    auto* c = static_cast<BSURF_DATA*>(hx::alloc_host_owned(sizeof(BSURF_DATA)));
    if (c == nullptr) return nullptr;
    *c = *s;
    const std::size_t nku = static_cast<std::size_t>(s->n_poles_u + s->order_u);
    const std::size_t nkv = static_cast<std::size_t>(s->n_poles_v + s->order_v);
    const std::size_t np = static_cast<std::size_t>(4 * s->n_poles_u * s->n_poles_v);
    c->knots_u = static_cast<double*>(hx::alloc_host_owned(nku * sizeof(double)));
    c->knots_v = static_cast<double*>(hx::alloc_host_owned(nkv * sizeof(double)));
    c->poles = static_cast<double*>(hx::alloc_host_owned(np * sizeof(double)));
    c->cache = static_cast<EV_cache_entry_s*>(hx::alloc_host_owned(EV_CACHE_ENTRIES * sizeof(EV_cache_entry_s)));
    if (!c->knots_u || !c->knots_v || !c->poles || !c->cache) {
        ev4350(c);
        return nullptr;
    }
    std::memcpy(c->knots_u, s->knots_u, nku * sizeof(double));
    std::memcpy(c->knots_v, s->knots_v, nkv * sizeof(double));
    std::memcpy(c->poles, s->poles, np * sizeof(double));
    c->n_cache = EV_CACHE_ENTRIES;
    BSURF_reset_cache(c);
    return c;
}

BSURF_DATA* copy_checked(const BSURF_DATA* s) {
    if (s == nullptr) return nullptr;
    auto* c = static_cast<BSURF_DATA*>(SM_calloc(1, sizeof(BSURF_DATA)));
    if (c == nullptr) return nullptr;
    *c = *s;
    const std::size_t nku = static_cast<std::size_t>(s->n_poles_u + s->order_u);
    const std::size_t nkv = static_cast<std::size_t>(s->n_poles_v + s->order_v);
    const std::size_t np = static_cast<std::size_t>(4 * s->n_poles_u * s->n_poles_v);
    c->knots_u = copy_doubles(s->knots_u, static_cast<int>(nku));
    c->knots_v = copy_doubles(s->knots_v, static_cast<int>(nkv));
    c->poles = poles_block(np);
    if (c->poles != nullptr) {
        std::memcpy(c->poles, s->poles, np * sizeof(double));
        follow_answer(c->poles);
    }
    c->cache = static_cast<EV_cache_entry_s*>(SM_calloc(EV_CACHE_ENTRIES, sizeof(EV_cache_entry_s)));
    if (!c->knots_u || !c->knots_v || !c->poles || !c->cache) {
        c->n_cache = 0;
        ev4350(c);
        return nullptr;
    }
    c->n_cache = EV_CACHE_ENTRIES;
    reset_cache_entries(c->cache, c->n_cache);
    return c;
}

}  // namespace hx::geom
