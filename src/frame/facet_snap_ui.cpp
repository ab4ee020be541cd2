// The facet of a snapped point: a free point is projected onto the facet
// body; a point on a polyline of the curve network takes the facet of the
// polyline's data point it snapped to (an end, or the nearest point that
// lies on a facet).
#include "frame/facet_snap_ui.h"

#include <memory>
#include <optional>

#include "frame/scope_guards.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxmath/math_records.h"
#include "hxpartdoc/part.h"

namespace brevel::frame {
namespace {

using Norvik::ModlUtils::WF_NO_FACET;
using Norvik::ModlUtils::WFDataPoint;

constexpr int no_facet_found = 0;
constexpr double near_enough_squared = 1000.0;

double squared_distance(const double a[3], const double b[3]) {
    double d2 = 0;
    for (int i = 0; i < 3; ++i) d2 += (a[i] - b[i]) * (a[i] - b[i]);
    return d2;
}

// The polylines mark data points off the body with a sentinel; callers get
// "none found" instead, so the sentinel never passes for a facet.
int facet_of(const WFDataPoint& p) { return p.facetId == WF_NO_FACET ? no_facet_found : static_cast<int>(p.facetId); }

bool projected_snap(INFER_PT_snap_type_t snap) { return (snap >= 1 && snap <= 9) || snap == 18; }
bool end_snap(INFER_PT_snap_type_t snap) { return snap == 1 || snap == 2; }

// The facet the point projects to; nothing when the body has no facet.
std::optional<int> project_to_body(Norvik::ModlFacet::RapidSurfaceParameters* parms, const double point[3],
                                   double projected[3]) {
    Norvik::ModlUtils::WFAttachment* body = parms->GetAttachment();
    int facet = no_facet_found;
    if (body == nullptr || body->ProjectAPointToFacetBody(point, projected, &facet) != 0) return std::nullopt;
    return facet;
}

// From the nearer end (the last point on a tie) inwards past the points on no facet.
int facet_from_nearer_end(const std::vector<WFDataPoint>& points, const double at[3]) {
    const bool from_last =
        squared_distance(at, points.back().position) <= squared_distance(at, points.front().position);
    const int n = static_cast<int>(points.size());
    int i = from_last ? n - 1 : 0;
    const int step = from_last ? -1 : 1;
    while (points[i].facetId == WF_NO_FACET && i + step >= 0 && i + step < n) i += step;
    return facet_of(points[i]);
}

// The nearest point on a facet, within reach; else the first point.
int facet_of_nearest(const std::vector<WFDataPoint>& points, const double at[3]) {
    const WFDataPoint* best = nullptr;
    double best_d2 = near_enough_squared;
    for (const WFDataPoint& p : points) {
        if (p.facetId == WF_NO_FACET) continue;
        const double d2 = squared_distance(at, p.position);
        if (d2 < best_d2) best = &p, best_d2 = d2;
    }
    return facet_of(best ? *best : points.front());
}

}  // namespace
}  // namespace brevel::frame

int Norvik::ModlFacetUI::FindPolylineObjectSnapPointFacetID(ModlFacet::RapidSurfaceParameters* parms,
                                                            INFER_PT_snap_type_t snap_type, tag_t point) {
    using namespace brevel::frame;
    if (parms == nullptr) return no_facet_found;
    double at[3] = {0, 0, 0};
    if (!SO_is_so(point)) {
        if (!projected_snap(snap_type)) return no_facet_found;
        POINT_ask_coordinates(point, at);
        double projected[3] = {0, 0, 0};
        const std::optional<int> facet = project_to_body(parms, at, projected);
        // Without a projection there is nothing to tie the point to: it
        // must not be pulled to a position the body never gave.
        if (!facet) return no_facet_found;
        std::unique_ptr<ModlUtils::SmartConstraintFactory> factory(
            ModlUtils::SmartConstraintFactory::Create(1, CONTEXT_ask_work_part(), 1));
        if (factory) factory->ConstrainPointToProjection(point, projected);
        return *facet;
    }
    ModlUtils::RSCurveNetwork* network = parms->GetCurveNetwork();
    if (!POINT_is_on_curve(point) || network == nullptr) return no_facet_found;
    const ModlUtils::WFEdge* polyline = network->IdentifyPolylineObjects(POINT_ask_on_curve(point));
    POINT_ask_coordinates(point, at);
    if (polyline == nullptr) return no_facet_found;
    const std::vector<WFDataPoint>& points = polyline->GetDataPoints();
    if (points.empty()) {
        double projected[3];
        return project_to_body(parms, at, projected).value_or(no_facet_found);
    }
    return end_snap(snap_type) ? facet_from_nearer_end(points, at) : facet_of_nearest(points, at);
}

int is_face_replaced(tag_t new_face, tag_t old_face) {
    tag_t old_surface = NULL_TAG;
    int surface_type = 0;
    JQ_FACE_ask_surf(old_face, &old_surface);
    KI_enenty(old_surface, &surface_type);
    if (surface_type != JQ_SURF_BSURF) return 1;

    tag_t old_body = NULL_TAG;
    int body_type = 0;
    JQ_FACE_ask_body(old_face, &old_body);
    KI_enbyty(old_body, &body_type);
    if (body_type != JQ_BODY_TYPE_SOLID) return 0;

    // A distance that cannot be measured counts as replaced: the caller then
    // refuses the edit with its message, which loses nothing, where 0 would
    // let it edit a face nobody showed to be the original.
    constexpr int unmeasured = 1;
    double u[2] = {0, 0}, v[2] = {0, 0}, middle[3] = {0, 0, 0};
    tag_t new_surface = NULL_TAG;
    if (KI_enfapr(new_face, u, v, nullptr) != 0 || JQ_FACE_ask_surf(new_face, &new_surface) != 0 ||
        JQ_SURF_eval(new_surface, (u[0] + u[1]) / 2, (v[0] + v[1]) / 2, middle) != 0)
        return unmeasured;

    tag_t list = NULL_TAG;
    double distance = 0;
    if (KI_crlist(KI_LIST_TYPE_ENTITIES, &list) != 0) return unmeasured;
    brevel::ScopeExit delete_list([&] { KI_delist(list); });
    KI_ptinli(list, old_surface);
    if (KI_clpten(list, middle, &distance) != 0) return unmeasured;
    return distance * qxsfac.kernel_to_part > srfc1.distance_tolerance ? 1 : 0;
}
