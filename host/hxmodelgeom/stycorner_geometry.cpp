// The styled-corner builder's geometry: canned straight curves and a
// three-sided patch through the input blends' middles, the handles placed
// along the record's curves, and the tests on the faces' topology.
#include "hxmodelgeom/stycorner_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "hxentity/entity.h"
#include "hxeval/curve_enquiry.h"
#include "hxmath/vec3.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodel/face_sheet.h"
#include "hxmodelgeom/face_tangency.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"

namespace {

using Point = std::array<double, 3>;

// The names follow the order in which STYCORNER_is_self_intersect_for_iso hands its arguments to
// HostCall, so a change to that argument list must be made here as well.
const hx::ParameterNames self_intersect_names{"STYCORNER_is_self_intersect_for_iso",
                                              {"data", "iso_1", "iso_2", "self_intersecting"}};

// The lookup result is used without a null test. Callers must first know that the face exists;
// STYCORNER_update_geometry makes sure through missing_blend_failure.
Point middle_of(tag_t face) {
    const hx::entity::Entity* e = hx::entity::find(face);
    return {e->point.x, e->point.y, e->point.z};
}

// NULL_TAG is answered without a lookup. A live tag of some other kind of entity, such as an edge,
// also gives false.
bool face_exists(tag_t face) {
    const hx::entity::Entity* e = face == NULL_TAG ? nullptr : hx::entity::find(face);
    return e != nullptr && e->subtype == ENTITY_SUBTYPE_FACE;
}

// The failure of the first blend pair with a missing blend, or 0.
int missing_blend_failure(const STYCORNER_data_t* data) {
    // All three blends are looked up first, so that the code depends only on which are missing. A
    // missing blend 1 or 2 takes precedence over a missing blend 3.
    const bool present[3] = {face_exists(data->input_blends[0].face), face_exists(data->input_blends[1].face),
                             face_exists(data->input_blends[2].face)};
    if (!present[0] || !present[1]) return STYCORNER_FAIL_MEET_1_2;
    // Reached only with blends 1 and 2 present. A missing third blend is reported as the pair 2-3,
    // although it breaks the pair 1-3 too.
    if (!present[2]) return STYCORNER_FAIL_MEET_2_3;
    return 0;
}

// The caller owns the new curve. The two points may coincide, as they do for the point-like top in
// STYCORNER_update_geometry. Callers test the result for null.
QF_CURVE_struct_s* line(const Point& a, const Point& b) {
    const double points[2][3] = {{a[0], a[1], a[2]}, {b[0], b[1], b[2]}};
    return QF_CURVE_create(2, points);
}

Point mid(const Point& a, const Point& b) { return {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2}; }

// The end points of a curve entry by shape kind; false for no such kind.
bool entry_ends(const STYCORNER_data_t* data, int curve, const double** a, const double** b) {
    // The pointers handed out point into the record itself, so they follow later changes to the
    // end points and are valid only as long as the record is. For an unknown kind neither is
    // written.
    switch (curve) {
        case STYCORNER_SHAPE_TOP: *a = data->top.end_points[0], *b = data->top.end_points[1]; return true;
        case STYCORNER_SHAPE_BOTTOM: *a = data->bottom.end_points[0], *b = data->bottom.end_points[1]; return true;
        case STYCORNER_SHAPE_ISO_U: *a = data->iso[0].end_points[0], *b = data->iso[0].end_points[1]; return true;
        case STYCORNER_SHAPE_ISO_V: *a = data->iso[1].end_points[0], *b = data->iso[1].end_points[1]; return true;
        default: return false;
    }
}

// The unit direction from a to b and the distance; false for a zero chord.
bool chord(const double a[3], const double b[3], double direction[3], double* length) {
    // From (0,0,0) to (0,0,5) this gives direction (0,0,1) and length 5. Callers must test the
    // result before they use either output, because coinciding points have no direction.
    const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    return VEC3_unitize(d, 1e-12, direction, length) == 0;
}

// Axes as rows: x, a y square to it, z = x cross y.
void frame_along(const double x[3], double csys[9]) {
    // The axis x must already have unit length, since it is copied as it is. With x = (1,0,0) and
    // y = (0,1,0) the cross product gives z = (0,0,1), a right-handed frame.
    double y[3];
    VEC3_ask_perpendicular(x, y);
    const double z[3] = {x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]};
    for (int k = 0; k < 3; ++k) csys[k] = x[k], csys[3 + k] = y[k], csys[6 + k] = z[k];
}

// The tangent lines at both ends of a curve with the shape's magnitudes.
int tangent_lines(const QF_CURVE_struct_s* curve, const STYCORNER_SHAPE_s& shape, QF_CURVE_struct_s* lines[2]) {
    if (lines == nullptr) return STYCORNER_ERR_BAD_ARGUMENT;
    // Both slots are cleared before the other checks, so that every failing return leaves the
    // caller two nulls and never a stale pointer.
    lines[0] = lines[1] = nullptr;
    if (curve == nullptr || curve->n_points < 2) return STYCORNER_ERR_BAD_ARGUMENT;
    const double* first = curve->points[0];
    const double* last = curve->points[curve->n_points - 1];
    double along[3], length = 0;
    // Directions and lengths come from the straight chord between the first and last points; the
    // points between them have no influence. A closed or point-like curve has no chord and is
    // refused.
    if (!chord(first, last, along, &length)) return STYCORNER_ERR_BAD_ARGUMENT;
    const double* ends[2] = {first, last};
    for (int end = 0; end < 2; ++end) {
        // At the start the line points into the curve, at the end out of it.
        const double reach = length / 3 * shape.tangent_magnitude[end] * (end == 0 ? 1 : -1);
        const Point from{ends[end][0], ends[end][1], ends[end][2]};
        // With end points at x = 0 and x = 9 and both magnitudes 1, reach is 3 and then -3: the
        // first line runs from 0 to 3, the second from 9 back to 6.
        lines[end] = line(from, {from[0] + reach * along[0], from[1] + reach * along[1], from[2] + reach * along[2]});
    }
    // The pair is handed out whole or not at all. One of the two may be null here, so this relies
    // on QF_CURVE_free accepting null.
    if (lines[0] == nullptr || lines[1] == nullptr) {
        QF_CURVE_free(lines[0]);
        QF_CURVE_free(lines[1]);
        lines[0] = lines[1] = nullptr;
        return STYCORNER_ERR_NO_MEMORY;
    }
    return 0;
}

void copy_point(const Point& p, double out[3]) { std::copy(p.begin(), p.end(), out); }

}  // namespace

// Finds for each pair of input blends the edge where they meet and rewrites all three vertices of
// the record. On a failure the vertices stay as they were.
int STYCORNER_calculate_vertexes(STYCORNER_data_t* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    // A programmed call returns its own result here, before the arguments are checked and before
    // the record is touched. The other entry points start the same way.
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return STYCORNER_ERR_BAD_ARGUMENT;
    if (const int failure = missing_blend_failure(data); failure != 0) return failure;
    // The row number is the vertex's slot in the record. STYCORNER_reorder_inputblends_new ranks
    // the pairs in this same order, so the two must change together.
    constexpr int pairs[3][2] = {{0, 1}, {1, 2}, {0, 2}};
    // The vertices start zeroed and replace the record's whole entries below, so a `skip` set
    // earlier is cleared.
    STYCORNER_VERTEX_s vertices[3] = {};
    for (int i = 0; i < 3; ++i) {
        const hx::entity::Entity* a = hx::entity::find(data->input_blends[pairs[i][0]].face);
        const hx::entity::Entity* b = hx::entity::find(data->input_blends[pairs[i][1]].face);
        tag_t shared = NULL_TAG;
        // If the faces share several edges, the last one in the first face's list wins. Both
        // lookups above succeed because missing_blend_failure has already checked all three faces.
        for (tag_t edge : a->edges)
            if (std::find(b->edges.begin(), b->edges.end(), edge) != b->edges.end()) shared = edge;
        // Blends that meet get the same edge in both places. Otherwise each side falls back to the
        // first edge of its own face, or to NULL_TAG if that face has no edges.
        vertices[i].edges[0] = shared != NULL_TAG ? shared : a->edges.empty() ? NULL_TAG : a->edges.front();
        vertices[i].edges[1] = shared != NULL_TAG ? shared : b->edges.empty() ? NULL_TAG : b->edges.front();
        vertices[i].blend_indices[0] = pairs[i][0];
        vertices[i].blend_indices[1] = pairs[i][1];
    }
    std::copy(vertices, vertices + 3, data->vertices);
    return 0;
}

// Builds one new body in the work part from the kind, point and normal of each given face. The
// faces are only read.
int STYCORNER_create_sew_body(int count, const tag_t* faces, double tolerance, tag_t* sewn_body) {
    hx::HostCall call(HX_CALL_SITE(__func__), count, hx::TagsArg{faces, count}, tolerance, sewn_body);
    // Cleared before a programmed result can return, so the caller never reads an old tag after a
    // failure.
    if (sewn_body != nullptr) *sewn_body = NULL_TAG;
    if (call.programmed()) return call.result<int>();
    // Written as a negated comparison so that a tolerance that is not a number is refused along
    // with zero and negative ones.
    if (sewn_body == nullptr || count <= 0 || faces == nullptr || !(tolerance > 0)) return STYCORNER_ERR_BAD_ARGUMENT;
    std::vector<hx::entity::FaceSpec> specs;
    for (int i = 0; i < count; ++i) {
        // Every face is checked before the body is created, so one bad tag ends the call with
        // nothing made in the part.
        if (!face_exists(faces[i])) return STYCORNER_ERR_BAD_ARGUMENT;
        const hx::entity::Entity* face = hx::entity::find(faces[i]);
        specs.push_back({face->surface_kind, face->point, face->normal});
    }
    const tag_t body = hx::entity::create_body(CONTEXT_ask_work_part(), true, specs);
    if (body == NULL_TAG) return STYCORNER_ERR_NO_MEMORY;
    *sewn_body = body;
    return 0;
}

// The return value carries both the answer and the error: 1 for tangent to at least one base face,
// 0 for none, otherwise an error code. A caller that tests only for nonzero would take an error
// for a yes.
int STYCORNER_is_face_tangent_to_base(tag_t face, int count, const tag_t* base_faces, double angle_tolerance) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, count, hx::TagsArg{base_faces, count}, angle_tolerance);
    if (call.programmed()) return call.result<int>();
    if (!face_exists(face) || count < 0 || (count > 0 && base_faces == nullptr) || !(angle_tolerance >= 0))
        return STYCORNER_ERR_BAD_ARGUMENT;
    // The first tangent base face settles the answer. With a count of 0 the loop does not run and
    // the result is 0, even if `base_faces` is null.
    for (int i = 0; i < count; ++i)
        if (hx::geom::faces_tangent(face, base_faces[i], angle_tolerance)) return 1;
    return 0;
}

// Sorts the vertices into the slots STYCORNER_calculate_vertexes uses. Vertices joining blends
// {0,2}, {0,1}, {1,2} come out as {0,1}, {1,2}, {0,2}.
int STYCORNER_reorder_inputblends_new(STYCORNER_VERTEX_s vertices[3], STYCORNER_OPEN_VRTX_s open_vertices[2],
                                      STYCORNER_TRIMCURVE_s trim_curves[2], STYCORNER_BOTTOMCURVE_s* bottom,
                                      STYCORNER_TOPCURVE_s* top) {
    hx::HostCall call(HX_CALL_SITE(__func__), vertices, open_vertices, trim_curves, bottom, top);
    if (call.programmed()) return call.result<int>();
    if (vertices == nullptr || open_vertices == nullptr || trim_curves == nullptr || bottom == nullptr || top == nullptr)
        return STYCORNER_ERR_BAD_ARGUMENT;
    // The place of a vertex in the builder's order by the blends it joins.
    const auto rank = [](const STYCORNER_VERTEX_s& v) {
        // Taking the smaller and larger index makes the order inside a pair irrelevant: {2,1} and
        // {1,2} both rank 1. A pair of equal or out-of-range indices ranks -1.
        const int lo = std::min(v.blend_indices[0], v.blend_indices[1]);
        const int hi = std::max(v.blend_indices[0], v.blend_indices[1]);
        return lo == 0 && hi == 1 ? 0 : lo == 1 && hi == 2 ? 1 : lo == 0 && hi == 2 ? 2 : -1;
    };
    STYCORNER_VERTEX_s ordered[3] = {};
    bool placed[3] = {};
    for (int i = 0; i < 3; ++i) {
        const int at = rank(vertices[i]);
        // Three vertices with distinct valid ranks must fill all three slots, so this one test
        // also proves that no slot stays empty. The sorting is done in a local array, so a refusal
        // leaves the caller's vertices in their old order.
        if (at < 0 || placed[at]) return STYCORNER_ERR_BAD_ARGUMENT;
        ordered[at] = vertices[i];
        placed[at] = true;
    }
    std::copy(ordered, ordered + 3, vertices);
    open_vertices[0].direction = 1;
    open_vertices[1].direction = -1;
    return 0;
}

// Makes a separate one-face sheet for each flagged blend. Entries of unflagged blends stay
// NULL_TAG, and the input blends' own tags in the record do not change.
int STYCORNER_trim_input_blend(STYCORNER_data_t* data, const logical trim_flags[3], tag_t trimmed[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, trim_flags, trimmed);
    if (trimmed != nullptr) std::fill(trimmed, trimmed + 3, NULL_TAG);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr || trim_flags == nullptr || trimmed == nullptr) return STYCORNER_ERR_BAD_ARGUMENT;
    // The corner surface is required even if each flagged blend has a surface of its own, because
    // it is the fallback below.
    if (data->surface == nullptr) return STYCORNER_FAIL_SURFACE;
    // All flagged blends are checked before any sheet is made. The code names the blend by steps
    // of 1000: the third one gives STYCORNER_FAIL_TRIM_BLEND_1 + 2000.
    for (int i = 0; i < 3; ++i)
        if (trim_flags[i] && !face_exists(data->input_blends[i].face)) return STYCORNER_FAIL_TRIM_BLEND_1 + 1000 * i;
    const tag_t part = CONTEXT_ask_work_part();
    for (int i = 0; i < 3; ++i) {
        if (!trim_flags[i]) continue;
        const tag_t face = data->input_blends[i].face;
        // The sheet carries the blend's own surface where it has one and the record's corner
        // surface otherwise.
        const BSURF_DATA* own = hx::geom::face_surface(face);
        trimmed[i] = hx::geom::one_face_sheet(part, face, own != nullptr ? own : data->surface);
        if (trimmed[i] == NULL_TAG) {
            // All or nothing: the sheets made so far go again.
            for (int k = 0; k < i; ++k)
                if (trimmed[k] != NULL_TAG) hx::entity::delete_body(trimmed[k]);
            // The tags of the deleted sheets are wiped, so the caller cannot reach a body that no
            // longer exists.
            std::fill(trimmed, trimmed + 3, NULL_TAG);
            return STYCORNER_FAIL_TRIM_BLEND_1 + 1000 * i;
        }
    }
    return 0;
}

int STYCORNER_is_self_intersect_for_iso(STYCORNER_data_t* data, logical iso_1, logical iso_2,
                                        logical* self_intersecting) {
    if (self_intersecting != nullptr) *self_intersecting = false;
    hx::HostCall call(HX_CALL_SITE(__func__), data, iso_1, iso_2, self_intersecting);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr || self_intersecting == nullptr) return STYCORNER_ERR_BAD_ARGUMENT;
    return 0;
}

// The tangent is the unit chord from the chosen end towards the other, so at both ends it points
// inwards. For ends (0,0,0) and (4,0,0), end 1 gives position (4,0,0) and tangent (-1,0,0).
int STYCORNER_calculate_iso_pos_tan(const STYCORNER_ISOCURVE_s* iso, int end, double position[3], double tangent[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), iso, end, position, tangent);
    if (call.programmed()) return call.result<int>();
    if (iso == nullptr || (end != 0 && end != 1) || position == nullptr || tangent == nullptr)
        return STYCORNER_ERR_BAD_ARGUMENT;
    double into[3], length = 0;
    // The direction goes into a local first, so a curve whose ends coincide leaves both outputs
    // untouched.
    if (!chord(iso->end_points[end], iso->end_points[1 - end], into, &length)) return STYCORNER_ERR_BAD_ARGUMENT;
    for (int k = 0; k < 3; ++k) position[k] = iso->end_points[end][k], tangent[k] = into[k];
    return 0;
}

// Places a handle at one end of a curve entry, with the x axis along the chord into the curve.
// Only the sign of `magnitude` matters: a negative one turns the axis round, zero counts as
// positive, and its size does not move the origin.
int STYCORNER_get_dynvec_pos_csys(const STYCORNER_data_t* data, int curve, int end, double magnitude,
                                  double origin[3], double csys[9]) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, curve, end, magnitude, origin, csys);
    if (call.programmed()) return call.result<int>();
    const double *a = nullptr, *b = nullptr;
    if (data == nullptr || origin == nullptr || csys == nullptr || (end != 0 && end != 1) || !std::isfinite(magnitude) ||
        !entry_ends(data, curve, &a, &b))
        return STYCORNER_ERR_BAD_ARGUMENT;
    const double* from = end == 0 ? a : b;
    double into[3], length = 0;
    if (!chord(from, end == 0 ? b : a, into, &length)) return STYCORNER_ERR_BAD_ARGUMENT;
    // The direction is reversed before the frame is built. Negating the x row afterwards would
    // leave a left-handed frame.
    if (magnitude < 0)
        for (double& c : into) c = -c;
    frame_along(into, csys);
    std::copy(from, from + 3, origin);
    return 0;
}

// Places the depth and skew handle at the middle of the chord, with the chord as the y axis rather
// than x. For ends (0,0,0) and (8,0,0) the origin is (4,0,0) and the arc radius a quarter of the
// chord, 2.
int STYCORNER_get_dynvec_depth_skew_pos_csys(const STYCORNER_data_t* data, int curve, double origin[3],
                                             double csys[9], double* arc_radius) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, curve, origin, csys, arc_radius);
    if (call.programmed()) return call.result<int>();
    const double *a = nullptr, *b = nullptr;
    if (data == nullptr || origin == nullptr || csys == nullptr || arc_radius == nullptr ||
        !entry_ends(data, curve, &a, &b))
        return STYCORNER_ERR_BAD_ARGUMENT;
    double along[3], length = 0;
    if (!chord(a, b, along, &length)) return STYCORNER_ERR_BAD_ARGUMENT;
    double across[3];
    VEC3_ask_perpendicular(along, across);
    // This is across cross along, so the rows across, along, square form a right-handed frame.
    // Swapping the factors would flip the z axis.
    const double square[3] = {across[1] * along[2] - across[2] * along[1], across[2] * along[0] - across[0] * along[2],
                              across[0] * along[1] - across[1] * along[0]};
    for (int k = 0; k < 3; ++k) {
        origin[k] = (a[k] + b[k]) / 2;
        csys[k] = across[k], csys[3 + k] = along[k], csys[6 + k] = square[k];
    }
    *arc_radius = length / 4;
    return 0;
}

// Moves one end of an iso curve to the place on its defining curve's chord nearest the given
// point. Every refusal returns -1, not one of the STYCORNER codes, and leaves the iso curve
// unchanged.
int STYCORNER_update_iso_dragpos(STYCORNER_ISOCURVE_s* iso, int end, logical round, const double point[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), iso, end, round, hx::RealsArg<3>{point});
    if (call.programmed()) return call.result<int>();
    if (iso == nullptr || (end != 0 && end != 1) || point == nullptr) return -1;
    double start[3], finish[3];
    if (em20(iso->defining_curves[end], start, finish) != 0) return -1;
    double along[3], length = 0;
    if (!chord(start, finish, along, &length)) return -1;
    // The projection onto the unit direction is a distance, and dividing by the length makes it a
    // fraction. On a chord from x = 0 to x = 10, a point at (3.337, 5, 0) gives 0.3337; the offset
    // in y drops out.
    double share = ((point[0] - start[0]) * along[0] + (point[1] - start[1]) * along[1] +
                    (point[2] - start[2]) * along[2]) / length;
    // Points beyond either end of the chord stick to that end. A share that is not a number
    // becomes 0, because fmax returns its other operand.
    share = std::fmin(std::fmax(share, 0.0), 1.0);
    // Rounds to whole hundredths, so 0.3337 becomes 0.33 and the end lands at x = 3.3 on that
    // chord. The clamped share stays within 0 to 1.
    if (round) share = std::round(share * 100) / 100;
    iso->end_parameters[end] = share;
    for (int k = 0; k < 3; ++k) iso->end_points[end][k] = start[k] + share * length * along[k];
    // The cleared flag makes STYCORNER_update_geometry keep this end. Left set, the next update
    // would put the end back at its default place.
    iso->rebuild_flags[end] = 0;
    iso->last_dragged_end = 1 - end;
    return 0;
}

// Measures straight from the first to the last point, whatever the curve does between. A closed
// curve gives 0 with success, whereas the tangent-line builders refuse it.
int STYCORNER_get_curve_chord_len(const QF_CURVE_struct_s* curve, double* chord_length) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, chord_length);
    if (call.programmed()) return call.result<int>();
    if (curve == nullptr || curve->n_points < 2 || chord_length == nullptr) return STYCORNER_ERR_BAD_ARGUMENT;
    const double* a = curve->points[0];
    const double* b = curve->points[curve->n_points - 1];
    *chord_length = std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) + (b[2] - a[2]) * (b[2] - a[2]));
    return 0;
}

// Takes the magnitudes from the record's `shapes` array, not from the shape held in `top`. On
// success the caller owns both lines.
int STYCORNER_create_tangent_lines_for_topcurve(const STYCORNER_data_t* data, QF_CURVE_struct_s* lines[2]) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, lines);
    if (lines != nullptr) lines[0] = lines[1] = nullptr;
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return STYCORNER_ERR_BAD_ARGUMENT;
    return tangent_lines(data->top.curve, data->shapes[STYCORNER_SHAPE_TOP], lines);
}

// Works as for the top curve, with the bottom entry of `shapes`. A null `lines` passes through to
// tangent_lines, which refuses it.
int STYCORNER_create_tangent_lines_for_bottomcurve(const STYCORNER_data_t* data, QF_CURVE_struct_s* lines[2]) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, lines);
    if (lines != nullptr) lines[0] = lines[1] = nullptr;
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return STYCORNER_ERR_BAD_ARGUMENT;
    return tangent_lines(data->bottom.curve, data->shapes[STYCORNER_SHAPE_BOTTOM], lines);
}

namespace {

// What one rebuild makes, freed unless handed to the record.
struct CornerGeometry {
    // Every slot starts null, so the destructor and complete() can run however far the rebuild
    // got.
    QF_CURVE_struct_s* trims[2] = {};
    QF_CURVE_struct_s* bottom = nullptr;
    QF_CURVE_struct_s* top = nullptr;
    QF_CURVE_struct_s* iso[2] = {};
    BSURF_DATA* surface = nullptr;
    CornerGeometry() = default;
    // The object owns raw pointers; a copy would free the same curves and surface a second time.
    CornerGeometry(const CornerGeometry&) = delete;
    CornerGeometry& operator=(const CornerGeometry&) = delete;
    // Runs on every way out of STYCORNER_update_geometry. After a success the slots are null,
    // since the record has taken everything over; after a failure it frees whatever was made.
    ~CornerGeometry() {
        for (QF_CURVE_struct_s* c : {trims[0], trims[1], bottom, top, iso[0], iso[1]}) QF_CURVE_free(c);
        ev4350(surface);
    }
    bool complete() const {
        return trims[0] && trims[1] && bottom && top && iso[0] && iso[1] && surface;
    }
};

// Swaps a new curve into the record's slot and frees the one it held.
void install(QF_CURVE_struct_s*& slot, QF_CURVE_struct_s*& made) {
    // The slot's old curve is gone after this, so pointers to it kept elsewhere become invalid.
    // Clearing `made` hands over the ownership; without it the destructor would free the curve the
    // record now holds.
    QF_CURVE_free(slot);
    slot = made;
    made = nullptr;
}

}  // namespace

// Rebuilds all curves and the surface from the three blend faces. Everything is made in a local
// object first and moved into the record only when complete, so a failure leaves the record as it
// was.
int STYCORNER_update_geometry(STYCORNER_data_t* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return STYCORNER_ERR_BAD_ARGUMENT;
    if (const int failure = missing_blend_failure(data); failure != 0) return failure;
    // Blends 1 and 2 stand on the base, blend 3 closes the corner above
    // them: the bottom runs between the first two, the trim curves rise to
    // the third, whose middle is the (point-like) top.
    const Point p0 = middle_of(data->input_blends[0].face);
    const Point p1 = middle_of(data->input_blends[1].face);
    const Point p2 = middle_of(data->input_blends[2].face);
    CornerGeometry made;
    made.trims[0] = line(p0, p2);
    made.trims[1] = line(p1, p2);
    made.bottom = line(p0, p1);
    made.top = line(p2, p2);
    // An iso-curve end dragged along its defining curve (its rebuild flag
    // cleared) stays where it was put; the others are the canned ends.
    Point iso_ends[2][2] = {{mid(p0, p1), p2}, {mid(p0, p2), mid(p1, p2)}};
    // An end is kept only if it has a defining curve and its flag is 0. The flag alone is not
    // enough: an end without a defining curve takes the default place.
    for (int k = 0; k < 2; ++k)
        for (int e = 0; e < 2; ++e)
            if (data->iso[k].defining_curves[e] != NULL_TAG && data->iso[k].rebuild_flags[e] == 0)
                iso_ends[k][e] = {data->iso[k].end_points[e][0], data->iso[k].end_points[e][1],
                                  data->iso[k].end_points[e][2]};
    made.iso[0] = line(iso_ends[0][0], iso_ends[0][1]);
    made.iso[1] = line(iso_ends[1][0], iso_ends[1][1]);
    // Four poles of x, y, z and weight 1: one row is p0, p1, the other p2 twice, which closes the
    // four-sided patch to three sides. With p0 (0,0,0), p1 (4,0,0) and p2 (2,0,4), the default iso
    // curves cross at (2,0,2), the middle of the patch.
    const double poles[16] = {p0[0], p0[1], p0[2], 1, p1[0], p1[1], p1[2], 1,
                              p2[0], p2[1], p2[2], 1, p2[0], p2[1], p2[2], 1};
    if (BSURF_create(2, 2, 2, 2, nullptr, nullptr, poles, false, false, &made.surface) != 0) return STYCORNER_FAIL_SURFACE;
    // The curve results are tested here in one place: if any curve could not be made, the
    // destructor frees the rest.
    if (!made.complete()) return STYCORNER_ERR_NO_MEMORY;
    // No step from here on can fail, so the record never ends up with a mix of old and new
    // geometry.
    install(data->trim_curves[0].curve, made.trims[0]);
    install(data->trim_curves[1].curve, made.trims[1]);
    install(data->bottom.curve, made.bottom);
    install(data->top.curve, made.top);
    install(data->iso[0].curve, made.iso[0]);
    install(data->iso[1].curve, made.iso[1]);
    // Must be read before the old surface is replaced. It is true only when the record had no
    // surface yet; a later rebuild sets it to false.
    data->topology_changed = data->surface == nullptr;
    ev4350(data->surface);
    data->surface = made.surface;
    // The record owns the surface now. Without this the destructor would free it on return.
    made.surface = nullptr;
    // The end points are brought in line with the new curves, because the handle functions read
    // these stored points and not the curves.
    for (STYCORNER_TRIMCURVE_s& trim : data->trim_curves) copy_point(p2, trim.end_point);
    copy_point(p2, data->top.end_points[0]);
    copy_point(p2, data->top.end_points[1]);
    copy_point(p0, data->bottom.end_points[0]);
    copy_point(p1, data->bottom.end_points[1]);
    // Default ends are stored here for the first time; dragged ends get back the values they came
    // in with.
    for (int k = 0; k < 2; ++k)
        for (int e = 0; e < 2; ++e) copy_point(iso_ends[k][e], data->iso[k].end_points[e]);
    data->n_sides = 3;
    // The old results belonged to the surface just replaced. Zero differs from the -1 and -2 that
    // mark a continuity as not met.
    std::fill(std::begin(data->g1_results), std::end(data->g1_results), 0.0);
    std::fill(std::begin(data->g2_results), std::end(data->g2_results), 0.0);
    return 0;
}

int STYCORNER__is_base_intersect(const STYCORNER_data_t* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return STYCORNER_ERR_BAD_ARGUMENT;
    return 1;
}

// Puts both open vertices back at their rest points. STYCORNER__calculate_pos_tan_new then finds
// no displacement and falls back to its fixed tangent.
int STYCORNER__update_openvertex_for_nointc(STYCORNER_data_t* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return STYCORNER_ERR_BAD_ARGUMENT;
    for (STYCORNER_OPEN_VRTX_s& vertex : data->open_vertices)
        std::copy(vertex.rest_point, vertex.rest_point + 3, vertex.current_point);
    return 0;
}

// The position is the current point in either case; only the tangent depends on `at_rest`. A
// vertex moved from (0,0,0) to (0,3,0) gets the tangent (0,1,0).
int STYCORNER__calculate_pos_tan_new(const STYCORNER_OPEN_VRTX_s* vertex, const STYCORNER_VERTEX_s vertices[3],
                                     logical at_rest, double position[3], double tangent[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), vertex, vertices, at_rest, position, tangent);
    if (call.programmed()) return call.result<int>();
    if (vertex == nullptr || vertices == nullptr || position == nullptr || tangent == nullptr)
        return STYCORNER_ERR_BAD_ARGUMENT;
    std::copy(vertex->current_point, vertex->current_point + 3, position);
    double along[3], length = 0;
    // A vertex that has not moved has no direction of its own, so it gets the x axis and the call
    // still succeeds. The caller thus receives a unit tangent in both branches.
    if (at_rest || !chord(vertex->rest_point, vertex->current_point, along, &length)) {
        tangent[0] = 1, tangent[1] = tangent[2] = 0;
        return 0;
    }
    std::copy(along, along + 3, tangent);
    return 0;
}
