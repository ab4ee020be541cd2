// Styled blend drag geometry: how the cursor of a drag becomes a distance, a
// depth, an angle or a station along the blend, measured against the vector
// handle being dragged. Work happens in work-part coordinates; in an
// assembly context the handle's origin and axes come from displayed
// coordinates and the handle point goes back to them.
#include <algorithm>
#include <cmath>

#include "frame/scope_guards.h"
#include "handles/handle_client.h"
#include "hxdisplay/disp_obj.h"
#include "hxeval/curve_enquiry.h"
#include "hxeval/curve_record.h"
#include "hxeval/ev_routines.h"
#include "hxmath/bcurve.h"
#include "hxpartdoc/part.h"
#include "styled_surfaces/stybld_ui_drag.h"

namespace {

// CONTEXT_adjust_point and CONTEXT_adjust_matrix take one of these codes before the input and one
// before the output, so swapping the two reverses the conversion.
constexpr int kWorkPart = 4, kDisplayedPart = 3;
constexpr double kDegrees = 57.29577951308232;
// Degrees to percent, 1 / 1.8, so the half turn from -90 to 90 degrees covers 0 to 100.
constexpr double kAngleScale = 0.5555555555555556;

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double norm(const double a[3]) { return std::sqrt(dot(a, a)); }
void sub(const double a[3], const double b[3], double out[3]) {
    for (int i = 0; i < 3; ++i) out[i] = a[i] - b[i];
}
double distance(const double a[3], const double b[3]) {
    double d[3];
    sub(a, b, d);
    return norm(d);
}

void to_work(double point[3]) { STYBLD_UI__to_work(point); }
void to_displayed(double point[3]) { STYBLD_UI__to_displayed(point); }

// A vector handle's origin and axes (rows X, Y, Z) in work-part coordinates.
struct Frame {
    double origin[3];
    double axes[9];
    const double* x() const { return axes; }
    const double* y() const { return axes + 3; }
    const double* z() const { return axes + 6; }
};

// False only for a null vector, so callers test the result before they read the frame.
bool frame_of(Norvik::DYNVEC* vector, Frame* f) {
    if (vector == nullptr) return false;
    DYNVEC_get_origin(vector, f->origin);
    DYNVEC_get_csys(vector, f->axes);
    if (CONTEXT_ask_in_context()) {
        to_work(f->origin);
        // The axes are both source and target of the conversion, so it reads from a copy.
        const double in[9] = {f->axes[0], f->axes[1], f->axes[2], f->axes[3], f->axes[4],
                              f->axes[5], f->axes[6], f->axes[7], f->axes[8]};
        CONTEXT_adjust_matrix(kDisplayedPart, in, kWorkPart, f->axes);
    }
    return true;
}

// The point in work-part coordinates, dropped into the plane through
// `origin` whose normal is `normal`.
void into_plane(const double point[3], const double origin[3], const double normal[3], double out[3]) {
    double p[3] = {point[0], point[1], point[2]};
    to_work(p);
    double d[3];
    sub(p, origin, d);
    // Signed height over the plane, a true distance only for a unit normal. With the origin at z =
    // 2, the normal (0, 0, 1) and a point at z = 5, h is 3 and the result lies at z = 2.
    const double h = dot(d, normal);
    for (int i = 0; i < 3; ++i) out[i] = p[i] - h * normal[i];
}

// The chord a node's segment draws between the walls (0 without one).
double chord_length(const STYBLD_handle_set_s* node, double first_point[3]) {
    if (node == nullptr || node->num_objects < 1 || node->objects[0] == 0) return 0.0;
    DISP_OBJ_object_attr_s a{};
    if (DISP_OBJ_ask_object_attr(node->objects[0], &a) != 0 || a.geometry.point_count < 2) return 0.0;
    if (first_point != nullptr) std::copy(a.geometry.points[0], a.geometry.points[0] + 3, first_point);
    return distance(a.geometry.points[1], a.geometry.points[0]);
}

}  // namespace

void STYBLD_UI__to_work(double point[3]) {
    if (!CONTEXT_ask_in_context()) return;
    const double in[3] = {point[0], point[1], point[2]};
    CONTEXT_adjust_point(kDisplayedPart, in, kWorkPart, point);
}

void STYBLD_UI__to_displayed(double point[3]) {
    if (!CONTEXT_ask_in_context()) return;
    const double in[3] = {point[0], point[1], point[2]};
    CONTEXT_adjust_point(kWorkPart, in, kDisplayedPart, point);
}

bool STYBLD_UI__into_view_plane(STYBLD_data_s* data, Norvik::DYNVEC* vector, const double point[3], double out[3]) {
    Frame f;
    if (data->interact == nullptr || !frame_of(vector, &f)) return false;
    // The third row of the view matrix serves as the plane's normal.
    into_plane(point, f.origin, data->interact->view_matrix + 6, out);
    return true;
}

void STYBLD_project_on_line(const double point[3], const double origin[3], const double axis[3], double foot[3]) {
    double d[3];
    sub(point, origin, d);
    // The foot may lie behind the origin, where t is negative. The axis must have unit length, or
    // t is no distance.
    const double t = dot(d, axis);
    for (int i = 0; i < 3; ++i) foot[i] = origin[i] + t * axis[i];
}

// Measures in the vector's XY plane, so cursor movement along its Z axis has no effect. The result
// has no sign: opposite sides of the origin give the same value.
bool STYBLD_distance_from_point(Norvik::DYNVEC* vector, const double point[3], double* value) {
    Frame f;
    if (!frame_of(vector, &f)) return false;
    double p[3];
    into_plane(point, f.origin, f.z(), p);
    *value = distance(p, f.origin);
    return true;
}

// Drops the cursor into the vector's XY plane, then onto its X axis. With a chord of 50, a foot 10
// along the axis gives 10 / 50 × 200 = 40. The outputs are written only on success.
bool STYBLD_depth_from_point(const STYBLD_handle_set_s* node, Norvik::DYNVEC* vector, const double point[3],
                             double* value, double handle_point[3]) {
    const double a = chord_length(node, nullptr);
    Frame f;
    if (a < 1e-10 || !frame_of(vector, &f)) return false;
    double p[3], foot[3], along[3];
    into_plane(point, f.origin, f.z(), p);
    STYBLD_project_on_line(p, f.origin, f.x(), foot);
    sub(foot, f.origin, along);
    const double d = dot(along, f.x());
    if (d < 0.0) return false;
    *value = d / a * 200.0;
    std::copy(foot, foot + 3, handle_point);
    to_displayed(handle_point);
    return true;
}

// Only the cursor's direction from the origin counts. Pointing along Y gives 90 / 1.8 = 50; 45
// degrees toward X makes theta -45 and the value 25; 45 degrees away from X gives 75.
bool STYBLD_angle_from_point(Norvik::DYNVEC* vector, const double point[3], double* value, double handle_point[3]) {
    Frame f;
    if (!frame_of(vector, &f)) return false;
    const double radius = DYNVEC_get_angle_arc_radius(vector);
    double p[3], u[3];
    into_plane(point, f.origin, f.z(), p);
    sub(p, f.origin, u);
    const double n = norm(u);
    // A cursor on the origin has no direction to normalise.
    if (n < 1e-10) return false;
    for (double& x : u) x /= n;
    const double c = dot(u, f.y());
    // A negative cosine is more than 90 degrees off Y and would leave the 0 to 100 range.
    if (c < 0.0) return false;
    // Rounding can push the cosine slightly above 1, where acos returns NaN.
    double theta = std::acos(std::min(c, 1.0)) * kDegrees;
    if (dot(u, f.x()) > 0.0) theta = -theta;
    *value = (theta + 90.0) * kAngleScale;
    // The handle point stays on the arc, however far away the cursor is.
    for (int i = 0; i < 3; ++i) handle_point[i] = f.origin[i] + radius * u[i];
    to_displayed(handle_point);
    return true;
}

// The percent goes by curve parameter, not by arc length: in a range of 2 to 6, a projected
// parameter of 3 gives 25.
bool STYBLD_percent_on_law_curve(STYBLD_data_s* data, const STYBLD_handle_set_s* node, Norvik::DYNVEC* vector,
                                 const double point[3], double* percent) {
    const QF_CURVE_struct_s* curve = data->dynamic_law_curve;
    Frame f;
    if (curve == nullptr || data->interact == nullptr || !frame_of(vector, &f)) return false;
    double p[3];
    into_plane(point, f.origin, data->interact->view_matrix + 6, p);
    // The law curve runs along wall 1: the cursor goes with the chord's end there.
    double wall1_end[3];
    // The shift is made only outside an assembly context, where frame_of leaves the origin
    // unconverted. A node without a chord leaves the cursor unshifted.
    if (!CONTEXT_ask_in_context() && chord_length(node, wall1_end) > 0.0)
        for (int i = 0; i < 3; ++i) p[i] += wall1_end[i] - f.origin[i];
    double s = 0.0, range[2] = {0.0, 1.0};
    if (!STYBLD_UI__project_on_curve(curve, p, &s, nullptr) || evcrvp(curve, range) != 0) return false;
    // A curve without a parameter range reports its middle instead of dividing by zero.
    const double r = range[1] - range[0];
    *percent = std::fabs(r) <= 1e-10 ? 50.0 : (s - range[0]) / r * 100.0;
    return true;
}

// An inner station is the projected parameter as a percent of the range. An end station is signed:
// positive beyond the curve's end, measured along the tangent against `length`, and negative
// inside, measured by parameter.
bool STYBLD_station_on_center_curve(const QF_CURVE_struct_s* curve, double length, const double point[3], bool end,
                                    bool start, double* percent, double handle_point[3], double* parameter) {
    double w = 0.0, closest[3] = {}, range[2] = {0.0, 1.0};
    if (curve == nullptr || !STYBLD_UI__project_on_curve(curve, point, &w, closest) || evcrvp(curve, range) != 0)
        return false;
    const double s0 = range[0], r = range[1] - range[0];
    // Set before the later checks, so it can be written even when the function returns false.
    if (parameter != nullptr) *parameter = w;
    if (!end) {
        if (std::fabs(r) < 1e-10) return false;
        *percent = (w - s0) / r * 100.0;
        std::copy(closest, closest + 3, handle_point);
        return true;
    }
    double at[6] = {};
    // One derivative is requested: the point lands in at[0..2], the tangent in at[3..5].
    if (evcrve(curve, start ? s0 : s0 + r, 1, at) != 0) return false;
    double t[3] = {at[3], at[4], at[5]};
    const double n = norm(t);
    if (n < 1e-10) return false;
    // The tangent is turned to point out of the curve at either end, so a positive offset means
    // extension in both cases.
    for (double& x : t) x = (start ? -x : x) / n;
    double d[3];
    sub(point, at, d);
    const double o = dot(d, t);
    // With a length of 200, a cursor 10 beyond the end gives 5. The handle goes to the tangent
    // foot or the closest curve point, whichever is nearer to the cursor.
    if (o >= 0.0) {
        *percent = length <= 1e-10 ? 0.0 : o / length * 100.0;
        double foot[3];
        for (int i = 0; i < 3; ++i) foot[i] = at[i] + o * t[i];
        const double* nearer = distance(foot, point) <= distance(closest, point) ? foot : closest;
        std::copy(nearer, nearer + 3, handle_point);
        return true;
    }
    // Inside the curve the percent is the part cut off: in a range of 0 to 1, w = 0.25 at the
    // start and w = 0.75 at the end both give -25.
    if (std::fabs(r) < 1e-10) return false;
    *percent = start ? -(w - s0) / r * 100.0 : -(s0 + r - w) / r * 100.0;
    std::copy(closest, closest + 3, handle_point);
    return true;
}

BCURVE_DATA* STYBLD_trim_iso_curve(const BSURF_DATA* surface, bool middle, const double origin[3]) {
    if (surface == nullptr) return nullptr;
    if (middle) return em0918(surface, 1, 0.5);
    BCURVE_DATA* first = em0918(surface, 1, 0.0);
    BCURVE_DATA* last = em0918(surface, 1, 1.0);
    if (first == nullptr || last == nullptr) {
        // One end alone is still a curve to move along.
        return first != nullptr ? first : last;
    }
    double t = -1.0, a[3] = {}, b[3] = {};
    // A result of 3 counts as no projection. Equal distances keep the first curve, and if both
    // projections fail the last one is kept.
    const bool first_ok = em015a(first, origin, &t, a) != 3;
    t = -1.0;
    const bool last_ok = em015a(last, origin, &t, b) != 3;
    const bool keep_first = first_ok && (!last_ok || distance(a, origin) <= distance(b, origin));
    // The rejected curve is freed here because the caller receives, and frees, only the other one.
    BCURVE_free(keep_first ? last : first);
    return keep_first ? first : last;
}
