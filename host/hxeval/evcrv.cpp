// Curve evaluators over the curves' bound B-curves; recorded answers for the rest.
#include "hxeval/evcrv.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>
#include <set>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_surfaces.h"
#include "hxeval/curve_enquiry.h"
#include "hxpartdoc/part.h"
#include "hxeval/bspline_eval.h"
#include "hxmath/curve_fit.h"
#include "hxmath/geom_vec.h"
#include "hxmodelgeom/skin_profile.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// A curve given by points opens on the linear B-curve through them. Making
// it (chord parameters, knot and pole checks) grows with the points, and a
// drag along a path opens evaluators on the same path several times a
// motion: the B-curve is remembered with the points it was made from, and
// serves while the curve's points are those.
struct PolylineMemo {
    std::vector<std::array<double, 3>> points;
    BCURVE_DATA* curve = nullptr;  // host-owned
};

struct CurveState {
    std::map<tag_t, BCURVE_DATA*> bound;
    std::set<void*> open;  // evaluators this service opened
    std::map<tag_t, PolylineMemo> polylines;
    bool remember_polylines = true;
};

CurveState& curve_state() {
    static CurveState s;
    return s;
}

void clear_polylines() {
    for (auto& [tag, memo] : curve_state().polylines) hx::geom::free_host_owned(memo.curve);
    curve_state().polylines.clear();
}

void clear_bound() {
    for (auto& [tag, curve] : curve_state().bound) hx::geom::free_host_owned(curve);
    curve_state().bound.clear();
    clear_polylines();
    curve_state().remember_polylines = true;
}

const hx::StateRegistrar reset_curves{"curve evaluators", [] { clear_bound(); }};

// An evaluator is a host block holding its own copy of the curve.
struct Evaluator {
    BCURVE_DATA* curve;
    bool limited;  // a trimmed evaluator: [t0, t1] of the curve over the unit parameter
    double t0, t1;
    bool windowed;  // limited in place (ev_crv_set_p): [w0, w1] of its own parameters
    double w0, w1;
};

// Opens an evaluator on a copy of `curve`, unlimited; null when memory runs
// out. A curve `checked` already is copied without checking it again.
Evaluator* open_on(const BCURVE_DATA* curve, bool checked = false) {
    auto* e = static_cast<Evaluator*>(SM_alloc(sizeof(Evaluator)));
    if (e == nullptr) return nullptr;
    *e = Evaluator{checked ? hx::geom::copy_checked(curve) : BCURVE_copy(curve), false, 0.0, 0.0, false, 0.0, 0.0};
    if (e->curve == nullptr) {
        SM_free(e);
        return nullptr;
    }
    curve_state().open.insert(e);
    return e;
}

Evaluator* opened(void* evaluator) {
    return curve_state().open.count(evaluator) ? static_cast<Evaluator*>(evaluator) : nullptr;
}

void range_of(const Evaluator* e, double range[2]) {
    if (e->limited) {
        range[0] = 0.0;
        range[1] = 1.0;
    } else if (e->windowed) {
        range[0] = e->w0;
        range[1] = e->w1;
    } else {
        hx::geom::curve_range(e->curve, &range[0], &range[1]);
    }
}

// The linear B-curve through a polyline's points over [0, 1] by arc length;
// null for fewer than two points or points that all coincide.
BCURVE_DATA* polyline_curve(const std::vector<std::array<double, 3>>& points) {
    const int n = static_cast<int>(points.size());
    if (n < 2) return nullptr;
    std::vector<double> params(points.size()), knots;
    if (hx::geom::chord_parameters(n, 3, points[0].data(), 1.0, true, params.data()) != 0) return nullptr;
    knots.push_back(0.0);
    knots.insert(knots.end(), params.begin(), params.end());
    knots.push_back(1.0);
    std::vector<double> poles;
    for (const auto& p : points) poles.insert(poles.end(), {p[0], p[1], p[2], 1.0});
    BCURVE_DATA* curve = nullptr;
    BCURVE_create(n, 2, knots.data(), poles.data(), false, &curve);
    return curve;
}

// The rational quadratic B-curve of a full circle or ellipse: four quarter
// spans whose knots are the angles 0, pi/2, pi, 3 pi/2 and 2 pi, so the
// curve passes the angle's point at each knot and stays on the conic
// between them (an ellipse is the circle's affine image, which keeps the
// weights). Null for a tag that is no arc or ellipse with geometry.
BCURVE_DATA* conic_curve(tag_t conic) {
    double c[3], x[3], y[3], major = 0, minor = 0;
    if (!hx::kernel::conic_frame(conic, c, x, y, &major, &minor)) return nullptr;
    constexpr double kHalfPi = 1.5707963267948966;
    const double w = std::sqrt(0.5);
    // Corner steps around the circle: (cos, sin) of the pole directions.
    const double steps[9][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
    std::vector<double> poles;
    for (int i = 0; i < 9; ++i) {
        const double weight = i % 2 ? w : 1.0;
        for (int k = 0; k < 3; ++k)
            poles.push_back(weight * (c[k] + major * steps[i][0] * x[k] + minor * steps[i][1] * y[k]));
        poles.push_back(weight);
    }
    const double knots[12] = {0, 0, 0, kHalfPi, kHalfPi, 2 * kHalfPi, 2 * kHalfPi, 3 * kHalfPi, 3 * kHalfPi,
                              4 * kHalfPi, 4 * kHalfPi, 4 * kHalfPi};
    BCURVE_DATA* curve = nullptr;
    BCURVE_create(9, 3, knots, poles.data(), false, &curve);
    return curve;
}

// Opens an evaluator on a curve made for it alone (freed here).
int open_made(BCURVE_DATA* made, int made_form, int* form, void** evaluator) {
    if (made == nullptr) return 1;  // coincident points, or no memory
    Evaluator* e = open_on(made);
    BCURVE_free(made);
    if (e == nullptr) return 1;
    *form = made_form;
    *evaluator = e;
    return 0;
}

// An arc or ellipse with geometry opens on its exact B-curve; a conic the
// kernel has no geometry for answers form 0 and no evaluator, as before.
int open_conic(tag_t curve, int conic_form, int* form, void** evaluator) {
    double c[3], x[3], y[3], major, minor;
    if (!hx::kernel::conic_frame(curve, c, x, y, &major, &minor)) return 0;
    return open_made(conic_curve(curve), conic_form, form, evaluator);
}

// A curve given by points: on its remembered B-curve while the points are
// those it was made from, otherwise on a new one (remembered in turn). The
// evaluator is the same either way, a copy of the same B-curve.
int open_polyline(tag_t curve, const std::vector<std::array<double, 3>>& points, int* form, void** evaluator) {
    CurveState& st = curve_state();
    if (st.remember_polylines)
        if (auto it = st.polylines.find(curve); it != st.polylines.end() && it->second.points == points) {
            Evaluator* e = open_on(it->second.curve, true);  // made by polyline_curve, checked there
            if (e == nullptr) return 1;
            *form = EVCRV_FORM_POLYLINE;
            *evaluator = e;
            return 0;
        }
    BCURVE_DATA* made = polyline_curve(points);
    if (made != nullptr && st.remember_polylines) {
        if (auto it = st.polylines.find(curve); it != st.polylines.end()) {
            hx::geom::free_host_owned(it->second.curve);
            st.polylines.erase(it);
        }
        // Without memory for the memo the curve is only not remembered.
        if (BCURVE_DATA* kept = hx::geom::copy_host_owned(made)) st.polylines[curve] = PolylineMemo{points, kept};
    }
    return open_made(made, EVCRV_FORM_POLYLINE, form, evaluator);
}

}  // namespace

namespace hx::eval {
void remember_polylines(bool on) {
    curve_state().remember_polylines = on;
    if (!on) clear_polylines();
}
}  // namespace hx::eval

int evcrvu(tag_t curve, int* form, void** evaluator) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, form, evaluator);
    if (call.programmed()) return call.result<int>();
    if (form) *form = 0;
    if (evaluator) *evaluator = nullptr;
    if (form == nullptr || evaluator == nullptr) return 0;
    if (auto it = curve_state().bound.find(curve); it != curve_state().bound.end()) {
        Evaluator* e = open_on(it->second);
        if (e == nullptr) return 1;
        *form = EVCRV_FORM_BOUND;
        *evaluator = e;
        return 0;
    }
    if (const auto* points = hx::skin::curve_points(curve)) return open_polyline(curve, *points, form, evaluator);
    if (const auto* e = hx::entity::find(curve); e != nullptr) {
        if (e->type == ENTITY_TYPE_ARC) return open_conic(curve, EVCRV_FORM_ARC, form, evaluator);
        if (e->type == ENTITY_TYPE_CONIC) return open_conic(curve, EVCRV_FORM_CONIC, form, evaluator);
    }
    return 0;
}

void evcrvf(void* evaluator) {
    // Released before the call can fail: a failing release leaves no block behind.
    if (Evaluator* e = opened(evaluator)) {
        curve_state().open.erase(evaluator);
        BCURVE_free(e->curve);
        SM_free(e);
    } else if (hx::qf_curve::is_live(evaluator)) {
        // A curve record is an evaluator curve too: a record that keeps one
        // (the match data's target curve) releases it here.
        QF_CURVE_free(static_cast<QF_CURVE_struct_s*>(evaluator));
    }
    hx::HostCall call(HX_CALL_SITE(__func__), evaluator);
}

int evcrvp(void* evaluator, double range[2]) {
    hx::HostCall call(HX_CALL_SITE(__func__), evaluator, range);
    if (call.programmed()) return call.result<int>();
    Evaluator* e = opened(evaluator);
    if (e == nullptr || range == nullptr) return 1;
    range_of(e, range);
    return 0;
}

int evcrve(void* evaluator, double t, int derivatives, double* out) {
    hx::HostCall call(HX_CALL_SITE(__func__), evaluator, t, derivatives, out);
    if (call.programmed()) return call.result<int>();
    Evaluator* e = opened(evaluator);
    if (e == nullptr || out == nullptr || derivatives < 0 || derivatives > 2) return 1;
    if (e->windowed && std::isfinite(t)) t = std::clamp(t, e->w0, e->w1);
    if (!e->limited) return hx::geom::eval_curve(e->curve, t, derivatives, out) == 0 ? 0 : 1;
    const double span = e->t1 - e->t0;
    if (hx::geom::eval_curve(e->curve, e->t0 + std::clamp(t, 0.0, 1.0) * span, derivatives, out) != 0) return 1;
    for (int i = 3; i < 3 * (derivatives + 1); ++i) out[i] *= i < 6 ? span : span * span;
    return 0;
}

int evcrvu_go(void* evaluator, tag_t* curve) {
    hx::HostCall call(HX_CALL_SITE(__func__), evaluator, curve);
    if (curve != nullptr) *curve = NULL_TAG;
    if (call.programmed()) return call.result<int>();
    Evaluator* e = opened(evaluator);
    if (e == nullptr || e->curve == nullptr || curve == nullptr) return 1;
    const tag_t made = hx::entity::create_curve(CONTEXT_ask_work_part(), ENTITY_TYPE_SPLINE);
    if (made == NULL_TAG) return 1;
    hx::geom::bind_curve(made, e->curve);
    *curve = made;
    return 0;
}

const BCURVE_DATA* evcrv_ask_bcurve(void* evaluator) {
    Evaluator* e = opened(evaluator);
    return e ? e->curve : nullptr;
}

int ev_crv_set_p(void* evaluator, const double range[2]) {
    hx::HostCall call(HX_CALL_SITE(__func__), evaluator, range);
    if (call.programmed()) return call.result<int>();
    Evaluator* e = opened(evaluator);
    if (e == nullptr || range == nullptr || e->limited || !(range[0] < range[1])) return 1;
    double r0, r1;
    hx::geom::curve_range(e->curve, &r0, &r1);
    constexpr double kTol = 1e-10;
    if (!(range[0] >= r0 - kTol && range[1] <= r1 + kTol)) return 1;
    e->windowed = true;
    e->w0 = std::max(range[0], r0);
    e->w1 = std::min(range[1], r1);
    return 0;
}

double ev_crv_length(void* evaluator, double t0, double t1, double start_length) {
    hx::HostCall call(HX_CALL_SITE(__func__), evaluator, t0, t1, start_length);
    if (call.programmed()) return call.result<double>();
    Evaluator* e = opened(evaluator);
    if (e == nullptr) return start_length;
    if (e->limited) {  // unit parameters of the trimmed part
        t0 = e->t0 + t0 * (e->t1 - e->t0);
        t1 = e->t0 + t1 * (e->t1 - e->t0);
    }
    double length = 0.0;
    if (hx::geom::curve_length(e->curve, t0, t1, 1e-9, &length) != 0) return start_length;
    return start_length + length;
}

// A failure answers -1: as for an evaluator it did not open.
const hx::AnswersOnFailure ev_crv_is_g1_continous_on_failure{"ev_crv_is_g1_continous", -1};

int ev_crv_is_g1_continous(void* evaluator, double angle_tolerance) {
    hx::HostCall call(HX_CALL_SITE(__func__), evaluator, angle_tolerance);
    if (call.programmed()) return call.result<int>();
    Evaluator* e = opened(evaluator);
    if (e == nullptr) return -1;
    const BCURVE_DATA* c = e->curve;
    // Only a knot of multiplicity order - 1 can break the tangent: compare
    // the derivatives just before and at it.
    const int n_knots = c->n_poles + c->order;
    for (int i = c->order; i < c->n_poles;) {
        int j = i;
        while (j < c->n_poles && c->knots[j] == c->knots[i]) ++j;
        if (j - i >= c->order - 1) {
            double before[6], after[6];
            const double t = c->knots[i], eps = 1e-9 * (c->knots[n_knots - 1] - c->knots[0]);
            hx::geom::eval_curve(c, t - eps, 1, before);
            hx::geom::eval_curve(c, t + eps, 1, after);
            double a[3] = {before[3], before[4], before[5]}, b[3] = {after[3], after[4], after[5]};
            if (hx::geom::unitize3(a, 1e-12) && hx::geom::unitize3(b, 1e-12) &&
                std::acos(std::clamp(hx::geom::dot3(a, b), -1.0, 1.0)) > angle_tolerance)
                return 0;
        }
        i = j;
    }
    return 1;
}

void* ev09p1(const BCURVE_DATA* curve) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve);
    if (call.programmed()) return nullptr;
    if (curve == nullptr || BCURVE_check(curve) != 0) return nullptr;
    return open_on(curve);
}

int find_c0_breaks(int n_knots, const double* knots, int order, int* n_breaks, double** breaks) {
    hx::HostCall call(HX_CALL_SITE(__func__), n_knots, knots, order, n_breaks, breaks);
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
void* open_evaluator(const BCURVE_DATA* curve) { return curve ? open_on(curve) : nullptr; }

bool replace_evaluator_curve(void* evaluator, BCURVE_DATA* curve) {
    Evaluator* e = opened(evaluator);
    if (e == nullptr || curve == nullptr) {
        BCURVE_free(curve);
        return false;
    }
    BCURVE_free(e->curve);
    e->curve = curve;
    e->limited = e->windowed = false;
    return true;
}

bool evaluator_range(void* evaluator, double range[2]) {
    Evaluator* e = opened(evaluator);
    if (e == nullptr) return false;
    range_of(e, range);
    return true;
}

const BCURVE_DATA* bound_curve(tag_t curve) {
    auto it = curve_state().bound.find(curve);
    return it == curve_state().bound.end() ? nullptr : it->second;
}

void* limit_evaluator(void* evaluator, double t0, double t1) {
    Evaluator* e = opened(evaluator);
    if (e == nullptr || !(t0 < t1)) return nullptr;
    if (e->windowed) return nullptr;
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
    // The host keeps the copy: it is no command's block.
    BCURVE_DATA* copy = hx::geom::copy_host_owned(bcurve);
    if (copy == nullptr) return false;
    unbind_curve(curve);
    curve_state().bound[curve] = copy;
    return true;
}

void unbind_curve(tag_t curve) {
    auto it = curve_state().bound.find(curve);
    if (it == curve_state().bound.end()) return;
    hx::geom::free_host_owned(it->second);
    curve_state().bound.erase(it);
}
}  // namespace hx::geom
