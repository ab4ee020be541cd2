// Small inline helpers on 3-vectors held as double[3], shared by the
// stand-in's geometry services (evaluators, closest points, views).
#pragma once

#include <cmath>

namespace hx::geom {

inline double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline double length3(const double* a) { return std::sqrt(dot3(a, a)); }
inline void sub3(const double* a, const double* b, double* out) {
    out[0] = a[0] - b[0];
    out[1] = a[1] - b[1];
    out[2] = a[2] - b[2];
}
inline void cross3(const double* a, const double* b, double* out) {
    double x = a[1] * b[2] - a[2] * b[1];
    double y = a[2] * b[0] - a[0] * b[2];
    double z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}
inline double distance3(const double* a, const double* b) {
    double d[3];
    sub3(a, b, d);
    return length3(d);
}
// Scales `a` to unit length when it is longer than `tolerance`; returns whether it did.
inline bool unitize3(double* a, double tolerance = 1e-10) {
    double len = length3(a);
    if (len <= tolerance) return false;
    a[0] /= len;
    a[1] /= len;
    a[2] /= len;
    return true;
}

}  // namespace hx::geom
