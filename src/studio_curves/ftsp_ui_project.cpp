// Fit Spline: the projection direction and the projection of samples onto a
// face or a facet body. A facet body that is not a native host facet body is
// projected through a quad tree over its triangles seen along the vector,
// built once per target and vector.
#include <cmath>
#include <cstring>
#include <vector>

#include "hxcore/sm.h"
#include "hxdialog/ui_special.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/dss_view.h"
#include "hxentity/entity.h"
#include "hxgeom/smart_direction.h"
#include "hxmath/point3.h"
#include "hxmath/wcs.h"
#include "hxmesh/facet_body.h"
#include "hxmesh/facet_query.h"
#include "hxmesh/quad_tree.h"
#include "hxmesh/tri_mesh.h"
#include "hxmodelgeom/cproj.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/part_file.h"
#include "hxpartdoc/update.h"
#include "hxuihelp/ui_dirr.h"
#include "studio_curves/ftsp_ui_project.h"

namespace Norvik::Facet {

QuadTriElem::QuadTriElem(const TriMeshXY* mesh, int triangle) : mesh_(mesh), triangle_(triangle) {}
QuadTriElem::~QuadTriElem() { mesh_ = nullptr; }
int QuadTriElem::GetVertexCount() const { return 3; }
void QuadTriElem::GetVertexList(std::vector<Math::Point3>& vertices) const {
    vertices.resize(3);
    mesh_->GetVertices(triangle_, vertices.data());
}
void QuadTriElem::GetVertices(Math::Point3* vertices) const { mesh_->GetVertices(triangle_, vertices); }

}  // namespace Norvik::Facet

namespace {

constexpr double kDuplicate2 = 1e-20;

double length2(const double v[3]) { return v[0] * v[0] + v[1] * v[1] + v[2] * v[2]; }

double distance2(const double* a, const double* b) {
    const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return length2(d);
}

// The vector the user builds in the host's direction constructor; false
// when the dialog is left without one.
bool ask_vector(double vector[3]) {
    UI_DIRR_options_s options;
    UI_DIRR_init_options(&options);
    std::memcpy(options.vector, vector, sizeof options.vector);
    qjUIbeginSpecial();
    int response = 0;
    tag_t direction = NULL_TAG;
    try {
        direction = UI_DIRR_construct(&options, -2, &response);
    } catch (...) {
        qjUIendSpecial();
        throw;
    }
    qjUIendSpecial();
    bool taken = false;
    if (response == UI_DIRR_OK && direction != NULL_TAG) taken = DIRR_ask_direction(direction, vector) == 0;
    if (direction != NULL_TAG) {
        UPDATE_log_entity_to_delete(direction);
        DSS_REGEN_regenerate_display(0);
    }
    return taken;
}

// Projection onto a face: along its normal, or along the vector (the hit
// nearest to the point). False when the point has no projection.
bool project_to_face(const FTSP_UI_DATA_s* data, tag_t kernel_face, const double point[3], double out[3]) {
    if (data->projection_method == FTSP_PROJECT_FACE_NORMAL) {
        int status = 0;
        return CPROJ_point_normal_face(point, kernel_face, out, &status) == 0 && status == 1;
    }
    double* hits = nullptr;
    int count = 0;
    if (CPROJ_point_data_vector_face(point, kernel_face, data->projection_vector, 2, &hits, &count) != 0 ||
        hits == nullptr) {
        SM_free(hits);
        return false;
    }
    int best = -1;
    double best_d = 0;
    for (int i = 0; i < count; ++i) {
        const double d = distance2(point, hits + 3 * i);
        if (best < 0 || d < best_d) best = i, best_d = d;
    }
    if (best >= 0) std::memcpy(out, hits + 3 * best, 3 * sizeof(double));
    SM_free(hits);
    return best >= 0;
}

void build_facet_cache(FTSP_UI_DATA_s* data, const MTX3_s& frame) {
    using namespace Norvik::Facet;
    data->facet_mesh = ITriMesh::CreateTriMesh(data->target);
    if (data->facet_mesh == nullptr) return;
    data->facet_mesh_xy = new TriMeshXY(data->facet_mesh, frame);
    const int triangles = data->facet_mesh_xy->GetTriangleCount();
    data->facet_tree = new QuadTree(triangles);
    for (int t = 0; t < triangles; ++t) data->facet_tree->AddElem(new QuadTriElem(data->facet_mesh_xy, t));
    data->facet_tree->BuildTree(triangles > 1000000 ? 4 : 3, 200);
    data->facet_cache_built = true;
}

// Chooses the nearer of a forward and a backward hit; false with neither.
bool choose_hit(bool forward, double forward_d, const double* forward_hit, bool backward, double backward_d,
                const double* backward_hit, double out[3]) {
    if (forward && (!backward || forward_d <= backward_d)) {
        std::memcpy(out, forward_hit, 3 * sizeof(double));
        return true;
    }
    if (backward) {
        std::memcpy(out, backward_hit, 3 * sizeof(double));
        return true;
    }
    return false;
}

// What a projection onto a facet body along the vector needs, asked once
// per projection rather than per point.
struct FacetFrame {
    double v[3];             // the unit projection vector
    MTX3_s m;                // rows X, Y and v
    double to_model = 1;     // kernel lengths to model lengths
    double to_kernel = 1;    // model lengths to kernel lengths
    bool native = false;     // a native host facet body: intersected directly
};

FacetFrame facet_frame(const FTSP_UI_DATA_s* data) {
    FacetFrame f{};
    const double len = std::sqrt(length2(data->projection_vector));
    for (int i = 0; i < 3; ++i) f.v[i] = data->projection_vector[i] / len;
    f.native = FACET_is_jz_body(data->target);
    if (f.native) return f;
    MTX3_init_z(f.v, &f.m);
    PART_ask_keld_scale_factors(data->target, &f.to_model, &f.to_kernel);
    return f;
}

bool project_to_facets(FTSP_UI_DATA_s* data, const FacetFrame& f, const double point[3], double out[3]) {
    const tag_t body = data->target;
    if (data->projection_method == FTSP_PROJECT_FACE_NORMAL) {
        // The facet service reads the point from the buffer's second triple
        // and writes the closest point to its first.
        double buffer[6] = {0, 0, 0, point[0], point[1], point[2]};
        double distance = 0;
        if (FACET_measure_distance(body, 0, buffer, &distance) != 0) return false;
        std::memcpy(out, buffer, 3 * sizeof(double));
        return true;
    }
    if (f.native) {
        const double back[3] = {-f.v[0], -f.v[1], -f.v[2]};
        double fh[3], bh[3], fd = 0, bd = 0;
        const bool forward = FACET_first_intersect_with_ray(body, point, f.v, 1, fh, &fd) == 0;
        const bool backward = FACET_first_intersect_with_ray(body, point, back, 1, bh, &bd) == 0;
        return choose_hit(forward, fd, fh, backward, bd, bh, out);
    }
    if (!data->facet_cache_built) build_facet_cache(data, f.m);
    if (!data->facet_cache_built) return false;
    const double* r = f.m.m;
    const double s2 = f.to_kernel;
    Norvik::Math::Point3 q{s2 * (r[0] * point[0] + r[1] * point[1] + r[2] * point[2]),
                           s2 * (r[3] * point[0] + r[4] * point[1] + r[5] * point[2]),
                           s2 * (r[6] * point[0] + r[7] * point[1] + r[8] * point[2])};
    const Norvik::Facet::QuadQuery query(data->facet_tree);
    double z_forward = 0, z_backward = 0;
    const bool forward = query.AskPointClosestIntersection(q, 1, z_forward);
    const bool backward = query.AskPointClosestIntersection(q, -1, z_backward);
    // Back to model space: s1 · Mᵀ (x, y, z).
    const auto model = [&](double z, double hit[3]) {
        for (int i = 0; i < 3; ++i) hit[i] = f.to_model * (r[i] * q.x + r[3 + i] * q.y + r[6 + i] * z);
    };
    double fh[3], bh[3];
    model(z_forward, fh);
    model(z_backward, bh);
    return choose_hit(forward, z_forward - q.z, fh, backward, q.z - z_backward, bh, out);
}

}  // namespace

bool ftsp_ui_set_projection_direction(FTSP_UI_DATA_s* data, int option) {
    const int old = data->projection_method;
    data->projection_method = option;
    double v[3] = {0, 0, 1};
    bool adjust = false;
    switch (option) {
    case FTSP_PROJECT_XC:
    case FTSP_PROJECT_YC:
    case FTSP_PROJECT_ZC: {
        double wcs[9];
        WCS_ask_matrix(wcs);
        std::memcpy(v, wcs + 3 * option, sizeof v);
        adjust = true;
        break;
    }
    case FTSP_PROJECT_VECTOR:
        std::memcpy(v, data->projection_vector, sizeof v);
        if (!ask_vector(v)) {
            data->projection_method = old;
            return false;
        }
        break;
    case FTSP_PROJECT_VIEW: {
        const tag_t view = DSS_VIEW_ask_work_view();
        if (view == NULL_TAG) return true;  // the vector stays as it was
        double matrix[9];
        DSS_VIEW_ask_3x3(view, matrix);
        std::memcpy(v, matrix + 6, sizeof v);
        adjust = true;
        break;
    }
    default:
        break;
    }
    if (adjust)
        CONTEXT_adjust_direction(3, v, 4, data->projection_vector);
    else
        std::memcpy(data->projection_vector, v, sizeof v);
    return true;
}

void ftsp_ui_project_points(FTSP_UI_DATA_s* data) {
    if (data->points == nullptr || data->point_count == 0 || data->target == NULL_TAG) return;
    const bool face = ftsp_ui_target_is_face(data);
    const bool along_vector = data->projection_method != FTSP_PROJECT_FACE_NORMAL;
    // A null vector projects nothing: the points stay where they are.
    if (along_vector && length2(data->projection_vector) <= kDuplicate2) return;
    const tag_t kernel_face = face ? ES_solid_ask_keldon_tag(data->target) : NULL_TAG;
    const FacetFrame frame = !face && along_vector ? facet_frame(data) : FacetFrame{};
    int kept = 0;
    for (int i = 0; i < data->point_count; ++i) {
        const double* p = data->points + 3 * i;
        const int type = data->point_types != nullptr ? data->point_types[i] : 0;
        double q[3] = {p[0], p[1], p[2]};
        if (type != 1) {
            const bool projected = face ? project_to_face(data, kernel_face, p, q) : project_to_facets(data, frame, p, q);
            if (!projected) continue;  // no projection: the sample is dropped
        }
        if (kept > 0 && distance2(q, data->points + 3 * (kept - 1)) < kDuplicate2) {
            if (type != 1) continue;
            --kept;  // a pass-through point replaces the one it coincides with
        }
        std::memcpy(data->points + 3 * kept, q, sizeof q);
        if (data->point_types != nullptr) data->point_types[kept] = type;
        ++kept;
    }
    data->point_count = kept;
    if (kept == 0) ftsp_ui_free_points(data);
}

void ftsp_ui_free_facet_cache(FTSP_UI_DATA_s* data) {
    if (!data->facet_cache_built && data->facet_mesh == nullptr) return;
    if (data->facet_tree != nullptr) data->facet_tree->DeleteAllElems();
    delete data->facet_tree;
    delete data->facet_mesh_xy;
    if (data->facet_mesh != nullptr) Norvik::Facet::ITriMesh::DestroyTriMesh(data->facet_mesh);
    data->facet_tree = nullptr;
    data->facet_mesh_xy = nullptr;
    data->facet_mesh = nullptr;
    data->facet_cache_built = false;
}
