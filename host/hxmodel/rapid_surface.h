// The rapid-surface feature's parameters as the host keeps them: the facet
// body the surface is attached to and the network of curves drawn on it,
// whose polylines carry the facet of each data point. Smart points and the
// smart-constraint factory are the host's too.
#pragma once

#include <map>
#include <vector>

#include "hxcore/types.h"
#include "hxdialog/infer_pt.h"    // the snap types
#include "hxgeom/smart_point.h"  // the smart points a snap gives

namespace Norvik::ModlUtils {

// A facet identifier held by a data point that lies on no facet.
inline constexpr double WF_NO_FACET = -100.0;

struct WFDataPoint {
    double position[3];
    double facetId;  // WF_NO_FACET: on no facet
};

class WFEdge {
public:
    explicit WFEdge(std::vector<WFDataPoint> points) : points_(std::move(points)) {}
    const std::vector<WFDataPoint>& GetDataPoints() const { return points_; }

private:
    std::vector<WFDataPoint> points_;
};

// The facet body: in the stand-in each facet is its centre; a point
// projects to the nearest centre.
class WFAttachment {
public:
    struct Facet {
        int id;
        double centre[3];
    };
    explicit WFAttachment(std::vector<Facet> facets) : facets_(std::move(facets)) {}
    // 0 on success; non-zero when the body has no facet.
    int ProjectAPointToFacetBody(const double point[3], double projected[3], int* facetId) const;

private:
    std::vector<Facet> facets_;
};

class RSCurveNetwork {
public:
    void AddPolyline(tag_t curve, WFEdge edge) { edges_.insert_or_assign(curve, std::move(edge)); }
    // The polyline edge the network keeps for the curve, null when it has none.
    const WFEdge* IdentifyPolylineObjects(tag_t curve) const;

private:
    std::map<tag_t, WFEdge> edges_;
};

// Ties a snapped point to its projection on the facet body.
class SmartConstraintFactory {
public:
    static SmartConstraintFactory* Create(int kind, tag_t part, int option);
    void ConstrainPointToProjection(tag_t point, const double projected[3]);
    ~SmartConstraintFactory();
};

}  // namespace Norvik::ModlUtils

namespace Norvik::ModlFacet {

class RapidSurfaceParameters {
public:
    ModlUtils::WFAttachment* GetAttachment() { return attachment_; }
    ModlUtils::RSCurveNetwork* GetCurveNetwork() { return network_; }
    void SetAttachment(ModlUtils::WFAttachment* a) { attachment_ = a; }
    void SetCurveNetwork(ModlUtils::RSCurveNetwork* n) { network_ = n; }

private:
    ModlUtils::WFAttachment* attachment_ = nullptr;
    ModlUtils::RSCurveNetwork* network_ = nullptr;
};

}  // namespace Norvik::ModlFacet


