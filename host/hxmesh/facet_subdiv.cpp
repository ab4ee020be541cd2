/*
 * Copies a facet body's mesh, splits the chosen facets at their edge midpoints and makes a new
 * body from the copy. Vertex indices are turned into a flag per vertex and then a flag per facet,
 * and those flags travel with the pieces through every round. All checks come before the first
 * split, so a refused request creates nothing.
 */
#include "hxmesh/facet_subdiv.h"

#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "hxentity/entity.h"
#include "hxmesh/facet_body.h"
#include "hxsystem/abort.h"
#include "standin/host_call.h"
#include "standin/journal.h"

namespace {

using hx::facet::Mesh;
using hx::facet::Point;
using hx::facet::Triangle;

// The most rounds By Edge Length splits: each round makes four facets of one.
constexpr int kMaxRounds = 3;

double length(const Point& p, const Point& q) {
    return std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) + (p.z - q.z) * (p.z - q.z));
}

// The mean edge length of the chosen facets (each facet's three edges).
double mean_edge(const Mesh& mesh, const std::vector<bool>& chosen) {
    // An edge shared by two chosen facets counts twice. One facet with sides 3, 4 and 5 gives 12 /
    // 3 = 4; no chosen facet gives 0.
    double sum = 0;
    int n = 0;
    for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
        if (!chosen[t]) continue;
        const Triangle& tri = mesh.triangles[t];
        for (int k = 0; k < 3; ++k, ++n) sum += length(mesh.vertices[tri[k]], mesh.vertices[tri[(k + 1) % 3]]);
    }
    return n == 0 ? 0 : sum / n;
}

// Splits the chosen facets into four; their pieces are chosen in the result.
void split(Mesh& mesh, std::vector<bool>& chosen) {
    // Lives for one round, so edges with the same key share one midpoint vertex instead of getting
    // duplicates.
    std::unordered_map<std::uint64_t, int> midpoint;
    const auto middle = [&](int a, int b) {
        auto [it, made] = midpoint.try_emplace(hx::facet::edge_key(a, b), 0);
        if (made) {
            const Point& p = mesh.vertices[a];
            const Point& q = mesh.vertices[b];
            // The size before the push is the new vertex's index. The references p and q must not
            // be used after the push, which may reallocate the vertices.
            it->second = static_cast<int>(mesh.vertices.size());
            mesh.vertices.push_back({(p.x + q.x) / 2, (p.y + q.y) / 2, (p.z + q.z) / 2});
        }
        return it->second;
    };
    std::vector<Triangle> triangles;
    std::vector<bool> pieces;
    for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
        const Triangle tri = mesh.triangles[t];
        if (!chosen[t]) {
            triangles.push_back(tri);
            pieces.push_back(false);
            continue;
        }
        const int ab = middle(tri[0], tri[1]), bc = middle(tri[1], tri[2]), ca = middle(tri[2], tri[0]);
        // Three corner pieces and the middle one, all keeping the facet's winding. Facet 0 1 2 in
        // a mesh of three vertices gets midpoints 3, 4, 5 and becomes 0 3 5, 3 1 4, 5 4 2 and 3 4
        // 5.
        for (const Triangle& piece : {Triangle{tri[0], ab, ca}, Triangle{ab, tri[1], bc}, Triangle{ca, bc, tri[2]},
                                      Triangle{ab, bc, ca}}) {
            triangles.push_back(piece);
            pieces.push_back(true);
        }
    }
    // Both lists are replaced together because chosen[t] must describe triangles[t].
    mesh.triangles = std::move(triangles);
    chosen = std::move(pieces);
}

}  // namespace

int FACET_subdiv(FACET_subdiv_data_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data ? data->body : 0u, data ? data->n_indices : 0, data ? data->method : -1,
                      data ? data->interpolation : -1, data ? data->angle_threshold : 0.0,
                      data ? data->edge_length : 0.0, data ? int(data->optimize_shape) : 0,
                      data ? int(data->edit_copy) : 0);
    // Cleared before any return, so a programmed answer also leaves no stale tag.
    if (data) data->result = NULL_TAG;
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return FACET_SUBDIV_FAILED;
    const hx::facet::FacetBody* body = hx::facet::find(data->body);
    // Writing the length test as a negated comparison also rejects NaN.
    if (body == nullptr || (data->method != 0 && data->method != 1) ||
        (data->interpolation != 0 && data->interpolation != 1) || (data->method == 1 && !(data->edge_length > 0)))
        return FACET_SUBDIV_FAILED;
    Mesh mesh = body->mesh;
    // With no indices every vertex starts in the region, and the loop below does not run.
    std::vector<bool> in_region(mesh.vertices.size(), data->n_indices <= 0);
    for (int i = 0; i < data->n_indices; ++i) {
        // A null array with a positive count becomes index -1 and fails the range check.
        const int v = data->indices ? data->indices[i] : -1;
        if (v < 0 || static_cast<std::size_t>(v) >= mesh.vertices.size()) return FACET_SUBDIV_FAILED;
        in_region[static_cast<std::size_t>(v)] = true;
    }
    std::vector<bool> chosen(mesh.triangles.size());
    bool any = false;
    for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
        const Triangle& tri = mesh.triangles[t];
        chosen[t] = in_region[tri[0]] && in_region[tri[1]] && in_region[tri[2]];
        any = any || chosen[t];
    }
    // Valid indices may still enclose no whole facet, for example when only two vertices are
    // given.
    if (!any) return FACET_SUBDIV_FAILED;
    if (data->method == 1 && data->edge_length >= mean_edge(mesh, chosen)) return FACET_SUBDIV_EDGE_TOO_BIG;
    // Asked only after the request has proved valid, so a refused request does not use up the
    // user's abort.
    if (hx::abort::take()) return FACET_SUBDIV_ABORTED;
    split(mesh, chosen);
    // Each round halves the mean. From 10 with target 3 it goes 5, 2.5 and stops after two rounds;
    // with target 1 it stops at 1.25, at the round limit.
    for (int round = 1; data->method == 1 && round < kMaxRounds && mean_edge(mesh, chosen) > data->edge_length; ++round)
        split(mesh, chosen);
    const hx::entity::Entity* source = hx::entity::find(data->body);
    data->result = hx::facet::create_from_kernel_mesh(source->part, FACET_SUBTYPE_BODY, std::move(mesh));
    return FACET_SUBDIV_OK;
}
