/*
 * Answers geometric questions about curves, mostly through the B-curve behind a curve evaluator:
 * closest points, curvature and torsion, own axes and box, and records describing a curve's plane.
 * Callers either hold an evaluator from EVC_initialize until EVC_free, or pass a tag or record,
 * for which an evaluator is opened and released within the call. The record functions try a curve
 * as an arc first and fall back on the plane of its poles. Except in EVC_free, an entry point
 * returns at once when its HostCall holds a programmed answer.
 */
#include "hxeval/evc.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "hxcore/error.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_surfaces.h"
#include "hxeval/bspline_eval.h"
#include "hxeval/classic_curve.h"
#include "hxeval/curve_enquiry.h"
#include "hxeval/ev_routines.h"
#include "hxeval/evcrv.h"
#include "hxmath/geom_vec.h"
#include "hxmath/math_records.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

using Point = std::array<double, 3>;

// The stored poles are homogeneous (x, y, z times the weight, then the weight), so each is divided
// by its weight; a zero weight counts as 1. The list is empty for an evaluator that
// evcrv_ask_bcurve does not know.
std::vector<Point> poles_of(void* evaluator) {
    std::vector<Point> out;
    const BCURVE_DATA* c = evcrv_ask_bcurve(evaluator);
    if (c == nullptr) return out;
    for (int i = 0; i < c->n_poles; ++i) {
        const double* p = c->poles + 4 * i;
        const double w = p[3] != 0 ? p[3] : 1.0;
        out.push_back({p[0] / w, p[1] / w, p[2] / w});
    }
    return out;
}

// The first pole difference longer than `tolerance`, and the first after it
// that leaves its line by more than `tolerance`: the curve's own axes.
int own_axes(const std::vector<Point>& poles, double tolerance, double axes[9]) {
    // With no poles, axes is left unwritten, so a caller that reads it afterwards must have filled
    // it beforehand.
    if (poles.empty()) return 0;
    int n = 0;
    double x[3] = {};
    for (const Point& p : poles) {
        double d[3] = {p[0] - poles[0][0], p[1] - poles[0][1], p[2] - poles[0][2]};
        // Differences are taken from the first pole, not between neighbours, so repeated leading
        // poles are passed over until one lies far enough away to fix x.
        if (n == 0 && hx::geom::length3(d) > tolerance) {
            for (int k = 0; k < 3; ++k) x[k] = d[k];
            hx::geom::unitize3(x);
            n = 1;
        } else if (n == 1) {
            // Taking away the share along x leaves the part square to it. For poles (0,0,0),
            // (2,0,0), (3,1,0), x is (1,0,0), the last d is (3,1,0), along is 3 and off is
            // (0,1,0), which gives z = (0,0,1).
            const double along = hx::geom::dot3(d, x);
            double off[3] = {d[0] - along * x[0], d[1] - along * x[1], d[2] - along * x[2]};
            if (hx::geom::length3(off) > tolerance) {
                hx::geom::unitize3(off);
                double z[3];
                hx::geom::cross3(x, off, z);
                hx::geom::unitize3(z);
                for (int k = 0; k < 3; ++k) axes[k] = x[k], axes[3 + k] = off[k], axes[6 + k] = z[k];
                return 3;
            }
        }
    }
    // Without a second direction only the first row is written: the line's direction for 1, zeros
    // for 0. Rows two and three keep what the caller had in them.
    for (int k = 0; k < 3; ++k) axes[k] = x[k];
    return n;
}

}  // namespace

namespace {
// The nearest point of a polyline curve (QF_CURVE_create), its parameter
// over [0, 1] by arc length: 1 for a foot inside, 2 at an end.
int closest_on_polyline(const QF_CURVE_struct_s& curve, const double point[3], double* t, double foot[3]) {
    // Status 3 is bad input, as in em015a, and leaves t and foot untouched.
    if (curve.n_points < 2 || point == nullptr) return 3;
    double total = 0, best = -1, best_length = 0;
    std::array<double, 3> best_foot{};
    for (int i = 0; i + 1 < curve.n_points; ++i) {
        const double* a = curve.points[i];
        const double* b = curve.points[i + 1];
        double d[3], w[3], dd = 0, wd = 0;
        for (int k = 0; k < 3; ++k) {
            d[k] = b[k] - a[k];
            w[k] = point[k] - a[k];
            dd += d[k] * d[k];
            wd += w[k] * d[k];
        }
        // The foot is held within the segment, and a segment of zero length uses its start point,
        // which avoids dividing by zero.
        const double s = dd > 0 ? std::clamp(wd / dd, 0.0, 1.0) : 0.0;
        const double length = std::sqrt(dd);
        double dist = 0;
        std::array<double, 3> f{};
        for (int k = 0; k < 3; ++k) {
            f[static_cast<std::size_t>(k)] = a[k] + s * d[k];
            dist += (point[k] - f[static_cast<std::size_t>(k)]) * (point[k] - f[static_cast<std::size_t>(k)]);
        }
        // A negative best means no segment has been tried yet. Distances are compared squared, and
        // on a tie the earlier segment stays. best_length is the arc length from the curve's start
        // to the foot.
        if (best < 0 || dist < best) {
            best = dist;
            best_length = total + s * length;
            best_foot = f;
        }
        total += length;
    }
    // For points (0,0,0), (2,0,0), (2,2,0) and the query (3,1,0), the second segment wins at s =
    // 0.5, so best_length is 2 + 0.5 * 2 = 3 and u is 3 / 4 = 0.75, status 1. If the points all
    // coincide, u is 0 and the status is 2.
    const double u = total > 0 ? best_length / total : 0;
    if (t) *t = u;
    if (foot) std::copy(best_foot.begin(), best_foot.end(), foot);
    return u <= 0 || u >= 1 ? 2 : 1;
}
}  // namespace

// A live polyline record has no B-curve and is searched segment by segment; otherwise em015a does
// the search and its unit parameter is scaled to the evaluator's range. On that second path t is
// written only for status 1 or 2.
int EVC_ask_closest_point(void* evaluator, const double point[3], double* t, double foot[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), evaluator, point, t, foot);
    if (call.programmed()) return call.result<int>();
    const BCURVE_DATA* c = evcrv_ask_bcurve(evaluator);
    if (c == nullptr && hx::qf_curve::is_live(evaluator))
        return closest_on_polyline(*static_cast<const QF_CURVE_struct_s*>(evaluator), point, t, foot);
    double range[2];
    if (c == nullptr || evcrvp(evaluator, range) != 0) return 3;
    double unit = -1;
    const int status = em015a(c, point, &unit, foot);
    if (status == 1 || status == 2) *t = range[0] + unit * (range[1] - range[0]);
    return status;
}

// Finds the parameter by evaluating alone: a coarse scan picks the neighbourhood and a three-way
// split narrows it. A polyline record gets 1 here, because evcrvp accepts only evaluators that
// evcrvu or its companions opened.
int EVC_ask_parm_of_closest_point(void* evaluator, const double point[3], const double matrix[9], double* t) {
    hx::HostCall call(HX_CALL_SITE(__func__), evaluator, hx::RealsArg<3>{point}, hx::RealsArg<9>{matrix}, t);
    if (call.programmed()) return call.result<int>();
    double range[2];
    if (point == nullptr || matrix == nullptr || t == nullptr || evcrvp(evaluator, range) != 0) return 1;
    // Only the first two matrix rows are used; the third would give the depth, which must not
    // influence the distance.
    const auto in_view = [&](const double p[3], double out[2]) {
        for (int row = 0; row < 2; ++row)
            out[row] = matrix[3 * row] * p[0] + matrix[3 * row + 1] * p[1] + matrix[3 * row + 2] * p[2];
    };
    double target[2];
    in_view(point, target);
    const auto distance = [&](double u) {
        double at[3], seen[2];
        // A failed evaluation counts as extremely far away, so it loses to a sample that could be
        // evaluated.
        if (evcrve(evaluator, u, 0, at) != 0) return 1e300;
        in_view(at, seen);
        return std::hypot(seen[0] - target[0], seen[1] - target[1]);
    };
    // The nearest of even samples, then narrowed between its neighbours.
    constexpr int samples = 64;
    // 64 steps make 65 samples, both ends included. The strict comparison below keeps the lowest
    // parameter among equally near samples.
    const double step = (range[1] - range[0]) / samples;
    int best = 0;
    for (int i = 1; i <= samples; ++i)
        if (distance(range[0] + i * step) < distance(range[0] + best * step)) best = i;
    // The bracket reaches one step to either side of the best sample and is cut off at the ends of
    // the range. With best 10 it spans steps 9 to 11, with best 0 only steps 0 to 1.
    double low = range[0] + std::max(0, best - 1) * step, high = range[0] + std::min(samples, best + 1) * step;
    // Each pass drops a third of the bracket, so 60 passes shrink it to about 3e-11 of its width.
    // This relies on the distance having a single minimum inside the bracket.
    for (int i = 0; i < 60; ++i) {
        const double a = low + (high - low) / 3, b = high - (high - low) / 3;
        if (distance(a) <= distance(b))
            high = b;
        else
            low = a;
    }
    *t = (low + high) / 2;
    return 0;
}

// The result is not clamped: over a range of 2 to 6, t = 3 gives 0.25 and t = 7 gives 1.25. An
// empty range returns 1 before the division and leaves unit untouched.
int EVC_normalize_parameter(void* evaluator, double t, double* unit) {
    hx::HostCall call(HX_CALL_SITE(__func__), evaluator, t, unit);
    if (call.programmed()) return call.result<int>();
    double range[2];
    if (evcrvp(evaluator, range) != 0 || range[1] <= range[0]) return 1;
    *unit = (t - range[0]) / (range[1] - range[0]);
    return 0;
}

savcrv_s savcrv{};
savcrv_s crvcom{};

namespace {
// Both shared records are zeroed together, so neither keeps the tag of a curve from before the
// reset.
const hx::StateRegistrar reset_curve_records{"classic curve records", [] { savcrv = crvcom = savcrv_s{}; }};
}  // namespace

namespace {

// A fixture arc: its own frame, planar by nature.
bool arc_record(tag_t arc, savcrv_s* record) {
    // On failure the caller's record is not touched, which lets e7009 and e7000 go on to
    // pole_record with the same target.
    double centre[3], x[3], y[3], radius = 0;
    if (!hx::kernel::arc_frame(arc, centre, x, y, &radius)) return false;
    savcrv_s r{};
    r.type = ENTITY_TYPE_ARC;
    r.curve = arc;
    r.planarity = 3;
    r.radius = radius;
    double n[3];
    hx::geom::cross3(x, y, n);
    for (int k = 0; k < 3; ++k) r.matrix[k] = x[k], r.matrix[3 + k] = y[k], r.matrix[6 + k] = n[k];
    // The centre is stored in the arc's own axes, not in model coordinates. With x = (0,1,0), y =
    // (-1,0,0) and n = (0,0,1), a centre at (5,2,0) is stored as (2,-5,0).
    for (int row = 0; row < 3; ++row) r.centre[row] = hx::geom::dot3(r.matrix + 3 * row, centre);
    *record = r;
    return true;
}

// Any other curve with geometry: the plane of its poles, which bound it.
bool pole_record(tag_t curve, savcrv_s* record) {
    int form = 0;
    void* evaluator = nullptr;
    if (evcrvu(curve, &form, &evaluator) != 0 || evaluator == nullptr) return false;
    const auto poles = poles_of(evaluator);
    // The evaluator can go already: the poles were copied out by value, and the B-curve they came
    // from is freed with it.
    evcrvf(evaluator);
    if (poles.empty()) return false;
    const double tolerance = srfc1.distance_tolerance;
    savcrv_s r{};
    r.type = RM_ask_entity_type(curve);
    r.curve = curve;
    r.n_points = static_cast<int>(poles.size());
    double axes[9] = {};
    const int n = own_axes(poles, tolerance, axes);
    // Planarity codes: 0 when all poles coincide within the tolerance, 2 for a straight curve, 3
    // for a planar one. The loop below lowers 3 to 1 when a pole lies off the plane of the first
    // two axes.
    r.planarity = n == 0 ? 0 : n == 1 ? 2 : 3;
    for (const Point& p : poles) {
        double d[3] = {p[0] - poles[0][0], p[1] - poles[0][1], p[2] - poles[0][2]};
        if (n == 3 && std::fabs(hx::geom::dot3(d, axes + 6)) > tolerance) r.planarity = 1;
    }
    // A curve that leaves its plane also keeps only its first axis, and a point-like curve keeps
    // zeros.
    const int rows = r.planarity == 3 ? 9 : 3;  // the plane, or a straight curve's direction only
    for (int k = 0; k < rows; ++k) r.matrix[k] = axes[k];
    *record = r;
    return true;
}

}  // namespace

// Returns 0 once either builder has filled the record. On 1 the record is as it was, since both
// builders assign it only when they succeed.
int e7009(const tag_t* curve, int* area, savcrv_s* record) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, area, record);
    if (call.programmed()) return call.result<int>();
    if (curve == nullptr || record == nullptr) return 1;
    return arc_record(*curve, record) || pole_record(*curve, record) ? 0 : 1;
}

// Works the plane out afresh from record->curve, which must already be set, and replaces only
// planarity and matrix. The answer 0 means either a curve that could not be read or one shrunk to
// a point.
int e7000(savcrv_s* record) {
    hx::HostCall call(HX_CALL_SITE(__func__), record);
    if (call.programmed()) return call.result<int>();
    if (record == nullptr) return 0;
    savcrv_s fresh{};
    if (!arc_record(record->curve, &fresh) && !pole_record(record->curve, &fresh)) return 0;
    record->planarity = fresh.planarity;
    std::copy(fresh.matrix, fresh.matrix + 9, record->matrix);
    return record->planarity;
}

namespace {

// An evaluator of the curve, released when it goes.
class CurveEvaluator {
public:
    explicit CurveEvaluator(tag_t curve) {
        int form = 0;
        if (evcrvu(curve, &form, &evaluator_) != 0) evaluator_ = nullptr;
    }
    ~CurveEvaluator() {
        if (evaluator_ != nullptr) evcrvf(evaluator_);
    }
    // A copy would hold the same handle and release it a second time.
    CurveEvaluator(const CurveEvaluator&) = delete;
    CurveEvaluator& operator=(const CurveEvaluator&) = delete;
    // The B-curve belongs to the evaluator, so the pointer is good only while this object lives.
    const BCURVE_DATA* curve() const { return evaluator_ != nullptr ? evcrv_ask_bcurve(evaluator_) : nullptr; }

private:
    void* evaluator_ = nullptr;
};

}  // namespace

int e7004(const savcrv_s* record, double t, double* curvature, double* torsion, double normal[3], double binormal[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), record, t, curvature, torsion, normal, binormal);
    if (call.programmed()) return call.result<int>();
    // Written as a negated test so that a NaN parameter is refused too.
    if (record == nullptr || !(t >= 0.0 && t <= 1.0)) return 1;
    const CurveEvaluator evaluator(record->curve);
    const BCURVE_DATA* c = evaluator.curve();
    if (c == nullptr) return 1;
    double t0 = 0, t1 = 1;
    hx::geom::curve_range(c, &t0, &t1);
    const double at = t0 + t * (t1 - t0);
    // C''' by a central difference of C'' (one-sided at the ends).
    const double h = 1e-5 * (t1 - t0);
    // The three-point window is shifted inwards near an end so that no sample leaves the range: at
    // t = 0 it uses t0 and t0 + 2h.
    const double a = std::clamp(at - h, t0, t1 - 2 * h);
    double here[9], before[9], after[9];
    if (hx::geom::eval_curve(c, at, 2, here) != 0 || hx::geom::eval_curve(c, a, 2, before) != 0 ||
        hx::geom::eval_curve(c, a + 2 * h, 2, after) != 0)
        return 1;
    const double* d1 = here + 3;
    const double* d2 = here + 6;
    double d3[3], b[3], n[3];
    for (int k = 0; k < 3; ++k) d3[k] = (after[6 + k] - before[6 + k]) / (2 * h);
    hx::geom::cross3(d1, d2, b);
    const double speed = hx::geom::length3(d1), bend = hx::geom::length3(b);
    // The test amounts to a curvature of at most 1e-12, and it also catches a zero first
    // derivative, so the divisions below are never reached with a zero divisor.
    const bool straight = !(speed > 0) || bend <= 1e-12 * speed * speed * speed;
    // A circle of radius 2 run by its angle has speed 2 and bend 4, giving 4 / 8 = 0.5, one over
    // the radius.
    const double k = straight ? 0.0 : bend / (speed * speed * speed);
    // Needs b at its full length, so this must come before b is made a unit vector below.
    const double tau = straight ? 0.0 : hx::geom::dot3(b, d3) / (bend * bend);
    // Crossing b with the tangent leaves the part of C'' square to the tangent, so n points to the
    // side the curve bends towards.
    hx::geom::cross3(b, d1, n);
    if (straight || !hx::geom::unitize3(n) || !hx::geom::unitize3(b)) std::fill(n, n + 3, 0.0), std::fill(b, b + 3, 0.0);
    // Each output is optional; a null pointer skips it.
    if (curvature != nullptr) *curvature = k;
    if (torsion != nullptr) *torsion = tau;
    if (normal != nullptr) std::copy(n, n + 3, normal);
    if (binormal != nullptr) std::copy(b, b + 3, binormal);
    return 0;
}

// The transform is read as three rows of four, rotation then translation, and is applied to the
// point, not the curve. The closest point therefore comes back in the curve's space, and t is the
// unit parameter, not the curve's own.
int qxclpt_xfrm(tag_t curve, const double point[3], const double* transform, double closest[3], double* t) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, hx::RealsArg<3>{point}, transform, closest, t);
    if (call.programmed()) return call.result<int>();
    const CurveEvaluator evaluator(curve);
    const BCURVE_DATA* c = evaluator.curve();
    if (c == nullptr || point == nullptr || closest == nullptr || t == nullptr) return 3;
    double moved[3] = {point[0], point[1], point[2]};
    if (transform != nullptr)
        for (int row = 0; row < 3; ++row)
            moved[row] = transform[4 * row] * point[0] + transform[4 * row + 1] * point[1] +
                         transform[4 * row + 2] * point[2] + transform[4 * row + 3];
    double unit = -1, foot[3];
    const int status = em015a(c, moved, &unit, foot);
    // Any other status is reported as 3, with closest and t left as they were.
    if (status != 1 && status != 2) return 3;
    std::copy(foot, foot + 3, closest);
    *t = unit;
    return status;
}

int em51(const savcrv_s* record) {
    hx::HostCall call(HX_CALL_SITE(__func__), record);
    if (call.programmed()) return call.result<int>();
    return record != nullptr ? record->planarity : 0;
}

// A record made by arc_record holds 0 points, because only pole_record counts poles.
int d7000(const savcrv_s* record, int* n_points) {
    hx::HostCall call(HX_CALL_SITE(__func__), record, n_points);
    if (call.programmed()) return call.result<int>();
    if (record == nullptr || n_points == nullptr) return 1;
    *n_points = record->n_points;
    return 0;
}

// The second axis is rebuilt as z cross x from rows three and one. In a pole_record result that is
// not planar the third row is zero, so y and z come out zero.
void h099(const savcrv_s* record, double frame[9]) {
    hx::HostCall call(HX_CALL_SITE(__func__), record, frame);
    if (call.programmed() || record == nullptr) return;
    double y[3];
    hx::geom::cross3(record->matrix + 6, record->matrix, y);
    for (int k = 0; k < 3; ++k) frame[k] = record->matrix[k], frame[3 + k] = y[k], frame[6 + k] = record->matrix[6 + k];
}

int BoxCurve(void* evaluator, const double range[2], int* n_axes, double axes[9], double extents[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), evaluator, range, n_axes, axes, extents);
    if (call.programmed()) return call.result<int>();
    if (evcrv_ask_bcurve(evaluator) == nullptr) return 1;
    const auto poles = poles_of(evaluator);
    *n_axes = own_axes(poles, 1e-12, axes);
    for (int a = 0; a < 3; ++a) {
        // Starting from 0 is right because the first pole, the origin of d, projects to 0. Poles
        // (0,0,0), (2,0,0), (3,1,0) give extents 3, 1 and 0; axes beyond n_axes get 0.
        double lo = 0, hi = 0;
        for (const Point& p : poles) {
            double d[3] = {p[0] - poles[0][0], p[1] - poles[0][1], p[2] - poles[0][2]};
            const double s = a < *n_axes ? hx::geom::dot3(d, axes + 3 * a) : 0.0;
            lo = std::min(lo, s), hi = std::max(hi, s);
        }
        extents[a] = hi - lo;
    }
    return 0;
}

int EVC_initialize(tag_t curve, void** evaluator) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, evaluator);
    if (call.programmed()) return call.result<int>();
    if (evaluator == nullptr) return 1;
    int form = 0;
    *evaluator = nullptr;
    // evcrvu can return 0 and still hand back no evaluator, for a curve it has no geometry for;
    // the null test turns that into a failure.
    if (evcrvu(curve, &form, evaluator) != 0 || *evaluator == nullptr) return 1;
    return 0;
}

int EVC_ask_curve_limits(void* evaluator, double limits[2]) {
    hx::HostCall call(HX_CALL_SITE(__func__), evaluator, limits);
    if (call.programmed()) return call.result<int>();
    return evcrvp(evaluator, limits);
}

// evcrve takes t before the derivative count, hence the swapped arguments. It accepts 0 to 2
// derivatives, so out needs room for up to 9 doubles.
int EVC_evaluate(void* evaluator, int derivatives, double t, double* out) {
    hx::HostCall call(HX_CALL_SITE(__func__), evaluator, derivatives, t, out);
    if (call.programmed()) return call.result<int>();
    return evcrve(evaluator, t, derivatives, out);
}

// Giving an evaluator back does not fail: callers free it from destructors.
const hx::GivesBack evc_free_gives_back{"EVC_free"};
void EVC_free(void* evaluator) {
    // The programmed answer is not consulted here, so the evaluator is released in either case.
    hx::HostCall call(HX_CALL_SITE(__func__), evaluator);
    if (evaluator == nullptr) return;
    // The kernel's release may report a failure, but only after the
    // evaluator is gone: giving it back has then succeeded all the same.
    try {
        evcrvf(evaluator);
    } catch (const Norvik::Error::Exception&) {
    }
}
