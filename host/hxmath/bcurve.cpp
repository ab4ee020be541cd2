// Construction, copy and release of B-curve data through the host allocator.
#include "hxmath/bcurve.h"

#include <cmath>
#include <cstring>

#include "hxcore/sm.h"

namespace hx::geom {

// Resets only the fields that mark an entry as filled; u, v and values keep their old contents and
// mean nothing until the entry is filled again.
void reset_cache_entries(EV_cache_entry_s* cache, int count) {
    if (cache == nullptr) return;
    for (int i = 0; i < count; ++i) {
        cache[i].span_u = -1;
        cache[i].span_v = -1;
        cache[i].n_values = 0;
        cache[i].request = 0;
    }
}

int check_poles(int count, const double* poles) {
    if (poles == nullptr) return GEOM_ERR_NULL_ARGUMENT;
    for (int i = 0; i < count; ++i) {
        const double* p = poles + 4 * i;
        for (int k = 0; k < 4; ++k)
            if (!std::isfinite(p[k])) return GEOM_ERR_BAD_PARAMETER;
        // A weight that is NaN or infinite has already returned GEOM_ERR_BAD_PARAMETER above, so
        // this answers for finite weights that are zero or negative.
        if (!(p[3] > 0.0)) return GEOM_ERR_BAD_WEIGHT;
    }
    return GEOM_OK;
}

// Looks only at the spans from knot order - 1 to knot n_poles. With order 4, 5 poles and knots 0 0
// 0 0 0.5 1 1 1 1 it tests i = 3 and 4 and gives 2. A repeated interior knot makes an empty span,
// which is not counted.
int count_patches(int n_poles, int order, const double* knots) {
    int patches = 0;
    for (int i = order - 1; i < n_poles; ++i)
        if (knots[i + 1] > knots[i]) ++patches;
    return patches;
}

// The caller owns the block and releases it with SM_free.
double* copy_doubles(const double* source, int count) {
    auto* copy = static_cast<double*>(SM_alloc(sizeof(double) * static_cast<std::size_t>(count)));
    if (copy != nullptr) std::memcpy(copy, source, sizeof(double) * static_cast<std::size_t>(count));
    return copy;
}

// The source must be non-null with knots and poles filled to its counts; nothing is checked here.
BCURVE_DATA* copy_host_owned(const BCURVE_DATA* curve) {
    auto* c = static_cast<BCURVE_DATA*>(hx::alloc_host_owned(sizeof(BCURVE_DATA)));
    if (c == nullptr) return nullptr;
    *c = *curve;
    const std::size_t n_knots = static_cast<std::size_t>(curve->n_poles + curve->order);
    // The struct assignment left the copy pointing at the source's arrays. All three pointers are
    // overwritten before the failure branch can run, so releasing a partial copy never frees the
    // source's blocks.
    c->knots = static_cast<double*>(hx::alloc_host_owned(n_knots * sizeof(double)));
    c->poles = static_cast<double*>(hx::alloc_host_owned(4 * static_cast<std::size_t>(curve->n_poles) * sizeof(double)));
    c->cache = static_cast<EV_cache_entry_s*>(hx::alloc_host_owned(EV_CACHE_ENTRIES * sizeof(EV_cache_entry_s)));
    if (c->knots == nullptr || c->poles == nullptr || c->cache == nullptr) {
        free_host_owned(c);
        return nullptr;
    }
    std::memcpy(c->knots, curve->knots, n_knots * sizeof(double));
    std::memcpy(c->poles, curve->poles, 4 * static_cast<std::size_t>(curve->n_poles) * sizeof(double));
    c->n_cache = EV_CACHE_ENTRIES;
    // The source's cached evaluations are not carried over, and the new block has no defined
    // contents, so its entries must be marked empty before use.
    reset_cache_entries(c->cache, c->n_cache);
    return c;
}

void free_host_owned(BCURVE_DATA* curve) { BCURVE_free(curve); }

}  // namespace hx::geom

using namespace hx::geom;

int BCURVE_check(const BCURVE_DATA* curve) {
    // Null knots are an error for an existing record, although check_knots accepts them for one
    // about to be made.
    if (curve == nullptr || curve->knots == nullptr || curve->poles == nullptr) return GEOM_ERR_NULL_ARGUMENT;
    // The counts are checked before the poles, since n_poles sets how far check_poles reads.
    if (int status = check_knots(curve->n_poles, curve->order, curve->knots); status != GEOM_OK) return status;
    return check_poles(curve->n_poles, curve->poles);
}

void BCURVE_reset_cache(BCURVE_DATA* curve) {
    if (curve != nullptr) reset_cache_entries(curve->cache, curve->n_cache);
}

namespace {

// BCURVE_create's blocks for knots and poles that passed its checks.
int create_checked(int n_poles, int order, const double* knots, const double* poles, logical closed,
                   BCURVE_DATA** curve) {
    // Zeroed memory gives every field a defined value before the arrays are attached.
    auto* c = static_cast<BCURVE_DATA*>(SM_calloc(1, sizeof(BCURVE_DATA)));
    if (c == nullptr) return GEOM_ERR_NO_MEMORY;
    c->n_poles = n_poles;
    c->order = order;
    c->closed = closed ? 1 : 0;
    // The sizes rely on counts that were already checked: 5 poles of order 4 take 9 knots here and
    // 20 doubles for the poles.
    c->knots = static_cast<double*>(SM_alloc(sizeof(double) * static_cast<std::size_t>(n_poles + order)));
    c->poles = copy_doubles(poles, 4 * n_poles);
    c->cache = static_cast<EV_cache_entry_s*>(SM_calloc(EV_CACHE_ENTRIES, sizeof(EV_cache_entry_s)));
    if (c->knots == nullptr || c->poles == nullptr || c->cache == nullptr) {
        BCURVE_free(c);
        return GEOM_ERR_NO_MEMORY;
    }
    if (knots != nullptr) std::memcpy(c->knots, knots, sizeof(double) * static_cast<std::size_t>(n_poles + order));
    else clamped_uniform_knots(n_poles, order, c->knots);
    // Counted from the stored knots, so it must follow the copy or the uniform fill above.
    c->n_patches = count_patches(n_poles, order, c->knots);
    c->n_cache = EV_CACHE_ENTRIES;
    reset_cache_entries(c->cache, c->n_cache);
    *curve = c;
    return GEOM_OK;
}

}  // namespace

int BCURVE_create(int n_poles, int order, const double* knots, const double* poles, logical closed,
                  BCURVE_DATA** curve) {
    // The result is cleared before the first check, so each later error return leaves the caller
    // with null and not an old pointer.
    if (curve == nullptr) return GEOM_ERR_NULL_ARGUMENT;
    *curve = nullptr;
    if (int status = check_knots(n_poles, order, knots); status != GEOM_OK) return status;
    if (int status = check_poles(n_poles, poles); status != GEOM_OK) return status;
    return create_checked(n_poles, order, knots, poles, closed, curve);
}

BCURVE_DATA* hx::geom::copy_checked(const BCURVE_DATA* curve) {
    BCURVE_DATA* copy = nullptr;
    // Null knots are refused because create_checked would fill in a uniform vector and hand back a
    // different curve as the copy.
    if (curve == nullptr || curve->knots == nullptr ||
        create_checked(curve->n_poles, curve->order, curve->knots, curve->poles, curve->closed, &copy) != GEOM_OK)
        return nullptr;
    return copy;
}

// Goes through BCURVE_create, so the source is checked again and an invalid one also gives null.
// The patch count is computed anew and the cache starts empty.
BCURVE_DATA* BCURVE_copy(const BCURVE_DATA* curve) {
    if (curve == nullptr) return nullptr;
    BCURVE_DATA* copy = nullptr;
    if (BCURVE_create(curve->n_poles, curve->order, curve->knots, curve->poles, curve->closed, &copy) != GEOM_OK)
        return nullptr;
    return copy;
}

void BCURVE_free(BCURVE_DATA* curve) {
    if (curve == nullptr) return;
    // The arrays go before the record, which holds the only pointers to them used here.
    SM_free(curve->knots);
    SM_free(curve->poles);
    SM_free(curve->cache);
    SM_free(curve);
}
