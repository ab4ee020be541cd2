/*
 * Puts a face's surface into the shared evaluator table and answers point queries through the
 * resulting id. evfs71 has to come first, since em75c and em_ftn_72c look the surface up by that
 * id. The line query hands the face tag to the face intersector, while the on-face test only
 * compares parameters with the B-surface's box.
 */
#include "hxeval/em_point_on_face.h"

#include "hxentity/face_eval.h"
#include "hxeval/bspline_eval.h"
#include "hxeval/ev_handles.h"
#include "hxeval/ev_routines.h"
#include "hxeval/evsrf.h"
#include "hxmath/math_records.h"
#include "standin/host_call.h"

namespace {
// Ids run from 1 to FCP_TABLE_SIZE - 1. The entry is cast without a type test, so the handle has
// to name a surface entry.
const SURF* surface_of(const int* handle) {
    if (handle == nullptr || *handle <= 0 || *handle >= FCP_TABLE_SIZE) return nullptr;
    const auto* s = static_cast<const SURF*>(EV_ask_fcp_table()->entry[*handle]);
    return s != nullptr && s->bsurf != nullptr ? s : nullptr;
}
}  // namespace

const hx::ParameterNames evfs71_names{"evfs71", {"face", "handle"}};
int evfs71(tag_t face, int* handle) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, handle);
    if (handle != nullptr) *handle = 0;
    if (call.programmed()) return call.result<int>();
    if (handle == nullptr) return EVSRF_ERR_NO_SURFACE;
    SURF* s = ev70u0_ck_dir(face);
    // A full table gives id 0 and is reported like a face without a surface.
    const int id = s != nullptr ? FCP_allocate_id(EV_ask_fcp_table(), s) : 0;
    if (id == 0) return EVSRF_ERR_NO_SURFACE;
    *handle = id;
    return 0;
}

const hx::ParameterNames em75c_names{"em75c", {"handle", "point", "direction", "uv", "status"}};
int em75c(const int* handle, const double point[3], const double direction[3], double uv[2], int* status) {
    hx::HostCall call(HX_CALL_SITE(__func__), handle, point, direction, uv, status);
    if (call.programmed()) return call.result<int>();
    const SURF* s = surface_of(handle);
    if (s == nullptr || point == nullptr || direction == nullptr || uv == nullptr || status == nullptr)
        return EVSRF_ERR_NO_SURFACE;
    // Results go to locals first, so a miss leaves uv as the caller had it.
    double found[2], position[3];
    if (QX_int_face_srf_and_line(s->face, point, direction, found, position) != 0) {
        *status = EM_POINT_OFF_FACE;
        return 0;
    }
    uv[0] = found[0], uv[1] = found[1];
    *status = EM_POINT_FOUND;
    return 0;
}

const hx::ParameterNames em_ftn_72c_names{"em_ftn_72c", {"handle", "uv", "on_face"}};
int em_ftn_72c(const int* handle, const double uv[2], int* on_face) {
    hx::HostCall call(HX_CALL_SITE(__func__), handle, uv, on_face);
    if (call.programmed()) return call.result<int>();
    const SURF* s = surface_of(handle);
    if (s == nullptr || uv == nullptr || on_face == nullptr) return EVSRF_ERR_NO_SURFACE;
    double box[4];
    hx::geom::surface_box(s->bsurf, box);
    // With a box of 0 to 1 and a slack of 0.001, u = 1.0005 still counts as on the face and u =
    // 1.002 does not.
    const double slack = srfc1.distance_tolerance;
    *on_face = uv[0] >= box[0] - slack && uv[0] <= box[1] + slack && uv[1] >= box[2] - slack &&
               uv[1] <= box[3] + slack;
    return 0;
}
