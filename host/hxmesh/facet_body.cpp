/*
 * Keeps the facet bodies in a table from tag to mesh and attributes, with the functions that make,
 * check, search and change them and the public calls on top. Bodies are made in
 * create_from_kernel_mesh; create_body checks the indices and scales to kernel units before it,
 * while direct callers must bring both in order themselves. Edits of a stored body go through
 * change, which hands them to the logged table. The public calls record themselves first and
 * return a programmed answer before looking at the table. Table, topology records, abort countdown
 * and edit setting share one FacetState, emptied by a registrar.
 */
#include "hxmesh/facet_body.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <sstream>
#include <unordered_map>
#include <utility>
#include <vector>

#include "hxassemblyref/occ.h"
#include "hxcore/file_root.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "hxmath/math_records.h"
#include "hxpartdoc/part.h"
#include "hxsystem/abort.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace hx::facet {

namespace {

struct FacetState {
    hx::model::LoggedTable<FacetBody> bodies;
    int abort_countdown = 0;  // 0: the script raises no abort
    int edit_array_extension = 0;
    // The topology records handed out per body; a std::map keeps their
    // addresses while others are added.
    struct Records {
        FACET_topology_s topology{};
        FACET_topology_data_s data{};
        FACET_model_s model{};
    };
    // An entry appears when records_of is first asked for a tag and stays until the reset, so
    // pointers handed to callers hold until then, even when the body's mesh is replaced.
    std::map<tag_t, Records> records;
};

// A function-local static is built on first use, so it is ready even if another static's
// initializer asks for it.
FacetState& facet_state() {
    static FacetState s;
    return s;
}

// Takes the state back to a fresh start. A field added to FacetState needs its line here, or its
// value carries over. Clearing the records ends the life of the pointers that
// FACET_setup_topology_data gave out.
const hx::StateRegistrar reset_facets{"facet bodies", [] {
    facet_state().bodies.clear();
    facet_state().abort_countdown = 0;
    facet_state().edit_array_extension = 0;
    facet_state().records.clear();
}};


void count_body_made() {
    // The request is raised on the step from 1 to 0: after abort_after(2) the first body passes
    // and the second raises it. At 0 the first test fails, so it is raised once per abort_after.
    if (facet_state().abort_countdown > 0 && --facet_state().abort_countdown == 0) hx::abort::request();
}

}  // namespace

// Puts the lower index into the high half, so an edge has one key in both directions: (7, 3) and
// (3, 7) both give 3 * 2^32 + 7. The step through 32-bit unsigned keeps the sign of a negative
// index from spilling into the other half.
std::uint64_t edge_key(int a, int b) {
    const auto lo = static_cast<std::uint32_t>(std::min(a, b)), hi = static_cast<std::uint32_t>(std::max(a, b));
    return (static_cast<std::uint64_t>(lo) << 32) | hi;
}

// A closed body: each edge is used by two triangles in opposite directions, so it has no open
// edges. The winding turns the normals outward.
MeshSpec tetra() {
    return {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {0, 3, 2}}};
}

// A unit square of two triangles that share the diagonal 0-2. Its four sides are open and form the
// single loop 0, 1, 2, 3.
MeshSpec strip() { return {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 2, 3}}}; }

// Lays the vertices row by row at unit spacing in the plane z = 0. Fewer than two rows or two
// columns give no triangles, and create_body refuses such a spec as empty.
MeshSpec grid(int rows, int cols) {
    MeshSpec spec;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) spec.vertices.push_back({double(c), double(r), 0});
    for (int r = 0; r + 1 < rows; ++r)
        for (int c = 0; c + 1 < cols; ++c) {
            // The cell's lower left vertex; the one above it is cols further on. In grid(2, 3) the
            // first cell has v = 0 and gives triangles (0, 1, 4) and (0, 4, 3).
            const int v = r * cols + c;
            spec.triangles.push_back({v, v + 1, v + cols + 1});
            spec.triangles.push_back({v, v + cols + 1, v + cols});
        }
    return spec;
}

// Builds the mesh in a local and moves it into *spec only once the whole file has passed, so a
// failure leaves the caller's spec alone. Whatever the reason, the code is
// FACET_ERR_BAD_MESH_FILE; the text in error tells the cases apart.
int read_mesh_file(const std::string& name, MeshSpec* spec, std::string* error) {
    const auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return FACET_ERR_BAD_MESH_FILE;
    };
    std::string path;
    std::vector<std::string> lines;
    if (hx::files::resolve(name.c_str(), &path) != 0 || !hx::files::read_lines(path, &lines))
        return fail("mesh file \"" + name + "\" cannot be read");
    MeshSpec read;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::istringstream in(lines[i]);
        std::string kind;
        // Blank lines and comments are skipped but still counted, so the line number in a message
        // matches the file. A successful read gives at least one character, so kind[0] exists.
        if (!(in >> kind) || kind[0] == '#') continue;
        const std::string where = name + ":" + std::to_string(i + 1) + ": ";
        std::string rest;
        if (kind == "v") {
            Point p;
            // The attempt to read one more word has to fail: "v 1 2 3 4" is refused instead of
            // being cut to three numbers.
            if (!(in >> p.x >> p.y >> p.z) || (in >> rest) || !std::isfinite(p.x) || !std::isfinite(p.y) ||
                !std::isfinite(p.z))
                return fail(where + "expected v X Y Z");
            read.vertices.push_back(p);
        } else if (kind == "f") {
            Triangle t;
            // Indices count from 0. Their range is not checked yet, because the vertices they name
            // may come further down the file; check_mesh does it once everything is read.
            if (!(in >> t[0] >> t[1] >> t[2]) || (in >> rest)) return fail(where + "expected f I J K");
            read.triangles.push_back(t);
        } else {
            return fail(where + "unknown line kind \"" + kind + "\"");
        }
    }
    std::string why;
    if (check_mesh(read, &why) != 0) return fail(name + ": " + why);
    *spec = std::move(read);
    return 0;
}

// Stops at the first offence, which is the one error describes. Vertices that no triangle uses and
// triangles that name a vertex twice are let through.
int check_mesh(const MeshSpec& spec, std::string* error) {
    if (spec.vertices.empty() || spec.triangles.empty()) {
        if (error) *error = "a facet body needs vertices and triangles";
        return FACET_ERR_EMPTY_MESH;
    }
    const int n = static_cast<int>(spec.vertices.size());
    for (std::size_t t = 0; t < spec.triangles.size(); ++t)
        for (int v : spec.triangles[t])
            if (v < 0 || v >= n) {
                if (error)
                    *error = "triangle " + std::to_string(t) + " has vertex index " + std::to_string(v) +
                             " outside the " + std::to_string(n) + " vertices";
                return FACET_ERR_BAD_INDEX;
            }
    return 0;
}

int create_body(tag_t part, int subtype, const MeshSpec& spec, tag_t* body, std::string* error) {
    // Checked before anything is made, so a refused spec leaves no entity behind and *body
    // untouched.
    if (int code = check_mesh(spec, error); code != 0) return code;
    Mesh mesh;
    mesh.triangles = spec.triangles;
    const double s = qxsfac.part_to_kernel;
    // The spec is in part units, the stored mesh in kernel units.
    for (const Point& p : spec.vertices) mesh.vertices.push_back({p.x * s, p.y * s, p.z * s});
    tag_t made = create_from_kernel_mesh(part, subtype, std::move(mesh));
    if (body) *body = made;
    return 0;
}

tag_t create_from_kernel_mesh(tag_t part, int subtype, Mesh mesh) {
    FacetBody row;
    // The entity comes first because its tag is the key of the row.
    row.tag = hx::entity::create_object(part, RM_facet_topology_type, subtype);
    const tag_t tag = row.tag;
    // Taken before the mesh is moved away, since the event below reports it.
    const std::size_t n = mesh.triangles.size();
    row.mesh = std::move(mesh);
    facet_state().bodies.put(tag, std::move(row), "facet body created");
    hx::journal().add_event("facet.created", {std::to_string(tag), std::to_string(n)});
    // Comes last, so that the body is complete and logged when the abort is requested. The tag is
    // returned all the same.
    count_body_made();
    return tag;
}

const FacetBody* find(tag_t body) {
    const hx::entity::Entity* e = hx::entity::find(body);
    // The entity is asked before the table, so a row whose entity is gone or has another type is
    // not handed out.
    if (e == nullptr || e->type != RM_facet_topology_type) return nullptr;
    return facet_state().bodies.find(body);
}

namespace {
bool change(tag_t body, const char* what, const std::function<void(FacetBody&)>& edit) {
    // The same test as for readers: a tag that find does not know answers false, and the edit is
    // neither run nor logged.
    if (find(body) == nullptr) return false;
    return facet_state().bodies.change(body, edit, what);
}
}  // namespace

bool set_mesh(tag_t body, Mesh mesh) {
    // The lambda holds the mesh by reference and moves it out, so it relies on the edit running
    // once and before set_mesh returns.
    return change(body, "facet mesh", [&mesh](FacetBody& b) { b.mesh = std::move(mesh); });
}
bool set_definition(tag_t body, tag_t definition) {
    return change(body, "facet definition", [definition](FacetBody& b) { b.definition = definition; });
}
bool set_native(tag_t body, bool native) {
    return change(body, "facet native", [native](FacetBody& b) { b.native = native; });
}
bool set_modeling_ops(tag_t body, int count) {
    return change(body, "facet modelling ops", [count](FacetBody& b) { b.modeling_ops = count; });
}
bool set_topology_form(tag_t body, int form) {
    return change(body, "facet topology form", [form](FacetBody& b) { b.topology_form = form; });
}
bool set_data_class(tag_t body, int data_class) {
    return change(body, "facet data class", [data_class](FacetBody& b) { b.data_class = data_class; });
}

namespace {

// Sorts by triangle and then by start vertex, which gives both edge finders the same order. The
// place within the triangle does not count: a lone triangle (2, 0, 1) lists its edges as 0-1, 1-2,
// 2-0.
bool by_triangle(const OpenEdge& x, const OpenEdge& y) {
    return x.triangle != y.triangle ? x.triangle < y.triangle : x.first < y.first;
}

}  // namespace

std::vector<OpenEdge> open_edges_by_hash(const Mesh& mesh) {
    // Each edge counted once per triangle that uses it; the open ones are
    // those used once, kept in the order their triangle lists them.
    struct Use {
        int count = 0;
        OpenEdge first{};
    };
    std::unordered_map<std::uint64_t, Use> uses;
    uses.reserve(mesh.triangles.size() * 2);
    for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
        const Triangle& tri = mesh.triangles[t];
        for (int k = 0; k < 3; ++k) {
            const int a = tri[k], b = tri[(k + 1) % 3];
            Use& u = uses[edge_key(a, b)];
            // Keeps the direction a to b of the first use, which the key has lost. The loops need
            // it, and an edge used once has no other use to confuse it with.
            if (u.count++ == 0) u.first = {a, b, static_cast<int>(t)};
        }
    }
    std::vector<OpenEdge> out;
    for (const auto& [key, u] : uses)
        if (u.count == 1) out.push_back(u.first);
    // A hash map has no fixed order of iteration; without the sort the result could differ between
    // libraries.
    std::sort(out.begin(), out.end(), by_triangle);
    return out;
}

// The same edges as the hash finds, without a node per edge: every use of
// an edge is filed under its lower vertex (a counting sort), so the uses of
// one edge meet in the short list of that vertex. An open edge has one use,
// the one the hash keeps. Meshes with a negative index or indices far
// beyond their size go to the hash.
std::vector<OpenEdge> open_edges(const Mesh& mesh) {
    const std::size_t n_uses = mesh.triangles.size() * 3;
    int highest = -1;
    for (const Triangle& tri : mesh.triangles)
        for (int v : tri) {
            if (v < 0) return open_edges_by_hash(mesh);
            highest = std::max(highest, v);
        }
    const std::size_t n_vertices = static_cast<std::size_t>(highest) + 1;  // 0 for no triangles
    // Keeps the start array in proportion to the mesh. One triangle (0, 1, 1000000) over 3
    // vertices has a limit of 2 * (3 + 3) + 16 = 28, so it goes to the hash instead of allocating
    // a million entries.
    if (n_vertices > 2 * (mesh.vertices.size() + n_uses) + 16) return open_edges_by_hash(mesh);

    std::vector<std::size_t> start(n_vertices + 1, 0);
    // Counts go one slot ahead, so that after the running sum start[v] to start[v + 1] bounds the
    // uses filed under v. Triangle (0, 1, 2) has the lower vertices 0, 1, 0: start becomes 0, 2,
    // 1, 0 and sums to 0, 2, 3, 3.
    for (const Triangle& tri : mesh.triangles)
        for (int k = 0; k < 3; ++k) ++start[static_cast<std::size_t>(std::min(tri[k], tri[(k + 1) % 3])) + 1];
    for (std::size_t v = 0; v < n_vertices; ++v) start[v + 1] += start[v];
    // (higher vertex, use = 3 x triangle + the edge's place in it)
    std::vector<std::pair<int, std::size_t>> filed(n_uses);
    // A copy that moves forward as uses are filed; start itself has to stay whole for the ranges
    // read further down.
    std::vector<std::size_t> next(start.begin(), start.end() - 1);
    for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
        const Triangle& tri = mesh.triangles[t];
        for (int k = 0; k < 3; ++k) {
            const int a = tri[k], b = tri[(k + 1) % 3];
            // One number packs triangle and edge: use 7 is edge 1 of triangle 2, and take_open
            // splits it again with / 3 and % 3.
            filed[next[static_cast<std::size_t>(std::min(a, b))]++] = {std::max(a, b), 3 * t + static_cast<std::size_t>(k)};
        }
    }
    std::vector<OpenEdge> out;
    const auto take_open = [&](std::size_t use) {
        const std::size_t t = use / 3;
        const int k = static_cast<int>(use % 3);
        const Triangle& tri = mesh.triangles[t];
        // The ends are read back from the triangle, because the filed pair no longer tells in
        // which direction the edge ran.
        out.push_back({tri[k], tri[(k + 1) % 3], static_cast<int>(t)});
    };
    for (std::size_t v = 0; v < n_vertices; ++v) {
        const auto first = filed.begin() + static_cast<std::ptrdiff_t>(start[v]);
        const auto last = filed.begin() + static_cast<std::ptrdiff_t>(start[v + 1]);
        // A vertex has a few edges; one that many triangles share (a fan's
        // hub) has its uses sorted to keep the work n log n.
        if (last - first <= 16) {
            // Compares each use with the whole range, at most 16 * 16 = 256 comparisons, and so
            // avoids a sort for ordinary vertices.
            for (auto it = first; it != last; ++it)
                if (std::count_if(first, last, [&](const auto& use) { return use.first == it->first; }) == 1) take_open(it->second);
            continue;
        }
        // Sorting brings the uses with the same higher vertex together, so each run is one edge
        // and a run of length one is open.
        std::sort(first, last);
        for (auto it = first; it != last;) {
            auto end = it + 1;
            while (end != last && end->first == it->first) ++end;
            if (end - it == 1) take_open(it->second);
            it = end;
        }
    }
    // The edges were found by lower vertex; this brings them into the order the hash version
    // gives.
    std::sort(out.begin(), out.end(), by_triangle);
    return out;
}

// Chains open edges end to start. A loop lists the start vertex of each edge, without repeating
// the first one at the end. Loops that touch at a vertex can join: the triangles (0, 1, 2) and (0,
// 3, 4) give the one loop 0, 1, 2, 0, 3, 4.
std::vector<std::vector<int>> open_edge_loops(const Mesh& mesh) {
    std::vector<OpenEdge> edges = open_edges(mesh);
    std::unordered_multimap<int, std::size_t> from;  // start vertex -> edge
    for (std::size_t i = 0; i < edges.size(); ++i) from.emplace(edges[i].first, i);
    std::vector<bool> used(edges.size(), false);
    std::vector<std::vector<int>> loops;
    // Each unused edge starts a new loop, so every open edge ends up in exactly one of them.
    for (std::size_t start = 0; start < edges.size(); ++start) {
        if (used[start]) continue;
        std::vector<int> loop;
        std::size_t at = start;
        while (!used[at]) {
            used[at] = true;
            loop.push_back(edges[at].first);
            const int next_vertex = edges[at].second;
            auto [lo, hi] = from.equal_range(next_vertex);
            // Finds an unused edge that starts where the last one ended. A closed loop stops here
            // too, because its first edge is marked used by the time the chain returns to it.
            auto it = std::find_if(lo, hi, [&](const auto& kv) { return !used[kv.second]; });
            if (it == hi) break;  // an open chain (a non-manifold boundary) ends the loop
            at = it->second;
        }
        loops.push_back(std::move(loop));
    }
    return loops;
}

// Zero or a negative number switches the countdown off.
void abort_after(int n) { facet_state().abort_countdown = std::max(0, n); }

namespace {
// What the topology and model calls hand out and the session-wide setting.
FacetState::Records& records_of(tag_t body) { return facet_state().records[body]; }
int edit_array_extension() { return facet_state().edit_array_extension; }
void set_edit_array_extension_setting(int extension) { facet_state().edit_array_extension = extension; }
}  // namespace

}  // namespace hx::facet

namespace {

// Copies the values into a block from SM_alloc, to be released with SM_free. Null means either an
// empty vector or a failed allocation, so a caller has to check for emptiness to tell them apart.
// The block is raw memory, so T has to be a plain type such as int.
template <typename T>
T* host_block(const std::vector<T>& values) {
    if (values.empty()) return nullptr;
    auto* block = static_cast<T*>(SM_alloc(values.size() * sizeof(T)));
    if (block != nullptr) std::copy(values.begin(), values.end(), block);
    return block;
}

class BodyModelingOps final : public Norvik::Facet::Pelm::IBodyModelingOps {
public:
    int AskModelingOperationCount(tag_t object) const override {
        hx::HostCall call(HX_CALL_SITE("Norvik::Facet::Pelm::IBodyModelingOps::AskModelingOperationCount"), object);
        if (call.programmed()) return call.result<int>();
        const hx::facet::FacetBody* b = hx::facet::find(object);
        // An unknown tag answers 0, just as a body without modelling operations does.
        return b ? b->modeling_ops : 0;
    }
};

}  // namespace

tag_t FACET_ask_definition(tag_t facet) {
    hx::HostCall call(HX_CALL_SITE(__func__), facet);
    if (call.programmed()) return call.result<tag_t>();
    const hx::facet::FacetBody* b = hx::facet::find(facet);
    return b ? b->definition : NULL_TAG;
}

int FACET_copy_display_props(tag_t from, tag_t to) {
    hx::HostCall call(HX_CALL_SITE(__func__), from, to);
    if (call.programmed()) return call.result<int>();
    if (hx::facet::find(from) == nullptr || hx::facet::find(to) == nullptr) return FACET_ERR_NO_BODY;
    // A copy taken before the change, so the edit reads settled values even when both tags are the
    // same. Display fields other than the three below keep the target's values.
    const hx::display::EntityDisplay source = hx::display::state_of(from);
    hx::display::change(to, "facet display properties", [&source](hx::display::EntityDisplay& d) {
        d.color = source.color;
        d.font = source.font;
        d.translucency = source.translucency;
    });
    return 0;
}

int FACET_ask_number_of_facets(tag_t body, int* n_facets) {
    hx::HostCall call(HX_CALL_SITE(__func__), body, n_facets);
    if (call.programmed()) return call.result<int>();
    const hx::facet::FacetBody* b = hx::facet::find(body);
    if (b == nullptr) return FACET_ERR_NO_BODY;
    if (n_facets) *n_facets = static_cast<int>(b->mesh.triangles.size());
    return 0;
}

// Hands out the loops as two blocks, the sizes and then the vertices of all loops in a row: with
// sizes 4 and 3, the second loop starts at vertices[4]. On success the blocks belong to the
// caller.
int FACET_ask_open_edges(tag_t body, int* n_loops, int** loop_sizes, int** vertices) {
    hx::HostCall call(HX_CALL_SITE(__func__), body, n_loops, loop_sizes, vertices);
    if (call.programmed()) return call.result<int>();
    // Cleared before the lookup, so that an error leaves zero and nulls behind. A programmed
    // answer has returned by now and leaves the outputs alone.
    if (n_loops) *n_loops = 0;
    if (loop_sizes) *loop_sizes = nullptr;
    if (vertices) *vertices = nullptr;
    const hx::facet::FacetBody* b = hx::facet::find(body);
    if (b == nullptr) return FACET_ERR_NO_BODY;
    std::vector<int> sizes, all;
    for (const auto& loop : hx::facet::open_edge_loops(b->mesh)) {
        sizes.push_back(static_cast<int>(loop.size()));
        all.insert(all.end(), loop.begin(), loop.end());
    }
    int* size_block = host_block(sizes);
    int* vertex_block = host_block(all);
    // Null beside a non-empty vector means the allocation failed. Both blocks are released, since
    // one of them may have succeeded.
    if ((!sizes.empty() && size_block == nullptr) || (!all.empty() && vertex_block == nullptr)) {
        SM_free(size_block);
        SM_free(vertex_block);
        return FACET_ERR_NO_MEMORY;
    }
    if (n_loops) *n_loops = static_cast<int>(sizes.size());
    // A block for which the caller passed no output would have no owner, so it is freed here.
    if (loop_sizes) *loop_sizes = size_block; else SM_free(size_block);
    if (vertices) *vertices = vertex_block; else SM_free(vertex_block);
    return 0;
}

// Gives the number of edges and the sum of their lengths and leaves the division to the caller.
// The count can be 0 with answer 0, for instance with a single vertex listed, so it has to be
// checked before dividing.
int FACET_ask_average_edge_length(tag_t body, int n_indices, const int* indices, int* edge_count, double* length_sum) {
    hx::HostCall call(HX_CALL_SITE(__func__), body, n_indices, indices, edge_count, length_sum);
    if (edge_count) *edge_count = 0;
    if (length_sum) *length_sum = 0;
    if (call.programmed()) return call.result<int>();
    const hx::facet::FacetBody* b = hx::facet::find(body);
    if (b == nullptr) return FACET_ERR_NO_BODY;
    if (b->mesh.triangles.empty()) return FACET_ERR_EMPTY_MESH;
    const std::size_t n_vertices = b->mesh.vertices.size();
    // With n_indices of zero or less the whole mesh is chosen; otherwise just the vertices listed
    // below.
    std::vector<bool> chosen(n_vertices, n_indices <= 0);
    for (int i = 0; i < n_indices; ++i) {
        // One bad index refuses the whole call, with both outputs still 0.
        if (indices == nullptr || indices[i] < 0 || static_cast<std::size_t>(indices[i]) >= n_vertices)
            return FACET_ERR_BAD_INDEX;
        chosen[static_cast<std::size_t>(indices[i])] = true;
    }
    std::unordered_map<std::uint64_t, double> edges;
    for (const auto& tri : b->mesh.triangles)
        for (int k = 0; k < 3; ++k) {
            const int a = tri[k], c = tri[(k + 1) % 3];
            // An edge counts only when both of its ends are chosen.
            if (!chosen[a] || !chosen[c]) continue;
            const auto& p = b->mesh.vertices[a];
            const auto& q = b->mesh.vertices[c];
            // Filed by edge, so a side shared by two triangles is written twice with the same
            // length but counted once: strip() has 5 edges, four sides and the diagonal, although
            // its triangles list 6.
            edges[hx::facet::edge_key(a, c)] =
                std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) + (p.z - q.z) * (p.z - q.z));
        }
    double sum = 0;
    for (const auto& [key, len] : edges) sum += len;
    if (edge_count) *edge_count = static_cast<int>(edges.size());
    if (length_sum) *length_sum = sum;
    return 0;
}

int FACET_setup_topology_data(tag_t body, FACET_topology_s** topology, FACET_topology_data_s** data) {
    hx::HostCall call(HX_CALL_SITE(__func__), body, topology, data);
    if (topology) *topology = nullptr;
    if (data) *data = nullptr;
    if (call.programmed()) return call.result<int>();
    const hx::facet::FacetBody* b = hx::facet::find(body);
    if (b == nullptr) return FACET_ERR_NO_BODY;
    auto& r = hx::facet::records_of(body);
    r.topology.body = body;
    // The counts are those of this moment. They do not follow a later change of the mesh until
    // this is called again, which refills the same record and so shows through pointers given out
    // before.
    r.data = {static_cast<int>(b->mesh.vertices.size()), static_cast<int>(b->mesh.triangles.size())};
    r.model.body = body;
    if (topology) *topology = &r.topology;
    if (data) *data = &r.data;
    return 0;
}

int FACET_ask_model_of_topol(const FACET_topology_s* topology, FACET_model_s** model) {
    hx::HostCall call(HX_CALL_SITE(__func__), topology, model);
    if (model) *model = nullptr;
    if (call.programmed()) return call.result<int>();
    if (topology == nullptr || hx::facet::find(topology->body) == nullptr) return FACET_ERR_NO_BODY;
    // The model's body was filled in by FACET_setup_topology_data, so that call has to come first
    // for the body.
    if (model) *model = &hx::facet::records_of(topology->body).model;
    return 0;
}

int FACET_ask_model_of_rm_model(const FACET_model_s* model, int* data_class) {
    hx::HostCall call(HX_CALL_SITE(__func__), model, data_class);
    if (call.programmed()) return call.result<int>();
    // A null model is treated like an unknown body.
    const hx::facet::FacetBody* b = model ? hx::facet::find(model->body) : nullptr;
    if (b == nullptr) return FACET_ERR_NO_BODY;
    if (data_class) *data_class = b->data_class;
    return 0;
}

int FACET_ask_topology_form(tag_t body, int* form) {
    hx::HostCall call(HX_CALL_SITE(__func__), body, form);
    if (call.programmed()) return call.result<int>();
    const hx::facet::FacetBody* b = hx::facet::find(body);
    if (b == nullptr) return FACET_ERR_NO_BODY;
    if (form) *form = b->topology_form;
    return 0;
}

int FACET_ask_edit_array_extension(int* extension) {
    hx::HostCall call(HX_CALL_SITE(__func__), extension);
    if (call.programmed()) return call.result<int>();
    if (extension) *extension = hx::facet::edit_array_extension();
    return 0;
}

int FACET_set_edit_array_extension(int extension) {
    hx::HostCall call(HX_CALL_SITE(__func__), extension);
    if (call.programmed()) return call.result<int>();
    // Stored as given, without a range check, for the whole session and not per body.
    hx::facet::set_edit_array_extension_setting(extension);
    return 0;
}

tag_t FACET_copy_facet_body(tag_t body) {
    hx::HostCall call(HX_CALL_SITE(__func__), body);
    if (call.programmed()) return call.result<tag_t>();
    const hx::facet::FacetBody* b = hx::facet::find(body);
    if (b == nullptr) return NULL_TAG;
    const hx::entity::Entity* e = hx::entity::find(body);
    // The mesh is copied as it stands, in kernel units. Part and subtype come from the entity,
    // which cannot be null after the find above; definition, data class and the other attributes
    // are not carried over.
    return hx::facet::create_from_kernel_mesh(e->part, e->subtype, b->mesh);
}

int FACET_swap_standalone_topology_data(tag_t first, tag_t second) {
    hx::HostCall call(HX_CALL_SITE(__func__), first, second);
    if (call.programmed()) return call.result<int>();
    const hx::facet::FacetBody* a = hx::facet::find(first);
    const hx::facet::FacetBody* b = hx::facet::find(second);
    if (a == nullptr || b == nullptr) return FACET_ERR_NO_BODY;
    // Both bodies have to be without a definition; otherwise neither is changed.
    if (a->definition != NULL_TAG || b->definition != NULL_TAG) return FACET_ERR_NOT_STANDALONE;
    // Both meshes are copied before the first write, as set_mesh on the first body would otherwise
    // lose what the second is to get. Only the meshes change places; names, display and attributes
    // stay with their tags.
    hx::facet::Mesh mesh_a = a->mesh, mesh_b = b->mesh;
    hx::facet::set_mesh(first, std::move(mesh_b));
    hx::facet::set_mesh(second, std::move(mesh_a));
    hx::journal().add_event("facet.swapped", {std::to_string(first), std::to_string(second)});
    return 0;
}

logical FACET_is_jz_body(tag_t body) {
    hx::HostCall call(HX_CALL_SITE(__func__), body);
    if (call.programmed()) return call.result<logical>();
    const hx::facet::FacetBody* b = hx::facet::find(body);
    return b != nullptr && b->native ? 1 : 0;
}

int BBOX_ask_corners(tag_t body, double corners[24]) {
    hx::HostCall call(HX_CALL_SITE(__func__), body, corners);
    if (call.programmed()) return call.result<int>();
    const hx::facet::FacetBody* b = hx::facet::find(body);
    // An occurrence of a facet body has its prototype's box, in the part's
    // own coordinates.
    if (b == nullptr) b = hx::facet::find(hx::occ::entity_prototype(body));
    if (b == nullptr) return FACET_ERR_NO_BODY;
    if (b->mesh.vertices.empty()) return FACET_ERR_EMPTY_MESH;
    // Starts from a real vertex instead of zeros, so a body away from the origin does not get a
    // box stretched to it.
    hx::facet::Point lo = b->mesh.vertices.front(), hi = lo;
    for (const auto& p : b->mesh.vertices) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    // The bits of i choose the low or high side: 1 for x, 2 for y, 4 for z. Corner 5 is 4 + 1, so
    // (hi.x, lo.y, hi.z) goes to corners[15] to corners[17]. With null corners the loop is skipped
    // and the answer still tells whether there is a box.
    for (int i = 0; i < 8 && corners; ++i) {
        corners[3 * i] = (i & 1) ? hi.x : lo.x;
        corners[3 * i + 1] = (i & 2) ? hi.y : lo.y;
        corners[3 * i + 2] = (i & 4) ? hi.z : lo.z;
    }
    return 0;
}

Norvik::Facet::Pelm::IBodyModelingOps* Norvik::Facet::Pelm::IBodyModelingOps::GetBodyModelingOps() {
    hx::HostCall call(HX_CALL_SITE("Norvik::Facet::Pelm::IBodyModelingOps::GetBodyModelingOps"));
    // Null comes back only for a programmed failure; any other programmed answer is passed over.
    if (call.programmed() && call.programmed()->injected_failure) return nullptr;
    // One object serves all callers for the life of the program, so it is not theirs to delete.
    static BodyModelingOps ops;
    return &ops;
}
