// Duvuda Vodurod's command: its remembered values, the run of the command
// from the menu or as the edit of a feature, the work data's life, the
// loading of a feature for editing and the turning of older profiles into
// sections (see ss_ui.h; Apply is ss_ui_apply.cpp).
#include "earlier_release/freeform/ss_ui.h"

#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "earlier_release/freeform/general_surf_ui_method_internal.h"
#include "earlier_release/freeform/general_surf_ui_method_parms.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_error.h"
#include "hxcore/tag.h"
#include "hxdisplay/dss_temp.h"
#include "hxfeature/fmi.h"
#include "hxmodelgeom/freeform_parms.h"
#include "hxpartdoc/update.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/entity_hide.h"
#include "hxentity/entity.h"
#include "hxeval/evc.h"
#include "hxeval/evcrv.h"
#include "hxfeature/bref_frecs.h"
#include "hxfeature/cmerr.h"
#include "hxentity/entity_query.h"
#include "hxfeature/eref.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeaturebuilders/mesh_builder.h"
#include "hxfeaturebuilders/positioning.h"
#include "hxmath/math_records.h"
#include "hxmodel/ffu_list.h"
#include "hxmodel/skin_parms.h"
#include "hxmodelgeom/rebuild.h"
#include "hxpartdoc/part.h"
#include "hxsteps/edited_list.h"
#include "hxsteps/sc_section_create.h"
#include "hxuihelp/help.h"
#include "hxundo/undo.h"

namespace {

// Every call that sets, rolls back or deletes the command's undo mark passes this same name along
// with the mark.
constexpr const char* kMarkName = "Duvuda Vodurod";
constexpr const char* kHelpContext = "VLR_studio_surface";
constexpr int kFeatureType = 8;
// The curve rule given to strings read from a feature, and the default wherever no rule has been
// chosen.
constexpr int kRuleTypeFromFeature = 4;
// The three main tolerances followed by the two extra ones, in the order SS_UI_init_client_data
// writes them.
constexpr int kRebuildTexts = 5;

// The module's process-wide state: the dialog's values, the collector
// settings and the rebuild record, with the once-flag of their defaults.
struct ModuleState {
    // While false, the next call of SS_UI_values fills in the defaults; assigning a fresh
    // ModuleState therefore brings them back.
    bool initialised = false;
    SS_UI_values_t values{};
    UI_SC_data_s sc_data{};
    REBUILD_data_s rebuild{};
};

// The state is built on the first call, so it doesn't depend on the order in which other static
// objects are set up.
ModuleState& module() {
    static ModuleState state;
    return state;
}

// Ten significant digits at most and no trailing zeros, so 0.0254 is written as 0.0254. The buffer
// must hold SS_UI_TEXT_SIZE characters; longer output is cut off.
void format_value(char* text, double value) { std::snprintf(text, SS_UI_TEXT_SIZE, "%.10g", value); }

// The texts are the general-surface data layer's value texts.
static_assert(SS_UI_TEXT_SIZE == gensurf_internal::kValueTextSize);
using gensurf_internal::free_texts;
using gensurf_internal::new_texts;

void first_use_defaults(ModuleState& s) {
    s.values = SS_UI_values_t{};
    s.values.preview = 1;
    format_value(s.values.intersection_text, srfc1.distance_tolerance);
    // Runs before the two assignments below, which replace what it set.
    UI_SC_init_sc_data(&s.sc_data);
    s.sc_data.curve_rule = kRuleTypeFromFeature;
    s.sc_data.option = 1;
    REBUILD_data_s& r = s.rebuild;
    r = REBUILD_data_s{};
    for (int d = 0; d < 2; ++d) {
        r.rebuild_type[d] = 0;
        r.degree[d] = 3;
        r.boundary_continuity[d] = 1;
        r.max_degree[d] = modl_prefs_rb_ask_max_degree();
        r.max_segments[d] = modl_prefs_rb_ask_max_segments();
    }
    r.tolerance[0] = srfc1.distance_tolerance;
    r.tolerance[1] = srfc1.angle_tolerance;
    r.tolerance[2] = 0.5;
    r.extra_tolerance[0] = r.extra_tolerance[1] = srfc1.distance_tolerance;
    // Set last, so that if a call above is left by an exception the defaults are filled in again
    // on the next use.
    s.initialised = true;
}

// Frees a string the list drops. The host calls it back from the list's
// removals and deletion: a host error must not leave it, and the string is
// freed whatever its clean-up met.
void delete_profile_member(void* element) noexcept {
    auto* profile = static_cast<SS_UI_profile_t*>(element);
    try {
        SS_UI_clean_profile_data(profile);
    } catch (...) {
        brevel::log_dropped_host_error();
    }
    // Reached whether or not the clean-up threw, so the string's own memory is given back either
    // way.
    SM_free(profile);
}

int list_count(FFU_list_s* list) {
    // A missing list or a negative count reads as empty, so loops up to this count simply don't
    // run.
    const int n = list ? FFU_list_count(list) : 0;
    return n < 0 ? 0 : n;
}

// Positions start at 1, as the loops over the lists do.
SS_UI_profile_t* list_at(FFU_list_s* list, int position) {
    return list ? static_cast<SS_UI_profile_t*>(FFU_list_at(list, position)) : nullptr;
}

bool in_list(FFU_list_s* list, const SS_UI_profile_t* profile) {
    // A position above 0 means found, in keeping with the lists counting from 1.
    return list && profile && FFU_list_index_of(list, profile) > 0;
}

// ---- older profiles -------------------------------------------------------

bool is_edge_reference(tag_t tag) {
    // The class id is tested for 0 before it is used, as an unregistered class can't match any
    // tag.
    return tag != NULL_TAG && Norvik::EDGE_REFERENCEClassId != 0 && OM_check_tag_class(tag, Norvik::EDGE_REFERENCEClassId);
}

bool is_edge(tag_t tag) {
    int type = 0, subtype = 0;
    return RM_ask_entity_type_and_subtype(tag, &type, &subtype) == 0 && type == ENTITY_TYPE_SOLID &&
           subtype == ENTITY_SUBTYPE_EDGE;
}

// The start point and unit start tangent of the object's curve.
int start_of(tag_t object, int direction, double point[3], double tangent[3]) {
    void* evaluator = nullptr;
    if (int status = EVC_initialize(object, &evaluator); status != 0) return status;
    // Placed after the initialisation succeeded, so that each later return, including the failing
    // ones, frees the evaluator.
    brevel::ScopeExit release([evaluator] { EVC_free(evaluator); });
    double limits[2] = {0, 0}, at[6] = {};
    if (int status = EVC_ask_curve_limits(evaluator, limits); status != 0) return status;
    // One derivative is asked for at the lower limit: at[0] to at[2] receive the point, at[3] to
    // at[5] the derivative.
    if (int status = EVC_evaluate(evaluator, 1, limits[0], at); status != 0) return status;
    double length = 0;
    for (int k = 0; k < 3; ++k) length += at[3 + k] * at[3 + k];
    length = length > 0 ? std::sqrt(length) : 0;
    for (int k = 0; k < 3; ++k) {
        point[k] = at[k];
        // A derivative of (0, 3, 4) has length 5 and gives (0, 0.6, 0.8), or its negative for
        // direction -1. A length of 1e-10 or less gives a zero tangent instead of a division by
        // almost nothing.
        tangent[k] = length > 1e-10 ? at[3 + k] / length : 0;
        // Only the tangent is turned round; the point remains the one at the lower limit.
        if (direction == -1) tangent[k] = -tangent[k];
    }
    return 0;
}

// A section made of a profile kept before strings were sections.
int section_of_older_profile(SS_UI_data_t* data, const gensurf_parms::Profile* profile, SC_section** section) {
    *section = nullptr;
    if (profile == nullptr || profile->references.empty()) return SS_UI_ERR_NO_REFERENCES;
    std::vector<tag_t> objects;
    for (tag_t reference : profile->references) {
        // A reference of another class is taken as the object itself.
        if (!is_edge_reference(reference)) {
            objects.push_back(reference);
            continue;
        }
        // An edge reference is resolved to its edge where that still exists; otherwise a snapshot
        // of the curve stands in for it, and if there is none the whole string fails.
        const tag_t edge = EREF_ask_qj_eid_of_eref(reference);
        if (edge != NULL_TAG && JQ_ENTITY_is(edge)) {
            objects.push_back(edge);
            continue;
        }
        int error = 0;
        const tag_t snapshot = CMP_ask_curve_snapshot(reference, data->frec, 0, 0, &error);
        if (snapshot == NULL_TAG) return SS_UI_ERR_NO_SNAPSHOT;
        objects.push_back(snapshot);
    }
    double point[3], tangent[3];
    // The first object fixes where the section starts and which way it runs, so it has to stay
    // first in the list.
    if (int status = start_of(objects.front(), profile->direction, point, tangent); status != 0) return status;
    // The older record keeps no developed-curve features: every object is an
    // edge or a curve.
    std::vector<tag_t> edges, curves;
    for (tag_t object : objects) {
        // Edges and curves go into separate vectors because each section rule covers one kind.
        // Anything that is neither fails the string.
        if (is_edge(object)) {
            edges.push_back(object);
        } else if (es0017(object) != 0) {
            curves.push_back(object);
        } else {
            return SS_UI_ERR_BAD_OBJECT;
        }
    }
    SC_section_rule_data_s rules[2];
    SC_section_data_s section_data;
    SC_init_section_data(&section_data);
    int n = 0;
    // The rules point into the vectors rather than copying them, so neither vector may change or
    // go out of scope before SC_create_section returns. At most two rules arise, which is the size
    // of the array.
    if (!edges.empty()) rules[n++] = {SC_SECTION_RULE_EDGES, static_cast<int>(edges.size()), edges.data()};
    if (!curves.empty()) rules[n++] = {SC_SECTION_RULE_CURVES, static_cast<int>(curves.size()), curves.data()};
    section_data.n_rules = n;
    section_data.rules = rules;
    // These have to be set beforehand; load_feature stores the feature's own tolerances before it
    // loads any string.
    const double distance = data->g0_tolerance, angle = data->g1_tolerance;
    return SC_create_section(&section_data, objects.front(), distance, distance, angle, point, tangent, section);
}

// Appends a string of a section read from the feature.
int append_loaded_string(FFU_list_s* list, SC_section* section) {
    auto* profile = static_cast<SS_UI_profile_t*>(SM_calloc(1, sizeof(SS_UI_profile_t)));
    if (profile == nullptr) return OM_ERR_NO_MEMORY;
    profile->section = section;
    // Taken before the append, so the first string in an empty list gets index 1.
    profile->index = list_count(list) + 1;
    profile->rule_type = kRuleTypeFromFeature;
    profile->complete = true;
    profile->forward = true;
    if (int status = FFU_list_append(list, profile); status != 0) {
        // The list didn't take the string, so it is freed here. Only the memory goes; the section
        // isn't logged for deletion.
        SM_free(profile);
        return status;
    }
    return 0;
}

int load_strings(SS_UI_data_t* data, const std::vector<gensurf_parms::Profile>& profiles, FFU_list_s* list) {
    int result = 0;
    for (const gensurf_parms::Profile& p : profiles) {
        SC_section* section = nullptr;
        // A section object that is no live section counts as none: the
        // string is made again from its references.
        if (p.section != NULL_TAG && SC_section_c != 0 && OM_check_tag_class(p.section, SC_section_c)) {
            section = static_cast<SC_section*>(TAG_ask_pointer_of_tag(p.section));
        } else if (int status = section_of_older_profile(data, &p, &section); status != 0) {
            // One string that can't be converted doesn't stop the others. The error is kept and
            // returned at the end, and a later one replaces it.
            result = status;
            continue;
        }
        if (section == nullptr) continue;
        // A failed append, unlike a failed conversion, ends the loading at once.
        if (int status = append_loaded_string(list, section); status != 0) return status;
    }
    return result;
}

// The rebuild options the feature keeps fill the rebuild record, and the
// texts the dialog shows (and evaluates before it opens) follow them.
void load_refit(SS_UI_data_t* data, const gensurf_parms::Parms& parms) {
    REBUILD_data_s* r = data->rebuild;
    // Without stored refit options, or when they can't be read, the texts are left as
    // SS_UI_init_client_data wrote them.
    if (parms.refit == nullptr || r == nullptr || MODL_refit_populate_parm(parms.refit, r) != 0) return;
    for (int k = 0; k < REBUILD_tolerance_count && r->tolerance_text; ++k) format_value(r->tolerance_text[k], r->tolerance[k]);
}

// Loads the feature being edited; the last conversion error, else 0.
int load_feature(SS_UI_data_t* data) {
    const gensurf_parms::Parms parms = gensurf_parms::read(data->frec);
    if (!parms.valid) return GENSURF_ERR_NOT_GENERAL_SURFACE;
    // The tolerances come before the strings are loaded, since the sections made from older
    // profiles are created with them.
    data->g0_tolerance = parms.tolerances[0];
    data->g1_tolerance = parms.tolerances[1];
    data->intersection_tolerance = parms.tolerances[2];
    const double values[3] = {data->g0_tolerance, data->g1_tolerance, data->intersection_tolerance};
    for (int i = 0; i < 3; ++i) format_value(data->tolerance_texts[i], values[i]);
    // The remembered intersection text takes over the feature's value too, so it agrees with the
    // text in the work data.
    std::snprintf(data->values->intersection_text, SS_UI_TEXT_SIZE, "%s", data->tolerance_texts[2]);
    int result = load_strings(data, parms.sections, data->sections);
    // The guides are loaded even if the sections reported an error, and a guide error takes
    // precedence in the result.
    if (int status = load_strings(data, parms.guides, data->guides); status != 0) result = status;
    SS_UI_values_t& v = *data->values;
    v.start_section_continuity = parms.ctypes[0];
    v.end_section_continuity = parms.ctypes[1];
    v.start_guide_continuity = parms.ctypes[2];
    v.end_guide_continuity = parms.ctypes[3];
    data->start_section_collector = parms.collectors[0];
    data->end_section_collector = parms.collectors[1];
    data->start_guide_collector = parms.collectors[2];
    data->end_guide_collector = parms.collectors[3];
    load_refit(data, parms);
    // The feature stores codes while the dialog works with positions, so alignment and transition
    // are converted; the direction is taken over as it is.
    v.alignment = SS_UI_alignment_index(parms.options[0]);
    v.direction = parms.options[1];
    v.transition = SS_UI_transition_index(parms.options[2]);
    v.specify_points = 0;
    int n_brefs = 0;
    tag_t* brefs = nullptr;
    if (FREC_ask_brefs(data->frec, &n_brefs, &brefs) == 0 && brefs != nullptr) {
        brevel::ScopeExit free_brefs([brefs] { SM_free(brefs); });
        // The first body reference stands for the feature's body.
        if (n_brefs > 0) data->feature_body = BREF_ask_qjeid_of_bref(brefs[0]);
    }
    if (data->feature_body != NULL_TAG) {
        gt314(data->feature_body);
        // Recorded so that SS_UI_clean_client_data knows to call the counterpart for this body.
        data->feature_body_hidden = true;
    }
    return result;
}

// The command from its mark to its end.
void run_command(FEATURE_RECORD_p_t frec, int* status) {
    FFU_list_init_schema();
    SS_UI_data_t data{};
    data.frec = frec;
    data.edit = frec != nullptr ? 1 : 0;
    data.values = SS_UI_values();
    if (data.edit) {
        // An edit works under a hidden mark, a creation under one the user can see in the undo
        // history.
        data.undo_mark = UNDO_QJ_set_mark(UNDO_QJ_user_invisible, kMarkName);
    } else {
        int mark_status = 0;
        data.undo_mark = UNDO_QJ_set_mark(UNDO_QJ_visible, kMarkName, &mark_status);
        // The command carries on without a mark; the later steps test for 0 and then skip the
        // rollback.
        if (data.undo_mark == 0) CMERR_print_error(mark_status);
    }
    // Whatever way the run ends short of OK, the work data goes and the
    // model goes back to the command's mark.
    bool kept = false;
    brevel::ScopeExit end_command([&data, &kept] {
        if (kept) return;
        // The work data is cleaned before the rollback, while the objects it refers to still
        // exist. Rolling back first would leave the clean-up working on tags that are already
        // gone.
        SS_UI_clean_client_data(&data);
        UI_SC_disable_collectors(nullptr);
        if (data.undo_mark == 0) return;
        UNDO_QJ_undo_to_mark(data.undo_mark, kMarkName);
        UNDO_QJ_delete_mark(data.undo_mark, kMarkName);
        data.undo_mark = 0;
    });
    try {
        if (!data.edit && data.undo_mark != 0) {
            logical flag = true;
            UNDO_QJ_set_mark_importance(data.undo_mark, kMarkName, &flag);
        }
        SS_UI_values_t& v = *data.values;
        // These values survive from run to run, but the step, the point option and the face
        // choices start at zero each time.
        v.shown_step = v.specify_points = 0;
        v.start_section_face = v.end_section_face = v.start_guide_face = v.end_guide_face = 0;
        // A loading error is reported, and the dialog opens with what loaded;
        // work data that could not be set up (no builder or no builder
        // profile) opens nothing.
        if (int error = SS_UI_init_client_data(&data); error != 0) {
            CMERR_print_error(error);
            // The builder profile is the last thing the set-up creates, so a null one means that
            // it stopped early; a loading error alone leaves it set.
            if (data.builder_profile == nullptr) {
                if (status) *status = error;
                // Ended inside the try block, so that a host exception leaving the clean-up
                // reaches the handler below.
                end_command.end();
                return;
            }
        }
        brevel::HelpContext help(kHelpContext);
        int result = 0;
        SS_UI_create_dialog(&data, &result);
        // The caller receives the dialog's own result; -2 is the one that keeps the changes.
        if (status) *status = result;
        if (result == -2) {
            // An edit's hidden mark has done its work once OK kept the
            // change: left, it would sit unseen in the undo history.
            kept = true;
            if (data.edit && data.undo_mark != 0) UNDO_QJ_delete_mark(data.undo_mark, kMarkName);
        }
        // Cancel and Back have cleaned and rolled back already; a dialog the
        // host could not show ends the same way.
        end_command.end();
        help.end();
    } catch (Norvik::Error::Exception& e) {
        CMERR_print_error(e.askCode());
        // The rollback happens before the status is set; an exception is reported to the caller as
        // -3.
        end_command.end();
        if (status) *status = -3;
    }
}

}  // namespace

// Turns positions 0, 1 and 2 into codes 1, 2 and 6; any other position gives 1.
int SS_UI_alignment_code(int index) {
    static constexpr int codes[] = {1, 2, 6};
    return index >= 0 && index < 3 ? codes[index] : 1;
}
// The reverse of the table above: 6 gives 2, 2 gives 1, and every other code falls back to
// position 0.
int SS_UI_alignment_index(int code) { return code == 6 ? 2 : code == 2 ? 1 : 0; }
int SS_UI_transition_code(int index) { return index; }
// Codes 0 to 2 are their own positions, and anything else, negative codes included, becomes 3.
int SS_UI_transition_index(int code) { return code >= 0 && code <= 2 ? code : 3; }

SS_UI_values_t* SS_UI_values() {
    ModuleState& s = module();
    if (!s.initialised) first_use_defaults(s);
    return &s.values;
}
UI_SC_data_s* SS_UI_sc_data() {
    // Called for its side effect: it fills in the defaults if nothing has used the module yet.
    SS_UI_values();
    return &module().sc_data;
}
REBUILD_data_s* SS_UI_rebuild() {
    SS_UI_values();
    return &module().rebuild;
}
void SS_UI_reset_statics() { module() = ModuleState{}; }

void SS_UI_create() { run_command(nullptr, nullptr); }

void SS_UI_edit(FEATURE_RECORD_p_t frec, int* status) {
    // Cleared first, so the caller never reads an old value if the run ends before a result is
    // stored.
    if (status) *status = 0;
    run_command(frec, status);
}

// Makes the dialog's text array the rebuild record's own. It must have five entries of
// SS_UI_TEXT_SIZE characters and be a different array from the current one, which is freed here
// once its texts have been copied across.
void SS_UI_keep_shown_texts(SS_UI_data_t* data, char** shown) {
    if (shown == nullptr) return;
    REBUILD_data_s& r = *SS_UI_rebuild();
    for (int i = 0; i < kRebuildTexts && r.tolerance_text; ++i)
        std::snprintf(shown[i], SS_UI_TEXT_SIZE, "%s", r.tolerance_text[i]);
    free_texts(r.tolerance_text, kRebuildTexts);
    r.tolerance_text = shown;
    // The work data has to refer to the same record, since its clean-up frees the texts through
    // this pointer.
    if (data) data->rebuild = &r;
}

int SS_UI_init_client_data(SS_UI_data_t* data) {
    data->step = 0;
    data->rebuild = SS_UI_rebuild();
    REBUILD_data_s& r = *data->rebuild;
    // The record outlives a run, so texts it may still hold are given back before new ones are
    // made.
    free_texts(r.tolerance_text, kRebuildTexts);
    r.tolerance_text = new_texts(kRebuildTexts);
    if (r.tolerance_text == nullptr) return OM_ERR_NO_MEMORY;
    const double tolerances[kRebuildTexts] = {r.tolerance[0], r.tolerance[1], r.tolerance[2], r.extra_tolerance[0],
                                              r.extra_tolerance[1]};
    for (int i = 0; i < kRebuildTexts; ++i) format_value(r.tolerance_text[i], tolerances[i]);
    data->g0_tolerance = r.tolerance[0];
    data->g1_tolerance = r.tolerance[1];
    // The text is the remembered form of this tolerance; one that doesn't begin with a number
    // gives 0.
    data->intersection_tolerance = std::atof(data->values->intersection_text);
    data->tolerance_texts = new_texts(3);
    if (data->tolerance_texts == nullptr) return OM_ERR_NO_MEMORY;
    format_value(data->tolerance_texts[0], data->g0_tolerance);
    format_value(data->tolerance_texts[1], data->g1_tolerance);
    std::snprintf(data->tolerance_texts[2], SS_UI_TEXT_SIZE, "%s", data->values->intersection_text);
    data->sc_data = SS_UI_sc_data();
    // A rule of 0 counts as not chosen.
    if (data->sc_data->curve_rule == 0) data->sc_data->curve_rule = kRuleTypeFromFeature;
    data->sc_data->distance_tolerance = data->g0_tolerance;
    data->sc_data->chaining_tolerance = data->g0_tolerance;
    data->sc_data->angle_tolerance = data->g1_tolerance;
    data->face_rule_type = kRuleTypeFromFeature;
    data->active_collector = data->start_guide_collector = data->end_guide_collector = NULL_TAG;
    data->start_section_collector = data->end_section_collector = NULL_TAG;
    // Both lists get the callback that cleans and frees a string, so whatever is removed from them
    // needs no freeing by the caller.
    data->sections = FFU_list_create(&delete_profile_member);
    data->guides = FFU_list_create(&delete_profile_member);
    if (data->sections == nullptr || data->guides == nullptr) return OM_ERR_NO_MEMORY;
    // Needs the collector settings from above: the tolerances and the curve rule of the new string
    // are read from them.
    SS_UI_construct_profile_data(data, &data->current);
    data->completing = data->points_valid = data->dpal_active = false;
    data->pending_point = NULL_TAG;
    data->insert_position = 0;
    data->feature_body = data->display_body = NULL_TAG;
    data->preview_failed = data->quiet = false;
    // Set before the initialisation and before the change callback is registered, so the callback
    // can find the work data.
    data->dpal.user_data = data;
    DPAL_init(&data->dpal);
    if (data->dpal.dpal_data == nullptr) return OM_ERR_NO_MEMORY;
    DPAL_register_change_notify_cb(&data->dpal, SS_UI_dpal_cb);
    // A feature that loads with an error still gets its builder: the dialog
    // opens with the strings that loaded and the error is reported.
    const int load_error = data->edit ? load_feature(data) : 0;
    // A creation has no feature yet, so the builder is created with NULL_TAG.
    const tag_t feature = data->frec ? FREC_ask_feature_tag(data->frec) : NULL_TAG;
    if (int status = JAX_FEATURE_create_mesh_surface_builder(CONTEXT_ask_work_part(), feature, &data->builder);
        status != 0) {
        // Back to 0, so the clean-up doesn't try to destroy a builder that was never made.
        data->builder = 0;
        return status;
    }
    if (int status = JAX_MESH_SURFACE_BUILDER_set_feature_type(data->builder, kFeatureType); status != 0)
        return status;
    if (Norvik::FeatureBuilder* object = JA_BUILDER_ask_object(data->builder))
        if (Norvik::MeshSurfaceBuilder* mesh = object->AsMeshSurfaceBuilder()) mesh->SetFeatureType(kFeatureType);
    if (int status = JAX_MESH_SURFACE_BUILDER_new_profile(data->builder, &data->builder_profile); status != 0)
        return status;
    // While this is false the clean-up drops the builder profile without disposing of it.
    data->builder_profile_loaded = false;
    return load_error;
}

// Clears the section pointers of the listed strings, so that when the lists are deleted
// SS_UI_clean_profile_data finds no section to log for deletion.
void SS_UI_release_sections(SS_UI_data_t* data) {
    for (FFU_list_s* list : {data->sections, data->guides})
        for (int i = 1; i <= list_count(list); ++i)
            if (SS_UI_profile_t* p = list_at(list, i)) p->section = nullptr;
}

// Can run more than once on the same data: each pointer, tag and flag is cleared after its
// release, so a second call, as when the guard in run_command follows a cancelled dialog, finds
// nothing to release twice.
void SS_UI_clean_client_data(SS_UI_data_t* data) {
    // The listed strings' sections are the feature's once it exists: the one
    // edited, and equally the one a creation's Apply or preview made (logging
    // them for deletion would take the feature's strings away).
    if (data->edit || data->frec != nullptr) SS_UI_release_sections(data);
    SS_UI_profile_t* current = data->current;
    // Must be settled before the lists are deleted. A listed string is freed by the list's
    // callback, and freeing it again below would be a double free; one that is in neither list
    // would otherwise leak.
    const bool listed = in_list(data->sections, current) || in_list(data->guides, current);
    if (data->sections) OM_delete_object(data->sections);
    if (data->guides) OM_delete_object(data->guides);
    data->sections = data->guides = nullptr;
    data->current = nullptr;
    if (current && !listed) {
        // The guard frees the string even when its clean-up throws.
        brevel::ScopeExit free_current([current] { SM_free(current); });
        SS_UI_clean_profile_data(current);
    }
    if (data->builder_profile_loaded && data->builder_profile) JAX_MESH_PROFILE_STRING_dispose(data->builder_profile);
    data->builder_profile = nullptr;
    data->builder_profile_loaded = false;
    data->active_collector = data->start_guide_collector = data->end_guide_collector = NULL_TAG;
    data->start_section_collector = data->end_section_collector = NULL_TAG;
    if (data->dpal.dpal_data != nullptr) DPAL_delete(&data->dpal);
    // A preview body of its own is deleted, but never the body of the feature itself.
    if (data->display_body != NULL_TAG && data->display_body != data->feature_body)
        UPDATE_log_entity_to_delete(data->display_body);
    // The feature body hidden at the load comes back with the command's end.
    if (data->feature_body_hidden && data->feature_body != NULL_TAG) gt315s(data->feature_body);
    data->feature_body_hidden = false;
    data->feature_body = data->display_body = NULL_TAG;
    DISP_OBJ_make_display_current();
    // The rebuild record stays alive for the next run; only its texts go.
    if (data->rebuild) free_texts(data->rebuild->tolerance_text, kRebuildTexts);
    free_texts(data->tolerance_texts, 3);
    data->frec = nullptr;
    if (data->builder != 0) JAX_BUILDER_destroy(data->builder);
    data->builder = 0;
    EDITED_LIST_refresh(0);
}

// Empties the work data for a fresh start but keeps the lists, the builder and the tolerance
// texts, all of which SS_UI_clean_client_data releases.
void SS_UI_reset_client_data(SS_UI_data_t* data) {
    if (data->sections) FFU_list_remove_all(data->sections);
    if (data->guides) FFU_list_remove_all(data->guides);
    SS_UI_reset_section_cmp(data);
    data->start_guide_collector = data->end_guide_collector = NULL_TAG;
    data->start_section_collector = data->end_section_collector = NULL_TAG;
    data->completing = false;
    data->step = 0;
    data->pending_point = NULL_TAG;
    data->insert_position = 0;
    // The bodies are only forgotten here, not logged for deletion.
    data->feature_body = data->display_body = NULL_TAG;
    DISP_OBJ_make_display_current();
}

void SS_UI_construct_profile_data(SS_UI_data_t* data, SS_UI_profile_t** profile) {
    *profile = static_cast<SS_UI_profile_t*>(SM_calloc(1, sizeof(SS_UI_profile_t)));
    // Out of memory shows as a null string; there is no status, so the caller has to test the
    // pointer.
    if (*profile == nullptr) return;
    SS_UI_profile_t& p = **profile;
    const UI_SC_data_s* sc = data->sc_data;
    // The collector settings take precedence; without them the work data's tolerances are used,
    // the G0 one for both distance and chaining.
    const double distance = sc ? sc->distance_tolerance : data->g0_tolerance;
    const double chaining = sc ? sc->chaining_tolerance : data->g0_tolerance;
    const double angle = sc ? sc->angle_tolerance : data->g1_tolerance;
    const tag_t section = JAX_SECTION_COLLECTION_create_section(CONTEXT_ask_work_part(), distance, chaining, angle);
    p.section = static_cast<SC_section*>(TAG_ask_pointer_of_tag(section));
    p.rule_type = sc ? sc->curve_rule : kRuleTypeFromFeature;
    p.forward = true;
    // -1 marks a string that belongs to no list yet; listed ones count from 1.
    p.index = -1;
}

// Releases what the string holds but not the string itself, so it can be called on one that is to
// be reused; delete_profile_member frees the memory afterwards.
void SS_UI_clean_profile_data(SS_UI_profile_t* profile) {
    if (profile == nullptr) return;
    // What only gives back goes first: a host error of the calls after it
    // leaves nothing of the string's own.
    if (profile->curve) evcrvf(profile->curve);
    profile->curve = nullptr;
    SC_section* section = profile->section;
    // Cleared before the call that may throw, so a repeated clean-up can't log the same section
    // twice.
    profile->section = nullptr;
    if (section) FFU_ja_log_object_to_delete(section);
    DSS_TEMP_view_spec_s views{};
    DSS_TEMP_get_view_spec_from_opt(-3, &views);
    for (unsigned* label : {&profile->name_label, &profile->cone_label}) {
        // The label is remembered and zeroed before the deletion for the same reason; 0 means that
        // nothing is displayed.
        const unsigned shown = *label;
        *label = 0;
        if (shown != 0) DSS_TEMP_delete_by_label(views, static_cast<int>(shown), true);
    }
    profile->complete = false;
    profile->forward = true;
    profile->index = -1;
}
