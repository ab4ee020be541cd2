/*
 * Answers enquiries on curves and projects points onto faces. Curves made by QF_CURVE_create are
 * entered in a live set, and that set decides the route in evcrvp and evcrve: a listed curve is
 * measured here by arc length, while a pointer outside the set is tried as an evaluator curve and
 * passed on. QF_CURVE_free strikes a curve off before its memory goes, so the set must stay in
 * step with creation and release. The face functions start from a tag instead, and em20 reads the
 * points stored for a curve tag.
 */
#include "hxeval/curve_enquiry.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxentity/face_eval.h"
#include "hxeval/evcrv.h"
#include "hxmath/geom_vec.h"
#include "hxmodelgeom/skin_profile.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

using hx::geom::cross3;
using hx::geom::distance3;
using hx::geom::dot3;
using hx::geom::length3;
using hx::geom::sub3;

double total_length(const QF_CURVE_struct_s* c) {
    double sum = 0;
    for (int i = 1; i < c->n_points; ++i) sum += distance3(c->points[i - 1], c->points[i]);
    return sum;
}

// The curves made and not yet released, so that evcrvf knows them.
std::set<const void*>& live_curves() {
    // Built on first use, so code that runs during static initialisation in another source file
    // can already call this.
    static std::set<const void*> live;
    return live;
}

// The reset forgets the curves but does not free them; afterwards `valid` refuses them.
const hx::StateRegistrar reset_live_curves{"evaluator curves", [] { live_curves().clear(); }};

// A polyline curve of QF_CURVE_create, not yet released. The host hands out
// its evaluator curves (a profile's curve, CMP_cnvt_profile_2_ev_crv) under
// the same type: those are the curve evaluators' own and answer there.
bool valid(const QF_CURVE_struct_s* c) {
    // Membership is tested before the fields are read, so a released or foreign pointer is turned
    // down without being dereferenced.
    return c != nullptr && live_curves().count(c) != 0 && c->n_points >= 2 && c->points != nullptr;
}
void* evaluator_of(const QF_CURVE_struct_s* c) {
    // The range is only scratch here: what counts is whether the evaluator side can give one for
    // this pointer.
    double range[2];
    void* e = const_cast<QF_CURVE_struct_s*>(c);
    return c != nullptr && live_curves().count(c) == 0 && hx::geom::evaluator_range(e, range) ? e : nullptr;
}

// An absolute length: segments, offsets from a line and distances from a plane at or below it
// count as zero.
constexpr double kTiny = 1e-9;

}  // namespace

// The curve and its point array are two blocks, both released by QF_CURVE_free. If the second
// cannot be had, the first is freed and nothing enters the live set.
QF_CURVE_struct_s* QF_CURVE_create(int n, const double (*points)[3]) {
    if (n < 2 || points == nullptr) return nullptr;
    auto* curve = static_cast<QF_CURVE_struct_s*>(SM_alloc(sizeof(QF_CURVE_struct_s)));
    if (curve == nullptr) return nullptr;
    curve->n_points = n;
    curve->points = static_cast<double(*)[3]>(SM_alloc(sizeof(double[3]) * static_cast<std::size_t>(n)));
    if (curve->points == nullptr) {
        SM_free(curve);
        return nullptr;
    }
    std::memcpy(curve->points, points, sizeof(double[3]) * static_cast<std::size_t>(n));
    live_curves().insert(curve);
    return curve;
}

void QF_CURVE_free(QF_CURVE_struct_s* curve) {
    if (curve == nullptr) return;
    live_curves().erase(curve);
    SM_free(curve->points);
    SM_free(curve);
}

int evcrvp(const QF_CURVE_struct_s* curve, double range[2]) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, range);
    if (call.programmed()) return call.result<int>();
    // An evaluator curve reports its own range, whereas a polyline runs from 0 to 1.
    if (void* evaluator = evaluator_of(curve)) return range && hx::geom::evaluator_range(evaluator, range) ? 0 : 1;
    if (!valid(curve) || range == nullptr) return 1;
    range[0] = 0.0;
    range[1] = 1.0;
    return 0;
}

// Takes a unit direction u to the farthest point, then the largest offset v from that line, then
// tests the points against the plane of both. For (0,0,0), (4,0,0), (4,3,0), u is (0.8,0.6,0), the
// offset of the second point is (1.44,-1.92,0), v becomes (0.6,-0.8,0) and the kind is 2.
int BoxCurve(const QF_CURVE_struct_s* curve, const double range[2], int* kind, double vectors[6]) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, range, kind, vectors);
    if (call.programmed()) return call.result<int>();
    if (!valid(curve) || kind == nullptr || vectors == nullptr) return 1;
    std::fill(vectors, vectors + 6, 0.0);
    if (total_length(curve) <= kTiny) return *kind = 0, 0;
    // The first direction: from the first point to the farthest one.
    const double* start = curve->points[0];
    // The last point would not do: a closed curve ends where it starts and would give no
    // direction.
    int far = 1;
    for (int i = 1; i < curve->n_points; ++i)
        if (distance3(start, curve->points[i]) > distance3(start, curve->points[far])) far = i;
    double u[3];
    sub3(curve->points[far], start, u);
    hx::geom::unitize3(u);
    // The second: the largest component of any point off the line.
    double v[3] = {0, 0, 0};
    for (int i = 1; i < curve->n_points; ++i) {
        double d[3];
        sub3(curve->points[i], start, d);
        double along = dot3(d, u);
        double off[3] = {d[0] - along * u[0], d[1] - along * u[1], d[2] - along * u[2]};
        if (length3(off) > length3(v)) std::copy(off, off + 3, v);
    }
    // Written before the kind is settled, so a line and a curve of kind 3 both carry this
    // direction, with the second one left at zero.
    std::copy(u, u + 3, vectors);
    if (length3(v) <= kTiny) return *kind = 1, 0;
    hx::geom::unitize3(v);
    double normal[3];
    cross3(u, v, normal);
    for (int i = 1; i < curve->n_points; ++i) {
        double d[3];
        sub3(curve->points[i], start, d);
        if (std::abs(dot3(d, normal)) > kTiny) return *kind = 3, 0;
    }
    std::copy(v, v + 3, vectors + 3);
    *kind = 2;
    return 0;
}

// Walks the segments until the wanted arc length falls inside one. Through (0,0,0), (3,0,0),
// (3,1,0) the length is 4, so t = 0.5 wants 2 and gives the point (2,0,0) with tangent (4,0,0).
int evcrve(const QF_CURVE_struct_s* curve, double t, int order, double out[6]) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, t, order, out);
    if (call.programmed()) return call.result<int>();
    if (void* evaluator = evaluator_of(curve)) {
        // The order is capped at 1 because `out` has room for a point and one derivative.
        const hx::FaultsSuspended one_call;  // the evaluator answers within this call
        return out != nullptr ? evcrve(evaluator, t, std::min(order, 1), out) : 1;
    }
    if (!valid(curve) || out == nullptr) return 1;
    const double length = total_length(curve);
    double wanted = std::clamp(t, 0.0, 1.0) * length;
    int segment = 1;
    // Stopping at the last segment keeps rounding from running past the points. The strict
    // comparison leaves a parameter exactly on a corner with the segment that ends there, which
    // decides its tangent.
    while (segment < curve->n_points - 1 && wanted > distance3(curve->points[segment - 1], curve->points[segment])) {
        wanted -= distance3(curve->points[segment - 1], curve->points[segment]);
        ++segment;
    }
    const double* a = curve->points[segment - 1];
    const double* b = curve->points[segment];
    const double seg = distance3(a, b);
    // A segment without length answers its start point, and a zero tangent below, instead of
    // dividing by zero.
    const double f = seg > kTiny ? std::min(wanted / seg, 1.0) : 0.0;
    for (int k = 0; k < 3; ++k) out[k] = a[k] + f * (b[k] - a[k]);
    // The tangent per unit parameter: the segment's direction times the curve's length.
    if (order >= 1)
        for (int k = 0; k < 3; ++k) out[3 + k] = seg > kTiny ? (b[k] - a[k]) / seg * length : 0.0;
    return 0;
}

// The handle is the face's entity itself, not a new block, so the caller has nothing to release.
void* evsrfu(tag_t face) {
    hx::HostCall call(HX_CALL_SITE(__func__), face);
    if (call.programmed()) return nullptr;
    const hx::entity::Entity* e = hx::entity::find(face);
    return e && e->subtype == ENTITY_SUBTYPE_FACE ? const_cast<hx::entity::Entity*>(e) : nullptr;
}

int em700p(tag_t face, const double point[3], double foot[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, point, foot);
    if (call.programmed()) return call.result<int>();
    const hx::entity::Entity* e = hx::entity::find(face);
    if (e == nullptr || e->subtype != ENTITY_SUBTYPE_FACE || point == nullptr || foot == nullptr) return 3;
    // The stand-in's faces are planes through their midpoint along their normal.
    const double origin[3] = {e->point.x, e->point.y, e->point.z};
    double n[3] = {e->normal.x, e->normal.y, e->normal.z};
    // The distance below is only right for a unit normal, and a normal that cannot be normalised
    // means no projection.
    if (!hx::geom::unitize3(n)) return 3;
    double d[3];
    sub3(point, origin, d);
    // Signed height over the plane: with midpoint (0,0,5), normal (0,0,2) and point (1,2,8) it is
    // 3, and the foot is (1,2,5).
    const double h = dot3(d, n);
    for (int k = 0; k < 3; ++k) foot[k] = point[k] - h * n[k];
    return 1;
}

int em700p(tag_t face, const double point[3], double foot[3], double uv[2], double u_derivative[3],
           double v_derivative[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, point, foot, uv, u_derivative, v_derivative);
    if (call.programmed()) return call.result<int>();
    if (point == nullptr || foot == nullptr || uv == nullptr || u_derivative == nullptr || v_derivative == nullptr)
        return 3;
    // Both calls write into locals first, so the caller's four outputs stay untouched when either
    // fails.
    double at[2], position[3], frame[12];
    if (QX_get_near_pt_on_face_srf(face, point, at, position) != 0 || qxeval2(face, at[0], at[1], frame) != 0) return 3;
    std::copy(position, position + 3, foot);
    std::copy(at, at + 2, uv);
    std::copy(frame + 6, frame + 9, u_derivative);
    std::copy(frame + 9, frame + 12, v_derivative);
    return 1;
}

int k43167(int surface_id, int curve_id, int mode) { return hx::recorded<int>(HX_CALL_SITE(__func__), surface_id, curve_id, mode); }

// Either output may be null when only one end is wanted.
int em20(tag_t curve, double start[3], double end[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, start, end);
    if (call.programmed()) return call.result<int>();
    const std::vector<std::array<double, 3>>* points = hx::skin::curve_points(curve);
    if (points == nullptr || points->size() < 2) return 1;
    if (start) std::copy(points->front().begin(), points->front().end(), start);
    if (end) std::copy(points->back().begin(), points->back().end(), end);
    return 0;
}

namespace hx::qf_curve {
bool is_live(const void* block) { return block != nullptr && live_curves().count(block) > 0; }
}  // namespace hx::qf_curve
