// Small surfaces and curves the geometry tests share.
#pragma once

#include <cmath>
#include <vector>

#include "hxeval/bsurf.h"
#include "hxmath/bcurve.h"

namespace geomtest {

// Homogeneous pole from a Cartesian point and a weight.
inline std::vector<double> pole(double x, double y, double z, double w = 1.0) { return {x * w, y * w, z * w, w}; }

inline std::vector<double> join(std::initializer_list<std::vector<double>> poles) {
    std::vector<double> out;
    for (const auto& p : poles) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A wavy, rational, non-uniform surface: n_u x n_v poles, cubic both ways.
inline BSURF_DATA* wavy_surface(int n_u = 8, int n_v = 7, double extent = 10.0) {
    std::vector<double> poles;
    for (int j = 0; j < n_v; ++j)
        for (int i = 0; i < n_u; ++i) {
            const double x = extent * i / (n_u - 1), y = extent * j / (n_v - 1);
            const double z = std::sin(0.7 * i) * std::cos(0.5 * j);
            const double w = 1.0 + 0.3 * ((i + 2 * j) % 3);
            const auto p = pole(x, y, z, w);
            poles.insert(poles.end(), p.begin(), p.end());
        }
    BSURF_DATA* s = nullptr;
    BSURF_create(n_u, n_v, 4, 4, nullptr, nullptr, poles.data(), false, false, &s);
    return s;
}

}  // namespace geomtest
