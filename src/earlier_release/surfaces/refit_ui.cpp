// Refit Face's data and preview: the settings, the face and its base copy,
// the fit direction, the targets, the host's refit with its status line, the
// blend by the modification percentage with its deviations, and the commit.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "frame/fixed_text.h"
#include "earlier_release/surfaces/refit_ui_dlg.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxdisplay/dss_layout.h"
#include "hxdisplay/dss_view.h"
#include "hxentity/entity.h"
#include "hxeval/evsrf.h"
#include "hxgeom/smart_direction.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxmodel/ffu_geometry.h"
#include "hxmodel/modifysrf.h"
#include "hxmodel/pregsrf.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxsteps/edited_list.h"
#include "hxuihelp/ui_dirr.h"

namespace {

constexpr const char* kCriteria = "Refit Face Criteria";
// The two edited lists this command fills. The dialog code passes the same lists as plain 0 and 1
// in start_cb and in its refresh after each run, so a change here has to be made there too.
constexpr int kFaceList = 0;
constexpr int kTargetList = 1;

// State that outlives a single run of the command. The settings are handed out by address, so what
// one run leaves in them is still there when the next run starts, until REFIT_UI_load_settings
// resets them.
struct RefitModule {
    REFIT_UI_settings_t settings;
    // Kept outside the settings, so the reset in REFIT_UI_load_settings leaves it alone. It starts
    // as the angle tolerance of srfc1, takes the second text of an edited feature when that
    // evaluates, and goes into each core record as texts[1].
    double second_tolerance = 0.0;
    // Tells the first load from later ones: the first takes the second tolerance from srfc1, later
    // ones carry over the refit control and direction.
    bool started = false;
};
RefitModule& module() {
    static RefitModule m;
    return m;
}

// The element pointer has to be fetched again after a resize, which is why append_target calls
// this after growing the array and not before.
tag_t* targets_of(const REFIT_UI_data_t* d) { return static_cast<tag_t*>(d->targets.elements); }

// The caller's pointer is cleared before the surface is freed. A second call then finds null and
// does nothing, and an exception out of the free leaves no pointer to a surface already given up.
void free_surface(BSURF_DATA*& surface) {
    BSURF_DATA* held = surface;
    surface = nullptr;
    if (held != nullptr) ev4350(held);
}

// The target must hold at least MODIFYSRF_TEXT_SIZE bytes, since that size and not the real one
// bounds the copy. A longer expression is cut and still terminated.
void format_expression(double value, char* text) {
    char formatted[64] = {};
    EXP_format_value(value, formatted);
    std::snprintf(text, MODIFYSRF_TEXT_SIZE, "%s", formatted);
}

void append_target(REFIT_UI_data_t* d, tag_t object) {
    // The count is read before the resize, which raises it. With two targets held, the array grows
    // to three and the new tag goes to index 2. If the resize fails, the object is left out.
    const int count = d->targets.count;
    if (ARRAY_chg_siz_area(-1, &d->targets, count + 1, sizeof(tag_t)) != 0) return;
    targets_of(d)[count] = object;
}

void clear_targets(REFIT_UI_data_t* d) {
    // The objects leave the edited list while their tags can still be read from the array;
    // shrinking first would lose them.
    for (int i = 0; i < d->targets.count; ++i) EDITED_LIST_remove_from_list(kTargetList, targets_of(d)[i]);
    ARRAY_chg_siz_area(-1, &d->targets, 0, sizeof(tag_t));
}

// What the host wrote back into the core record becomes the command's: the
// data points and both host results replace the previous ones, the degree
// and patch values and the deviations are taken over.
void take_outputs(REFIT_UI_data_t* d, REFIT_CORE_data_t& core) {
    REFIT_UI_settings_t& s = *d->settings;
    // REFIT_UI_fill_core_data lends the command's own pointer to the record. An equal pointer
    // therefore means the host left the data alone, and freeing it would destroy what the command
    // still uses. Only a different pointer replaces the old data, which is freed first. The two
    // host results below follow the same rule.
    if (core.data_points != d->data_points) {
        SM_free(d->data_points);
        d->data_points = core.data_points;
    }
    // From here the command alone holds the data points, whether they were replaced or not.
    core.data_points = nullptr;
    if (core.host_base_result != d->host_base_result) {
        free_surface(d->host_base_result);
        d->host_base_result = core.host_base_result;
    }
    core.host_base_result = nullptr;
    if (core.host_refit_result != d->host_refit_result) {
        free_surface(d->host_refit_result);
        d->host_refit_result = core.host_refit_result;
    }
    core.host_refit_result = nullptr;
    // The host may have settled on other degrees and patches than it was asked for.
    // REFIT_UI_preview and apply_cb write these fields back to the dialog afterwards.
    s.u_degree = core.u_degree, s.u_patches = core.u_patches;
    s.v_degree = core.v_degree, s.v_patches = core.v_patches;
    s.max_deviation = core.max_deviation;
    s.average_deviation = core.average_deviation;
    REFIT_UI_format_deviation(s.max_deviation, d->max_deviation_text, sizeof d->max_deviation_text);
    REFIT_UI_format_deviation(s.average_deviation, d->average_deviation_text, sizeof d->average_deviation_text);
}

// This and edit_frec adapt the typed feature calls to the untyped core pointer of a Commit. The
// pointer has to be the REFIT_CORE_data_t that REFIT_execution puts there, as the cast checks
// nothing.
int create_frec(void* core, int as_new, FEATURE_RECORD_p_t* feature) {
    return REFITSRF_create_frec(static_cast<const REFIT_CORE_data_t*>(core), as_new, feature);
}
int edit_frec(void* core, FEATURE_RECORD_p_t feature) {
    return REFITSRF_edit_frec(static_cast<const REFIT_CORE_data_t*>(core), feature);
}

void information(const char* text) {
    const char* const lines[] = {text};
    mtInformationDialog(kCriteria, lines, 1, true, nullptr);
}

// The values an edited feature's record gives the command.
void read_feature(REFIT_UI_data_t* d) {
    REFIT_UI_settings_t& s = *d->settings;
    MODIFYSRF_data_t* record = nullptr;
    int error = 0;
    MODIFYSRF_populate_parm(d->feature, 1, &record, &error);
    // The record is freed on each way out of this function. Whatever the command keeps has to be
    // copied, as the targets and texts are, or detached, as the surface is.
    brevel::ScopeExit free_record([&record] {
        if (record != nullptr) MODIFYSRF_init_api_data(MODIFYSRF_INIT_FREE, 0, &record);
    });
    // Without a record the defaults set by REFIT_UI_load_settings stay in force and no face is
    // loaded.
    if (error != 0 || record == nullptr) return;
    // Face evaluation and the percentage blend take this version, so an edited feature is computed
    // with its own version instead of the one for new features.
    d->preview.version = record->version;
    // The record names the kernel face; the command works on the host's.
    d->preview.face = record->face != NULL_TAG ? qxlook(record->face) : NULL_TAG;
    // The feature's surface becomes the base; the record no longer frees it.
    d->base = record->surface;
    record->surface = nullptr;
    // A record without core data still gives the face and the surface. The degrees and patches are
    // then worked out from that surface, and the other settings keep their defaults.
    if (record->core == nullptr) {
        REFIT_UI_load_degrees(d, REFIT_DIRECTION_UV);
        return;
    }
    const REFIT_CORE_data_t& core = *static_cast<const REFIT_CORE_data_t*>(record->core);
    // The face of the core data is a fallback and is used as it stands, without the lookup applied
    // to the kernel face above.
    if (d->preview.face == NULL_TAG) d->preview.face = core.face;
    s.control = core.control;
    s.direction = core.direction;
    s.u_degree = core.u_degree, s.u_patches = core.u_patches;
    s.v_degree = core.v_degree, s.v_patches = core.v_patches;
    if (const REFIT_target_data_t* t = core.targets; t != nullptr) {
        // The tags are copied one by one into the command's own array, because the record and its
        // target block are freed when this function returns.
        for (int i = 0; i < t->n_targets && t->targets != nullptr; ++i) append_target(d, t->targets[i]);
        s.fit_direction = t->fit_direction;
        d->fit_direction_defined = t->fit_direction_defined;
        d->fit_direction_vector = t->fit_direction_vector;
        std::memcpy(d->fit_direction_components, t->fit_direction_components, sizeof d->fit_direction_components);
        std::memcpy(d->fit_transformation, t->fit_transformation, sizeof d->fit_transformation);
        s.max_distance = t->max_distance;
    }
    // Both fields start with the feature's own direction. A refused choice or an abandoned vector
    // constructor then returns to that direction.
    d->fit_direction_in_force = d->previous_fit_direction = s.fit_direction;
    s.u_min = core.u_min, s.u_max = core.u_max, s.v_min = core.v_min, s.v_max = core.v_max;
    // The core record holds the smoothing factor as a fraction while the dialog's slider runs from
    // 0 to 100: 0.25 in the record becomes 25 here, and REFIT_UI_fill_core_data divides it back to
    // 0.25. The modification percentage is passed in both directions without conversion.
    s.smoothing_factor = core.smoothing_factor * 100.0;
    s.modification_percentage = core.modification_percentage;
    s.tolerance = core.tolerance;
    // The texts of the feature record take precedence over those in the core data. Entry 0 is the
    // tolerance text and entry 1 the second tolerance.
    const MODIFYSRF_text_pair_t& texts = record->texts != nullptr ? *record->texts : core.texts;
    brevel::copy_cut(s.tolerance_text, sizeof s.tolerance_text, texts[0]);
    double second = 0.0;
    // An empty text or one that does not evaluate leaves the second tolerance as it was.
    if (texts[1][0] != '\0' && EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), texts[1], &second) == 0)
        module().second_tolerance = second;
}

// The transformation and components of an axis or the view direction: false
// when the host gives none (nothing changed).
bool define_fit_direction(REFIT_UI_data_t* d, int fit_direction) {
    // The matrix and components are built in locals and copied to the command at the end, so a
    // failing host call leaves the direction in force intact.
    double matrix[9] = {};
    double components[3] = {};
    switch (fit_direction) {
    case REFIT_FIT_X:
    case REFIT_FIT_Y:
    case REFIT_FIT_Z: {
        // This needs the X, Y and Z constants to be consecutive. Z gives axis 2, so the host is
        // asked for index 2 * 2 + 1 = 5 and the components become 0, 0, 1; X and Y ask for 1 and
        // 3.
        const int axis = fit_direction - REFIT_FIT_X;
        if (PREGSRF_compute_trans_mat_from_WCS_index(2 * axis + 1, matrix) != 0) return false;
        components[axis] = 1.0;
        break;
    }
    case REFIT_FIT_VIEW: {
        const tag_t layout = DISPLAY_ask_current_layout();
        if (layout == NULL_TAG) {
            if (MACH__checking_level > 0) ERROR_assertion_failed("refit_ui", __LINE__, "layout != NULL_TAG");
            return false;
        }
        double view[9] = {};
        if (DSS_VIEW_ask_3x3(LAYOUT_ask_current_work_view(layout), view) != 0) return false;
        // The last three of the nine matrix values, elements 6 to 8, are the direction taken from
        // the view. The transformation that turns it to Z is then computed from them.
        std::copy_n(view + 6, 3, components);
        if (PREGSRF_compute_trans_mat_vec_to_z(components, matrix) != 0) return false;
        break;
    }
    default:
        return false;
    }
    std::memcpy(d->fit_transformation, matrix, sizeof matrix);
    std::memcpy(d->fit_direction_components, components, sizeof components);
    // An axis or the view direction has no vector object behind it, so the tag of an earlier
    // constructed vector is dropped.
    d->fit_direction_vector = NULL_TAG;
    d->fit_direction_defined = 1;
    return true;
}

}  // namespace

// Points into the module's static data, so it stays valid after a run and each caller gets the
// same settings.
REFIT_UI_settings_t* REFIT_UI_ask_settings() { return &module().settings; }
double REFIT_UI_ask_second_tolerance() { return module().second_tolerance; }

// The selection and settings pointers must be set before this call, as they alone are carried
// across the reset. Anything else assigned earlier, such as the edited feature, is lost and has to
// be set afterwards.
void REFIT_UI_init_client_data(REFIT_UI_data_t* d) {
    QJUI_selection_s* selection = d->selection;
    REFIT_UI_settings_t* settings = d->settings;
    *d = REFIT_UI_data_t{};
    d->selection = selection;
    d->settings = settings;
    d->targets.growth = 1;
    d->preview.version = brevel::modifysrf::kNewFeatureVersion;
}

void REFIT_UI_load_settings(REFIT_UI_data_t* d) {
    RefitModule& m = module();
    REFIT_UI_settings_t& s = *d->settings;
    // Read before the reset, since these two choices of the previous run are the ones a new run
    // keeps. Degrees, tolerance, fit direction and the rest start again from their defaults.
    const int control = s.control, direction = s.direction;
    s = REFIT_UI_settings_t{};
    if (m.started) {
        s.control = control;
        s.direction = direction;
    } else {
        m.second_tolerance = srfc1.angle_tolerance;
        m.started = true;
    }
    // The default checking distance depends on the units of the work part: 300 when the host
    // answers 0, otherwise 10.
    s.max_distance = PART_ask_units(CONTEXT_ask_work_part()) == 0 ? 300.0 : 10.0;
    s.tolerance = srfc1.distance_tolerance;
    char text[MODIFYSRF_TEXT_SIZE] = {};
    format_expression(s.tolerance, text);
    brevel::copy_cut(s.tolerance_text, sizeof s.tolerance_text, text);
    if (d->feature == nullptr) return;
    // Reads the feature after the defaults are in place, so its values win and whatever it does
    // not give keeps a usable default.
    read_feature(d);
    // An edit opens at the preview step, because its face and targets are already known.
    d->step = d->active_step = REFIT_STEP_PREVIEW;
    d->targets_collected = d->targets.count > 0;
}

// Returns true once the face is accepted, even if no B-surface can be read from it. In that case
// the base stays null and the degrees keep their values. On false the command holds neither a face
// nor a base, since the old ones are dropped before the new face is checked.
bool REFIT_UI_load_face(REFIT_UI_data_t* d, tag_t face) {
    // The previous face is forgotten first.
    if (d->preview.face != NULL_TAG) EDITED_LIST_remove_from_list(kFaceList, d->preview.face);
    d->preview.face = NULL_TAG;
    free_surface(d->base);
    int type = 0, subtype = 0;
    if (face == NULL_TAG || RM_ask_entity_type_and_subtype(face, &type, &subtype) != 0 ||
        subtype != ENTITY_SUBTYPE_FACE)
        return false;
    switch (REFITSRF_validate_input_face(face)) {
    case REFITSRF_FACE_OK:
        break;
    case REFITSRF_ERR_MULTI_FACE_BODY:
        information("Can not refit the surface.\nIt belongs to multi face body.");
        return false;
    case REFITSRF_ERR_TRIMMED:
    case REFITSRF_ERR_TRIMMED_BOUNDARY:
        information("Can not refit the surface.\nFace has been trimmed.");
        return false;
    case REFITSRF_ERR_NOT_PARAMETRIC:
        information("Can not refit the surface.\nSurface is not parametric type.");
        return false;
    default:
        return false;
    }
    // The face is listed and stored after all refusals have been dealt with, so a refused face
    // leaves no trace in the edited list.
    EDITED_LIST_add_to_list(kFaceList, face);
    d->preview.face = face;
    SURF* surface = nullptr;
    if (evsrfu_ver(face, d->preview.version, &surface) != 0 || surface == nullptr) return true;
    brevel::ScopeExit free_surf([surface] { evsrff(surface); });
    if (surface->type != BSURF_SURFACE_TYPE || surface->bsurf == nullptr) return true;
    // The evaluated surface is freed when this function returns, so the base has to be a copy of
    // its own.
    d->base = FFU_copy_a_BSURF_DATA(surface->bsurf);
    REFIT_UI_load_degrees(d, REFIT_DIRECTION_UV);
    return true;
}

// The degree is the order less one, and the patch count is the number of poles less the degree.
// Order 4 with 10 poles in U gives degree 3 and 10 - 4 + 1 = 7 patches. Without a base nothing
// changes. Naming U or V loads that direction alone; UV loads both.
void REFIT_UI_load_degrees(REFIT_UI_data_t* d, int direction) {
    const BSURF_DATA* base = d->base;
    if (base == nullptr) return;
    REFIT_UI_settings_t& s = *d->settings;
    if (direction != REFIT_DIRECTION_V) {
        s.u_degree = base->order_u - 1;
        s.u_patches = base->n_poles_u - base->order_u + 1;
    }
    if (direction != REFIT_DIRECTION_U) {
        s.v_degree = base->order_v - 1;
        s.v_patches = base->n_poles_v - base->order_v + 1;
    }
}

// With U or V as the refit direction, the other direction goes back to the values of the base
// surface, while the chosen one keeps what the user entered. The result tells the caller whether
// the fields may have changed and need writing to the dialog; for UV it is false.
bool REFIT_UI_apply_direction(REFIT_UI_data_t* d) {
    REFIT_UI_settings_t& s = *d->settings;
    if (s.direction != REFIT_DIRECTION_U && s.direction != REFIT_DIRECTION_V) return false;
    const bool u = s.direction == REFIT_DIRECTION_U;
    // Saved before the load below, which overwrites both directions.
    const int degree = u ? s.u_degree : s.v_degree;
    const int patches = u ? s.u_patches : s.v_patches;
    REFIT_UI_load_degrees(d, REFIT_DIRECTION_UV);
    (u ? s.u_degree : s.v_degree) = degree;
    (u ? s.u_patches : s.v_patches) = patches;
    return true;
}

// The caller has already put the new choice into the settings; this works out the data belonging
// to it. The previous choice is what a failure puts back.
void REFIT_UI_set_fit_direction(REFIT_UI_data_t* d, int previous) {
    REFIT_UI_settings_t& s = *d->settings;
    d->previous_fit_direction = previous;
    if (s.fit_direction == REFIT_FIT_NONE) {
        d->fit_direction_defined = 0;
        d->fit_direction_vector = NULL_TAG;
        std::fill_n(d->fit_direction_components, 3, 0.0);
    } else if (s.fit_direction != REFIT_FIT_VECTOR && !define_fit_direction(d, s.fit_direction)) {
        // A direction the host cannot give leaves the one in force.
        s.fit_direction = previous;
        return;
    }
    // A vector counts as in force once REFIT_UI_construct_fit_vector has succeeded. Until then the
    // field still names the last direction that worked, which is the one to return to.
    if (s.fit_direction != REFIT_FIT_VECTOR) d->fit_direction_in_force = s.fit_direction;
}

// Run by REFIT_UI_create_dialog after the dialog has closed for it, which then opens the dialog
// again. If the user gives no vector, or its matrix or components cannot be had, the previous
// choice returns and the stored direction stays as it was.
void REFIT_UI_construct_fit_vector(REFIT_UI_data_t* d, int previous) {
    REFIT_UI_settings_t& s = *d->settings;
    UI_DIRR_options_s options{};
    UI_DIRR_init_options(&options);
    int response = 0;
    const tag_t vector = UI_DIRR_construct(&options, -2, &response);
    double matrix[9] = {};
    double components[3] = {};
    if (vector == NULL_TAG || PREGSRF_compute_trans_mat_from_vec_tag(vector, matrix) != 0 ||
        DIRR_ask_direction(vector, components) != 0) {
        s.fit_direction = previous;
        return;
    }
    std::memcpy(d->fit_transformation, matrix, sizeof matrix);
    std::memcpy(d->fit_direction_components, components, sizeof components);
    d->fit_direction_vector = vector;
    d->fit_direction_defined = 1;
    d->fit_direction_in_force = REFIT_FIT_VECTOR;
}

// Replaces the whole target list instead of adding to it. A null array or a count of zero leaves
// it empty, and the target items of the dialog then stay hidden.
void REFIT_UI_collect_targets(REFIT_UI_data_t* d, int count, const tag_t* objects) {
    clear_targets(d);
    for (int i = 0; i < count && objects != nullptr; ++i) {
        append_target(d, objects[i]);
        EDITED_LIST_add_to_list(kTargetList, objects[i]);
    }
    d->targets_collected = d->targets.count > 0;
}

// The face, base, host results and data points in the record are borrowed from the command. The
// target block and its tag array are allocated here, so each call has to be paired with
// REFIT_UI_free_core_data.
REFIT_CORE_data_t REFIT_UI_fill_core_data(const REFIT_UI_data_t* d) {
    const REFIT_UI_settings_t& s = *d->settings;
    REFIT_CORE_data_t core{};
    core.face = d->preview.face;
    core.curve = d->curve;
    core.base = d->base;
    core.host_base_result = d->host_base_result;
    core.host_refit_result = d->host_refit_result;
    core.data_points = d->data_points;
    core.control = s.control;
    core.direction = s.direction;
    core.u_degree = s.u_degree, core.u_patches = s.u_patches;
    core.v_degree = s.v_degree, core.v_patches = s.v_patches;
    core.u_min = s.u_min, core.u_max = s.u_max, core.v_min = s.v_min, core.v_max = s.v_max;
    core.tolerance = s.tolerance;
    core.smoothing_factor = s.smoothing_factor / 100.0;
    core.modification_percentage = s.modification_percentage;
    format_expression(s.tolerance, core.texts[0]);
    format_expression(module().second_tolerance, core.texts[1]);
    auto* t = static_cast<REFIT_target_data_t*>(SM_calloc(1, sizeof(REFIT_target_data_t)));
    // If the block cannot be allocated, the record goes out without targets or fit direction.
    if (t == nullptr) return core;
    core.targets = t;
    if (d->targets.count > 0) {
        t->targets = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * static_cast<std::size_t>(d->targets.count)));
        // The count is set after the copy succeeds, so it stays zero when there is no array.
        if (t->targets != nullptr) {
            std::copy_n(targets_of(d), d->targets.count, t->targets);
            t->n_targets = d->targets.count;
        }
    }
    t->fit_direction = s.fit_direction;
    t->fit_direction_defined = d->fit_direction_defined;
    if (d->fit_direction_vector != NULL_TAG) t->fit_direction_vector = d->fit_direction_vector;
    // Without a defined direction the components and matrix keep the zeros of the cleared
    // allocation.
    if (d->fit_direction_defined) {
        std::memcpy(t->fit_direction_components, d->fit_direction_components, sizeof t->fit_direction_components);
        std::memcpy(t->fit_transformation, d->fit_transformation, sizeof t->fit_transformation);
    }
    t->max_distance = s.max_distance;
    return core;
}

// Frees what REFIT_UI_fill_core_data allocated and nothing else. The borrowed surfaces and data
// points still belong to the command.
void REFIT_UI_free_core_data(REFIT_CORE_data_t* core) {
    REFIT_target_data_t* t = core->targets;
    core->targets = nullptr;
    if (t != nullptr) SM_free(t->targets);
    SM_free(t);
    std::memset(core->texts, 0, sizeof core->texts);
}

void REFIT_UI_begin_animation(REFIT_UI_data_t* d) { brevel::modifysrf::begin_animation(d->preview); }
void REFIT_UI_end_animation(REFIT_UI_data_t* d) { brevel::modifysrf::end_animation(d->preview); }

int REFIT_UI_do_animation(REFIT_UI_data_t* d) {
    REFIT_CORE_data_t core = REFIT_UI_fill_core_data(d);
    // The exit guards run in reverse order of declaration: the outputs are taken over first, then
    // the result surface is freed, and this record goes last.
    brevel::ScopeExit free_core([&core] { REFIT_UI_free_core_data(&core); });
    int error = 0;
    BSURF_DATA* result = MODIFYSRF_6_create_bsrf(&core, &error);
    brevel::ScopeExit free_result([&result] { free_surface(result); });
    // A missing surface without an error code still has to reach the caller as a failure, so it is
    // turned into MODIFYSRF_ERR_BAD_SURFACE.
    if (result == nullptr || error != 0) {
        // What the host may have handed back before failing is not kept.
        if (core.host_base_result != d->host_base_result) free_surface(core.host_base_result);
        if (core.host_refit_result != d->host_refit_result) free_surface(core.host_refit_result);
        return error != 0 ? error : MODIFYSRF_ERR_BAD_SURFACE;
    }
    // The outputs become the command's however the install ends.
    brevel::ScopeExit keep_outputs([d, &core] { take_outputs(d, core); });
    // Targets that were handed over but produced no data points lay beyond the checking distance,
    // and that message comes before the tolerance one. The tolerance is not judged under Degree
    // and Patches, where the dialog hides it. An empty text clears the message of an earlier
    // refit.
    const bool targets_handed = core.targets != nullptr && core.targets->n_targets > 0;
    if (targets_handed && core.data_points == nullptr)
        mtStatusArea("Target objects are not used due to the maximum checking distance constraint.");
    else if (d->settings->control != REFIT_CONTROL_DEGREE_PATCHES && core.max_deviation > d->settings->tolerance)
        mtStatusArea("The tolerance is not achieved.");
    else
        mtStatusArea("");
    brevel::modifysrf::update_animation(d->preview, result);
    // When the face gave no B-surface at loading, the base the host worked from is copied and
    // serves as the command's base from now on.
    if (d->base == nullptr && core.base != nullptr) d->base = FFU_copy_a_BSURF_DATA(core.base);
    return 0;
}

// Tiny values would lose their digits in the six-decimal form, so they use the general one:
// 0.00000025 is shown as 2.5e-07. An exact zero also takes that branch and reads 0.
void REFIT_UI_format_deviation(double deviation, char* text, int size) {
    if (deviation < 1e-6)
        std::snprintf(text, static_cast<std::size_t>(size), "%.6g", deviation);
    else
        std::snprintf(text, static_cast<std::size_t>(size), nat110("%6.6f"), deviation);
}

// Blends the two surfaces kept from the last refit instead of fitting again, which suits a slider
// being moved. It therefore needs a refit that left both results; otherwise it returns
// REFIT_ERR_NOTHING_TO_BLEND.
int REFIT_UI_apply_percentage(REFIT_UI_data_t* d, DLG_cb_data_s* dialog, bool with_deviation) {
    if (d->host_base_result == nullptr || d->host_refit_result == nullptr) return REFIT_ERR_NOTHING_TO_BLEND;
    REFIT_UI_settings_t& s = *d->settings;
    int error = 0;
    BSURF_DATA* blend = PREGSRF_scale_by_percentage(d->host_base_result, d->host_refit_result,
                                                    s.modification_percentage, d->preview.version, &error);
    if (blend == nullptr) return error != 0 ? error : MODIFYSRF_ERR_BAD_SURFACE;
    brevel::ScopeExit free_blend([&blend] { free_surface(blend); });
    if (with_deviation) {
        // With data points the deviation is measured from those points to the blend. Without them
        // the host's base result takes their place as the reference.
        const bool points = d->data_points != nullptr;
        double largest = 0, average = 0;
        const int code = REFITSRF_compute_error(1, points, d->fit_direction_defined,
                                                points ? nullptr : d->host_base_result, blend, d->data_points,
                                                &largest, &average);
        if (code != 0) return code;
        s.max_deviation = largest;
        s.average_deviation = average;
        REFIT_UI_format_deviation(largest, d->max_deviation_text, sizeof d->max_deviation_text);
        REFIT_UI_format_deviation(average, d->average_deviation_text, sizeof d->average_deviation_text);
        if (dialog != nullptr) {
            // Items 37 and 39 are MAXIMUM and AVERAGE in the item enum of the dialog. Inserting an
            // item before them there shifts these numbers.
            mtChangeItemLabel(dialog, 37, d->max_deviation_text);
            mtChangeItemLabel(dialog, 39, d->average_deviation_text);
        }
    }
    if (s.preview) brevel::modifysrf::update_animation(d->preview, blend);
    return 0;
}

// Patches have a lower limit here but no upper one; the upper one comes from the spin options of
// the dialog.
void REFIT_UI_clamp(REFIT_UI_settings_t* s) {
    s->u_degree = std::clamp(s->u_degree, REFIT_MIN_DEGREE, REFIT_MAX_DEGREE);
    s->v_degree = std::clamp(s->v_degree, REFIT_MIN_DEGREE, REFIT_MAX_DEGREE);
    s->u_patches = std::max(s->u_patches, 1);
    s->v_patches = std::max(s->v_patches, 1);
}

void REFIT_UI_report(int code) {
    if (code == 0) return;
    if (code == REFIT_ERR_MULTIPLE_PATCHES) {
        information("Surface degree must be 2 or higher to have multiple patches.");
        return;
    }
    if (code == REFIT_ERR_NO_ENTITY) {
        information("No entity selected.");
        return;
    }
    const char* const lines[] = {"Unable to refit the face."};
    mtErrorDialog(kCriteria, lines, 1, true, nullptr);
}

void REFIT_UI_preview(REFIT_UI_data_t* d, DLG_cb_data_s* dialog) {
    REFIT_UI_settings_t& s = *d->settings;
    if (dialog != nullptr) MT_update_dialog_data(dialog);
    REFIT_UI_clamp(&s);
    const int code = REFIT_UI_do_animation(d);
    // With nothing to refit, the preview is ended before the message appears and its flag is
    // cleared, so later option changes do not repeat the message.
    if (code == REFIT_ERR_NO_ENTITY) {
        REFIT_UI_end_animation(d);
        REFIT_UI_report(code);
        s.preview = 0;
    } else {
        REFIT_UI_report(code);
    }
    // The refit shows its full result. For an edited feature with data points, the stored
    // modification percentage is therefore applied on top and the deviations are measured again
    // for that blend.
    if (code == 0 && d->feature != nullptr && d->data_points != nullptr) REFIT_UI_apply_percentage(d, dialog, true);
    if (dialog == nullptr) return;
    // These are U_DEGREE, V_DEGREE, U_PATCHES and V_PATCHES of the dialog's item enum, in the same
    // order as the values below. They are written back because the clamp or the host may have
    // changed them.
    static constexpr int kValueItems[] = {7, 8, 10, 11};
    const int* values[] = {&s.u_degree, &s.v_degree, &s.u_patches, &s.v_patches};
    for (int i = 0; i < 4; ++i) {
        QJUI_value_cb_s v{};
        v.integer = *values[i];
        mtSetItemValue(dialog, kValueItems[i], &v);
    }
    mtChangeItemLabel(dialog, 37, d->max_deviation_text);
    mtChangeItemLabel(dialog, 39, d->average_deviation_text);
}

// Sends the current settings and the held results to the shared commit, which gets both feature
// callbacks; d->feature is null for a new feature.
int REFIT_execution(REFIT_UI_data_t* d) {
    REFIT_CORE_data_t core = REFIT_UI_fill_core_data(d);
    brevel::ScopeExit free_core([&core] { REFIT_UI_free_core_data(&core); });
    brevel::modifysrf::Commit commit;
    commit.tool = brevel::modifysrf::tool_of_type(MODIFYSRF_TYPE_REFIT);
    commit.face = d->preview.face;
    commit.feature = d->feature;
    commit.core = &core;
    commit.texts = &core.texts;
    commit.create_frec = &create_frec;
    commit.edit_frec = &edit_frec;
    // Declared after the guard that frees the record, so the outputs are taken over before the
    // record goes. This happens whether the commit succeeds or not, and the deviation texts are
    // then ready for the dialog.
    brevel::ScopeExit keep_outputs([d, &core] { take_outputs(d, core); });
    return brevel::modifysrf::commit(commit);
}

// Empties the command so that another face can be loaded, as Apply does. The settings, the edited
// feature and the undo mark are left alone. The face and data points are detached first, so a
// second call finds nothing of them to release.
void REFIT_UI_release(REFIT_UI_data_t* d) {
    const tag_t face = d->preview.face;
    d->preview.face = NULL_TAG;
    DATA_POINT_INFO* points = d->data_points;
    d->data_points = nullptr;
    brevel::end_all([&] { if (face != NULL_TAG) EDITED_LIST_remove_from_list(kFaceList, face); },
                    [&] { clear_targets(d); }, [&] { SM_free(d->targets.elements); },
                    [&] {
                        // The array was just freed, so the area is reset to an empty one that
                        // append_target can grow again.
                        d->targets = ARRAY_area_s{0, 1, 0, nullptr};
                        d->targets_collected = false;
                    },
                    [&] { free_surface(d->base); }, [&] { free_surface(d->host_base_result); },
                    [&] { free_surface(d->host_refit_result); }, [points] { SM_free(points); });
}
