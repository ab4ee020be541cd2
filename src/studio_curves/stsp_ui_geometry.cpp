// Geometry the studio spline asks of the host: measures of the curve or
// face under a position, the smart objects that make a position and its
// constraints, and the spline's own plane and frames. Every evaluator
// opened here is released on every path.
#include "studio_curves/stsp_ui_geometry.h"

#include <cmath>

#include "frame/scope_guards.h"
#include "hxassemblyref/occ.h"
#include "hxdisplay/dss_view.h"
#include "hxentity/entity.h"
#include "hxentity/face_eval.h"
#include "hxeval/bcev.h"
#include "hxeval/classic_curve.h"
#include "hxeval/evc.h"
#include "hxeval/evcrv.h"
#include "hxgeom/datum_query.h"
#include "hxgeom/smart_direction.h"
#include "hxgeom/smart_on_face.h"
#include "hxgeom/smart_point.h"
#include "hxgeom/smart_scalar.h"
#include "hxmath/bcdf.h"
#include "hxmath/dgeom.h"
#include "hxmath/math_records.h"
#include "hxmath/vec3.h"
#include "hxmodelgeom/crv_comb.h"
#include "hxmodelgeom/crvanl.h"
#include "hxpartdoc/part.h"
#include "studio_curves/stsp_status.h"

namespace {

// Both ends of the unit range use this distance: 0.99999999995 becomes 1.0, while 0.9999 is left
// as it is.
constexpr double kParameterSnap = 1e-10;
constexpr double kUnitTolerance = 1e-10;
// Compared with a squared length, so it corresponds to a help vector of length 1e-10.
constexpr double kHelpVectorSquared = 1e-20;
// Looser than the unit tolerance: a G2 or G3 vector of this length or shorter is never turned into
// an offset.
constexpr double kZeroVector = 1e-8;
constexpr double kDegreesPerRadian = 57.29577951308235;
// Passed instead of kPlainScalar when the scalar's value is an angle in degrees.
constexpr int kAngleDimension = 5;
constexpr int kPlainScalar = 0;
// The curve queries also return this when the evaluator did not open or an evaluation failed, so
// callers cannot tell those cases apart.
constexpr int kNoClosestPoint = 1;

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
void cross(const double a[3], const double b[3], double out[3]) {
    // The product is built in a local array first, so out may be the same array as a or b.
    const double r[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    for (int k = 0; k < 3; ++k) out[k] = r[k];
}
double length(const double a[3]) { return std::sqrt(dot(a, a)); }
// False means the length was too small to divide by, and callers that ignore the result must have
// ruled out a zero vector themselves.
bool unitize(const double in[3], double out[3]) { return VEC3_unitize(in, kUnitTolerance, out, nullptr) == 0; }

// Pulls a unit parameter that rounding left just beside an end onto that end exactly. It does not
// clamp: 1.2 comes back as 1.2.
double snapped(double unit) {
    if (std::fabs(unit) <= kParameterSnap) return 0.0;
    if (std::fabs(unit - 1.0) <= kParameterSnap) return 1.0;
    return unit;
}

// An open curve evaluator, released whichever way the caller leaves.
class CurveEvaluator {
public:
    explicit CurveEvaluator(tag_t curve) {
        int form = 0;
        // A failed open resets the pointer, so the bool test reports it and the destructor has
        // nothing to release.
        if (curve != NULL_TAG && evcrvu(curve, &form, &evaluator_) != 0) evaluator_ = nullptr;
    }
    // Released by the frame's rule: best-effort while an error leaves the scope.
    ~CurveEvaluator() noexcept(false) {
        end_.run([this] {
            if (evaluator_ != nullptr) evcrvf(evaluator_);
        });
    }
    // The destructor frees the evaluator, so a copy would free it a second time.
    CurveEvaluator(const CurveEvaluator&) = delete;
    CurveEvaluator& operator=(const CurveEvaluator&) = delete;
    // The pointer is only borrowed and must not be used after this object leaves scope.
    void* get() const { return evaluator_; }
    explicit operator bool() const { return evaluator_ != nullptr; }

private:
    void* evaluator_ = nullptr;
    brevel::GuardEnd end_;
};

// The closest point of the position and `count` derivatives there (three
// doubles each after the point); 1 when there is no closest point.
int derivatives_at(const CurveEvaluator& ev, const double position[3], int count, double* out, double* t = nullptr) {
    if (!ev) return kNoClosestPoint;
    double parameter = 0, foot[3];
    const int status = EVC_ask_closest_point(ev.get(), position, &parameter, foot);
    // Statuses 1 and 2 both come with a usable parameter here; any other value leaves nothing to
    // evaluate.
    if (status != 1 && status != 2) return kNoClosestPoint;
    if (evcrve(ev.get(), parameter, count, out) != 0) return kNoClosestPoint;
    if (t) *t = parameter;
    return 0;
}

// The viewing direction of a view: its negated third row.
bool viewing_direction(tag_t view, bool into_work_part, double direction[3]) {
    double m[9];
    if (view == NULL_TAG || DSS_VIEW_ask_3x3(view, m) != 0) return false;
    // The matrix is stored by rows, so elements 6 to 8 are the third one.
    for (int k = 0; k < 3; ++k) direction[k] = -m[6 + k];
    // The view matrix is in displayed part terms. When working in context the vector is converted
    // in place for callers that need it in the work part.
    if (into_work_part && CONTEXT_ask_in_context())
        CONTEXT_adjust_vector(CONTEXT_DISPLAYED_PART, direction, CONTEXT_WORK_PART, direction);
    return true;
}

// (u, v) of the face hit along the view line, in unit parameters snapped to
// 0 and 1; false when the line misses or the box cannot be read.
bool face_hit(tag_t face, const double position[3], const double direction[3], double unit_uv[2], double box[4]) {
    // The unit values written here are fractions of the face's parameter box, not the raw surface
    // parameters that the line intersection returns.
    double uv[2], hit[3];
    if (QX_int_face_srf_and_line(face, position, direction, uv, hit) != 0) return false;
    // The box is ordered u min, u max, v min, v max. An empty or inverted range is refused because
    // the widths are divisors below.
    if (qxpben(face, box) != 0 || box[1] <= box[0] || box[3] <= box[2]) return false;
    // With a box of 0, 4, 10, 20 a hit at (1, 15) gives (0.25, 0.5).
    unit_uv[0] = snapped((uv[0] - box[0]) / (box[1] - box[0]));
    unit_uv[1] = snapped((uv[1] - box[2]) / (box[3] - box[2]));
    return true;
}

// Normal, unit u and unit v directions of the face at unit (u, v).
int face_frame_at(tag_t face, const double unit_uv[2], double normal[3], double u_dir[3], double v_dir[3]) {
    double box[4], out[12];
    if (qxpben(face, box) != 0) return 1;
    // Undoes the scaling of face_hit, since the surface evaluator wants raw parameters: unit u
    // 0.25 in a range of 0 to 4 is evaluated at 1.
    const int status = qxeval2(face, box[0] + unit_uv[0] * (box[1] - box[0]), box[2] + unit_uv[1] * (box[3] - box[2]), out);
    if (status != 0) return status;
    // The evaluator's twelve doubles are read as the point, the normal, the u derivative and the v
    // derivative. The two derivatives carry the parametrization's speed, so they are reduced to
    // unit length.
    for (int k = 0; k < 3; ++k) normal[k] = out[3 + k];
    unitize(out + 6, u_dir);
    unitize(out + 9, v_dir);
    return 0;
}

// The section angle at a face point: from the u direction to the section
// direction projected into the tangent plane, about the normal, in degrees.
int section_angle_at(tag_t face, const double unit_uv[2], tag_t section, double* angle) {
    double normal[3], u_dir[3], v_dir[3];
    if (face_frame_at(face, unit_uv, normal, u_dir, v_dir) != 0) return STSP_NO_DIRECTION;
    double d[3];
    const int type = RM_ask_entity_type(section);
    if (type == ENTITY_TYPE_DATUM_PLANE) {
        double plane_normal[3];
        if (DPLANE_ask_normal(section, plane_normal) != 0) return STSP_NO_DIRECTION;
        // A plane cuts the tangent plane along a line square to both normals. For a face normal
        // (0,0,1) and a plane normal (1,0,0) that line is (0,1,0).
        cross(normal, plane_normal, d);
        // Parallel normals mean the datum plane does not cross the tangent plane in a line, so
        // there is no section direction.
        if (length(d) <= kUnitTolerance) return STSP_NO_DIRECTION;
    } else if (type == ENTITY_TYPE_DATUM_AXIS) {
        if (DAXIS_ask_direction(section, d) != 0) return STSP_NO_DIRECTION;
    } else if (DIRR_ask_direction(section, d) != 0) {
        return STSP_NO_DIRECTION;
    }
    double across[3];
    // Crossing twice removes the part of d along the normal. With normal (0,0,1) and d (1,0,1),
    // across is (0,1,0) and projected is (1,0,0). Only the direction of the result matters, so it
    // is not rescaled.
    cross(normal, d, across);
    if (length(across) <= kUnitTolerance) return STSP_NO_DIRECTION;  // the section runs along the normal
    double projected[3];
    cross(across, normal, projected);
    double radians = 0;
    // The normal is handed over as the reference for the sense of the angle, which starts from the
    // u direction.
    VEC3_angle_between(u_dir, projected, normal, &radians);
    *angle = radians * kDegreesPerRadian;
    return 0;
}

bool help_vector_present(const double help[3]) { return dot(help, help) > kHelpVectorSquared; }

// Splits the vector into a length scalar and a unit direction, because the offset is built from
// those two: (0,3,4) becomes 5 and (0,0.6,0.8). The vector must not be zero, and both callers test
// its length against kZeroVector first.
tag_t offset_along(tag_t collection, int update_option, const double position[3], const double vector[3]) {
    const double size = length(vector);
    double unit[3];
    unitize(vector, unit);
    tag_t scalar = JA_SCALAR_COLLECTION_create_scalar(collection, update_option, size, kPlainScalar);
    tag_t direction = JA_DIRECTION_COLLECTION_create_direction(collection, update_option, position, unit);
    return JA_OFFSET_COLLECTION_create_offset(collection, update_option, scalar, direction);
}

// Turns a free vector with a matrix that acts on points: the tip is moved and the position
// subtracted again. This holds only when the matrix leaves the position fixed, as a rotation about
// an axis through it does. A quarter turn about z at (1,0,0) takes the tip (2,0,0) to (1,1,0), so
// vector (1,0,0) becomes (0,1,0).
void rotate_vector(const double m[16], const double position[3], const double vector[3], double out[3]) {
    const double tip[3] = {position[0] + vector[0], position[1] + vector[1], position[2] + vector[2]};
    double moved[3];
    MTX4_vec3_multiply(m, tip, moved);
    for (int k = 0; k < 3; ++k) out[k] = moved[k] - position[k];
}

}  // namespace

// Sorts an object into curve, face or none, and the creation and inference functions branch on the
// answer. Null tags and failed type queries count as none, so callers need no separate check.
int STSP_UI__get_type(tag_t object) {
    if (object == NULL_TAG) return STSP_UI_OBJ_NONE;
    int type = 0, subtype = 0;
    if (RM_ask_entity_type_and_subtype(object, &type, &subtype) != 0) return STSP_UI_OBJ_NONE;
    if (type == ENTITY_TYPE_LINE || type == ENTITY_TYPE_ARC || type == ENTITY_TYPE_CONIC || type == ENTITY_TYPE_SPLINE)
        return STSP_UI_OBJ_CURVE;
    // Edges and faces share one entity type and differ only in subtype, so a solid of any other
    // subtype falls through to none.
    if (type == ENTITY_TYPE_SOLID && subtype == ENTITY_SUBTYPE_EDGE) return STSP_UI_OBJ_CURVE;
    if (type == ENTITY_TYPE_SOLID && subtype == ENTITY_SUBTYPE_FACE) return STSP_UI_OBJ_FACE;
    return STSP_UI_OBJ_NONE;
}

// Dispatches on the object's kind. The point is cleared first, so it stays null for an object that
// is neither curve nor face. A zero return means a point call was made; the face branch fails with
// 3, the others with 1.
int STSP_UI__create_point_on_object(tag_t object, const double position[3], tag_t collection, int update_option,
                                    tag_t* point) {
    *point = NULL_TAG;
    switch (STSP_UI__get_type(object)) {
    case STSP_UI_OBJ_CURVE: return STSP_UI__create_point_on_curve(object, position, collection, update_option, point);
    case STSP_UI_OBJ_FACE: return STSP_UI__create_point_on_face(object, position, collection, update_option, point);
    default: return 1;
    }
}

double STSP_UI__normalize_parameter(double parameter, void* evaluator) {
    // Preset so that the result is defined even if the call writes nothing.
    double unit = parameter;
    EVC_normalize_parameter(evaluator, parameter, &unit);
    return snapped(unit);
}

int STSP_UI__create_point_on_curve(tag_t curve, const double position[3], tag_t collection, int update_option,
                                   tag_t* point) {
    *point = NULL_TAG;
    CurveEvaluator ev(curve);
    double t = 0, foot[3];
    if (!ev) return 1;
    const int status = EVC_ask_closest_point(ev.get(), position, &t, foot);
    // No closest point makes no point: reported, not answered as done.
    if (status != 1 && status != 2) return 1;
    // The smart point stores the unit parameter rather than the position, so it is tied to a place
    // along the curve and not to fixed coordinates.
    const double unit = STSP_UI__normalize_parameter(t, ev.get());
    tag_t scalar = JA_SCALAR_COLLECTION_create_scalar(collection, update_option, unit, kPlainScalar);
    // For an occurrence the point is built on the prototype curve, and the occurrence itself then
    // goes to extract_point, which builds the transform from it. Passing the prototype there would
    // lose the occurrence's placement.
    const tag_t prototype = OCC_ask_prototype_of_occ(curve);
    tag_t made = JA_POINT_COLLECTION_create_point_on_curve(collection, update_option,
                                                           prototype != NULL_TAG ? prototype : curve, scalar);
    *point = STSP_UI__extract_point(curve, made, collection, update_option);
    return 0;
}

int STSP_UI__create_point_on_face(tag_t face, const double position[3], tag_t collection, int update_option,
                                  tag_t* point) {
    *point = NULL_TAG;
    double direction[3], unit_uv[2], box[4];
    // The position is projected onto the face along the work view's line of sight, with the
    // direction converted to the work part. Failing to read the view and missing the face both
    // return 3.
    if (!viewing_direction(DSS_VIEW_ask_work_view(), true, direction)) return 3;
    if (!face_hit(face, position, direction, unit_uv, box)) return 3;
    tag_t u = JA_SCALAR_COLLECTION_create_scalar(collection, update_option, unit_uv[0], kPlainScalar);
    tag_t v = JA_SCALAR_COLLECTION_create_scalar(collection, update_option, unit_uv[1], kPlainScalar);
    tag_t made = JA_POINT_COLLECTION_create_point_on_surface(collection, update_option, face, u, v);
    *point = STSP_UI__extract_point(face, made, collection, update_option);
    return 0;
}

// Wraps the point in an extract when the object yields a transform, and otherwise hands the same
// point back. Callers must therefore use the returned tag and not the one they passed in.
tag_t STSP_UI__extract_point(tag_t object, tag_t point, tag_t collection, int update_option) {
    tag_t xform = NULL_TAG;
    XFORM_create_extract_xform(object, update_option, &xform);
    if (xform == NULL_TAG) return point;
    const tag_t source = XFORM_ask_object(xform);
    // When the point is itself the transform's source, there is no other object to take colour and
    // layer from.
    if (point != source) {
        EXTRACT_set_color_and_layer(point, source);
        es6468(point);
    }
    return JA_POINT_COLLECTION_create_point_extract(collection, update_option, point, xform);
}

// Returns the first derivative at the closest point as a unit tangent and a length: a derivative
// of (0,0,5) gives (0,0,1) and 5. The length depends on the parametrization, not on the shape
// alone.
int STSP_UI__ask_slope(tag_t curve, const double position[3], double tangent[3], double* magnitude) {
    CurveEvaluator ev(curve);
    double d[6];
    if (derivatives_at(ev, position, 1, d) != 0) return kNoClosestPoint;
    *magnitude = length(d + 3);
    unitize(d + 3, tangent);
    return 0;
}

int STSP_UI__ask_curvature(tag_t curve, const double position[3], double vector[3], double* curvature) {
    CurveEvaluator ev(curve);
    double d[9];
    if (derivatives_at(ev, position, 2, d) != 0) return kNoClosestPoint;
    // The geometry routine takes derivatives only, so the point in the first three doubles is
    // skipped.
    return DGEOM_crv_curvature(d + 3, vector, curvature) == 0 ? 0 : kNoClosestPoint;
}

int STSP_UI__ask_curvature_variation(tag_t curve, const double position[3], double vector[3]) {
    CurveEvaluator ev(curve);
    double d[12];
    if (derivatives_at(ev, position, 3, d) != 0) return kNoClosestPoint;
    return DGEOM_crv_curvature_variation(d + 3, vector) == 0 ? 0 : kNoClosestPoint;
}

// Here the viewing direction stays as the view gives it, without the work part conversion used
// when a point is created. The uv returned is in snapped unit parameters, ready for the scalars of
// a smart object.
int STSP_UI__get_directions_on_face(tag_t face, const double position[3], tag_t view, double uv[2], double normal[3],
                                    double u_direction[3], double v_direction[3]) {
    double direction[3], box[4];
    if (!viewing_direction(view, false, direction)) return 1;
    if (!face_hit(face, position, direction, uv, box)) return 1;
    return face_frame_at(face, uv, normal, u_direction, v_direction);
}

// Reverses the direction when it points away from the help vector. A missing or near zero help
// vector gives no preference and leaves the direction alone.
void STSP_UI__rectify_g1_dir(const double help_vector[3], tag_t direction) {
    if (help_vector == nullptr || !help_vector_present(help_vector)) return;
    double vector[3];
    if (DIRR_ask_direction(direction, vector) != 0) return;
    // A direction square to the help vector is reversed too, because a dot product of 0 is below
    // the tolerance.
    if (dot(vector, help_vector) < kUnitTolerance) JA_DIRECTION_reverse_direction(direction);
}

bool host_curve_plane(tag_t curve, double frame[9]) {
    int area = 0;
    // The curve record is not local to this function. The kind test and the frame call both read
    // what the first call put there, so the three must stay in this order with nothing else using
    // the record between them.
    if (e7009(&curve, &area, &savcrv) != 0 || em51(&savcrv) != 3) return false;
    h099(&savcrv, frame);
    return true;
}

// Asks the host for the curve's own plane first. Failing that, it boxes the curve and accepts the
// box's thinnest direction as the plane normal if the curve is flat enough. The frame is written
// only when the result is true.
bool STSP_UI__get_spline_plane(tag_t spline, double frame[9]) {
    if (host_curve_plane(spline, frame)) return true;
    CurveEvaluator ev(spline);
    if (!ev) return false;
    double range[2], axes[9], extents[3];
    int n_axes = 0;
    // Fewer than two box axes cannot fix a plane, as with a straight curve.
    if (evcrvp(ev.get(), range) != 0 || BoxCurve(ev.get(), range, &n_axes, axes, extents) != 0 || n_axes < 2)
        return false;
    // Finds the index of the smallest extent. For extents 5, 0, 3 the first test picks 1, and the
    // second keeps it because 3 is not below 0.
    int k = extents[1] <= extents[0] ? 1 : 0;
    if (extents[2] <= extents[k]) k = 2;
    // Even the thinnest side is thicker than the distance tolerance, so the curve is not planar.
    if (extents[k] > srfc1.distance_tolerance) return false;
    double x[3], y[3], z[3];
    // The two axes after k, taken cyclically, span the plane: for k = 1 they are axes 2 and 0. The
    // cyclic order keeps z along axis k rather than against it when the box axes are right-handed.
    unitize(axes + 3 * ((k + 1) % 3), x);
    unitize(axes + 3 * ((k + 2) % 3), y);
    cross(x, y, z);
    MTX3_init_x_y_z(x, y, z, frame);
    return true;
}

int STSP_UI__get_frenet_frame(tag_t spline, const double position[3], tag_t view, double frame[9]) {
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // The identity goes in first so that the caller holds a valid frame on the early exits.
    for (int k = 0; k < 9; ++k) frame[k] = identity[k];
    if (spline == NULL_TAG) return 1;
    CurveEvaluator ev(spline);
    if (!ev) return 1;
    double t = 0, foot[3];
    const int status = EVC_ask_closest_point(ev.get(), position, &t, foot);
    if (status != 1) return status;
    double d[9];
    if (evcrve(ev.get(), t, 2, d) != 0) return 1;
    double tangent[3], k_vector[3], curvature = 0;
    unitize(d + 3, tangent);
    DGEOM_crv_curvature(d + 3, k_vector, &curvature);
    double normal[3];
    // With no curvature there is no principal normal to take, and unitizing the near zero vector
    // would fail.
    if (curvature <= kUnitTolerance) {
        // A straight piece: the normal lies in the spline's plane, else in the view's.
        double reference[9];
        if (!STSP_UI__get_spline_plane(spline, reference)) {
            if (view == NULL_TAG || DSS_VIEW_ask_3x3(view, reference) != 0) return 1;
            // The view matrix belongs to the displayed part while the tangent is in work part
            // terms, so it is converted before the two are crossed.
            CONTEXT_adjust_matrix(CONTEXT_DISPLAYED_PART, reference, CONTEXT_WORK_PART, reference);
        }
        const double minus_t[3] = {-tangent[0], -tangent[1], -tangent[2]};
        // Elements 6 to 8 of the reference are its z axis. With z (0,0,1) and tangent (1,0,0) the
        // normal becomes (0,-1,0), and the binormal computed below is then (0,0,-1).
        cross(reference + 6, minus_t, normal);
    } else {
        for (int k = 0; k < 3; ++k) normal[k] = k_vector[k];
    }
    double n[3], b[3];
    unitize(normal, n);
    // The tangent and n are unit vectors at right angles, so b needs no unitizing.
    cross(tangent, n, b);
    MTX3_init_x_y_z(tangent, n, b, frame);
    return 1;
}

void STSP_UI__get_curvature_comb_tip(tag_t spline, const double position[3], double tip[3]) {
    CurveEvaluator ev(spline);
    double t = 0, foot[3];
    // The tip is left untouched on this exit, so the caller should give it a value beforehand.
    if (!ev || EVC_ask_closest_point(ev.get(), position, &t, foot) > 2) return;
    CRVANL_REC_s record{};
    CRVANL_read_CARecord(spline, &record);
    // A comb scale of zero would collapse the tooth onto the curve, so it is replaced by 1.
    const double scale = std::fabs(record.comb_scale) <= kUnitTolerance ? 1.0 : record.comb_scale;
    const int mode = CRV_COMB_get_display_mode(&record);
    double base[3];
    CRV_PROPS_calc_crvatr_comb_tooth(ev.get(), t, scale, mode, base, tip);
}

// Copies the source's spline data into the target, which keeps its own tag. If the source's data
// cannot be read the target stays as it was, and no status reports it.
void STSP_UI__update_curve(tag_t target, tag_t source) {
    BCDF_s* data = nullptr;
    if (BC_read_df_data(source, &data) != 0 || data == nullptr) return;
    // The structure read from the source belongs to this function; the guard frees it after the
    // update, also when the update leaves by an exception.
    brevel::ScopeExit free_data([data] { BCDF_free_structure(data); });
    BC_update_curve(target, data, nullptr);
}

// Takes the face and its parameters from the smart point itself, so the angle is measured exactly
// where the point sits. A point that is not on a face gives STSP_NO_DIRECTION.
int STSP_UI__ask_section_angle(tag_t point, tag_t section, double* angle) {
    tag_t face = NULL_TAG;
    double uv[2];
    if (POINT_ask_surface_parms(point, &face, uv) != 0 || face == NULL_TAG) return STSP_NO_DIRECTION;
    return section_angle_at(face, uv, section, angle);
}

// Counts the knot spans of non-zero length. An order 4 curve with 5 poles has 9 knots;
// 0,0,0,0,0.5,1,1,1,1 gives 2 segments, since repeated knots add none. Without B-curve data the
// answer is 1.
int STSP_UI__count_segments(tag_t spline) {
    CurveEvaluator ev(spline);
    const BCURVE_DATA* c = ev ? evcrv_ask_bcurve(ev.get()) : nullptr;
    if (c == nullptr) return 1;
    int segments = 0;
    const int n_knots = c->n_poles + c->order;
    for (int i = 1; i < n_knots; ++i)
        if (c->knots[i] - c->knots[i - 1] > kUnitTolerance) ++segments;
    return segments;
}

namespace {

// Builds the requested constraints on a curve. One scalar feeds the direction, the curvature and
// the derivative, so all three stay at the same parameter. On an early return the outputs keep the
// nulls set by the caller.
void infer_on_curve(const STSP_UI_infer_data_t& d, bool want_curvature, bool want_derivative, tag_t* direction,
                    tag_t* curvature, tag_t* derivative) {
    tag_t scalar = d.u_scalar;
    if (!d.have_parameters) {
        CurveEvaluator ev(d.object);
        double t = 0, foot[3];
        if (!ev) return;
        const int status = EVC_ask_closest_point(ev.get(), d.position, &t, foot);
        if (status != 1 && status != 2) return;
        scalar = JA_SCALAR_COLLECTION_create_scalar(d.collection, d.update_option,
                                                    STSP_UI__normalize_parameter(t, ev.get()), kPlainScalar);
    }
    *direction = JA_DIRECTION_COLLECTION_create_direction_on_curve(d.collection, d.update_option, d.object, scalar, 0);
    // An undetermined sense is settled by the help vector, while an explicit minus always
    // reverses. Any other value keeps the curve's own direction.
    if (d.g1_direction == STSP_UI_DIR_UNDETERMINED)
        STSP_UI__rectify_g1_dir(d.help_vector, *direction);
    else if (d.g1_direction == STSP_UI_DIR_MINUS_U)
        JA_DIRECTION_reverse_direction(*direction);
    if (want_curvature)
        *curvature = JA_OFFSET_COLLECTION_create_curvature(d.collection, d.update_option, d.object, scalar);
    if (want_derivative) {
        *derivative = JA_OFFSET_COLLECTION_create_curvature_derivative(d.collection, d.update_option, d.object, scalar);
        // Running along a curve the other way leaves the curvature vector unchanged but negates
        // its derivative, so only the derivative follows the flip. The flag must be read after the
        // direction has been settled above.
        if (DIRR_is_flipped(*direction)) JA_OFFSET_reverse(*derivative);
    }
}

// The parameter direction on a face and whether it is reversed.
struct FaceDirection {
    // The minus directions never appear here; they are expressed as a plus direction with reversed
    // set.
    int along;  // STSP_UI_DIR_PLUS_U or STSP_UI_DIR_PLUS_V
    bool reversed;
};

// An explicit choice is translated directly. An undetermined one takes the parameter direction
// closest to the help vector, or plus u when there is no help vector.
FaceDirection choose_face_direction(int type, const double help[3], const double normal[3], const double u_dir[3],
                                    const double v_dir[3]) {
    switch (type) {
    case STSP_UI_DIR_PLUS_U: return {STSP_UI_DIR_PLUS_U, false};
    case STSP_UI_DIR_MINUS_U: return {STSP_UI_DIR_PLUS_U, true};
    case STSP_UI_DIR_MINUS_V: return {STSP_UI_DIR_PLUS_V, true};
    case STSP_UI_DIR_UNDETERMINED: break;
    default: return {STSP_UI_DIR_PLUS_V, false};
    }
    if (!help_vector_present(help)) return {STSP_UI_DIR_PLUS_U, false};
    const double along_normal = dot(help, normal);
    // Only the part of the help vector in the tangent plane may decide. With normal z, u along x,
    // v along y and help (-2,1,5), the in-plane part is (-2,1,0), so cu is -2 and cv is 1, and the
    // choice is u reversed.
    const double in_plane[3] = {help[0] - along_normal * normal[0], help[1] - along_normal * normal[1],
                                help[2] - along_normal * normal[2]};
    const double cu = dot(in_plane, u_dir), cv = dot(in_plane, v_dir);
    // A tie within the tolerance goes to v. A help vector along the normal gives 0 for both and
    // ends as v reversed.
    if (std::fabs(cu) > std::fabs(cv) + kUnitTolerance) return {STSP_UI_DIR_PLUS_U, cu < kUnitTolerance};
    return {STSP_UI_DIR_PLUS_V, cv < kUnitTolerance};
}

void infer_on_face(const STSP_UI_infer_data_t& d, bool want_curvature, bool want_derivative, tag_t* direction,
                   tag_t* curvature, tag_t* derivative) {
    double unit_uv[2], normal[3], u_dir[3], v_dir[3];
    tag_t u = d.u_scalar, v = d.v_scalar;
    if (d.have_parameters) {
        // The caller's scalars are kept for the smart objects, and their current values serve only
        // to compute the frame.
        if (SCALAR_ask_double(u, &unit_uv[0]) != 0 || SCALAR_ask_double(v, &unit_uv[1]) != 0) return;
        if (face_frame_at(d.object, unit_uv, normal, u_dir, v_dir) != 0) return;
    } else {
        if (STSP_UI__get_directions_on_face(d.object, d.position, d.view, unit_uv, normal, u_dir, v_dir) != 0) return;
        u = JA_SCALAR_COLLECTION_create_scalar(d.collection, d.update_option, unit_uv[0], kPlainScalar);
        v = JA_SCALAR_COLLECTION_create_scalar(d.collection, d.update_option, unit_uv[1], kPlainScalar);
    }
    if (d.g1_direction == STSP_UI_DIR_SECTIONAL) {
        tag_t angle = d.section;
        // The section may be a direction object or already an angle scalar. Only a direction needs
        // measuring; anything else is passed on as the angle.
        if (DIRR_is_dirr(d.section)) {
            double degrees = 0;
            if (section_angle_at(d.object, unit_uv, d.section, &degrees) != 0) return;
            angle = JA_SCALAR_COLLECTION_create_scalar(d.collection, d.update_option, degrees, kAngleDimension);
        }
        *direction = JA_DIRECTION_COLLECTION_create_direction_on_surface_section(d.collection, d.update_option,
                                                                                 d.object, u, v, angle, 0);
        if (want_curvature)
            *curvature = JA_OFFSET_COLLECTION_create_curvature_on_surface(d.collection, d.update_option, d.object, u, v,
                                                                          STSP_UI_DIR_SECTIONAL, angle);
        if (want_derivative)
            *derivative = JA_OFFSET_COLLECTION_create_curvature_derivative_on_surface(
                d.collection, d.update_option, d.object, u, v, STSP_UI_DIR_SECTIONAL, angle);
        // The angle alone fixes a sectional direction, so the help vector and the reversal below
        // do not apply to it.
        return;
    }
    const FaceDirection chosen = choose_face_direction(d.g1_direction, d.help_vector, normal, u_dir, v_dir);
    if (want_derivative) {
        *derivative = JA_OFFSET_COLLECTION_create_curvature_derivative_on_surface(d.collection, d.update_option,
                                                                                  d.object, u, v, chosen.along, NULL_TAG);
        // As on a curve, the derivative changes sign with the direction while the curvature does
        // not.
        if (chosen.reversed) JA_OFFSET_reverse(*derivative);
    }
    if (want_curvature)
        *curvature = JA_OFFSET_COLLECTION_create_curvature_on_surface(d.collection, d.update_option, d.object, u, v,
                                                                      chosen.along, NULL_TAG);
    *direction = JA_DIRECTION_COLLECTION_create_direction_on_surface(d.collection, d.update_option, d.object, u, v,
                                                                     chosen.along, chosen.reversed ? 1 : 0);
}

}  // namespace

// Creates the smart objects that constrain a spline at a position, according to the constraint
// kind. It returns 0 even when nothing could be inferred, so callers must check the tags for null.
int STSP_UI__infer_constraint_at_pos(const STSP_UI_infer_data_t* data, tag_t* direction, tag_t* curvature,
                                     tag_t* derivative) {
    *direction = *curvature = *derivative = NULL_TAG;
    const STSP_UI_infer_data_t& d = *data;
    const int type = RM_ask_entity_type(d.object);
    // Datums supply a direction only, and do so whatever the constraint kind, which is why they
    // are handled before the kind is tested.
    if (type == ENTITY_TYPE_DATUM_PLANE || type == ENTITY_TYPE_DATUM_AXIS) {
        *direction = type == ENTITY_TYPE_DATUM_PLANE
                         ? JA_DIRECTION_COLLECTION_create_direction_base_plane(d.collection, d.update_option, d.object, 0)
                         : JA_DIRECTION_COLLECTION_create_direction_datum_axis(d.collection, d.update_option, d.object, 0);
        STSP_UI__rectify_g1_dir(d.help_vector, *direction);
        return 0;
    }
    if (d.kind != STSP_UI_CNSTR_G1 && d.kind != STSP_UI_CNSTR_G2 && d.kind != STSP_UI_CNSTR_G3) return 0;
    // The kinds build on each other: G2 adds curvature to the G1 direction, and G3 adds the
    // derivative to both.
    const bool want_curvature = d.kind != STSP_UI_CNSTR_G1;
    const bool want_derivative = d.kind == STSP_UI_CNSTR_G3;
    switch (STSP_UI__get_type(d.object)) {
    case STSP_UI_OBJ_CURVE: infer_on_curve(d, want_curvature, want_derivative, direction, curvature, derivative); break;
    case STSP_UI_OBJ_FACE: infer_on_face(d, want_curvature, want_derivative, direction, curvature, derivative); break;
    default: break;
    }
    return 0;
}

// Turns a handle edit into new constraint objects. The results array is both input and output: a
// tag already there tells which constraints exist, and entries that an edit does not concern are
// left alone. In current, the G1, G2 and G3 vectors follow one another, three doubles each.
int STSP_UI__assign_constraint(int kind, int update_option, tag_t collection, tag_t curve, const double position[3],
                               const double current[9], double value, const double translation[3],
                               const double axis[3], tag_t results[4]) {
    switch (kind) {
    case 1: {  // rotation of the G1 (and G2, G3) vectors about the axis
        double m[16];
        if (MTX4_rotation(position, axis, value, m) != 0) return STSP_NO_DIRECTION;
        double g1[3];
        rotate_vector(m, position, current, g1);
        results[STSP_UI_RESULT_G1] = JA_DIRECTION_COLLECTION_create_direction(collection, update_option, position, g1);
        for (int level : {STSP_UI_RESULT_G2, STSP_UI_RESULT_G3}) {
            // Rotation carries along only the constraints that already exist; it does not add
            // curvature levels.
            if (results[level] == NULL_TAG) continue;
            double turned[3];
            // The offset relies on the G2 and G3 result indices being 2 and 3, so that G2 is read
            // from current[3], as in the translation case.
            rotate_vector(m, position, current + 3 * (level - 1), turned);
            // A vector of zero length has no direction to build from, so the existing object
            // stays.
            if (length(turned) > kZeroVector) results[level] = offset_along(collection, update_option, position, turned);
        }
        return 0;
    }
    case 2: {  // magnitude
        // A zero or negative magnitude is ignored and reported as success, with the results
        // unchanged.
        if (value < kUnitTolerance) return 0;
        double tangent[3], speed = 0;
        if (STSP_UI__ask_slope(curve, position, tangent, &speed) != 0) return STSP_NO_DIRECTION;
        // A magnitude needs a direction to act along, so the curve's own tangent is used when none
        // is set; an existing direction is kept.
        if (results[STSP_UI_RESULT_G1] == NULL_TAG)
            results[STSP_UI_RESULT_G1] =
                JA_DIRECTION_COLLECTION_create_direction(collection, update_option, position, tangent);
        results[STSP_UI_RESULT_MAGNITUDE] = JA_SCALAR_COLLECTION_create_scalar(collection, update_option, value, kPlainScalar);
        return 0;
    }
    case 3: {  // translation of the curvature handle
        // Remembers whether the direction was created in this call, so that only that one is
        // undone below and never one the caller supplied.
        tag_t made_here = NULL_TAG;
        if (results[STSP_UI_RESULT_G1] == NULL_TAG) {
            double tangent[3], speed = 0;
            if (STSP_UI__ask_slope(curve, position, tangent, &speed) != 0) return STSP_NO_DIRECTION;
            made_here = JA_DIRECTION_COLLECTION_create_direction(collection, update_option, position, tangent);
            results[STSP_UI_RESULT_G1] = made_here;
        }
        const double g2[3] = {current[3] + translation[0], current[4] + translation[1], current[5] + translation[2]};
        // A G2 vector of (0,0,2) moved by (0,0,-2) leaves nothing to offset along, so the call
        // ends with STSP_ZERO_VECTOR and the G2 entry is not replaced.
        if (length(g2) > kZeroVector) {
            results[STSP_UI_RESULT_G2] = offset_along(collection, update_option, position, g2);
            return 0;
        }
        // The curvature cancelled out: the direction made for it goes too.
        if (made_here != NULL_TAG) {
            JA_UPDATE_add_to_delete_list(made_here);
            // The entry is cleared together with the deletion so that the caller is not left with
            // a tag queued for deletion.
            results[STSP_UI_RESULT_G1] = NULL_TAG;
        }
        return STSP_ZERO_VECTOR;
    }
    default: return 0;
    }
}
