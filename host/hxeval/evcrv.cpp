// Curve evaluators over the curves' bound B-curves; recorded answers for the rest.
#include "hxeval/evcrv.h"

#include <algorithm>
#include <map>
#include <set>

#include "hxcore/sm.h"
#include "hxeval/bspline_eval.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

struct CurveState {
    std::map<tag_t, BCURVE_DATA*> bound;
    std::set<void*> open;  // evaluators this service opened
};

CurveState& state() {
    static CurveState s;
    return s;
}

void clear_bound() {
    for (auto& [tag, curve] : state().bound) BCURVE_free(curve);
    state().bound.clear();
}

const hx::StateRegistrar reset_curves{"curve evaluators", [] { clear_bound(); }};

// An evaluator is a host block holding its own copy of the curve.
struct Evaluator {
    BCURVE_DATA* curve;
    bool limited;  // a trimmed evaluator: [t0, t1] of the curve over the unit parameter
    double t0, t1;
};

// Opens an evaluator on a copy of `curve`, unlimited; null when memory runs out.
Evaluator* open_on(const BCURVE_DATA* curve) {
    auto* e = static_cast<Evaluator*>(SM_alloc(sizeof(Evaluator)));
    if (e == nullptr) return nullptr;
    *e = Evaluator{BCURVE_copy(curve), false, 0.0, 0.0};
    if (e->curve == nullptr) {
        SM_free(e);
        return nullptr;
    }
    state().open.insert(e);
    return e;
}

Evaluator* opened(void* evaluator) {
    return state().open.count(evaluator) ? static_cast<Evaluator*>(evaluator) : nullptr;
}

}  // namespace

int evcrvu(tag_t curve, int* form, void** evaluator) {
    hx::HostCall call(__func__, curve, form, evaluator);
    if (call.programmed()) return call.result<int>();
    if (form) *form = 0;
    if (evaluator) *evaluator = nullptr;
    auto it = state().bound.find(curve);
    if (it == state().bound.end() || form == nullptr || evaluator == nullptr) return 0;
    Evaluator* e = open_on(it->second);
    if (e == nullptr) return 1;
    *form = 1;
    *evaluator = e;
    return 0;
}

void evcrvf(void* evaluator) {
    hx::HostCall call(__func__, evaluator);
    Evaluator* e = opened(evaluator);
    if (e == nullptr) return;
    state().open.erase(evaluator);
    BCURVE_free(e->curve);
    SM_free(e);
}

int evcrvp(void* evaluator, double range[2]) {
    hx::HostCall call(__func__, evaluator, range);
    if (call.programmed()) return call.result<int>();
    Evaluator* e = opened(evaluator);
    if (e == nullptr || range == nullptr) return 1;
    if (e->limited) {
        range[0] = 0.0;
        range[1] = 1.0;
    } else {
        hx::geom::curve_range(e->curve, &range[0], &range[1]);
    }
    return 0;
}

int evcrve(void* evaluator, double t, int derivatives, double* out) {
    hx::HostCall call(__func__, evaluator, t, derivatives, out);
    if (call.programmed()) return call.result<int>();
    Evaluator* e = opened(evaluator);
    if (e == nullptr || out == nullptr || derivatives < 0 || derivatives > 2) return 1;
    if (!e->limited) return hx::geom::eval_curve(e->curve, t, derivatives, out) == 0 ? 0 : 1;
    const double span = e->t1 - e->t0;
    if (hx::geom::eval_curve(e->curve, e->t0 + std::clamp(t, 0.0, 1.0) * span, derivatives, out) != 0) return 1;
    for (int i = 3; i < 3 * (derivatives + 1); ++i) out[i] *= i < 6 ? span : span * span;
    return 0;
}

const BCURVE_DATA* evcrv_ask_bcurve(void* evaluator) {
    Evaluator* e = opened(evaluator);
    return e ? e->curve : nullptr;
}

int find_c0_breaks(int n_knots, const double* knots, int order, int* n_breaks, double** breaks) {
    hx::HostCall call(__func__, n_knots, knots, order, n_breaks, breaks);
    if (call.programmed()) return call.result<int>();
    if (knots == nullptr || n_breaks == nullptr || breaks == nullptr || order < 2 || n_knots < 2 * order) return 1;
    *n_breaks = 0;
    *breaks = static_cast<double*>(SM_alloc(sizeof(double) * static_cast<std::size_t>(n_knots)));
    if (*breaks == nullptr) return 1;
    // The evaluated range runs from knot order-1 to knot n_knots-order; its
    // ends are breaks, and so is every interior knot repeated order-1 times.
    const int first = order - 1, last = n_knots - order;
    (*breaks)[(*n_breaks)++] = knots[first];
    for (int i = first + 1; i < last;) {
        int j = i;
        while (j < last && knots[j] == knots[i]) ++j;
        if (j - i >= order - 1) (*breaks)[(*n_breaks)++] = knots[i];
        i = j;
    }
    (*breaks)[(*n_breaks)++] = knots[last];
    return 0;
}

namespace hx::geom {
void* limit_evaluator(void* evaluator, double t0, double t1) {
    Evaluator* e = opened(evaluator);
    if (e == nullptr || !(t0 < t1)) return nullptr;
    // A trimmed evaluator is trimmed again within its own unit parameter.
    double r[2] = {0.0, 1.0};
    if (!e->limited) hx::geom::curve_range(e->curve, &r[0], &r[1]);
    constexpr double kTol = 1e-10;
    if (!(t0 >= r[0] - kTol && t1 <= r[1] + kTol)) return nullptr;
    t0 = std::max(t0, r[0]);
    t1 = std::min(t1, r[1]);
    Evaluator* limited = open_on(e->curve);
    if (limited == nullptr) return nullptr;
    limited->limited = true;
    limited->t0 = e->limited ? e->t0 + t0 * (e->t1 - e->t0) : t0;
    limited->t1 = e->limited ? e->t0 + t1 * (e->t1 - e->t0) : t1;
    return limited;
}

bool bind_curve(tag_t curve, const BCURVE_DATA* bcurve) {
    if (curve == NULL_TAG || bcurve == nullptr) return false;
    BCURVE_DATA* copy = BCURVE_copy(bcurve);
    if (copy == nullptr) return false;
    unbind_curve(curve);
    state().bound[curve] = copy;
    return true;
}

void unbind_curve(tag_t curve) {
    auto it = state().bound.find(curve);
    if (it == state().bound.end()) return;
    BCURVE_free(it->second);
    state().bound.erase(it);
}
}  // namespace hx::geom
