/*
 * Thins a copy of a facet body's mesh by flagging triangles as gone, then builds a new body from
 * the rest. VfTriMesh holds the copy with a fixed flag per vertex and a valid flag per triangle;
 * the oracles read the valid flags to work out a floor, and Decimate clears them. The calls go in
 * the order InitializeWithTag, fix statuses, CollectEdges, Decimate, ConvertToTag, and
 * initializing again resets both sets of flags. The source body's own mesh stays as it was.
 */
#include "hxmesh/decimator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "hxentity/entity.h"
#include "hxsystem/abort.h"
#include "standin/host_call.h"
#include "standin/journal.h"

namespace Norvik::Facet {

namespace {

double distance(const Math::Point3& p, const Math::Point3& q) {
    return std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) + (p.z - q.z) * (p.z - q.z));
}

// Half the length of the cross product of the two edges from a, so the winding does not matter and
// a triangle collapsed to a line gives 0.
double area(const Math::Point3& a, const Math::Point3& b, const Math::Point3& c) {
    const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    const double x = uy * vz - uz * vy, y = uz * vx - ux * vz, z = ux * vy - uy * vx;
    return 0.5 * std::sqrt(x * x + y * y + z * z);
}

// n * mean / (mean + value), rounded up: what an oracle of this value keeps.
int kept_share(int facets, double mean, double value) {
    // A value of zero or less allows no cutting. What passes this test has a positive divisor
    // below.
    if (value <= 0 || mean + value <= 0) return facets;
    // The 1e-9 taken off before rounding up keeps floating-point noise from adding a facet: 100
    // facets with mean 2 and value 2 give 50, and a result of 50.0000000001 still gives 50 instead
    // of 51.
    return static_cast<int>(std::ceil(facets * mean / (mean + value) - 1e-9));
}

}  // namespace

int VfTriMesh::InitializeWithTag(tag_t body, int option) {
    hx::HostCall call(HX_CALL_SITE("Norvik::Facet::VfTriMesh::InitializeWithTag"), body, option);
    if (call.programmed()) return call.result<int>();
    const hx::facet::FacetBody* b = hx::facet::find(body);
    // Nothing has been assigned at this point, so a failed load leaves the object as it was before
    // the call.
    if (b == nullptr) return FACET_ERR_NO_BODY;
    body_ = body;
    mesh_ = b->mesh;
    // Both flag arrays get their size here and keep it. Decimate clears flags instead of erasing
    // triangles, so vertex and triangle indices stay valid throughout.
    fixed_.assign(mesh_.vertices.size(), false);
    valid_.assign(mesh_.triangles.size(), true);
    return 0;
}

void VfTriMesh::MarkCreaseEdges(double cosine) {
    hx::HostCall call(HX_CALL_SITE("Norvik::Facet::VfTriMesh::MarkCreaseEdges"), cosine);
    crease_cosine_ = cosine;
}

void VfTriMesh::MarkAllVerticesFixStatus(bool fixed) {
    hx::HostCall call(HX_CALL_SITE("Norvik::Facet::VfTriMesh::MarkAllVerticesFixStatus"), fixed);
    // Touches just the flags that exist: before InitializeWithTag there are none, and a later
    // InitializeWithTag frees every vertex again.
    std::fill(fixed_.begin(), fixed_.end(), fixed);
}

void VfTriMesh::SetVertexFixStatus(int vertex, bool fixed) {
    hx::HostCall call(HX_CALL_SITE("Norvik::Facet::VfTriMesh::SetVertexFixStatus"), vertex, fixed);
    if (vertex >= 0 && static_cast<std::size_t>(vertex) < fixed_.size()) fixed_[static_cast<std::size_t>(vertex)] = fixed;
}

int VfTriMesh::AskOpenEdges(SegmentedIntArray& first, SegmentedIntArray& second) const {
    hx::HostCall call(HX_CALL_SITE("Norvik::Facet::VfTriMesh::AskOpenEdges"));
    first.Clear();
    second.Clear();
    // The edges come from the loaded mesh, without regard to the valid flags. The two lists run in
    // parallel: entry i of each gives the ends of one edge.
    for (const hx::facet::OpenEdge& e : hx::facet::open_edges(mesh_)) {
        first.Append(e.first);
        second.Append(e.second);
    }
    return first.Count();
}

int VfTriMesh::GetValidFacetsCount() const {
    return static_cast<int>(std::count(valid_.begin(), valid_.end(), true));
}

bool VfTriMesh::IsVertexFixed(int vertex) const {
    return vertex >= 0 && static_cast<std::size_t>(vertex) < fixed_.size() && fixed_[static_cast<std::size_t>(vertex)];
}

tag_t VfTriMesh::ConvertToTag(const char* name, int data_class) {
    hx::HostCall call(HX_CALL_SITE("Norvik::Facet::VfTriMesh::ConvertToTag"), name, data_class);
    if (call.programmed()) return call.result<tag_t>();
    const hx::entity::Entity* source = hx::entity::find(body_);
    // The source entity has to be there still, because the new body goes into its part.
    if (source == nullptr || GetValidFacetsCount() == 0) return NULL_TAG;
    // The facets left, over the vertices they use, renumbered in order.
    hx::facet::Mesh left;
    // Maps old index to new, -1 until first use. Vertices are numbered as the remaining triangles
    // meet them, so one that only dropped triangles used is left out: with just triangle (5, 2, 7)
    // remaining, 5, 2 and 7 become 0, 1 and 2.
    std::vector<int> renumbered(mesh_.vertices.size(), -1);
    for (std::size_t t = 0; t < mesh_.triangles.size(); ++t) {
        if (!valid_[t]) continue;
        hx::facet::Triangle tri = mesh_.triangles[t];
        for (int& v : tri) {
            // A reference into the table, so that the number given here is found again by later
            // triangles sharing the vertex.
            int& at = renumbered[static_cast<std::size_t>(v)];
            if (at < 0) {
                at = static_cast<int>(left.vertices.size());
                left.vertices.push_back(mesh_.vertices[static_cast<std::size_t>(v)]);
            }
            v = at;
        }
        left.triangles.push_back(tri);
    }
    // The vertices are in kernel units already; going through create_body would scale them a
    // second time.
    const tag_t made = hx::facet::create_from_kernel_mesh(source->part, FACET_SUBTYPE_BODY, std::move(left));
    hx::entity::set_name(made, name ? name : "");
    hx::facet::set_data_class(made, data_class);
    return made;
}

EcDcmHalfEdgePlacement::EcDcmHalfEdgePlacement(bool optimal) : optimal_(optimal) {
    hx::HostCall call(HX_CALL_SITE("Norvik::Facet::EcDcmHalfEdgePlacement"), optimal_);
}

DcmOracleDeviation::DcmOracleDeviation(double deviation, unsigned boundary_bit) : deviation_(deviation) {
    hx::HostCall call(HX_CALL_SITE("Norvik::Facet::DcmOracleDeviation"), deviation, boundary_bit);
}

int DcmOracleDeviation::KeptFacets(const VfTriMesh& mesh, int facets) const {
    double sum = 0;
    int edges = 0;
    for (std::size_t t = 0; t < mesh.mesh_.triangles.size(); ++t) {
        if (!mesh.valid_[t]) continue;
        const auto& tri = mesh.mesh_.triangles[t];
        // Each triangle adds its own three sides, so an edge shared by two triangles weighs twice
        // in the mean.
        for (int k = 0; k < 3; ++k, ++edges)
            sum += distance(mesh.mesh_.vertices[static_cast<std::size_t>(tri[k])],
                            mesh.mesh_.vertices[static_cast<std::size_t>(tri[(k + 1) % 3])]);
    }
    return edges == 0 ? facets : kept_share(facets, sum / edges, deviation_);
}

DcmOracleFsize::DcmOracleFsize(double area) : area_(area) {
    hx::HostCall call(HX_CALL_SITE("Norvik::Facet::DcmOracleFsize"), area);
}

int DcmOracleFsize::KeptFacets(const VfTriMesh& mesh, int facets) const {
    double sum = 0;
    int n = 0;
    for (std::size_t t = 0; t < mesh.mesh_.triangles.size(); ++t) {
        if (!mesh.valid_[t]) continue;
        const auto& tri = mesh.mesh_.triangles[t];
        sum += area(mesh.mesh_.vertices[static_cast<std::size_t>(tri[0])],
                    mesh.mesh_.vertices[static_cast<std::size_t>(tri[1])],
                    mesh.mesh_.vertices[static_cast<std::size_t>(tri[2])]);
        ++n;
    }
    // With no valid triangle there is no mean, and the count comes back unchanged. Otherwise 8
    // facets of mean area 6 with area_ 2 keep 8 * 6 / 8 = 6.
    return n == 0 ? facets : kept_share(facets, sum / n, area_);
}

DcmEdgeSllctrFsize::DcmEdgeSllctrFsize(double area) { hx::HostCall call(HX_CALL_SITE("Norvik::Facet::DcmEdgeSllctrFsize"), area); }

DcmEdgeCllctrFsize::DcmEdgeCllctrFsize(double area) { hx::HostCall call(HX_CALL_SITE("Norvik::Facet::DcmEdgeCllctrFsize"), area); }

VfMeshEcDecimator::VfMeshEcDecimator(VfTriMesh* mesh, bool small_mesh, bool keep_topology,
                                     DcmEdgeCollector* collector, DcmEdgeSelector* selector,
                                     EcDcmHalfEdgePlacement* placement)
    : mesh_(mesh) {
    // Just the mesh is kept. The other arguments go into the record and have no say in which
    // facets are dropped.
    hx::HostCall call(HX_CALL_SITE("Norvik::Facet::VfMeshEcDecimator"), mesh, small_mesh, keep_topology, collector, selector,
                      placement);
}

void VfMeshEcDecimator::SetEdgeSelector(DcmEdgeSelector* selector) {
    hx::HostCall call(HX_CALL_SITE("Norvik::Facet::VfMeshEcDecimator::SetEdgeSelector"), selector);
}

void VfMeshEcDecimator::SetOracle(DcmOracle* oracle) {
    hx::HostCall call(HX_CALL_SITE("Norvik::Facet::VfMeshEcDecimator::SetOracle"), oracle);
    // The oracle is borrowed and asked during Decimate, so it has to live until then. Null leaves
    // the target as the only limit.
    oracle_ = oracle;
}

int VfMeshEcDecimator::CollectEdges() {
    hx::HostCall call(HX_CALL_SITE("Norvik::Facet::VfMeshEcDecimator::CollectEdges"));
    if (call.programmed()) return call.result<int>();
    if (mesh_ == nullptr) return -1;
    collected_ = true;
    return 0;
}

int VfMeshEcDecimator::Decimate(int target) {
    hx::HostCall call(HX_CALL_SITE("Norvik::Facet::VfMeshEcDecimator::Decimate"), target);
    if (call.programmed()) return call.result<int>();
    if (mesh_ == nullptr || !collected_) return -1;
    // Asked once, before any flag is cleared, so that an aborted call leaves the mesh whole.
    if (hx::abort::requested()) return 1;
    int count = mesh_->GetValidFacetsCount();
    // A negative target counts as 0. The larger of target and oracle share wins: for 100 facets,
    // target 20 and an oracle that keeps 50, the loop stops at 50.
    int keep = std::max(target, 0);
    if (oracle_ != nullptr) keep = std::max(keep, oracle_->KeptFacets(*mesh_, count));
    // A facet with a free vertex can go; the last ones go first.
    for (std::size_t t = mesh_->valid_.size(); t-- > 0 && count > keep;) {
        if (!mesh_->valid_[t]) continue;
        const auto& tri = mesh_->mesh_.triangles[t];
        // A triangle is held only when all three of its vertices are fixed. Held triangles can
        // leave the count above keep once the loop has run through; the answer is still 0, and the
        // event below carries the count really left.
        const bool movable = std::any_of(tri.begin(), tri.end(), [this](int v) { return !mesh_->IsVertexFixed(v); });
        if (!movable) continue;
        mesh_->valid_[t] = false;
        --count;
    }
    hx::journal().add_event("facet.decimated", {std::to_string(mesh_->body_), std::to_string(count)});
    return 0;
}

}  // namespace Norvik::Facet
