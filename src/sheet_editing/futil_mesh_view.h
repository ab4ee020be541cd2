// A triangle-mesh view of a facet body for the length of a scope: made from
// the body, destroyed on every exit.
#pragma once

#include "hxcore/types.h"
#include "hxmesh/tri_mesh.h"

class FacetMeshView {
public:
    explicit FacetMeshView(tag_t body) : mesh_(Norvik::Facet::ITriMesh::CreateTriMesh(body)) {}
    ~FacetMeshView() { destroy(); }
    FacetMeshView(const FacetMeshView&) = delete;
    FacetMeshView& operator=(const FacetMeshView&) = delete;

    Norvik::Facet::ITriMesh* get() const { return mesh_; }
    // Destroys the view before the scope ends.
    void destroy() {
        if (mesh_ != nullptr) Norvik::Facet::ITriMesh::DestroyTriMesh(mesh_);
        mesh_ = nullptr;
    }

private:
    Norvik::Facet::ITriMesh* mesh_;
};
