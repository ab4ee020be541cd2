// The crown drag's client state, callbacks and write-back values.
#include "frame/zcrown_drag.h"

#include <algorithm>
#include <utility>

#include "hxeval/ev_routines.h"

namespace brevel::crown {
namespace {

CrownState& current() {
    static CrownState s{};
    return s;
}

enum Slider { X, Y, Z, SHAPE, U, V };

}  // namespace

double scaled_size(double base, double fraction) {
    if (fraction > 0.5) return base + (fraction - 0.5) * base * 4;
    if (fraction < 0.5) return base - (0.5 - fraction) * base * 2;
    return base;
}

void prepare(const double expressions[kExpressions], const K43_crown_data_s* crown) {
    CrownState s{};
    std::copy_n(expressions, kExpressions, s.values);
    std::fill_n(s.fractions, kSliders, 0.5);
    s.fractions[SHAPE] = expressions[3];
    if (crown != nullptr) std::copy_n(crown->base_values, 7, s.base);
    s.entry_rectangular = s.rectangular = expressions[11] > kRectangularAbove;
    s.crown = crown;
    current() = s;
}

const CrownState& state() { return current(); }

std::vector<ExpressionWrite> accepted_writes(BSURF_DATA* initial) {
    const CrownState& s = current();
    std::vector<ExpressionWrite> writes;
    for (int k : {X, Y, Z}) writes.push_back({k + 1, scaled_size(s.base[k], s.fractions[k])});
    writes.push_back({4, s.fractions[SHAPE]});
    double out[EV_RESULT_SIZE];
    // A position that cannot be evaluated is left as it was.
    if (s.position && initial != nullptr && ev4300(initial, EV_REQUEST_POINT, s.fractions[U], s.fractions[V], out) == 0)
        for (int k = 0; k < 3; ++k) writes.push_back({5 + k, out[k]});
    if (s.rectangular != s.entry_rectangular)
        writes.push_back({12, s.values[11] + (s.rectangular ? 10.0 : -10.0)});
    return writes;
}

}  // namespace brevel::crown

using namespace brevel::crown;

void ZCROWN_drag_init_CB_t(BS_DRAG_animate_s* animate, logical starting, double* values) {
    if (animate != nullptr && animate->client != nullptr) animate->client->start_state = 1;
    current().position = starting != 0;
    if (values != nullptr) current().rectangular = static_cast<int>(values[0]) != 0;
}

void ZCROWN_drag_cverts_CB_t(double* percentages, BS_DRAG_client_s* client, BSURF_DATA* live, int* status) {
    *status = 0;
    if (client != nullptr) client->start_pending = false;
    CrownState& s = current();
    for (int k = 0; k < kSliders; ++k) s.fractions[k] = percentages[k] * 0.01;
    for (int k : {X, Y, Z}) s.values[k] = scaled_size(s.base[k], s.fractions[k]);
    s.values[SHAPE] = s.fractions[SHAPE];
    s.values[4] = s.position ? s.fractions[U] : s.base[4];
    s.values[5] = s.position ? s.fractions[V] : s.base[5];
    const int mode = s.rectangular ? (s.position ? 1 : 0) + 2 : (s.position ? 1 : 0);
    int built_status = 0;
    BSURF_DATA* built = k43_crown_bs(s.crown, mode, s.values, nullptr, &built_status);
    if (built == nullptr || built_status != 0 || live == nullptr) {
        if (built != nullptr) ev4350(built);
        *status = 1;
        return;
    }
    // The live record keeps its identity and takes the new surface's members;
    // the new record leaves with the old ones.
    std::swap(*live, *built);
    ev4350(built);
    BSURF_reset_cache(live);
}
