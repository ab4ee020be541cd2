// Facet region utilities (futil.h): regions drawn over facet bodies, open
// boundaries, preview marks, the drawing plane and the facet pick filter.
#include "sheet_editing/futil.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "hxassemblyref/occ.h"
#include "hxcore/array_area.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/sel_transform.h"
#include "hxdisplay/dss_color.h"
#include "hxdisplay/dss_layout.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/dss_space.h"
#include "hxdisplay/dss_temp.h"
#include "hxdisplay/dss_view.h"
#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "frame/scope_guards.h"
#include "hxmath/vec3.h"
#include "hxmesh/facet_query.h"
#include "hxmesh/facet_body.h"
#include "hxmesh/tri_mesh.h"
#include "sheet_editing/futil_mesh_view.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/part_file.h"
#include "hxundo/undo.h"

namespace {

constexpr int kRegionGrowth = 10;
constexpr int kDisplayColour = 92;
// Compared against squared lengths, so 1e-12 here means points up to 1e-6 apart count as the same.
constexpr double kSameTolerance = 1e-12;  // squared distance
constexpr double kMinDivisor = 1e-19;

double squared_distance(const double* a, const double* b) {
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

const double* polygon_point(const region_sel_info_s* region, int k) {
    return static_cast<const double*>(region->polygon.elements) + 3 * k;
}

// Appends `count` elements. The array grows once to the new count: grown
// one element at a time its block would be copied every growth step, and a
// copy of a region holding a large mesh's vertices would take quadratic time.
bool append(ARRAY_area_s* array, const void* elements, int count, int size) {
    // An empty source counts as success and its pointer is not read, so a region with no polygon
    // or no vertices can be copied.
    if (count <= 0) return true;
    // The old count has to be read before the resize, which is given the new total; it is the
    // offset at which the new elements go.
    const int old = array->count;
    if (ARRAY_chg_siz_area(-1, array, old + count, size) != 0) return false;
    std::memcpy(static_cast<char*>(array->elements) + static_cast<std::size_t>(old) * size, elements,
                static_cast<std::size_t>(count) * size);
    return true;
}

// A homogeneous point through a 4x4 matrix (rows); the divisor is kept away
// from zero so a point at the view's eye cannot divide by nothing.
void map_homogeneous(const double m[16], const double in[3], double out[3]) {
    double r[4];
    for (int i = 0; i < 4; ++i) r[i] = m[4 * i] * in[0] + m[4 * i + 1] * in[1] + m[4 * i + 2] * in[2] + m[4 * i + 3];
    double w = r[3];
    // The sign of w survives the clamp: 1e-20 becomes 1e-19 and -1e-20 becomes -1e-19. All of r is
    // computed before out is written, so in and out may be the same array.
    if (w >= 0 && w < kMinDivisor) w = kMinDivisor;
    if (w < 0 && w > -kMinDivisor) w = -kMinDivisor;
    for (int i = 0; i < 3; ++i) out[i] = r[i] / w;
}

// a then b: the matrix that maps through a first, then through b.
void then(const double a[16], const double b[16], double out[16]) {
    // Computes the product b * a, since points are columns here. out is written while a and b are
    // still being read, so it must not be either of them.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0;
            for (int k = 0; k < 4; ++k) s += b[4 * i + k] * a[4 * k + j];
            out[4 * i + j] = s;
        }
}

void identity4(double m[16]) {
    std::fill(m, m + 16, 0.0);
    m[0] = m[5] = m[10] = m[15] = 1.0;
}

// The array block goes last because the loop reads the inner pointers from it. The count may be
// smaller than the allocated array, which lets a partly built array be released.
void free_edges(facet_bndry_edge_s* edges, int count) {
    for (int i = 0; i < count; ++i) {
        SM_free(edges[i].vertex_ids);
        SM_free(edges[i].points);
    }
    SM_free(edges);
}

}  // namespace

// Overwrites the pointers without freeing them, so it is meant for a fresh record or one just
// passed through FUTIL_delete_region_data. The direction starts as +Z.
void FUTIL_init_region_data(region_sel_info_s* region) {
    if (region == nullptr) return;
    region->body = NULL_TAG;
    region->polygon = {0, kRegionGrowth, 0, nullptr};
    region->direction[0] = region->direction[1] = 0;
    region->direction[2] = 1;
    region->vertex_ids = {0, kRegionGrowth, 0, nullptr};
    region->vertex_count = 0;
    region->vertex_points = nullptr;
}

// Reads the pointers and counts of the record, so the record must have been initialised once.
// Afterwards the pointers are null and the counts zero; the direction is left as it was.
void FUTIL_delete_region_data(region_sel_info_s* region) {
    if (region == nullptr) return;
    SM_free(region->polygon.elements);
    SM_free(region->vertex_ids.elements);
    // vertex_points is owned only while vertex_count is positive, so the two must always be set
    // together.
    if (region->vertex_count > 0) SM_free(region->vertex_points);
    region->polygon.elements = region->vertex_ids.elements = nullptr;
    region->polygon.count = region->polygon.capacity = 0;
    region->vertex_ids.count = region->vertex_ids.capacity = 0;
    region->vertex_count = 0;
    region->vertex_points = nullptr;
    region->body = NULL_TAG;
}

// The target's earlier arrays are freed before it is initialised: a copy
// into a used record would otherwise lose its blocks.
void FUTIL_copy_region_data(const region_sel_info_s* source, region_sel_info_s* target) {
    if (source == nullptr || target == nullptr || source == target) return;
    FUTIL_delete_region_data(target);
    FUTIL_init_region_data(target);
    target->body = source->body;
    std::copy(source->direction, source->direction + 3, target->direction);
    // polygon.count counts points, not doubles, hence the element size of three doubles. The
    // vertex positions are not copied: vertex_count stays 0 in the target, so
    // FUTIL_display_region_vertices draws nothing for a copy.
    if (!append(&target->polygon, source->polygon.elements, source->polygon.count, 3 * sizeof(double)) ||
        !append(&target->vertex_ids, source->vertex_ids.elements, source->vertex_ids.count, sizeof(int))) {
        // No half copy: an allocation refused leaves an empty target.
        FUTIL_delete_region_data(target);
        FUTIL_init_region_data(target);
    }
}

bool FUTIL_is_region_same(const region_sel_info_s* a, const region_sel_info_s* b) {
    if (a == nullptr || b == nullptr) return false;
    // A missing body matches any body; only two set and different tags make the regions differ.
    if (a->body != NULL_TAG && b->body != NULL_TAG && a->body != b->body) return false;
    if (squared_distance(a->direction, b->direction) > kSameTolerance) return false;
    if (a->polygon.count != b->polygon.count) return false;
    // Points are compared index by index, so the same outline started at another corner counts as
    // different. Points 1e-7 apart give 1e-14 and match; points 1e-5 apart give 1e-10 and do not.
    for (int k = 0; k < a->polygon.count; ++k)
        if (squared_distance(polygon_point(a, k), polygon_point(b, k)) > kSameTolerance) return false;
    return true;
}

void FUTIL_display_region_vertices(const region_sel_info_s* region) {
    if (region == nullptr || region->vertex_count <= 0) return;
    const int colour = COLOR_ask_closest_color_in_displayed_part(kDisplayColour);
    DSS_TEMP_display_markers(-1, 3, colour, 3, region->vertex_count, region->vertex_points);
}

void FUTIL_clear_region_vtx_display() { DSS_REFRSH_refresh_display(); }

// Maps the direction and polygon in place, so a second call would map them again.
// FUTIL_get_region_vertices does the same mapping on its own copy when in context, and so expects
// a record that has not been through here. vertex_points is left alone.
void FUTIL_xform_asm_to_part_coords(region_sel_info_s* region) {
    if (region == nullptr) return;
    CONTEXT_adjust_vector(3, region->direction, 4, region->direction);
    auto* points = static_cast<double*>(region->polygon.elements);
    for (int k = 0; k < region->polygon.count; ++k) CONTEXT_adjust_point(3, points + 3 * k, 4, points + 3 * k);
}

// Returns -1 for a missing body or record, 0 when nothing was found or a step failed, otherwise
// the number of vertices found. On a 0 return the earlier positions, vertex_count and body of the
// record are kept.
int FUTIL_get_region_vertices(tag_t body, region_sel_info_s* region) {
    if (body == NULL_TAG || region == nullptr) return -1;
    const int n = region->polygon.count;
    // The clamp matters because a negative count cast to size_t would ask for a huge vector.
    std::vector<double> polygon(static_cast<std::size_t>(std::max(n, 0)) * 3);
    if (n > 0) std::memcpy(polygon.data(), region->polygon.elements, polygon.size() * sizeof(double));
    double direction[3] = {region->direction[0], region->direction[1], region->direction[2]};
    // The record keeps its assembly coordinates: only the query's copy is mapped.
    if (CONTEXT_ask_in_context()) {
        CONTEXT_adjust_vector(3, direction, 4, direction);
        for (int k = 0; k < n; ++k) CONTEXT_adjust_point(3, &polygon[3 * static_cast<std::size_t>(k)], 4, &polygon[3 * static_cast<std::size_t>(k)]);
    }
    // One factor takes the polygon into the units of the query, the other brings the mesh
    // positions back. With factors 0.001 and 1000, a polygon coordinate of 25 is queried as 0.025,
    // and a vertex at 0.025 is stored as 25. The direction is not scaled, as a uniform factor
    // would not turn it.
    double to_part = 1.0, to_kernel = 1.0;
    PART_ask_keld_scale_factors(body, &to_part, &to_kernel);
    for (double& value : polygon) value *= to_kernel;

    int count = 0;
    int* inside = nullptr;
    if (FACET_ask_vertex_indices_inside_polygon(body, n, polygon.data(), direction, &count, &inside) != 0) {
        SM_free(inside);
        return 0;
    }
    // Covers every return from here on; the index list is still needed by the append near the end.
    const brevel::ScopeExit free_inside([inside] { SM_free(inside); });
    if (count <= 0 || inside == nullptr) return 0;

    FacetMeshView view(body);
    auto* points = static_cast<double*>(SM_alloc(static_cast<std::size_t>(count) * 3 * sizeof(double)));
    if (points == nullptr) return 0;
    // The positions are the record's once stored in it.
    brevel::ScopeExit free_points([&points] { SM_free(points); });
    for (int i = 0; i < count; ++i) {
        Norvik::Math::Point3 p{};
        if (view.get() != nullptr) view.get()->GetVertexPosition(inside[i], p);
        points[3 * i] = p.x * to_part, points[3 * i + 1] = p.y * to_part, points[3 * i + 2] = p.z * to_part;
    }
    view.destroy();
    // The ids are appended before the old positions are freed, so a refused allocation returns
    // with the old positions intact and the guard frees the new ones.
    if (!append(&region->vertex_ids, inside, count, sizeof(int))) return 0;
    if (region->vertex_count > 0) SM_free(region->vertex_points);
    region->vertex_points = points;
    // Without this release the guard would free the block the record now owns.
    free_points.release();
    region->vertex_count = count;
    region->body = body;
    return count;
}

void FUTIL_init_facet_bndry(facet_bndry_s* boundary) {
    if (boundary == nullptr) return;
    boundary->body = NULL_TAG;
    boundary->displayed = false;
    boundary->edges = nullptr;
    boundary->edge_count = 0;
}

void FUTIL_free_facet_bndry(facet_bndry_s* boundary) {
    if (boundary == nullptr) return;
    free_edges(boundary->edges, boundary->edge_count);
    FUTIL_init_facet_bndry(boundary);
}

// Returns -1 for a missing body or a failed allocation, otherwise the result of the open edge
// query. With a null boundary it only counts. The edges pointer is overwritten, not freed, so a
// filled record must go through FUTIL_free_facet_bndry first.
int FUTIL_compute_facet_boundary(tag_t body, facet_bndry_s* boundary) {
    if (body == NULL_TAG) return -1;
    FacetMeshView view(body);
    std::vector<int> first, second, third;
    const int n = Norvik::Facet::GetAllOpenEdges(view.get(), first, second, third);
    if (n <= 0 || boundary == nullptr) return n;

    double to_part = 1.0;
    PART_ask_keld_scale_factors(body, &to_part, nullptr);
    const bool in_context = CONTEXT_ask_in_context();
    // Zeroed memory, so fields not set below start as zero.
    auto* edges = static_cast<facet_bndry_edge_s*>(SM_calloc(static_cast<std::size_t>(n), sizeof(facet_bndry_edge_s)));
    if (edges == nullptr) return -1;
    for (int i = 0; i < n; ++i) {
        facet_bndry_edge_s& edge = edges[i];
        edge.vertex_ids = static_cast<int*>(SM_alloc(2 * sizeof(int)));
        edge.points = static_cast<double*>(SM_alloc(6 * sizeof(double)));
        if (edge.vertex_ids == nullptr || edge.points == nullptr) {
            // The count i + 1 includes the edge that got only one of its two blocks: a failure at
            // i = 2 frees entries 0, 1 and 2. The boundary has not been touched yet.
            free_edges(edges, i + 1);
            return -1;
        }
        edge.point_count = 2;
        edge.vertex_ids[0] = first[static_cast<std::size_t>(i)];
        edge.vertex_ids[1] = second[static_cast<std::size_t>(i)];
        for (int end = 0; end < 2; ++end) {
            Norvik::Math::Point3 p;
            view.get()->GetVertexPosition(edge.vertex_ids[end], p);
            double* out = edge.points + 3 * end;
            // Scaled to part units first, then mapped from 4 to 3, the reverse of the mapping
            // applied to region polygons.
            out[0] = p.x * to_part, out[1] = p.y * to_part, out[2] = p.z * to_part;
            if (in_context) CONTEXT_adjust_point(4, out, 3, out);
        }
    }
    boundary->body = body;
    boundary->edges = edges;
    boundary->edge_count = n;
    return n;
}

void FUTIL_display_facet_boundary(const facet_bndry_s* boundary, int mode) {
    if (boundary == nullptr) return;
    // Mode 1 always draws, mode 0 redraws only a boundary already flagged as displayed, and other
    // modes draw nothing. The flag is only read here; the caller has to maintain it.
    if (mode != 1 && !(mode == 0 && boundary->displayed)) return;
    const int colour = COLOR_ask_closest_color_in_displayed_part(kDisplayColour);
    DSS_TEMP_view_spec_s work_view{};
    DSS_TEMP_get_view_spec_from_opt(-1, &work_view);
    for (int i = 0; i < boundary->edge_count; ++i) {
        const facet_bndry_edge_s& edge = boundary->edges[i];
        if (edge.point_count >= 2) DSS_TEMP_display_polyline(&work_view, 3, edge.point_count, edge.points, colour, 1, 1);
    }
}

// Zero stands for "no mark", both in *mark and as the return value, and the two functions below
// rely on that.
int FUTIL_set_preview_undo_mark(int* mark, const char* name) {
    if (mark == nullptr) return 0;
    int status = 0;
    const int id = UNDO_QJ_set_mark(UNDO_QJ_invisible, name, &status);
    *mark = status == 0 ? id : 0;
    return *mark;
}

int FUTIL_undo_preview(int* mark, const char* name) {
    if (mark == nullptr || *mark == 0) return 0;
    // The rollback must come before the deletion, since it needs the mark to still exist.
    UNDO_QJ_undo_to_mark(*mark, name);
    const int result = UNDO_QJ_delete_mark(*mark, name);
    *mark = 0;
    return result;
}

// Drops the mark without rolling back, so the changes made since it was set stay. Zeroing *mark
// makes a repeated call harmless.
void FUTIL_clear_preview_undo_mark(int* mark, const char* name) {
    if (mark == nullptr) return;
    if (*mark != 0) UNDO_QJ_delete_mark(*mark, name);
    *mark = 0;
}

void FUTIL__get_projection_plane(const tag_t* bodies, int count, double orientation[9], double origin[3]) {
    // Indices 0, 4 and 8 are the diagonal. Both outputs are valid from here on, so the early
    // return leaves the identity orientation at the origin.
    for (int i = 0; i < 9; ++i) orientation[i] = i % 4 == 0 ? 1.0 : 0.0;
    origin[0] = origin[1] = origin[2] = 0;
    if (count <= 0 || bodies == nullptr) {
        const char* lines[] = {"All facet bodies to be snipped must be already selected before defining region."};
        mtWarningDialog("Region Selection Error", lines, 1, false, nullptr);
        return;
    }
    DSS_VIEW_ask_work_vseq();
    const tag_t view = DISPLAY_ask_tag_of_active_vseq();
    double v[16], v_inverse[16];
    identity4(v);
    DSS_VIEW_ask_4x4(view, v);
    if (MTX4_invert(v, v_inverse) != 0) identity4(v_inverse);

    bool first = true;
    double largest[3] = {0, 0, 0};
    for (int b = 0; b < count; ++b) {
        double corners[24];
        if (BBOX_ask_corners(bodies[b], corners) != 0) continue;
        double to_part = 1.0;
        PART_ask_keld_scale_factors(bodies[b], &to_part, nullptr);
        // Each body's own transform: never one left over from another body.
        double selection[16], m[16];
        // Reset to identity again if the query fails, as a failed call may have written part of
        // the matrix.
        identity4(selection);
        if (OCC_is_occurrence(bodies[b]) && SEL_ask_obj_transform(bodies[b], selection) != 0) identity4(selection);
        then(selection, v, m);
        for (int c = 0; c < 8; ++c) {
            double corner[3] = {corners[3 * c] * to_part, corners[3 * c + 1] * to_part, corners[3 * c + 2] * to_part};
            double mapped[3];
            map_homogeneous(m, corner, mapped);
            // Takes the maximum per axis in view coordinates, so the three values may come from
            // different corners. The first corner seeds it: with depths -5 and -2 the result is
            // -2, where a start from zero would wrongly give 0.
            for (int i = 0; i < 3; ++i) largest[i] = first ? mapped[i] : std::max(largest[i], mapped[i]);
            first = false;
        }
    }
    DSS_VIEW_ask_3x3(view, orientation);
    // The maximum is in view coordinates and has to go back through the inverse to become the
    // origin. If no body gave a box, the origin stays at zero.
    if (!first) map_homogeneous(v_inverse, largest, origin);
}

void FUTIL_display_tags(const tag_t* objects, int count, int show) {
    // A nonzero show writes blank status 0, and zero writes 1. Null tags in the list are skipped.
    for (int i = 0; i < count && objects != nullptr; ++i)
        if (objects[i] != NULL_TAG) ES_write_blank_status(objects[i], show ? 0 : 1);
}

bool FUTIL_should_facet_be_selected(tag_t object) {
    int type = -1, subtype = -1;
    RM_ask_entity_type_and_subtype(object, &type, &subtype);
    // The type is asserted only when checking is on; otherwise an object of another type is simply
    // accepted by the next test.
    if (MACH__checking_level != 0 && type != RM_facet_topology_type)
        ERROR_assertion_failed("facet_ui_utils", 746, "type == RM_facet_topology_type");
    if (type != RM_facet_topology_type) return true;
    if (subtype != FACET_SUBTYPE_BODY && subtype != FACET_SUBTYPE_MODELED) return true;
    if (FACET_ask_definition(object) != NULL_TAG) return false;
    if (subtype == FACET_SUBTYPE_MODELED) {
        // A modeled body is refused once it has more than one modeling operation: a count of 1
        // passes, 2 does not. If the operations interface is unavailable, the body is accepted.
        const auto* ops = Norvik::Facet::Pelm::IBodyModelingOps::GetBodyModelingOps();
        if (ops != nullptr && ops->AskModelingOperationCount(object) > 1) return false;
    }
    return true;
}
