// The facet trim engine's region cut: the drawn regions are imprinted on a
// planar kernel sheet seen along the drawing direction, the sheet is
// triangulated once, the region points choose the faces to keep, and every
// body is cut by that triangulation.
#include <algorithm>
#include <vector>

#include "hxcore/error.h"
#include "hxentity/entity.h"
#include "hxentity/face_trim.h"
#include "hxentity/kernel_geometry.h"
#include "hxentity/topology.h"
#include "hxmath/math_records.h"
#include "hxmath/number_tolerance.h"
#include "hxmath/point3.h"
#include "hxmesh/curve_projector.h"
#include "hxmesh/facet_sheet.h"
#include "hxmesh/snip.h"
#include "sheet_editing/facet_trm_internal.h"
#include "sheet_editing/futil_mesh_view.h"

namespace facet_trm {

namespace {

using Norvik::Math::Point3;

// The kernel's facetting options of the cutting sheet.
constexpr JQ_TOPOL_facet_tolerance_t kUnset{false, 0.0};
constexpr JQ_TOPOL_facet_2_o_t kFacetOptions{
    {12, 20502, 20522, 20540, 0, 0, 20560, 0, 0, 0, 0, 3,
     {kUnset, kUnset, kUnset, kUnset, kUnset, kUnset, kUnset, kUnset, kUnset, kUnset},
     {0, 0, 0, 0, 0}, 22111, 0.0, 22131, 22140, 22560, 22570, 22580, 22800, 23050, false, 23360},
    {12, 10000, 22500, 22510, 24110, {1, 0, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0}},
};

// The frame of the drawing direction: x' and y' across it, z' along it.
struct Frame {
    MTX3_s m;
    Point3 map(const double* p) const {
        const auto row = [&](int r) { return m.m[3 * r] * p[0] + m.m[3 * r + 1] * p[1] + m.m[3 * r + 2] * p[2]; };
        return {row(0), row(1), row(2)};
    }
};

Point3 scaled(Point3 p) {
    const double s = qxsfac.part_to_kernel;
    return {p.x * s, p.y * s, p.z * s};
}

// The kept part of the sheet's triangulation, in the frame (kernel units).
struct KeptTriangles {
    std::vector<Point3> positions;
    std::vector<int> indices;  // three per triangle
    bool inside = true;
    int count() const { return static_cast<int>(indices.size() / 3); }
};

// The cutting sheet and the curves imprinted on it, deleted on every path.
// A kernel error deleting them is of no consequence to the cut.
struct SheetAndCurves {
    tag_t sheet = NULL_TAG;
    std::vector<tag_t> curves;

    void delete_curves() {
        if (curves.empty()) return;
        try {
            JQ_ENTITY_delete(static_cast<int>(curves.size()), curves.data());
        } catch (Norvik::Error::Exception& error) {
            error.addLocation("facet_trm", 291);
        }
        curves.clear();
    }
    void delete_sheet() {
        if (sheet == NULL_TAG) return;
        try {
            JQ_ENTITY_delete(1, &sheet);
        } catch (Norvik::Error::Exception& error) {
            error.addLocation("facet_trm", 513);
        }
        sheet = NULL_TAG;
    }
    SheetAndCurves() = default;
    SheetAndCurves(const SheetAndCurves&) = delete;
    SheetAndCurves& operator=(const SheetAndCurves&) = delete;
    ~SheetAndCurves() {
        delete_curves();
        delete_sheet();
    }
};

// The table of a token, null when the facetting gave none.
const JQ_TOPOL_facet_table_t* table(const JQ_TOPOL_facet_2_r_t& result, int token) {
    for (int i = 0; i < result.number_of_tables; ++i)
        if (result.tables[i].token == token) return &result.tables[i];
    return nullptr;
}

// A face with an edge of one fin in a loop of three or more reaches the
// sheet's outer rectangle.
bool reaches_rim(tag_t face) {
    KernelList loops;
    JQ_FACE_ask_loops(face, &loops.count, &loops.tags);
    for (int l = 0; l < loops.count; ++l) {
        KernelList fins;
        JQ_LOOP_ask_fins(loops.tags[l], &fins.count, &fins.tags);
        if (fins.count < 3) continue;
        for (int f = 0; f < fins.count; ++f) {
            tag_t edge = NULL_TAG;
            if (JQ_FIN_ask_edge(fins.tags[f], &edge) != 0) continue;
            KernelList edge_fins;
            JQ_EDGE_ask_fins(edge, &edge_fins.count, &edge_fins.tags);
            if (edge_fins.count < 2) return true;
        }
    }
    return false;
}

// The facets of the sheet's triangulation by their faces and the seeds:
// the faces holding a seed when none reaches the rim (the seeds lie inside
// the drawn regions), else every face holding none.
void choose_side(tag_t sheet, const JQ_TOPOL_facet_2_r_t& tables, const std::vector<Point3>& seeds, KeptTriangles* kept) {
    const auto* points = table(tables, JQ_facet_table_point_vec);
    const auto* facet_fin = table(tables, JQ_facet_table_facet_fin);
    const auto* fin_data = table(tables, JQ_facet_table_fin_data);
    const auto* data_point = table(tables, JQ_facet_table_data_point);
    const auto* facet_face = table(tables, JQ_facet_table_facet_face);
    if (!points || !facet_fin || !fin_data || !data_point || !facet_face) return;
    const auto* positions = static_cast<const Point3*>(points->data);
    const auto* fins = static_cast<const JQ_TOPOL_facet_fin_t*>(facet_fin->data);
    const auto* data_of_fin = static_cast<const int*>(fin_data->data);
    const auto* point_of_data = static_cast<const int*>(data_point->data);
    const auto* faces_of = static_cast<const JQ_TOPOL_facet_face_t*>(facet_face->data);

    // Facet f's vertices: the points of the fins of pairs 3f .. 3f + 2.
    const auto vertex = [&](int facet, int k) -> int {
        const int pair = 3 * facet + k;
        if (pair >= facet_fin->length) return -1;
        const int fin = fins[pair].fin;
        if (fin < 0 || fin >= fin_data->length) return -1;
        const int data = data_of_fin[fin];
        if (data < 0 || data >= data_point->length) return -1;
        const int point = point_of_data[data];
        return point >= 0 && point < points->length ? point : -1;
    };
    const auto valid = [&](int facet) { return vertex(facet, 0) >= 0 && vertex(facet, 1) >= 0 && vertex(facet, 2) >= 0; };
    const auto holds_seed = [&](int facet) {
        const Point3 &a = positions[vertex(facet, 0)], &b = positions[vertex(facet, 1)], &c = positions[vertex(facet, 2)];
        const double pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z}, pc[3] = {c.x, c.y, c.z};
        for (const Point3& s : seeds) {
            const double ps[3] = {s.x, s.y, s.z};
            if (FACET_cp_is_point_inside_tri_xy(ps, pa, pb, pc)) return true;
        }
        return false;
    };

    KernelList faces;
    JQ_BODY_ask_faces(sheet, &faces.count, &faces.tags);
    std::vector<tag_t> picked;
    for (int i = 0; i < faces.count; ++i)
        for (int f = 0; f < facet_face->length; ++f)
            if (faces_of[f].face == faces.tags[i] && valid(faces_of[f].facet) && holds_seed(faces_of[f].facet)) {
                picked.push_back(faces.tags[i]);
                break;
            }
    kept->inside = std::none_of(picked.begin(), picked.end(), reaches_rim);
    const auto is_picked = [&](tag_t face) { return std::find(picked.begin(), picked.end(), face) != picked.end(); };
    kept->positions.assign(positions, positions + points->length);
    for (int f = 0; f < facet_face->length; ++f) {
        const int facet = faces_of[f].facet;
        if (!valid(facet) || is_picked(faces_of[f].face) != kept->inside) continue;
        for (int k = 0; k < 3; ++k) kept->indices.push_back(vertex(facet, k));
    }
}

// Triangulates the imprinted sheet and keeps the seeds' side. A kernel that
// cannot triangulate leaves nothing kept (inside), and every body is cut
// with that.
void triangulate(tag_t sheet, const std::vector<Point3>& seeds, KeptTriangles* kept) {
    JQ_TOPOL_facet_2_r_t tables{0, nullptr};
    int status = 0;
    try {
        status = JQ_TOPOL_facet_2(1, &sheet, nullptr, &kFacetOptions, &tables);
    } catch (Norvik::Error::Exception& error) {
        error.addLocation("facet_trm", 348);
        status = -1;
    }
    if (status == 0) choose_side(sheet, tables, seeds, kept);
    JQ_TOPOL_facet_2_r_f(&tables);
}

// The polygon of a region as a projector sample in kernel units, with t
// running from 0 to 1 along it.
std::vector<double> sample_points(const region_sel_info_s& region) {
    const int n = region.polygon.count;
    std::vector<double> points(static_cast<std::size_t>(n) * 4);
    const auto* polygon = static_cast<const double*>(region.polygon.elements);
    for (int k = 0; k < n; ++k) {
        std::copy(polygon + 3 * k, polygon + 3 * k + 3, points.begin() + 4 * k);
        points[static_cast<std::size_t>(4 * k + 3)] = n > 1 ? static_cast<double>(k) / (n - 1) : 0.0;
    }
    return points;
}

int cut_body(FSNIP_snip_apply_data_s& request, tag_t body, const Frame& frame, const KeptTriangles& kept) {
    std::vector<std::vector<double>> storage;
    std::vector<FACET_cp_sample_s> samples;
    for (int r = 0; r < request.region_count; ++r) storage.push_back(sample_points(request.regions[r]));
    for (auto& points : storage) samples.push_back({static_cast<int>(points.size() / 4), points.data()});
    std::vector<FACET_cp_sample_s*> sample_list;
    for (auto& sample : samples) {
        FACET_cp_qj2keld(&sample);
        sample_list.push_back(&sample);
    }

    FacetMeshView mesh(body);
    if (mesh.get() == nullptr) return FACET_TRM_BAD_INPUT;
    Norvik::Facet::Com projection;
    Norvik::Facet::CurveProjVector projector(mesh.get(), nullptr);
    const double* direction = request.regions[0].direction;
    MTX3_s direction_frame;
    MTX3_init_z(direction, &direction_frame);
    projector.SetProjectionVector(direction, direction_frame, 1);
    projector.Project(sample_list, &projection);

    Norvik::Facet::Snip snip(mesh.get(), &projection, 0, request.boundary_facets == 1);
    tag_t a = NULL_TAG, b = NULL_TAG;
    const int result = snip.RegionSnip(frame.m, kept.positions.data(), kept.count(), kept.indices.data(),
                                       request.near_facets_only > 0, kept.inside, &a, &b);
    mesh.destroy();
    if (result != 0) return result;
    record_body(request, body, kept.inside ? a : b, kept.inside ? b : a);
    return FACET_TRM_OK;
}

}  // namespace

int cut_by_regions(FSNIP_snip_apply_data_s& request) {
    if (request.seed_count <= 0 || request.seed_points == nullptr) return FACET_TRM_BAD_INPUT;
    if (request.region_count <= 0 || request.regions == nullptr || request.regions[0].polygon.count < 1)
        return FACET_TRM_BAD_INPUT;

    Frame frame;
    MTX3_init_z(request.regions[0].direction, &frame.m);
    // The rectangle around every polygon point and seed, across the direction.
    const Point3 start = frame.map(static_cast<const double*>(request.regions[0].polygon.elements));
    double x0 = start.x, x1 = start.x, y0 = start.y, y1 = start.y;
    const auto take = [&](const double* p) {
        const Point3 q = frame.map(p);
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    };
    for (int r = 0; r < request.region_count; ++r)
        for (int k = 0; k < request.regions[r].polygon.count; ++k)
            take(static_cast<const double*>(request.regions[r].polygon.elements) + 3 * k);
    for (int s = 0; s < request.seed_count; ++s) take(request.seed_points + 3 * s);
    const double depth = start.z;
    const double wx = (x1 - x0) / 10, wy = (y1 - y0) / 10;
    x0 -= wx, x1 += wx, y0 -= wy, y1 += wy;

    SheetAndCurves kernel;
    double corners[12];
    const double xy[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (int c = 0; c < 4; ++c) {
        const Point3 p = scaled({xy[c][0], xy[c][1], depth});
        corners[3 * c] = p.x, corners[3 * c + 1] = p.y, corners[3 * c + 2] = p.z;
    }
    const double normal[3] = {0, 0, 1};
    if (FACET_create_keldsheet_from_polygon(4, corners, normal, &kernel.sheet) != 0) return FACET_TRM_BAD_INPUT;

    // The region edges just above the sheet, as kernel lines.
    const double tolerance = EQ_ask_length_tolerance();
    for (int r = 0; r < request.region_count; ++r) {
        const auto* polygon = static_cast<const double*>(request.regions[r].polygon.elements);
        for (int k = 0; k + 1 < request.regions[r].polygon.count; ++k) {
            Point3 p = frame.map(polygon + 3 * k), q = frame.map(polygon + 3 * (k + 1));
            p.z = q.z = depth - 1;
            const double dx = q.x - p.x, dy = q.y - p.y;
            if (!(dx * dx + dy * dy > tolerance * tolerance)) continue;
            p = scaled(p), q = scaled(q);
            const double from[3] = {p.x, p.y, p.z}, to[3] = {q.x, q.y, q.z};
            tag_t curve = NULL_TAG;
            if (FACET_create_keldcurve_from_seg(from, to, &curve) == 0 && curve != NULL_TAG) kernel.curves.push_back(curve);
        }
    }
    try {
        KernelList made;
        JQ_BODY_imprint_curves_vector(kernel.sheet, static_cast<int>(kernel.curves.size()), kernel.curves.data(), normal,
                                      tolerance * qxsfac.part_to_kernel, &made.count, &made.tags);
    } catch (Norvik::Error::Exception& error) {
        error.addLocation("facet_trm", 284);
        return FACET_TRM_IMPRINT_FAILED;
    }
    kernel.delete_curves();

    std::vector<Point3> seeds;
    for (int s = 0; s < request.seed_count; ++s) seeds.push_back(scaled(frame.map(request.seed_points + 3 * s)));
    KeptTriangles kept;
    triangulate(kernel.sheet, seeds, &kept);
    kernel.delete_sheet();

    return cut_each_body(request, [&](tag_t body) { return cut_body(request, body, frame, kept); });
}

}  // namespace facet_trm
