// The swoop drag's client state and rebuild callbacks.
#include "handles/swoop_drag.h"

#include <algorithm>
#include <utility>

#include "hxmodel/bs_builders.h"

namespace brevel::swoop {
namespace {

// Shape values of the Horizontal and Vertical bends.
constexpr int kConvertedBends[] = {1, 6};

SwoopState& current() {
    static SwoopState s{};
    return s;
}

// Builds the swoop surface from the state, with the given degree ints.
BSURF_DATA* build(const Construction& construction, const double* shape) {
    int status = 0;
    BSURF_DATA* built =
        BSRF_cre_swoop_sf(reinterpret_cast<const int*>(&construction), current().values, shape, &status);
    if (status != 0 && built != nullptr) {
        ev4350(built);
        return nullptr;
    }
    return built;
}

}  // namespace

bool prepare(const StoredSwoop& stored) {
    if (stored.doubles.size() < static_cast<std::size_t>(kStoredValues)) return false;
    SwoopState s{};
    std::copy_n(stored.doubles.begin(), kConstructionValues, s.values);
    std::copy_n(stored.doubles.begin() + kConstructionValues, kShapeValues, s.shape);
    s.construction = {0, 0, stored.version, stored.further, stored.degree1, stored.degree2};
    if (stored.version < kCurrentVersion)
        for (int k : kConvertedBends) s.shape[k] = s.shape[k] * 0.5 + 0.5;
    current() = s;
    return true;
}

const SwoopState& state() { return current(); }

int degree_mode(const BSURF_DATA* live) { return live != nullptr && live->order_v == 4 ? 0 : 1; }

}  // namespace brevel::swoop

using namespace brevel::swoop;

void SWOOP_drag_cverts_CB(double* shape, BS_DRAG_client_s* client, BSURF_DATA* live, int* status) {
    *status = 0;
    if (client != nullptr) client->modified = false;
    BSURF_DATA* built = build(current().construction, shape);
    // Only poles of the same layout can move into the live surface.
    if (built == nullptr || live == nullptr || built->n_poles_u != live->n_poles_u ||
        built->n_poles_v != live->n_poles_v) {
        if (built != nullptr) ev4350(built);
        *status = 1;
        return;
    }
    std::copy_n(shape, kShapeValues, current().shape);
    std::swap(built->poles, live->poles);
    ev4350(built);
    BSURF_reset_cache(live);
}

void SWOOP_drag_degree_CB(double* shape, int degree, BSURF_DATA** live, int* status) {
    *status = 0;
    Construction construction = current().construction;
    construction.degree1 = degree != 0 ? 1 : 0;
    construction.degree2 = degree != 0 ? 2 : 1;
    BSURF_DATA* built = live != nullptr ? build(construction, shape) : nullptr;
    if (built == nullptr) {
        // The degree is kept only with a surface that has it, so OK never
        // stores a degree the designer did not see.
        *status = 1;
        return;
    }
    current().construction = construction;
    std::copy_n(shape, kShapeValues, current().shape);
    ev4350(*live);
    *live = built;
    BSURF_reset_cache(*live);
}
