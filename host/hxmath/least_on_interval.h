// Where a function of a parameter in [0, 1] is least: even samples, then a
// golden-section search between the best sample's neighbours. For the
// stand-in's closest points on edges, whose distance has one valley near the
// best sample.
#pragma once

#include <algorithm>
#include <cmath>

namespace hx::geom {

// The parameter of the least value of `value` among `samples` + 1 even
// samples refined by at most `iterations` golden-section steps; never a
// worse value than the best sample's.
template <typename Value>
double least_on_unit_interval(const Value& value, int samples, int iterations) {
    int best = 0;
    double best_value = value(0.0);
    for (int i = 1; i <= samples; ++i)
        if (const double v = value(static_cast<double>(i) / samples); v < best_value) best = i, best_value = v;
    double lo = std::max(0.0, (best - 1.0) / samples), hi = std::min(1.0, (best + 1.0) / samples);
    const double ratio = (std::sqrt(5.0) - 1) / 2;
    for (int i = 0; i < iterations && hi - lo > 1e-15; ++i) {
        const double a = hi - ratio * (hi - lo), b = lo + ratio * (hi - lo);
        if (value(a) < value(b))
            hi = b;
        else
            lo = a;
    }
    const double s = (lo + hi) / 2;
    return value(s) > best_value ? static_cast<double>(best) / samples : s;
}

}  // namespace hx::geom
