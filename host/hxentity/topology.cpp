// Vertices, edge and face flags, and the grid and block bodies.
#include "hxentity/topology.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <set>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxentity/face_trim.h"
#include "hxmath/math_records.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace {

// The vertices are the start and the end, in that order, which gives the edge its direction. The
// list is empty for an edge that was given flags but has no recorded vertices.
struct EdgeRow {
    std::vector<tag_t> vertices;  // kernel tags
    int flags = 0;
};

// Some tables are keyed by host tags and others by kernel tags, so a query on a kernel edge must
// first go through kernel_edge to reach its row.
struct Topology {
    hx::model::LoggedTable<EdgeRow> edges;  // host edge tag -> row
    hx::model::LoggedTable<int> blends;     // host face tag -> 1
    // Fins are made when first asked for and never change, so they need no undo.
    std::map<std::pair<tag_t, tag_t>, tag_t> fin_of;  // (kernel edge, kernel face) -> fin
    std::map<tag_t, tag_t> edge_of_fin;                // fin -> kernel edge
    // Vertices are made with their body and never move, so they need no undo.
    std::map<tag_t, std::array<double, 3>> vertex_points;  // kernel vertex -> position
    std::map<tag_t, tag_t> vertex_body;                     // kernel vertex -> host body
    // These two maps are inverses of each other and must be filled together, as the fin maps above
    // are.
    std::map<tag_t, tag_t> point_of_vertex, vertex_of_point;  // kernel points, made when first asked
};

Topology& topo() {
    static Topology t;
    return t;
}

// Each member is cleared by name, so a new table needs its own line here. Clearing one of a pair
// of inverse maps without the other would leave tags that resolve one way only.
const hx::StateRegistrar reset_topology{"topology", [] {
    topo().edges.clear();
    topo().blends.clear();
    topo().fin_of.clear();
    topo().edge_of_fin.clear();
    topo().vertex_points.clear();
    topo().vertex_body.clear();
    topo().point_of_vertex.clear();
    topo().vertex_of_point.clear();
}};

// Lookup and check in one: null means either no such entity or one of another kind.
const hx::entity::Entity* solid(tag_t tag, int subtype) {
    const hx::entity::Entity* e = hx::entity::find(tag);
    return e && e->type == ENTITY_TYPE_SOLID && e->subtype == subtype ? e : nullptr;
}

// The host edge of a kernel edge, or the status a query answers for the tag.
const hx::entity::Entity* kernel_edge(tag_t kernel, int* status) {
    const hx::entity::Entity* e = hx::entity::find(hx::entity::host_of_kernel(kernel));
    // The host entity may have been reached through another of its kernel tags, so the tag is
    // compared with the entity's own before it is accepted.
    if (e == nullptr || e->kernel != kernel) {
        *status = JQ_ERR_NOT_AN_ENTITY;
        return nullptr;
    }
    // An existing entity of another kind gets its own status, which lets a caller tell a wrong
    // argument from a dead tag.
    if (e->type != ENTITY_TYPE_SOLID || e->subtype != ENTITY_SUBTYPE_EDGE) {
        *status = JQ_ERR_WRONG_CLASS;
        return nullptr;
    }
    *status = 0;
    return e;
}

// Count and list may each be null, so a caller can ask for the count alone. The array comes from
// SM_alloc and belongs to the caller.
void kernel_out(const std::vector<tag_t>& kernels, int* count, tag_t** list) {
    if (count) *count = static_cast<int>(kernels.size());
    if (list == nullptr) return;
    *list = nullptr;
    // An empty result is a null list with count 0, not an allocation of zero bytes.
    if (kernels.empty()) return;
    *list = static_cast<tag_t*>(SM_alloc(kernels.size() * sizeof(tag_t)));
    // No memory: an empty list, never a count without entries.
    if (*list == nullptr) {
        if (count) *count = 0;
        return;
    }
    std::copy(kernels.begin(), kernels.end(), *list);
}

// Records the vertices of the body's edges: `ends[i]` names the two grid
// vertices of edge i by index; each index gets one kernel tag.
void record_vertices(tag_t body, const std::vector<std::array<int, 2>>& ends,
                     const std::vector<std::array<double, 3>>& positions) {
    // Must run after the body is created, because the rows are keyed by the tags of its edges. It
    // relies on the body's edges standing in the order in which their specs were given, since
    // ends[i] is paired with edge i. Edges that share an index share the vertex tag, and this is
    // what makes them neighbours in the later queries.
    std::vector<tag_t> vertex(positions.size());
    for (std::size_t i = 0; i < vertex.size(); ++i) {
        vertex[i] = hx::model::new_tag();
        topo().vertex_points[vertex[i]] = positions[i];
        topo().vertex_body[vertex[i]] = body;
    }
    const hx::entity::Entity* b = hx::entity::find(body);
    for (std::size_t i = 0; i < b->edges.size() && i < ends.size(); ++i)
        topo().edges.put(b->edges[i],
                             EdgeRow{{vertex[static_cast<std::size_t>(ends[i][0])], vertex[static_cast<std::size_t>(ends[i][1])]}, 0},
                             "edge vertices recorded");
}

}  // namespace

namespace hx::topology {

// Builds unit squares in the plane z = 0, with columns along X and rows along Y. For 2 rows and 3
// columns that gives 6 faces, 12 vertices and 17 edges: 9 along X and 8 along Y. A size below 1 in
// either direction makes no body.
tag_t create_grid(tag_t part, int rows, int cols) {
    if (rows < 1 || cols < 1) return NULL_TAG;
    std::vector<hx::entity::FaceSpec> faces;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) faces.push_back({JQ_SURF_PLANE, {c + 0.5, r + 0.5, 0}, {0, 0, 1}});
    // Gives -1 for a cell outside the grid, which marks the open side of a boundary edge. With 2
    // rows and 3 columns, face(1, 2) is 5 and face(-1, 0) is -1.
    const auto face = [&](int r, int c) { return r < 0 || r >= rows || c < 0 || c >= cols ? -1 : r * cols + c; };
    // A row has one more vertex than it has cells, so with 3 columns vertex(1, 0) is 4.
    const auto vertex = [&](int r, int c) { return r * (cols + 1) + c; };
    std::vector<hx::entity::EdgeSpec> edges;
    std::vector<std::array<int, 2>> ends;
    // Pushes to both lists together, so that an edge and its ends keep the same index for
    // record_vertices.
    const auto add = [&](int f0, int f1, int v0, int v1) {
        // Puts the real face first on a boundary edge: the faces (-1, 0) become (0, -1). Both
        // cannot be -1, because every edge borders at least one cell.
        if (f0 == -1) std::swap(f0, f1);
        edges.push_back({f0, f1});
        ends.push_back({v0, v1});
    };
    // With 3 columns, the edge at r = 1, c = 0 lies between faces 0 and 3 and runs from vertex 4
    // to vertex 5.
    for (int r = 0; r <= rows; ++r)  // edges along X, between the faces below and above
        for (int c = 0; c < cols; ++c) add(face(r - 1, c), face(r, c), vertex(r, c), vertex(r, c + 1));
    for (int c = 0; c <= cols; ++c)  // edges along Y, between the faces left and right
        for (int r = 0; r < rows; ++r) add(face(r, c - 1), face(r, c), vertex(r, c), vertex(r + 1, c));
    const tag_t body = hx::entity::create_body(part, true, faces, edges);
    std::vector<std::array<double, 3>> positions;
    // The loops must run in the order of the vertex() numbering, row by row, because the indices
    // in `ends` point into this list.
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= cols; ++c) positions.push_back({double(c), double(r), 0.0});
    record_vertices(body, ends, positions);
    return body;
}

// Builds the unit cube between (0, 0, 0) and (1, 1, 1), with 6 faces, 12 edges and 8 vertices.
tag_t create_block(tag_t part) {
    // Faces by the coordinate they fix: axis k at value v is face 2k' + v in
    // the order bottom/top (z), front/back (y), left/right (x).
    const int face_of_axis[3] = {4, 2, 0};  // x -> left/right, y -> front/back, z -> bottom/top
    // The order must agree with face_of_axis: the even index is the side at 0, the odd one the
    // side at 1. The normals point outward, so face 4 at x = 0 has (-1, 0, 0).
    std::vector<hx::entity::FaceSpec> faces = {
        {JQ_SURF_PLANE, {0.5, 0.5, 0}, {0, 0, -1}}, {JQ_SURF_PLANE, {0.5, 0.5, 1}, {0, 0, 1}},
        {JQ_SURF_PLANE, {0.5, 0, 0.5}, {0, -1, 0}}, {JQ_SURF_PLANE, {0.5, 1, 0.5}, {0, 1, 0}},
        {JQ_SURF_PLANE, {0, 0.5, 0.5}, {-1, 0, 0}}, {JQ_SURF_PLANE, {1, 0.5, 0.5}, {1, 0, 0}},
    };
    std::vector<hx::entity::EdgeSpec> edges;
    std::vector<std::array<int, 2>> ends;
    // Vertex index: x + 2y + 4z. An edge runs along axis k; the other two
    // coordinates pick its two faces. Top-face edges come first among z = 1.
    for (int k = 0; k < 3; ++k)
        for (int a = 0; a < 2; ++a)
            for (int b = 0; b < 2; ++b) {
                // The two axes across the edge, taken cyclically. For k = 0, a = 1, b = 0 the
                // fixed coordinates are y = 1 and z = 0: the edge runs from vertex 2 to vertex 3
                // and joins face 3 (y = 1) to face 0 (z = 0).
                const int i = (k + 1) % 3, j = (k + 2) % 3;
                int coord[3] = {0, 0, 0};
                coord[i] = a;
                coord[j] = b;
                const int v0 = coord[0] + 2 * coord[1] + 4 * coord[2];
                // Set only after v0 is computed, so that v0 is the low end and v1 the high end
                // along the axis.
                coord[k] = 1;
                const int v1 = coord[0] + 2 * coord[1] + 4 * coord[2];
                edges.push_back({face_of_axis[i] + a, face_of_axis[j] + b});
                ends.push_back({v0, v1});
            }
    const tag_t body = hx::entity::create_body(part, false, faces, edges);
    std::vector<std::array<double, 3>> positions;
    // Unpacks the index bit by bit, the reverse of x + 2y + 4z: vertex 6 is at (0, 1, 1).
    for (int v = 0; v < 8; ++v) positions.push_back({double(v & 1), double((v >> 1) & 1), double((v >> 2) & 1)});
    record_vertices(body, ends, positions);
    return body;
}

// Takes the host tag of the edge. An edge without a row gives an empty list, the same as one whose
// row holds only flags.
std::vector<tag_t> edge_vertices(tag_t edge) {
    const EdgeRow* row = topo().edges.find(edge);
    return row ? row->vertices : std::vector<tag_t>{};
}

// The position is given in part units, as stored; `point` is untouched for an unknown vertex.
bool vertex_point(tag_t vertex, double point[3]) {
    auto it = topo().vertex_points.find(vertex);
    if (it == topo().vertex_points.end()) return false;
    for (int i = 0; i < 3; ++i) point[i] = it->second[static_cast<std::size_t>(i)];
    return true;
}

// The size test must come first, since an edge may have no recorded vertices to index. Both arrays
// are required.
bool edge_ends(tag_t edge, double start[3], double end[3]) {
    const std::vector<tag_t> v = edge_vertices(edge);
    return v.size() == 2 && vertex_point(v[0], start) && vertex_point(v[1], end);
}

// Replaces the whole flag set, so a caller that wants to add one flag must pass the old ones as
// well.
bool set_edge_flags(tag_t edge, int flags) {
    if (solid(edge, ENTITY_SUBTYPE_EDGE) == nullptr) return false;
    EdgeRow row;
    // The old row is carried over because put stores a whole row; without this the edge would lose
    // its vertices.
    if (const EdgeRow* old = topo().edges.find(edge)) row = *old;
    row.flags = flags;
    topo().edges.put(edge, row, "edge flags set");
    return true;
}

int edge_flags(tag_t edge) {
    const EdgeRow* row = topo().edges.find(edge);
    return row ? row->flags : 0;
}

// The presence of a row is the mark, and its value is not read. Clearing therefore erases the row
// instead of storing 0.
bool set_face_blend(tag_t face, bool blend) {
    if (solid(face, ENTITY_SUBTYPE_FACE) == nullptr) return false;
    if (blend)
        topo().blends.put(face, 1, "face marked as blend");
    else
        topo().blends.erase(face, "face blend mark cleared");
    return true;
}

bool face_is_blend(tag_t face) { return topo().blends.has(face); }

// Collects a (vertex, edge) pair for each end of each edge of the body and sorts them, so that
// edges_at can search by vertex. It is a snapshot: vertices recorded later are not in it. A tag
// that is no body gives an empty index.
VertexIndex::VertexIndex(tag_t body) {
    if (const hx::entity::Entity* b = solid(body, ENTITY_SUBTYPE_BODY))
        for (tag_t edge : b->edges)
            for (tag_t v : edge_vertices(edge)) pairs_.emplace_back(v, edge);
    std::sort(pairs_.begin(), pairs_.end());
}

std::vector<tag_t> VertexIndex::edges_at(tag_t vertex, tag_t except) const {
    std::vector<tag_t> out;
    // The pairs are ordered by vertex and then by edge, so searching from edge 0 lands on the
    // vertex's first pair, and its edges follow without a gap. They come out in ascending tag
    // order.
    auto it = std::lower_bound(pairs_.begin(), pairs_.end(), std::make_pair(vertex, tag_t{0}));
    for (; it != pairs_.end() && it->first == vertex; ++it)
        if (it->second != except) out.push_back(it->second);
    return out;
}

// Walks breadth first from the edge over shared vertices, through edges that carry the tangent
// flag. Takes and gives host tags, with the starting edge first. Smoothness is read from the flags
// alone; no directions are compared.
std::vector<tag_t> tangent_edges(tag_t edge, tag_t stop) {
    const hx::entity::Entity* e = solid(edge, ENTITY_SUBTYPE_EDGE);
    if (e == nullptr) return {};
    std::vector<tag_t> found{edge};
    // An edge that is not tangent itself starts no chain, even when its neighbours carry the flag.
    if ((edge_flags(edge) & EDGE_FLAG_TANGENT) == 0) return found;
    const VertexIndex index(e->body);
    // Remembers the edges already queued, which ends the walk on a closed chain: a ring of four
    // tangent edges gives four entries and stops.
    std::set<tag_t> seen{edge};
    std::deque<tag_t> queue{edge};
    while (!queue.empty()) {
        const tag_t current = queue.front();
        queue.pop_front();
        // The stop edge stays in the result but is not walked past. Other branches go on, so edges
        // beyond it can still be reached by another way. With NULL_TAG the whole chain is walked.
        if (current == stop) continue;
        for (tag_t v : edge_vertices(current))
            for (tag_t next : index.edges_at(v, current))
                if ((edge_flags(next) & EDGE_FLAG_TANGENT) && seen.insert(next).second) {
                    found.push_back(next);
                    queue.push_back(next);
                }
    }
    return found;
}

}  // namespace hx::topology

// The vertices come in the order start, end. An edge without recorded vertices is no error: count
// 0, a null list and status 0.
int JQ_EDGE_ask_vertices(tag_t edge, int* n_vertices, tag_t** vertices) {
    hx::HostCall call(HX_CALL_SITE(__func__), edge, n_vertices, vertices);
    if (call.programmed()) return call.result<int>();
    int status = 0;
    const hx::entity::Entity* e = kernel_edge(edge, &status);
    if (e == nullptr) return status;
    kernel_out(hx::topology::edge_vertices(e->tag), n_vertices, vertices);
    return 0;
}

// Either output may be null. The ends are read into local arrays first, so a failed call leaves
// the caller's arrays as they were.
int KI_ougeef(tag_t edge, double start[3], double end[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), edge, start, end);
    if (call.programmed()) return call.result<int>();
    int status = 0;
    const hx::entity::Entity* e = kernel_edge(edge, &status);
    if (e == nullptr) return status;
    double a[3], b[3];
    if (!hx::topology::edge_ends(e->tag, a, b)) return 1;
    for (int i = 0; i < 3; ++i) {
        if (start) start[i] = a[i];
        if (end) end[i] = b[i];
    }
    return 0;
}
const hx::ParameterNames ougeef_names{"KI_ougeef", {"edge", "start", "end"}};

// Treats the edge as the straight line between its vertices, so both tangents are the same unit
// vector, pointing from start to end. All four outputs are required.
int JQ_EDGE_find_end_tangents(tag_t edge, double start[3], double start_tangent[3], double end[3],
                              double end_tangent[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), edge, start, start_tangent, end, end_tangent);
    if (call.programmed()) return call.result<int>();
    int status = 0;
    const hx::entity::Entity* e = kernel_edge(edge, &status);
    if (e == nullptr) return status;
    double a[3], b[3];
    if (!start || !start_tangent || !end || !end_tangent || !hx::topology::edge_ends(e->tag, a, b)) return 1;
    const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // Two vertices at one place give no direction, and the division below would yield NaN.
    if (length == 0) return 1;
    for (int i = 0; i < 3; ++i) {
        start[i] = a[i], end[i] = b[i];
        // For an edge from (0, 0, 0) to (0, 3, 4) the length is 5 and both tangents are (0, 0.6,
        // 0.8).
        start_tangent[i] = end_tangent[i] = d[i] / length;
    }
    return 0;
}

namespace {

// The nearest point of one host edge or face to `point`; false when it has no geometry.
bool nearest_on(const hx::entity::Entity& e, const double point[3], double nearest[3]) {
    if (e.subtype == ENTITY_SUBTYPE_EDGE) {
        double a[3], b[3];
        if (!hx::topology::edge_ends(e.tag, a, b)) return false;
        double d[3], along = 0, length2 = 0;
        // Sums the projection of the point on the edge direction and the squared length in one
        // pass. For an edge from (0, 0, 0) to (2, 0, 0) and the point (3, 1, 0), `along` is 6 and
        // `length2` is 4.
        for (int i = 0; i < 3; ++i) d[i] = b[i] - a[i], along += (point[i] - a[i]) * d[i], length2 += d[i] * d[i];
        // Clamping keeps the answer on the edge: 6 / 4 = 1.5 becomes 1, the end vertex. An edge of
        // zero length takes its start instead of dividing by zero.
        const double t = length2 > 0 ? std::clamp(along / length2, 0.0, 1.0) : 0.0;
        for (int i = 0; i < 3; ++i) nearest[i] = a[i] + t * d[i];
        return true;
    }
    // A planar face answers the foot of the perpendicular on its plane, without regard to its
    // edges. A face of another kind, or one with no normal, answers its stored point.
    const double p[3] = {e.point.x, e.point.y, e.point.z}, n[3] = {e.normal.x, e.normal.y, e.normal.z};
    const double n2 = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
    // Dividing by the squared length lets the normal have any length. With n = (0, 0, 2) at the
    // origin and a point at z = 3, the offset is 6 / 4 = 1.5, and 3 - 1.5 * 2 puts the foot at z =
    // 0.
    const double off = e.surface_kind == JQ_SURF_PLANE && n2 > 0
                           ? ((point[0] - p[0]) * n[0] + (point[1] - p[1]) * n[1] + (point[2] - p[2]) * n[2]) / n2
                           : 0.0;
    for (int i = 0; i < 3; ++i) nearest[i] = e.surface_kind == JQ_SURF_PLANE && n2 > 0 ? point[i] - off * n[i] : p[i];
    return true;
}

}  // namespace

// The distance to a body is the least distance to its faces and edges, so a point inside it gets
// the distance to the boundary, not 0. A face or an edge is measured by itself.
int JQ_TOPOL_range_vector(tag_t topol, const double point[3], double* distance, double nearest[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), topol, hx::RealsArg<3>{point}, distance, nearest);
    if (call.programmed()) return call.result<int>();
    const hx::entity::Entity* e = hx::entity::find(hx::entity::host_of_kernel(topol));
    if (e == nullptr || e->kernel != topol || e->type != ENTITY_TYPE_SOLID) return JQ_ERR_NOT_AN_ENTITY;
    if (point == nullptr || distance == nullptr || nearest == nullptr) return 1;
    std::vector<const hx::entity::Entity*> parts{e};
    if (e->subtype == ENTITY_SUBTYPE_BODY) {
        parts.clear();
        for (const auto* list : {&e->faces, &e->edges})
            for (tag_t t : *list)
                if (const hx::entity::Entity* part = hx::entity::find(t)) parts.push_back(part);
    }
    bool found = false;
    double best = 0, at[3];
    for (const hx::entity::Entity* part : parts) {
        if (!nearest_on(*part, point, at)) continue;
        const double d = std::hypot(at[0] - point[0], at[1] - point[1], at[2] - point[2]);
        // `found` is needed because `best` starts at 0. On a tie the earlier candidate stays, so a
        // face wins over an edge at the same distance.
        if (found && d >= best) continue;
        found = true, best = d;
        for (int i = 0; i < 3; ++i) nearest[i] = at[i];
    }
    // Reached when no candidate has geometry, such as an edge without recorded vertices; both
    // outputs are then untouched.
    if (!found) return 1;
    *distance = best;
    return 0;
}

// The fin of a kernel edge on a kernel face, made when first asked for.
static tag_t fin_on(tag_t edge, tag_t face) {
    // Indexing inserts a null tag for a new pair, and the reference lets it be filled in place.
    // Both fin queries come through here, so an edge and a face get the same fin whether asked by
    // loop or by edge.
    tag_t& fin = topo().fin_of[{edge, face}];
    if (fin == NULL_TAG) {
        fin = hx::model::new_tag();
        // The reverse entry is made together with the fin; without it JQ_FIN_ask_edge would not
        // know the tag.
        topo().edge_of_fin[fin] = edge;
    }
    return fin;
}

// Finds the face whose outer loop this is and gives one fin per edge, in the order of the face's
// edge list. Edges that are no longer found are passed over.
int JQ_LOOP_ask_fins(tag_t loop, int* n_fins, tag_t** fins) {
    hx::HostCall call(HX_CALL_SITE(__func__), loop, n_fins, fins);
    if (call.programmed()) return call.result<int>();
    const hx::entity::Entity* f = hx::entity::find(hx::trim::face_of_outer_loop(loop));
    if (f == nullptr) return JQ_ERR_NOT_AN_ENTITY;
    std::vector<tag_t> out;
    for (tag_t edge : f->edges)
        if (const hx::entity::Entity* e = hx::entity::find(edge); e != nullptr) out.push_back(fin_on(e->kernel, f->kernel));
    kernel_out(out, n_fins, fins);
    return 0;
}

// Gives one fin per face of the edge, so an edge between two faces has two.
int JQ_EDGE_ask_fins(tag_t edge, int* n_fins, tag_t** fins) {
    hx::HostCall call(HX_CALL_SITE(__func__), edge, n_fins, fins);
    if (call.programmed()) return call.result<int>();
    int status = 0;
    const hx::entity::Entity* e = kernel_edge(edge, &status);
    if (e == nullptr) return status;
    std::vector<tag_t> out;
    for (tag_t face : e->faces) {
        const hx::entity::Entity* f = hx::entity::find(face);
        if (f == nullptr) continue;
        out.push_back(fin_on(edge, f->kernel));
    }
    kernel_out(out, n_fins, fins);
    return 0;
}

// Knows only the fins that a loop or edge query has already handed out.
int JQ_FIN_ask_edge(tag_t fin, tag_t* edge) {
    hx::HostCall call(HX_CALL_SITE(__func__), fin, edge);
    if (call.programmed()) return call.result<int>();
    auto it = topo().edge_of_fin.find(fin);
    if (it == topo().edge_of_fin.end()) return JQ_ERR_NOT_AN_ENTITY;
    if (edge) *edge = it->second;
    return 0;
}

// The edges here are straight lines between two vertices, so any valid edge gets the linear type.
int JQ_EDGE_ask_type(tag_t edge, int* type) {
    hx::HostCall call(HX_CALL_SITE(__func__), edge, type);
    if (call.programmed()) return call.result<int>();
    int status = 0;
    if (kernel_edge(edge, &status) == nullptr) return status;
    if (type) *type = JQ_EDGE_TYPE_LINEAR;
    return 0;
}

int JQP_EDGE_ask_convexity(tag_t edge, int* convexity) {
    hx::HostCall call(HX_CALL_SITE(__func__), edge, convexity);
    if (call.programmed()) return call.result<int>();
    int status = 0;
    const hx::entity::Entity* e = kernel_edge(edge, &status);
    if (e == nullptr) return status;
    // The flags are tested in a fixed order, tangent before convex before concave. An edge with
    // both the tangent and the convex flag is therefore smooth, and one without these flags is
    // unknown.
    const int flags = hx::topology::edge_flags(e->tag);
    if (convexity)
        *convexity = flags & EDGE_FLAG_TANGENT  ? JQ_EDGE_CONVEXITY_SMOOTH
                     : flags & EDGE_FLAG_CONVEX  ? JQ_EDGE_CONVEXITY_CONVEX
                     : flags & EDGE_FLAG_CONCAVE ? JQ_EDGE_CONVEXITY_CONCAVE
                                                 : JQ_EDGE_CONVEXITY_UNKNOWN;
    return 0;
}

int JQ_EDGE_find_g1_edges(tag_t edge, double angle_tolerance, int flag, int* n_edges, tag_t** edges) {
    hx::HostCall call(HX_CALL_SITE(__func__), edge, angle_tolerance, flag, n_edges, edges);
    if (call.programmed()) return call.result<int>();
    // Cleared before the edge is checked, so that an error return leaves an empty result.
    if (n_edges) *n_edges = 0;
    if (edges) *edges = nullptr;
    int status = 0;
    const hx::entity::Entity* e = kernel_edge(edge, &status);
    if (e == nullptr) return status;
    std::vector<tag_t> kernels;
    // The chain includes the starting edge, which is left out here; an edge with no tangent
    // neighbours gives count 0 and a null list.
    for (tag_t found : hx::topology::tangent_edges(e->tag, NULL_TAG))
        if (found != e->tag) kernels.push_back(hx::entity::find(found)->kernel);
    kernel_out(kernels, n_edges, edges);
    return 0;
}

int JQ_VERTEX_ask_point(tag_t vertex, tag_t* point) {
    hx::HostCall call(HX_CALL_SITE(__func__), vertex, point);
    if (call.programmed()) return call.result<int>();
    if (topo().vertex_points.count(vertex) == 0 || point == nullptr) return JQ_ERR_NOT_AN_ENTITY;
    // The point tag is made at the first question and kept, so asking again gives the same tag.
    // The reverse entry is what lets JQ_POINT_ask find the vertex.
    tag_t& made = topo().point_of_vertex[vertex];
    if (made == NULL_TAG) {
        made = hx::model::new_tag();
        topo().vertex_of_point[made] = vertex;
    }
    *point = made;
    return 0;
}

int JQ_POINT_ask(tag_t point, double coordinates[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), point, coordinates);
    if (call.programmed()) return call.result<int>();
    auto it = topo().vertex_of_point.find(point);
    if (it == topo().vertex_of_point.end() || coordinates == nullptr) return JQ_ERR_NOT_AN_ENTITY;
    hx::topology::vertex_point(it->second, coordinates);
    // Positions are stored in part units and leave here in kernel units; with a factor of 0.001 a
    // coordinate of 2 goes out as 0.002.
    for (int i = 0; i < 3; ++i) coordinates[i] *= qxsfac.part_to_kernel;
    return 0;
}

int KI_outpoi(tag_t point, double coordinates[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), point, coordinates);
    if (call.programmed()) return call.result<int>();
    // The inner call makes its own host call record, so a result programmed for JQ_POINT_ask
    // applies here too.
    return JQ_POINT_ask(point, coordinates);
}

// The body is not looked up: the fault count is 0 for any tag.
int KI_chcken(tag_t body, int* faults) {
    hx::HostCall call(HX_CALL_SITE(__func__), body, faults);
    if (call.programmed()) return call.result<int>();
    if (faults == nullptr) return JQ_ERR_NOT_AN_ENTITY;
    *faults = 0;
    return 0;
}

// Every known vertex has the same precision, a constant of the library.
int JQ_VERTEX_ask_precision(tag_t vertex, double* precision) {
    hx::HostCall call(HX_CALL_SITE(__func__), vertex, precision);
    if (call.programmed()) return call.result<int>();
    if (topo().vertex_points.count(vertex) == 0 || precision == nullptr) return JQ_ERR_NOT_AN_ENTITY;
    *precision = JQ_VERTEX_PRECISION;
    return 0;
}

// Edges and orientations are parallel lists: entry i of one belongs to entry i of the other. The
// index is built anew on each call, at a cost that grows with all the edges of the body.
int JQ_VERTEX_ask_oriented_edges(tag_t vertex, int* n_edges, tag_t** edges, int** orientations) {
    hx::HostCall call(HX_CALL_SITE(__func__), vertex, n_edges, edges, orientations);
    if (call.programmed()) return call.result<int>();
    auto body = topo().vertex_body.find(vertex);
    if (body == topo().vertex_body.end()) return JQ_ERR_NOT_AN_ENTITY;
    std::vector<tag_t> kernels;
    std::vector<int> senses;
    for (tag_t edge : hx::topology::VertexIndex(body->second).edges_at(vertex, NULL_TAG)) {
        const hx::entity::Entity* e = hx::entity::find(edge);
        const std::vector<tag_t> ends = hx::topology::edge_vertices(edge);
        // Skips the edge before either list is touched, which keeps them the same length.
        if (e == nullptr || ends.size() != 2) continue;
        kernels.push_back(e->kernel);
        // 1 means that the edge ends at the vertex, 0 that it starts there. On a block, vertex 0
        // gives three 0s and vertex 7 gives three 1s.
        senses.push_back(ends[1] == vertex ? 1 : 0);
    }
    kernel_out(kernels, n_edges, edges);
    if (orientations != nullptr) {
        *orientations = nullptr;
        if (!senses.empty()) {
            *orientations = static_cast<int*>(SM_alloc(senses.size() * sizeof(int)));
            // No memory: no edges either, never edges without their senses.
            if (*orientations == nullptr) {
                // The edge array must be freed here, because a caller who reads count 0 has no
                // reason to free it.
                if (edges != nullptr) SM_free(*edges), *edges = nullptr;
                if (n_edges != nullptr) *n_edges = 0;
                return 0;
            }
            std::copy(senses.begin(), senses.end(), *orientations);
        }
    }
    return 0;
}
