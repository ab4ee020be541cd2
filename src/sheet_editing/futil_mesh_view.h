// A triangle-mesh view of a facet body for the length of a scope: made from
// the body, destroyed on every exit.
#pragma once

#include "frame/scope_guards.h"
#include "hxcore/types.h"
#include "hxmesh/tri_mesh.h"

class FacetMeshView {
public:
    explicit FacetMeshView(tag_t body) : mesh_(Norvik::Facet::ITriMesh::CreateTriMesh(body)) {}
    // A host error of the destruction at the scope's end goes to the log: a
    // destructor must not let it out. Call destroy() to hear of it.
    ~FacetMeshView() {
        try {
            destroy();
        } catch (...) {
            brevel::log_dropped_host_error();
        }
    }
    FacetMeshView(const FacetMeshView&) = delete;
    FacetMeshView& operator=(const FacetMeshView&) = delete;

    Norvik::Facet::ITriMesh* get() const { return mesh_; }
    // Destroys the view before the scope ends.
    void destroy() {
        Norvik::Facet::ITriMesh* mesh = mesh_;
        mesh_ = nullptr;
        if (mesh != nullptr) Norvik::Facet::ITriMesh::DestroyTriMesh(mesh);
    }

private:
    Norvik::Facet::ITriMesh* mesh_;
};
