// Topology the selection rules walk: the vertices at the ends of a body's
// edges, what is known of an edge (tangent-continuous with its neighbours,
// convex, concave) and of a face (a blend), and bodies built with that
// topology (a grid of faces, a block). Every change is undoable.
#pragma once

#include <array>
#include <vector>

#include "hxcore/types.h"

// Edge flags (hx::topology::set_edge_flags).
inline constexpr int EDGE_FLAG_TANGENT = 1;  // meets its flagged neighbours G1 at its vertices
inline constexpr int EDGE_FLAG_CONVEX = 2;
inline constexpr int EDGE_FLAG_CONCAVE = 4;

// Convexity answers of JQP_EDGE_ask_convexity.
inline constexpr int JQ_EDGE_CONVEXITY_UNKNOWN = 0;
inline constexpr int JQ_EDGE_CONVEXITY_CONVEX = 1;
inline constexpr int JQ_EDGE_CONVEXITY_CONCAVE = 2;
inline constexpr int JQ_EDGE_CONVEXITY_SMOOTH = 3;

// Edge types of JQ_EDGE_ask_type: the stand-in's edges are straight.
inline constexpr int JQ_EDGE_TYPE_LINEAR = 3001;

// Kernel edge queries (kernel tags in and out; lists from the host allocator,
// freed with JQ_MEMORY_free; JQ_ERR_* for a tag that is no kernel edge).
// The edge's end vertices, at most two.
int JQ_EDGE_ask_vertices(tag_t edge, int* n_vertices, tag_t** vertices);
int JQ_EDGE_ask_type(tag_t edge, int* type);// The positions (kernel units) of a kernel edge's start and end vertex.
// 0, or JQ_ERR_* for no kernel edge, 1 for an edge without two vertices.
int KI_ougeef(tag_t edge, double start[3], double end[3]);
// Both ends of a kernel edge with the tangents there (unit vectors along
// the edge's sense; the stand-in's edges run straight between their
// vertices), kernel units. 0, or JQ_ERR_* for no kernel edge, 1 for an
// edge without two vertices or a null argument (nothing written).
int JQ_EDGE_find_end_tangents(tag_t edge, double start[3], double start_tangent[3], double end[3],
                              double end_tangent[3]);
// The distance from a point to a kernel edge, face or body and the nearest
// point on it: an edge is the straight piece between its vertices, a planar
// face its plane, any other face its midpoint, a body the nearest of its
// faces and edges. 0, or JQ_ERR_* for no such kernel entity, 1 for a null
// argument (nothing written).
int JQ_TOPOL_range_vector(tag_t topol, const double point[3], double* distance, double nearest[3]);

int JQP_EDGE_ask_convexity(tag_t edge, int* convexity);
// The edges that continue `edge` tangentially (G1) through its vertices,
// transitively, without the edge itself; `angle_tolerance` in radians.
// `flag` 1 walks both ways (the only way the stand-in walks).
int JQ_EDGE_find_g1_edges(tag_t edge, double angle_tolerance, int flag, int* n_edges, tag_t** edges);
// Kernel vertex queries. The vertex's kernel point (a kernel entity of its
// own, the same tag each time), the point's coordinates in kernel units
// (qxsfac), the vertex's precision (kernel units), and the edges meeting at
// the vertex with the orientation of each there: 1 when the edge runs into
// the vertex (it ends there), 0 when it starts there.
inline constexpr double JQ_VERTEX_PRECISION = 1e-6;
int JQ_VERTEX_ask_point(tag_t vertex, tag_t* point);
int JQ_POINT_ask(tag_t point, double coordinates[3]);
// The classic form of JQ_POINT_ask: a kernel point's coordinates (kernel
// units). 0, or JQ_ERR_NOT_AN_ENTITY.
int KI_outpoi(tag_t point, double coordinates[3]);
// The kernel's check of a body: the number of faults it finds goes to
// *faults (the stand-in's bodies have none unless a test programs the call).
// 0, or JQ_ERR_NOT_AN_ENTITY for a null output.
int KI_chcken(tag_t body, int* faults);
int JQ_VERTEX_ask_precision(tag_t vertex, double* precision);
int JQ_VERTEX_ask_oriented_edges(tag_t vertex, int* n_edges, tag_t** edges, int** orientations);
// The edge's fins: one per face the edge bounds, in the order of
// JQ_EDGE_ask_faces (an edge on the rim of a sheet has one). A fin is a
// kernel entity of its own, the same tag each time it is asked.
int JQ_EDGE_ask_fins(tag_t edge, int* n_fins, tag_t** fins);
// The fins of a face's loop: for its outer loop, the face's fin on each of
// its edges in the face's edge order; a hole's loop has none.
// JQ_ERR_NOT_AN_ENTITY for no loop of a face.
int JQ_LOOP_ask_fins(tag_t loop, int* n_fins, tag_t** fins);
// The kernel edge a fin lies on; JQ_ERR_NOT_AN_ENTITY for no fin.
int JQ_FIN_ask_edge(tag_t fin, tag_t* edge);

namespace hx::topology {

// A sheet of rows x cols unit squares in the XY plane; face (r, c) is the
// body's face r * cols + c, with its midpoint at (c + 0.5, r + 0.5, 0).
// Neighbouring faces share one edge; edges meet at the grid's vertices.
tag_t create_grid(tag_t part, int rows, int cols);
// A unit cube: faces bottom, top, front (y 0), back, left (x 0), right;
// twelve edges, each on two faces; the top face's edges are its 4 edges.
tag_t create_block(tag_t part);

// Kernel tags of an edge's end vertices (none for an edge of a chain body).
std::vector<tag_t> edge_vertices(tag_t edge);
// The position of a kernel vertex of a grid or block; false for another tag.
bool vertex_point(tag_t vertex, double point[3]);
// The positions of a host edge's start and end vertices; false when it has none.
bool edge_ends(tag_t edge, double start[3], double end[3]);
bool set_edge_flags(tag_t edge, int flags);  // false for no edge
int edge_flags(tag_t edge);
bool set_face_blend(tag_t face, bool blend);  // false for no face
bool face_is_blend(tag_t face);

// A body's vertex -> edges index, built once per walk so walks stay linear.
class VertexIndex {
public:
    explicit VertexIndex(tag_t body);
    // The body's edges (host tags) meeting at the vertex, without `except`.
    std::vector<tag_t> edges_at(tag_t vertex, tag_t except) const;

private:
    std::vector<std::pair<tag_t, tag_t>> pairs_;  // (vertex, edge), sorted
};

// The tangent-continuous edges reached from `edge` (host tags; the edge
// first), walking through vertices to edges flagged tangent; the walk does
// not go past `stop` (NULL_TAG: no stop).
std::vector<tag_t> tangent_edges(tag_t edge, tag_t stop);

}  // namespace hx::topology
