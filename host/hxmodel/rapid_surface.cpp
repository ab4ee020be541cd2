/*
 * Answers questions about a rapid surface's facet body and curve network from small in-memory
 * tables: a point projects to the nearest facet centre, and a curve's polyline is a map lookup.
 * Only the projection heeds a programmed answer; the constraint factory just records its calls and
 * its deletion.
 */
#include "hxmodel/rapid_surface.h"

#include "hxentity/entity.h"
#include "standin/host_call.h"

namespace Norvik::ModlUtils {

int WFAttachment::ProjectAPointToFacetBody(const double point[3], double projected[3], int* facetId) const {
    hx::HostCall call(HX_CALL_SITE(__func__), point, projected, facetId);
    if (call.programmed()) return call.result<int>();
    const Facet* best = nullptr;
    double best_d2 = 0;
    for (const Facet& f : facets_) {
        double d2 = 0;
        for (int i = 0; i < 3; ++i) d2 += (point[i] - f.centre[i]) * (point[i] - f.centre[i]);
        // Squared distances order as distances do, so no root is needed. On a tie the earlier
        // facet stays.
        if (best == nullptr || d2 < best_d2) best = &f, best_d2 = d2;
    }
    // Returns before either out is written.
    if (best == nullptr) return 1;
    for (int i = 0; i < 3; ++i) projected[i] = best->centre[i];
    *facetId = best->id;
    return 0;
}

const WFEdge* RSCurveNetwork::IdentifyPolylineObjects(tag_t curve) const {
    hx::HostCall call(HX_CALL_SITE(__func__), curve);
    auto it = edges_.find(curve);
    // Points into the network's map, which keeps ownership.
    return it == edges_.end() ? nullptr : &it->second;
}

SmartConstraintFactory* SmartConstraintFactory::Create(int kind, tag_t part, int option) {
    hx::HostCall call(HX_CALL_SITE(__func__), kind, part, option);
    // The caller owns the factory, and deleting it is journalled.
    return new SmartConstraintFactory;
}

void SmartConstraintFactory::ConstrainPointToProjection(tag_t point, const double projected[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), point, projected[0], projected[1], projected[2]);
}

SmartConstraintFactory::~SmartConstraintFactory() { hx::journal().add_event("smart_constraint_factory.deleted", ""); }

}  // namespace Norvik::ModlUtils

