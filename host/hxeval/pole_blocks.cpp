// Blocks of poles with bounding boxes, kept per surface record.
#include "hxeval/pole_blocks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <vector>

#include "hxeval/surface_watch.h"
#include "standin/host_state.h"

namespace hx::geom {
namespace {

// Below this many poles a plain scan is as fast as the blocks.
constexpr int kMinPolesForBlocks = 256;

struct Box {
    double lo[3], hi[3];
};

// What the blocks were made for: a record rebuilt at the same address (its
// arrays freed and taken again) shows up here even without a cache reset.
struct Identity {
    const double* poles = nullptr;
    const double* knots_u = nullptr;
    const double* knots_v = nullptr;
    int n_u = 0, n_v = 0;
    std::array<double, 8> corners{};  // first and last pole, 4 doubles each
    bool operator==(const Identity&) const = default;
};

struct PoleBlocks {
    Identity made_for;
    int side = 0;  // poles per block side
    int blocks_u = 0, blocks_v = 0;
    std::vector<Box> boxes;  // row-major over blocks
};

std::unordered_map<const BSURF_DATA*, PoleBlocks>& kept() {
    static std::unordered_map<const BSURF_DATA*, PoleBlocks> blocks;
    return blocks;
}
const hx::StateRegistrar reset_blocks{"surface pole blocks", [] { kept().clear(); }};

Identity identity_of(const BSURF_DATA* s) {
    Identity id{s->poles, s->knots_u, s->knots_v, s->n_poles_u, s->n_poles_v, {}};
    const double* last = BSURF_pole(s, s->n_poles_u - 1, s->n_poles_v - 1);
    std::copy_n(s->poles, 4, id.corners.begin());
    std::copy_n(last, 4, id.corners.begin() + 4);
    return id;
}

void cartesian(const double* q, double out[3]) {
    out[0] = q[0] / q[3];
    out[1] = q[1] / q[3];
    out[2] = q[2] / q[3];
}

const PoleBlocks& blocks_of(const BSURF_DATA* s) {
    const Identity id = identity_of(s);
    PoleBlocks& b = kept()[s];
    if (b.side != 0 && b.made_for == id) return b;
    b.made_for = id;
    // About the fourth root of the pole count per side balances the boxes
    // read against the poles scanned.
    const double n = static_cast<double>(s->n_poles_u) * s->n_poles_v;
    b.side = std::max(4, static_cast<int>(std::lround(std::sqrt(std::sqrt(n)))));
    b.blocks_u = (s->n_poles_u + b.side - 1) / b.side;
    b.blocks_v = (s->n_poles_v + b.side - 1) / b.side;
    constexpr double inf = std::numeric_limits<double>::infinity();
    b.boxes.assign(static_cast<std::size_t>(b.blocks_u) * b.blocks_v, Box{{inf, inf, inf}, {-inf, -inf, -inf}});
    for (int j = 0; j < s->n_poles_v; ++j)
        for (int i = 0; i < s->n_poles_u; ++i) {
            double p[3];
            cartesian(BSURF_pole(s, i, j), p);
            Box& box = b.boxes[static_cast<std::size_t>((j / b.side) * b.blocks_u + i / b.side)];
            for (int k = 0; k < 3; ++k) {
                box.lo[k] = std::min(box.lo[k], p[k]);
                box.hi[k] = std::max(box.hi[k], p[k]);
            }
        }
    return b;
}

// The k best poles so far, ordered by (squared distance, row-order index).
struct Nearest {
    int k;
    double d2[4];
    long index[4];
    int i[4], j[4];

    explicit Nearest(int wanted) : k(wanted) {
        std::fill(d2, d2 + 4, std::numeric_limits<double>::infinity());
        std::fill(index, index + 4, std::numeric_limits<long>::max());
    }
    double bound() const { return d2[k - 1]; }
    void offer(double d, long at, int pi, int pj) {
        for (int n = 0; n < k; ++n)
            if (d < d2[n] || (d == d2[n] && at < index[n])) {
                std::swap(d, d2[n]);
                std::swap(at, index[n]);
                std::swap(pi, i[n]);
                std::swap(pj, j[n]);
            }
    }
};

// Exactly the arithmetic of the scan a box is compared against.
double pole_d2(const BSURF_DATA* s, int i, int j, const double* point) {
    const double* q = BSURF_pole(s, i, j);
    const double dx = q[0] / q[3] - point[0], dy = q[1] / q[3] - point[1], dz = q[2] / q[3] - point[2];
    return dx * dx + dy * dy + dz * dz;
}

// No pole of the box is nearer than this (rounding included: the gaps are
// taken from the same quotients the scan takes).
double box_d2(const Box& box, const double* point) {
    double sum = 0.0;
    for (int k = 0; k < 3; ++k) {
        const double gap = point[k] < box.lo[k] ? box.lo[k] - point[k] : point[k] > box.hi[k] ? point[k] - box.hi[k] : 0.0;
        sum += gap * gap;
    }
    return sum;
}

void scan_block(const BSURF_DATA* s, const PoleBlocks& b, int bu, int bv, const double* point, Nearest& best) {
    const int i_end = std::min(s->n_poles_u, (bu + 1) * b.side), j_end = std::min(s->n_poles_v, (bv + 1) * b.side);
    for (int j = bv * b.side; j < j_end; ++j)
        for (int i = bu * b.side; i < i_end; ++i)
            best.offer(pole_d2(s, i, j, point), static_cast<long>(j) * s->n_poles_u + i, i, j);
}

}  // namespace

int nearest_poles(const BSURF_DATA* s, const double point[3], int k, int* pole_i, int* pole_j) {
    k = std::clamp(k, 1, 4);
    Nearest best(k);
    if (static_cast<long>(s->n_poles_u) * s->n_poles_v < kMinPolesForBlocks) {
        for (int j = 0; j < s->n_poles_v; ++j)
            for (int i = 0; i < s->n_poles_u; ++i)
                best.offer(pole_d2(s, i, j, point), static_cast<long>(j) * s->n_poles_u + i, i, j);
    } else {
        const PoleBlocks& b = blocks_of(s);
        // The nearest box first gives a tight bound; then every box that
        // may still hold a pole within it (ties included).
        std::size_t first = 0;
        double first_d2 = std::numeric_limits<double>::infinity();
        for (std::size_t n = 0; n < b.boxes.size(); ++n)
            if (double d = box_d2(b.boxes[n], point); d < first_d2) first_d2 = d, first = n;
        scan_block(s, b, static_cast<int>(first) % b.blocks_u, static_cast<int>(first) / b.blocks_u, point, best);
        for (std::size_t n = 0; n < b.boxes.size(); ++n)
            if (n != first && box_d2(b.boxes[n], point) <= best.bound())
                scan_block(s, b, static_cast<int>(n) % b.blocks_u, static_cast<int>(n) / b.blocks_u, point, best);
    }
    int found = 0;
    for (int n = 0; n < k; ++n)
        if (std::isfinite(best.d2[n])) {
            pole_i[found] = best.i[n];
            pole_j[found] = best.j[n];
            ++found;
        }
    return found;
}

namespace {

// What is kept for a record is forgotten when its poles change or it is
// freed.
void forget_pole_blocks(const BSURF_DATA* surface) { kept().erase(surface); }

[[maybe_unused]] const bool watching = [] {
    watch_surfaces({forget_pole_blocks, forget_pole_blocks});
    return true;
}();

}  // namespace

}  // namespace hx::geom
