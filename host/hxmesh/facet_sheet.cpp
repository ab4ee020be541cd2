/*
 * Plays the kernel's part for cutting sheets: it makes a sheet from a polygon, lists its faces
 * after an imprint and returns its triangles as tables. No cutting is computed; the faces are
 * settled when the sheet is made, from the layout left by program_sheet_faces or as one face over
 * the polygon. A shared static state holds that waiting layout and the sheets made so far, and the
 * imprint and facetting calls look sheets up there by kernel body. Tables from JQ_TOPOL_facet_2 go
 * back through JQ_TOPOL_facet_2_r_f.
 */
#include "hxmesh/facet_sheet.h"

#include <cmath>
#include <map>
#include <optional>
#include <algorithm>
#include <iterator>
#include <utility>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_geometry.h"
#include "hxmesh/facet_body.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/gives_back.h"
#include "standin/host_state.h"

namespace {

using Norvik::Math::Point3;

// The triangles of the faces are indices into the one shared list of points.
struct SheetLayout {
    std::vector<Point3> points;
    std::vector<hx::facet::SheetFace> faces;
};

// faces[i] is the kernel tag of layout.faces[i]; JQ_TOPOL_facet_2 pairs them by that index.
struct Sheet {
    SheetLayout layout;
    std::vector<tag_t> faces;  // kernel faces, in layout order
};

struct SheetState {
    // Used by one sheet at most: creation takes it and empties it.
    std::optional<SheetLayout> next;
    std::map<tag_t, Sheet> sheets;  // by kernel body
};

SheetState& sheet_state() {
    static SheetState s;
    return s;
}
// The reset drops the waiting layout together with the recorded sheets.
const hx::StateRegistrar reset_sheets{"facet cutting sheets", [] { sheet_state() = {}; }};

// A sheet face in the part model: an outer face bounds the sheet on three
// edges of its own; an inner face shares its three edges with the first
// outer face, so only faces reaching the rim have edges of one fin.
tag_t make_sheet_body(tag_t part, const SheetLayout& layout) {
    std::vector<hx::entity::FaceSpec> faces(layout.faces.size());
    std::vector<hx::entity::EdgeSpec> edges;
    int first_outer = -1;
    for (std::size_t i = 0; i < layout.faces.size(); ++i)
        if (layout.faces[i].outer && first_outer < 0) first_outer = static_cast<int>(i);
    for (std::size_t i = 0; i < layout.faces.size(); ++i) {
        const int face = static_cast<int>(i);
        // Without an outer face first_outer stays -1, and every edge then has a single face. One
        // outer and two inner faces give 9 edges: 3 of the outer face alone and 6 shared with it.
        const int other = layout.faces[i].outer ? -1 : first_outer;
        for (int k = 0; k < 3; ++k) edges.push_back({face, other});
    }
    return hx::entity::create_body(part, true, faces, edges);
}

void* copy_table(const void* data, std::size_t bytes) {
    // An empty table still gets one byte, so a null return can only mean that memory ran out. The
    // bytes are copied raw, which requires elements of plain data.
    void* block = SM_alloc(bytes == 0 ? 1 : bytes);
    if (block != nullptr && bytes > 0) std::copy_n(static_cast<const char*>(data), bytes, static_cast<char*>(block));
    return block;
}

}  // namespace

int FACET_create_keldsheet_from_polygon(int n_points, const double* points, const double normal[3], tag_t* sheet) {
    hx::HostCall call(HX_CALL_SITE(__func__), n_points, points, sheet);
    if (sheet != nullptr) *sheet = NULL_TAG;
    if (call.programmed()) return call.result<int>();
    // The normal is tested by a negated comparison, so a NaN component is refused too. A call
    // refused here leaves the waiting layout for the next one.
    if (n_points < 3 || points == nullptr || normal == nullptr || sheet == nullptr ||
        !(std::fabs(normal[0]) + std::fabs(normal[1]) + std::fabs(normal[2]) > 0))
        return FACET_ERR_DEGENERATE_POLYGON;
    const tag_t part = CONTEXT_ask_work_part();
    if (part == NULL_TAG) return FACET_ERR_NO_BODY;
    SheetLayout layout;
    if (sheet_state().next) {
        // The layout's own points replace the polygon's. Moving out of the optional does not empty
        // it, so without the reset the next sheet would take a moved-from layout.
        layout = std::move(*sheet_state().next);
        sheet_state().next.reset();
    } else {
        for (int k = 0; k < n_points; ++k) layout.points.push_back({points[3 * k], points[3 * k + 1], points[3 * k + 2]});
        hx::facet::SheetFace face;
        face.outer = true;
        // A fan around point 0: five points give (0,1,2), (0,2,3) and (0,3,4), two triangles fewer
        // than points.
        for (int k = 1; k + 1 < n_points; ++k) face.triangles.push_back({0, k, k + 1});
        layout.faces.push_back(std::move(face));
    }
    const tag_t host = make_sheet_body(part, layout);
    const hx::entity::Entity* body = hx::entity::find(host);
    if (body == nullptr) return FACET_ERR_NO_BODY;
    Sheet made{std::move(layout), {}};
    // Pairing by position needs body->faces in the order of layout.faces.
    for (tag_t face : body->faces) made.faces.push_back(hx::entity::find(face)->kernel);
    *sheet = body->kernel;
    // Filed under the kernel tag, the one the caller receives and passes to the later calls.
    sheet_state().sheets[body->kernel] = std::move(made);
    return 0;
}

int FACET_create_keldcurve_from_seg(const double start[3], const double end[3], tag_t* curve) {
    hx::HostCall call(HX_CALL_SITE(__func__), start, end, curve);
    if (curve != nullptr) *curve = NULL_TAG;
    if (call.programmed()) return call.result<int>();
    // The comparison is exact, so only identical end points are refused, not merely close ones.
    if (curve == nullptr || (start[0] == end[0] && start[1] == end[1] && start[2] == end[2]))
        return FACET_ERR_DEGENERATE_POLYGON;
    *curve = hx::kernel::create_segment(start, end);
    return 0;
}

int JQ_BODY_imprint_curves_vector(tag_t body, int n_curves, const tag_t* curves, const double direction[3],
                                  double tolerance, int* n_new, tag_t** new_entities) {
    hx::HostCall call(HX_CALL_SITE(__func__), body, n_curves, curves, direction[0], direction[1], direction[2], tolerance, n_new,
                      new_entities);
    if (n_new != nullptr) *n_new = 0;
    if (new_entities != nullptr) *new_entities = nullptr;
    if (call.programmed()) return call.result<int>();
    auto it = sheet_state().sheets.find(body);
    if (it == sheet_state().sheets.end()) return JQ_ERR_NOT_AN_ENTITY;
    // The curves, direction and tolerance do not affect the answer: it is the full face list fixed
    // at creation.
    const std::vector<tag_t>& faces = it->second.faces;
    if (n_new == nullptr || new_entities == nullptr) return 0;
    *new_entities = static_cast<tag_t*>(copy_table(faces.data(), faces.size() * sizeof(tag_t)));
    // The count is set only after the copy succeeds, so running out of memory leaves 0 and null.
    if (*new_entities == nullptr) return FACET_ERR_NO_MEMORY;
    *n_new = static_cast<int>(faces.size());
    return 0;
}

int JQ_TOPOL_facet_2(int n_topols, const tag_t* topols, const tag_t* transforms, const JQ_TOPOL_facet_2_o_t* options,
                     JQ_TOPOL_facet_2_r_t* result) {
    hx::HostCall call(HX_CALL_SITE(__func__), n_topols, topols, transforms, options, result);
    if (result != nullptr) *result = {0, nullptr};
    if (call.programmed()) return call.result<int>();
    if (n_topols != 1 || topols == nullptr || result == nullptr || options == nullptr) return JQ_ERR_NOT_AN_ENTITY;
    auto it = sheet_state().sheets.find(topols[0]);
    if (it == sheet_state().sheets.end()) return JQ_ERR_NOT_AN_ENTITY;
    const Sheet& sheet = it->second;

    // A reader goes from facet to fin, from fin to data entry and from data entry to point. F
    // triangles make 3F rows in each of these three tables and F rows in the facet-to-face table.
    std::vector<JQ_TOPOL_facet_fin_t> facet_fin;
    std::vector<int> fin_data, data_point;
    std::vector<JQ_TOPOL_facet_face_t> facet_face;
    for (std::size_t f = 0; f < sheet.layout.faces.size(); ++f)
        for (const auto& t : sheet.layout.faces[f].triangles) {
            const int facet = static_cast<int>(facet_face.size());
            facet_face.push_back({facet, sheet.faces[f]});
            for (int k = 0; k < 3; ++k) {
                // Fins are numbered through in threes, so facet 2 has fins 6, 7 and 8. Each fin
                // has its own data entry of the same number, and corners shared by triangles meet
                // again only in the point index.
                const int fin = 3 * facet + k;
                facet_fin.push_back({facet, fin});
                fin_data.push_back(fin);
                data_point.push_back(t[static_cast<std::size_t>(k)]);
            }
        }
    // Each row is the token, the data, the element count and the element size.
    const std::pair<int, std::pair<const void*, std::pair<std::size_t, std::size_t>>> tables[] = {
        {JQ_facet_table_point_vec, {sheet.layout.points.data(), {sheet.layout.points.size(), sizeof(Point3)}}},
        {JQ_facet_table_facet_fin, {facet_fin.data(), {facet_fin.size(), sizeof(JQ_TOPOL_facet_fin_t)}}},
        {JQ_facet_table_fin_data, {fin_data.data(), {fin_data.size(), sizeof(int)}}},
        {JQ_facet_table_data_point, {data_point.data(), {data_point.size(), sizeof(int)}}},
        {JQ_facet_table_facet_face, {facet_face.data(), {facet_face.size(), sizeof(JQ_TOPOL_facet_face_t)}}},
    };
    constexpr int n_tables = static_cast<int>(std::size(tables));
    auto* out = static_cast<JQ_TOPOL_facet_table_t*>(SM_calloc(n_tables, sizeof(JQ_TOPOL_facet_table_t)));
    if (out == nullptr) return FACET_ERR_NO_MEMORY;
    // Attached before the copies are made, so that a failure halfway can be undone through
    // JQ_TOPOL_facet_2_r_f.
    result->tables = out;
    for (const auto& [token, table] : tables) {
        const auto [count, size] = table.second;
        void* data = copy_table(table.first, count * size);
        if (data == nullptr) {
            JQ_TOPOL_facet_2_r_f(result);
            return FACET_ERR_NO_MEMORY;
        }
        // The count grows only after a table's data exists, so the release visits just the
        // finished ones.
        out[result->number_of_tables++] = {token, static_cast<int>(count), data};
    }
    return 0;
}

const hx::GivesBack facet_tables_gives_back{"JQ_TOPOL_facet_2_r_f"};
int JQ_TOPOL_facet_2_r_f(JQ_TOPOL_facet_2_r_t* result) {
    hx::HostCall call(HX_CALL_SITE(__func__), result);
    if (result == nullptr) return 0;
    // The data blocks go first, since their addresses are stored in the array freed after them.
    // The record is then cleared, so a second call finds no tables to walk.
    for (int i = 0; i < result->number_of_tables; ++i) SM_free(result->tables[i].data);
    SM_free(result->tables);
    *result = {0, nullptr};
    return 0;
}

namespace hx::facet {
// A second call before a sheet is made replaces the first layout. Triangle indices are stored
// unchecked, so they must fit the given points.
void program_sheet_faces(std::vector<Point3> points, std::vector<SheetFace> faces) {
    sheet_state().next = SheetLayout{std::move(points), std::move(faces)};
}
}  // namespace hx::facet
