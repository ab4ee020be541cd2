// Geometry shared by the drag handles (see handle_geometry.h).
#include "handles/handle_geometry.h"

#include "frame/scope_guards.h"

#include <exception>
#include <utility>

#include "hxcore/error.h"

#include "hxmath/math_records.h"
#include "hxmath/vec3.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxuihelp/dmt_rnd.h"

namespace brevel::handles {

using hx::geom::dot3;

// Read afresh on each call, so a changed unit takes effect at the next use.
double unit_length() { return acom.unit_length; }

// Brings a difference of angles into -180 to 180 with both ends kept: 190 becomes -170, 540
// becomes 180, and -180 stays as it is.
double wrap_step(double d) {
    while (d > 180.0) d -= 360.0;
    while (d < -180.0) d += 360.0;
    return d;
}

// Keeps the sign and drops whole turns: 725 becomes 5 and -370 becomes -10. Exactly 360 passes
// both comparisons unchanged, so the tolerance test below is what turns it, or -360, into 0.
double wrap_turn(double a) {
    if (a > 360.0) a = std::fmod(a, 360.0);
    else if (a < -360.0) a = std::fmod(a, 360.0);
    if (std::fabs(std::fabs(a) - 360.0) <= kTol) a = 0.0;
    return a;
}

double drag_round(tag_t view, const double from[3], const double to[3], double value) {
    DMT_RND_data_s* data = nullptr;
    if (DMT_RND_create_data(&data) != 0 || data == nullptr) return value;
    // The record goes back however the rounding ends, a host error's way too.
    brevel::ScopeExit free_data([data] { DMT_RND_free_data(data); });
    // Starts as the input, so a rounding call that writes nothing leaves the caller with the
    // unrounded value.
    double rounded = value;
    DMT_RND_set_vector(data, 10, from, to);
    DMT_RND_round_value(data, view, value, &rounded);
    free_data.end();
    return rounded;
}

// Works in place, so successive calls add up. Pass the step since the last call, not the total
// angle.
void rotate_csys(double csys[9], const double axis[3], double degrees) {
    double r[9];
    MTX3_rot_about_axis(axis, degrees * kDegToRad, r);
    h751(r);
    MTX3_multiply_t(csys, r, csys);
}

// The product is gathered in `w` before it is copied, so `out` may be the same array as `v`.
void rotate_vector(const double v[3], const double axis[3], double degrees, double out[3]) {
    double r[9];
    MTX3_rot_about_axis(axis, degrees * kDegToRad, r);
    h751(r);
    double w[3];
    for (int i = 0; i < 3; ++i) w[i] = r[3 * i] * v[0] + r[3 * i + 1] * v[1] + r[3 * i + 2] * v[2];
    copy3(w, out);
}

// Points and directions have separate functions because a shift between the two parts moves a
// point but must leave a direction alone. All four convert in place and do nothing outside a
// context.
void to_displayed_point(double p[3]) {
    if (CONTEXT_ask_in_context()) CONTEXT_adjust_point(CONTEXT_WORK_PART, p, CONTEXT_DISPLAYED_PART, p);
}
void to_displayed_direction(double d[3]) {
    if (CONTEXT_ask_in_context()) CONTEXT_adjust_direction(CONTEXT_WORK_PART, d, CONTEXT_DISPLAYED_PART, d);
}
void to_work_point(double p[3]) {
    if (CONTEXT_ask_in_context()) CONTEXT_adjust_point(CONTEXT_DISPLAYED_PART, p, CONTEXT_WORK_PART, p);
}
void to_work_direction(double d[3]) {
    if (CONTEXT_ask_in_context()) CONTEXT_adjust_direction(CONTEXT_DISPLAYED_PART, d, CONTEXT_WORK_PART, d);
}

// The centre is stored as its components along p, q and n, not as model coordinates, and the
// matrix holds p, q and n as columns. For c = (1,2,3), p = (0,1,0), q = (0,0,1), n = (1,0,0),
// out[2..4] is 2, 3, 1. drawn_geometry multiplies back to (1,2,3), which requires the three axes
// to be perpendicular unit vectors.
void arc_data(const double c[3], const double p[3], const double q[3], const double n[3], double radius, double start,
              double end, double out[16]) {
    out[0] = start;
    out[1] = end;
    out[2] = dot3(c, p);
    out[3] = dot3(c, q);
    out[4] = dot3(c, n);
    out[5] = radius;
    for (int i = 0; i < 3; ++i) {
        out[6 + 3 * i] = p[i];
        out[7 + 3 * i] = q[i];
        out[8 + 3 * i] = n[i];
    }
    out[15] = 0;
}

// Converts in place, so call it once per record: a second call would apply the change of part
// again.
void data_to_displayed(PartShape shape, double* d) {
    if (!CONTEXT_ask_in_context()) return;
    switch (shape) {
    case PartShape::origin:
        to_displayed_point(d);
        CONTEXT_adjust_matrix(CONTEXT_WORK_PART, d + 3, CONTEXT_DISPLAYED_PART, d + 3);
        break;
    case PartShape::point: to_displayed_point(d); break;
    // The second triple is a direction. The factor at d[6] of the scaled shapes stays as it is.
    case PartShape::scaled_point: case PartShape::scaled_arrow: case PartShape::scaled_bar: case PartShape::arrow:
        to_displayed_point(d);
        to_displayed_direction(d + 3);
        break;
    // Here the second triple is the other end point, so it is converted as a point.
    case PartShape::bar:
        to_displayed_point(d);
        to_displayed_point(d + 3);
        break;
    case PartShape::arc: {
        // A copy of the work part's axes: the centre is expressed along them, and the loop below
        // overwrites the originals one column at a time.
        double frame[9];
        for (int i = 0; i < 9; ++i) frame[i] = d[6 + i];
        CONTEXT_adjust_csys_point(CONTEXT_WORK_PART, frame, d + 2, CONTEXT_DISPLAYED_PART, d + 2);
        CONTEXT_adjust_length(CONTEXT_WORK_PART, d[5], CONTEXT_DISPLAYED_PART, &d[5]);
        for (int c = 0; c < 3; ++c) {
            double axis[3] = {frame[c], frame[3 + c], frame[6 + c]};
            to_displayed_direction(axis);
            for (int r = 0; r < 3; ++r) d[6 + 3 * r + c] = axis[r];
        }
        break;
    }
    }
}

DISP_OBJ_geometry_s drawn_geometry(PartShape shape, const double* d) {
    DISP_OBJ_geometry_s g{};
    auto put = [&g](const double* p) { copy3(p, g.points[g.point_count++]); };
    double a[3], b[3];
    switch (shape) {
    case PartShape::origin: case PartShape::point:
        g.kind = DISP_OBJ_GEOM_POINT;
        put(d);
        break;
    case PartShape::scaled_point:
        // The point lies d[6] times the direction away from the base: base (0,0,0), direction
        // (0,0,1) and factor 5 give (0,0,5).
        g.kind = DISP_OBJ_GEOM_POINT;
        axpy3(d, d[6], d + 3, a);
        put(a);
        break;
    case PartShape::arrow:
        g.kind = DISP_OBJ_GEOM_ARROW;
        axpy3(d, 1.0, d + 3, a);
        put(d);
        put(a);
        break;
    case PartShape::scaled_arrow:
        g.kind = DISP_OBJ_GEOM_ARROW;
        // The tail sits at the scaled distance and the tip one full direction further: with factor
        // 5 along (0,0,1) the arrow runs from z = 5 to z = 6.
        axpy3(d, d[6], d + 3, a);
        axpy3(a, 1.0, d + 3, b);
        put(a);
        put(b);
        break;
    case PartShape::bar:
        g.kind = DISP_OBJ_GEOM_LINE;
        put(d);
        put(d + 3);
        break;
    case PartShape::scaled_bar:
        g.kind = DISP_OBJ_GEOM_LINE;
        axpy3(d, d[6], d + 3, a);
        put(d);
        put(a);
        break;
    case PartShape::arc: {
        g.kind = DISP_OBJ_GEOM_POLYLINE;
        const double* m = d + 6;
        double centre[3];
        // Turns the stored components back into a model point by multiplying with the axis
        // columns.
        for (int i = 0; i < 3; ++i) centre[i] = m[3 * i] * d[2] + m[3 * i + 1] * d[3] + m[3 * i + 2] * d[4];
        for (int k = 0; k < DISP_OBJ_max_points; ++k) {
            // Dividing by one less than the number of points puts the first on the start angle and
            // the last on the end angle. The angles are in radians.
            const double t = d[0] + (d[1] - d[0]) * k / (DISP_OBJ_max_points - 1);
            for (int i = 0; i < 3; ++i) a[i] = centre[i] + d[5] * (std::cos(t) * m[3 * i] + std::sin(t) * m[3 * i + 1]);
            put(a);
        }
        break;
    }
    }
    return g;
}

// Returns how many doubles were written: 0, 3 or 6. An arc gives 0, since its record cannot be
// copied from the polyline points. For the scaled shapes the result holds drawn positions, and the
// factor is not recovered.
int read_back(tag_t object, PartShape shape, double* out) {
    if (object == NULL_TAG || shape == PartShape::arc) return 0;
    DISP_OBJ_object_attr_s attr{};
    if (DISP_OBJ_ask_object_attr(object, &attr) != 0 || attr.geometry.point_count == 0) return 0;
    const auto& g = attr.geometry;
    double p[3];
    copy3(g.points[0], p);
    to_work_point(p);
    copy3(p, out);
    if (g.point_count < 2 || shape == PartShape::origin || shape == PartShape::point || shape == PartShape::scaled_point)
        return 3;
    double second[3];
    copy3(g.points[1], second);
    if (shape == PartShape::bar || shape == PartShape::scaled_bar) {
        to_work_point(second);
    } else {
        // An arrow is drawn as two points but recorded as point and direction, so the difference
        // is taken first and converted as a direction.
        hx::geom::sub3(g.points[1], g.points[0], second);
        to_work_direction(second);
    }
    copy3(second, out + 3);
    return 6;
}

}  // namespace brevel::handles

#include "hxdisplay/dss_layout.h"
#include "hxdisplay/dss_view.h"
#include "hxdrafting/drafting_query.h"

namespace brevel::handles {

void place_field_box(const double base[3], const double dir[3], double reach, const double fallback[3],
                     const int offsets[4], double anchor[3], int offset[2]) {
    const tag_t view = DSS_VIEW_ask_work_view();
    // The identity stands in if the query leaves the matrix unwritten.
    double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    DSS_VIEW_ask_3x3(view, m);
    double in_view[2] = {dot3(m, dir), dot3(m + 3, dir)};
    const double len = std::hypot(in_view[0], in_view[1]);
    // A direction pointing straight along the line of sight has almost no length in the view and
    // is not normalised, which avoids a division by zero.
    if (len > kTol) in_view[0] /= len, in_view[1] /= len;
    double p[3];
    MAP_model_to_view(view, base, p);
    const double from[2] = {p[0], p[1]};
    p[0] += reach * in_view[0];
    p[1] += reach * in_view[1];
    // Entries 0 and 1 of `offsets` serve x, entries 2 and 3 serve y; the second of each pair
    // applies when the box moved to the positive side. A move purely along view x by 10 picks
    // offsets[1] and offsets[2].
    offset[0] = p[0] > from[0] + kTol ? offsets[1] : offsets[0];
    offset[1] = p[1] > from[1] + kTol ? offsets[3] : offsets[2];
    if (map505(DSS_VIEW_ask_vseq_of_tag(view), p, anchor) != 0) copy3(base, anchor);
    // A point outside the view would put the box out of sight, so the fallback point is used and
    // the vertical offset changes: 0 becomes 30, another value becomes -45. The horizontal offset
    // is kept.
    if (!DSS_OCTR_is_point_in_view_frustum(view, anchor)) {
        copy3(fallback, anchor);
        offset[1] = offset[1] == 0 ? 30 : -45;
    }
    to_displayed_point(anchor);
}

void delete_display_root(tag_t root) {
    if (root == NULL_TAG) return;
    // The objects are deleted first, and the display and the pending deletions are brought up to
    // date after that. A null root returns above without touching either.
    brevel::end_all([root] { DISP_OBJ_delete_objects(root, 1, 1); }, [] { DISP_OBJ_make_display_current(); },
                    [] { UPDATE_do_delete_no_update(); });
}

}  // namespace brevel::handles
