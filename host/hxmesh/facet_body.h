// Facet bodies of the part model: entities of type 139 whose mesh (vertices
// in kernel units, triangles as vertex index triples) lives here. A facet
// body keeps its definition (the feature that made it, 0 for a stand-alone
// body), whether it is a native host facet body, and the count its
// body-modelling interface reports; layer, surface-analysis flag and colour
// are the entity display state every entity has. Creating, copying,
// deleting and changing the mesh of a facet body are undoable.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "hxcore/types.h"
#include "hxmath/point3.h"

inline constexpr int RM_facet_topology_type = 139;
// Subtypes of facet topology the facet tools take.
inline constexpr int FACET_SUBTYPE_BODY = 0;
inline constexpr int FACET_SUBTYPE_MODELED = 3;

// Error codes of the facet services.
inline constexpr int FACET_ERR_NO_BODY = 1390001;           // not a facet body
inline constexpr int FACET_ERR_BAD_INDEX = 1390002;         // a triangle index outside the vertex array
inline constexpr int FACET_ERR_DEGENERATE_POLYGON = 1390003;  // under 3 points, no area or no direction
inline constexpr int FACET_ERR_BAD_MESH_FILE = 1390004;     // a mesh file that cannot be read
inline constexpr int FACET_ERR_NOT_STANDALONE = 1390005;    // a body with a definition
inline constexpr int FACET_ERR_EMPTY_MESH = 1390006;        // no vertices or no triangles
inline constexpr int FACET_ERR_NO_MEMORY = 1390007;         // the host allocator refused a block

// Data classes of a facet model: how its vertices are stored.
inline constexpr int FACET_DATA_FLOAT = 1;
inline constexpr int FACET_DATA_DOUBLE = 2;
inline constexpr int FACET_DATA_SEGMENTED_FLOAT = 3;
inline constexpr int FACET_DATA_SEGMENTED_DOUBLE = 4;

namespace hx::facet {

using Point = Norvik::Math::Point3;
using Triangle = std::array<int, 3>;

struct Mesh {
    std::vector<Point> vertices;  // kernel units
    std::vector<Triangle> triangles;
};

struct FacetBody {
    tag_t tag = NULL_TAG;
    Mesh mesh;
    tag_t definition = NULL_TAG;  // the defining feature; 0 for a stand-alone body
    bool native = false;          // a native host facet body
    int modeling_ops = 0;         // what the body-modelling interface answers
    int topology_form = 1;        // the facet topology's form (1: an ordinary facet body)
    int data_class = FACET_DATA_DOUBLE;  // its facet model's data class
};

// A mesh as a fixture or a file gives it: vertices in model units.
struct MeshSpec {
    std::vector<Point> vertices;
    std::vector<Triangle> triangles;
};

// Fixtures: a closed tetrahedron; a strip of two triangles (a unit square);
// a sheet of rows x cols vertices one unit apart, two triangles per cell.
MeshSpec tetra();
MeshSpec strip();
MeshSpec grid(int rows, int cols);

// Reads a text mesh file of the session's file system: lines `v X Y Z` and
// `f I J K` (vertex indices from 0), `#` comments and blank lines. 0, or
// FACET_ERR_BAD_MESH_FILE with *error naming the file, line and fault.
int read_mesh_file(const std::string& name, MeshSpec* spec, std::string* error);

// Checks the mesh: 0, FACET_ERR_EMPTY_MESH, or FACET_ERR_BAD_INDEX with
// *error naming the triangle and the index.
int check_mesh(const MeshSpec& spec, std::string* error);

// A facet body of the part from a mesh in model units (stored in kernel
// units). Undoable. 0 and *body, or the check's code with nothing made.
int create_body(tag_t part, int subtype, const MeshSpec& spec, tag_t* body, std::string* error = nullptr);
// A facet body of the part from a mesh already in kernel units (the pieces
// the facet tools make). Undoable; event `facet.created` {tag, triangles}.
tag_t create_from_kernel_mesh(tag_t part, int subtype, Mesh mesh);

// The live facet body, null when the tag is none or deleted.
const FacetBody* find(tag_t body);
// Replaces the body's mesh (undoable); false for no facet body.
bool set_mesh(tag_t body, Mesh mesh);
bool set_definition(tag_t body, tag_t definition);
bool set_native(tag_t body, bool native);
bool set_modeling_ops(tag_t body, int count);
bool set_topology_form(tag_t body, int form);
bool set_data_class(tag_t body, int data_class);

// The key of the edge between two vertices, the same in either direction.
std::uint64_t edge_key(int a, int b);

// The open edges of a mesh: edges that bound one triangle only, each as its
// two vertex indices in the triangle's order and that triangle, by triangle
// and first vertex. Linear in the number of triangles (the edges' uses
// sorted by their lower vertex).
struct OpenEdge {
    int first, second, triangle;
};
std::vector<OpenEdge> open_edges(const Mesh& mesh);
// The same, found with a hash of every edge: slower, and what the tests
// compare open_edges with.
std::vector<OpenEdge> open_edges_by_hash(const Mesh& mesh);
// The open edges joined into loops, each a list of vertex indices.
std::vector<std::vector<int>> open_edge_loops(const Mesh& mesh);

// The script raises the host's abort flag once `n` more facet bodies were
// made (copies, pieces); 0 switches it off.
void abort_after(int n);

}  // namespace hx::facet

// Host facet queries. Lengths and positions are in the body's model units
// unless a call says otherwise.
// The defining feature of a facet object, 0 for a stand-alone one or no body.
tag_t FACET_ask_definition(tag_t facet);
// Copies colour, translucency and font of one facet body onto another.
// 0 or FACET_ERR_NO_BODY.
int FACET_copy_display_props(tag_t from, tag_t to);
// 0 or FACET_ERR_NO_BODY.
int FACET_ask_number_of_facets(tag_t body, int* n_facets);
// The open-edge loops: *n_loops, per loop its vertex count, and the vertex
// indices of all loops one after another (host blocks the caller frees with
// SM_free; null with no loop). 0 or FACET_ERR_NO_BODY.
int FACET_ask_open_edges(tag_t body, int* n_loops, int** loop_sizes, int** vertices);
// Measures the body's distinct edges (kernel units): with no vertex indices
// all of them, else those whose two ends are both among the indices.
// *edge_count and *length_sum. 0, FACET_ERR_NO_BODY, FACET_ERR_EMPTY_MESH,
// or FACET_ERR_BAD_INDEX for an index outside the vertices (nothing
// measured).
int FACET_ask_average_edge_length(tag_t body, int n_indices, const int* indices, int* edge_count, double* length_sum);
// The body's facet topology and its data, as the facet tools set them up
// (records the host keeps for the body; null for no facet body). 0 or
// FACET_ERR_NO_BODY.
struct FACET_topology_s {
    tag_t body;
};
struct FACET_topology_data_s {
    int n_vertices;
    int n_facets;
};
struct FACET_model_s {
    tag_t body;
};
int FACET_setup_topology_data(tag_t body, FACET_topology_s** topology, FACET_topology_data_s** data);
// The facet model of a topology: 0, or FACET_ERR_NO_BODY (*model null).
int FACET_ask_model_of_topol(const FACET_topology_s* topology, FACET_model_s** model);
// The model's data class (FACET_DATA_*): 0, or FACET_ERR_NO_BODY.
int FACET_ask_model_of_rm_model(const FACET_model_s* model, int* data_class);
// The form of the body's facet topology (1 an ordinary facet body). 0 or
// FACET_ERR_NO_BODY.
int FACET_ask_topology_form(tag_t body, int* form);
// The facet edit array extension: how many facets a facet body made by the
// facet tools may take at once (a session-wide setting, 0 at start).
int FACET_ask_edit_array_extension(int* extension);
int FACET_set_edit_array_extension(int extension);
// A stand-alone copy of the facet body in its part (undoable); 0 for no body.
tag_t FACET_copy_facet_body(tag_t body);
// Exchanges the meshes of two stand-alone facet bodies; both keep their
// tags and everything else (undoable). 0, FACET_ERR_NO_BODY or
// FACET_ERR_NOT_STANDALONE.
int FACET_swap_standalone_topology_data(tag_t first, tag_t second);
// Whether the object is a native host facet body.
logical FACET_is_jz_body(tag_t body);
// The eight corners of the body's box (x fastest, then y, then z), in
// kernel units; an occurrence of a facet body answers its prototype's box. 0 or FACET_ERR_NO_BODY.
int BBOX_ask_corners(tag_t body, double corners[24]);

namespace Norvik::Facet::Pelm {
// The body-modelling operations of facet objects.
// Its first operation is the count; the host owns the interface, so it is
// never deleted through it.
class IBodyModelingOps {
public:
    // The count of body-modelling operations the object carries.
    virtual int AskModelingOperationCount(tag_t object) const = 0;
    static IBodyModelingOps* GetBodyModelingOps();

protected:
    ~IBodyModelingOps() = default;
};
}  // namespace Norvik::Facet::Pelm
