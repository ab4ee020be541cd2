// Session keywords and expectations of facet bodies:
//   facet-body NAME tetra|strip            a closed tetrahedron, or two triangles making a unit square
//   facet-body NAME grid ROWS COLS         a sheet of ROWS x COLS vertices one unit apart
//   facet-body NAME FILE                   a mesh file of the session (`v X Y Z`, `f I J K` lines)
//   facet-body NAME swap OTHER             the two bodies exchange their meshes (undoable)
//   abort-after N                          the user asks to abort once N more facet bodies are made
//   expect facets BODY N                   the facet body has N triangles
//   expect open-edges BODY N               the facet body has N open edges
#include <string>

#include "hxmesh/facet_body.h"
#include "hxpartdoc/part.h"
#include "standin/session.h"

namespace hx::session {
namespace {

void check_form(const Line& line) {
    const std::size_t n = line.arg_count();
    const std::string& kind = line.arg(1);
    if (kind == "grid") {
        if (n != 4) throw SessionError("expected facet-body NAME grid ROWS COLS");
        for (std::size_t i : {2, 3})
            if (line.integer(i) < 2 || line.integer(i) > 1000) throw SessionError("a grid has 2 to 1000 rows and columns");
    } else if (kind == "swap") {
        if (n != 3) throw SessionError("expected facet-body NAME swap OTHER");
    } else if (n != 2) {
        throw SessionError("expected facet-body NAME tetra|strip|FILE, grid ROWS COLS or swap OTHER");
    }
}

tag_t facet_of(const Replay& replay, const std::string& name) {
    const tag_t body = static_cast<tag_t>(replay.lookup(name, "body"));
    if (hx::facet::find(body) == nullptr) throw SessionError("\"" + name + "\" is no facet body now");
    return body;
}

const KeywordRegistrar facet_body_kw{{
    "facet-body", "facet-body NAME tetra|strip|FILE | NAME grid ROWS COLS | NAME swap OTHER", 2, 4,
    [](Replay& replay, const Line& line) {
        const std::string& name = line.arg(0);
        const std::string& kind = line.arg(1);
        if (kind == "swap") {
            const tag_t a = facet_of(replay, name), b = facet_of(replay, line.arg(2));
            if (int code = FACET_swap_standalone_topology_data(a, b); code != 0)
                throw SessionError("the host refused the swap (" + std::to_string(code) + ")");
            return;
        }
        if (replay.has(name)) throw SessionError("\"" + name + "\" is already bound");
        const tag_t part = CONTEXT_ask_work_part();
        if (hx::part::find_part(part) == nullptr) throw SessionError("no work part: declare one with \"part NAME\" first");
        hx::facet::MeshSpec spec;
        std::string error;
        if (kind == "tetra")
            spec = hx::facet::tetra();
        else if (kind == "strip")
            spec = hx::facet::strip();
        else if (kind == "grid")
            spec = hx::facet::grid(static_cast<int>(line.integer(2)), static_cast<int>(line.integer(3)));
        else if (hx::facet::read_mesh_file(kind, &spec, &error) != 0)
            throw SessionError(error);
        tag_t body = NULL_TAG;
        if (hx::facet::create_body(part, FACET_SUBTYPE_BODY, spec, &body, &error) != 0) throw SessionError(error);
        replay.bind(name, "body", body);
    },
    check_form,
}};

const KeywordRegistrar abort_after_kw{{
    "abort-after", "abort-after N", 1, 1,
    [](Replay&, const Line& line) { hx::facet::abort_after(static_cast<int>(line.integer(0))); },
    [](const Line& line) {
        if (line.integer(0) < 1) throw SessionError("abort-after counts 1 or more facet bodies");
    },
}};

// `expect KIND BODY N` over one count of a facet body.
Expectation count_kind(const char* kind, const char* usage, int (*count)(const hx::facet::FacetBody&)) {
    return {kind, usage, 2, 2,
            [count](Replay& replay, const Line& line) -> std::string {
                const hx::facet::FacetBody* body = hx::facet::find(facet_of(replay, line.arg(0)));
                const long long expected = line.integer(1);
                const int found = count(*body);
                return found == expected ? std::string() : "the body has " + std::to_string(found);
            },
            {"facet.created", "facet.swapped", "mark.undone"},
            [](const Line& line) {
                if (line.integer(1) < 0) throw SessionError("a count is not negative");
            }};
}

const ExpectationRegistrar facets_kind{count_kind("facets", "facets BODY N", [](const hx::facet::FacetBody& b) {
    return static_cast<int>(b.mesh.triangles.size());
})};
const ExpectationRegistrar open_edges_kind{count_kind("open-edges", "open-edges BODY N", [](const hx::facet::FacetBody& b) {
    return static_cast<int>(hx::facet::open_edges(b.mesh).size());
})};

}  // namespace
}  // namespace hx::session
