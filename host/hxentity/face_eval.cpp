/*
 * Evaluates faces in (u, v), taking one of two routes in each call. If face_surface finds a
 * B-surface, the work goes to the hx::geom routines; otherwise the face is treated as a plane with
 * the frame from QX_planar_face_frame, and a tag that gives no frame ends in QX_ERR_NOT_FACE. All
 * planar results share that frame, so (u, v) from a hit or nearest point can be passed back to
 * qxeval2.
 */
#include "hxentity/face_eval.h"

#include <cmath>

#include "hxentity/entity.h"
#include "hxeval/bspline_eval.h"
#include "hxmath/geom_vec.h"
#include "hxmodel/bs_face_edit.h"
#include "standin/host_call.h"

namespace {

bool is_face(const hx::entity::Entity* e) {
    return e != nullptr && e->type == ENTITY_TYPE_SOLID && e->subtype == ENTITY_SUBTYPE_FACE;
}

}  // namespace

bool QX_planar_face_frame(tag_t face, double mid[3], double u_dir[3], double v_dir[3], double normal[3]) {
    const auto* e = hx::entity::find(face);
    if (!is_face(e)) return false;
    double n[3] = {e->normal.x, e->normal.y, e->normal.z};
    // A normal that cannot be made a unit vector gives no frame, and the outputs stay unwritten.
    if (!hx::geom::unitize3(n)) return false;
    // Any unit vector in the plane, then the one across it.
    double a[3] = {1, 0, 0};
    // The helper axis must not be nearly parallel to n, or the cross product below would shrink
    // towards zero. For n = (0, 0, 1) the helper is X, b becomes (0, 1, 0) and c becomes (-1, 0,
    // 0), so u runs along -X and v along +Y.
    if (std::fabs(n[0]) > 0.9) a[0] = 0, a[1] = 1;
    double b[3], c[3];
    hx::geom::cross3(n, a, b);
    // n and a are not square to each other in general, so b needs scaling; c is the product of two
    // perpendicular unit vectors and does not.
    hx::geom::unitize3(b);
    hx::geom::cross3(n, b, c);
    for (int k = 0; k < 3; ++k) {
        mid[k] = k == 0 ? e->point.x : k == 1 ? e->point.y : e->point.z;
        u_dir[k] = c[k];
        v_dir[k] = b[k];
        normal[k] = n[k];
    }
    return true;
}

int qxpben(tag_t face, double box[4]) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, box);
    if (call.programmed()) return call.result<int>();
    // The B-surface is tried first here and in the calls below, so the planar frame is used only
    // for faces without one.
    if (BSURF_DATA* s = hx::geom::face_surface(face)) {
        hx::geom::surface_box(s, box);
        return 0;
    }
    double m[3], u[3], v[3], n[3];
    if (!QX_planar_face_frame(face, m, u, v, n)) return QX_ERR_NOT_FACE;
    box[0] = 0, box[1] = 1, box[2] = 0, box[3] = 1;
    return 0;
}

int qxeval2(tag_t face, double u, double v, double out[12]) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, u, v, out);
    if (call.programmed()) return call.result<int>();
    if (BSURF_DATA* s = hx::geom::face_surface(face)) {
        double d[18] = {};
        if (hx::geom::eval_surface(s, u, v, 1, d) != 0) return QX_ERR_NOT_FACE;
        double n[3];
        // This normal follows du x dv, whereas the planar frame's normal is the opposite of its u
        // x v.
        hx::geom::cross3(d + 3, d + 6, n);
        hx::geom::unitize3(n);
        for (int k = 0; k < 3; ++k) out[k] = d[k], out[3 + k] = n[k], out[6 + k] = d[3 + k], out[9 + k] = d[6 + k];
        return 0;
    }
    double m[3], du[3], dv[3], n[3];
    if (!QX_planar_face_frame(face, m, du, dv, n)) return QX_ERR_NOT_FACE;
    for (int k = 0; k < 3; ++k) {
        // The midpoint lies at (0.5, 0.5) and one unit of u or v is one unit of length, so (1,
        // 0.5) is half a unit from the midpoint along du.
        out[k] = m[k] + (u - 0.5) * du[k] + (v - 0.5) * dv[k];
        out[3 + k] = n[k];
        out[6 + k] = du[k];
        out[9 + k] = dv[k];
    }
    return 0;
}

namespace {
// Where a line meets a B-surface: alternate closest points between the two
// until they meet (a hit within 1e-7) or stop moving.
int bsurface_line_hit(const BSURF_DATA* s, const double point[3], const double direction[3], double uv[2],
                      double position[3]) {
    const double length = std::sqrt(hx::geom::dot3(direction, direction));
    if (!(length > 0.0)) return QX_ERR_NO_HIT;
    double d[3], on_line[3];
    // A unit direction makes t below a plain length along the line.
    for (int k = 0; k < 3; ++k) d[k] = direction[k] / length, on_line[k] = point[k];
    hx::geom::SurfaceFoot foot;
    const double* guess = nullptr;
    double previous[2];
    for (int step = 0; step < 50; ++step) {
        if (hx::geom::closest_point_on_surface(s, on_line, guess, &foot) != 0) return QX_ERR_NO_HIT;
        double rel[3];
        for (int k = 0; k < 3; ++k) rel[k] = foot.point[k] - point[k];
        // Projects the surface point back onto the line; t may be negative, so hits behind the
        // start point count as well.
        const double t = hx::geom::dot3(rel, d);
        double gap = 0.0;
        for (int k = 0; k < 3; ++k) on_line[k] = point[k] + t * d[k], gap += (foot.point[k] - on_line[k]) * (foot.point[k] - on_line[k]);
        // The gap is a squared distance, hence 1e-14 for a tolerance of 1e-7.
        if (gap <= 1e-14) {
            double box[4];
            hx::geom::surface_box(s, box);
            uv[0] = foot.u, uv[1] = foot.v;
            for (int k = 0; k < 3; ++k) position[k] = foot.point[k];
            return 0;
        }
        previous[0] = foot.u, previous[1] = foot.v;
        // The last foot seeds the next search; the first search runs without a guess.
        guess = previous;
    }
    return QX_ERR_NO_HIT;
}
}  // namespace

int QX_get_near_pt_on_face_srf(tag_t face, const double point[3], double uv[2], double position[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, point, uv, position);
    if (call.programmed()) return call.result<int>();
    if (const BSURF_DATA* s = hx::geom::face_surface(face)) {
        hx::geom::SurfaceFoot foot;
        if (hx::geom::closest_point_on_surface(s, point, nullptr, &foot) != 0) return QX_ERR_NO_HIT;
        uv[0] = foot.u, uv[1] = foot.v;
        for (int k = 0; k < 3; ++k) position[k] = foot.point[k];
        return 0;
    }
    double m[3], du[3], dv[3], n[3];
    if (!QX_planar_face_frame(face, m, du, dv, n)) return QX_ERR_NOT_FACE;
    double rel[3];
    for (int k = 0; k < 3; ++k) rel[k] = point[k] - m[k];
    uv[0] = 0.5 + hx::geom::dot3(rel, du);
    uv[1] = 0.5 + hx::geom::dot3(rel, dv);
    const double off = hx::geom::dot3(rel, n);
    // Taking off the part along n drops the point onto the plane. The result is not limited to the
    // unit square, so uv may lie outside 0 to 1.
    for (int k = 0; k < 3; ++k) position[k] = point[k] - off * n[k];
    return 0;
}

int QX_int_face_srf_and_line(tag_t face, const double point[3], const double direction[3], double uv[2],
                             double position[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, point, direction, uv, position);
    if (call.programmed()) return call.result<int>();
    if (const BSURF_DATA* s = hx::geom::face_surface(face)) return bsurface_line_hit(s, point, direction, uv, position);
    double m[3], du[3], dv[3], n[3];
    if (!QX_planar_face_frame(face, m, du, dv, n)) return QX_ERR_NOT_FACE;
    const double along = hx::geom::dot3(direction, n);
    // A line parallel to the plane has no single hit, even when it lies in the plane, and the
    // division below needs a nonzero value.
    if (std::fabs(along) <= 1e-12) return QX_ERR_NO_HIT;
    double to_mid[3] = {m[0] - point[0], m[1] - point[1], m[2] - point[2]};
    // The direction is not scaled to unit length here, so s counts multiples of it.
    const double s = hx::geom::dot3(to_mid, n) / along;
    double hit[3], rel[3];
    for (int k = 0; k < 3; ++k) hit[k] = point[k] + s * direction[k], rel[k] = hit[k] - m[k];
    uv[0] = 0.5 + hx::geom::dot3(rel, du);
    uv[1] = 0.5 + hx::geom::dot3(rel, dv);
    for (int k = 0; k < 3; ++k) position[k] = hit[k];
    return 0;
}
