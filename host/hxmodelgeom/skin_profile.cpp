/*
 * Keeps the points of curves in one undoable table keyed by tag, and builds curve objects from the
 * members of a profile. set_curve_points fills the table, and the queries on ends, meeting and
 * revision read it. SKIN_assign_skin_profile makes one curve per member, from the table or from
 * samples of an edge, and convert_profile_2_cv can join such curves into a single one.
 * SKIN_assign_skin_profile_p hands out the member tags without looking at geometry.
 */
#include "hxmodelgeom/skin_profile.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "hxcore/sm.h"
#include "hxentity/face_trim.h"
#include "hxgeom/smart_object.h"
#include "hxmath/geom_vec.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace {

using Polyline = std::vector<std::array<double, 3>>;

// Undoable, so that an edit of a curve and the smart objects following it
// go back together.
hx::model::LoggedTable<Polyline>& geometry() {
    static hx::model::LoggedTable<Polyline> g;
    return g;
}
const hx::StateRegistrar reset_geometry{"curve geometry", [] { geometry().clear(); }};

}  // namespace

namespace hx::skin {
void set_curve_points(tag_t curve, std::vector<std::array<double, 3>> points) {
    // The points are stored before the smart objects are told, so that one which recomputes at
    // once reads the new points.
    geometry().put(curve, std::move(points), "curve geometry");
    hx::smart::parent_changed(curve);
}

// Hands out the table's own pointer without copying the points; null when the curve has none.
const std::vector<std::array<double, 3>>* curve_points(tag_t curve) { return geometry().find(curve); }

bool curve_ends(tag_t curve, std::array<double, 3>* start, std::array<double, 3>* end) {
    const auto* points = curve_points(curve);
    // A single point is no curve. On false the two outputs are left untouched.
    if (points == nullptr || points->size() < 2) return false;
    *start = points->front();
    *end = points->back();
    return true;
}

bool curves_meet(tag_t a, tag_t b, double tolerance) {
    std::array<double, 3> as{}, ae{}, bs{}, be{};
    if (!curve_ends(a, &as, &ae) || !curve_ends(b, &bs, &be)) return false;
    const auto near = [tolerance](const std::array<double, 3>& p, const std::array<double, 3>& q) {
        return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]) <= tolerance;
    };
    // Only the ends are compared, in all four pairings, so direction does not matter but curves
    // that cross midway do not meet. A curve ending at (1,0,0) and another ending there meet even
    // with tolerance 0.
    return near(as, bs) || near(as, be) || near(ae, bs) || near(ae, be);
}

std::uint64_t geometry_revision() { return geometry().revision(); }

std::vector<tag_t> curves_with_points() {
    std::vector<tag_t> curves;
    for (const auto& [curve, points] : geometry().rows()) curves.push_back(curve);
    return curves;
}
}  // namespace hx::skin

namespace {
// The points of a profile member: a curve's own, or an edge's, sampled
// along the side of its face it lies on (empty for neither).
Polyline member_points(tag_t member) {
    // Points stored for the tag take precedence over sampling it as an edge.
    if (const Polyline* points = geometry().find(member)) return *points;
    constexpr int kEdgeSamples = 8;
    Polyline edge;
    // The loop includes both ends: eight steps give nine points, at 0, 0.125 and so on up to 1.
    for (int k = 0; k <= kEdgeSamples; ++k) {
        std::array<double, 3> point{};
        // One failed sample discards the whole edge, so the result is either complete or empty.
        if (!hx::trim::edge_point(member, double(k) / kEdgeSamples, point.data())) return {};
        edge.push_back(point);
    }
    return edge;
}
}  // namespace

int SKIN_assign_skin_profile(const CM_profile* profile, int* n, QF_CURVE_struct_s*** curves) {
    hx::HostCall call(HX_CALL_SITE(__func__), profile, n, curves);
    if (call.programmed()) return call.result<int>();
    if (profile == nullptr || n == nullptr || curves == nullptr || profile->n_curves < 1) return SKIN_ERR_NO_GEOMETRY;
    // Checks every member before anything is allocated, so a profile with one bad member fails
    // with nothing to free.
    for (int i = 0; i < profile->n_curves; ++i)
        if (member_points(profile->curves[i]).size() < 2) return SKIN_ERR_NO_GEOMETRY;
    // On success the array and its curves pass to the caller; the failure path below shows how
    // they are released, the curves with QF_CURVE_free and the array with SM_free.
    auto** out = static_cast<QF_CURVE_struct_s**>(SM_calloc(static_cast<std::size_t>(profile->n_curves), sizeof(QF_CURVE_struct_s*)));
    if (out == nullptr) return SKIN_ERR_NO_MEMORY;
    for (int i = 0; i < profile->n_curves; ++i) {
        const Polyline p = member_points(profile->curves[i]);
        out[i] = QF_CURVE_create(static_cast<int>(p.size()), reinterpret_cast<const double(*)[3]>(p.data()));
        if (out[i] == nullptr) {
            // Frees just the curves made so far: when the third fails, i is 2 and curves 0 and 1
            // go.
            for (int k = 0; k < i; ++k) QF_CURVE_free(out[k]);
            SM_free(out);
            return SKIN_ERR_NO_MEMORY;
        }
    }
    *n = profile->n_curves;
    *curves = out;
    return 0;
}

int convert_profile_2_cv(int n, QF_CURVE_struct_s* const* curves, double tolerance, QF_CURVE_struct_s** joined) {
    hx::HostCall call(HX_CALL_SITE(__func__), n, curves, tolerance, joined);
    if (call.programmed()) return call.result<int>();
    if (n < 1 || curves == nullptr || joined == nullptr) return SKIN_ERR_NO_GEOMETRY;
    Polyline points;
    for (int i = 0; i < n; ++i) {
        const QF_CURVE_struct_s* c = curves[i];
        if (c == nullptr || c->n_points < 2) return SKIN_ERR_NO_GEOMETRY;
        Polyline next(c->n_points);
        for (int k = 0; k < c->n_points; ++k) next[k] = {c->points[k][0], c->points[k][1], c->points[k][2]};
        // The first curve keeps its direction and sets that of the string; only later curves may
        // be turned round. If the string ends at (1,0,0) and the next curve runs from (2,0,0) to
        // (1,0,0), its front is 1 away but its back fits, so it is reversed and adds (2,0,0).
        if (!points.empty()) {
            // The next curve starts where the string ends, or runs backwards into it.
            if (hx::geom::distance3(points.back().data(), next.front().data()) > tolerance) {
                if (hx::geom::distance3(points.back().data(), next.back().data()) > tolerance) return SKIN_ERR_GAP;
                std::reverse(next.begin(), next.end());
            }
            // Drops the shared point so that it does not appear twice; the earlier curve's version
            // stays. Curves of 4 and 5 points join into 8.
            next.erase(next.begin());
        }
        points.insert(points.end(), next.begin(), next.end());
    }
    *joined = QF_CURVE_create(static_cast<int>(points.size()), reinterpret_cast<const double(*)[3]>(points.data()));
    return 0;
}

int SKIN_assign_skin_profile_p(const CM_profile* profile, int* n, tag_t** entities) {
    hx::HostCall call(HX_CALL_SITE(__func__), profile, n, entities);
    if (call.programmed()) return call.result<int>();
    if (profile == nullptr || n == nullptr || entities == nullptr || profile->n_curves < 1) return SKIN_ERR_NO_GEOMETRY;
    auto* out = static_cast<tag_t*>(SM_alloc(static_cast<std::size_t>(profile->n_curves) * sizeof(tag_t)));
    if (out == nullptr) return SKIN_ERR_NO_MEMORY;
    // The tags are copied in profile order into an array that becomes the caller's, so it does not
    // depend on the profile's own.
    std::copy(profile->curves, profile->curves + profile->n_curves, out);
    *n = profile->n_curves;
    *entities = out;
    return 0;
}
