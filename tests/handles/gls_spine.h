// The bent quadratic spine the law-handle tests put their stations on:
// (0,0,0) -> (2,2,0) -> (4,0,1) over the parameters [0, 1].
#pragma once

#include <vector>

#include "hxeval/bspline_eval.h"
#include "hxeval/evcrv.h"

namespace gls_test {

// Binds the spine to `tag` and returns its evaluator (released with evcrvf,
// then hx::geom::unbind_curve), or null when it cannot be made.
inline void* bind_bent_spine(tag_t tag) {
    std::vector<double> knots{0, 0, 0, 1, 1, 1};
    std::vector<double> poles{0, 0, 0, 1, 2, 2, 0, 1, 4, 0, 1, 1};
    BCURVE_DATA* c = nullptr;
    if (BCURVE_create(3, 3, knots.data(), poles.data(), false, &c) != 0) return nullptr;
    hx::geom::bind_curve(tag, c);
    BCURVE_free(c);
    int form = 0;
    void* spine = nullptr;
    return evcrvu(tag, &form, &spine) == 0 ? spine : nullptr;
}

}  // namespace gls_test
