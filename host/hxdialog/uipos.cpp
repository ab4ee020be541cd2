// Cursor conversions of the stand-in: screen units are view units times the
// view's scale with zoom.
#include "hxdialog/uipos.h"

#include <algorithm>
#include <cmath>

#include "hxdialog/infer_pt.h"
#include "hxdisplay/dss_view.h"
#include "hxmath/wcs.h"
#include "hxmath/geom_vec.h"
#include "standin/host_call.h"

namespace {

// NULL_TAG is resolved to the work view anew on each call, so such a position follows the work
// view when that changes. The result is not checked for existence; callers look it up with
// find_view.
tag_t view_of(const UIPOS_position_s* position) {
    return position->view != NULL_TAG ? position->view : DSS_VIEW_ask_work_view();
}

// The cursor's point on the view plane through the centre, and the view's
// direction towards the viewer.
int cursor_ray(const UIPOS_position_s* position, tag_t view, double point[3], double direction[3]) {
    const hx::view::ViewSetup* v = hx::view::find_view(view);
    if (v == nullptr) return UIPOS_ERR_NO_VIEW;
    // s is the number of screen units per view unit, so dividing by it undoes the display scaling.
    // With scale 2 and zoom 1.5, s is 3 and a cursor x of 30 becomes 10 view units.
    const double s = v->scale * v->zoom;
    const double vp[3] = {position->x / s, position->y / s, 0.0};
    MAP_view_to_abs(view, vp, point);
    // The third row of the view matrix is the view's Z axis in model space. It is the same for
    // every cursor position in the view, so all rays of one view are parallel.
    for (int k = 0; k < 3; ++k) direction[k] = v->matrix[6 + k];
    return 0;
}

// Treats the ray as an endless line: t may be negative, so a plane on either side of the starting
// point is met. On UIPOS_ERR_PARALLEL, model is left unwritten.
int ray_meets_plane(const double point[3], const double direction[3], const double origin[3], const double normal[3],
                    double model[3]) {
    const double along = hx::geom::dot3(direction, normal);
    // The tolerance grows with the normal's length, so a long normal does not hide an edge-on
    // plane: length 1000 gives 1e-7. For normals shorter than 1 it stays at 1e-10. A zero normal
    // also ends here, before the division by along.
    if (std::fabs(along) <= 1e-10 * std::max(1.0, hx::geom::length3(normal))) return UIPOS_ERR_PARALLEL;
    double d[3];
    hx::geom::sub3(origin, point, d);
    // The normal's length cancels out, so it need not be a unit vector. From point (0,0,0) along
    // (0,0,1) to a plane through (5,5,4) with normal (0,0,2), along is 2, the dot product is 8 and
    // t is 4, giving (0,0,4).
    const double t = hx::geom::dot3(d, normal) / along;
    for (int k = 0; k < 3; ++k) model[k] = point[k] + t * direction[k];
    return 0;
}

}  // namespace

int UIPOS_ask_view(const UIPOS_position_s* position, tag_t* view) {
    hx::HostCall call(HX_CALL_SITE(__func__), position, view);
    // A programmed call returns its prepared result here, ahead of the null checks and of any work
    // below. The other entry points follow the same order.
    if (call.programmed()) return call.result<int>();
    if (position == nullptr || view == nullptr) return UIPOS_ERR_NO_VIEW;
    // The view is held in a local until it is known to exist, so the caller's output is not
    // written on an error.
    tag_t found = view_of(position);
    if (hx::view::find_view(found) == nullptr) return UIPOS_ERR_NO_VIEW;
    *view = found;
    return 0;
}

// The position's own view plays no part: x and y are read as coordinates over the view argument,
// and NULL_TAG is not replaced by the work view here. The ray's starting point is the answer; its
// direction is dropped.
int UIPOS_in_view(const UIPOS_position_s* position, tag_t view, double model[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), position, view, model);
    if (call.programmed()) return call.result<int>();
    if (position == nullptr || model == nullptr) return UIPOS_ERR_NO_VIEW;
    double direction[3];
    return cursor_ray(position, view, model, direction);
}

int UIPOS_in_current_view(const UIPOS_position_s* position, double model[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), position, model);
    if (call.programmed()) return call.result<int>();
    if (position == nullptr || model == nullptr) return UIPOS_ERR_NO_VIEW;
    double direction[3];
    return cursor_ray(position, view_of(position), model, direction);
}

int UIPOS_view_to_vdc(const UIPOS_position_s* position, double view_point[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), position, view_point);
    if (call.programmed()) return call.result<int>();
    if (position == nullptr || view_point == nullptr) return UIPOS_ERR_NO_VIEW;
    const hx::view::ViewSetup* v = hx::view::find_view(view_of(position));
    if (v == nullptr) return UIPOS_ERR_NO_VIEW;
    // The same scaling as in cursor_ray, but the result stays in view coordinates and is not
    // mapped into model space.
    const double s = v->scale * v->zoom;
    view_point[0] = position->x / s;
    view_point[1] = position->y / s;
    view_point[2] = 0.0;
    return 0;
}

// Does no snapping and takes the normal as given, of whatever length. Null arguments are reported
// with the same code as a missing view.
int UIPOS_project_onto_plane(const UIPOS_position_s* position, const double origin[3], const double normal[3],
                             double model[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), position, origin, normal, model);
    if (call.programmed()) return call.result<int>();
    if (position == nullptr || origin == nullptr || normal == nullptr || model == nullptr) return UIPOS_ERR_NO_VIEW;
    double point[3], direction[3];
    if (int status = cursor_ray(position, view_of(position), point, direction); status != 0) return status;
    return ray_meets_plane(point, direction, origin, normal, model);
}

namespace {

// Where the cursor's ray meets the plane through `anchor` with `normal`;
// with `snap`, moved to the snap point nearest to the cursor on the screen
// within the tolerance, projected into the plane.
int in_plane(const UIPOS_position_s* position, const double anchor[3], const double normal[3], bool snap,
             double model[3]) {
    double point[3], direction[3];
    if (int status = cursor_ray(position, view_of(position), point, direction); status != 0) return status;
    // The plain intersection is written to model first, so it stands as the answer when no
    // snapping is wanted or no snap point is found. A plane seen edge-on fails here, even if a
    // snap point lies near the cursor.
    if (int status = ray_meets_plane(point, direction, anchor, normal, model); status != 0) return status;
    hx::infer::Snap found;
    if (!snap || !hx::infer::snap_ray(point, direction, &found)) return 0;
    // Works on a copy, since unitize3 changes its argument and normal is const. Unit length is
    // needed because off is both measured along n and multiplied by it again.
    double n[3] = {normal[0], normal[1], normal[2]};
    hx::geom::unitize3(n);
    double d[3];
    hx::geom::sub3(found.position, anchor, d);
    const double off = hx::geom::dot3(d, n);
    // Drops the snap point onto the plane along the normal, not along the cursor's ray. With
    // anchor (0,0,0), n (0,0,1) and a snap point at (2,3,5), off is 5 and the result is (2,3,0).
    for (int k = 0; k < 3; ++k) model[k] = found.position[k] - off * n[k];
    return 0;
}

}  // namespace

int UIPOS_in_plane_with_snap(const UIPOS_position_s* position, const double anchor[3], const double plane[9],
                             double model[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), position, hx::RealsArg<3>{anchor}, hx::RealsArg<9>{plane}, model);
    if (call.programmed()) return call.result<int>();
    if (position == nullptr || anchor == nullptr || plane == nullptr || model == nullptr) return UIPOS_ERR_NO_VIEW;
    double normal[3];
    // Only the first two rows of plane decide the normal. If they are parallel the cross product
    // is zero and the call ends with UIPOS_ERR_PARALLEL.
    hx::geom::cross3(plane, plane + 3, normal);
    return in_plane(position, anchor, normal, true, model);
}

int UIPOS_in_wcs_plane(const UIPOS_position_s* position, double model[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), position, model);
    if (call.programmed()) return call.result<int>();
    if (position == nullptr || model == nullptr) return UIPOS_ERR_NO_VIEW;
    double origin[3], matrix[9];
    hx::wcs::ask(origin, matrix);
    // The third matrix row, the Z axis of the work coordinate system, serves as the plane's
    // normal.
    return in_plane(position, origin, matrix + 6, false, model);
}

int UIPOS_in_wcs_plane_with_snap(const UIPOS_position_s* position, double model[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), position, model);
    if (call.programmed()) return call.result<int>();
    if (position == nullptr || model == nullptr) return UIPOS_ERR_NO_VIEW;
    double origin[3], matrix[9];
    hx::wcs::ask(origin, matrix);
    return in_plane(position, origin, matrix + 6, true, model);
}

// Replaces NULL_TAG in the position by the present work view, so a later change of work view no
// longer affects it. The position is unchanged if the view does not exist.
int UIPOS_set_view_of_sel_point(UIPOS_position_s* position) {
    hx::HostCall call(HX_CALL_SITE(__func__), position);
    if (call.programmed()) return call.result<int>();
    if (position == nullptr) return UIPOS_ERR_NO_VIEW;
    const tag_t view = view_of(position);
    if (hx::view::find_view(view) == nullptr) return UIPOS_ERR_NO_VIEW;
    position->view = view;
    return 0;
}

int UIPOS_from_model(tag_t view, const double model[3], UIPOS_position_s* position) {
    hx::HostCall call(HX_CALL_SITE(__func__), view, model, position);
    if (call.programmed()) return call.result<int>();
    const hx::view::ViewSetup* v = hx::view::find_view(view);
    if (v == nullptr || model == nullptr || position == nullptr) return UIPOS_ERR_NO_VIEW;
    double vp[3];
    MAP_model_to_view(view, model, vp);
    // Multiplies where cursor_ray divides. The depth vp[2] is dropped, so points behind one
    // another share a cursor position: with s = 3, view point (10,4,7) gives (30,12).
    const double s = v->scale * v->zoom;
    *position = UIPOS_position_s{vp[0] * s, vp[1] * s, view};
    return 0;
}
