// The silhouette flange's geometric tests of its inputs, on the B-surfaces
// of the faces and their normals.
#include <cmath>
#include <vector>

#include "hxentity/entity.h"
#include "hxeval/bspline_eval.h"
#include "hxeval/curve_enquiry.h"
#include "hxmath/vec3_parallel.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodelgeom/face_tangency.h"
#include "hxmodelgeom/sflange.h"
#include "standin/host_call.h"

namespace {

// Tolerance handed to VEC3_is_parallel; read as a sine, 1e-5 is about 0.0006 degrees.
constexpr double parallel_sine = 1e-5;

// The host faces of the kernel tags, each with its B-surface; false when
// one is gone or carries none.
bool faces_with_surfaces(int count, const tag_t* faces, std::vector<tag_t>* host_faces,
                         std::vector<const BSURF_DATA*>* surfaces) {
    // A count of zero passes even with null faces and gives empty lists, so a caller that needs at
    // least one face has to test the count itself, as SFLANGE_find_closest_point does.
    if (count < 0 || (count > 0 && faces == nullptr)) return false;
    for (int i = 0; i < count; ++i) {
        const tag_t face = hx::entity::host_of_kernel(faces[i]);
        const BSURF_DATA* surface = face == NULL_TAG ? nullptr : hx::geom::face_surface(face);
        // One bad face fails the whole list. Faces before it have already been pushed, so the
        // lists mean nothing after false.
        if (surface == nullptr) return false;
        if (host_faces) host_faces->push_back(face);
        if (surfaces) surfaces->push_back(surface);
    }
    return true;
}

// The comparison is negated so that a NaN component also counts as zero: the sum is then NaN, NaN
// > 0 is false, and the direction is refused.
bool is_zero(const double v[3]) { return !(std::fabs(v[0]) + std::fabs(v[1]) + std::fabs(v[2]) > 0); }

}  // namespace

int SFLANGE_check_curve_parallel_dir(const QF_CURVE_struct_s* curve, const double direction[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, hx::RealsArg<3>{direction});
    if (call.programmed()) return call.result<int>();
    if (curve == nullptr || curve->n_points < 2 || direction == nullptr || is_zero(direction))
        return SFLANGE_ERR_BAD_ARGUMENT;
    // One parallel segment is enough. With points (0,0,0), (1,0,0), (1,1,0) and direction (0,1,0),
    // the first segment is perpendicular and the second parallel, so the answer is 1; 0 means that
    // no segment matched.
    for (int i = 1; i < curve->n_points; ++i) {
        const double segment[3] = {curve->points[i][0] - curve->points[i - 1][0],
                                   curve->points[i][1] - curve->points[i - 1][1],
                                   curve->points[i][2] - curve->points[i - 1][2]};
        if (VEC3_is_parallel(segment, direction, parallel_sine)) return 1;
    }
    return 0;
}

int SFLANGE_project_pt_on_faces(int count, const tag_t* faces, const double point[3], double distance_tolerance,
                                double parameter_tolerance) {
    hx::HostCall call(HX_CALL_SITE(__func__), count, hx::TagsArg{faces, count}, hx::RealsArg<3>{point},
                      distance_tolerance, parameter_tolerance);
    if (call.programmed()) return call.result<int>();
    std::vector<const BSURF_DATA*> surfaces;
    // The negated comparisons refuse NaN tolerances too. The distance tolerance must be above
    // zero, while the parameter tolerance may be zero. An empty face list is accepted and answers
    // 0.
    if (point == nullptr || !(distance_tolerance > 0) || !(parameter_tolerance >= 0) ||
        !faces_with_surfaces(count, faces, nullptr, &surfaces))
        return SFLANGE_ERR_BAD_ARGUMENT;
    int found = 0;
    for (const BSURF_DATA* surface : surfaces) {
        hx::geom::SurfaceFoot foot;
        double e[18] = {}, n[3];
        // A surface without a foot, an evaluation or a normal counts as not hit rather than as an
        // error, and the search goes on with the next one.
        if (hx::geom::closest_point_on_surface(surface, point, nullptr, &foot) != 0 ||
            hx::geom::eval_surface(surface, foot.u, foot.v, 1, e) != 0 || !hx::geom::unit_normal(e, n))
            continue;
        // The point projects when it lies on the normal through its foot.
        const double off[3] = {point[0] - foot.point[0], point[1] - foot.point[1], point[2] - foot.point[2]};
        // Splits the offset into a part along the normal and a rest beside it; only the rest is
        // held to the tolerance, so the height above the surface does not matter. With foot
        // (0,0,0), normal (0,0,1) and point (0.3,0,5), along is 5 and aside has length 0.3, which
        // a tolerance of 0.01 refuses.
        const double along = off[0] * n[0] + off[1] * n[1] + off[2] * n[2];
        const double aside[3] = {off[0] - along * n[0], off[1] - along * n[1], off[2] - along * n[2]};
        if (std::sqrt(aside[0] * aside[0] + aside[1] * aside[1] + aside[2] * aside[2]) > distance_tolerance) continue;
        double box[4];
        hx::geom::surface_box(surface, box);
        // Scales the foot's parameters to 0..1 over the surface's box, so that one tolerance fits
        // both directions. An empty range gives 0, which places the foot on the boundary instead
        // of dividing by zero.
        const double su = box[1] > box[0] ? (foot.u - box[0]) / (box[1] - box[0]) : 0;
        const double sv = box[3] > box[2] ? (foot.v - box[2]) / (box[3] - box[2]) : 0;
        // The smallest margin to the four sides decides. With u from 0 to 10 and the foot at 9.9,
        // su is 0.99 and the margin at most 0.01; a tolerance of 0.02 makes that a boundary hit,
        // kept as 2. An interior hit on a later surface still wins with 1.
        if (std::fmin(std::fmin(su, 1 - su), std::fmin(sv, 1 - sv)) > parameter_tolerance) return 1;
        found = 2;
    }
    return found;
}

int SFLANGE_check_g1_faces(int count, const tag_t* faces, double distance_tolerance, double angle_tolerance) {
    hx::HostCall call(HX_CALL_SITE(__func__), count, hx::TagsArg{faces, count}, distance_tolerance, angle_tolerance);
    if (call.programmed()) return call.result<int>();
    std::vector<tag_t> host_faces;
    // Only the host tags are kept, but a face without a B-surface is still refused.
    if (!(distance_tolerance > 0) || !(angle_tolerance >= 0) || !faces_with_surfaces(count, faces, &host_faces, nullptr))
        return SFLANGE_ERR_BAD_ARGUMENT;
    // Takes each pair once and skips pairs that are not adjacent. The first adjacent pair that is
    // not tangent within the angle answers 1; fewer than two faces answer 0.
    for (std::size_t i = 0; i < host_faces.size(); ++i)
        for (std::size_t j = i + 1; j < host_faces.size(); ++j)
            if (hx::geom::faces_adjacent(host_faces[i], host_faces[j]) &&
                !hx::geom::faces_tangent(host_faces[i], host_faces[j], angle_tolerance))
                return 1;
    return 0;
}

int SFLANGE_find_closest_point(int count, const tag_t* faces, const double point[3], double distance_tolerance,
                               int* face_index, double foot[3], double normal[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), count, hx::TagsArg{faces, count}, hx::RealsArg<3>{point},
                      distance_tolerance, face_index, foot, normal);
    if (call.programmed()) return call.result<int>();
    std::vector<const BSURF_DATA*> surfaces;
    // Past this test there is at least one face and surfaces holds one entry per face in the same
    // order, so i indexes both lists.
    if (point == nullptr || face_index == nullptr || foot == nullptr || normal == nullptr || count <= 0 ||
        !(distance_tolerance > 0) || !faces_with_surfaces(count, faces, nullptr, &surfaces))
        return SFLANGE_ERR_BAD_ARGUMENT;
    int best = -1;
    hx::geom::SurfaceFoot nearest;
    for (int i = 0; i < count; ++i) {
        hx::geom::SurfaceFoot f;
        if (hx::geom::closest_point_on_surface(surfaces[i], point, nullptr, &f) != 0) continue;
        // The test of best comes first because nearest holds no foot until one is found. The
        // strict comparison lets the earlier face win a tie.
        if (best < 0 || f.distance < nearest.distance) best = i, nearest = f;
    }
    double e[18] = {};
    if (best < 0 || hx::geom::eval_surface(surfaces[best], nearest.u, nearest.v, 1, e) != 0)
        return SFLANGE_ERR_BAD_ARGUMENT;
    double n[3];
    // The outputs are written only after the normal is known, so on an error the caller's values
    // stay as they were.
    if (!hx::geom::unit_normal(e, n)) return SFLANGE_ERR_BAD_ARGUMENT;
    *face_index = best;
    for (int k = 0; k < 3; ++k) foot[k] = nearest.point[k], normal[k] = n[k];
    return 0;
}
