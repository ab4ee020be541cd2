/*
 * Hands out read-only copies of facet body meshes and counts how many are still live.
 * CreateTriMesh copies the body's mesh into a TriMesh and raises the count, DestroyTriMesh lowers
 * it, and the balance check compares it with a baseline. GetAllOpenEdges and TriMeshXY read from
 * such a view, the latter into arrays of its own.
 */
#include "hxmesh/tri_mesh.h"

#include <string>

#include "hxmesh/facet_body.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

class TriMesh final : public Norvik::Facet::ITriMesh {
public:
    TriMesh(tag_t body, hx::facet::Mesh mesh) : body_(body), mesh_(std::move(mesh)) {}
    ~TriMesh() override = default;

    tag_t GetBody() const override { return body_; }
    int GetVertexCount() const override { return static_cast<int>(mesh_.vertices.size()); }
    int GetTriangleCount() const override { return static_cast<int>(mesh_.triangles.size()); }
    void GetVertexPosition(int vertex, Norvik::Math::Point3& position) const override {
        // at() throws for an index out of range; a negative one turns into a huge unsigned value
        // and is caught too.
        position = mesh_.vertices.at(static_cast<std::size_t>(vertex));
    }
    void GetTriangleVertexIndices(int triangle, int indices[3]) const override {
        const auto& t = mesh_.triangles.at(static_cast<std::size_t>(triangle));
        for (int k = 0; k < 3; ++k) indices[k] = t[k];
    }
    // Not part of ITriMesh, which is why GetAllOpenEdges has to cast to this class.
    const hx::facet::Mesh& mesh() const { return mesh_; }

private:
    tag_t body_;
    hx::facet::Mesh mesh_;
};

struct MeshViews {
    int live = 0;
    // The live count when the balance was last started; views open then are not reported.
    int baseline = 0;
};

MeshViews& views() {
    // A local static is created on first use, so it is ready whatever order the static objects are
    // set up in.
    static MeshViews v;
    return v;
}

const hx::StateRegistrar reset_views{"facet mesh views", [] { views() = {}; }};

const hx::BalanceRegistrar views_balance{{
    "facet meshes",
    [] {
        std::vector<std::string> problems;
        // With a baseline of 1 and 3 live views, 2 are reported.
        if (views().live > views().baseline)
            problems.push_back(std::to_string(views().live - views().baseline) + " facet mesh view(s) not destroyed");
        return problems;
    },
    [] { views().baseline = views().live; },
}};

}  // namespace

namespace Norvik::Facet {

ITriMesh* ITriMesh::CreateTriMesh(tag_t body) {
    hx::HostCall call(HX_CALL_SITE("Norvik::Facet::ITriMesh::CreateTriMesh"), body);
    // A programmed call answers null whatever the body, and no view is counted.
    if (call.programmed()) return nullptr;
    const hx::facet::FacetBody* b = hx::facet::find(body);
    if (b == nullptr) return nullptr;
    ++views().live;
    return new TriMesh(body, b->mesh);
}

void ITriMesh::DestroyTriMesh(ITriMesh* mesh) {
    hx::HostCall call(HX_CALL_SITE("Norvik::Facet::ITriMesh::DestroyTriMesh"), mesh);
    // Null is recorded but must not lower the count, because no view was made for it.
    if (mesh == nullptr) return;
    --views().live;
    delete mesh;
}

int GetAllOpenEdges(const ITriMesh* mesh, std::vector<int>& first, std::vector<int>& second, std::vector<int>& third) {
    hx::HostCall call(HX_CALL_SITE("Norvik::Facet::GetAllOpenEdges"), mesh);
    // Cleared before any return, so a failed call leaves no old edges. Entry i of the three lists
    // describes one edge.
    first.clear();
    second.clear();
    third.clear();
    if (call.programmed()) return call.result<int>();
    const auto* own = dynamic_cast<const TriMesh*>(mesh);
    if (own == nullptr) return -1;
    for (const auto& e : hx::facet::open_edges(own->mesh())) {
        first.push_back(e.first);
        second.push_back(e.second);
        third.push_back(e.triangle);
    }
    return static_cast<int>(first.size());
}

TriMeshXY::TriMeshXY(const ITriMesh* mesh, const MTX3_s& frame) {
    // A null mesh leaves both arrays empty, so the triangle count is 0.
    if (mesh == nullptr) return;
    const double* m = frame.m;
    const int nv = mesh->GetVertexCount();
    positions_.reserve(static_cast<std::size_t>(nv));
    for (int i = 0; i < nv; ++i) {
        Math::Point3 p;
        mesh->GetVertexPosition(i, p);
        // Each coordinate is the dot product of one frame row with the point: a rotation with no
        // shift of origin.
        positions_.push_back({m[0] * p.x + m[1] * p.y + m[2] * p.z, m[3] * p.x + m[4] * p.y + m[5] * p.z,
                              m[6] * p.x + m[7] * p.y + m[8] * p.z});
    }
    const int nt = mesh->GetTriangleCount();
    triangles_.resize(static_cast<std::size_t>(nt) * 3);
    // Three indices per triangle lie flat, so triangle t starts at 3t and is filled in place.
    for (int t = 0; t < nt; ++t) mesh->GetTriangleVertexIndices(t, &triangles_[static_cast<std::size_t>(t) * 3]);
}

void TriMeshXY::GetVertices(int triangle, Math::Point3 vertices[3]) const {
    for (int k = 0; k < 3; ++k)
        vertices[k] = positions_.at(static_cast<std::size_t>(triangles_.at(static_cast<std::size_t>(triangle) * 3 + k)));
}

}  // namespace Norvik::Facet
