// What the law-handle tests and benchmarks share: the client callback that
// puts stations on the X axis, the bent quadratic spine they put their
// stations on, (0,0,0) -> (2,2,0) -> (4,0,1) over the parameters [0, 1], and
// the stations of a manager in key order.
#pragma once

#include <vector>

#include "handles/handle_classes.h"
#include "hxcore/sm.h"
#include "hxeval/bspline_eval.h"
#include "hxeval/evcrv.h"

namespace gls_test {

// The client's translate-by-parameter callback: a station at parameter t
// lies at (t, 0, 0), the X axis from 0 to 1.
inline void place_at_parameter(double t, void*, GLS_csys_data_t* s) {
    s->parameter = t;
    s->vector_data.origin[0] = t;
    s->vector_data.origin[1] = s->vector_data.origin[2] = 0;
    s->changed = true;
}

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

// The i-th station of the manager in key order, or null.
inline Norvik::GLS* station_at(Norvik::GLS_manager* manager, int i) {
    Norvik::GLS** all = nullptr;
    int n = 0;
    manager->query_all_gls_systems(&all, &n);
    Norvik::GLS* s = i < n ? all[i] : nullptr;
    SM_free(all);
    return s;
}

}  // namespace gls_test
