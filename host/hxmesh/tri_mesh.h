// Triangle-mesh views of facet bodies, as the host's facet library hands
// them to the facet tools: a snapshot of a body's mesh in kernel units
// (made with CreateTriMesh, given back with DestroyTriMesh; balance check
// "facet meshes"), its open edges, and the same triangles seen in the plane
// of a frame (TriMeshXY) for the quad tree.
#pragma once

#include <vector>

#include "hxcore/types.h"
#include "hxmath/point3.h"

namespace Norvik::Facet {

class ITriMesh {
public:
    // A mesh view of the facet body; null for anything else.
    static ITriMesh* CreateTriMesh(tag_t body);
    static void DestroyTriMesh(ITriMesh* mesh);

    virtual tag_t GetBody() const = 0;
    virtual int GetVertexCount() const = 0;
    virtual int GetTriangleCount() const = 0;
    virtual void GetVertexPosition(int vertex, Math::Point3& position) const = 0;
    virtual void GetTriangleVertexIndices(int triangle, int indices[3]) const = 0;

protected:
    virtual ~ITriMesh() = default;
};

// The open edges of the mesh (edges of one triangle only): per edge its two
// vertex indices in `first` and `second` and its triangle in `third`.
// Answers their count, -1 for no mesh.
int GetAllOpenEdges(const ITriMesh* mesh, std::vector<int>& first, std::vector<int>& second, std::vector<int>& third);

// The triangles of a mesh with every vertex mapped through a frame (rows X,
// Y, Z): x and y lie in the plane normal to the frame's Z, z is the depth
// along it. Borrows nothing: the positions are copied.
class TriMeshXY {
public:
    TriMeshXY(const ITriMesh* mesh, const MTX3_s& frame);
    int GetTriangleCount() const { return static_cast<int>(triangles_.size() / 3); }
    void GetVertices(int triangle, Math::Point3 vertices[3]) const;

private:
    std::vector<Math::Point3> positions_;
    std::vector<int> triangles_;
};

}  // namespace Norvik::Facet
