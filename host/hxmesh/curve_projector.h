// Projecting curves onto a triangle mesh, as the host's facet library does
// for the facet tools: sampled polylines (FACET_cp_sample_s) or curve
// entities projected along a vector or along the closest facet's normal
// (found through an oriented-bounding-box tree) into a curve-on-mesh result
// (Norvik::Facet::Com). The stand-in records every set-up call with its
// values; a projection puts one projected curve per sample or curve with at
// least two points into the result.
#pragma once

#include <vector>

#include "hxcore/types.h"
#include "hxmath/point3.h"

// A sampled polyline: point count and (x, y, z, t) per point.
struct FACET_cp_sample_s {
    int n_points;
    double* points;  // 4 x n_points doubles
};

// Scales the sample's positions from model into kernel units (qxsfac); the
// parameters stay. 0, or 1 for a null sample.
int FACET_cp_qj2keld(FACET_cp_sample_s* sample);
// Whether the point lies in the triangle seen along z (its x and y only),
// the edges included.
logical FACET_cp_is_point_inside_tri_xy(const double point[3], const double a[3], const double b[3], const double c[3]);

namespace Norvik::Facet {

class ITriMesh;
class Com;

// One triangle of a mesh as an element of the bounding-box tree.
class ObbTriElem {
public:
    ObbTriElem(const ITriMesh* mesh, int triangle);
    int Triangle() const { return triangle_; }

private:
    [[maybe_unused]] const ITriMesh* mesh_;
    int triangle_;
};

// The oriented-bounding-box tree; its elements stay the caller's.
class ObbTree {
public:
    explicit ObbTree(int expected);
    ~ObbTree();
    ObbTree(const ObbTree&) = delete;
    ObbTree& operator=(const ObbTree&) = delete;
    void AddElem(ObbTriElem* element);
    // `leaf_size` and `depth` as the caller gives them; 0.
    int BuildTree(int leaf_size, int depth);
    int ElemCount() const { return static_cast<int>(elements_.size()); }

private:
    std::vector<ObbTriElem*> elements_;
};

class ObbQuery {
public:
    explicit ObbQuery(ObbTree* tree);
    ObbTree* Tree() const { return tree_; }

private:
    ObbTree* tree_;
};

// Finds the closest facet through a query of the tree.
class ObbClosestPoint {
public:
    explicit ObbClosestPoint(ObbQuery* query);

private:
    [[maybe_unused]] ObbQuery* query_;
};

class CurveProjector {
public:
    explicit CurveProjector(ITriMesh* mesh);
    virtual ~CurveProjector() = default;
    CurveProjector(const CurveProjector&) = delete;
    CurveProjector& operator=(const CurveProjector&) = delete;

    // The curve entities a projection without samples projects.
    void SetCurves(const std::vector<tag_t>& curves);
    // The sampling error triple as the caller gives it.
    void SetSamplingError(double first, double second, double third);
    // Projects the samples (kernel units) into the result. 0, or -1 for no
    // mesh or no result.
    int Project(const std::vector<FACET_cp_sample_s*>& samples, Com* result);
    // Projects the curves set before into the result.
    int Project(Com* result);

protected:
    ITriMesh* mesh_;
    std::vector<tag_t> curves_;

private:
    int project(int projected, Com* result);
};

// Projects along a vector; `quad_tree` may be null.
class CurveProjVector : public CurveProjector {
public:
    CurveProjVector(ITriMesh* mesh, const void* quad_tree);
    // The direction with its frame (third row along it) and whether it is set.
    void SetProjectionVector(const double direction[3], const MTX3_s& frame, int direction_set);
};

// Projects along the normal of the closest facet.
class CurveProjNormal : public CurveProjector {
public:
    CurveProjNormal(ITriMesh* mesh, ObbClosestPoint* closest);
};

}  // namespace Norvik::Facet
