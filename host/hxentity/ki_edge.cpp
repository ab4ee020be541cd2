/*
 * Answers questions about the edges of B-surface faces by turning an edge into a side of its first
 * face, and that side into an iso-parameter curve of the surface. face_side gets the side from the
 * edge's position in the face's list, edge_surface adds the surface and side_curve cuts the curve,
 * which the routines then test, sample or bind to a tag. Curve queries read the bound B-curve, and
 * em21 falls back to an evaluator for other curves. The state kept here is the map of curve tags,
 * which es7214 fills and the state registrar empties.
 */
#include "hxentity/ki_edge.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "hxentity/entity.h"
#include "hxentity/face_trim.h"
#include "hxeval/bspline_eval.h"
#include "hxeval/evcrv.h"
#include "hxmodel/bs_face_edit.h"
#include "hxeval/evc.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace {

using Curve = std::unique_ptr<BCURVE_DATA, void (*)(BCURVE_DATA*)>;

// The curve tag each edge keeps (es7214), by host edge.
std::map<tag_t, tag_t>& edge_curves() {
    static std::map<tag_t, tag_t> store;
    return store;
}
// The curves are unbound before the map is cleared, because the map is what still knows their
// tags.
const hx::StateRegistrar reset_edge_curves{"edge curves", [] {
    for (const auto& [edge, curve] : edge_curves()) hx::geom::unbind_curve(curve);
    edge_curves().clear();
}};

// Takes a host tag or a kernel tag, trying the host one first. Anything that is not an edge gives
// NULL_TAG.
tag_t host_edge(tag_t edge) {
    const auto* e = hx::entity::find(edge);
    if (e == nullptr) e = hx::entity::find(hx::entity::host_of_kernel(edge));
    return e != nullptr && e->subtype == ENTITY_SUBTYPE_EDGE ? e->tag : NULL_TAG;
}

// The iso-parameter curve of a side of the surface, in increasing parameter.
Curve side_curve(const BSURF_DATA* s, int side) {
    double box[4];
    hx::geom::surface_box(s, box);
    const bool along_v = side <= 2;
    // The box runs u low, u high, v low, v high. Sides 1 and 2 hold u fixed and run along v; side
    // 4 holds v at box[3] and runs along u.
    const double at = along_v ? box[side == 1 ? 0 : 1] : box[side == 3 ? 2 : 3];
    return Curve(hx::geom::iso_curve(s, along_v ? 0 : 1, at), BCURVE_free);
}

// The B-surface face of a host edge, with the edge's side.
const BSURF_DATA* edge_surface(tag_t edge, int* side, tag_t* face = nullptr) {
    // With side 0, f stays NULL_TAG. *face is set even when that face has no B-surface, so callers
    // must go by the returned pointer.
    tag_t f = NULL_TAG;
    *side = hx::edge::face_side(host_edge(edge), &f);
    if (face) *face = f;
    return *side != 0 ? hx::geom::face_surface(f) : nullptr;
}

// Compares positions, not stored numbers: each pole is divided by its weight first, so (2, 0, 0,
// 2) meets (1, 0, 0, 1). The tolerance of 1e-9 holds for each coordinate by itself.
bool poles_meet(const double* a, const double* b) {
    for (int c = 0; c < 3; ++c)
        if (std::fabs(a[c] / a[3] - b[c] / b[3]) > 1e-9) return false;
    return true;
}

// Whether the first and last pole columns (u) or rows (v) coincide.
bool ends_meet(const BSURF_DATA* s, bool u) {
    // Closure in u compares the first and last column at every v, so the count comes from the
    // other direction.
    const int n = u ? s->n_poles_v : s->n_poles_u;
    for (int k = 0; k < n; ++k) {
        const double* a = u ? BSURF_pole(s, 0, k) : BSURF_pole(s, k, 0);
        const double* b = u ? BSURF_pole(s, s->n_poles_u - 1, k) : BSURF_pole(s, k, s->n_poles_v - 1);
        if (!poles_meet(a, b)) return false;
    }
    return true;
}

double distance(const double* a, const double* b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The curve of an edge's curve tag or of a curve entity, or null.
const BCURVE_DATA* curve_of(tag_t curve) { return hx::geom::bound_curve(curve); }

// Any other curve through its evaluator: its ends, and the nearest of 65
// points along it.
int curve_direction(tag_t curve, const double pick[3], int* direction, double nearest[3]) {
    hx::eval::OpenEvaluator open;  // given back also when an evaluation raises
    if (!open.open(curve)) return 1;
    void* const evaluator = open.handle;
    double limits[2] = {0, 1}, start[3], end[3];
    // The limits and both ends must succeed before anything is written, so a failure leaves
    // direction and nearest as they were.
    const bool ok = EVC_ask_curve_limits(evaluator, limits) == 0 && EVC_evaluate(evaluator, 0, limits[0], start) == 0 &&
                    EVC_evaluate(evaluator, 0, limits[1], end) == 0;
    if (ok) {
        *direction = distance(pick, start) <= distance(pick, end) ? 1 : 2;
        double best = HUGE_VAL, at[3];
        for (int k = 0; nearest && k <= 64; ++k) {
            // A point that fails to evaluate is passed over, and the remaining samples still
            // compete.
            if (EVC_evaluate(evaluator, 0, limits[0] + (limits[1] - limits[0]) * k / 64, at) != 0) continue;
            if (const double d = distance(at, pick); d < best) best = d, std::copy(at, at + 3, nearest);
        }
    }
    return ok ? 0 : 1;
}

}  // namespace

namespace hx::edge {
int face_side(tag_t edge, tag_t* face) {
    const auto* e = hx::entity::find(edge);
    if (e == nullptr || e->subtype != ENTITY_SUBTYPE_EDGE || e->faces.empty()) return 0;
    const auto* f = hx::entity::find(e->faces[0]);
    if (f == nullptr) return 0;
    // The side rests on the edge's place in the face's list alone, so reordering that list changes
    // the answers of the routines built on it.
    const auto at = std::find(f->edges.begin(), f->edges.end(), edge);
    if (at == f->edges.end()) return 0;
    if (face) *face = f->tag;
    // Sides in the order the box's sides run: v low, u high, v high, u low.
    constexpr int sides[4] = {3, 2, 4, 1};
    // The sides repeat every four edges: the edge at index 5 gives 5 % 4 = 1 and so side 2, u
    // high.
    return sides[(at - f->edges.begin()) % 4];
}
}  // namespace hx::edge

int KI_enloty(tag_t edge, int* type) {
    hx::HostCall call(HX_CALL_SITE(__func__), edge, type);
    if (call.programmed()) return call.result<int>();
    int side = 0;
    const BSURF_DATA* s = edge_surface(edge, &side);
    if (s == nullptr || type == nullptr) return KI_ERR_NO_SURFACE_EDGE;
    const Curve c = side_curve(s, side);
    if (c == nullptr) return KI_ERR_NO_SURFACE_EDGE;
    bool point = true;
    // Every pole has to meet the first one. Comparing only the two ends would take a closed curve
    // for a point.
    for (int i = 1; i < c->n_poles && point; ++i) point = poles_meet(BCURVE_pole(c.get(), 0), BCURVE_pole(c.get(), i));
    *type = point ? KI_EDGE_TYPE_POINT : KI_EDGE_TYPE_CURVE;
    return 0;
}

tag_t es7010(tag_t entity) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity);
    if (call.programmed()) return call.result<tag_t>();
    const auto* e = hx::entity::find(entity);
    return e ? e->kernel : NULL_TAG;
}

tag_t es7111(tag_t face) {
    hx::HostCall call(HX_CALL_SITE(__func__), face);
    if (call.programmed()) return call.result<tag_t>();
    const auto* e = hx::entity::find(face);
    return e && e->subtype == ENTITY_SUBTYPE_FACE ? e->surface : NULL_TAG;
}

int ts3070(tag_t* entity, int* n_edges) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity, n_edges);
    if (call.programmed()) return call.result<int>();
    const auto* e = entity ? hx::entity::find(*entity) : nullptr;
    // A tag that is no host entity is tried as a kernel tag, so both kinds are counted alike.
    if (e == nullptr) e = entity ? hx::entity::find(hx::entity::host_of_kernel(*entity)) : nullptr;
    if (e == nullptr || n_edges == nullptr) return RM_ERR_NO_ENTITY;
    *n_edges = static_cast<int>(e->edges.size());
    return 0;
}

int ts3072(tag_t* face, tag_t* picked, const double point[3], tag_t* edge) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, picked, point, edge);
    if (call.programmed()) return call.result<int>();
    const auto* f = face ? hx::entity::find(*face) : nullptr;
    const BSURF_DATA* s = f ? hx::geom::face_surface(f->tag) : nullptr;
    if (s == nullptr || edge == nullptr) return KI_ERR_NO_SURFACE_EDGE;
    // A picked edge of this face wins without a look at the point, which may then be null.
    if (picked && std::find(f->edges.begin(), f->edges.end(), *picked) != f->edges.end()) {
        *edge = *picked;
        return 0;
    }
    if (point == nullptr) return KI_ERR_NO_SURFACE_EDGE;
    tag_t nearest = NULL_TAG;
    double best = HUGE_VAL;
    for (tag_t candidate : f->edges) {
        const int side = hx::edge::face_side(candidate, nullptr);
        const Curve c = side != 0 ? side_curve(s, side) : Curve(nullptr, BCURVE_free);
        if (c == nullptr) continue;
        double t0 = 0, t1 = 1, at[3];
        hx::geom::curve_range(c.get(), &t0, &t1);
        // Each side is sampled at 33 evenly spaced parameters, so the distance is approximate on a
        // coarse or strongly curved side. On a tie the edge earlier in the face's list stays.
        for (int k = 0; k <= 32; ++k) {
            hx::geom::eval_curve(c.get(), t0 + (t1 - t0) * k / 32, 0, at);
            if (const double d = distance(at, point); d < best) best = d, nearest = candidate;
        }
    }
    if (nearest == NULL_TAG) return KI_ERR_NO_SURFACE_EDGE;
    *edge = nearest;
    return 0;
}

int em4333(tag_t* edge, int* kind, int flags[2], double* parameter) {
    hx::HostCall call(HX_CALL_SITE(__func__), edge, kind, flags, parameter);
    if (call.programmed()) return call.result<int>();
    int side = 0;
    tag_t face = NULL_TAG;
    if (edge == nullptr || edge_surface(*edge, &side, &face) == nullptr || kind == nullptr || flags == nullptr ||
        parameter == nullptr)
        return KI_ERR_NO_SURFACE_EDGE;
    // On a rectangular face side 4 gives kind 2, flags {0, 1} and parameter 1.0. On any other face
    // kind and flags are 0, yet the parameter is still written from the side.
    const bool iso = hx::trim::is_rectangular(face);
    *kind = !iso ? 0 : side <= 2 ? 1 : 2;
    flags[0] = iso && side <= 2;
    flags[1] = iso && side > 2;
    *parameter = side % 2 == 1 ? 0.0 : 1.0;
    return 0;
}

int es7214(tag_t* edge, tag_t* curve) {
    hx::HostCall call(HX_CALL_SITE(__func__), edge, curve);
    if (call.programmed()) return call.result<int>();
    int side = 0;
    // The edge is resolved to its host tag first, so that a host tag and a kernel tag of one edge
    // share one entry in the map.
    const tag_t host = edge ? host_edge(*edge) : NULL_TAG;
    const BSURF_DATA* s = edge_surface(host, &side);
    const Curve c = s != nullptr ? side_curve(s, side) : Curve(nullptr, BCURVE_free);
    if (c == nullptr || curve == nullptr) return KI_ERR_NO_SURFACE_EDGE;
    tag_t& kept = edge_curves()[host];
    if (kept == NULL_TAG) kept = hx::model::new_tag();
    // The tag is made once but its curve is bound anew on each call, so a tag handed out earlier
    // follows the surface as of the latest call.
    if (!hx::geom::bind_curve(kept, c.get())) return KI_ERR_NO_SURFACE_EDGE;
    *curve = kept;
    return 0;
}

int es7114(tag_t* surface, int codes[2]) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface, codes);
    if (call.programmed()) return call.result<int>();
    const auto* f = surface ? hx::entity::find(hx::entity::host_of_kernel(*surface)) : nullptr;
    // The tag must be the face's surface tag; the kernel tag of the face itself is refused.
    const BSURF_DATA* s = f && f->surface == *surface ? hx::geom::face_surface(f->tag) : nullptr;
    if (s == nullptr || codes == nullptr) return KI_ERR_NO_SURFACE_EDGE;
    // The closed flag is asked first, so a periodic direction gives 1 even if its end poles meet
    // as well.
    codes[0] = s->closed_u ? 1 : ends_meet(s, true) ? -2 : 0;
    codes[1] = s->closed_v ? 1 : ends_meet(s, false) ? -2 : 0;
    return 0;
}

int em21(tag_t* curve, const double pick[3], int* direction, double nearest[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, pick, direction, nearest);
    if (call.programmed()) return call.result<int>();
    if (curve == nullptr || pick == nullptr || direction == nullptr) return 1;
    const BCURVE_DATA* c = curve_of(*curve);
    // Without a bound B-curve the evaluator does the same work, also with 65 points.
    if (c == nullptr) return curve_direction(*curve, pick, direction, nearest);
    double t0 = 0, t1 = 1, start[3], end[3];
    hx::geom::curve_range(c, &t0, &t1);
    hx::geom::eval_curve(c, t0, 0, start);
    hx::geom::eval_curve(c, t1, 0, end);
    *direction = distance(pick, start) <= distance(pick, end) ? 1 : 2;
    if (nearest) {
        double best = HUGE_VAL, at[3];
        // The nearest point is the best of 65 samples, not refined further: over a range of 0 to 1
        // they lie 1/64 apart in parameter. An equal distance keeps the earlier sample.
        for (int k = 0; k <= 64; ++k) {
            hx::geom::eval_curve(c, t0 + (t1 - t0) * k / 64, 0, at);
            if (const double d = distance(at, pick); d < best) best = d, std::copy(at, at + 3, nearest);
        }
    }
    return 0;
}

int em05(tag_t* curve, int* form) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, form);
    if (call.programmed()) return call.result<int>();
    // Only bound B-curves have a form here; unlike em21 there is no fallback to an evaluator.
    const BCURVE_DATA* c = curve ? curve_of(*curve) : nullptr;
    if (c == nullptr || form == nullptr) return 1;
    *form = c->closed ? 2 : 1;
    return 0;
}

int kfp000(tag_t* entity, const double* tolerances, int* work) {
    // Passes its arguments on to be recorded and works nothing out from them itself.
    return hx::recorded<int>(HX_CALL_SITE(__func__), entity, tolerances, work);
}

// The names stand in the order in which each routine hands its arguments to HostCall, so the two
// must change together.
const hx::ParameterNames KI_enloty_names{"KI_enloty", {"edge", "type"}};
const hx::ParameterNames em4333_names{"em4333", {"edge", "kind", "flags", "parameter"}};
const hx::ParameterNames es7114_names{"es7114", {"surface", "codes"}};
const hx::ParameterNames em21_names{"em21", {"curve", "pick", "direction", "nearest"}};
const hx::ParameterNames em05_names{"em05", {"curve", "form"}};
