// Match Edge's computation: the match data filled from the options, the
// edit edge and the targets (or read back from an edited feature), the
// degree and patch limits, the matched surface with its deviations, and OK
// and Apply turning it into a feature, the face's new geometry or a new body.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <initializer_list>
#include <vector>

#include "earlier_release/freeform/medge_ui.h"
#include "frame/modifysrf_ui.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdefaults/cd.h"
#include "hxentity/entity.h"
#include "hxeval/evcrv.h"
#include "hxeval/evsrf.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/frec.h"
#include "hxgeom/dplane_geometry.h"
#include "hxgeom/smart_direction.h"
#include "hxmath/math_records.h"
#include "hxmath/toler.h"
#include "hxmath/wcs.h"
#include "hxmessages/messages.h"
#include "hxmodel/brep_frec.h"
#include "hxmodel/edge_deviation.h"
#include "hxmodel/ffu_geometry.h"
#include "hxmodel/matchedge.h"
#include "hxmodel/modifysrf.h"
#include "hxmodelgeom/cos_curve.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxundo/undo.h"

namespace {

constexpr const char* kTitle = "Match Edge";
constexpr const char* kSource = "brevel/no/ind/medge_ui";
constexpr int kComputationLine = 3526;
constexpr const char* kCreationMark = "MEDGE Create Frec";
constexpr int kProfileCheck = 11;
constexpr double kDegreesToRadians = 3.14159265358979323846 / 180.0;

// The array behind the initializer list lives only as long as the call, so the lines are good for
// showing at once and not for keeping.
void message(int type, const char* title, std::initializer_list<const char*> lines) {
    MEDGE_UI_display_msg(type, title, lines.begin(), static_cast<int>(lines.size()));
}

// The kernel faces of a host edge's kernel edge (empty when not known).
std::vector<tag_t> kernel_faces_of_edge(tag_t edge) {
    // The kernel allocates the array, so it is copied and returned with JQ_MEMORY_free and not
    // SM_free. Callers read an empty result as "not known", since a failed query and an edge
    // without faces look alike.
    int count = 0;
    tag_t* faces = nullptr;
    if (JQ_EDGE_ask_faces(ES_solid_ask_keldon_tag(edge), &count, &faces) != 0) return {};
    std::vector<tag_t> out(faces, faces + std::max(count, 0));
    JQ_MEMORY_free(faces);
    return out;
}

// Host blocks of the target faces and their kernel faces.
void set_target_faces(MATCH_E_data_t* m, const std::vector<tag_t>& faces) {
    // The old blocks are released and the count set to 0 before anything is allocated, so the
    // match data never pair a count with freed pointers. If either allocation fails both are
    // dropped and the result is the same as for an empty list. Afterwards entry i of the two
    // arrays describes the same face.
    SM_free(m->target_faces);
    SM_free(m->target_kernel_faces);
    m->target_faces = m->target_kernel_faces = nullptr;
    m->target_face_count = 0;
    if (faces.empty()) return;
    const std::size_t bytes = faces.size() * sizeof(tag_t);
    auto* host = static_cast<tag_t*>(SM_alloc(bytes));
    auto* kernel = static_cast<tag_t*>(SM_alloc(bytes));
    if (host == nullptr || kernel == nullptr) {
        SM_free(host);
        SM_free(kernel);
        return;
    }
    for (std::size_t i = 0; i < faces.size(); ++i) {
        host[i] = faces[i];
        kernel[i] = ES_solid_ask_keldon_tag(faces[i]);
    }
    m->target_faces = host;
    m->target_kernel_faces = kernel;
    m->target_face_count = static_cast<int>(faces.size());
}

// The targets as one string of a stored profile, checked by the host.
int make_target_profile(MEDGE_UI_data_t* d, CM_profile** profile) {
    *profile = nullptr;
    // From here each step runs only while error is still 0, and the two guards free the string
    // list and the editable profile on every way out. The caller receives only the stored profile
    // made from them.
    CMP_STRING_s strings;
    CMP_init_string_list(&strings);
    brevel::ScopeExit free_strings([&strings] { CMP_free_string_list(&strings); });
    const int count = static_cast<int>(d->targets.size());
    // All targets go in as a single string: one count, equal to the number of targets. The
    // validation then has to find them joined end to end within the distance and angular
    // tolerances.
    int error = CMP_create_string_list(1, &count, d->targets.data(), nullptr, &strings);
    CMP_profile_s editable{};
    if (error == 0) error = CMP_create_cmp_profile(&editable);
    brevel::ScopeExit free_editable([&editable] { CMP_free_cmp_profile(&editable); });
    const double tolerances[3] = {MODL_ask_distance_tol(), MODL_ask_angular_tol(), 0.0};
    if (error == 0) CMP_validate_strings(kProfileCheck, nullptr, 0, 0, 0, &strings, tolerances, &editable, &error);
    if (error == 0) *profile = CMP_set_cm_from_cmp(&editable, 0, 0, nullptr, tolerances[0], 1);
    if (error == 0 && *profile != nullptr) return 0;
    // This message appears regardless of the show_messages flag held by load_curve_targets, so a
    // caller need not report the failure again.
    message(MT_MESSAGE_ERROR, kTitle,
            {"Unable to create a single curve from the target objects.",
             "Gaps may be present in the string of target objects."});
    return 1;
}

// One evaluator curve through the profile's curves, tangent-continuous.
int make_target_curve(const CM_profile* profile, QF_CURVE_struct_s** curve) {
    *curve = nullptr;
    // The profile gives one evaluator curve per piece. The pieces are only raw material: the
    // joined curve is built from them and the guard frees both the pieces and their array, even
    // when a check fails.
    int n = 0;
    QF_CURVE_struct_s** parts = nullptr;
    if (SKIN_assign_skin_profile(profile, &n, &parts) != 0) return MEDGE_ERR_PROFILE_CURVE;
    brevel::ScopeExit free_parts([&] {
        for (int i = 0; i < n; ++i) QF_CURVE_free(parts[i]);
        SM_free(parts);
    });
    QF_CURVE_struct_s* joined = nullptr;
    // The joined curve is ours until it is handed out, whichever way the
    // checks end.
    brevel::ScopeExit free_joined([&joined] {
        if (joined != nullptr) evcrvf(joined);
    });
    if (convert_profile_2_cv(n, parts, MODL_ask_distance_tol(), &joined) != 0 || joined == nullptr)
        return MEDGE_ERR_PROFILE_CURVE;
    // Only an answer of 0 is a break: the service answers -1 for a curve it
    // did not open itself, which says nothing of its tangents.
    if (ev_crv_is_g1_continous(joined, MODL_ask_angular_tol() * kDegreesToRadians) == 0)
        return MEDGE_ERR_NOT_TANGENT;
    *curve = joined;
    // Clearing the local pointer hands ownership to the caller, because free_joined releases
    // whatever it still finds there.
    joined = nullptr;
    return 0;
}

// The pointer is cleared in the match data first, so nothing there refers to a deleted profile. A
// profile read from the edited feature is recognised by comparing it with d->loaded_profile and is
// left alone, since the feature still uses it.
void drop_target_profile(MEDGE_UI_data_t* d) {
    MATCH_E_data_t* m = d->match_data;
    if (m == nullptr || m->target_profile == nullptr) return;
    CM_profile* profile = m->target_profile;
    m->target_profile = nullptr;
    if (profile != d->loaded_profile) CMP_delete_profile(1, nullptr, profile);
}

// Returns nonzero on failure and stores profile and curve in the match data only once both exist.
// The local profile is set to null at the moment it is handed over, which keeps the guard from
// deleting it.
int load_curve_targets(MEDGE_UI_data_t* d, bool show_messages) {
    MATCH_E_data_t* m = d->match_data;
    CM_profile* profile = nullptr;
    if (make_target_profile(d, &profile) != 0) return 1;
    // The profile is ours until the match data take it.
    brevel::ScopeExit delete_profile([&profile] {
        if (profile != nullptr) CMP_delete_profile(1, nullptr, profile);
    });
    QF_CURVE_struct_s* curve = nullptr;
    if (make_target_curve(profile, &curve) != 0) {
        if (show_messages) message(MT_MESSAGE_ERROR, kTitle, {"Unable to create a smooth curve from target objects."});
        return 1;
    }
    m->target_profile = profile;
    profile = nullptr;
    m->target_curve = curve;
    m->target_orientation = 0;
    if (m->method == MEDGE_EDGE_TO_EDGE) {
        // The target faces are recorded only if every target is an edge with exactly one kernel
        // face. If one of three edges borders two faces, there is no telling which is meant and
        // none of the three faces is stored; the curve alone then describes the target.
        bool single_faces = !d->targets.empty();
        std::vector<tag_t> faces;
        for (tag_t target : d->targets) {
            const std::vector<tag_t> kernel = kernel_faces_of_edge(target);
            if (!MEDGE_UI_is_edge(target) || kernel.size() != 1) single_faces = false;
            else faces.push_back(qxlook(kernel[0]));
        }
        if (single_faces) set_target_faces(m, faces);
        // Set only when there is exactly one target; a chain of edges has no single object to
        // name.
        m->single_target = d->targets.size() == 1 ? d->targets[0] : NULL_TAG;
        m->target_kind = EDGE_TARGET_CURVES;
    } else if (const tag_t base = MEDGE_UI_curve_on_surface_face(d); base != NULL_TAG) {
        set_target_faces(m, {base});
        m->target_kind = EDGE_TARGET_CURVES;
    }
    return 0;
}

// Runs on every load, also when the targets are unchanged, so the match data follow the dialog
// without the target curve being rebuilt. What is not assigned here, such as the dragged start and
// end parameters, survives from one preview to the next.
void load_options(MEDGE_UI_data_t* d) {
    MATCH_E_data_t* m = d->match_data;
    const MEDGE_UI_options_t& o = *d->options;
    m->distance_tolerance = MODL_ask_distance_tol();
    m->angle_tolerance = MODL_ask_angular_tol();
    m->method = o.method;
    m->g0 = o.g0, m->g1 = o.g1, m->g2 = o.g2, m->g3 = o.g3;
    m->start_constraint = o.start_constraint, m->start_lock = o.start_lock;
    m->end_constraint = o.end_constraint, m->end_lock = o.end_lock;
    m->opposite = o.opposite;
    m->move_poles = o.move_poles;
    m->pole_direction = d->pole_direction;
    // The point and vector are refreshed only while a direction exists; otherwise the former
    // values stay in the match data beside a null tag.
    if (d->pole_direction != NULL_TAG) {
        DIRR_ask_point(d->pole_direction, m->pole_direction_point);
        DIRR_ask_direction(d->pole_direction, m->pole_direction_vector);
    }
    m->exact = o.exact;
    m->edge_degree = o.edge_degree, m->depth_degree = o.depth_degree;
    m->edge_patches = o.edge_patches, m->depth_patches = o.depth_patches;
    // Dropped before each computation, so a side found for earlier options cannot linger. While it
    // is 0 MEDGE_UI_change_handle_display shows no depth handle.
    m->target_side = 0;
    m->surface_version = MEDGE_SURFACE_VERSION;
    // Switching End to End off after a whole-curve match takes the target's
    // natural portion.
    if (m->end_to_end && !o.end_to_end && m->start_parameter == 0.0 && m->end_parameter == 1.0) {
        m->start_parameter = std::min(m->natural_start, m->natural_end);
        m->end_parameter = std::max(m->natural_start, m->natural_end);
    }
    m->end_to_end = o.end_to_end;
    m->range = o.range, m->depth = o.depth, m->skew = o.skew;
    m->edge_side = d->edge_side;
    m->edit_edge = d->edit_edge;
    m->edge_info = d->edge_info;
    m->parent_face = d->parent_face;
    m->parent_kernel_face = d->parent_kernel_face;
    // The surface is shared, not copied. It belongs to the command, and MEDGE_UI_load_match_data
    // takes the pointer out again before the match data are initialised anew.
    m->input_surface = d->parent_surface;
    // A match direction takes precedence: it replaces the target_kind that the loading of the
    // targets has set.
    if (d->match_direction != NULL_TAG) {
        DIRR_ask_point(d->match_direction, m->plane_point);
        DIRR_ask_direction(d->match_direction, m->plane_direction);
        m->direction_tag = d->match_direction;
        m->target_kind = EDGE_TARGET_DIRECTION;
    }
    m->periodic = d->periodic;
}

// Message numbers 0 to 2 concern the edge and 3 to 5 the depth, with the same texts in the same
// order, so the remainder by 3 finds the text. Number 4, the depth's lower degree limit, gives 1
// and thus the minimum text.
const char* const* degree_lines(int which) {
    static const char* const maximum[] = {"The maximum degree limit exceeded.", "Using the limiting value of 24."};
    static const char* const minimum[] = {"The minimum degree limit exceeded.", "Using the limiting value of 1."};
    static const char* const patches[] = {"The minimum patch count limit exceeded.", "Using the limiting value of 1."};
    switch (which % 3) {
    case 0: return maximum;
    case 1: return minimum;
    default: return patches;
    }
}

// One row of the degree and patch validation.
struct LimitRow {
    int MEDGE_UI_options_t::*field;
    int item;
    bool below;  // below the limit, else above
    int limit;
    int message;  // MEDGE_UI_raise_message's number
};
// Each limit is one row, and a degree has two, below and above. The message numbers must keep the
// order that degree_lines expects, and the limiting values must agree with those written out in
// its texts.
constexpr LimitRow kLimits[] = {
    {&MEDGE_UI_options_t::edge_degree, 47, true, MEDGE_MIN_DEGREE, 1},
    {&MEDGE_UI_options_t::edge_degree, 47, false, MEDGE_MAX_DEGREE, 0},
    {&MEDGE_UI_options_t::edge_patches, 48, true, 1, 2},
    {&MEDGE_UI_options_t::depth_degree, 54, true, MEDGE_MIN_DEGREE, 4},
    {&MEDGE_UI_options_t::depth_degree, 54, false, MEDGE_MAX_DEGREE, 3},
    {&MEDGE_UI_options_t::depth_patches, 55, true, 1, 5},
};

// Returns 0 on success and otherwise a code or 1. Associative output makes a feature that keeps
// the match data's references; without it only a surface is computed, which replaces the face when
// as_new is 0 or becomes a separate body when it is 1.
int create_or_replace(MEDGE_UI_data_t* d, int as_new, bool associative, MODIFYSRF_text_pair_t* texts) {
    MODIFYSRF_data_t* record = nullptr;
    if (const int code = MODIFYSRF_init_api_data(MODIFYSRF_INIT_CREATE, 0, &record); code != 0) return code;
    // The match data and the texts are the command's: detached before the free.
    brevel::ScopeExit free_record([&record] {
        if (record == nullptr) return;
        record->core = nullptr;
        record->texts = nullptr;
        MODIFYSRF_init_api_data(MODIFYSRF_INIT_FREE, 0, &record);
    });
    record->type = MODIFYSRF_TYPE_MATCH_EDGE;
    record->create_as_new = as_new;
    record->core = d->match_data;
    record->texts = texts;
    record->face = d->parent_kernel_face;
    JQ_FACE_ask_body(d->parent_kernel_face, &record->body);
    if (associative) {
        FEATURE_RECORD_p_t feature = nullptr;
        int error = 0;
        MODIFYSRF_create_frec(record, &feature, &error);
        if (error == 0 && feature != nullptr && d->match_data->target_profile != nullptr) {
            // The feature keeps the profile of its targets.
            CMP_fix_up_links(CMP_LINK, feature, d->match_data->target_profile);
            // The feature now refers to this profile. Clearing the pointer keeps a later
            // drop_target_profile from deleting it under the feature.
            d->match_data->target_profile = nullptr;
        }
        return error != 0 ? error : feature != nullptr ? 0 : 1;
    }
    BSURF_DATA* surface = nullptr;
    brevel::ScopeExit free_surface([&surface] {
        if (surface != nullptr) ev4350(surface);
    });
    // Edited poles take the place of the computed match. The surface is copied because
    // free_surface releases whatever is used here, while the edited original stays with the
    // command for a second attempt.
    if (d->pole_edits && d->pole_edited_surface != nullptr) {
        surface = FFU_copy_a_BSURF_DATA(d->pole_edited_surface);
    } else if (const int code = MODIFYSRF_create_bsrf(record, &surface); code != 0) {
        return code;
    }
    if (surface == nullptr) return 1;
    if (as_new == 0) {
        int status = 0;
        // Success takes both the right response and a status of 0. Either one alone counts as
        // failure, which lets MEDGE_UI_create_feature offer a new body.
        return MODIFYSRF_UI_replace_face(d->parent_kernel_face, surface, &status) == MT_OK_RESPONSE && status == 0 ? 0
                                                                                                                : 1;
    }
    // The creation call gives no error code, so the feature tag starts out null and is itself the
    // sign of success.
    tag_t body_feature = NULL_TAG;
    j_create_brep_frec(surface, &body_feature);
    return body_feature != NULL_TAG ? 0 : 1;
}

bool ask_new_body() {
    static const char* const lines[] = {"Unable to replace the original face.", "Do you want to create a new body?"};
    static const MT_BUTTONS_t yes_no{{{true, "&Yes"}, {false, nullptr}, {true, "&No"}}};
    mtPromptArea("Confirm operation");
    return mtInformationDialog(kTitle, lines, 2, true, &yes_no) == MT_OK_RESPONSE;
}

}  // namespace

bool MEDGE_UI_associative_output() {
    // The preset 0 means that output counts as not associative unless the setting answers exactly
    // 1.
    int associative = 0;
    cdUIaskoutput_editff_assoc(&associative);
    return associative == 1;
}

// Takes the snapshot with which MEDGE_UI_targets_changed compares. It has to be renewed whenever
// match data are built for a target list, or every later load would start again from nothing.
void MEDGE_UI_store_target_list(MEDGE_UI_data_t* d) { d->loaded_targets = d->targets; }

// Gives the face on which a lone target curve lies, and NULL_TAG for several targets, other
// methods or an ordinary curve. The face tag is read before the curve's data are freed.
tag_t MEDGE_UI_curve_on_surface_face(const MEDGE_UI_data_t* d) {
    if (d->options->method != MEDGE_EDGE_TO_CURVE || d->targets.size() != 1) return NULL_TAG;
    BCURVE_COS_data_t* cos = nullptr;
    if (BCURVE_ask_cos_data_v18(d->targets[0], &cos) != 0 || cos == nullptr) return NULL_TAG;
    const tag_t face = cos->face;
    BCURVE_free_cos_data_v18(cos);
    return face;
}

// The lists are compared without regard to order: after equal sizes, each present target must
// occur in the stored list. Picking the same two edges in the other order therefore does not cause
// a reload.
bool MEDGE_UI_targets_changed(const MEDGE_UI_data_t* d) {
    if (d->targets.size() != d->loaded_targets.size()) return true;
    for (tag_t target : d->targets)
        if (std::find(d->loaded_targets.begin(), d->loaded_targets.end(), target) == d->loaded_targets.end())
            return true;
    return false;
}

// A direction that is already set is kept as it is, so whoever changes the kind of movement has to
// clear pole_direction first to get a new axis. Kinds of movement that need no direction return 0
// and leave the tag null.
int MEDGE_UI_make_axis_pole_direction(MEDGE_UI_data_t* d) {
    if (d->pole_direction != NULL_TAG) return 0;
    const int move = d->options->move_poles;
    if (move == MEDGE_MOVE_ALONG_VECTOR) {
        message(MT_MESSAGE_INFORMATION, kTitle, {"Pole movement direction is not specified.", "Cannot build a surface."});
        return MEDGE_ERR_NO_POLE_DIRECTION;
    }
    if (move < MEDGE_MOVE_ALONG_XC || move > MEDGE_MOVE_ALONG_ZC) return 0;
    double matrix[9] = {}, origin[3] = {};
    WCS_ask_matrix(matrix);
    WCS_ask_origin(origin);
    // The three axis movements are numbered in a row, and the difference selects a row of the work
    // coordinate matrix. Along YC gives row 1, hence elements 3 to 5. Reordering those constants
    // would pick the wrong axis.
    const int row = move - MEDGE_MOVE_ALONG_XC;
    const double axis[3] = {matrix[3 * row], matrix[3 * row + 1], matrix[3 * row + 2]};
    d->pole_direction = DIRR_create_doubles(CONTEXT_ask_work_part(), 0, origin, axis);
    return 0;
}

int MEDGE_UI_load_match_data(MEDGE_UI_data_t* d, bool show_messages) {
    if (d->edit_edge == NULL_TAG) {
        if (show_messages) message(MT_MESSAGE_INFORMATION, kTitle, {"The edit edge has not been specified."});
        return 1;
    }
    if (const int code = MEDGE_UI_make_axis_pole_direction(d); code != 0) return code;
    // Rebuilding throws away the target curve and the dragged portion, so it happens only for new
    // match data or another set of targets. In all other cases load_options alone brings the data
    // up to date.
    const bool reload = d->match_data == nullptr || MEDGE_UI_targets_changed(d);
    if (reload) {
        if (d->match_data != nullptr) {
            // The input surface is the command's parent surface, lent by load_options. It is
            // detached before the initialisation, which could otherwise free a surface the command
            // still needs; the profile is dropped beforehand for its own ownership rule.
            if (d->match_data->input_surface == d->parent_surface) d->match_data->input_surface = nullptr;
            drop_target_profile(d);
        }
        if (const int code = MATCHEDGE_init_api_data(0, &d->match_data); code != 0) return code;
        MEDGE_UI_store_target_list(d);
        MATCH_E_data_t* m = d->match_data;
        m->method = d->options->method;
        if (!d->targets.empty()) {
            switch (d->options->method) {
            case MEDGE_EDGE_TO_EDGE:
            case MEDGE_EDGE_TO_CURVE:
                if (load_curve_targets(d, show_messages) != 0) return 1;
                break;
            case MEDGE_EDGE_TO_FACE:
                set_target_faces(m, d->targets);
                m->target_kind = EDGE_TARGET_CURVES;
                break;
            // The remaining methods take a datum as target. Its first entry supplies point and
            // direction, and the tag is kept so that MEDGE_UI_load_from_match_data can restore it
            // as the target.
            default:
                DPLANE_ask_point(d->targets[0], m->plane_point);
                DPLANE_ask_direction(d->targets[0], m->plane_direction);
                m->direction_tag = d->targets[0];
                m->target_kind = EDGE_TARGET_DATUM;
                break;
            }
        }
    }
    load_options(d);
    return 0;
}

// The counterpart of load_options, used when a feature is edited: the options and the command data
// are filled from the match data, and the dialog opens in the Preview step. The result is 0, or
// MEDGE_ERR_LOAD_TARGETS when there are no match data or the target curves cannot be read.
int MEDGE_UI_load_from_match_data(MEDGE_UI_data_t* d, bool show_messages) {
    MATCH_E_data_t* m = d->match_data;
    if (m == nullptr) return MEDGE_ERR_LOAD_TARGETS;
    MEDGE_UI_options_t& o = *d->options;
    o.method = m->method;
    o.step = MEDGE_STEP_PREVIEW;
    o.g0 = m->g0, o.g1 = m->g1, o.g2 = m->g2, o.g3 = m->g3;
    o.start_constraint = m->start_constraint, o.start_lock = m->start_lock;
    o.end_constraint = m->end_constraint, o.end_lock = m->end_lock;
    o.opposite = m->opposite, o.exact = m->exact, o.end_to_end = m->end_to_end;
    o.edge_degree = m->edge_degree, o.edge_patches = m->edge_patches;
    o.depth_degree = m->depth_degree, o.depth_patches = m->depth_patches;
    o.move_poles = m->move_poles;
    o.range = m->range, o.depth = m->depth, o.skew = m->skew;
    d->pole_direction = m->pole_direction;
    d->edge_side = m->edge_side;
    d->edit_edge = m->edit_edge;
    d->edge_info = m->edge_info;
    d->parent_face = m->parent_face;
    d->parent_kernel_face = m->parent_kernel_face;
    // The command takes its own copy here, so the match data's surface can be freed at the end and
    // replaced by a pointer to the copy. That leaves one shared surface, the same state
    // load_options produces.
    if (m->input_surface != nullptr) {
        d->parent_surface = FFU_copy_a_BSURF_DATA(m->input_surface);
    } else {
        SURF* surface = nullptr;
        if (evsrfu_ver(d->parent_face, m->surface_version, &surface) == 0 && surface != nullptr) {
            // The B-surface is taken out of the evaluator's surface and the pointer cleared, so
            // evsrff frees the shell and leaves the data to the command.
            d->parent_surface = surface->bsurf;
            surface->bsurf = nullptr;
            evsrff(surface);
        }
    }
    d->parent_feature = d->feature;
    std::vector<tag_t> targets;
    switch (m->method) {
    case MEDGE_EDGE_TO_EDGE:
    case MEDGE_EDGE_TO_CURVE: {
        tag_t* objects = nullptr;
        int n = 0;
        if (m->target_profile == nullptr || SKIN_assign_skin_profile_p(m->target_profile, &n, &objects) != 0) {
            if (show_messages)
                message(MT_MESSAGE_ERROR, "Edit Match Edge",
                        {m->method == MEDGE_EDGE_TO_CURVE ? "Unable to load the target curves from feature data."
                                                          : "Unable to load the target edges from feature data.",
                         "Try to cleanup feature data. (This option can be found in the\nPart Cleanup dialog, File -> "
                         "Utilities -> Part Cleanup.)"});
            return MEDGE_ERR_LOAD_TARGETS;
        }
        targets.assign(objects, objects + std::max(n, 0));
        SM_free(objects);
        // Marks the profile as the feature's own. drop_target_profile and
        // MEDGE_UI_apply_match_edge compare against it to tell it from one built during this
        // command.
        d->loaded_profile = m->target_profile;
        break;
    }
    case MEDGE_EDGE_TO_FACE:
        // A null face array is paired with a count of 0, so the range is empty whatever
        // target_face_count holds.
        targets.assign(m->target_faces, m->target_faces + (m->target_faces ? m->target_face_count : 0));
        break;
    default:
        if (m->direction_tag != NULL_TAG) targets.push_back(m->direction_tag);
        break;
    }
    // With a datum target the direction tag is the target itself and has just been put in the
    // list; only for the other methods is it a separate match direction.
    if (m->method != MEDGE_EDGE_TO_DATUM && m->direction_tag != NULL_TAG) d->match_direction = m->direction_tag;
    d->targets = targets;
    // With the snapshot taken, the next MEDGE_UI_load_match_data sees unchanged targets and keeps
    // the feature's match data, including its portion of the target.
    MEDGE_UI_store_target_list(d);
    d->step = MEDGE_STEP_PREVIEW;
    d->periodic = m->periodic;
    // The match data's input surface is the command's parent surface from now on.
    if (m->input_surface != nullptr) ev4350(m->input_surface);
    m->input_surface = d->parent_surface;
    return 0;
}

void MEDGE_UI_raise_message(int which) {
    MEDGE_UI_display_msg(MT_MESSAGE_INFORMATION, "Input Validation", degree_lines(which), 2);
}

// Returns whether a limit was passed, even if the value has since been corrected. With quiet set
// the message still appears, but option and dialog item keep their value. Otherwise an
// edge_patches of 0, for example, raises message 2 and is set to 1 in both places.
bool MEDGE_UI_check_degree_and_patch(MEDGE_UI_data_t* d, bool quiet) {
    bool exceeded = false;
    MEDGE_UI_options_t& o = *d->options;
    for (const LimitRow& row : kLimits) {
        const int value = o.*row.field;
        if (row.below ? value >= row.limit : value <= row.limit) continue;
        exceeded = true;
        MEDGE_UI_raise_message(row.message);
        if (quiet) continue;
        o.*row.field = row.limit;
        MEDGE_UI_set_item(d, row.item, row.limit);
    }
    return exceeded;
}

int MEDGE_UI_update_bsurf(MEDGE_UI_data_t* d, bool final, bool with_deviations) {
    // The check comes first because loading copies the degrees and patches into the match data; a
    // correction made later would miss this computation.
    MEDGE_UI_check_degree_and_patch(d, final);
    if (const int code = MEDGE_UI_load_match_data(d, true); code != 0) return code;
    // Deviations need something to measure against. With neither targets nor a match direction the
    // number of check points is 0.
    const bool deviations = with_deviations && (!d->targets.empty() || d->match_direction != NULL_TAG);
    const int points = deviations ? deviat.check_points : 0;
    // Too few pole rows give a warning in the status area and do not stop the computation. The
    // empty text in the other branch removes a warning left by an earlier pass.
    if (!MATCHEDGE_valid_constr_size(d->match_data))
        mtStatusAreaImmediate("Control pole rows in the depth direction are not sufficient for matching.");
    else
        mtStatusAreaImmediate("");
    int computed[4] = {};
    double values[4] = {};
    BSURF_DATA* surface = nullptr;
    int error = 0;
    // A host exception is noted and turned into an error code, so it takes the same path as an
    // ordinary failure: the partial surface is freed and the message shown.
    try {
        error = MATCHEDGE_create_srfs(d->match_data, points, computed, values, &surface);
    } catch (Norvik::Error::Exception& e) {
        ERROR_note(kSource, kComputationLine, "%s", e.what());
        error = MEDGE_ERR_COMPUTATION;
    }
    if (error != 0) {
        if (surface != nullptr) ev4350(surface);
        message(MT_MESSAGE_ERROR, "Surface Animation", {"Unable to build the surface."});
        return error;
    }
    // The former result is released only after the new one has succeeded. After a failure the
    // command still holds the last surface that could be built.
    if (d->result_surface != nullptr) ev4350(d->result_surface);
    d->result_surface = surface;
    if (!final) {
        if (deviations && !d->periodic) MEDGE_UI_show_deviations(d, computed, values);
        else MEDGE_UI_reset_deviations(d);
        MEDGE_UI_load_degree_and_patch_items(d);
    } else {
        MEDGE_UI_reset_deviations(d);
    }
    // The order is needed: the draggable flags decide where MEDGE_UI_update_all_handles places a
    // handle and in which colour, and newly created handles start blanked, so they are made
    // visible last.
    MEDGE_UI_manage_draggability(d);
    MEDGE_UI_update_all_handles(d);
    MEDGE_UI_change_handle_display(d, true, true);
    return 0;
}

// Makes at most two attempts, each under an invisible undo mark, so that a failed one leaves
// nothing behind in the part. The second is made only when replacing the face failed without
// associativity and the user agrees to a new body.
int MEDGE_UI_create_feature(MEDGE_UI_data_t* d) {
    const bool associative = MEDGE_UI_associative_output();
    MODIFYSRF_text_pair_t* texts = &d->match_data->tolerance_texts;
    for (int attempt = 0, as_new = 0; attempt < 2; ++attempt) {
        const int mark = UNDO_QJ_set_mark(UNDO_QJ_user_invisible, kCreationMark);
        int result = 1;
        try {
            result = create_or_replace(d, as_new, associative, texts);
        } catch (...) {
            // The exception is held while the part is rolled back. The rollback has its own
            // handler, because an exception escaping from it would replace the one that tells the
            // real cause; that second one is only logged.
            std::exception_ptr held = std::current_exception();
            try {
                if (mark != 0) UNDO_QJ_undo_to_mark(mark, kCreationMark), UNDO_QJ_delete_mark(mark, kCreationMark);
            } catch (...) {
                brevel::log_dropped_host_error();
            }
            std::rethrow_exception(held);
        }
        // The guard belongs to one pass of the loop, so each attempt deletes its own mark on
        // success, on failure and before the retry. The rollback further down still finds the
        // mark, as the guard acts only when the pass ends.
        brevel::ScopeExit remove_mark([mark] {
            if (mark != 0) UNDO_QJ_delete_mark(mark, kCreationMark);
        });
        if (result == 0) return 0;
        if (mark != 0) UNDO_QJ_undo_to_mark(mark, kCreationMark);
        // Declining the new body returns without another message, since the user has just been
        // told that the face could not be replaced.
        if (attempt == 0 && !associative && as_new == 0) {
            if (!ask_new_body()) return result;
            as_new = 1;
            continue;
        }
        message(MT_MESSAGE_ERROR, kTitle, {"Unable to create a match edge feature."});
        return result;
    }
    return 1;
}

// Creates or edits the feature from the current options. In create mode a failure that is not
// final starts the preview again, so the user can change the options and retry, but the error is
// returned all the same.
int MEDGE_UI_apply_match_edge(MEDGE_UI_data_t* d, bool final, bool with_deviations) {
    char distance[64] = {}, angle[64] = {};
    EXP_format_value(MODL_ask_distance_tol(), distance);
    EXP_format_value(MODL_ask_angular_tol(), angle);
    // Associative output is computed from the match data, which know nothing of edited poles. The
    // edits are dropped before the surface is updated, so the test below computes the match
    // afresh.
    if (MEDGE_UI_associative_output() && d->pole_edits) {
        message(MT_MESSAGE_INFORMATION, kTitle,
                {"Currently, Match Edge feature does not support pole editing.",
                 "Therefore only using match results for feature creation."});
        d->pole_edits = 0;
        if (d->pole_edited_surface != nullptr) ev4350(d->pole_edited_surface);
        d->pole_edited_surface = nullptr;
    }
    int error = 0;
    // With pole edits the surface is not recomputed; the result and match data of the last preview
    // are used, and the next test makes sure that both exist.
    if (!d->pole_edits) error = MEDGE_UI_update_bsurf(d, final, with_deviations);
    if (error != 0) return error;
    if (d->result_surface == nullptr || d->match_data == nullptr) return 1;
    MATCH_E_data_t* m = d->match_data;
    std::snprintf(m->tolerance_texts[0], MODIFYSRF_TEXT_SIZE, "%s", distance);
    std::snprintf(m->tolerance_texts[1], MODIFYSRF_TEXT_SIZE, "%s", angle);
    // The texts matter only while the feature is written, so they are emptied on both paths once
    // the record has been used.
    const auto clear_texts = [m] { m->tolerance_texts[0][0] = m->tolerance_texts[1][0] = '\0'; };
    // Editing writes the parameters back into the existing feature. The record borrows the match
    // data and the texts, and the guard detaches both before freeing it, as in create_or_replace.
    if (!d->create_mode) {
        MODIFYSRF_data_t* record = nullptr;
        error = MODIFYSRF_init_api_data(MODIFYSRF_INIT_CREATE, 0, &record);
        if (error == 0) {
            brevel::ScopeExit free_record([&record] {
                record->core = nullptr;
                record->texts = nullptr;
                MODIFYSRF_init_api_data(MODIFYSRF_INIT_FREE, 0, &record);
            });
            record->type = MODIFYSRF_TYPE_MATCH_EDGE;
            record->core = m;
            record->texts = &m->tolerance_texts;
            record->face = d->parent_kernel_face;
            JQ_FACE_ask_body(d->parent_kernel_face, &record->body);
            MODIFYSRF_set_parms(d->feature, record, 1, &error);
        }
        UPDATE_log_object_to_update(FREC_ask_feature_tag(d->feature));
        if (error == 0 && m->target_profile != d->loaded_profile && m->target_profile != nullptr) {
            // The feature takes the new profile in place of the one it kept.
            CMP_fix_up_links(CMP_LINK, d->feature, m->target_profile);
        }
        // After success the profile belongs to the feature, whether it was newly linked or the one
        // it had before. Clearing the pointer prevents a later deletion by the command.
        if (error == 0) m->target_profile = nullptr;
        clear_texts();
        return error;
    }
    error = MEDGE_UI_create_feature(d);
    clear_texts();
    if (error == 0) {
        // The part now holds the geometry, so the preview's surface can go. Clearing the pointer
        // keeps the following cleanup from freeing it twice.
        if (d->result_surface != nullptr) ev4350(d->result_surface);
        d->result_surface = nullptr;
        UPDATE_do_update_no_message();
        return 0;
    }
    if (final) return error;
    MEDGE_UI_begin_animation(d);
    const int again = MEDGE_UI_do_animation(d, true);
    return again != 0 ? again : error;
}

// Applies the match and makes the command ready for the next one. The animation ends before the
// part is changed; if applying fails the callback returns at once, leaving the user's selections
// in place.
int MEDGE_UI_apply_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    MEDGE_UI_data_t* d = static_cast<MEDGE_UI_data_t*>(client);
    MEDGE_UI_end_animation(d);
    if (MEDGE_UI_apply_match_edge(d, false, false) != 0) return 1;
    MEDGE_UI_exit_edit_pole_state(d, true);
    // Step, face and edge are saved because MEDGE_UI_clean_ui_data clears the command data from
    // which they come.
    const int step_before = d->step;
    const tag_t face = d->parent_face, edge = d->edit_edge;
    MEDGE_UI_clean_ui_data(d);
    // The new visible mark is set after the feature is finished, so undoing the next match does
    // not take this one with it.
    d->undo_mark = UNDO_QJ_set_mark(UNDO_QJ_user_visible, "Match Edge");
    if (d->undo_mark == 0) CMERR_print_error(UNDO_QJ_ERR_NO_MARK);
    MEDGE_UI_init_client_data(d);
    // With the selection kept, the same edit edge is loaded again and the command continues at the
    // targets; otherwise it starts over at the choice of the edge. The options and the command
    // data each carry a step, and both are set together.
    if (d->options->keep_selected && edge != NULL_TAG) {
        d->options->step = d->step = MEDGE_STEP_TARGETS;
        MEDGE_UI_load_edit_edge(face, edge, d);
    } else {
        d->options->step = d->step = MEDGE_STEP_EDIT_EDGE;
    }
    MEDGE_UI_update_dialog_navigation(d);
    MEDGE_UI_configure_selection(d);
    if (d->options->keep_selected) MEDGE_UI_back_to_targets_from(d, step_before);
    return 1;
}
