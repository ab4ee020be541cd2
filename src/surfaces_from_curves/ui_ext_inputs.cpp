// The law extension's inputs: an edited feature's parameters loaded into
// the dialog, the base curve and spine profiles built from the picks, the
// base curve checked against the reference faces or the reference vector,
// the spine checked for smoothness, and the reference faces ordered and
// turned to face as the help direction says.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdisplay/attention.h"
#include "hxdisplay/dss_temp.h"
#include "hxdisplay/dss_view.h"
#include "hxentity/entity.h"
#include "hxentity/ki_face.h"
#include "hxentity/kernel_geometry.h"
#include "hxentity/kernel_interface.h"
#include "hxmodel/sheet_body_queries.h"
#include "hxentity/rm_state.h"
#include "hxeval/curve_enquiry.h"
#include "hxeval/ev_routines.h"
#include "hxeval/evc.h"
#include "hxeval/evcrv.h"
#include "hxeval/evsrf.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/eref.h"
#include "hxfeature/frec.h"
#include "hxfeature/topology_labels.h"
#include "hxentity/rm_state.h"
#include "hxfeature/secsrf_parms.h"
#include "hxfeature/topology_refs.h"
#include "hxgeom/smart_direction.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxmodel/secsrf_feature.h"
#include "hxmodel/secsrf_law_ext.h"
#include "hxmodel/skin_parms.h"
#include "hxmodelgeom/law.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxsteps/cmp_rt.h"
#include "surfaces_from_curves/ui_ext_dlg.h"
#include "surfaces_from_curves/ui_ext_parts.h"

namespace {

using P = Norvik::SECSRF_feature_parms;

// Serves two tests in check_reference: how far |cos| may be from 1 for a straight base curve to
// count as parallel to the reference direction (about 1.4e-5 radians), and the least usable length
// of the cross product at the curve's middle.
constexpr double kParallel = 1e-10;
// A box spread below this counts as no extent, which lowers the shape of the base curve by one
// step.
constexpr double kSpread = 9.999e-7;
constexpr double kPi = 3.14159265358979323846;
// Together with subtype 0 this marks a reference object that is expanded into its faces; an object
// of another kind is taken as a face itself.
constexpr int kBodyType = 70;
constexpr const char* kFaceWarning =
    "Base profile does not entirely lie on the selected face collection.\nResultant surface may have unexpected "
    "orientation.";

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
void cross(const double a[3], const double b[3], double out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}
double length(const double v[3]) { return std::sqrt(dot(v, v)); }
// A zero vector is left unchanged instead of being divided by zero, so a caller that needs a real
// direction has to test the length first.
void unitize(double v[3]) {
    const double l = length(v);
    if (l > 0) v[0] /= l, v[1] /= l, v[2] /= l;
}

// The result can be null, so callers test it before reading a parameter.
P* parms_of(UI_EXT_data_t* data) { return hx::secsrf::parms_of(data->feature); }

// The cast is unchecked: the caller must name the element type the array really holds and compare
// its length before indexing.
template <typename T>
const T* elements(const Norvik::OM::VariableArray& a) {
    return static_cast<const T*>(a.elements);
}

// Pointer and count are reset together, so loops over the faces run zero times afterwards and a
// second call does no harm.
void free_reference_faces(UI_EXT_data_t* data) {
    SM_free(data->reference_faces);
    data->reference_faces = nullptr;
    data->reference_face_count = 0;
}

// The sewn sheet is made by the local frame of the law handles for these
// faces; it goes with them.
void delete_sewn_body(UI_EXT_data_t* data) {
    // The tag is cleared after the delete, so the routine can be called from several clean-up
    // paths without deleting the same body twice.
    if (data->sewn_body != NULL_TAG) JQ_ENTITY_delete(1, &data->sewn_body);
    data->sewn_body = NULL_TAG;
}

// Releases the evaluator curve owned by the record; the cleared pointer makes repeated calls
// harmless.
void free_base_curve(UI_EXT_data_t* data) {
    if (data->base_curve) evcrvf(data->base_curve);
    data->base_curve = nullptr;
}

// Must run only on profiles built by UI_EXT__create_om_profiles. The profiles that
// UI_EXT__load_feature puts in the same fields belong to the edited feature, and they are out of
// the record by then because the build clears both fields first.
void delete_profiles(UI_EXT_data_t* data) {
    if (data->base_profile) CMP_delete_profile(1, data->feature, data->base_profile);
    if (data->spine_profile) CMP_delete_profile(1, data->feature, data->spine_profile);
    data->base_profile = data->spine_profile = nullptr;
}

// One evaluator curve of a profile: the full conversion first, the plain
// one when that fails; null when neither gives a curve.
QF_CURVE_struct_s* curve_of_profile(UI_EXT_data_t* data, const CM_profile* profile, const double tolerances[2]) {
    // The two option sets differ in the third entry alone. The curve returned belongs to the
    // caller, who frees it with evcrvf.
    static constexpr int full[5] = {0, 1, 1, 0, 0};
    static constexpr int plain[5] = {0, 1, 0, 0, 0};
    QF_CURVE_struct_s* curve = nullptr;
    if (CMP_cnvt_profile_2_ev_crv(profile, data->feature, tolerances, full, &curve) == 0 && curve) return curve;
    if (CMP_cnvt_profile_2_ev_crv(profile, data->feature, tolerances, plain, &curve) == 0 && curve) return curve;
    return nullptr;
}

// On success range[0] is the start parameter and range[1] the end; on false the range must not be
// used.
bool curve_range(QF_CURVE_struct_s* curve, double range[2]) { return evcrvp(static_cast<void*>(curve), range) == 0; }

// Point (0..2) and first derivative (3..5) of the curve at t.
bool curve_point(QF_CURVE_struct_s* curve, double t, double out[6]) {
    // Derivative order 1 fills six doubles, so `out` needs room for the point and the derivative.
    return evcrve(static_cast<void*>(curve), t, 1, out) == 0;
}

// The curve's direction at its start, shown as an arrow.
void show_curve_direction(QF_CURVE_struct_s* curve) {
    double range[2], at[6];
    if (!curve_range(curve, range) || !curve_point(curve, range[0], at)) return;
    // The derivative is scaled to length one in place, so the arrow does not depend on how fast
    // the curve is parameterised; the point in the first three values is untouched.
    unitize(at + 3);
    b611(at, at + 3, 1, 0);
}

// ---- spine and reference checks -------------------------------------------------

int check_spine(UI_EXT_data_t* data, const double tolerances[2]) {
    // A spine is optional, so having none passes. The other results are message numbers that
    // UI_EXT__validate_entities can raise: 7 when no curve comes from the profile, 8 when it is
    // not smooth.
    if (data->spine_profile == nullptr) return 0;
    QF_CURVE_struct_s* spine = curve_of_profile(data, data->spine_profile, tolerances);
    if (spine == nullptr) return 7;
    brevel::ScopeExit free_spine([spine] { evcrvf(spine); });
    // The tolerance is kept in degrees and the test takes radians: 0.5 becomes about 0.00873. An
    // answer other than 1 counts as not smooth.
    if (ev_crv_is_g1_continous(static_cast<void*>(spine), tolerances[1] * kPi / 180.0) != 1) return 8;
    show_curve_direction(spine);
    return 0;
}

// Distance from the point to the nearest point of the face; < 0 for none.
double distance_to_face(tag_t face, const double point[3]) {
    double foot[3];
    // Return value 3 leaves no usable foot point; the negative distance lets the caller tell this
    // from a point lying on the face, which gives 0.
    if (em700p(face, point, foot) == 3) return -1.0;
    const double d[3] = {foot[0] - point[0], foot[1] - point[1], foot[2] - point[2]};
    return length(d);
}

// The help object of an edited feature names its help face by reference.
tag_t help_face_reference(UI_EXT_data_t* data) {
    // A feature being created has no stored help object to look up.
    if (data->creation_mode) return NULL_TAG;
    const P* parms = parms_of(data);
    if (parms == nullptr || parms->help_objects.length < 1) return NULL_TAG;
    const tag_t help = elements<tag_t>(parms->help_objects)[0];
    // The reference is handed back only while it still leads to a face; otherwise the caller falls
    // back to the nearest face.
    return FREF_ask_face_of_fref(help) != NULL_TAG ? help : NULL_TAG;
}

// Moves the help face to the front; true when it was found.
bool put_help_face_first(UI_EXT_data_t* data) {
    const tag_t help = help_face_reference(data);
    if (help == NULL_TAG) return false;
    for (int f = 0; f < data->reference_face_count; ++f)
        if (MOD_UI_ask_fref_of_disp_entity(data->reference_faces[f]) == help) {
            // A swap keeps the whole set of faces and changes just two positions. Since
            // check_reference has set the nearest face to 0, that index now means the help face.
            std::swap(data->reference_faces[0], data->reference_faces[f]);
            return true;
        }
    return false;
}

// The base curve tried on the faces at its middle, start and end; the face
// nearest the middle becomes the nearest face unless a help face was found.
void check_base_on_faces(UI_EXT_data_t* data, double tolerance, bool help_found) {
    double range[2];
    if (!curve_range(data->base_curve, range)) return;
    // The middle comes first because index 0 is the one that picks the nearest face below.
    const double at[3] = {(range[0] + range[1]) / 2, range[0], range[1]};
    // -1 means no distance found yet. A point that could not be evaluated, or has no foot on a
    // face, keeps it and so does not trigger the warning, as -1 is not above the tolerance.
    double smallest[3] = {-1, -1, -1};
    for (int p = 0; p < 3; ++p) {
        double point[6];
        if (!curve_point(data->base_curve, at[p], point)) continue;
        for (int f = 0; f < data->reference_face_count; ++f) {
            const double d = distance_to_face(data->reference_faces[f], point);
            if (d < 0) continue;
            // The strict comparison keeps the earlier face on a tie: middle distances 0.4, 0.1 and
            // 0.1 make face 1 the nearest, not face 2.
            if (smallest[p] < 0 || d < smallest[p]) {
                smallest[p] = d;
                if (p == 0 && !help_found) data->nearest_face = f;
            }
        }
    }
    // One point off the faces is enough: with tolerance 0.01 and distances 0, 0 and 0.05 the end
    // is off. The user is warned, but the check goes on and the base curve is still accepted.
    const bool middle_off = smallest[0] > tolerance;
    const bool ends_off = smallest[1] > tolerance || smallest[2] > tolerance;
    if (middle_off || ends_off)
        MT_user_controlled_message("Face Reference Warning", MT_MESSAGE_WARNING, "Insufficient Data", kFaceWarning,
                                   true, nullptr);
}

// The nearest face's surface faces as the help direction says: its normal
// is reversed where its sense in its body differs, an offset chain's
// distances negated with it.
void orient_nearest_face(UI_EXT_data_t* data, int flipped) {
    // Needs at least one reference face and a valid nearest index, which orient_reference_faces
    // ensures before calling. The face is read before the swap further down changes the positions.
    const tag_t face = data->reference_faces[data->nearest_face];
    const tag_t kernel_face = ES_solid_ask_keldon_tag(face);
    tag_t kernel_surface = NULL_TAG;
    int reversed = 0;
    KI_idsoff(kernel_face, &kernel_surface, &reversed);
    SURF* surface = nullptr;
    if (ev70u0p(kernel_face, &surface) != 0 || surface == nullptr) return;
    brevel::ScopeExit free_surface([surface] { evsrff(surface); });
    // Both sides use -1 for reversed and 0 for not. With `flipped` at 0, a face whose sense is
    // reversed gives -1 and is turned, while an unreversed one gives 0 and stays.
    if ((reversed ? -1 : 0) != flipped) {
        SURF* s = surface;
        // An offset is measured along the base's normal, so reversing that normal alone would move
        // the surface to the other side. For an offset of 2 on an offset of 3, the distances
        // become -2 and -3 and the normal of the surface at the bottom of the chain is toggled.
        while (s->type == EVSRF_OFFSET_SURFACE_TYPE && s->base) {
            s->offset_distance = -s->offset_distance;
            s = s->base;
        }
        s->normal_reversed = !s->normal_reversed;
    }
    // The oriented face moves to the front and the index follows it; doing one without the other
    // would make the index name a different face.
    std::swap(data->reference_faces[0], data->reference_faces[data->nearest_face]);
    data->nearest_face = 0;
    FCP_table_t* table = EV_ask_fcp_table();
    int ids[2] = {0, 0};
    // Declared after the surface's guard, so it runs before it: the ids are released while the
    // surface they were allocated for still exists. An id that is still 0 is skipped.
    brevel::ScopeExit free_ids([&ids] {
        for (int id : ids)
            if (id != 0) FCP_free_id(id);
    });
    ids[0] = FCP_allocate_id(table, surface);
    ids[1] = FCP_allocate_id(table, data->base_curve);
    k43167(ids[0], ids[1], 2);
    show_curve_direction(data->base_curve);
}

void orient_reference_faces(UI_EXT_data_t* data, double tolerance) {
    // With no faces, the index of the nearest face would point into an empty array. A missing
    // face, noted while an edited feature was loaded, also skips the orientation.
    if (data->flags[UI_EXT_FLAG_MISSING_FACE] || data->reference_face_count == 0) return;
    // The help face has to be moved before the distances are measured, because the nearest face is
    // remembered as an index into this same array.
    const bool help_found = put_help_face_first(data);
    const int flipped = UI_EXT__is_helpdir_flipped(data);
    check_base_on_faces(data, tolerance, help_found);
    orient_nearest_face(data, flipped);
}

// The direction's "0" and "90" marks beside the middle of the base curve.
void show_reference_marks(const double middle[3], const double direction[3], const double across[3]) {
    DSS_TEMP_view_spec_s spec{};
    DSS_TEMP_get_view_spec_from_opt(-1, &spec);
    // Dividing by the view scale keeps the marks at a steady distance on the screen: with a unit
    // length of 1, scale 2 gives a reach of 0.5 in the model.
    const double reach = acom.unit_length / DSS_VIEW_ask_scale(DSS_VIEW_ask_work_view());
    b611(middle, direction, 2, 0);
    double zero[3], ninety[3];
    // Both vectors must have length one for the marks to sit exactly one reach away;
    // check_reference scales them before calling.
    for (int i = 0; i < 3; ++i) zero[i] = middle[i] + direction[i] * reach, ninety[i] = middle[i] + across[i] * reach;
    DSS_TEMP_display_text(&spec, 0, 0, zero, "0", 0.125, -1);
    DSS_TEMP_display_text(&spec, 0, 0, ninety, "90", 0.125, -1);
}

int check_reference(UI_EXT_data_t* data, const double tolerances[2]) {
    // Index 0 is the default when no distance can be measured, and it is what keeps a help face
    // chosen once it is moved to the front.
    data->nearest_face = 0;
    double range[2];
    int shape = 0;
    double axes[9] = {}, spreads[3] = {};
    if (!curve_range(data->base_curve, range) ||
        BoxCurve(static_cast<void*>(data->base_curve), range, &shape, axes, spreads) != 0)
        return 6;
    // A shape with negligible spread is lowered one step at a time, and the order lets it fall
    // twice: shape 3 with spreads 10, 1e-8 and 1e-8 becomes 2 here and 1 on the next line.
    // Swapped, the two tests would stop at 2.
    if (shape == 3 && spreads[2] < kSpread) shape = 2;
    if (shape == 2 && spreads[1] < kSpread) shape = 1;
    if (shape == 0) return 5;
    // With face references, distance and orientation problems do not fail the check; the faces are
    // arranged and the result is 0.
    if (data->options->reference_method == UI_EXT_REFERENCE_FACES) {
        orient_reference_faces(data, tolerances[0]);
        return 0;
    }
    double direction[3] = {};
    if (DIRR_ask_direction(data->reference_direction, direction) != 0) return 3;
    // The parallel test below compares a dot product with 1, which holds only for a direction of
    // length one.
    unitize(direction);
    // The first three values of `axes` give the line of a straight curve. The inner absolute value
    // catches opposite directions too: (0,0,1) against (0,0,-1) gives -1, then 1, and the
    // difference 0 is refused.
    if (shape == 1 && std::fabs(std::fabs(dot(axes, direction)) - 1.0) <= kParallel) return 3;
    double middle[6];
    if (!curve_point(data->base_curve, (range[0] + range[1]) / 2, middle)) return 3;
    double across[3];
    cross(middle + 3, direction, across);
    // A bent curve can still run along the direction at its middle, which leaves no across
    // direction for the 90 mark. This must be tested before scaling, since unitize would pass a
    // zero vector through.
    if (length(across) < kParallel) return 3;
    unitize(across);
    show_reference_marks(middle, direction, across);
    show_curve_direction(data->base_curve);
    return 0;
}

// ---- loading a feature -------------------------------------------------------------

void load_tolerances(UI_EXT_data_t* data, const P* parms) {
    UI_EXT_options_t& o = *data->options;
    // Used when the feature has no tolerance expression or when its expression cannot be
    // evaluated.
    double value = srfc1.distance_tolerance;
    if (parms->tol_exp) {
        const tag_t exp = EXP_ask_exp_of_object(parms->tol_exp);
        if (char* text = EXP_ask_exp_str_of_exp(exp)) {
            // The expression's text, not its value, goes into the dialog, so a formula stays a
            // formula; the number goes to the collector data. Without an expression the dialog
            // keeps the text it has.
            std::snprintf(o.distance_tolerance, sizeof o.distance_tolerance, "%s", text);
            SM_free(text);
        }
        if (EXP_ask_value_of_exp(exp, &value) != 0) value = srfc1.distance_tolerance;
    }
    data->collector_data.distance_tolerance = value;
    // The angle tolerance is the first real value of the feature. Unlike the distance, it is
    // stored as a number, so its dialog text is formatted from it.
    const double angle = parms->r_values.length > 0 ? elements<double>(parms->r_values)[0] : srfc1.angle_tolerance;
    EXP_format_value(angle, o.angle_tolerance);
    data->collector_data.angle_tolerance = angle;
}

void add_reference_object(UI_EXT_data_t* data, tag_t object) {
    // Keeps the list free of duplicates, so several face references into one sheet add its body
    // once and its faces are not expanded repeatedly.
    for (int r = 0; r < data->reference_object_count; ++r)
        if (data->reference_objects[r] == object) return;
    // The new block goes to a separate pointer, so when memory runs out the old list and its count
    // stay valid.
    auto* grown = static_cast<tag_t*>(SM_realloc(data->reference_objects, (data->reference_object_count + 1) * sizeof(tag_t)));
    if (grown == nullptr) return;
    data->reference_objects = grown;
    data->reference_objects[data->reference_object_count++] = object;
}

// Classic references: the sheet bodies behind the face references, each
// once, or the faces themselves.
void load_classic_references(UI_EXT_data_t* data, const P* parms, bool sheets) {
    const tag_t* frefs = elements<tag_t>(parms->tangent_faces_1);
    for (int r = 0; r < parms->tangent_faces_1.length; ++r) {
        if (sheets) {
            // The way from a face reference to its sheet goes through the feature record that owns
            // the face label, then that feature's body reference.
            FEATURE_RECORD_p_t owner = nullptr;
            FREF_ask_face_label_of_fref(frefs[r], &owner);
            const tag_t body = owner ? BREF_ask_qjeid_of_bref(BREF_ask_bref_of_frec(owner)) : NULL_TAG;
            if (body == NULL_TAG)
                data->flags[UI_EXT_FLAG_MISSING_FACE] = 1;
            else
                add_reference_object(data, body);
            continue;
        }
        // A face counts as present only when its tag also has a kernel face behind it. A missing
        // one raises the flag while the remaining references are still loaded.
        const tag_t face = ASSO_ask_qj_eid_of_fref(frefs[r]);
        if (face == NULL_TAG || ES_solid_ask_keldon_tag(face) == NULL_TAG) {
            data->flags[UI_EXT_FLAG_MISSING_FACE] = 1;
            continue;
        }
        add_reference_object(data, face);
    }
    // The sheet flag also matters later: a sleeping object then does not clear the all-bodies flag
    // in UI_EXT__expand_reference_faces.
    if (sheets) data->flags[UI_EXT_FLAG_ALL_BODIES] = data->flags[UI_EXT_FLAG_SHEET_REFERENCES] = 1;
}

void load_options(UI_EXT_data_t* data, const P* parms) {
    UI_EXT_options_t& o = *data->options;
    const int n = parms->i_values.length;
    const int* values = elements<int>(parms->i_values);
    // A list of fewer than two values carries no options: the dialog keeps
    // its own rather than reading past the list.
    if (n >= 2) {
        // Value 1 is merge faces, 2 both sides and 4 the end lock; value 3 is read by
        // UI_EXT__load_feature to tell sheets from faces. A list of three sets the first two and
        // leaves the end lock as it is.
        o.merge_faces = values[1];
        o.both_sides = n > 2 ? values[2] : 0;
        if (n > 4) o.lock_ends = values[4];
    }
    // A law in slot 2 means the second side has its own length, so the laws must be loaded before
    // this runs.
    if (data->laws[2]) o.symmetry = UI_EXT_ASYMMETRIC;
    int type = 0;
    Norvik::EXP_expression* unused = nullptr;
    double start = 0, end = 0;
    // The law counts as dynamic only when it exists, can be read and is multi-segment; a failed
    // read falls back to general.
    const bool multi = data->laws[0] && MODL_law_read_pm_type(data->laws[0], &type, &unused, &start, &end) == 0 &&
                       type == MODL_LAW_TYPE_MULTI_SEGMENT;
    o.law_method = multi ? UI_EXT_LAW_DYNAMIC : UI_EXT_LAW_GENERAL;
}

void load_rebuild(UI_EXT_data_t* data, const P* parms) {
    if (parms->do_refit == nullptr) return;
    // A rebuild record that already exists is filled again instead of being replaced. If creating
    // or filling one fails, the dialog's rebuild options stay as they were.
    if (data->rebuild == nullptr && REBUILD_init_api_data(REBUILD_CREATE, &data->rebuild) != 0) return;
    if (MODL_refit_populate_parm(static_cast<const Norvik::MODL_refit_data_s*>(parms->do_refit), data->rebuild) != 0)
        return;
    UI_EXT_options_t& o = *data->options;
    o.rebuild_method = data->rebuild->rebuild_type[0];
    o.degree = data->rebuild->degree[0];
    o.max_degree = data->rebuild->max_degree[0];
    o.max_segments = data->rebuild->max_segments[0];
}

}  // namespace

int UI_EXT__ask_tolerances(UI_EXT_data_t* data, double tolerances[2]) {
    // Distance comes first, then angle in degrees. The texts are evaluated in the work part, so
    // they may be expressions. The first failure is reported and ends the loop, and the tolerances
    // must then not be used.
    const char* texts[2] = {data->options->distance_tolerance, data->options->angle_tolerance};
    for (int t = 0; t < 2; ++t)
        if (int rc = EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), texts[t], &tolerances[t]); rc != 0) {
            CMERR_print_error(rc);
            return rc;
        }
    return 0;
}

// Drops what was derived from the picks; the reference objects themselves stay, so the faces can
// be expanded from them again.
void UI_EXT__drop_formed_inputs(UI_EXT_data_t* data) {
    free_reference_faces(data);
    delete_sewn_body(data);
    free_base_curve(data);
}

int UI_EXT__is_helpdir_flipped(UI_EXT_data_t* data) {
    // The help object's reversal is not kept by this host's features: an
    // edited feature's help direction answers as a new one does.
    (void)data;
    return 0;
}

// Fills the record from the feature's parameters. The order matters: the laws are loaded before
// load_options reads them, and the references before the missing-face flag is tested.
int UI_EXT__load_feature(UI_EXT_data_t* data) {
    data->version_level = UI_EXT_VERSION_LEVEL;
    P* parms = parms_of(data);
    if (parms == nullptr) return UI_EXT_ERR_INPUTS;
    load_tolerances(data, parms);
    // These profiles still belong to the feature; the record borrows them and must not delete
    // them.
    data->base_profile = parms->control_curves.length > 0 ? elements<CM_profile*>(parms->control_curves)[0] : nullptr;
    data->spine_profile = parms->spine_curve;
    if (data->smart_mode) {
        logical same = true;
        // The flag is set only when the question is answered, and it is later passed on as the
        // building direction of the profile.
        if (data->base_profile && CMP_cm_profile_has_same_direction_as_sec(data->base_profile, &same) == 0)
            data->flags[UI_EXT_FLAG_BASE_SAME_DIRECTION] = same ? 1 : 0;
        same = true;
        if (data->spine_profile && CMP_cm_profile_has_same_direction_as_sec(data->spine_profile, &same) == 0)
            data->flags[UI_EXT_FLAG_SPINE_SAME_DIRECTION] = same ? 1 : 0;
    } else {
        for (CM_profile* profile : {data->base_profile, data->spine_profile}) {
            if (profile == nullptr) continue;
            tag_t lists[2] = {NULL_TAG, NULL_TAG};
            // The guard sits inside the loop, so each profile gets fresh lists and they are
            // released even when only the first could be created.
            brevel::ScopeExit drop_lists([&lists] {
                for (tag_t list : lists)
                    if (list != NULL_TAG) KI_delist(list);
            });
            if (KI_crlist(10001, &lists[0]) == 0 && KI_crlist(10001, &lists[1]) == 0)
                CMP_update_frec_profile(profile, data->feature, lists[0], lists[1]);
        }
    }
    // Slot 0 holds the length law, 1 the angle law and 2 the second length law. A slot without a
    // law is null, which other code tests for presence.
    data->laws[0] = SECSRF_has_a_radius_law(parms) ? parms->radius_law_parm : nullptr;
    data->laws[2] = SECSRF_has_rho_law(parms) ? parms->rho_law_parm : nullptr;
    data->laws[1] = SECSRF_has_an_angle_law(parms) ? parms->angle_law_parm : nullptr;
    const int n_values = parms->i_values.length;
    const int* values = elements<int>(parms->i_values);
    if (data->smart_mode)
        data->face_collector = parms->tangent_collectors_1.length > 0 ? elements<tag_t>(parms->tangent_collectors_1)[0]
                                                                       : NULL_TAG;
    else
        load_classic_references(data, parms, n_values > 3 && values[3] != 0);
    // Raised once after all references are read, however many are missing; loading then goes on
    // with those that were found.
    if (data->flags[UI_EXT_FLAG_MISSING_FACE]) UI_EXT__raise_message(13, MT_MESSAGE_INFORMATION);
    data->reference_direction = parms->smart_dir;
    // The method is not read from the option values: a stored direction means vector, none means
    // faces.
    data->options->reference_method =
        data->reference_direction != NULL_TAG ? UI_EXT_REFERENCE_VECTOR : UI_EXT_REFERENCE_FACES;
    load_options(data, parms);
    load_rebuild(data, parms);
    return 0;
}

void UI_EXT__expand_reference_faces(UI_EXT_data_t* data) {
    // Old results go first, so the early returns below leave an empty list rather than faces of
    // former picks.
    free_reference_faces(data);
    delete_sewn_body(data);
    data->flags[UI_EXT_FLAG_ALL_BODIES] = 1;
    std::vector<tag_t> faces;
    for (int r = 0; r < data->reference_object_count; ++r) {
        const tag_t object = data->reference_objects[r];
        // A sleeping object contributes no faces. Among plain face references it also means the
        // set is no longer made of bodies alone.
        if (RM_ask_sleep_state(object)) {
            if (!data->flags[UI_EXT_FLAG_SHEET_REFERENCES]) data->flags[UI_EXT_FLAG_ALL_BODIES] = 0;
            continue;
        }
        int type = 0, subtype = 0;
        RM_ask_entity_type_and_subtype(object, &type, &subtype);
        // Two sheets of 3 and 2 faces give five faces with the all-bodies flag still 1; adding a
        // single face makes six and clears it.
        if (type != kBodyType || subtype != 0) {
            faces.push_back(object);
            data->flags[UI_EXT_FLAG_ALL_BODIES] = 0;
            continue;
        }
        int n = 0;
        tag_t* kernel_faces = nullptr;
        brevel::ScopeExit free_faces([&kernel_faces] { JQ_MEMORY_free(kernel_faces); });
        if (JQ_BODY_ask_faces(ES_solid_ask_keldon_tag(object), &n, &kernel_faces) == 0)
            for (int f = 0; f < n; ++f) faces.push_back(QX_look_checking(kernel_faces[f]));
    }
    if (faces.empty()) return;
    // The list is copied into host memory because free_reference_faces releases it with SM_free.
    // The count is set last, so a failed allocation leaves a null list with count 0.
    data->reference_faces = static_cast<tag_t*>(SM_alloc(faces.size() * sizeof(tag_t)));
    if (data->reference_faces == nullptr) return;
    std::copy(faces.begin(), faces.end(), data->reference_faces);
    data->reference_face_count = static_cast<int>(faces.size());
}

int UI_EXT__create_om_profiles(UI_EXT_data_t* data) {
    // The record only forgets what it held: an edited feature keeps its
    // own profiles, and those built for a check are deleted by the check.
    data->base_profile = data->spine_profile = nullptr;
    const UI_SC_data_s& c = data->collector_data;
    if (data->smart_mode) {
        const double tolerances[2] = {c.distance_tolerance, c.angle_tolerance};
        SC_section* sections[2] = {data->base_section, data->spine_section};
        CM_profile** profiles[2] = {&data->base_profile, &data->spine_profile};
        for (int s = 0; s < 2; ++s) {
            // Passing no array asks for the count alone. A section without picks is skipped and
            // its profile stays null, which is how an absent spine is represented.
            int count = 0;
            UI_EXT__get_profile_entities(data, s, &count, nullptr);
            if (count == 0 || sections[s] == nullptr) continue;
            const int forward = data->flags[s == 0 ? UI_EXT_FLAG_BASE_SAME_DIRECTION : UI_EXT_FLAG_SPINE_SAME_DIRECTION];
            if (CMP_build_cm_profile_from_section_builde(sections[s]->askTag(), forward, 0, tolerances, 0, 1,
                                                         profiles[s]) != 0) {
                // If the spine fails after the base was built, the base is deleted too, so the
                // caller does not receive half a result.
                delete_profiles(data);
                return UI_EXT_ERR_PROFILES;
            }
        }
        return 0;
    }
    CMP_RT_string_s strings[2] = {};
    CMP_RT_s set{2, strings, 0, 0};
    if (int rc = CMP_RT_init(&set); rc != 0) return rc;
    double value = 0;
    // A text that cannot be evaluated falls back to the session's tolerance instead of stopping
    // the build.
    set.distance_tolerance = EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), data->options->distance_tolerance, &value) == 0
                                 ? value : srfc1.distance_tolerance;
    set.angle_tolerance = EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), data->options->angle_tolerance, &value) == 0
                              ? value : srfc1.angle_tolerance;
    int result = 0;
    // String 0 is the base curve and 1 the spine. An empty spine is passed on as an empty list,
    // while an empty base stops the loop.
    for (int s = 0; s < 2 && result == 0; ++s) {
        int count = 0;
        tag_t* entities = nullptr;
        UI_EXT__get_profile_entities(data, s, &count, &entities);
        // The host answers an empty list when it has no memory for one: a
        // base string without curves is no input, not a base to drop.
        result = s == 0 && count == 0 ? UI_EXT_ERR_PROFILES
                                      : CMP_RT_replace_rm_entities(&set, s, count, entities, data->feature);
        SM_free(entities);
    }
    if (result == 0) {
        CM_profile* profiles[2] = {nullptr, nullptr};
        // The record receives the profiles only after a successful conversion; otherwise both
        // fields keep the null set at the top.
        if (CMP_RT_to_om(&set, nullptr, data->feature, profiles) != 0)
            result = UI_EXT_ERR_PROFILES;
        else
            data->base_profile = profiles[0], data->spine_profile = profiles[1];
    }
    CMP_RT_free(&set);
    return result;
}

int UI_EXT__form_base_curve(UI_EXT_data_t* data, const double tolerances[2]) {
    if (UI_EXT__create_om_profiles(data) != 0) {
        CMERR_print_error(UI_EXT_ERR_PROFILES);
        return 0;
    }
    // The profiles are built for this check only, whatever way it ends.
    brevel::ScopeExit drop_profiles([data] { delete_profiles(data); });
    // Arrows and marks of the previous check are removed before the checks below draw new ones.
    DSS_TEMP_erase_temp_display(0);
    int result = check_spine(data, tolerances);
    if (result == 0) {
        QF_CURVE_struct_s* curve = data->base_profile ? curve_of_profile(data, data->base_profile, tolerances) : nullptr;
        if (curve == nullptr) {
            result = 6;
        } else {
            // The old curve is freed only once a new one exists, and it has to be in the record
            // before check_reference, which reads it there.
            free_base_curve(data);
            data->base_curve = curve;
            result = check_reference(data, tolerances);
        }
    }
    return result;
}

int UI_EXT__validate_entities(UI_EXT_data_t* data, int report, int keep) {
    // Lets callers ask often at little cost: unchanged inputs are not built and checked again.
    if (!data->inputs_changed) return 0;
    const UI_EXT_options_t& o = *data->options;
    int base = 0;
    UI_EXT__get_profile_entities(data, 0, &base, nullptr);
    const bool references = data->reference_object_count > 0;
    const bool direction = data->reference_direction != NULL_TAG;
    // A base curve and at least one kind of reference are both needed. Until then the result is 1
    // and the changed mark stays set, so the next call looks again.
    if (base == 0 || (!references && !direction)) {
        if (!references) free_reference_faces(data), delete_sewn_body(data);
        if (base == 0) free_base_curve(data);
        return 1;
    }
    // A stored direction alone is not enough; the vector method must be chosen as well. When the
    // chosen method has no matching input, nothing is checked and the mark stays set.
    const bool vector = direction && o.reference_method == UI_EXT_REFERENCE_VECTOR;
    if (vector) {
        free_reference_faces(data);
        delete_sewn_body(data);
    } else if (!(o.reference_method == UI_EXT_REFERENCE_FACES && references)) {
        return 0;
    }
    double tolerances[2];
    if (int rc = UI_EXT__ask_tolerances(data, tolerances); rc != 0) return rc;
    if (references && !vector) UI_EXT__expand_reference_faces(data);
    const int result = UI_EXT__form_base_curve(data, tolerances);
    // The faces and the base curve survive only when the caller wants them and the check passed;
    // otherwise they are dropped.
    if (!(keep && result == 0)) UI_EXT__drop_formed_inputs(data);
    if (result != 0 && report == 1) UI_EXT__raise_message(result, MT_MESSAGE_ERROR);
    // Cleared after a failed check as well, so the same message is not raised again until the
    // inputs are marked as changed; calls before that return 0 at once.
    data->inputs_changed = 0;
    return result;
}
