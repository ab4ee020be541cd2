/*
 * Cuts a mesh by a plane into two new facet bodies. PlaneSnip gives every vertex a side from its
 * signed distance, sends each triangle whole to one side or clips it into both, then has compact
 * build a separate mesh for each piece. It works on copied vertices and appends the cut points to
 * them. RegionSnip and ComSnip do no geometry: they record the call and return its result. All
 * three set the output tags to NULL_TAG before anything else, so an early return leaves no stale
 * tag.
 */
#include "hxmesh/snip.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <unordered_map>

#include "hxentity/entity.h"
#include "hxmesh/facet_body.h"
#include "hxmesh/tri_mesh.h"
#include "standin/host_call.h"

namespace Norvik::Facet {

namespace {

// One side of a cut: triangles over the shared vertex list, compacted into
// a mesh of their own.
hx::facet::Mesh compact(const std::vector<Math::Point3>& vertices, const std::vector<hx::facet::Triangle>& triangles) {
    // Vertices are renumbered in the order the triangles first use them, and unused ones are left
    // out. Triangles (7,3,9) and (3,7,5) become (0,1,2) and (1,0,3) over four vertices.
    hx::facet::Mesh mesh;
    std::unordered_map<int, int> renumber;
    for (const auto& t : triangles) {
        hx::facet::Triangle out;
        for (int k = 0; k < 3; ++k) {
            // emplace offers the next free index but keeps the old entry if the vertex is already
            // known, so a vertex is copied only when fresh.
            auto [it, fresh] = renumber.emplace(t[k], static_cast<int>(mesh.vertices.size()));
            if (fresh) mesh.vertices.push_back(vertices[static_cast<std::size_t>(t[k])]);
            out[k] = it->second;
        }
        mesh.triangles.push_back(out);
    }
    return mesh;
}

}  // namespace

int Com::AskCofPoolLength() const {
    hx::HostCall call(HX_CALL_SITE("Norvik::Facet::Com::AskCofPoolLength"), this);
    // A programmed answer takes precedence over the stored count.
    if (call.programmed()) return call.result<int>();
    return projected_;
}

// The mesh is borrowed and must outlive the Snip. projection and reserved are recorded but not
// kept.
Snip::Snip(ITriMesh* mesh, Com* projection, int reserved, bool remove_boundary)
    : mesh_(mesh), remove_boundary_(remove_boundary) {
    hx::HostCall call(HX_CALL_SITE("Norvik::Facet::Snip::Snip"), mesh, projection, reserved, remove_boundary);
}

int Snip::PlaneSnip(const PLN3_s& plane, double tolerance, tag_t* first, tag_t* second) {
    if (first) *first = NULL_TAG;
    if (second) *second = NULL_TAG;
    hx::HostCall call(HX_CALL_SITE("Norvik::Facet::Snip::PlaneSnip"), &plane, tolerance, first, second);
    if (call.programmed()) return call.result<int>();
    const Math::Point3 o{plane.point[0], plane.point[1], plane.point[2]};
    Math::Point3 n{plane.normal[0], plane.normal[1], plane.normal[2]};
    const double len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    const hx::entity::Entity* body = mesh_ ? hx::entity::find(mesh_->GetBody()) : nullptr;
    // Written as !(len > 0) so that a NaN length is refused along with zero.
    if (body == nullptr || !(len > 0)) return -1;
    // With a unit normal the distances below are true lengths, which tolerance can be compared
    // with.
    n = {n.x / len, n.y / len, n.z / len};

    std::vector<Math::Point3> vertices(static_cast<std::size_t>(mesh_->GetVertexCount()));
    std::vector<double> distance(vertices.size());
    std::vector<int> side(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        mesh_->GetVertexPosition(static_cast<int>(i), vertices[i]);
        const Math::Point3& v = vertices[i];
        distance[i] = (v.x - o.x) * n.x + (v.y - o.y) * n.y + (v.z - o.z) * n.z;
        // With a tolerance of 0.01, distances 0.5, 0.005 and -0.5 give sides 1, 0 and -1.
        side[i] = distance[i] > tolerance ? 1 : (distance[i] < -tolerance ? -1 : 0);
    }
    // A vertex where the plane crosses an edge, shared by the edge's two
    // triangles so the pieces stay connected along the cut.
    std::map<std::pair<int, int>, int> crossings;
    const auto crossing = [&](int a, int b) {
        // The ordered pair gives edge (a, b) and edge (b, a) the same key, so the neighbouring
        // triangle, which may run along the edge the other way, finds the same vertex.
        const auto key = std::minmax(a, b);
        auto it = crossings.find(key);
        if (it != crossings.end()) return it->second;
        // Called only for ends on opposite sides, so the divisor is not zero. Distances 3 and -1
        // give t = 0.75, three quarters of the way from a to b.
        const double t = distance[static_cast<std::size_t>(a)] /
                         (distance[static_cast<std::size_t>(a)] - distance[static_cast<std::size_t>(b)]);
        const Math::Point3 p = vertices[static_cast<std::size_t>(a)], q = vertices[static_cast<std::size_t>(b)];
        vertices.push_back({p.x + t * (q.x - p.x), p.y + t * (q.y - p.y), p.z + t * (q.z - p.z)});
        // Keeps side in step with vertices. distance does not grow, so crossing may only be given
        // the mesh's own vertices.
        side.push_back(0);
        const int index = static_cast<int>(vertices.size() - 1);
        crossings.emplace(key, index);
        return index;
    };

    std::vector<hx::facet::Triangle> pieces[2];  // [0] the normal's side, [1] the other
    std::vector<hx::facet::Triangle> in_plane;   // every vertex within the tolerance
    for (int t = 0; t < mesh_->GetTriangleCount(); ++t) {
        int v[3];
        mesh_->GetTriangleVertexIndices(t, v);
        bool above = false, below = false;
        for (int k : v) above = above || side[static_cast<std::size_t>(k)] > 0, below = below || side[static_cast<std::size_t>(k)] < 0;
        if (!above && !below) {
            in_plane.push_back({v[0], v[1], v[2]});
            continue;
        }
        // A triangle that merely touches the plane with a vertex or an edge stays whole.
        if (!(above && below)) {
            pieces[below ? 1 : 0].push_back({v[0], v[1], v[2]});
            continue;
        }
        // Crossed triangles go to neither piece, which leaves a gap along the cut.
        if (remove_boundary_) continue;
        for (int s = 0; s < 2; ++s) {
            const int keep = s == 0 ? 1 : -1;
            std::vector<int> polygon;  // the triangle clipped to this side, in order
            for (int k = 0; k < 3; ++k) {
                const int a = v[k], b = v[(k + 1) % 3];
                const int sa = side[static_cast<std::size_t>(a)], sb = side[static_cast<std::size_t>(b)];
                // Vertices on the plane go into both polygons. Sides 1, -1, -1 give a triangle
                // above and a quad below; sides 1, 0, -1 give one triangle each, with a single
                // crossing.
                if (sa * keep >= 0) polygon.push_back(a);
                if (sa * sb < 0) polygon.push_back(crossing(a, b));
            }
            // A clipped triangle is convex, so a fan from its first corner covers it and keeps the
            // winding.
            for (std::size_t k = 1; k + 1 < polygon.size(); ++k)
                pieces[s].push_back({polygon[0], polygon[k], polygon[k + 1]});
        }
    }
    // Facets lying in the plane join the only side there is, so a plane
    // through a face of the body cuts nothing; else the side away from the
    // normal.
    auto& joins = !pieces[0].empty() && pieces[1].empty() ? pieces[0] : pieces[1];
    joins.insert(joins.end(), in_plane.begin(), in_plane.end());
    // Also reached when the whole mesh lies in the plane, or when dropping the crossed triangles
    // left one side empty.
    if (pieces[0].empty() || pieces[1].empty()) return SNIP_NO_CUT;
    const tag_t made_first = hx::facet::create_from_kernel_mesh(body->part, body->subtype, compact(vertices, pieces[0]));
    const tag_t made_second = hx::facet::create_from_kernel_mesh(body->part, body->subtype, compact(vertices, pieces[1]));
    // Both bodies exist by now, even if the caller passed null for a tag.
    if (first) *first = made_first;
    if (second) *second = made_second;
    return 0;
}

int Snip::RegionSnip(const MTX3_s& frame, const Math::Point3* positions, int n_triangles, const int* indices,
                     bool near_facets_only, bool inside, tag_t* first, tag_t* second) {
    if (first) *first = NULL_TAG;
    if (second) *second = NULL_TAG;
    hx::HostCall call(HX_CALL_SITE("Norvik::Facet::Snip::RegionSnip"), &frame, positions, n_triangles, indices, near_facets_only,
                      inside, first, second);
    return call.result<int>();
}

int Snip::ComSnip(Com* projection, const std::vector<Math::Point3>& seeds, tag_t* first, tag_t* second) {
    if (first) *first = NULL_TAG;
    if (second) *second = NULL_TAG;
    // Only the number of seeds is recorded, not their positions.
    hx::HostCall call(HX_CALL_SITE("Norvik::Facet::Snip::ComSnip"), projection, static_cast<int>(seeds.size()), first, second);
    return call.result<int>();
}

}  // namespace Norvik::Facet

namespace {
// The names follow the order of the arguments given to HostCall in RegionSnip and must change
// along with it, as must those for ComSnip below.
const hx::ParameterNames region_snip_names{"Norvik::Facet::Snip::RegionSnip",
                                           {"frame", "positions", "n_triangles", "indices", "near_facets_only",
                                            "inside", "first", "second"}};
const hx::ParameterNames com_snip_names{"Norvik::Facet::Snip::ComSnip", {"projection", "n_seeds", "first", "second"}};
}  // namespace
