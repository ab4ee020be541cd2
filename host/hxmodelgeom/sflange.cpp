// Silhouette-flange records and the canned pipe, flange and local frame a
// silhouette flange command previews from them.
#include "hxmodelgeom/sflange.h"
#include "hxmodelgeom/sflange_parms.h"

#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxeval/curve_enquiry.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodel/face_sheet.h"
#include "hxmodel/tool_answers.h"
#include "hxpartdoc/part.h"
#include "hxmodelgeom/law.h"
#include "standin/real_text.h"
#include "hxfeature/cmp_profile.h"
#include "hxmath/math_records.h"
#include "hxsteps/sc_collector.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace {

using Vec = std::array<double, 3>;
// Both are defined further down, but SFLANGE_create_frec calls them before that point.
void write_parms(tag_t feature, const SFLANGE_data_t& values);
void keep_laws(tag_t feature, const SFLANGE_data_t& values);

// A vector no longer than 1e-12, or one whose length is infinite or not a number, gives the exact
// zero vector instead of a division by nearly nothing. The negated comparison is what catches NaN.
Vec unit(const double v[3]) {
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (!(length > 1e-12) || !std::isfinite(length)) return {0, 0, 0};
    return {v[0] / length, v[1] / length, v[2] / length};
}

// An exact comparison is enough, because unit() returns literal zeros for whatever it cannot
// normalise. Negative zeros count as zero too.
bool is_zero(const Vec& v) { return v[0] == 0 && v[1] == 0 && v[2] == 0; }

QF_CURVE_struct_s* copy_curve(const QF_CURVE_struct_s* curve) {
    return curve ? QF_CURVE_create(curve->n_points, curve->points) : nullptr;
}

// A ruled patch from the curve's chord to the chord moved by `offset`.
BSURF_DATA* ruled_patch(const QF_CURVE_struct_s* curve, const Vec& offset) {
    // Only the end points enter, so interior points do not shape the patch. There is no length
    // check here: callers must have made sure that the curve has at least two points.
    const double* a = curve->points[0];
    const double* b = curve->points[curve->n_points - 1];
    double poles[16];
    const double* ends[2] = {a, b};
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            // Each pole takes four doubles, the last being 1, and the index along the chord runs
            // fastest: the chord's far end starts at poles[4], the moved near end at poles[8].
            double* p = poles + 4 * (2 * j + i);
            for (int k = 0; k < 3; ++k) p[k] = ends[i][k] + j * offset[k];
            p[3] = 1;
        }
    BSURF_DATA* surface = nullptr;
    BSURF_create(2, 2, 2, 2, nullptr, nullptr, poles, false, false, &surface);
    return surface;
}

// The queued surface of the function, else the canned one. Null with
// *error set when neither could be had.
BSURF_DATA* answer(const char* function, const QF_CURVE_struct_s* curve, const Vec& offset, int* error) {
    bool no_memory = false;
    std::optional<hx::tool::ToolAnswer> queued = hx::tool::take(function, &no_memory);
    // A queued answer wins even when its surface is null, which is then reported as out of memory.
    // The canned patch is built only when nothing was queued and the lookup itself did not run out
    // of memory.
    BSURF_DATA* surface = queued ? queued->surface : no_memory ? nullptr : ruled_patch(curve, offset);
    if (surface == nullptr) *error = SFLANGE_ERR_NO_MEMORY;
    return surface;
}

// Two points are the least that give a chord, so this check guards the uses of ruled_patch.
bool has_points(const QF_CURVE_struct_s* curve) { return curve != nullptr && curve->n_points >= 2; }

// The direction the flange runs: the view direction, or against the
// reference direction while the host has set none.
Vec flange_direction(const SFLANGE_data_t* data) {
    // A fresh record has a zero view direction and the reference direction (0, 0, -1), so its
    // flange runs along (0, 0, 1). If both directions are zero the result is zero as well, and
    // callers have to test for it.
    const Vec view = unit(data->view_direction);
    if (!is_zero(view)) return view;
    const Vec ref = unit(data->ref_direction);
    return {-ref[0], -ref[1], -ref[2]};
}

// Why the pipe cannot be built from the record, or 0.
int pipe_refusal(const SFLANGE_data_t* data) {
    // The first failing check decides the code, so the order of the checks is part of the
    // behaviour. The null test has to stay first, as the others read the record.
    if (data == nullptr) return SFLANGE_ERR_BAD_ARGUMENT;
    if (!has_points(data->first_curve)) return SFLANGE_ERR_NO_PROJECTION;
    if (is_zero(unit(data->ref_direction))) return SFLANGE_ERR_DIRECTION_OR_GAP;
    // A negative tolerance counts as 0, so the radius must be above 0 in any case: with a
    // tolerance of 0.01, a radius of 0.01 is refused and 0.02 passes. A runtime radius law
    // switches the check off.
    if (data->radius_runtime_law == 0 && !(data->radius > std::fmax(data->distance_tol, 0.0))) return SFLANGE_ERR_RADIUS;
    // The gap is ignored for type 0; for the other types a gap of exactly 0 is accepted.
    if (data->flange_type != 0 && data->gap < 0) return SFLANGE_ERR_GAP;
    return 0;
}

// Why the flange cannot be built from the record, or 0.
int flange_refusal(const SFLANGE_data_t* data) {
    // The record must not be null here; both callers establish that first. Written as negations,
    // this check and the next also refuse NaN.
    if (data->length_runtime_law == 0 && !(data->flange_length > 0)) return SFLANGE_ERR_ZERO_LENGTH;
    // The limit is exclusive on both sides: 89.9 and -89.9 pass, 90 and -90 do not. The angle is
    // only checked, since flange_offset does not use it.
    if (data->angle_runtime_law == 0 && !(std::fabs(data->flange_angle) < 90)) return SFLANGE_ERR_SILHOUETTE;
    return 0;
}

// The flange's extent from the spine: along the flange direction at the
// flange length (a unit length under a length law).
Vec flange_offset(const SFLANGE_data_t* data) {
    // A length of 10 with the directions of a fresh record gives the offset (0, 0, 10).
    const Vec along = flange_direction(data);
    const double length = data->length_runtime_law == 0 ? data->flange_length : 1.0;
    return {length * along[0], length * along[1], length * along[2]};
}

using Points = std::vector<Vec>;

// What a silhouette flange feature keeps of its record.
struct FlangeRow {
    SFLANGE_data_t values{};           // every pointer cleared
    std::array<std::string, 4> texts;  // radius, gap, distance and angle tolerance
    // The curves are kept as plain points, not curve records, so a row can be copied or dropped
    // without QF_CURVE_free. curve_of turns them back into records when the feature is read.
    Points first_curve;
    Points second_curve;
    std::vector<tag_t> base_faces;
    std::vector<tag_t> ref_faces;
    // The parent is kept as a tag, not a pointer, so that a later read can look it up afresh and
    // notice that it is gone.
    tag_t parent = NULL_TAG;
    CM_profile* profile = nullptr;     // the base curve's stored profile, kept by the feature
};

hx::model::LoggedTable<FlangeRow>& rows() {
    // A function-local static is built on first use, so the table does not depend on the order in
    // which static objects are initialised.
    static hx::model::LoggedTable<FlangeRow> table;
    return table;
}

const hx::StateRegistrar reset_rows{"silhouette flange features", [] { rows().clear(); }};

Points points_of(const QF_CURVE_struct_s* curve) {
    Points points;
    if (curve != nullptr)
        for (int i = 0; i < curve->n_points; ++i) points.push_back({curve->points[i][0], curve->points[i][1], curve->points[i][2]});
    return points;
}

QF_CURVE_struct_s* curve_of(const Points& points) {
    // Null means either too few points or a failed creation. The reader therefore skips an empty
    // list before calling, and takes null as out of memory.
    if (points.size() < 2) return nullptr;
    std::vector<double> flat;
    // The coordinates lie one after another as x, y, z, which lets the flat array be passed as
    // rows of three.
    for (const Vec& p : points) flat.insert(flat.end(), p.begin(), p.end());
    return QF_CURVE_create(static_cast<int>(points.size()), reinterpret_cast<const double(*)[3]>(flat.data()));
}

// At most 1023 characters are taken, even from a text without a terminator, so that the text and
// its terminating zero fit the 1024-byte buffer when SFLANGE_populate_parms copies it back.
std::string text_of(const char* text) { return text ? std::string(text, strnlen(text, SFLANGE_TEXT_SIZE - 1)) : ""; }

FlangeRow row_from(const SFLANGE_data_t* data) {
    FlangeRow row;
    // This copies the caller's pointers too, and the caller may free what they point to, so they
    // are all cleared below and their contents kept in the row's own members. A pointer member
    // added to the record needs clearing here as well.
    row.values = *data;
    SFLANGE_data_t& v = row.values;
    v.profiles = nullptr;
    v.first_curve = v.second_curve = v.first_curve_copy = nullptr;
    v.spine = v.silhouette_curve = v.trim_curve_a = v.silhouette_curve_a = v.silhouette_curve_b = v.trim_curve_b =
        nullptr;
    v.base_faces = v.ref_faces = nullptr;
    v.length_law = v.angle_law = v.radius_law = v.parent_radius_law = nullptr;
    v.parent_flange = nullptr;
    v.radius_text = v.gap_text = v.distance_tol_text = v.angle_tol_text = nullptr;
    row.texts = {text_of(data->radius_text), text_of(data->gap_text), text_of(data->distance_tol_text),
                 text_of(data->angle_tol_text)};
    row.first_curve = points_of(data->first_curve);
    row.second_curve = points_of(data->second_curve);
    if (data->base_faces != nullptr && data->base_face_count > 0)
        row.base_faces.assign(data->base_faces, data->base_faces + data->base_face_count);
    if (data->ref_faces != nullptr && data->ref_face_count > 0)
        row.ref_faces.assign(data->ref_faces, data->ref_faces + data->ref_face_count);
    // A parent that is not live is kept as NULL_TAG.
    if (const Norvik::FEATURE_RECORD* parent = hx::feature::live(data->parent_flange)) row.parent = parent->Tag();
    // The profile itself is not duplicated: the row holds the same pointer that keep_laws ties to
    // the feature.
    if (data->profiles != nullptr) row.profile = data->profiles[0];
    return row;
}

// The kept tags are kernel tags, so each is translated to its host tag before the lookup. An empty
// list passes.
bool all_live(const std::vector<tag_t>& kernel_faces) {
    for (tag_t face : kernel_faces)
        if (hx::entity::find(hx::entity::host_of_kernel(face)) == nullptr) return false;
    return true;
}

// A host block holding the tags (null for none); false when memory runs out.
bool copy_tags(const std::vector<tag_t>& tags, tag_t** out) {
    *out = nullptr;
    // No tags is a success with a null block, so callers must go by the return value and not by
    // the pointer.
    if (tags.empty()) return true;
    *out = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * tags.size()));
    if (*out == nullptr) return false;
    std::memcpy(*out, tags.data(), sizeof(tag_t) * tags.size());
    return true;
}

// The entry points report through this before they have checked their error pointer, so a null one
// has to be tolerated.
void set_error(int* error, int code) {
    if (error != nullptr) *error = code;
}

}  // namespace

// Freeing a record (mode 1) only takes back what the host gave: no fault point.
const hx::GivesBack free_gives_back{"SFLANGE_init_api_data", 0, 1};

int SFLANGE_init_api_data(int mode, SFLANGE_data_t** data) {
    hx::HostCall call(HX_CALL_SITE(__func__), mode, data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr || (mode != 0 && mode != 1)) return SFLANGE_ERR_BAD_ARGUMENT;
    if (mode == 1) {
        // Freeing through a pointer that is already null is a success, so a second call with the
        // same variable does no harm.
        if (SFLANGE_data_t* d = *data) {
            for (char* text : {d->radius_text, d->gap_text, d->distance_tol_text, d->angle_tol_text}) SM_free(text);
            // Only the block goes, not the profiles it points to. The laws and the parent feature
            // are likewise left alone, as the record does not own them.
            SM_free(d->profiles);
            SM_free(d->base_faces);
            SM_free(d->ref_faces);
            // Each slot must hold a curve record of its own: the same record in two slots would be
            // freed twice. A curve member added to the record belongs in this list.
            for (QF_CURVE_struct_s* curve : {d->first_curve, d->second_curve, d->first_curve_copy, d->spine,
                                             d->silhouette_curve, d->trim_curve_a, d->silhouette_curve_a,
                                             d->silhouette_curve_b, d->trim_curve_b})
                QF_CURVE_free(curve);
            SM_free(d);
        }
        *data = nullptr;
        return 0;
    }
    // Zeroed memory makes every pointer null and every number 0, so a partly filled record can be
    // handed to mode 1.
    auto* record = static_cast<SFLANGE_data_t*>(SM_calloc(1, sizeof(SFLANGE_data_t)));
    if (record == nullptr) return SFLANGE_ERR_NO_MEMORY;
    char** texts[4] = {&record->radius_text, &record->gap_text, &record->distance_tol_text, &record->angle_tol_text};
    for (char** text : texts) {
        *text = static_cast<char*>(SM_calloc(1, SFLANGE_TEXT_SIZE));
        if (*text == nullptr) {
            // All four pointers are passed on; those not reached yet are still null from the
            // zeroed allocation.
            for (char** made : texts) SM_free(*made);
            SM_free(record);
            return SFLANGE_ERR_NO_MEMORY;
        }
    }
    record->ref_direction[2] = -1;
    record->data_version = SFLANGE_DATA_VERSION;
    *data = record;
    return 0;
}

BSURF_DATA* SFLANGE_create_tube(SFLANGE_data_t* data, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, error);
    set_error(error, 0);
    if (call.programmed()) {
        set_error(error, call.result<int>());
        return nullptr;
    }
    // The error pointer is tested before the record, since without it no code could be reported;
    // the caller then gets just a null surface.
    const int code = error == nullptr ? SFLANGE_ERR_BAD_ARGUMENT : pipe_refusal(data);
    if (code != 0) {
        set_error(error, code);
        return nullptr;
    }
    // The copy is made before the surface and held locally, so that a failure of either leaves the
    // record as it was.
    QF_CURVE_struct_s* spine = copy_curve(data->first_curve);
    if (spine == nullptr) {
        set_error(error, SFLANGE_ERR_NO_MEMORY);
        return nullptr;
    }
    const Vec ref = unit(data->ref_direction);
    // The pipe lies against the reference direction: a radius of 5 with the reference (0, 0, -1)
    // gives the offset (0, 0, 5).
    const Vec offset{-data->radius * ref[0], -data->radius * ref[1], -data->radius * ref[2]};
    // The function's own name is the key to its queued surfaces, so renaming the function would
    // cut it off from them.
    BSURF_DATA* pipe = answer(__func__, data->first_curve, offset, error);
    if (pipe == nullptr) {
        QF_CURVE_free(spine);
        return nullptr;
    }
    // Nothing can fail from here on, so the old spine may go. The record owns the new one.
    QF_CURVE_free(data->spine);
    data->spine = spine;
    return pipe;
}

// SFLANGE_create_tube has to run first, because the spine it leaves in the record is what the
// flange and all its curves are made from.
BSURF_DATA* SFLANGE_update_flange(SFLANGE_data_t* data, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, error);
    set_error(error, 0);
    if (call.programmed()) {
        set_error(error, call.result<int>());
        return nullptr;
    }
    const int code = error == nullptr           ? SFLANGE_ERR_BAD_ARGUMENT
                     : data == nullptr || !has_points(data->spine) ? SFLANGE_ERR_NO_PROJECTION
                                                                   : flange_refusal(data);
    if (code != 0) {
        set_error(error, code);
        return nullptr;
    }
    // This order must match the order of the copies, which are moved into the slots by index at
    // the end.
    QF_CURVE_struct_s** slots[5] = {&data->silhouette_curve, &data->trim_curve_a, &data->silhouette_curve_a,
                                    &data->silhouette_curve_b, &data->trim_curve_b};
    QF_CURVE_struct_s* copies[5] = {};
    // Five separate copies are needed because the record frees each slot by itself. The array
    // starts as nulls, so the clean-up after a failed copy can run over all five.
    for (QF_CURVE_struct_s*& copy : copies)
        if ((copy = copy_curve(data->spine)) == nullptr) {
            for (QF_CURVE_struct_s* made : copies) QF_CURVE_free(made);
            set_error(error, SFLANGE_ERR_NO_MEMORY);
            return nullptr;
        }
    BSURF_DATA* flange = answer(__func__, data->spine, flange_offset(data), error);
    if (flange == nullptr) {
        for (QF_CURVE_struct_s* made : copies) QF_CURVE_free(made);
        return nullptr;
    }
    // The old curves are released only once all the copies and the surface exist, which keeps the
    // record whole on each failure path.
    for (int i = 0; i < 5; ++i) {
        QF_CURVE_free(*slots[i]);
        *slots[i] = copies[i];
    }
    return flange;
}

int SFLANGE_eval_local_csys(SFLANGE_data_t* data, double parameter, double origin[3], double axes[9]) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, parameter, origin, axes);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr || origin == nullptr || axes == nullptr || !has_points(data->spine) ||
        !(parameter >= 0 && parameter <= 1))
        return SFLANGE_ERR_BAD_ARGUMENT;
    const QF_CURVE_struct_s* spine = data->spine;
    // The point at the share `parameter` of the spine's length, and the
    // direction of the segment it lies on.
    double total = 0;
    for (int i = 1; i < spine->n_points; ++i) {
        const double d[3] = {spine->points[i][0] - spine->points[i - 1][0], spine->points[i][1] - spine->points[i - 1][1],
                             spine->points[i][2] - spine->points[i - 1][2]};
        total += std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    }
    // A spine whose points all coincide has no direction, and is refused.
    if (!(total > 0)) return SFLANGE_ERR_BAD_ARGUMENT;
    double wanted = parameter * total;
    for (int i = 1; i < spine->n_points; ++i) {
        const double d[3] = {spine->points[i][0] - spine->points[i - 1][0], spine->points[i][1] - spine->points[i - 1][1],
                             spine->points[i][2] - spine->points[i - 1][2]};
        const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        // Zero-length segments are skipped, as they have no direction and would divide by zero.
        // The last segment takes whatever remains. With segments of 3 and 1 and the parameter
        // 0.875, wanted is 3.5; the first segment leaves 0.5, so the point lies halfway along the
        // second. A point exactly on a joint belongs to the earlier segment.
        if (length == 0 || (wanted > length && i + 1 < spine->n_points)) {
            wanted -= length;
            continue;
        }
        // The limit of 1 keeps a rounding excess on the last segment from placing the origin
        // beyond the spine's end.
        const double share = std::fmin(wanted / length, 1.0);
        const Vec x = unit(d);
        Vec z = flange_direction(data);
        // Taking away the part along x makes z square to the segment. If the flange runs parallel
        // to the segment, nothing is left to normalise and the frame is refused.
        const double along = z[0] * x[0] + z[1] * x[1] + z[2] * x[2];
        const double zz[3] = {z[0] - along * x[0], z[1] - along * x[1], z[2] - along * x[2]};
        z = unit(zz);
        if (is_zero(z)) return SFLANGE_ERR_BAD_ARGUMENT;
        // y is z cross x, which makes the frame right-handed: x = (1, 0, 0) and z = (0, 0, 1) give
        // y = (0, 1, 0).
        const Vec y{z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
        // The outputs are written only here, after the last refusal, so a failed call leaves them
        // untouched.
        for (int k = 0; k < 3; ++k) {
            origin[k] = spine->points[i - 1][k] + share * d[k];
            axes[k] = x[k];
            axes[3 + k] = y[k];
            axes[6 + k] = z[k];
        }
        return 0;
    }
    return SFLANGE_ERR_BAD_ARGUMENT;
}

int SFLANGE_create_frec(SFLANGE_data_t* data, FEATURE_RECORD_p_t* feature) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, feature);
    if (feature != nullptr) *feature = nullptr;
    if (call.programmed()) return call.result<int>();
    if (feature == nullptr) return SFLANGE_ERR_BAD_ARGUMENT;
    // This check also proves the record is not null, which flange_refusal relies on.
    if (const int code = pipe_refusal(data); code != 0) return code;
    if (const int code = flange_refusal(data); code != 0) return code;
    // The patch is made directly from the first curve, so neither a spine nor an earlier preview
    // call is needed, and a queued surface has no effect here.
    BSURF_DATA* flange = ruled_patch(data->first_curve, flange_offset(data));
    if (flange == nullptr) return SFLANGE_ERR_NO_MEMORY;
    const tag_t part = CONTEXT_ask_work_part();
    const tag_t body = hx::geom::one_face_sheet(part, NULL_TAG, flange);
    // The surface is freed whether or not the sheet was made.
    ev4350(flange);
    if (body == NULL_TAG) return SFLANGE_ERR_NO_MEMORY;
    const tag_t created =
        hx::feature::create_feature(part, {Norvik::SFLANGE_feature_parmsClassId, "Silhouette Flange", {body}});
    if (created == NULL_TAG) {
        // The sheet was made only to carry the feature, so it must not stay behind without one.
        hx::entity::delete_body(body);
        return SFLANGE_ERR_NOT_A_FLANGE;
    }
    rows().put(created, row_from(data), "silhouette flange feature");
    {
        // Steps of the one host call: the feature keeps what it was made of,
        // whole (the call itself is the fault point).
        const hx::FaultsSuspended inside;
        write_parms(created, *data);
        keep_laws(created, *data);
    }
    *feature = hx::feature::record(created);
    return 0;
}

namespace {

// The parameters carry the type, the trim switch and the output of what the
// host keeps, so that an edit reads them by attribute as it reads them from
// the record (undoably, as the kept row).
void write_parms(tag_t feature, const SFLANGE_data_t& values) {
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(hx::feature::record(feature));
    // The attributes set below belong to this parameter class, so parameters of another class are
    // left alone.
    if (parms == nullptr || !OM_check_ptr_class(parms, Norvik::SFLANGE_feature_parmsClassId)) return;
    OM_set_int(parms, ATT_flange_type__SFLANGE6748, values.flange_type);
    OM_set_int(parms, ATT_trim__SFLANGE9278, values.trim_base_faces);
    OM_set_int(parms, ATT_output_type__SFLANGE7964, values.output);
}

// The feature keeps the record's three laws (undoably): each is tied to it
// and stands in its parameters.
void keep_laws(tag_t feature, const SFLANGE_data_t& values) {
    Norvik::FEATURE_RECORD* frec = hx::feature::record(feature);
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(frec);
    if (CM_profile* profile = values.profiles ? values.profiles[0] : nullptr; profile && parms) {
        void* profiles[1] = {profile};
        // The attribute is an array, so it is given its length before its one element is written.
        OM_set_array_length(parms, ATT_control_curves__SFLANGE3002, 1);
        OM_set_pointers(parms, ATT_control_curves__SFLANGE3002, 1, profiles);
        CMP_fix_up_links(CMP_LINK, frec, profile);
    }
    // Each law is listed with the attribute that holds it; parent_radius_law is not among them. A
    // null law is skipped and its attribute stays as it was.
    const std::pair<Norvik::MODL_law*, const Norvik::OM::AttributeId*> laws[] = {
        {values.length_law, &ATT_length_law__SFLANGE3985},
        {values.angle_law, &ATT_angle_law__SFLANGE8030},
        {values.radius_law, &ATT_radius_law__SFLANGE8649}};
    for (const auto& [law, att] : laws) {
        if (law == nullptr) continue;
        MODL_law_fix_up_links(1, frec, law);
        if (parms) OM_set_pointer(parms, *att, law);
    }
}

// The sheet a trim leaves of a base face (see SFLANGE_trim_base_faces);
// NULL_TAG when it cannot be made.
tag_t trimmed_sheet(tag_t part, tag_t face, const QF_CURVE_struct_s* first, const QF_CURVE_struct_s* second) {
    BSURF_DATA* surface = hx::geom::face_surface(face);
    if (surface == nullptr) {
        const double* a = first->points[0];
        const double* b = second->points[0];
        // The offset comes from the two first points alone: with (0, 0, 0) and (0, 0, 2) the chord
        // of the first curve is moved by (0, 0, 2).
        surface = ruled_patch(first, {b[0] - a[0], b[1] - a[1], b[2] - a[2]});
    } else {
        // A copy is needed because the surface is freed below, while the one that was looked up
        // stays with its face.
        surface = BSURF_copy(surface);
    }
    if (surface == nullptr) return NULL_TAG;
    const tag_t sheet = hx::geom::one_face_sheet(part, face, surface);
    ev4350(surface);
    return sheet;
}

}  // namespace

int SFLANGE_trim_base_faces(const tag_t* faces, int count, const QF_CURVE_struct_s* first,
                            const QF_CURVE_struct_s* second, logical flag, logical lead_in,
                            const double tolerances[2], tag_t** bodies, int* body_count) {
    hx::HostCall call(HX_CALL_SITE(__func__), faces, count, first, second, flag, lead_in, tolerances, bodies, body_count);
    if (bodies != nullptr) *bodies = nullptr;
    if (body_count != nullptr) *body_count = 0;
    if (call.programmed()) return call.result<int>();
    if (faces == nullptr || count <= 0 || bodies == nullptr || body_count == nullptr || !has_points(first) ||
        !has_points(second) || tolerances == nullptr || !(tolerances[0] > 0) || !(tolerances[1] > 0))
        return SFLANGE_ERR_BAD_ARGUMENT;
    std::vector<tag_t> host_faces;
    // All the faces are checked before any sheet is made, so a bad tag needs no clean-up.
    for (int i = 0; i < count; ++i) {
        const tag_t face = hx::entity::host_of_kernel(faces[i]);
        const hx::entity::Entity* e = hx::entity::find(face);
        if (e == nullptr || e->subtype != ENTITY_SUBTYPE_FACE) return SFLANGE_ERR_BAD_ARGUMENT;
        host_faces.push_back(face);
    }
    const tag_t part = CONTEXT_ask_work_part();
    // Two lists are kept because the caller receives kernel tags, while taking the sheets back
    // needs their host tags.
    std::vector<tag_t> sheets, kernel_bodies;
    for (tag_t face : host_faces) {
        const tag_t sheet = trimmed_sheet(part, face, first, second);
        const hx::entity::Entity* body = hx::entity::find(sheet);
        // Stopping early leaves fewer sheets than faces, which the size comparison below turns
        // into an error.
        if (body == nullptr) break;
        sheets.push_back(sheet);
        kernel_bodies.push_back(body->kernel);
    }
    tag_t* block = nullptr;
    if (sheets.size() != host_faces.size() || !copy_tags(kernel_bodies, &block)) {
        // All or nothing: the sheets made so far go again.
        for (tag_t sheet : sheets) hx::entity::delete_body(sheet);
        return SFLANGE_ERR_NO_MEMORY;
    }
    *bodies = block;
    *body_count = count;
    return 0;
}

int SFLANGE_populate_parms(FEATURE_RECORD_p_t feature, int mode, SFLANGE_data_t** data, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, mode, data, error);
    if (data != nullptr) *data = nullptr;
    set_error(error, 0);
    if (call.programmed()) {
        set_error(error, call.result<int>());
        return call.result<int>();
    }
    const Norvik::FEATURE_RECORD* live = hx::feature::live(feature);
    // A live feature without a kept row is treated like a feature that is no flange.
    const FlangeRow* row = live ? rows().find(live->Tag()) : nullptr;
    int code = 0;
    if (data == nullptr || (mode != 1 && mode != 2))
        code = SFLANGE_ERR_BAD_ARGUMENT;
    else if (row == nullptr)
        code = SFLANGE_ERR_NOT_A_FLANGE;
    else if (!all_live(row->base_faces))
        code = SFLANGE_READ_BASE_FACE_MISSING;
    else if (!all_live(row->ref_faces))
        code = SFLANGE_READ_REF_FACE_MISSING;
    else if (row->values.flange_type != 0 && hx::feature::record(row->parent) == nullptr)
        code = SFLANGE_READ_PARENT_MISSING;
    SFLANGE_data_t* made = nullptr;
    if (code == 0 && SFLANGE_init_api_data(0, &made) != 0) code = SFLANGE_ERR_NO_MEMORY;
    if (code == 0) {
        // The buffers are set aside because the assignment below overwrites the whole record with
        // the row's null pointers; without this they would leak.
        char* texts[4] = {made->radius_text, made->gap_text, made->distance_tol_text, made->angle_tol_text};
        *made = row->values;
        made->radius_text = texts[0], made->gap_text = texts[1];
        made->distance_tol_text = texts[2], made->angle_tol_text = texts[3];
        for (int i = 0; i < 4; ++i) std::memcpy(texts[i], row->texts[i].c_str(), row->texts[i].size() + 1);
        made->parent_flange = hx::feature::record(row->parent);
        // The block is zeroed, so its second entry stays null.
        made->profiles = static_cast<CM_profile**>(SM_calloc(2, sizeof(CM_profile*)));
        if (made->profiles) made->profiles[0] = row->profile;
        // The chain stops at the first failure. Pointers it did not reach are still null from the
        // row, so mode 1 can free the unfinished record.
        const bool complete = made->profiles != nullptr && copy_tags(row->base_faces, &made->base_faces) &&
                              copy_tags(row->ref_faces, &made->ref_faces) &&
                              (row->first_curve.empty() || (made->first_curve = curve_of(row->first_curve))) &&
                              (row->second_curve.empty() || (made->second_curve = curve_of(row->second_curve)));
        if (!complete) {
            SFLANGE_init_api_data(1, &made);
            code = SFLANGE_ERR_NO_MEMORY;
        }
    }
    set_error(error, code);
    if (code == 0) *data = made;
    return code;
}

namespace hx::sflange {

bool keep(tag_t feature, const Kept& kept) {
    const Norvik::FEATURE_RECORD* live = hx::feature::record(feature);
    if (live == nullptr || !OM_check_ptr_class(FREC_ask_parms_of_frec(hx::feature::record(feature)),
                                               Norvik::SFLANGE_feature_parmsClassId))
        return false;
    FlangeRow row;
    // These two lines repeat the defaults SFLANGE_init_api_data gives a fresh record; a change
    // there has to be made here as well.
    row.values.ref_direction[2] = -1;
    row.values.data_version = SFLANGE_DATA_VERSION;
    row.values.flange_type = kept.type;
    row.values.curve_count = 1;
    row.values.trim_base_faces = kept.trimmed ? 1 : 0;
    row.values.base_face_count = static_cast<int>(kept.base_faces.size());
    row.first_curve = kept.base_curve;
    row.base_faces = kept.base_faces;
    // The values the command starts a flange with: the part's modelling
    // tolerances, and a radius and gap of 5 mm or 0.25 in.
    const double size = PART_ask_units(CONTEXT_ask_work_part()) == 0 ? 5.0 : 0.25;
    row.values.radius = row.values.gap = size;
    row.values.distance_tol = srfc1.distance_tolerance;
    row.values.angle_tol = srfc1.angle_tolerance;
    row.texts = {hx::real_text(size), hx::real_text(size), hx::real_text(srfc1.distance_tolerance),
                 hx::real_text(srfc1.angle_tolerance)};
    // A basic flange keeps its base curve as the profile of a section.
    CM_profile* profile = nullptr;
    if (kept.type == 0 && kept.curve != NULL_TAG) {
        const double tolerances[3] = {srfc1.distance_tolerance, srfc1.distance_tolerance, srfc1.angle_tolerance};
        const double pair[2] = {srfc1.distance_tolerance, srfc1.angle_tolerance};
        // Without a section the profile stays null, and the feature is kept all the same.
        if (SC_section* section = hx::collectors::new_section(CONTEXT_ask_work_part(), tolerances, {kept.curve}))
            CMP_build_cm_profile_from_section_builder(section->askTag(), 1, 0, pair, 0, 1, &profile);
    }
    row.profile = profile;
    // The block is a local array. The copy in values points to it for the two calls below, while
    // the stored row has its pointer cleared, since the array is gone after the return.
    CM_profile* block[2] = {profile, nullptr};
    row.values.profiles = block;
    const SFLANGE_data_t values = row.values;
    row.values.profiles = nullptr;
    rows().put(feature, std::move(row), "silhouette flange feature");
    write_parms(feature, values);
    keep_laws(feature, values);
    return true;
}

std::optional<Kept> kept(tag_t feature) {
    const FlangeRow* row = hx::feature::record(feature) ? rows().find(feature) : nullptr;
    if (row == nullptr) return std::nullopt;
    // The curve tag is not filled in, so passing this result back to keep() makes no profile.
    return Kept{row->values.flange_type, row->first_curve, row->base_faces, row->values.trim_base_faces != 0};
}

}  // namespace hx::sflange
