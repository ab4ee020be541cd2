// Styled Sweep handle drags: where a dragged handle's point takes the
// section's pivot, angle, scale value, scale control and positions, and the
// partial-sweep limits.
#include "styled_surfaces/stysweep_ui_drag.h"

#include <algorithm>
#include <cmath>

#include "handles/handle_client.h"
#include "hxeval/evcrv.h"
#include "hxdialog/git.h"
#include "hxdialog/infer_pt.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_view.h"
#include "hxeval/curve_enquiry.h"
#include "hxeval/curve_record.h"
#include "hxeval/ev_routines.h"
#include "hxmath/math_records.h"
#include "hxmath/number_tolerance.h"
#include "hxpartdoc/part.h"
#include "styled_surfaces/stysweep_ui_dialog.h"

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
// The number of intervals, not of points: a sampled curve holds 257 points, and the loops over
// segments stop at index 255 so that i + 1 stays inside the arrays.
constexpr int kCurveSamples = 256;

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double norm(const double a[3]) { return std::sqrt(dot(a, a)); }
void cross(const double a[3], const double b[3], double out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}
// `point` relative to `origin`, projected into the plane normal to the unit `axis`.
void project(const double point[3], const double origin[3], const double axis[3], double out[3]) {
    // The result is a vector from the origin, not a point in space. With origin (0,0,0) and axis
    // (0,0,1), the point (3,4,5) gives (3,4,0). An axis that is not of unit length would remove
    // the wrong amount.
    double v[3] = {point[0] - origin[0], point[1] - origin[1], point[2] - origin[2]};
    const double along = dot(v, axis);
    for (int k = 0; k < 3; ++k) out[k] = v[k] - along * axis[k];
}
// Returns false and leaves `out` untouched when the vector is no longer than the length tolerance,
// so callers must set `out` beforehand or test the result.
bool unit(const double in[3], double out[3]) {
    const double l = norm(in);
    if (l <= EQ_ask_length_tolerance()) return false;
    for (int k = 0; k < 3; ++k) out[k] = in[k] / l;
    return true;
}
// Scales with the part's unit length, so the test for a negligible handle size means the same in
// parts of different units.
double handle_size_tolerance() { return acom.unit_length * 1e-6; }


// Converts in place, and does nothing outside a context. It is the counterpart of to_model, with
// the two coordinate codes swapped; dragged points come in displayed coordinates while the section
// data is computed in model coordinates.
void to_displayed(double p[3]) {
    if (CONTEXT_ask_in_context()) CONTEXT_adjust_point(4, p, 3, p);
}
void to_model(double p[3]) {
    if (CONTEXT_ask_in_context()) CONTEXT_adjust_point(3, p, 4, p);
}

// Prefers the view in which the gesture was made and falls back to the work view. If the view's
// matrix can't be read, identity axes are used, so the caller gets a usable plane in either case.
void view_axes(STYSWEEP_UI_data_t* data, double axes[9]) {
    GIT_pick_s pick{};
    GIT_ask_gesture_data(data->selection, &pick);
    const tag_t view = pick.view != NULL_TAG ? pick.view : DSS_VIEW_ask_work_view();
    if (DSS_VIEW_ask_3x3(view, axes) != 0) {
        const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        std::copy(identity, identity + 9, axes);
    }
}

// Samples of a curve: parameters and cumulative arc lengths.
struct CurveSamples {
    double t[kCurveSamples + 1];
    double s[kCurveSamples + 1];
    double p[kCurveSamples + 1][3];
    bool ok = false;
};
// `ok` turns true only after the whole loop has succeeded; on a null curve or a failed evaluation
// the arrays are partly unset and must not be read. Lengths are sums of straight chords between
// neighbouring samples, so they approximate the arc length.
CurveSamples sample(const QF_CURVE_struct_s* curve) {
    CurveSamples c;
    double range[2] = {0, 1};
    if (curve == nullptr || evcrvp(curve, range) != 0) return c;
    for (int i = 0; i <= kCurveSamples; ++i) {
        c.t[i] = range[0] + (range[1] - range[0]) * i / kCurveSamples;
        double out[6];
        if (evcrve(curve, c.t[i], 0, out) != 0) return c;
        std::copy(out, out + 3, c.p[i]);
        c.s[i] = i == 0 ? 0.0
                        : c.s[i - 1] + std::hypot(c.p[i][0] - c.p[i - 1][0], c.p[i][1] - c.p[i - 1][1],
                                                  c.p[i][2] - c.p[i - 1][2]);
    }
    c.ok = true;
    return c;
}
// Interpolates linearly between the two samples around t. For a range 0 to 1, t = 0.5 finds
// interval 128 with f = 0 and returns s[128]. At t = 1 the search runs past the last sample, and
// the clamp brings it back to interval 255 with f = 1, giving the full length.
double length_at(const CurveSamples& c, double t) {
    const double* at = std::upper_bound(c.t, c.t + kCurveSamples + 1, t);
    const int i = std::clamp(static_cast<int>(at - c.t) - 1, 0, kCurveSamples - 1);
    const double f = (t - c.t[i]) / (c.t[i + 1] - c.t[i]);
    return c.s[i] + f * (c.s[i + 1] - c.s[i]);
}
// The inverse of length_at. Clamping s first makes a move beyond either end stop at that end.
double parameter_at(const CurveSamples& c, double s) {
    s = std::clamp(s, 0.0, c.s[kCurveSamples]);
    const double* at = std::upper_bound(c.s, c.s + kCurveSamples + 1, s);
    const int i = std::clamp(static_cast<int>(at - c.s) - 1, 0, kCurveSamples - 1);
    // Coinciding samples give an interval of zero length; the test avoids dividing by it.
    const double span = c.s[i + 1] - c.s[i];
    const double f = span > 0 ? (s - c.s[i]) / span : 0.0;
    return c.t[i] + f * (c.t[i + 1] - c.t[i]);
}
// The parameter of the curve point nearest `point`; false for no curve.
bool closest_parameter(const QF_CURVE_struct_s* curve, const double point[3], double* t) {
    // Treats the curve as 256 straight segments, drops a perpendicular from the point on each and
    // keeps the nearest foot. The parameter is then interpolated within that segment, so the
    // result is finer than the sampling but still approximate. On failure *t keeps the caller's
    // value.
    const CurveSamples c = sample(curve);
    if (!c.ok) return false;
    // A negative distance marks that no segment has been measured yet.
    double best = -1;
    for (int i = 0; i < kCurveSamples; ++i) {
        double d[3], v[3];
        for (int k = 0; k < 3; ++k) d[k] = c.p[i + 1][k] - c.p[i][k], v[k] = point[k] - c.p[i][k];
        const double dd = dot(d, d);
        // The clamp keeps the foot within the segment, and a segment of zero length uses its start
        // point.
        const double f = dd > 0 ? std::clamp(dot(v, d) / dd, 0.0, 1.0) : 0.0;
        double foot[3];
        for (int k = 0; k < 3; ++k) foot[k] = c.p[i][k] + f * d[k] - point[k];
        const double distance = norm(foot);
        // The strict comparison keeps the first of several equally near segments.
        if (best < 0 || distance < best) best = distance, *t = c.t[i] + f * (c.t[i + 1] - c.t[i]);
    }
    return true;
}

// Null when there is no guide; sample() then reports failure and closest_parameter returns false,
// so the pivot parameter that depends on the guide stays as it was.
const QF_CURVE_struct_s* first_guide_curve(STYSWEEP_UI_data_t* data) {
    const STYSWEEP_UI_string_t* guide = STYSWEEP_UI__list_string(STYSWEEP_UI_GUIDE_STRING, data->guides, 1);
    return guide ? guide->curve : nullptr;
}

void drag_pivot(STYSWEEP_UI_data_t* data, const double point[3]) {
    STYSWEEP_data_t* host = data->host;
    STYSWEEP_UI_section_t* section = STYSWEEP_UI__current_section(data);
    if (host == nullptr || host->sections == nullptr || section == nullptr ||
        data->current.section >= host->n_sections || data->settings->shape_control != STYSWEEP_PIVOT)
        return;
    // Fixing the section string swaps the roles of the curves. Sub-kind 0 edits on_guide, measured
    // on the guide, or on the first section when the section is fixed. Otherwise on_section is
    // edited, measured on the current section's own curve, or on the guide when the section is
    // fixed.
    const bool section_fixed = data->settings->fixed_string == STYSWEEP_UI_FIX_SECTION;
    const bool on_guide = data->current.sub_kind == 0;
    const QF_CURVE_struct_s* guide = first_guide_curve(data);
    const QF_CURVE_struct_s* first_section = host->n_sections > 0 ? host->sections[0].curve : nullptr;
    const QF_CURVE_struct_s* curve =
        on_guide ? (section_fixed ? first_section : guide)
                 : (section_fixed ? guide : host->sections[data->current.section].curve);
    double t = 0;
    if (!closest_parameter(curve, point, &t)) return;
    double range[2] = {0, 1};
    evcrvp(curve, range);
    t = std::clamp(t, range[0], range[1]);
    (on_guide ? section->on_guide : section->on_section) = t;
}

// The offset of `point` from the chord start-end, in the plane normal to `axis` through P.
void chord_offset(const double point[3], const double start[3], const double end[3], const double pivot[3],
                  const double axis[3], double offset[3]) {
    // All three points are projected relative to the pivot, then the part of the point's vector
    // along the chord is removed. With pivot (0,0,0), axis z, start (0,0,0) and end (10,0,0), the
    // point (4,3,7) gives the offset (0,3,0).
    double p[3], a[3], b[3], d[3];
    project(point, pivot, axis, p);
    project(start, pivot, axis, a);
    project(end, pivot, axis, b);
    for (int k = 0; k < 3; ++k) d[k] = b[k] - a[k];
    // If the projected chord is too short to have a direction, u stays zero, nothing is removed
    // below and the offset is the whole vector from the start point.
    double u[3] = {0, 0, 0};
    if (!unit(d, u)) u[0] = 0;
    double v[3];
    for (int k = 0; k < 3; ++k) v[k] = p[k] - a[k];
    const double along = dot(v, u);
    for (int k = 0; k < 3; ++k) offset[k] = v[k] - along * u[k];
}

void point_on(const QF_CURVE_struct_s* curve, double t, double out[3]) {
    double values[6] = {0, 0, 0, 0, 0, 0};
    evcrve(curve, t, 0, values);
    std::copy(values, values + 3, out);
}

// The trial: the section's local section at control 1.0; its offset at the scale position.
bool eval_scale_offset(STYSWEEP_UI_data_t* data, STYSWEEP_UI_section_t* section, const double axis[3],
                       double offset[3]) {
    STYSWEEP_data_t* host = data->host;
    if (host == nullptr || data->current.section >= host->n_sections) return false;
    // The two pivot parameters are passed in swapped order when the section string is fixed,
    // matching the exchange of curves in drag_pivot.
    const bool swap = data->settings->fixed_string == STYSWEEP_UI_FIX_SECTION;
    const double first = swap ? section->on_guide : section->on_section;
    const double second = swap ? section->on_section : section->on_guide;
    const double factors[3] = {1, 1, 1};
    QF_CURVE_struct_s* curve = nullptr;
    double pivot[3], axes[9];
    int error = 0;
    const int status = STYSWEEP_update_local_section(host, data->current.section, 1, first, second, 0, 0, 0.0, factors,
                                                     section->scale_curve_values, section->scale_curve_ints,
                                                     section->scale_value, 1.0, 0.5, &curve, pivot, axes, &error);
    // The stored control must agree with the control of 1.0 that the trial curve was built with,
    // because drag_depth next scales it by the ratio of the new offset to the trial's offset.
    section->scale_control = 1.0;
    if (status != 0 || error != 0 || curve == nullptr) {
        evcrvf(curve);
        return false;
    }
    double start[3], end[3], at[3];
    point_on(curve, 0.0, start);
    point_on(curve, 1.0, end);
    point_on(curve, section->scale_position, at);
    double chord[3] = {end[0] - start[0], end[1] - start[1], end[2] - start[2]};
    // A closed section has no usable chord, as its ends coincide. The tangent at the start,
    // returned in values[3] to values[5] when one derivative is asked for, then stands in for the
    // chord direction.
    if (norm(chord) <= handle_size_tolerance()) {
        double values[6];
        evcrve(curve, 0.0, 1, values);
        for (int k = 0; k < 3; ++k) end[k] = start[k] + values[3 + k];
    }
    // The trial curve belongs to this function, so it is released here after its last evaluation
    // and also on the failure path above.
    evcrvf(curve);
    chord_offset(at, start, end, section->pivot, axis, offset);
    double probe[3];
    // An offset too short to have a direction can't serve as a reference for length or side, so
    // the trial then counts as failed.
    return unit(offset, probe);
}

void drag_depth(STYSWEEP_UI_data_t* data, STYSWEEP_UI_section_t* section, const double axis[3],
                const double previous[3], const double next[3]) {
    // The control is changed in proportion: a reference offset belongs to the current control, and
    // the dragged point's offset from the same chord gives the new one. Section curves are taken
    // to run from 0 to 1.
    const QF_CURVE_struct_s* curve = section->section_curve;
    if (curve == nullptr) return;
    double start[3], end[3];
    point_on(curve, 0.0, start);
    point_on(curve, 1.0, end);
    // This comes before the reference is measured, since both the trial and the direct reference
    // are evaluated at the updated scale position.
    if (section->scale_flag) {
        // The new point's place along the chord gives the scale position.
        double p[3], a[3], b[3], d[3];
        project(next, section->pivot, axis, p);
        project(start, section->pivot, axis, a);
        project(end, section->pivot, axis, b);
        for (int k = 0; k < 3; ++k) d[k] = b[k] - a[k];
        const double dd = dot(d, d);
        if (dd > 0) {
            double v[3];
            for (int k = 0; k < 3; ++k) v[k] = p[k] - a[k];
            // The fraction is found in the projection but applied to the chord in space. If the
            // point projects to 4 on a chord from 0 to 10, f is 0.4 and the foot lies 40% of the
            // way from start to end.
            const double f = std::clamp(dot(v, d) / dd, 0.0, 1.0);
            double foot[3];
            for (int k = 0; k < 3; ++k) foot[k] = start[k] + f * (end[k] - start[k]);
            double t = section->scale_position;
            if (closest_parameter(curve, foot, &t)) section->scale_position = std::clamp(t, 0.0, 1.0);
        }
    }
    double reference[3] = {0, 0, 0};
    // Near zero control the section's own offset is too small to scale from, and a control of
    // exactly 0 would stay 0 under multiplication. The trial at control 1.0 supplies a measurable
    // reference instead.
    const bool trial = std::fabs(section->scale_control) < 0.5 && eval_scale_offset(data, section, axis, reference);
    if (!trial) {
        double at[3];
        if (section->scale_flag) point_on(curve, section->scale_position, at);
        else std::copy(previous, previous + 3, at);
        chord_offset(at, start, end, section->pivot, axis, reference);
    }
    double offset[3];
    chord_offset(next, start, end, section->pivot, axis, offset);
    // Tells which side of the chord the point is on. With control 2 and a reference length of 4,
    // an offset of 6 on the same side gives 3, and on the opposite side -3.
    const double sign = dot(offset, reference) >= 0 ? 1.0 : -1.0;
    section->scale_control = STYSWEEP_UI__depth_control(section->scale_control, norm(reference), sign * norm(offset));
}

void drag_part1(STYSWEEP_UI_data_t* data, const double previous[3], const double next[3], int gesture) {
    STYSWEEP_UI_section_t* section = STYSWEEP_UI__current_section(data);
    if (section == nullptr) return;
    const double* pivot = section->pivot;
    // The third of the section's three axes, the normal of the section plane.
    const double* normal = section->axes + 6;
    const int method = data->settings->shape_control;
    if (method == STYSWEEP_ROTATION) {
        // Without the flag the angle turns about the pivot and the rotation position is left
        // alone.
        if (!section->rotation_flag) {
            section->angle = STYSWEEP_UI__rotated_angle(section->angle, pivot, normal, previous, next);
            section->angle_changed = true;
            return;
        }
        // The change in distance from the pivot is used as a length to travel along the section:
        // moving from 10 to 12 away gives g = 2.
        const double g = std::hypot(next[0] - pivot[0], next[1] - pivot[1], next[2] - pivot[2]) -
                         std::hypot(previous[0] - pivot[0], previous[1] - pivot[1], previous[2] - pivot[2]);
        if (std::fabs(g) < handle_size_tolerance() || section->section_curve == nullptr) return;
        section->rotation_position = STYSWEEP_UI__move_along_curve(section->section_curve, section->rotation_position, g);
        double at[3];
        point_on(section->section_curve, section->rotation_position, at);
        // The position is moved first because the angle is then measured about the point at the
        // new position, not about the pivot.
        section->angle = STYSWEEP_UI__rotated_angle(section->angle, at, normal, previous, next);
        section->angle_changed = true;
        return;
    }
    if (method != STYSWEEP_SCALING) return;
    // A snapped point is measured in the section's plane. A free drag is measured in the plane
    // that STYSWEEP_UI__set_drag_plane stored, which has the view's axes for these two sub-kinds,
    // so that call must come before the drag.
    const bool snapped = gesture == GIT_GESTURE_SNAP_DRAG || gesture == GIT_GESTURE_SNAP_POSITION;
    const double* axis = snapped ? normal : data->current.plane_axes + 6;
    if (data->current.sub_kind == 1)
        section->scale_value = STYSWEEP_UI__scaled_value(section->scale_value, pivot, axis, previous, next);
    else if (data->current.sub_kind == 2)
        drag_depth(data, section, axis, previous, next);
}

// The auxiliary surface's iso-curve at 0.5 along which a limit moves.
QF_CURVE_struct_s* limit_track(STYSWEEP_UI_data_t* data, int limit) {
    // Limits 0 and 1 share one track, and limits 2 and 3 the other. The caller owns the returned
    // curve and releases it with evcrvf; null means there is nothing to move along.
    if (data->auxiliary == nullptr) return nullptr;
    BCURVE_DATA* iso = em0918(data->auxiliary, limit < 2 ? 2 : 1, 0.5);
    if (iso == nullptr) return nullptr;
    QF_CURVE_struct_s* track = QF_CURVE_create_from_bcurve(iso);
    BCURVE_free(iso);
    return track;
}

void drag_slide(STYSWEEP_UI_data_t* data, Norvik::DYNCS* handle, int part, const double point[3], int gesture) {
    // The handle turns the dragged point into a signed distance, using the update type of the
    // object being dragged.
    DYNCS_update_data_t update{};
    update.update_type = DYNCS_get_update_type(handle, data->current.dragged, true);
    std::copy(point, point + 3, update.point);
    update.round = true;
    const double distance = DYNCS_get_translation_distance(handle, &update);
    STYSWEEP_UI_settings_t& s = *data->settings;
    if (part == 2 || part == 4) {
        STYSWEEP_UI_section_t* section = STYSWEEP_UI__current_section(data);
        if (section == nullptr || section->section_curve == nullptr) return;
        // A reference into the section, so the assignment below stores the new position directly.
        double& t = part == 2 ? section->rotation_position : section->scale_position;
        t = STYSWEEP_UI__move_along_curve(section->section_curve, t, distance);
        return;
    }
    // For the remaining parts the sub-kind is the index into the four limits, so it is checked
    // before being used as one.
    const int limit = data->current.sub_kind;
    if (limit < 0 || limit > 3) return;
    QF_CURVE_struct_s* track = limit_track(data, limit);
    if (track == nullptr) return;
    double range[2] = {0, 1};
    evcrvp(track, range);
    double& value = s.limits[limit];
    if (gesture == GIT_GESTURE_SNAP_DRAG || gesture == GIT_GESTURE_SNAP_POSITION) {
        double t = value;
        if (closest_parameter(track, point, &t)) value = t;
    } else {
        // Odd limits are the end limits and take the distance with opposite sign: a distance of 3
        // moves limit 1 by -3 along the track.
        const double signed_distance = limit % 2 == 0 ? distance : -distance;
        value = STYSWEEP_UI__move_along_curve(track, value, signed_distance);
    }
    evcrvf(track);
    // Runs after the new value is stored, as it corrects the moved limit against its partner and
    // leaves the partner's value alone.
    STYSWEEP_UI__keep_limits_apart(s.limits, limit, range[0], range[1]);
    // The same pairing as `moved ^ 1` in STYSWEEP_UI__keep_limits_apart: 0 with 1, and 2 with 3.
    constexpr int kPartner[4] = {1, 0, 3, 2};
    STYSWEEP_UI__update_partial_limit(data, kPartner[limit]);
}

}  // namespace

double STYSWEEP_UI__rotated_angle(double angle, const double pivot[3], const double axis[3], const double previous[3],
                                  const double next[3]) {
    // Both points are reduced to unit directions in the plane normal to the axis; their cross
    // product along the axis is the sine of the turn. About z, going from (1,0,0) to (0,1,0) adds
    // 90 degrees. A degenerate axis, or a point on the axis, leaves the angle unchanged.
    double n[3], a[3], b[3], ua[3], ub[3];
    if (!unit(axis, n)) return angle;
    project(previous, pivot, n, a);
    project(next, pivot, n, b);
    if (!unit(a, ua) || !unit(b, ub)) return angle;
    double c[3];
    cross(ua, ub, c);
    // Rounding can push the sine slightly beyond 1, for which asin would return NaN.
    const double s = std::clamp(dot(c, n), -1.0, 1.0);
    angle += std::asin(s) * kDegreesPerRadian;
    // Keeps the angle within -180 to 180: 170 plus a turn of 20 gives 190, stored as -170. One
    // correction is enough for an angle already in range, since asin adds at most 90.
    if (angle < -180) angle += 360;
    if (angle > 180) angle -= 360;
    return angle;
}

double STYSWEEP_UI__scaled_value(double value, const double pivot[3], const double axis[3], const double previous[3],
                                 const double next[3]) {
    double n[3], a[3], b[3];
    if (!unit(axis, n)) std::copy(axis, axis + 3, n);
    project(previous, pivot, n, a);
    project(next, pivot, n, b);
    // Scales by the ratio of the distances from the pivot, measured in the plane: value 1 with
    // distances 10 and then 15 gives 1.5. A start on the pivot is replaced by 0.001 to avoid
    // dividing by zero, and the clamp bounds the resulting jump.
    double before = norm(a);
    if (before <= EQ_ask_length_tolerance()) before = 0.001;
    return std::clamp(value * norm(b) / before, 0.1, 100.0);
}

double STYSWEEP_UI__depth_control(double control, double reference, double distance) {
    // A reference this small would make the ratio meaningless, so the control falls back to 0.
    // Otherwise control 0.5 with reference 2 and distance 6 gives 1.5.
    if (reference <= handle_size_tolerance()) return 0.0;
    return std::clamp(control / reference * distance, -100.0, 100.0);
}

void STYSWEEP_UI__keep_limits_apart(double limits[4], int moved, double range_start, double range_end) {
    // The gap is 1% of the range, and the moved limit is the one that yields. On a range 0 to 1
    // with the end at 0.6, a start dragged to 0.7 becomes 0.59.
    const double gap = 0.01 * (range_end - range_start);
    const int partner = moved ^ 1;
    const bool start = moved % 2 == 0;
    if (start && limits[partner] - limits[moved] <= gap) limits[moved] = limits[partner] - gap;
    if (!start && limits[moved] - limits[partner] <= gap) limits[moved] = limits[partner] + gap;
}

double STYSWEEP_UI__move_along_curve(const QF_CURVE_struct_s* curve, double t, double distance) {
    // Goes from parameter to arc length, adds the signed distance and converts back, so equal
    // distances give equal travel even where the parameter runs unevenly. On a straight, evenly
    // parameterised curve of length 20, t = 0.25 and distance 5 give 0.5. If the curve can't be
    // sampled, t is returned unchanged.
    const CurveSamples c = sample(curve);
    if (!c.ok) return t;
    return parameter_at(c, length_at(c, t) + distance);
}

void STYSWEEP_UI__set_drag_plane(STYSWEEP_UI_data_t* data, Norvik::DYNCS* handle, int part) {
    STYSWEEP_UI_current_handle_t& current = data->current;
    if (handle == nullptr) return;
    STYSWEEP_UI_section_t* section = STYSWEEP_UI__current_section(data);
    // Part 0 is dragged in a plane parallel to the view through the handle's origin, which is the
    // first three of the geometry values.
    if (part == 0) {
        double geometry[12] = {};
        handle->get_obj_geometry_data(DYNCS_ORIGIN_HANDLE, geometry);
        std::copy(geometry, geometry + 3, current.plane_origin);
        to_displayed(current.plane_origin);
        view_axes(data, current.plane_axes);
    } else if (part == 1) {
        if (section == nullptr) return;
        std::copy(section->pivot, section->pivot + 3, current.plane_origin);
        // Scale value and scale control are dragged in the view plane through the pivot; other
        // uses of part 1, such as rotation, stay in the section's own plane.
        if (data->settings->shape_control == STYSWEEP_SCALING && (current.sub_kind == 1 || current.sub_kind == 2)) {
            to_displayed(current.plane_origin);
            view_axes(data, current.plane_axes);
        } else {
            std::copy(section->axes, section->axes + 9, current.plane_axes);
        }
    } else {
        // Relies on current.dragged being set before this function is called.
        DYNCS_get_drag_plane(handle, current.dragged, current.plane_axes, current.plane_origin);
    }
}

void STYSWEEP_UI__drag_handle_to(STYSWEEP_UI_data_t* data, const double point[3], int gesture) {
    const tag_t dragged = data->current.dragged;
    // Ownership is checked first, because the client data is cast to a handle without any further
    // type test.
    if (dragged == NULL_TAG || !DYNCS_is_owner(dragged)) return;
    auto* handle = static_cast<Norvik::DYNCS*>(DYNCS_get_client_data_by_object(dragged));
    if (handle == nullptr) return;
    const int part = DYNCS_get_object_type(handle, dragged);
    double geometry[12] = {};
    handle->get_obj_geometry_data(static_cast<DYNCS_disp_obj_type_t>(part), geometry);
    // The handle's position is read before the preview is updated, so it marks where this drag
    // step starts; rotation and scaling work from the change between it and the new point.
    const double previous[3] = {geometry[0], geometry[1], geometry[2]};
    double next[3] = {point[0], point[1], point[2]};
    to_model(next);
    if (part == 0)
        drag_pivot(data, next);
    else if (part == 1)
        drag_part1(data, previous, next, gesture);
    else
        drag_slide(data, handle, part, next, gesture);
    // The preview is updated after the settings have changed, and the rows after that. One flag at
    // most is true, so just the rows of the active method are refreshed.
    STYSWEEP_UI_update_preview(data, true);
    const int method = data->settings->shape_control;
    STYSWEEP_UI__show_handle_values(data, method == STYSWEEP_PIVOT, method == STYSWEEP_ROTATION,
                                    method == STYSWEEP_SCALING, method == STYSWEEP_PARTIAL);
}

void STYSWEEP_UI__insert_section_gesture(STYSWEEP_UI_data_t* data) {
    if (data->auxiliary == nullptr) return;
    // The selected handle leaves the selection list and loses its highlight before the
    // current-handle record is reset, while its tag is still at hand.
    if (const tag_t selected = data->current.selected; selected != NULL_TAG) {
        SEL_find_and_remove_from_list(data->selection, selected);
        DSS_HILT_unhighlight_object(selected);
    }
    STYSWEEP_UI__reset_current_handle(data);
    GIT_snap_data_s snap{};
    double point[3] = {0, 0, 0};
    // If no snapped position can be had, no section is inserted, but the handle selected before
    // remains deselected.
    if (GIT_ask_snap_data(data->selection, &snap) != 0 || INFER_PT_ask_rectified_pos(&snap, point) != 0) return;
    to_model(point);
    STYSWEEP_UI__insert_section_at_point(data, point);
    STYSWEEP_UI_update_preview(data, false);
}
