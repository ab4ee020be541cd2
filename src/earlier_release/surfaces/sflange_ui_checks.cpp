// Silhouette Flange input checks: the base curve joined into one smooth
// curve, smooth base and reference faces, the parent flange of the gap
// types, the reference direction against the curve and the faces, the base
// faces sewn into one sheet facing as they do, the side the pipe goes to,
// and the validation of a step that runs these checks in turn.
#include <algorithm>
#include <cmath>
#include <vector>

#include "earlier_release/surfaces/sflange_ui.h"
#include "frame/scope_guards.h"
#include "hxcore/om_attribute.h"
#include "hxcore/sm.h"
#include "hxentity/kernel_interface.h"
#include "hxentity/entity.h"
#include "hxentity/ki_face.h"
#include "hxentity/kernel_entity.h"
#include "hxeval/curve_enquiry.h"
#include "hxeval/evc.h"
#include "hxeval/evcrv.h"
#include "hxfeature/cmp_profile.h"
#include "hxgeom/smart_direction.h"
#include "hxmath/math_records.h"
#include "hxmath/vec3_parallel.h"
#include "hxmodel/secsrf_law_ext.h"
#include "hxmodel/sew.h"

namespace {

// Turns the selections of a flange dialog into checked geometry and numeric message codes, where 0
// means that a check passed. The checks share SFLANGE_ui_data_t: building the base curve or
// loading the parent stores the curve's midpoint, and the direction check and the sewing use that
// point to find a face and its normal. Sewing leaves the sheet that the search for the pipe side
// probes, so the curve comes first, then the sewing, then the side. The step validation runs the
// check of the current step or the whole chain of input checks, and keeps flags for accepted
// inputs so that they are not tested again.
constexpr double kParallel = 1e-5;
constexpr double kPi = 3.14159265358979323846;

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
void cross(const double a[3], const double b[3], double out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}
// Works in place. A zero vector stays zero instead of being divided by its length, so callers can
// still receive a vector that is not of unit length.
void unitize(double v[3]) {
    const double l = std::sqrt(dot(v, v));
    if (l > 0) v[0] /= l, v[1] /= l, v[2] /= l;
}
bool parallel(const double a[3], const double b[3]) { return VEC3_is_parallel(a, b, kParallel); }
// The inputs are copied because unitize changes its argument. The tolerance applies to the cosine
// of the angle, so 1e-5 allows about 0.0006 degrees away from a right angle. A zero vector counts
// as perpendicular to everything, since its dot product is 0.
bool perpendicular(const double a[3], const double b[3]) {
    double ua[3] = {a[0], a[1], a[2]}, ub[3] = {b[0], b[1], b[2]};
    unitize(ua), unitize(ub);
    return std::fabs(dot(ua, ub)) <= kParallel;
}

// Point (0..2) and unit tangent (3..5) at the range's share of a curve
// record (a parent's spine, the record's curves).
bool curve_at(const QF_CURVE_struct_s* curve, double share, double out[6]) {
    double range[2];
    if (curve == nullptr || evcrvp(curve, range) != 0) return false;
    // The share is linear in the curve's parameter, not in its length: with a range of 2 to 6 and
    // a share of 0.5 the curve is evaluated at 4. One derivative is requested, which fills the
    // three tangent values behind the point.
    if (evcrve(curve, range[0] + share * (range[1] - range[0]), 1, out) != 0) return false;
    unitize(out + 3);
    return true;
}

// A negative count is raised to 0 before the conversion to size_t, which would otherwise turn it
// into an enormous size.
std::vector<tag_t> kernel_faces(const tag_t* faces, int count) {
    std::vector<tag_t> kernel(static_cast<std::size_t>(std::max(count, 0)));
    if (count > 0) SFLANGE_ui_kernel_faces(faces, count, kernel.data());
    return kernel;
}

// The faces of the sewn sheet (kernel), none without one.
std::vector<tag_t> sheet_faces(tag_t sheet) {
    std::vector<tag_t> result;
    int n = 0;
    tag_t* faces = nullptr;
    // The tags are copied into the vector before the kernel's array is released, so the result
    // does not depend on that memory. A failed query gives the same empty list as no sheet.
    if (sheet != NULL_TAG && JQ_BODY_ask_faces(sheet, &n, &faces) == 0 && faces) result.assign(faces, faces + n);
    JQ_MEMORY_free(faces);
    return result;
}

// The index counts within the list passed in, and the outputs may be read only after a true
// result. An empty list is refused here because there is no face to measure against.
bool closest(const std::vector<tag_t>& faces, const double point[3], double tolerance, int* index, double foot[3],
             double normal[3]) {
    if (faces.empty()) return false;
    return SFLANGE_find_closest_point(static_cast<int>(faces.size()), faces.data(), point, tolerance, index, foot,
                                      normal) == 0;
}

// Reads the parent of a gap flange: the record, or null with the mapped code.
SFLANGE_data_t* read_parent(SFLANGE_ui_data_t* data, int* code) {
    *code = 0;
    // On success the caller owns the record and must release it with SFLANGE_init_api_data(1,
    // ...), which both callers do through a scope guard.
    SFLANGE_data_t* record = nullptr;
    int error = 0;
    // Only the first parent is read. Without any parent a null feature is passed on, and the
    // outcome is judged by the error and the record below.
    FEATURE_RECORD_p_t parent = data->parent_count > 0 ? FREC_ask_frec_of_tag(data->parents[0]) : nullptr;
    SFLANGE_populate_parms(parent, 2, &record, &error);
    if (error != 0 || record == nullptr) {
        // A record may exist even though an error was reported, so it is released before the null
        // return. A missing record without an error is reported as not being a flange.
        SFLANGE_init_api_data(1, &record);
        *code = SFLANGE_ui_map_load_error(error != 0 ? error : SFLANGE_ERR_NOT_A_FLANGE);
        return nullptr;
    }
    return record;
}

// The base curve's shape: 0 a point, 1 straight, 2 planar, 3 spatial
// (with its axes); 3 when it cannot be classified.
int curve_kind(const QF_CURVE_struct_s* curve, double axes[9]) {
    // The cast selects the void pointer overloads, which treat the curve as an evaluator. If they
    // fail, the same pointer is tried again as a curve record.
    void* e = const_cast<QF_CURVE_struct_s*>(curve);
    double range[2], extents[3] = {};
    int n_axes = 3;
    if (evcrvp(e, range) == 0 && BoxCurve(e, range, &n_axes, axes, extents) == 0) return std::clamp(n_axes, 0, 3);
    // A curve record the host kept for the feature.
    int kind = 3;
    // This form delivers two axes, six values, so the last three of the caller's nine stay as they
    // were. The planar case needs just the first two axes.
    double vectors[6] = {};
    if (evcrvp(curve, range) != 0 || BoxCurve(curve, range, &kind, vectors) != 0) return 3;
    std::copy(vectors, vectors + 6, axes);
    return std::clamp(kind, 0, 3);
}

}  // namespace

// After a true result the vector has unit length, provided the direction was not zero. After a
// false one its contents must not be used.
bool SFLANGE_ui_direction_vector(const SFLANGE_ui_data_t* data, double vector[3]) {
    if (data->direction == NULL_TAG || DIRR_ask_direction(data->direction, vector) != 0) return false;
    unitize(vector);
    return true;
}

// Returns 2 when no profile can be made, 3 when the curves do not give one smooth curve and 22
// when the curve shrinks to a point. With no section curves it returns 0 and leaves the earlier
// profile and curve in place.
int SFLANGE_ui_build_base_curve(SFLANGE_ui_data_t* data) {
    if (data->section_curve_count < 1) return 0;
    if (data->profile) {
        // While editing, the current profile may be the one stored in the feature. The stored
        // pointer is looked up so that the feature's own profile is not deleted below.
        Norvik::FEATURE_PARMS* parms = data->is_edit ? FREC_ask_parms_of_frec(data->feature) : nullptr;
        CM_profile* stored = nullptr;
        if (parms) {
            int length = 0;
            if (OM_ask_array_length(parms, ATT_control_curves__SFLANGE3002, &length) == 0 && length > 0) {
                std::vector<void*> profiles(static_cast<std::size_t>(length));
                if (OM_ask_pointers(parms, ATT_control_curves__SFLANGE3002, profiles.data()) == 0)
                    stored = static_cast<CM_profile*>(profiles[0]);
            }
        }
        if (stored != data->profile) CMP_delete_profile(0, data->feature, data->profile);
        data->profile = nullptr;
    }
    const double tolerances[2] = {data->distance_tolerance, data->angle_tolerance};
    // The section is used without a null check, so a section_curve_count above zero has to mean
    // that a section exists.
    if (CMP_build_cm_profile_from_section_builder(data->section->askTag(), 1, 0, tolerances, 0, 1, &data->profile) != 0 ||
        data->profile == nullptr) {
        data->profile = nullptr;
        return 2;
    }
    // The old evaluator is freed only once the new profile exists. After code 2 the earlier curve
    // is therefore still held.
    if (data->base_curve) evcrvf(static_cast<void*>(data->base_curve));
    data->base_curve = nullptr;
    // The two option sets differ only in their third entry. The conversion is tried with the first
    // set, and with the second when that gives no curve.
    static constexpr int joined[5] = {0, 1, 1, 0, 0};
    static constexpr int plain[5] = {0, 1, 0, 0, 0};
    const double distance[2] = {data->distance_tolerance, data->angle_tolerance};
    if (CMP_cnvt_profile_2_ev_crv(data->profile, data->feature, distance, joined, &data->base_curve) != 0 ||
        data->base_curve == nullptr) {
        data->base_curve = nullptr;
        if (CMP_cnvt_profile_2_ev_crv(data->profile, data->feature, distance, plain, &data->base_curve) != 0 ||
            data->base_curve == nullptr) {
            data->base_curve = nullptr;
            return 3;
        }
    }
    // The angle tolerance is in degrees and the test wants radians: 0.5 degrees becomes about
    // 0.0087. Both conversions end up here, so the second attempt cannot let a kinked curve
    // through. Any answer other than 1 rejects the curve.
    if (ev_crv_is_g1_continous(static_cast<void*>(data->base_curve), data->angle_tolerance * kPi / 180.0) != 1) {
        evcrvf(static_cast<void*>(data->base_curve));
        data->base_curve = nullptr;
        return 3;
    }
    double middle[6];
    // The midpoint is kept in the data for the later face searches. If the evaluation fails, the
    // previous midpoint remains.
    if (SFLANGE_ui_base_curve_at(data->base_curve, 0.5, middle)) std::copy(middle, middle + 3, data->curve_midpoint);
    double axes[9] = {};
    return curve_kind(data->base_curve, axes) == 0 ? 22 : 0;
}

int SFLANGE_ui_check_smooth_faces(SFLANGE_ui_data_t* data, bool base) {
    const int count = base ? data->base_face_count : data->reference_face_count;
    // Smoothness is a matter between neighbours, so a single face or none passes without asking
    // the kernel.
    if (count < 2) return 0;
    const std::vector<tag_t> faces = kernel_faces(base ? data->base_faces : data->reference_faces, count);
    return SFLANGE_check_g1_faces(count, faces.data(), data->distance_tolerance, data->angle_tolerance) != 0 ? 15 : 0;
}

int SFLANGE_ui_load_parent(SFLANGE_ui_data_t* data) {
    int code = 0;
    SFLANGE_data_t* parent = read_parent(data, &code);
    if (parent == nullptr) return code;
    // The guard frees the parent's record on every way out, so whatever is needed from it must be
    // taken over before the return.
    brevel::ScopeExit free_parent([&parent] { SFLANGE_init_api_data(1, &parent); });
    SFLANGE_ui_settings_t& s = *data->settings;
    int result = 0;
    // A new flange starts with its parent's direction method and direction object. An edited one
    // keeps its own.
    if (!data->is_edit) {
        s.direction_method = parent->direction_method;
        data->direction = parent->ref_direction_object;
        // The visual gap type does not take over the face normal method. The new flange is
        // switched to the normal draft method, and code 37 is still returned below.
        if (s.direction_method == SFLANGE_FACE_NORMAL && s.flange_type == SFLANGE_VISUAL_GAP)
            s.direction_method = SFLANGE_NORMAL_DRAFT;
        SFLANGE_ui_set_item_int(data, SFLANGE_ITEM_DIRECTION, s.direction_method);
    }
    // Code 37 does not end the loading: the midpoint is still stored, so a caller may show the
    // message and carry on.
    if (s.flange_type == SFLANGE_VISUAL_GAP && parent->direction_method == SFLANGE_FACE_NORMAL) result = 37;
    double middle[6];
    if (curve_at(parent->spine, 0.5, middle)) std::copy(middle, middle + 3, data->curve_midpoint);
    return result;
}

int SFLANGE_ui_check_view_direction(SFLANGE_ui_data_t* data) {
    int code = 0;
    SFLANGE_data_t* parent = read_parent(data, &code);
    if (parent == nullptr) return code;
    brevel::ScopeExit free_parent([&parent] { SFLANGE_init_api_data(1, &parent); });
    int result = 0;
    if (parent->direction_method != SFLANGE_FACE_NORMAL) {
        double mine[3] = {0, 0, 0}, theirs[3] = {0, 0, 0};
        // The parent's direction object is asked first. The vector stored in the record stands in
        // when there is no object or it cannot be evaluated.
        const bool have_theirs = parent->ref_direction_object != NULL_TAG &&
                                 DIRR_ask_direction(parent->ref_direction_object, theirs) == 0;
        if (!have_theirs) std::copy(parent->ref_direction, parent->ref_direction + 3, theirs);
        // A direction that is missing on this flange gives 38, just like one that is not parallel
        // to the parent's.
        if (!SFLANGE_ui_direction_vector(data, mine) || !parallel(mine, theirs)) result = 38;
    }
    return result;
}

int SFLANGE_ui_check_reference_direction(SFLANGE_ui_data_t* data) {
    if (data->direction == NULL_TAG || data->base_face_count == 0) return 0;
    // Without a base curve there are no tangents to test. A visual gap compares its direction with
    // the parent's instead, and other types pass.
    if (data->base_curve == nullptr)
        return data->settings->flange_type == SFLANGE_VISUAL_GAP ? SFLANGE_ui_check_view_direction(data) : 0;
    double vectors[9] = {};
    const int kind = curve_kind(data->base_curve, vectors);
    if (kind == 0) return 22;
    double start[6], middle[6], end[6];
    if (!SFLANGE_ui_base_curve_at(data->base_curve, 0.0, start) || !SFLANGE_ui_base_curve_at(data->base_curve, 0.5, middle) ||
        !SFLANGE_ui_base_curve_at(data->base_curve, 1.0, end))
        return 19;
    const double* t = middle + 3;
    double d[3];
    if (!SFLANGE_ui_direction_vector(data, d)) return 19;
    const std::vector<tag_t> faces = kernel_faces(data->base_faces, data->base_face_count);
    int index = 0;
    double foot[3], n[3];
    // The normal n belongs to the base face found for the curve's midpoint, so the tests below
    // judge the faces at that one place.
    if (!closest(faces, data->curve_midpoint, data->distance_tolerance, &index, foot, n)) return 19;
    // A straight curve has one tangent throughout, so a single comparison settles whether the
    // direction runs along it. It then goes on to the face test at the end.
    if (kind == 1) {
        if (parallel(d, t)) return 19;
    } else if (kind == 3) {
        // A spatial curve is tested at its start, middle and end only, and its result does not
        // depend on the face normal.
        return parallel(d, start + 3) || parallel(d, end + 3) || parallel(d, t) ? 19 : 0;
    } else {
        double p[3];
        // The cross product of the curve's two main axes is the normal of its plane. For a curve
        // in the XZ plane it lies along Y.
        cross(vectors, vectors + 3, p);
        unitize(p);
        if (!parallel(p, n)) {
            // Here the curve's plane contains the face normal. A direction square to that plane is
            // then refused: with the curve in XZ and the face looking along Z, a direction along Y
            // gives 19.
            if (perpendicular(p, n)) return parallel(d, p) ? 19 : 0;
            // The tangents of a planar curve lie in its plane, so a direction outside that plane
            // cannot match any of them. Only a direction within the plane needs the search over
            // sampled points.
            if (!perpendicular(d, p)) return 0;
            QF_CURVE_struct_s* points = SFLANGE_ui_points_of(data->base_curve);
            const int parallel_segment = points ? SFLANGE_check_curve_parallel_dir(points, d) : 0;
            if (points) evcrvf(points);
            return parallel_segment != 0 ? 19 : 0;
        }
    }
    // The product is parallel to the face normal when the direction lies flat in the face. With
    // tangent (1,0,0) and normal (0,0,1), direction (0,1,0) gives (0,0,1) and is refused, while
    // (0,0,1) gives (0,-1,0) and passes.
    double txd[3];
    cross(t, d, txd);
    return parallel(txd, n) ? 19 : 0;
}

int SFLANGE_ui_sew_base_faces(SFLANGE_ui_data_t* data) {
    // The sheet of an earlier call is deleted first, and the tag is cleared so that a failed
    // sewing leaves no stale tag behind.
    if (data->sewn_sheet != NULL_TAG) KI_delent(data->sewn_sheet);
    data->sewn_sheet = NULL_TAG;
    const std::vector<tag_t> faces = kernel_faces(data->base_faces, data->base_face_count);
    tag_t sheet = NULL_TAG;
    // Sewing uses a little less than half the distance tolerance, 0.0045 for a tolerance of 0.01.
    // Its own error code is handed on unchanged.
    if (const int code = SECSRF__mk_sewed_sheet(static_cast<int>(faces.size()), faces.data(),
                                                0.45 * data->distance_tolerance, &sheet);
        code != 0)
        return code;
    data->sewn_sheet = sheet;
    double foot[3], first[3], second[3];
    int index = 0, sheet_index = 0;
    // If no nearest face is found the sheet stays as it was sewn, and the call still succeeds.
    if (!closest(faces, data->curve_midpoint, data->distance_tolerance, &index, foot, first)) return 0;
    data->nearest_face = index;
    // Sewing can turn the normals around. Both normals are taken at the curve's midpoint, and a
    // negative dot product, such as -1 for (0,0,1) against (0,0,-1), means that the sheet must be
    // reversed to face as the selected faces do.
    if (closest(sheet_faces(sheet), data->curve_midpoint, data->distance_tolerance, &sheet_index, foot, second) &&
        dot(first, second) < 0)
        KI_negent(sheet);
    return 0;
}

// Returns the sign of the side on which the faces lie. The result is 1 whenever the question
// cannot be answered, so 1 alone does not prove that the faces were found there.
int SFLANGE_ui_find_pipe_side(SFLANGE_ui_data_t* data, bool* both_sides) {
    *both_sides = false;
    if (data->settings->flange_type != SFLANGE_BASIC || data->sewn_sheet == NULL_TAG) return 1;
    double middle[6];
    if (!SFLANGE_ui_base_curve_at(data->base_curve, 0.5, middle)) return 1;
    const std::vector<tag_t> faces = sheet_faces(data->sewn_sheet);
    if (faces.empty()) return 1;
    // The stored index is limited to the sheet's face count, because sewing may leave a different
    // number of faces than were selected.
    const int face_index = std::clamp(data->nearest_face, 0, static_cast<int>(faces.size()) - 1);
    const tag_t face = faces[static_cast<std::size_t>(face_index)];
    int index = 0;
    double f[3], normal[3];
    if (SFLANGE_find_closest_point(1, &face, middle, data->distance_tolerance, &index, f, normal) != 0) return 1;
    double q[3];
    if (data->settings->direction_method == SFLANGE_FACE_NORMAL || !SFLANGE_ui_direction_vector(data, q))
        std::copy(normal, normal + 3, q);
    double s[3];
    // The side vector is square to both the curve and the reference direction. With tangent
    // (1,0,0) and direction (0,0,1) it is (0,-1,0), so the positive side is towards negative Y.
    cross(middle + 3, q, s);
    unitize(s);
    // The probe steps off the curve by twice the tolerance, with a floor of 1e-5 in kernel units.
    // If one part unit is 0.001 kernel units, a tolerance of 0.01 gives a step of 0.02 part units.
    const double h = 2 * std::max(data->distance_tolerance * qxsfac.part_to_kernel, 1e-5) * qxsfac.kernel_to_part;
    const auto projects = [&](double sign) {
        const double point[3] = {f[0] + sign * h * s[0], f[1] + sign * h * s[1], f[2] + sign * h * s[2]};
        const int r = SFLANGE_project_pt_on_faces(static_cast<int>(faces.size()), faces.data(), point,
                                                  data->distance_tolerance, 1e-5);
        return r == 1 || r == 2;
    };
    // When the positive side misses the faces, -1 is returned without probing the negative side,
    // and both_sides stays false.
    if (!projects(1)) return -1;
    *both_sides = projects(-1);
    return 1;
}

void SFLANGE_ui_set_default_side(SFLANGE_ui_data_t* data) {
    // An edited feature brings its own signs, which must not be replaced by a guess. For a new
    // basic flange the sewn sheet must already exist, or the side is simply 1.
    if (data->is_edit) return;
    if (data->settings->flange_type != SFLANGE_BASIC) {
        data->direction_sign = data->side_sign = 1;
        return;
    }
    bool both = false;
    data->side_sign = SFLANGE_ui_find_pipe_side(data, &both);
}

int SFLANGE_ui_check_parent_side(const SFLANGE_data_t* record) {
    double a[6], b[6], c[6];
    if (!curve_at(record->first_curve, 0.5, a) || !curve_at(record->second_curve, 0.5, b) ||
        !curve_at(record->spine, 0.5, c))
        return 0;
    const double ab[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double ac[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    // The sign tells whether the spine lies towards the second curve as seen from the first. With
    // midpoints at x = 0, 10 and 4 the product is 40 and the flip flag must be clear; with the
    // spine at -4 it is -40 and the flag must be set. A product of 0 is accepted either way.
    const double s = dot(ab, ac);
    return (s > 0 && record->parent_flip_side) || (s < 0 && !record->parent_flip_side) ? 1 : 0;
}

int SFLANGE_ui_validate_step(SFLANGE_ui_data_t* data, bool show) {
    // This is a reference to the live settings, so a direction method that loading the parent
    // changes is the one tested further down.
    const SFLANGE_ui_settings_t& s = *data->settings;
    data->inputs_complete = 0;
    int result = 0;
    const bool changed = data->selection_changed != 0;
    // The checks sit in a lambda so that they can return early while the message is still raised
    // in one place.
    const auto run = [&]() -> int {
        switch (data->step) {
            case SFLANGE_STEP_BASE_CURVE:
                if (!changed) return 0;
                // The flag is cleared before the check, so a failure leaves the input marked as
                // not accepted and the full check tests it again.
                data->curve_ok = 0;
                if (const int code = SFLANGE_ui_build_base_curve(data); code != 0) return code;
                data->curve_ok = 1;
                return 0;
            case SFLANGE_STEP_PARENT:
                if (!changed) return 0;
                data->parent_ok = 0;
                if (data->parent_count > 1) return 7;
                // Code 37 only informs here: the message is shown and the parent is accepted all
                // the same.
                if (const int code = SFLANGE_ui_load_parent(data); code == 37)
                    SFLANGE_ui_raise_message(data, 37, 1);
                else if (code != 0)
                    return code;
                data->parent_ok = 1;
                return 0;
            case SFLANGE_STEP_BASE_FACES:
                if (!changed) return 0;
                data->base_faces_ok = 0;
                if (const int code = SFLANGE_ui_check_smooth_faces(data, true); code != 0) return code;
                data->base_faces_ok = 1;
                return 0;
            case SFLANGE_STEP_DIRECTION:
                // The reference faces matter only when the direction comes from face normals. With
                // another method the earlier flag stays.
                if (!changed || s.direction_method != SFLANGE_FACE_NORMAL) return 0;
                data->reference_faces_ok = 0;
                if (const int code = SFLANGE_ui_check_smooth_faces(data, false); code != 0) return code;
                data->reference_faces_ok = 1;
                return 0;
            default: break;
        }
        // Reached from steps other than the four above. The whole input is checked in order, and
        // inputs already accepted are skipped.
        if (s.flange_type == SFLANGE_BASIC) {
            if (data->section_curve_count < 1) return 1;
            if (!data->curve_ok || data->profile == nullptr) {
                if (const int code = SFLANGE_ui_build_base_curve(data); code != 0) return code;
                data->curve_ok = 1;
            }
        } else {
            if (data->parent_count < 1) return 6;
            if (!data->parent_ok) {
                if (data->parent_count > 1) return 7;
                if (const int code = SFLANGE_ui_load_parent(data); code != 0) return code;
                data->parent_ok = 1;
            }
        }
        if (data->base_face_count == 0) return 14;
        if (!data->base_faces_ok) {
            if (const int code = SFLANGE_ui_check_smooth_faces(data, true); code != 0) return code;
            data->base_faces_ok = 1;
        }
        if (!data->reference_faces_ok) {
            if (const int code = SFLANGE_ui_check_smooth_faces(data, false); code != 0) return code;
            data->reference_faces_ok = 1;
        }
        if (s.direction_method != SFLANGE_FACE_NORMAL) {
            if (data->direction == NULL_TAG) return 18;
            // Code 38 is shown as a message but does not stop the validation, and it is raised
            // even when show is false.
            if (const int code = SFLANGE_ui_check_reference_direction(data); code == 38)
                SFLANGE_ui_raise_message(data, 38, 1);
            else if (code != 0)
                return code;
        }
        // The inputs count as complete before the radius is judged. A radius of 0.005 with a
        // tolerance of 0.01 thus returns 34 with inputs_complete already set.
        data->inputs_complete = 1;
        return data->radius < data->distance_tolerance ? 34 : 0;
    };
    result = run();
    if (show && result != 0) SFLANGE_ui_raise_message(data, result, 0);
    return result;
}
