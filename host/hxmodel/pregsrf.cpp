// Smoothing and refit services: canned geometry computed pole by pole, the
// answers a test queued, and the tools' modify-surface features kept through
// the modify-surface store.
#include "hxmodel/pregsrf.h"

#include <cmath>
#include <optional>

#include "hxentity/entity.h"
#include "hxgeom/smart_direction.h"
#include "hxmath/wcs.h"
#include "hxmodel/tool_answers.h"
#include "standin/host_call.h"

namespace {

void set_error(int* error, int code) {
    if (error != nullptr) *error = code;
}

// Pole by pole comparison needs equal pole counts and orders in both directions. The null tests
// come first because the later ones read the surfaces. Knots are not compared.
bool same_shape(const BSURF_DATA* a, const BSURF_DATA* b) {
    return a != nullptr && b != nullptr && BSURF_check(a) == 0 && BSURF_check(b) == 0 && a->n_poles_u == b->n_poles_u &&
           a->n_poles_v == b->n_poles_v && a->order_u == b->order_u && a->order_v == b->order_v;
}

// The distance between the two surfaces' poles at index k (Cartesian).
double pole_distance(const BSURF_DATA* a, const BSURF_DATA* b, int k) {
    const double* p = a->poles + 4 * k;
    const double* q = b->poles + 4 * k;
    double sum = 0;
    for (int i = 0; i < 3; ++i) {
        // Each pole is four doubles with the weight last, and dividing by it gives the Cartesian
        // point. Poles (2, 0, 0, 2) and (3, 0, 0, 1) lie at x = 1 and x = 3, a distance of 2.
        const double d = p[i] / p[3] - q[i] / q[3];
        sum += d * d;
    }
    return std::sqrt(sum);
}

// Rows of an orthonormal matrix whose third row is the unit of `v`; false
// for a vector too short to have a direction.
bool matrix_to_z(const double v[3], double matrix[9]) {
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // Written as a negated comparison so that a NaN length is refused too; the second test refuses
    // an infinite one.
    if (!(length > 1e-10) || !std::isfinite(length)) return false;
    const double z[3] = {v[0] / length, v[1] / length, v[2] / length};
    // The first row: the axis least along z, made perpendicular to it.
    const int least = std::fabs(z[0]) <= std::fabs(z[1]) && std::fabs(z[0]) <= std::fabs(z[2]) ? 0
                      : std::fabs(z[1]) <= std::fabs(z[2])                                     ? 1
                                                                                                : 2;
    double x[3] = {0, 0, 0};
    x[least] = 1;
    // Taking away the part along z leaves x perpendicular to it. The smallest component of a unit
    // vector is at most 1/sqrt(3), so the rest keeps a length of at least sqrt(2/3) and the
    // division below is well conditioned.
    const double along = x[0] * z[0] + x[1] * z[1] + x[2] * z[2];
    for (int i = 0; i < 3; ++i) x[i] -= along * z[i];
    const double xl = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
    for (double& c : x) c /= xl;
    // y is z cross x, which makes the rows right-handed; it needs no scaling because z and x are
    // perpendicular units.
    const double y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
    for (int i = 0; i < 3; ++i) {
        matrix[i] = x[i];
        matrix[3 + i] = y[i];
        matrix[6 + i] = z[i];
    }
    return true;
}

// A modify-surface record of the tool's type standing for its core record on
// the core's face: the kernel tags of the face and its body, or false when
// the tag is no face of a body.
bool record_for(int type, tag_t face_tag, int as_new, const void* core, MODIFYSRF_data_t& data) {
    const hx::entity::Entity* face = hx::entity::find(face_tag);
    if (face == nullptr || face->subtype != ENTITY_SUBTYPE_FACE || face->body == NULL_TAG) return false;
    const hx::entity::Entity* body = hx::entity::find(face->body);
    if (body == nullptr) return false;
    // The whole record is reset here, so anything a caller adds, such as the texts, must be set
    // after this call. On a false return the record is untouched.
    data = MODIFYSRF_data_t{};
    data.type = type;
    data.create_as_new = as_new;
    // The entity is found by its host tag, but the record carries the kernel tags of face and
    // body.
    data.face = face->kernel;
    data.body = body->kernel;
    data.core = const_cast<void*>(core);
    return true;
}

int create_tool_feature(int type, tag_t face, int as_new, const void* core, MODIFYSRF_text_pair_t* texts,
                        FEATURE_RECORD_p_t* feature) {
    if (feature == nullptr) return MODIFYSRF_ERR_BAD_ARGUMENT;
    *feature = nullptr;
    MODIFYSRF_data_t data;
    // The face is resolved before the store is asked, so a bad face leaves *feature null and makes
    // nothing.
    if (!record_for(type, face, as_new, core, data)) return MODIFYSRF_ERR_NO_FACE;
    data.texts = texts;
    return hx::modifysrf::create_feature(&data, feature);
}

int edit_tool_feature(int type, tag_t face, const void* core, MODIFYSRF_text_pair_t* texts,
                      FEATURE_RECORD_p_t feature) {
    MODIFYSRF_data_t data;
    // An edit passes 0 for as_new, as it works on a feature that already exists.
    if (!record_for(type, face, 0, core, data)) return MODIFYSRF_ERR_NO_FACE;
    // An edit keeps the feature's tool: a core record of another tool is refused.
    const Norvik::FEATURE_RECORD* live = hx::feature::live(feature);
    // A dead feature and one of another tool give the same error.
    if (live == nullptr || hx::modifysrf::type_of(live->Tag()) != type) return MODIFYSRF_ERR_NOT_MODIFYSRF;
    data.texts = texts;
    return hx::modifysrf::set_feature(feature, &data);
}

}  // namespace

int PREGSRF_core(PREG_CORE_data_t* core) {
    hx::HostCall call(HX_CALL_SITE(__func__), core);
    if (call.programmed()) return call.result<int>();
    if (core == nullptr) return MODIFYSRF_ERR_BAD_ARGUMENT;
    // The base must be a valid surface even when a queued answer will replace the computed one.
    if (core->base == nullptr || BSURF_check(core->base) != 0) return MODIFYSRF_ERR_BAD_SURFACE;
    bool no_memory = false;
    // Answers are queued under the function's name, so renaming the function changes the key a
    // test has to use.
    std::optional<hx::tool::ToolAnswer> queued = hx::tool::take(__func__, &no_memory);
    // The result is the queued surface, nothing when the queue asks for a memory failure, or else
    // a plain copy of the base, that is, a smoothing that moves no pole.
    BSURF_DATA* result = queued ? queued->surface : no_memory ? nullptr : BSURF_copy(core->base);
    // A null result with an answer queued means the answer held no surface; otherwise memory ran
    // out, by request or in the copy. core->full_result keeps its former value in both cases.
    if (result == nullptr) return queued ? MODIFYSRF_ERR_BAD_SURFACE : MODIFYSRF_ERR_NO_MEMORY;
    core->full_result = result;
    return 0;
}

BSURF_DATA* PREGSRF_scale_by_percentage(const BSURF_DATA* base, const BSURF_DATA* full, double percentage, int version,
                                        int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), base, full, percentage, version, error);
    if (call.programmed()) {
        // The function returns a surface, so a programmed code goes out through *error and the
        // result is null.
        set_error(error, call.result<int>());
        return nullptr;
    }
    // The negated range test also refuses a NaN percentage.
    if (!same_shape(base, full) || !(percentage >= 0 && percentage <= 100)) {
        set_error(error, MODIFYSRF_ERR_BAD_SURFACE);
        return nullptr;
    }
    // Starting from a copy of the full surface gives the blend its own storage, owned by the
    // caller; the loop below overwrites only the poles.
    BSURF_DATA* blend = BSURF_copy(full);
    if (blend == nullptr) {
        set_error(error, MODIFYSRF_ERR_NO_MEMORY);
        return nullptr;
    }
    const double share = percentage / 100.0;
    // Runs over all four numbers of each pole, so weights are blended like coordinates. A base
    // value of 10 and a full value of 20 at 25 percent give 10 + 0.25 * 10 = 12.5.
    for (int k = 0; k < 4 * base->n_poles_u * base->n_poles_v; ++k)
        blend->poles[k] = base->poles[k] + share * (full->poles[k] - base->poles[k]);
    // Has to follow the pole changes, since the copy may carry cached data that belongs to the old
    // poles.
    BSURF_reset_cache(blend);
    set_error(error, 0);
    return blend;
}

int PREGSRF_compute_error(const BSURF_DATA* reference, const BSURF_DATA* surface, double* max_deviation,
                          double point[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), reference, surface, max_deviation, point);
    if (call.programmed()) return call.result<int>();
    if (max_deviation == nullptr || point == nullptr) return MODIFYSRF_ERR_BAD_ARGUMENT;
    // A queued answer is taken before the surfaces are looked at, so it works with any surfaces.
    // It needs four numbers: the deviation, then the point.
    if (std::optional<hx::tool::ToolAnswer> queued = hx::tool::take(__func__)) {
        if (queued->reals.size() < 4) return MODIFYSRF_ERR_BAD_SURFACE;
        *max_deviation = queued->reals[0];
        for (int i = 0; i < 3; ++i) point[i] = queued->reals[1 + i];
        return 0;
    }
    if (!same_shape(reference, surface)) return MODIFYSRF_ERR_BAD_SURFACE;
    int at = 0;
    // Starting below zero lets the first pole win even at distance 0, so equal surfaces report a
    // deviation of 0 at pole 0. The strict comparison keeps the first of several equal poles.
    double largest = -1;
    for (int k = 0; k < surface->n_poles_u * surface->n_poles_v; ++k)
        if (const double d = pole_distance(reference, surface, k); d > largest) {
            largest = d;
            at = k;
        }
    *max_deviation = largest;
    // The point is the pole of `surface`, not of `reference`, with its weight divided out.
    for (int i = 0; i < 3; ++i) point[i] = surface->poles[4 * at + i] / surface->poles[4 * at + 3];
    return 0;
}

int PREGSRF_compute_trans_mat_from_WCS_index(int index, double matrix[9]) {
    hx::HostCall call(HX_CALL_SITE(__func__), index, matrix);
    if (call.programmed()) return call.result<int>();
    if (matrix == nullptr || (index != 1 && index != 3 && index != 5)) return MODIFYSRF_ERR_BAD_DIRECTION;
    double origin[3];
    double wcs[9];
    hx::wcs::ask(origin, wcs);
    // Integer division turns the indices 1, 3 and 5 into rows 0, 1 and 2 of the WCS matrix: index
    // 5 reads from wcs + 6. That axis becomes the third row of the result.
    return matrix_to_z(wcs + 3 * (index / 2), matrix) ? 0 : MODIFYSRF_ERR_BAD_DIRECTION;
}

int PREGSRF_compute_trans_mat_vec_to_z(const double vector[3], double matrix[9]) {
    hx::HostCall call(HX_CALL_SITE(__func__), vector, matrix);
    if (call.programmed()) return call.result<int>();
    if (vector == nullptr || matrix == nullptr) return MODIFYSRF_ERR_BAD_ARGUMENT;
    return matrix_to_z(vector, matrix) ? 0 : MODIFYSRF_ERR_BAD_DIRECTION;
}

int PREGSRF_compute_trans_mat_from_vec_tag(tag_t vector, double matrix[9]) {
    hx::HostCall call(HX_CALL_SITE(__func__), vector, matrix);
    if (call.programmed()) return call.result<int>();
    if (matrix == nullptr) return MODIFYSRF_ERR_BAD_ARGUMENT;
    double direction[3];
    // The tag is resolved to a vector first; a tag that gives no direction and a vector too short
    // to use end in the same error.
    if (DIRR_ask_direction(vector, direction) != 0) return MODIFYSRF_ERR_BAD_DIRECTION;
    return matrix_to_z(direction, matrix) ? 0 : MODIFYSRF_ERR_BAD_DIRECTION;
}

int PREGSRF_create_frec(const PREG_CORE_data_t* core, int as_new, FEATURE_RECORD_p_t* feature) {
    hx::HostCall call(HX_CALL_SITE(__func__), core, as_new, feature);
    if (feature != nullptr) *feature = nullptr;
    if (call.programmed()) return call.result<int>();
    if (core == nullptr) return MODIFYSRF_ERR_BAD_ARGUMENT;
    // Pole smoothing has no texts to keep, hence the null. A null `feature` is refused inside
    // create_tool_feature.
    return create_tool_feature(MODIFYSRF_TYPE_POLE_SMOOTHING, core->face, as_new, core, nullptr, feature);
}

int PREGSRF_edit_frec(const PREG_CORE_data_t* core, FEATURE_RECORD_p_t feature) {
    hx::HostCall call(HX_CALL_SITE(__func__), core, feature);
    if (call.programmed()) return call.result<int>();
    if (core == nullptr) return MODIFYSRF_ERR_BAD_ARGUMENT;
    return edit_tool_feature(MODIFYSRF_TYPE_POLE_SMOOTHING, core->face, core, nullptr, feature);
}

int REFITSRF_validate_input_face(tag_t face) {
    hx::HostCall call(HX_CALL_SITE(__func__), face);
    if (call.programmed()) return call.result<int>();
    const hx::entity::Entity* entity = hx::entity::find(face);
    if (entity == nullptr || entity->subtype != ENTITY_SUBTYPE_FACE || entity->body == NULL_TAG)
        return MODIFYSRF_ERR_NO_FACE;
    const hx::entity::Entity* body = hx::entity::find(entity->body);
    // A body of two or more faces is refused, since a refit takes the face of a single-face body.
    if (body != nullptr && body->faces.size() > 1) return REFITSRF_ERR_MULTI_FACE_BODY;
    return REFITSRF_FACE_OK;
}

int REFITSRF_compute_error(int mode, int has_data_points, int direction_defined, const BSURF_DATA* reference,
                           const BSURF_DATA* surface, const DATA_POINT_INFO* data_points, double* max_deviation,
                           double* average_deviation) {
    hx::HostCall call(HX_CALL_SITE(__func__), mode, has_data_points, direction_defined, reference, surface,
                      static_cast<const void*>(data_points), max_deviation, average_deviation);
    if (call.programmed()) return call.result<int>();
    if (max_deviation == nullptr || average_deviation == nullptr) return MODIFYSRF_ERR_BAD_ARGUMENT;
    if (std::optional<hx::tool::ToolAnswer> queued = hx::tool::take(__func__)) {
        if (queued->reals.size() < 2) return MODIFYSRF_ERR_BAD_SURFACE;
        *max_deviation = queued->reals[0];
        *average_deviation = queued->reals[1];
        return 0;
    }
    // With data points the deviations are canned as 0, and neither surface nor points are read, so
    // the shape test below applies only without them.
    if (has_data_points) {
        *max_deviation = 0;
        *average_deviation = 0;
        return 0;
    }
    if (!same_shape(reference, surface)) return MODIFYSRF_ERR_BAD_SURFACE;
    const int n = surface->n_poles_u * surface->n_poles_v;
    double largest = 0;
    double sum = 0;
    for (int k = 0; k < n; ++k) {
        const double d = pole_distance(reference, surface, k);
        // The average is taken over the poles, not over the surface: four poles at distances 0, 0,
        // 0 and 2 give a maximum of 2 and an average of 0.5.
        largest = std::fmax(largest, d);
        sum += d;
    }
    *max_deviation = largest;
    *average_deviation = sum / n;
    return 0;
}

int REFITSRF_create_frec(const REFIT_CORE_data_t* core, int as_new, FEATURE_RECORD_p_t* feature) {
    hx::HostCall call(HX_CALL_SITE(__func__), core, as_new, feature);
    if (feature != nullptr) *feature = nullptr;
    if (call.programmed()) return call.result<int>();
    if (core == nullptr) return MODIFYSRF_ERR_BAD_ARGUMENT;
    // The texts lie inside the core record, so the pointer handed on is valid only as long as the
    // caller's record is.
    return create_tool_feature(MODIFYSRF_TYPE_REFIT, core->face, as_new, core,
                               const_cast<MODIFYSRF_text_pair_t*>(&core->texts), feature);
}

int REFITSRF_edit_frec(const REFIT_CORE_data_t* core, FEATURE_RECORD_p_t feature) {
    hx::HostCall call(HX_CALL_SITE(__func__), core, feature);
    if (call.programmed()) return call.result<int>();
    if (core == nullptr) return MODIFYSRF_ERR_BAD_ARGUMENT;
    return edit_tool_feature(MODIFYSRF_TYPE_REFIT, core->face, core, const_cast<MODIFYSRF_text_pair_t*>(&core->texts),
                             feature);
}
