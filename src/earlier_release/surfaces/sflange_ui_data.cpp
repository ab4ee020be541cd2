// Silhouette Flange data: the settings' start values, the command record at
// every start and after every Apply, an edited feature read into the
// dialog, the host record filled from the dialog, the laws' tolerances and
// the readers of the expression texts.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "frame/fixed_text.h"
#include "earlier_release/surfaces/sflange_ui.h"
#include "frame/scope_guards.h"
#include "hxcore/om_attribute.h"
#include "hxcore/sm.h"
#include "hxeval/curve_enquiry.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/topology_refs.h"
#include "hxdialog/mt_multi_steps.h"
#include "hxentity/entity.h"
#include "hxentity/ki_copy.h"
#include "hxeval/evcrv.h"
#include "hxfeature/cmerr.h"
#include "hxsteps/sc_collector_use.h"
#include "hxfeature/cmp_profile.h"
#include "hxgeom/smart_direction.h"
#include "hxmath/math_records.h"
#include "hxmodelgeom/law.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxsteps/edited_list.h"

namespace {

// Holds the dialog's settings for the whole session and carries values between them, the data of
// one running command and the host's feature record. A start resets the command data from the
// settings' texts and, for an edit, reads the feature over both. Before the feature is made, the
// host record is filled again from the same data, so loading and filling have to mirror each other
// field by field. Pointers move between these holders without being copied in several places, and
// there the source is set to null or an ownership flag says who frees them.
struct SettingsState {
    SFLANGE_ui_settings_t settings{};
    bool first_run = true;
};
// The state is created on first use and is the same object for every caller, so settings survive
// from one command to the next.
SettingsState& state() {
    static SettingsState s;
    return s;
}

bool metric_part() { return PART_ask_units(CONTEXT_ask_work_part()) == 0; }

void format_into(char (&text)[SFLANGE_UI_TEXT_SIZE], double value) {
    char formatted[SFLANGE_UI_TEXT_SIZE] = {};
    EXP_format_value(value, formatted);
    std::snprintf(text, sizeof text, "%s", formatted);
}

// The text evaluated in the work part; -1 after printing the host's error.
double read_text(const char* text) {
    // Since -1 is the sign of failure, a text that really evaluates to -1 cannot be told apart
    // from a broken one. Callers that need a usable value test for 0 or more.
    double value = 0;
    if (const int code = EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), text, &value); code != 0) {
        CMERR_print_error(code);
        return -1;
    }
    return value;
}

// A host record text from a settings text: the record's buffer holds
// SFLANGE_TEXT_SIZE bytes, one fewer than the settings field; the fill
// refuses a text that does not fit before it copies any, so every copy is
// whole.
void copy_text(char* buffer, const char* text) {
    if (buffer == nullptr) return;
    brevel::copy_cut(buffer, SFLANGE_TEXT_SIZE, text);
}

// The step's selection-intent rules, none without a dialog.
std::vector<SC_rule_s> step_rules(SFLANGE_ui_data_t* data, int step) {
    std::vector<SC_rule_s> result;
    if (data->dialog == nullptr) return result;
    SEL_list_p list = MT_steps_ask_sel_list(data->dialog, step);
    int n = 0;
    SC_rule_s* rules = nullptr;
    // The rules are copied into the vector before the host's array is freed.
    if (list && UI_SC_ask_rules_from_selection_list(list, &n, &rules) == 0 && rules) result.assign(rules, rules + n);
    SM_free(rules);
    return result;
}

// The step's collector: the existing one takes the rules, or a new one of
// the work part is made from them.
tag_t collector_of_step(SFLANGE_ui_data_t* data, int step, tag_t existing) {
    const std::vector<SC_rule_s> rules = step_rules(data, step);
    // A step without rules keeps the collector it had. This preserves an edited feature's
    // collector when its selection list yields nothing.
    if (rules.empty()) return existing;
    if (existing != NULL_TAG) {
        // The collector is changed in place, so its tag stays the same for whatever already refers
        // to it.
        SC_collector_set_rules(existing, static_cast<int>(rules.size()), rules.data(), nullptr);
        return existing;
    }
    SC_collector* made = SC_collectorFactory::from_rules(CONTEXT_ask_work_part(), static_cast<int>(rules.size()), rules.data());
    return made ? made->askTag() : NULL_TAG;
}

// A host block of the faces' kernel tags; false when it cannot be had.
bool kernel_block(const tag_t* faces, int count, int* out_count, tag_t** out) {
    *out_count = 0;
    *out = nullptr;
    // No faces is a success with a null block and a count of 0. The count is set only after the
    // block has been filled, so a failed allocation never leaves a count without memory.
    if (count <= 0) return true;
    *out = static_cast<tag_t*>(SM_alloc(count * sizeof(tag_t)));
    if (*out == nullptr) return false;
    SFLANGE_ui_kernel_faces(faces, count, *out);
    *out_count = count;
    return true;
}

// Makes a separate record from the same points, which the caller owns. Null gives null.
QF_CURVE_struct_s* copy_curve(const QF_CURVE_struct_s* curve) {
    return curve ? QF_CURVE_create(curve->n_points, curve->points) : nullptr;
}

// Gap types: the parent's spine and silhouette curve become the defining
// curves, its side and radius the record's parent values.
void take_parent(SFLANGE_ui_data_t* data, SFLANGE_data_t* record) {
    if (data->parent_count < 1 || data->parents == nullptr) return;
    FEATURE_RECORD_p_t parent = FREC_ask_frec_of_tag(data->parents[0]);
    // The parent is entered before its record is read, so the link stays even when the reading
    // below fails.
    record->parent_flange = parent;
    SFLANGE_data_t* read = nullptr;
    // The guard releases the parent's record on every return. Anything the new record is to keep
    // must be detached from it first.
    brevel::ScopeExit free_read([&read] { SFLANGE_init_api_data(1, &read); });
    int error = 0;
    if (parent == nullptr || SFLANGE_populate_parms(parent, 2, &read, &error) != 0 || error != 0 || read == nullptr)
        return;
    if (read->spine) {
        // The record may already hold a curve sampled from the base curve. It is freed before the
        // parent's spine takes its place.
        if (record->first_curve) QF_CURVE_free(record->first_curve);
        record->first_curve = read->spine;
        // Setting the source to null hands the curve over. Otherwise the guard would release a
        // curve that the new record still uses.
        read->spine = nullptr;
        record->curve_count = 1;
    }
    if (read->silhouette_curve) {
        record->second_curve = read->silhouette_curve;
        read->silhouette_curve = nullptr;
        record->curve_count = 2;
    }
    record->parent_radius = read->radius;
    std::copy(read->view_direction, read->view_direction + 3, record->parent_view_direction);
    record->parent_flip_direction = read->flip_direction;
    record->parent_flip_side = read->flip_side;
    record->parent_direction_method = read->direction_method;
    record->parent_view_side = read->view_side;
    record->parent_radius_law = read->radius_law;
    record->parent_radius_runtime_law = read->radius_runtime_law;
    // A second copy of the first curve is made, so the two fields do not share one allocation.
    record->first_curve_copy = copy_curve(record->first_curve);
}

// The host tags of kept kernel faces, when no collector names them; a face
// without a host tag is kept as 0 and found lost when the dialog comes up.
void take_kept_faces(const tag_t* kernel, int count, tag_t collector, tag_t** faces, int* face_count) {
    *faces = nullptr;
    *face_count = 0;
    // A collector already names the faces, so nothing is taken over when there is one, and the
    // outputs stay null and 0.
    if (collector != NULL_TAG || kernel == nullptr || count <= 0) return;
    *faces = static_cast<tag_t*>(SM_alloc(count * sizeof(tag_t)));
    if (*faces == nullptr) return;
    for (int i = 0; i < count; ++i) (*faces)[i] = QX_look_checking(kernel[i]);
    *face_count = count;
}

}  // namespace

SFLANGE_ui_settings_t& SFLANGE_ui_settings() { return state().settings; }

// Fills a point and a tangent of unit length at a share of the parameter range, 0 for the start
// and 1 for the end. A null curve returns false, so callers need no test of their own.
bool SFLANGE_ui_base_curve_at(const QF_CURVE_struct_s* evaluator, double share, double out[6]) {
    // The base curve is the profile's evaluator, or, loaded from a feature,
    // the curve record the host kept.
    void* e = const_cast<QF_CURVE_struct_s*>(evaluator);
    double range[2];
    if (e == nullptr) return false;
    if (evcrvp(e, range) == 0) {
        if (evcrve(e, range[0] + share * (range[1] - range[0]), 1, out) != 0) return false;
    } else if (evcrvp(evaluator, range) != 0 || evcrve(evaluator, range[0] + share * (range[1] - range[0]), 1, out) != 0) {
        return false;
    }
    const double l = std::sqrt(out[3] * out[3] + out[4] * out[4] + out[5] * out[5]);
    // A tangent of zero length is left as it is, and the call still returns true.
    if (l > 0) out[3] /= l, out[4] /= l, out[5] /= l;
    return true;
}

// Samples the curve at 33 points in 32 equal parameter steps: index 0 is the start, 16 the middle
// with share 0.5, and 32 the end. One failed evaluation gives null rather than a partial curve.
// The caller owns the result.
QF_CURVE_struct_s* SFLANGE_ui_points_of(const QF_CURVE_struct_s* evaluator) {
    constexpr int kPoints = 33;
    double points[kPoints][3];
    for (int i = 0; i < kPoints; ++i) {
        double at[6];
        if (!SFLANGE_ui_base_curve_at(evaluator, static_cast<double>(i) / (kPoints - 1), at)) return nullptr;
        std::copy(at, at + 3, points[i]);
    }
    return QF_CURVE_create(kPoints, points);
}
bool SFLANGE_ui_first_run() { return state().first_run; }

// Gives the flange length entered in the host record, 20 in a metric part and 1 otherwise.
double SFLANGE_ui_constant_length() { return metric_part() ? 20.0 : 1.0; }

// The output must have room for count tags. The order is kept, so an index into one list is valid
// for the other.
void SFLANGE_ui_kernel_faces(const tag_t* faces, int count, tag_t* kernel) {
    for (int i = 0; i < count; ++i) kernel[i] = ES_solid_ask_keldon_tag(faces[i]);
}

void SFLANGE_ui_set_defaults() {
    SFLANGE_ui_settings_t& s = state().settings;
    // All fields are reset first, so a setting not named below falls back to its initial value and
    // not to the one last used.
    s = SFLANGE_ui_settings_t{};
    s.flange_type = SFLANGE_BASIC;
    s.direction_method = SFLANGE_NORMAL_DRAFT;
    // The start size follows the units of the work part and serves both the radius and the gap. It
    // is written as text because the texts are what the command data is read from.
    const double size = metric_part() ? 5.0 : 0.25;
    format_into(s.radius_text, size);
    format_into(s.gap_text, size);
    s.base_continuity = 1;
    format_into(s.distance_tolerance_text, srfc1.distance_tolerance);
    format_into(s.angle_tolerance_text, srfc1.angle_tolerance);
    s.extend_flange = 1;
    s.show_preview = 1;
    s.curve_rule = 4;
    s.face_rule = 4;
    // Nothing sets this back, so SFLANGE_ui_first_run answers false for the rest of the session.
    state().first_run = false;
}

// Returns the label of the first text that does not fit the host record, in the order listed, or
// null when all fit. The labels are string literals, so the pointer stays valid after the return.
const char* SFLANGE_ui_overlong_text(const SFLANGE_ui_settings_t& s) {
    const std::pair<const char*, const char*> texts[] = {{"Radius", s.radius_text},
                                                         {"Gap", s.gap_text},
                                                         {"Distance Tolerance", s.distance_tolerance_text},
                                                         {"Angle Tolerance", s.angle_tolerance_text}};
    for (const auto& [label, text] : texts)
        if (!brevel::text_fits(text, SFLANGE_TEXT_SIZE)) return label;
    return nullptr;
}

bool SFLANGE_ui_texts_fit(SFLANGE_ui_data_t* data) {
    const char* label = SFLANGE_ui_overlong_text(*data->settings);
    if (label == nullptr) return true;
    char line[128];
    // One byte of the record's buffer is needed for the terminator, so the limit shown is one less
    // than its size.
    std::snprintf(line, sizeof line, "The %s text is too long: at most %d characters are taken.", label,
                  SFLANGE_TEXT_SIZE - 1);
    const char* lines[2] = {line, ""};
    SFLANGE_ui_show_message_box(lines, 1, "Create Silhouette Flange", 0);
    return false;
}

double SFLANGE_ui_read_radius(const SFLANGE_ui_data_t* data) { return read_text(data->settings->radius_text); }
double SFLANGE_ui_read_gap(const SFLANGE_ui_data_t* data) { return read_text(data->settings->gap_text); }
double SFLANGE_ui_read_distance_tolerance(const SFLANGE_ui_data_t* data) {
    return read_text(data->settings->distance_tolerance_text);
}
double SFLANGE_ui_read_angle_tolerance(const SFLANGE_ui_data_t* data) {
    return read_text(data->settings->angle_tolerance_text);
}

// Expects settings, is_edit and, for an edit, the feature to be set already. Pointers are
// overwritten without being freed, so whatever an earlier run held has to be released before this
// call.
int SFLANGE_ui_init_data(SFLANGE_ui_data_t* data) {
    // What a start that fails half way holds is cleaned up like a whole one.
    data->cleaned_up = 0;
    data->direction_sign = data->side_sign = 1;
    data->data_version = SFLANGE_UI_DATA_VERSION;
    data->step = SFLANGE_STEP_BASE_CURVE;
    data->direction = NULL_TAG;
    // An unreadable text leaves -1 in the radius or the gap. A radius of -1 is then caught by the
    // step validation as smaller than the distance tolerance.
    data->radius = SFLANGE_ui_read_radius(data);
    data->gap = SFLANGE_ui_read_gap(data);
    // The session's tolerances are entered first and replaced only when the text gives 0 or more,
    // so an unreadable text never puts -1 into a tolerance.
    data->distance_tolerance = srfc1.distance_tolerance;
    data->angle_tolerance = srfc1.angle_tolerance;
    if (const double d = SFLANGE_ui_read_distance_tolerance(data); d >= 0) data->distance_tolerance = d;
    if (const double a = SFLANGE_ui_read_angle_tolerance(data); a >= 0) data->angle_tolerance = a;
    data->chaining_tolerance = data->distance_tolerance;

    data->section = nullptr;
    data->profile = nullptr;
    data->section_curve_count = 0;
    data->base_curve = nullptr;
    data->parents = nullptr;
    data->parent_count = 0;
    data->parents_owned = 0;
    data->base_collector = data->reference_collector = NULL_TAG;
    data->base_faces = data->reference_faces = nullptr;
    data->base_face_count = data->reference_face_count = 0;
    data->length_law = data->angle_law = data->radius_law = nullptr;
    data->laws_owned = 0;
    data->length_runtime_law = data->angle_runtime_law = data->radius_runtime_law = 0;
    data->selection_changed = 0;
    data->nearest_face = 0;
    std::fill(data->curve_midpoint, data->curve_midpoint + 3, 0.0);
    data->lost_face = 0;

    SFLANGE_ui_prepare_clients(data);

    data->radius_mode = data->recompute = data->radius_client_used = 0;
    data->length_angle_ready = data->radius_ready = data->length_angle_refresh = data->radius_refresh = 0;
    data->curve_ok = data->base_faces_ok = data->parent_ok = data->inputs_complete = 0;
    // Starts as accepted, unlike the other flags, because there are no reference faces yet. The
    // direction step clears it when a new selection has to be tested.
    data->reference_faces_ok = 1;
    data->blocking_message = 0;
    data->trim_previews = nullptr;
    data->trim_preview_count = 0;
    data->sewn_sheet = NULL_TAG;
    data->spine = nullptr;
    data->centre_line_curve = data->silhouette_curve = NULL_TAG;
    data->api_data = nullptr;
    data->pipe_surface = data->flange_surface = nullptr;
    data->pipe_surface_header = data->flange_surface_header = nullptr;
    data->pipe_preview = data->flange_preview = data->flange_preview_sheet = NULL_TAG;
    data->preview_face = data->touch_edge = NULL_TAG;
    data->blanked_feature_body = NULL_TAG;
    EDITED_LIST_refresh(0);
    EDITED_LIST_refresh(1);

    // Loading comes after all the resets because it fills many of the same fields, which would
    // otherwise be wiped again.
    if (data->is_edit) {
        if (const int code = SFLANGE_ui_load_feature(data); code != 0) {
            SFLANGE_ui_raise_message(data, code, 0);
            return code;
        }
    }
    if (data->section) {
        int n = 0;
        tag_t* entities = nullptr;
        int* senses = nullptr;
        // Only the number of curves is wanted. The two arrays that come with it are freed at once.
        if (SC_section_ask_entities(data->section, &n, &entities, &senses) == 0) data->section_curve_count = n;
        SM_free(entities);
        SM_free(senses);
    }
    data->cleaned_up = data->flange_preview_blanked = data->pipe_preview_blanked = 0;
    return 0;
}

int SFLANGE_ui_load_feature(SFLANGE_ui_data_t* data) {
    SFLANGE_ui_settings_t& s = *data->settings;
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(data->feature);
    // A feature whose trim attribute is set is refused with code 13, but only while
    // CM_ask_redef_frec returns null. An attribute that cannot be read does not block the edit.
    if (CM_ask_redef_frec() == nullptr && parms != nullptr) {
        int trimmed = 0;
        if (OM_ask_int(parms, ATT_trim__SFLANGE9278, &trimmed) == 0 && trimmed) return 13;
    }
    SFLANGE_data_t* record = nullptr;
    int error = 0;
    SFLANGE_populate_parms(data->feature, 1, &record, &error);
    // The record goes whatever happens while it is read.
    brevel::ScopeExit free_record([&record] { SFLANGE_init_api_data(1, &record); });
    if (error != 0 || record == nullptr) return SFLANGE_ui_map_load_error(error != 0 ? error : SFLANGE_ERR_NOT_A_FLANGE);
    // Texts and values are both taken over. The text keeps the expression the user typed, while
    // the number is what the checks compute with.
    std::snprintf(s.distance_tolerance_text, sizeof s.distance_tolerance_text, "%s", record->distance_tol_text);
    std::snprintf(s.angle_tolerance_text, sizeof s.angle_tolerance_text, "%s", record->angle_tol_text);
    std::snprintf(s.radius_text, sizeof s.radius_text, "%s", record->radius_text);
    std::snprintf(s.gap_text, sizeof s.gap_text, "%s", record->gap_text);
    data->distance_tolerance = data->chaining_tolerance = record->distance_tol;
    data->angle_tolerance = record->angle_tol;
    data->radius = record->radius;
    data->gap = record->gap;

    // The profile is the one stored in the feature, not a copy. That is why rebuilding the base
    // curve compares pointers before it deletes a profile.
    data->profile = record->profiles ? record->profiles[0] : nullptr;
    data->section = data->profile ? CMP_ask_section_builder_of_profile(data->profile) : nullptr;

    // The laws still belong to the feature. laws_owned stays 0 from the start, so
    // SFLANGE_ui_free_laws drops these pointers without freeing them.
    data->length_law = record->length_law;
    data->angle_law = record->angle_law;
    data->radius_law = record->radius_law;
    data->length_runtime_law = record->length_runtime_law;
    data->angle_runtime_law = record->angle_runtime_law;
    data->radius_runtime_law = record->radius_runtime_law;
    // The faces come from the collectors when the dialog comes up; a
    // feature kept without one gives its kept faces.
    take_kept_faces(record->base_faces, record->base_face_count, record->base_collector, &data->base_faces,
                    &data->base_face_count);
    take_kept_faces(record->ref_faces, record->ref_face_count, record->ref_collector, &data->reference_faces,
                    &data->reference_face_count);
    data->base_collector = record->base_collector;
    data->reference_collector = record->ref_collector;
    data->direction = record->ref_direction_object;

    s.merge_faces = record->merge_faces;
    s.trim_base_faces = record->trim_base_faces;
    s.extend_flange = record->extend_flange;
    s.output = record->output;
    s.direction_method = record->direction_method;
    s.flange_type = record->flange_type;
    s.base_continuity = record->base_continuity;
    // The value and its slider are set together so that both controls show the same lead-in.
    s.base_lead_in = s.base_lead_in_slider = record->base_lead_in;
    s.flange_continuity = record->flange_continuity;
    s.flange_lead_in = s.flange_lead_in_slider = record->flange_lead_in;

    data->base_curve = record->first_curve;
    // The curve now belongs to the command data. Without this line the guard would release it
    // along with the record.
    record->first_curve = nullptr;
    // A flip flag becomes a sign: set gives -1, clear gives 1. SFLANGE_ui_fill_api_data turns -1
    // back into a set flag.
    data->direction_sign = record->flip_direction ? -1 : 1;
    data->side_sign = record->flip_side ? -1 : 1;

    if (s.flange_type != SFLANGE_BASIC && record->parent_flange != nullptr) {
        // The single parent tag needs an array of its own, and parents_owned records that it was
        // allocated here. If the allocation fails, the parent count stays 0 and the step
        // validation asks for a parent with code 6.
        data->parents = static_cast<tag_t*>(SM_alloc(sizeof(tag_t)));
        if (data->parents) {
            data->parents[0] = record->parent_flange->Tag();
            data->parent_count = 1;
            data->parents_owned = 1;
        }
    }
    return 0;
}

int SFLANGE_ui_fill_api_data(SFLANGE_ui_data_t* data) {
    // Checked before anything is made or replaced.
    if (SFLANGE_ui_overlong_text(*data->settings) != nullptr) return SFLANGE_UI_ERR_TEXT_TOO_LONG;
    const SFLANGE_ui_settings_t& s = *data->settings;
    // These come from the command data on the first fill. On later fills the previous record's
    // laws replace them, since that record may hold newer ones.
    Norvik::MODL_law* laws[3] = {data->length_law, data->angle_law, data->radius_law};
    int runtime[4] = {data->length_runtime_law, data->angle_runtime_law, data->radius_runtime_law, 0};
    bool keep_parent_runtime = false;
    // The fresh record is had before the old one goes: when it cannot be,
    // the old record (and the runtime laws it holds) stays as it was.
    SFLANGE_data_t* fresh = nullptr;
    if (const int code = SFLANGE_init_api_data(0, &fresh); code != 0 || fresh == nullptr) return code ? code : 1;
    if (data->api_data) {
        SFLANGE_data_t* old = data->api_data;
        laws[0] = old->length_law, laws[1] = old->angle_law, laws[2] = old->radius_law;
        runtime[0] = old->length_runtime_law, runtime[1] = old->angle_runtime_law;
        runtime[2] = old->radius_runtime_law, runtime[3] = old->parent_radius_runtime_law;
        keep_parent_runtime = true;
        // The old record is released only after its laws have been read into the local arrays.
        SFLANGE_init_api_data(1, &data->api_data);
    }
    // From here on a failing return leaves the partly filled record in the command data, where it
    // can still be found and released.
    data->api_data = fresh;
    SFLANGE_data_t* r = data->api_data;
    r->length_law = laws[0], r->angle_law = laws[1], r->radius_law = laws[2];
    r->length_runtime_law = runtime[0], r->angle_runtime_law = runtime[1], r->radius_runtime_law = runtime[2];
    // Set only when an earlier record supplied a value. For gap types take_parent runs later, and
    // a parent that can be read overrides it.
    if (keep_parent_runtime) r->parent_radius_runtime_law = runtime[3];

    r->flange_type = s.flange_type;
    r->curve_count = 1;
    // Two slots are needed, one for the profile and one for the null that ends the list.
    if (r->profiles == nullptr) r->profiles = static_cast<CM_profile**>(SM_calloc(2, sizeof(CM_profile*)));
    if (r->profiles == nullptr) return SFLANGE_ERR_NO_MEMORY;
    {
        r->profiles[0] = data->profile;
        r->profiles[1] = nullptr;
    }
    // The record gets a sampled curve of its own, so the evaluator stays with the command data and
    // the two can be freed separately.
    r->first_curve = data->base_curve ? SFLANGE_ui_points_of(data->base_curve) : nullptr;
    r->parent_flange = nullptr;
    // Has to follow the line that sets the first curve, because the parent's spine replaces that
    // curve.
    if (s.flange_type != SFLANGE_BASIC) take_parent(data, r);

    if (!kernel_block(data->base_faces, data->base_face_count, &r->base_face_count, &r->base_faces)) return SFLANGE_ERR_NO_MEMORY;
    r->sewn_sheet = NULL_TAG;
    // The record gets its own copy of the sheet, since sewing again deletes the one in the command
    // data.
    if (data->sewn_sheet != NULL_TAG) KI_copyen(data->sewn_sheet, &r->sewn_sheet);
    data->base_collector = collector_of_step(data, SFLANGE_STEP_BASE_FACES, data->base_collector);
    r->base_collector = data->base_collector;
    // Reference faces are passed on only when the direction comes from face normals. With another
    // method the record gets none, even if some are still selected.
    if (s.direction_method == SFLANGE_FACE_NORMAL && data->reference_face_count > 0) {
        if (!kernel_block(data->reference_faces, data->reference_face_count, &r->ref_face_count, &r->ref_faces))
            return SFLANGE_ERR_NO_MEMORY;
    } else {
        r->ref_face_count = 0;
        r->ref_faces = nullptr;
    }
    data->reference_collector = collector_of_step(data, SFLANGE_STEP_DIRECTION, data->reference_collector);
    r->ref_collector = data->reference_collector;

    r->direction_method = s.direction_method;
    r->ref_direction_object = data->direction;
    const double none[3] = {0, 0, -1};
    std::copy(none, none + 3, r->ref_direction);
    // The vector starts as (0,0,-1). A failed query may have written part of it, so the start
    // value is copied in again.
    if (data->direction != NULL_TAG && DIRR_ask_direction(data->direction, r->ref_direction) != 0)
        std::copy(none, none + 3, r->ref_direction);

    r->radius = data->radius;
    copy_text(r->radius_text, s.radius_text);
    r->gap = data->gap;
    copy_text(r->gap_text, s.gap_text);
    // Length and angle get fixed start values here, 20 or 1 by the part's units and 0.
    r->flange_length = SFLANGE_ui_constant_length();
    r->flange_angle = 0.0;
    r->flip_direction = data->direction_sign == -1;
    r->flip_side = data->side_sign == -1;
    copy_text(r->distance_tol_text, s.distance_tolerance_text);
    copy_text(r->angle_tol_text, s.angle_tolerance_text);
    r->distance_tol = data->distance_tolerance;
    r->angle_tol = data->angle_tolerance;

    r->output = s.output;
    r->merge_faces = s.merge_faces;
    r->trim_base_faces = s.trim_base_faces;
    r->extend_flange = s.extend_flange;
    r->cleared_1 = r->cleared_2 = 0;
    r->base_continuity = s.base_continuity;
    r->flange_continuity = s.flange_continuity;
    r->base_lead_in = s.base_lead_in;
    r->flange_lead_in = s.flange_lead_in;
    r->data_version = SFLANGE_UI_DATA_VERSION;
    return 0;
}

void SFLANGE_ui_set_law_tolerances(SFLANGE_ui_data_t* data) {
    // The order is distance, angle, distance, distance: tolerances of 0.01 and 0.5 give 0.01, 0.5,
    // 0.01, 0.01. The same four values go to all three laws, and a missing law is skipped.
    const double tolerances[4] = {data->distance_tolerance, data->angle_tolerance, data->distance_tolerance,
                                  data->distance_tolerance};
    for (Norvik::MODL_law* law : {data->radius_law, data->length_law, data->angle_law})
        if (law) OM_set_reals(law, Norvik::MODL_law::tolAttId, 4, tolerances);
}

void SFLANGE_ui_free_laws(SFLANGE_ui_data_t* data) {
    // The loop runs over the addresses of the three fields, so setting a pointer to null changes
    // the command data itself and a second call finds nothing to free.
    for (Norvik::MODL_law** law : {&data->length_law, &data->angle_law, &data->radius_law}) {
        // Laws of a new flange are freed here. Those of an edited feature are freed only when
        // laws_owned says that the command made them, because otherwise the feature still uses
        // them.
        if ((!data->is_edit || data->laws_owned) && *law) MODL_law_pm_free(*law);
        *law = nullptr;
    }
    data->laws_owned = 0;
}
