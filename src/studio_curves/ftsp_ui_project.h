// Fit Spline: one triangle of a facet body, seen along the projection
// vector, as an element of the host's quad tree.
#pragma once

#include <vector>

#include "hxmesh/quad_tree.h"
#include "hxmesh/tri_mesh.h"
#include "studio_curves/ftsp_ui_int.h"

namespace Norvik::Facet {

class QuadTriElem : public IQuadElem {
public:
    // Borrows the planar mesh, which outlives the tree's elements.
    QuadTriElem(const TriMeshXY* mesh, int triangle);
    ~QuadTriElem() override;
    int GetVertexCount() const override;
    void GetVertexList(std::vector<Math::Point3>& vertices) const override;
    void GetVertices(Math::Point3* vertices) const override;

private:
    const TriMeshXY* mesh_;
    int triangle_;
};

}  // namespace Norvik::Facet
