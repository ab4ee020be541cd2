// The pole drag's geometry on the evaluator's surfaces.
#include "hxmodel/bs_pole_drag.h"

#include "hxeval/bspline_eval.h"
#include "hxeval/ev_routines.h"
#include "hxmath/bspline_basis.h"
#include "hxmodel/anim_obj.h"
#include "standin/host_call.h"

namespace {

using hx::geom::GEOM_ERR_NULL_ARGUMENT;

// Point and first derivatives at unit parameters, without touching the
// record's cache (the surface is const here).
int first_derivatives(const BSURF_DATA* surface, const double uv[2], double out[EV_RESULT_SIZE]) {
    double box[4];
    hx::geom::surface_box(surface, box);
    const double u = box[0] + uv[0] * (box[1] - box[0]);
    const double v = box[2] + uv[1] * (box[3] - box[2]);
    return hx::geom::eval_surface(surface, u, v, 1, out);
}

// The drag vector without its component along the normal at the pole's foot.
int vector_in_tangent_plane(const BS_trasf_data_s* data, double out[3]) {
    if (data == nullptr || data->surface == nullptr || out == nullptr) return GEOM_ERR_NULL_ARGUMENT;
    double uv[2];
    // The pole generally lies off the surface, so its nearest surface point supplies the
    // parameters for the normal.
    if (int status = bs_project_pole(data->surface, data->pole, uv); status != 0) return status;
    double normal[3];
    if (int status = bs_get_normal(data->surface, uv, normal); status != 0) return status;
    const double along = normal[0] * data->drag_vector[0] + normal[1] * data->drag_vector[1] +
                         normal[2] * data->drag_vector[2];
    for (int k = 0; k < 3; ++k) out[k] = data->drag_vector[k] - along * normal[k];
    return 0;
}

}  // namespace

int bs_project_pole(const BSURF_DATA* surface, const double point[3], double uv[2]) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface, point, uv);
    if (call.programmed()) return call.result<int>();
    if (surface == nullptr || point == nullptr || uv == nullptr) return GEOM_ERR_NULL_ARGUMENT;
    hx::geom::SurfaceFoot foot;
    if (int status = hx::geom::closest_point_on_surface(surface, point, nullptr, &foot); status != 0) return status;
    double box[4];
    hx::geom::surface_box(surface, box);
    // The inverse of the mapping in first_derivatives: a foot at 3 on a range of 2 to 6 gives
    // 0.25. A range without width gives 0 in place of a division by zero.
    uv[0] = box[1] > box[0] ? (foot.u - box[0]) / (box[1] - box[0]) : 0.0;
    uv[1] = box[3] > box[2] ? (foot.v - box[2]) / (box[3] - box[2]) : 0.0;
    return 0;
}

int bs_get_normal(const BSURF_DATA* surface, const double uv[2], double normal[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface, uv, normal);
    if (call.programmed()) return call.result<int>();
    if (surface == nullptr || uv == nullptr || normal == nullptr) return GEOM_ERR_NULL_ARGUMENT;
    double out[EV_RESULT_SIZE] = {};
    if (int status = first_derivatives(surface, uv, out); status != 0) return status;
    // The result of unit_normal is not tested: a degenerate normal still returns 0, unlike in
    // bs_get_tangent_plane.
    hx::geom::unit_normal(out, normal);
    return 0;
}

int bs_get_tangent_plane(const BSURF_DATA* surface, const double uv[2], double origin[3], double normal[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface, uv, origin, normal);
    if (call.programmed()) return call.result<int>();
    if (surface == nullptr || uv == nullptr || origin == nullptr || normal == nullptr) return GEOM_ERR_NULL_ARGUMENT;
    double out[EV_RESULT_SIZE] = {};
    if (int status = first_derivatives(surface, uv, out); status != 0) return status;
    // The normal goes into a local first, so a degenerate one leaves both outputs untouched.
    double n[3];
    if (!hx::geom::unit_normal(out, n)) return hx::geom::GEOM_ERR_BAD_PARAMETER;
    for (int k = 0; k < 3; ++k) origin[k] = out[k], normal[k] = n[k];
    return 0;
}

int bs_drag_pole_keep_tang(const BS_trasf_data_s* data, double position[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, position);
    if (call.programmed()) return call.result<int>();
    double along[3];
    if (int status = vector_in_tangent_plane(data, along); status != 0) return status;
    // With the pole (1, 1, 1) and the tangent part (1, 2, 0) the position is (2, 3, 1). It is
    // written only after the projection and the normal succeeded.
    for (int k = 0; k < 3; ++k) position[k] = data->pole[k] + along[k];
    return 0;
}

// Gives the same tangent part that bs_drag_pole_keep_tang adds to the pole, but as an offset and
// not as a position.
int bs_find_crvtr_drag_vec(const BS_trasf_data_s* data, double vector[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, vector);
    if (call.programmed()) return call.result<int>();
    return vector_in_tangent_plane(data, vector);
}

int BSRF_create_surf_with_pars(const BSURF_DATA* surface) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface);
    if (call.programmed()) return call.result<int>();
    return BSURF_check(surface);
}

// `mode` goes only to the HostCall, and the return value of 0 says nothing about whether a
// callback ran.
int ANIMBB_instant_animation(int mode, tag_t face, SURF* surface) {
    hx::HostCall call(HX_CALL_SITE(__func__), mode, face, surface);
    if (call.programmed()) return call.result<int>();
    hx::anim::animate_overcrown(face, surface);
    return 0;
}
