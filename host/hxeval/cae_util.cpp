// Face evaluation for the analysis commands: planes by their own frame,
// B-surfaces by the surface evaluators.
#include "hxeval/cae_util.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "hxentity/entity.h"
#include "hxentity/face_trim.h"
#include "hxeval/bspline_eval.h"
#include "hxmath/geom_vec.h"
#include "hxmath/least_on_interval.h"
#include "hxmodel/bs_face_edit.h"
#include "standin/host_call.h"

namespace {

using hx::geom::cross3;
using hx::geom::dot3;

// What a face is evaluated as: its B-surface, or the plane of its frame.
struct FaceGeometry {
    // When set, it decides the evaluation and the origin and frame below are ignored.
    const BSURF_DATA* surface = nullptr;
    double origin[3] = {0, 0, 0};
    double frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // rows x, y, normal
};

// The host face of a face or of the kernel entity that stands for it.
const hx::entity::Entity* face_entity(tag_t tag) {
    const hx::entity::Entity* e = hx::entity::find(tag);
    if (e == nullptr) e = hx::entity::find(hx::entity::host_of_kernel(tag));
    // Checked after both lookups: a tag that finds some other entity directly is refused, not
    // retried as a kernel tag.
    return e != nullptr && e->type == ENTITY_TYPE_SOLID && e->subtype == ENTITY_SUBTYPE_FACE ? e : nullptr;
}

// 0, CAE_ERR_NO_FACE or CAE_ERR_NO_SURFACE.
int geometry_of(tag_t tag, FaceGeometry* geometry) {
    const hx::entity::Entity* face = face_entity(tag);
    if (face == nullptr) return CAE_ERR_NO_FACE;
    // Looked up by the face's own tag, since the caller's may be the kernel's. A B-surface takes
    // precedence over the plane.
    if (const BSURF_DATA* surface = hx::geom::face_surface(face->tag)) {
        geometry->surface = surface;
        return 0;
    }
    if (face->surface_kind != JQ_SURF_PLANE) return CAE_ERR_NO_SURFACE;
    double z[3] = {face->normal.x, face->normal.y, face->normal.z};
    if (!hx::geom::unitize3(z)) return CAE_ERR_NO_SURFACE;
    // The world axis least aligned with the normal seeds x, so the frame never degenerates.
    double seed[3] = {0, 0, 0};
    const double ax = std::fabs(z[0]), ay = std::fabs(z[1]), az = std::fabs(z[2]);
    // For the normal (0, 0, 1), ax and ay tie at 0 and the seed is (1, 0, 0). That gives x = (0,
    // -1, 0) and y = (1, 0, 0), so u runs along -Y and v along +X. Changing the tie order would
    // change the parameters callers get for the same plane.
    seed[(ax <= ay && ax <= az) ? 0 : (ay <= az ? 1 : 2)] = 1;
    double x[3], y[3];
    cross3(seed, z, x);
    hx::geom::unitize3(x);
    // Needs no scaling: z and x are perpendicular unit vectors.
    cross3(z, x, y);
    const double origin[3] = {face->point.x, face->point.y, face->point.z};
    std::copy(origin, origin + 3, geometry->origin);
    std::copy(x, x + 3, geometry->frame);
    std::copy(y, y + 3, geometry->frame + 3);
    std::copy(z, z + 3, geometry->frame + 6);
    return 0;
}

// Point, Su and Sv at (u, v) laid out as eval_surface writes them.
int evaluate(const FaceGeometry& g, double u, double v, int n_derivs, double* out) {
    if (!std::isfinite(u) || !std::isfinite(v)) return CAE_ERR_EVALUATION;
    if (g.surface != nullptr)
        return hx::geom::eval_surface(g.surface, u, v, n_derivs, out) == 0 ? 0 : CAE_ERR_EVALUATION;
    // out must hold 18 values when second derivatives are asked for, 9 otherwise. A plane's second
    // derivatives stay at this zero, which is what makes its curvatures 0.
    std::fill(out, out + (n_derivs >= 2 ? 18 : 9), 0.0);
    for (int k = 0; k < 3; ++k) {
        out[k] = g.origin[k] + u * g.frame[k] + v * g.frame[3 + k];
        out[3 + k] = g.frame[k];
        out[6 + k] = g.frame[3 + k];
    }
    return 0;
}

// An edge by samples of its own parameter and the arc length up to each.
struct EdgeTable {
    tag_t edge = NULL_TAG;
    // Never decreasing, starting at 0. total() needs at least one entry, so use a table only after
    // edge_table has returned true.
    std::vector<double> length;  // at s = i / (size - 1)
    double total() const { return length.back(); }
};

// Shared by edge_table and own_parameters: entry i of both must mean the same s, or the
// interpolation would pair the wrong values.
constexpr int kEdgeSpans = 256;

// Walks the edge in equal parameter steps and sums the chords, so on a curve the total is slightly
// below the true arc length. The sample at 0 doubles as the test that the edge has geometry.
bool edge_table(tag_t edge, EdgeTable* table) {
    const hx::entity::Entity* e = hx::entity::find(edge);
    double previous[3];
    if (e == nullptr || e->type != ENTITY_TYPE_SOLID || e->subtype != ENTITY_SUBTYPE_EDGE ||
        !hx::trim::edge_point(edge, 0.0, previous))
        return false;
    table->edge = edge;
    table->length.assign(1, 0.0);
    for (int i = 1; i <= kEdgeSpans; ++i) {
        double p[3];
        hx::trim::edge_point(edge, static_cast<double>(i) / kEdgeSpans, p);
        table->length.push_back(table->length.back() + hx::geom::distance3(previous, p));
        std::copy(p, p + 3, previous);
    }
    return true;
}

// Piecewise-linear interpolation of y over x (both increasing).
double interpolate(const std::vector<double>& x, const std::vector<double>& y, double at) {
    // Values outside x get the first or last y. With x {0, 1, 3}, y {0, 0.5, 1} and at = 2, i is 2
    // and the result is 0.5 + 1 / 2 * 0.5 = 0.75. Both vectors must be non-empty and equally long.
    auto it = std::upper_bound(x.begin(), x.end(), at);
    if (it == x.begin()) return y.front();
    if (it == x.end()) return y.back();
    const std::size_t i = static_cast<std::size_t>(it - x.begin());
    const double span = x[i] - x[i - 1];
    return span > 0 ? y[i - 1] + (at - x[i - 1]) / span * (y[i] - y[i - 1]) : y[i];
}

std::vector<double> own_parameters() {
    std::vector<double> s(kEdgeSpans + 1);
    for (int i = 0; i <= kEdgeSpans; ++i) s[i] = static_cast<double>(i) / kEdgeSpans;
    return s;
}

// The edge's own parameter of a parameter of `kind`; false for an unknown
// kind or a value off the edge.
bool to_own(const EdgeTable& t, int kind, double value, double* s) {
    const double end = kind == CAE_EDGE_ARC_LENGTH ? t.total() : 1.0;
    // Forgives rounding at the ends: at least 1e-9, growing with edges longer than 1. A fraction
    // of 1.0000000005 passes and is clamped to 1, while 1.00001 is refused.
    const double slack = 1e-9 * std::max(1.0, end);
    if (!std::isfinite(value) || value < -slack || value > end + slack) return false;
    value = std::clamp(value, 0.0, end);
    switch (kind) {
        case CAE_EDGE_PARAMETER: *s = value; return true;
        // Turned into a length, then handled as one: on an edge of length 40, 0.25 becomes 10 and
        // is looked up in the table. An edge of no length answers 0.
        case CAE_EDGE_LENGTH_FRACTION: value *= t.total(); [[fallthrough]];
        case CAE_EDGE_ARC_LENGTH:
            *s = t.total() > 0 ? interpolate(t.length, own_parameters(), value) : 0.0;
            return true;
        default: return false;
    }
}

bool from_own(const EdgeTable& t, int kind, double s, double* value) {
    // The table of to_own read with its axes swapped, so converting there and back agrees to
    // rounding.
    const double length = interpolate(own_parameters(), t.length, s);
    switch (kind) {
        case CAE_EDGE_PARAMETER: *value = s; return true;
        case CAE_EDGE_LENGTH_FRACTION: *value = t.total() > 0 ? length / t.total() : 0.0; return true;
        case CAE_EDGE_ARC_LENGTH: *value = length; return true;
        default: return false;
    }
}

// Relies on the three kinds being the consecutive numbers 1 to 3.
bool known_kind(int kind) { return kind >= CAE_EDGE_ARC_LENGTH && kind <= CAE_EDGE_PARAMETER; }

}  // namespace

namespace Norvik {

int CAEUtilEdge::ClosestPt(int kind, const double point[3], double tolerance, double closest[3],
                           double* parameter) const {
    hx::HostCall call(HX_CALL_SITE("Norvik::CAEUtilEdge::ClosestPt"), edge_, kind, hx::RealsArg<3>{point}, tolerance,
                      closest, parameter);
    // A programmed answer returns before any argument check or evaluation; the other entry points
    // below start the same way.
    if (call.programmed()) return call.result<int>();
    EdgeTable t;
    if (point == nullptr || closest == nullptr || parameter == nullptr || !edge_table(edge_, &t))
        return CAE_ERR_NO_FACE;
    // Checked before the search, so from_own cannot fail later and its result needs no test.
    if (!known_kind(kind)) return CAE_ERR_EVALUATION;
    auto gap_at = [&](double s) {
        double q[3];
        hx::trim::edge_point(edge_, s, q);
        return hx::geom::distance3(point, q);
    };
    double s = hx::geom::least_on_unit_interval(gap_at, kEdgeSpans, 100);
    // The distance is flat at its minimum: the search finds s only to about
    // the square root of the rounding. The foot on a short chord around s
    // makes it exact on a straight edge and second-order close on a curve.
    const double sa = std::max(0.0, s - 1e-4), sb = std::min(1.0, s + 1e-4);
    double pa[3], pb[3], chord[3], to_point[3];
    hx::trim::edge_point(edge_, sa, pa);
    hx::trim::edge_point(edge_, sb, pb);
    hx::geom::sub3(pb, pa, chord);
    hx::geom::sub3(point, pa, to_point);
    // The projection onto the chord, scaled back to s: with s = 0.5 and a foot 0.3 along the
    // chord, s becomes 0.4999 + 0.0002 * 0.3 = 0.49996. The clamp keeps it within the chord, and
    // where the chord has no length the searched s stands.
    if (const double span = dot3(chord, chord); span > 0)
        s = std::clamp(sa + (sb - sa) * dot3(to_point, chord) / span, sa, sb);
    // Evaluated again at the refined s, so that the point and the parameter returned belong
    // together.
    double foot[3];
    hx::trim::edge_point(edge_, s, foot);
    double value = 0;
    from_own(t, kind, s, &value);
    std::copy(foot, foot + 3, closest);
    *parameter = value;
    return 0;
}

int CAEUtilEdge::EvalXYZ(int kind, double parameter, double tolerance, double point[3], double tangent[3],
                         double normal[3]) const {
    hx::HostCall call(HX_CALL_SITE("Norvik::CAEUtilEdge::EvalXYZ"), edge_, kind, parameter, tolerance, point, tangent,
                      normal);
    if (call.programmed()) return call.result<int>();
    EdgeTable t;
    if (point == nullptr || !edge_table(edge_, &t)) return CAE_ERR_NO_FACE;
    double s = 0;
    // Also refuses an unknown kind, so no separate check is needed here.
    if (!to_own(t, kind, parameter, &s)) return CAE_ERR_EVALUATION;
    // Differences over a small step, one-sided at the ends.
    const double h = 1e-4;
    // Three equally spaced samples that stay inside [0, 1]: s = 0.5 uses 0.4999, 0.5 and 0.5001,
    // while s = 1 uses 0.9998, 0.9999 and 1. Only the differences shift at the ends; the point
    // returned is still taken at s itself.
    const double s0 = std::clamp(s - h, 0.0, 1.0 - 2 * h), s1 = s0 + h, s2 = s0 + 2 * h;
    double at[3], p0[3], p1[3], p2[3];
    hx::trim::edge_point(edge_, s, at);
    hx::trim::edge_point(edge_, s0, p0);
    hx::trim::edge_point(edge_, s1, p1);
    hx::trim::edge_point(edge_, s2, p2);
    double d1[3], d2[3];
    // First and second differences, left undivided by the step, because only their directions are
    // used.
    for (int k = 0; k < 3; ++k) d1[k] = p2[k] - p0[k], d2[k] = p2[k] - 2 * p1[k] + p0[k];
    // Fails where the outer samples coincide, as no tangent can be found there.
    if (!hx::geom::unitize3(d1)) return CAE_ERR_EVALUATION;
    // Taking away the part along the tangent leaves the part that turns the curve, which points
    // towards its centre of curvature. Without this, uneven speed along the edge would tilt the
    // normal.
    const double along = dot3(d2, d1);
    double bend[3];
    for (int k = 0; k < 3; ++k) bend[k] = d2[k] - along * d1[k];
    // A bend below rounding noise of the points is a straight edge.
    if (!hx::geom::unitize3(bend, 1e-12 * std::max(1.0, t.total()))) std::fill(bend, bend + 3, 0.0);
    // Written only once nothing can fail any more, so an error leaves the outputs as they were.
    std::copy(at, at + 3, point);
    if (tangent != nullptr) std::copy(d1, d1 + 3, tangent);
    if (normal != nullptr) std::copy(bend, bend + 3, normal);
    return 0;
}

int CAEUtilEdge::ParamConvert(int from, double parameter, int to, double* converted) const {
    hx::HostCall call(HX_CALL_SITE("Norvik::CAEUtilEdge::ParamConvert"), edge_, from, parameter, to, converted);
    if (call.programmed()) return call.result<int>();
    EdgeTable t;
    if (converted == nullptr || !edge_table(edge_, &t)) return CAE_ERR_NO_FACE;
    double s = 0, value = 0;
    // Goes through the edge's own parameter: on a straight edge of length 40 with even parameters,
    // the fraction 0.25 becomes s = 0.25 and then the arc length 10. to_own rejects an unknown
    // `from`.
    if (!known_kind(to) || !to_own(t, from, parameter, &s) || !from_own(t, to, s, &value)) return CAE_ERR_EVALUATION;
    *converted = value;
    return 0;
}

int CAEUtilFace::ClosestPt(const double point[3], double tolerance, double closest[3], double uv[2]) const {
    hx::HostCall call(HX_CALL_SITE("Norvik::CAEUtilFace::ClosestPt"), face_, hx::RealsArg<3>{point}, tolerance,
                      closest, uv);
    if (call.programmed()) return call.result<int>();
    FaceGeometry g;
    if (point == nullptr || closest == nullptr || uv == nullptr) return CAE_ERR_NO_FACE;
    if (int status = geometry_of(face_, &g); status != 0) return status;
    if (g.surface != nullptr) {
        hx::geom::SurfaceFoot foot;
        // The null means no guess: the search starts from the poles nearest the point.
        if (hx::geom::closest_point_on_surface(g.surface, point, nullptr, &foot) != 0) return CAE_ERR_EVALUATION;
        std::copy(foot.point, foot.point + 3, closest);
        uv[0] = foot.u;
        uv[1] = foot.v;
        return 0;
    }
    double d[3];
    hx::geom::sub3(point, g.origin, d);
    // Distances along the frame's unit axes; the offset along the normal drops out. evaluate() at
    // this (u, v) gives the same closest point back.
    const double u = dot3(d, g.frame), v = dot3(d, g.frame + 3);
    for (int k = 0; k < 3; ++k) closest[k] = g.origin[k] + u * g.frame[k] + v * g.frame[3 + k];
    uv[0] = u;
    uv[1] = v;
    return 0;
}

int CAEUtilFace::EvalXYZPartialsFromUV(const double uv[2], int derivatives, double tolerance, double point[3],
                                       double du[3], double dv[3]) const {
    hx::HostCall call(HX_CALL_SITE("Norvik::CAEUtilFace::EvalXYZPartialsFromUV"), face_, hx::RealsArg<2>{uv},
                      derivatives, tolerance, point, du, dv);
    if (call.programmed()) return call.result<int>();
    // Nulls are tested before the derivative count, so a null du with an unsupported count reports
    // CAE_ERR_NO_FACE.
    if (uv == nullptr || point == nullptr || (derivatives != 0 && (du == nullptr || dv == nullptr)))
        return CAE_ERR_NO_FACE;
    if (derivatives != 0 && derivatives != 1) return CAE_ERR_EVALUATION;
    FaceGeometry g;
    if (int status = geometry_of(face_, &g); status != 0) return status;
    double out[18];
    // First partials are computed even when not asked for; du and dv are then left alone.
    if (int status = evaluate(g, uv[0], uv[1], 1, out); status != 0) return status;
    std::copy(out, out + 3, point);
    if (derivatives == 1) {
        std::copy(out + 3, out + 6, du);
        std::copy(out + 6, out + 9, dv);
    }
    return 0;
}

}  // namespace Norvik

int SRF_PROPS_ask_normal(tag_t surface, const double uv[2], double normal[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface, hx::RealsArg<2>{uv}, normal);
    if (call.programmed()) return call.result<int>();
    if (uv == nullptr || normal == nullptr) return CAE_ERR_NO_FACE;
    FaceGeometry g;
    if (int status = geometry_of(surface, &g); status != 0) return status;
    double out[18];
    if (int status = evaluate(g, uv[0], uv[1], 1, out); status != 0) return status;
    double n[3];
    // Goes to a local first, so the caller's normal is untouched where the partials give no
    // direction.
    if (!hx::geom::unit_normal(out, n)) return CAE_ERR_EVALUATION;
    std::copy(n, n + 3, normal);
    return 0;
}

int modl_ask_face_curvature(tag_t face, const double uv[2], double curvatures[2], double directions[6]) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, hx::RealsArg<2>{uv}, curvatures, directions);
    if (call.programmed()) return call.result<int>();
    FaceGeometry g;
    if (uv == nullptr || curvatures == nullptr || geometry_of(face, &g) != 0) return 1;
    // Laid out as point, Su, Sv, Suu, Suv, Svv, three values each.
    double s[18];
    if (evaluate(g, uv[0], uv[1], 2, s) != 0) return 1;
    double n[3];
    if (!hx::geom::unit_normal(s, n)) return 1;
    // The shape operator from the first (E, F, G) and second (L, M, N) fundamental forms.
    const double* su = s + 3;
    const double* sv = s + 6;
    const double E = dot3(su, su), F = dot3(su, sv), G = dot3(sv, sv);
    const double L = dot3(s + 9, n), M = dot3(s + 12, n), N = dot3(s + 15, n);
    // The squared length of Su x Sv: zero where the partials are parallel or vanish. The negated
    // test below also refuses NaN.
    const double det = E * G - F * F;
    if (!(det > 0)) return 1;
    const double mean = (E * N - 2 * F * M + G * L) / (2 * det);
    const double gauss = (L * N - M * M) / det;
    // The curvatures are the roots of k * k - 2 * mean * k + gauss = 0. With E = G = 1, F = 0, L =
    // 0.5 and M = N = 0, mean is 0.25, gauss 0 and root 0.25, giving 0.5 and 0. Rounding can push
    // the difference just below zero where both are equal, hence the max.
    const double root = std::sqrt(std::max(0.0, mean * mean - gauss));
    // Ordered by signed value, not size: with L = -0.5 instead, the result is 0 and then -0.5.
    const double k[2] = {mean + root, mean - root};
    curvatures[0] = k[0];
    curvatures[1] = k[1];
    if (directions == nullptr) return 0;
    for (int i = 0; i < 2; ++i) {
        // (L - kE) a + (M - kF) b = 0 gives the direction a Su + b Sv; at an
        // umbilic any tangent is principal: take Su, then Sv.
        double a = -(M - k[i] * F), b = L - k[i] * E;
        // The second equation, (M - kF) a + (N - kG) b = 0, for when the first vanishes. In the
        // example above k = 0.5 makes the first 0 = 0, and this one gives a = 0.5, b = 0, the
        // direction of Su.
        if (std::fabs(a) + std::fabs(b) < 1e-12) a = -(N - k[i] * G), b = M - k[i] * F;
        if (std::fabs(a) + std::fabs(b) < 1e-12) a = i == 0 ? 1 : 0, b = i == 0 ? 0 : 1;
        double* t = directions + 3 * i;
        for (int c = 0; c < 3; ++c) t[c] = a * su[c] + b * sv[c];
        hx::geom::unitize3(t);
    }
    return 0;
}
