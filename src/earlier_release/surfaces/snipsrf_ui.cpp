// Snip Surface's data: the settings, the command record's reset, reading an
// edited feature and cleaning up, the face step that locates the pick on the
// face, the bounding profile, the imprint of the snip curve on the face and
// the projection vector.
#include "frame/fixed_text.h"
#include "earlier_release/surfaces/snipsrf_ui.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "frame/scope_guards.h"
#include "hxassemblyref/occ.h"
#include "hxcore/sm.h"
#include "hxdialog/boundary_prompts.h"
#include "hxdialog/git.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_step_selection.h"
#include "hxdialog/uipos.h"
#include "hxdisplay/attention.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_layout.h"
#include "hxdisplay/dss_object.h"
#include "hxdisplay/dss_temp.h"
#include "hxdisplay/dss_view.h"
#include "hxentity/entity.h"
#include "hxentity/rm_state.h"
#include "hxentity/es_point.h"
#include "hxeval/curve_enquiry.h"
#include "hxeval/ev_routines.h"
#include "hxeval/evcrv.h"
#include "hxeval/evsrf.h"
#include "hxfeature/cmp_profile.h"
#include "hxgeom/point_project.h"
#include "hxmath/geom_vec.h"
#include "hxmath/math_records.h"
#include "hxmath/wcs_axis.h"
#include "hxmodel/modifysrf.h"
#include "hxmodel/snipsrf.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxsteps/edited_list.h"
#include "sheet_editing/ts_trim_sheet.h"

namespace {

// Keeps the face, pick, bounding profile and imprint that Snip Surface works with, and makes the
// preview of the snip curve from them. Picking a face projects the pick onto it, evaluates its
// surface and moves on to the bounding step; the preview then readies a plane or a joined profile
// curve, settles the projection vector and creates the imprint. The command record owns the
// evaluated surface, the curves and the temporary host objects, and the functions that release
// them empty the field before freeing what it held. The settings are reached through dlg_item_data
// and get their defaults once per process.
constexpr int kFaceList = 0;
constexpr int kStepsItem = 1;
// Compared with squared lengths, so a vector shorter than 1e-10 counts as not set.
constexpr double kZeroVector = 1e-20;
// The WCS-axis codes of XC, YC and ZC.
constexpr int kAxisCodes[] = {1, 3, 5};

// The started flag records that the defaults have been filled in, so later commands keep the
// user's settings.
struct SnipModule {
    SNIPSRF_UI_settings_t settings;
    bool started = false;
};
SnipModule& module() {
    static SnipModule m;
    return m;
}

double squared(const double v[3]) { return v[0] * v[0] + v[1] * v[1] + v[2] * v[2]; }

// Takes the pointer by reference and clears it before freeing, so a second call finds nothing left
// to free and no field points at a released surface.
void free_surface(BSURF_DATA*& surface) {
    BSURF_DATA* held = surface;
    surface = nullptr;
    if (held != nullptr) ev4350(held);
}

void free_curve(QF_CURVE_struct_s*& curve) {
    QF_CURVE_struct_s* held = curve;
    curve = nullptr;
    if (held != nullptr) evcrvf(held);
}

// A display-only host object goes to sleep and is deleted with the next update.
void retire(tag_t object) {
    // A null tag is accepted, so callers can pass a field or a temporary without testing it.
    if (object == NULL_TAG) return;
    brevel::end_all([object] { RM_set_sleep_state(object, true); },
                    [object] { UPDATE_log_entity_to_delete(object); });
}

// The face's surface, freshly evaluated and taken over from its surface record.
BSURF_DATA* evaluate_face(tag_t face, int version) {
    // Returns null when the evaluation fails. Otherwise the caller owns the result and has to
    // release it with free_surface.
    SURF* surface = nullptr;
    if (evsrfu_ver(face, version, &surface) != 0 || surface == nullptr) return nullptr;
    brevel::ScopeExit free_record([surface] { evsrff(surface); });
    BSURF_DATA* taken = surface->bsurf;
    // Detaching the surface keeps it out of the record that the guard frees on return; without
    // this the caller would receive a released pointer.
    surface->bsurf = nullptr;
    return taken;
}

// Keeps the record's two step fields equal and moves the dialog along with them if there is one.
void set_active_step(SNIPSRF_UI_data_t* d, int step) {
    d->step = d->active_step = step;
    if (d->dialog_data != nullptr) MT_set_active_step(d->dialog_data, kStepsItem, step);
}

// The pick position in the view it was made in, as a model point with the
// view's direction, both in work-part coordinates.
bool pick_in_model(SNIPSRF_UI_data_t* d, double point[3], double direction[3]) {
    // With keep_pick the stored screen position and view are used again, so a pick can be located
    // anew without a fresh gesture. Otherwise they are read from the selection, and without one
    // the pick fails.
    if (!d->keep_pick) {
        GIT_pick_s pick{};
        if (d->sel == nullptr || GIT_ask_gesture_data(d->sel, &pick) != 0) return false;
        d->pick_point_vdc[0] = pick.screen[0];
        d->pick_point_vdc[1] = pick.screen[1];
        d->pick_point_vdc[2] = 0.0;
        d->pick_view = pick.view;
    }
    // A pick without a view of its own is taken to be in the work view.
    const tag_t view = d->pick_view != NULL_TAG ? d->pick_view : DSS_VIEW_ask_work_view();
    const UIPOS_position_s at{d->pick_point_vdc[0], d->pick_point_vdc[1], view};
    if (UIPOS_in_view(&at, view, point) != 0) return false;
    double matrix[9] = {};
    if (DSS_VIEW_ask_3x3(view, matrix) != 0) return false;
    // The third row of the view matrix, elements 6 to 8, is the direction normal to the screen.
    std::copy_n(matrix + 6, 3, direction);
    if (CONTEXT_ask_in_context()) {
        const tag_t occurrence = CONTEXT_ask_work_occ();
        // A direction cannot go through a point transform by itself, because the occurrence's
        // offset would be added to it. Mapping both the point and a tip one step along the
        // direction, then subtracting, cancels the offset.
        double tip[3] = {point[0] + direction[0], point[1] + direction[1], point[2] + direction[2]};
        OCC_untransform_point(occurrence, point);
        OCC_untransform_point(occurrence, tip);
        for (int k = 0; k < 3; ++k) direction[k] = tip[k] - point[k];
    }
    return true;
}

// Projects the pick onto the face: its closest crossing, else the nearest
// boundary point. False (the pick cleared) when neither can be had.
bool locate_pick(SNIPSRF_UI_data_t* d, tag_t face) {
    double point[3] = {};
    double direction[3] = {};
    POINT_surface_data_s surface{};
    double foot[3] = {};
    double uv[2] = {};
    // The tests run from left to right and stop at the first failure, and the boundary projection
    // is tried only if the closest crossing fails. Both write to foot and uv, so the values copied
    // below come from whichever succeeded.
    const bool found = pick_in_model(d, point, direction) && POINT_init_surface_data(face, &surface) == 0 &&
                       (POINT_project_to_closest_on_surface(&surface, point, direction, srfc1.distance_tolerance,
                                                            foot, uv) == 0 ||
                        POINT_project_to_surface_boundary(&surface, point, direction, foot, uv) == 0);
    if (!found) {
        SNIPSRF_UI_clear_pick(d);
        return false;
    }
    std::copy_n(foot, 3, d->pick_point_3d);
    std::copy_n(uv, 2, d->pick_point_uv);
    // Overwrites the tag without retiring an older point, so the caller clears the previous pick
    // first.
    d->pick_point_tag = ES_create_point(foot);
    return true;
}

// The face is no longer the command's.
void forget_face(SNIPSRF_UI_data_t* d) {
    // The tag is saved before the field is cleared, because it is still needed to take the face
    // off the edited list.
    const tag_t face = d->face;
    d->face = NULL_TAG;
    d->loaded = 0;
    free_surface(d->bsurface);
    if (face != NULL_TAG) EDITED_LIST_remove_from_list(kFaceList, face);
}

// A null object empties the step's selection. Without a dialog there is nothing to update.
void set_step_selection(SNIPSRF_UI_data_t* d, int step, tag_t object) {
    if (d->dialog_data == nullptr) return;
    const bool one = object != NULL_TAG;
    MT_steps_set_selected_array(d->dialog_data, step, one ? 1 : 0, one ? &object : nullptr);
}

// The vector of a WCS axis when the stored one is zero; true when the host
// gave it.
bool fill_axis_vector(SNIPSRF_UI_data_t* d) {
    // A vector already set is kept and false returned, which also tells display_imprint that there
    // is no new vector to draw.
    if (squared(d->project_vec) > kZeroVector) return false;
    // Valid only for the three axis choices, which must have consecutive values: YC gives index 1
    // and so axis code 3.
    const int axis = d->dlg_item_data->project_along - SNIPSRF_PROJECT_XC;
    return b602(kAxisCodes[axis], d->project_vec) == 3;
}

}  // namespace

SNIPSRF_UI_settings_t* SNIPSRF_UI_ask_settings() { return &module().settings; }

void SNIPSRF_UI_init_settings(SNIPSRF_UI_data_t* d) {
    SnipModule& m = module();
    SNIPSRF_UI_settings_t& s = *d->dlg_item_data;
    // From the second command on the settings stay, except that a Vector choice falls back to face
    // normals: the vector itself is in the command record and is not carried over by its reset.
    if (m.started) {
        if (s.project_along == SNIPSRF_PROJECT_VECTOR) s.project_along = SNIPSRF_PROJECT_FACE_NORMALS;
        return;
    }
    s = SNIPSRF_UI_settings_t{};
    char text[MODIFYSRF_TEXT_SIZE] = {};
    // The tolerance is kept as text because the field may hold an expression;
    // SNIPSRF_UI_ask_tolerances evaluates it when it is needed.
    EXP_format_value(srfc1.distance_tolerance, text);
    brevel::copy_cut(s.tolerance_text, sizeof s.tolerance_text, text);
    m.started = true;
}

// Builds a fresh record and copies over only what belongs to the dialog, the selection and the
// edited feature. Nothing is released here, so a record that still owns a surface, curves, a
// profile or imprints has to go through SNIPSRF_UI_clean_client_data first.
void SNIPSRF_UI_reset_client_data(SNIPSRF_UI_data_t* d) {
    SNIPSRF_UI_data_t kept;
    kept.dlg_item_data = d->dlg_item_data;
    kept.dialog_data = d->dialog_data;
    kept.snips_ui_undo_mark = d->snips_ui_undo_mark;
    kept.sel = d->sel;
    kept.frec = d->frec;
    kept.create_mode = d->create_mode;
    kept.keep_pick = d->keep_pick;
    // The pick's view position survives for a commit to find it again.
    if (d->keep_pick && d->sel != nullptr) {
        std::copy_n(d->pick_point_vdc, 3, kept.pick_point_vdc);
        kept.pick_view = d->pick_view;
    }
    *d = kept;
    d->bounding_method = SNIPSRF_BOUNDING_ANY;
    d->region_side = -1;
    d->snip_direction = 0;
    d->loaded = 0;
    d->version = brevel::modifysrf::kNewFeatureVersion;
    d->second_tolerance = srfc1.angle_tolerance;
    // Comes last so that the feature's values replace the defaults above, among them the version,
    // which must be the feature's own when it is edited.
    if (d->frec != nullptr) SNIPSRF_UI_load_from_feature(d);
}

void SNIPSRF_UI_load_from_feature(SNIPSRF_UI_data_t* d) {
    MODIFYSRF_data_t* record = nullptr;
    int error = 0;
    MODIFYSRF_populate_parm(d->frec, 1, &record, &error);
    // Set up before the error test, so a record that was filled although an error came back is
    // freed as well.
    brevel::ScopeExit free_record([&record] {
        if (record != nullptr) MODIFYSRF_init_api_data(MODIFYSRF_INIT_FREE, 0, &record);
    });
    if (error != 0 || record == nullptr) return;
    SNIPSRF_UI_settings_t& s = *d->dlg_item_data;
    d->version = record->version;
    const auto* core = static_cast<const SNIPSRF_data_t*>(record->core);
    // The record names the kernel face; the command works on the host's.
    d->face = core != nullptr && core->face != NULL_TAG ? core->face
              : record->face != NULL_TAG              ? qxlook(record->face)
                                                      : NULL_TAG;
    // Remembered so that display_imprint can tell whether the user has since chosen another face.
    d->feature_face = d->face;
    // The feature's surface becomes the command's; the record no longer frees it.
    free_surface(d->bsurface);
    d->bsurface = record->surface;
    record->surface = nullptr;
    d->snip_direction = -1;
    // Set before the core is checked: a record without a core still supplies the face, the surface
    // and the version, and the other settings stay as they are.
    d->loaded = 1;
    if (core == nullptr) return;
    s.divide = core->divide;
    switch (core->snip_type) {
    case SNIPSRF_SNIP_SELECTED_PLANE:
        d->bounding_method = SNIPSRF_BOUNDING_PLANE;
        d->selected_plane = core->selected_plane;
        break;
    case SNIPSRF_SNIP_USER_PLANE:
        d->bounding_method = SNIPSRF_BOUNDING_PLANE;
        d->user_defined_plane = 1;
        std::copy_n(core->plane_origin, 3, d->plane_orig);
        std::copy_n(core->plane_matrix, 9, d->plane_matrix);
        break;
    default:
        d->bounding_method = SNIPSRF_BOUNDING_ANY;
        // Storing the same pointer twice marks the profile as the feature's. While editing,
        // SNIPSRF_UI_delete_bounding_profile compares the two and leaves that one undeleted.
        d->profile = d->feature_profile = core->bounding_profile;
        break;
    }
    s.project_along = core->project_along;
    s.refit_control = core->refit_control;
    s.degree = core->degree;
    s.patches = core->patches;
    std::copy_n(core->pick_point_uv, 2, d->pick_point_uv);
    std::copy_n(core->project_vector, 3, d->project_vec);
    // The first of the texts is the tolerance expression, taken over as written so that it is not
    // reduced to its present value.
    if (core->texts != nullptr) brevel::copy_cut(s.tolerance_text, sizeof s.tolerance_text, (*core->texts)[0]);
    d->second_tolerance = core->second_tolerance;
    d->region_side = core->region_side;
    double out[EV_RESULT_SIZE] = {};
    // Only the surface parameters of the pick are copied from the record, so the model point is
    // found by evaluating the surface there; the first three results are its position. If that
    // fails, no point object is made.
    if (d->bsurface != nullptr &&
        ev4300(d->bsurface, EV_REQUEST_FIRST, d->pick_point_uv[0], d->pick_point_uv[1], out) == 0) {
        std::copy_n(out, 3, d->pick_point_3d);
        d->pick_point_tag = ES_create_point(d->pick_point_3d);
        if (d->pick_point_tag != NULL_TAG) DSS_regenerate_object(d->pick_point_tag);
    }
}

// Each of the four parts empties its own fields, so cleaning a record that is already clean finds
// nothing more to release.
void SNIPSRF_UI_clean_client_data(SNIPSRF_UI_data_t* d) {
    brevel::end_all([d] { forget_face(d); }, [d] { SNIPSRF_UI_delete_bounding_profile(d); },
                    [d] { SNIPSRF_UI_delete_imprint(d); }, [d] { SNIPSRF_UI_clear_pick(d); });
}

void SNIPSRF_UI_clear_pick(SNIPSRF_UI_data_t* d) {
    const tag_t point = d->pick_point_tag;
    d->pick_point_tag = NULL_TAG;
    std::fill_n(d->pick_point_3d, 3, 0.0);
    std::fill_n(d->pick_point_uv, 2, 0.0);
    // The model point and surface parameters can be derived again from the screen position, so
    // with keep_pick only that position and its view survive.
    if (!d->keep_pick) {
        std::fill_n(d->pick_point_vdc, 3, 0.0);
        d->pick_view = NULL_TAG;
    }
    retire(point);
}

// The caller frees the returned array with SM_free. On failure it gets a null array and a count of
// 0, so it needs no error path of its own.
int SNIPSRF_UI_ask_step_objects(const SNIPSRF_UI_data_t* d, int step, tag_t** objects) {
    *objects = nullptr;
    int count = 0;
    if (d->dialog_data == nullptr || MT_steps_ask_selected_array(d->dialog_data, step, objects, &count) != 0) {
        SM_free(*objects);
        *objects = nullptr;
        return 0;
    }
    // A negative count is turned into 0, so callers can use the result directly as a loop limit.
    return std::max(count, 0);
}

void SNIPSRF_UI_manage_snip_face_selection(SNIPSRF_UI_data_t* d) {
    if (d->step != SNIPSRF_UI_STEP_EDIT_FACE) return;
    tag_t* objects = nullptr;
    const int count = SNIPSRF_UI_ask_step_objects(d, SNIPSRF_UI_STEP_EDIT_FACE, &objects);
    // The newest selection wins: with three objects in the step it is the third.
    const tag_t picked = count > 0 ? objects[count - 1] : NULL_TAG;
    SM_free(objects);
    // An emptied selection drops the face with its imprint and pick but leaves the bounding
    // profile, which does not depend on the face.
    if (picked == NULL_TAG) {
        brevel::end_all([d] { forget_face(d); }, [d] { SNIPSRF_UI_delete_imprint(d); },
                        [d] { SNIPSRF_UI_clear_pick(d); });
        return;
    }
    // Has to come before locate_pick, which stores a new point tag over the old one.
    SNIPSRF_UI_clear_pick(d);
    if (!locate_pick(d, picked)) {
        // Not taken: the step keeps the face it had.
        set_step_selection(d, SNIPSRF_UI_STEP_EDIT_FACE, d->face);
        return;
    }
    // Unlike a pick that cannot be located, a face that fails this check also costs the command
    // the face it had, and the step is left empty.
    if (const int code = SNIPSRF_UI__validate_face_to_snip(picked); code != 0) {
        SNIPSRF_UI_display_msg(code);
        SNIPSRF_UI_clear_pick(d);
        forget_face(d);
        set_step_selection(d, SNIPSRF_UI_STEP_EDIT_FACE, NULL_TAG);
        return;
    }
    // Only a different face leaves the edited list here; picking the same one again keeps its
    // entry.
    if (d->face != NULL_TAG && d->face != picked) EDITED_LIST_remove_from_list(kFaceList, d->face);
    d->face = picked;
    set_step_selection(d, SNIPSRF_UI_STEP_EDIT_FACE, picked);
    free_surface(d->bsurface);
    // May be null when the evaluation fails. It uses the record's version, so an edited feature's
    // face is evaluated as the feature's version requires.
    d->bsurface = evaluate_face(picked, d->version);
    if (d->pick_point_tag != NULL_TAG) DSS_regenerate_object(d->pick_point_tag);
    d->region_side = -1;
    // A face that was taken leads straight to choosing the bounding objects.
    set_active_step(d, SNIPSRF_UI_STEP_BND_OBJECTS);
    d->loaded = 0;
    EDITED_LIST_add_to_list(kFaceList, picked);
}

// The second tolerance is a plain number and is set in any case; the first comes from an
// expression, and a nonzero return means that it could not be evaluated.
int SNIPSRF_UI_ask_tolerances(const SNIPSRF_UI_data_t* d, double tolerances[2]) {
    tolerances[1] = d->second_tolerance;
    return EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), d->dlg_item_data->tolerance_text, &tolerances[0]);
}

int SNIPSRF_UI_build_bounding_profile(SNIPSRF_UI_data_t* d) {
    double tolerances[2] = {};
    // Asked before anything is deleted, so an unreadable tolerance leaves the present profile and
    // its curve untouched.
    if (const int code = SNIPSRF_UI_ask_tolerances(d, tolerances); code != 0) return code;
    // A profile that is present and not stale is used as it is, which is how an edited feature
    // keeps its own until the selection changes.
    if (d->profile == nullptr || d->profile_stale) {
        SNIPSRF_UI_delete_bounding_profile(d);
        tag_t* objects = nullptr;
        const int count = SNIPSRF_UI_ask_step_objects(d, SNIPSRF_UI_STEP_BND_OBJECTS, &objects);
        brevel::ScopeExit free_objects([objects] { SM_free(objects); });
        if (const int code = SNIPSRF_create_om_profile(count, objects, &d->profile); code != 0) return code;
        // Cleared only after the profile has been made, so after a failure the next call tries
        // again.
        d->profile_stale = 0;
    }
    // A profile read from a feature comes without its joined curve.
    free_curve(d->profile_curve);
    return SNIPSRF_convert_cm_to_g1_curve(d->profile, tolerances[0], tolerances[1], &d->profile_curve);
}

void SNIPSRF_UI_delete_bounding_profile(SNIPSRF_UI_data_t* d) {
    CM_profile* profile = d->profile;
    d->profile = nullptr;
    // While creating, any profile belongs to the command. While editing, the one loaded from the
    // feature is still in use there and must not be deleted.
    const bool own = profile != nullptr && (d->create_mode || profile != d->feature_profile);
    brevel::end_all([d] { free_curve(d->profile_curve); },
                    [own, profile] {
                        // A profile the host kept at the first asking is asked once more, so
                        // none is left stored that no feature keeps.
                        if (own && CMP_delete_profile(1, nullptr, profile) != 0) CMP_delete_profile(1, nullptr, profile);
                    });
}

// Removes the imprint objects and the snip curve together. The fields are emptied first and the
// tags copied, so the work below does not depend on the record; with no imprint the list is simply
// empty.
void SNIPSRF_UI_delete_imprint(SNIPSRF_UI_data_t* d) {
    tag_t* imprints = d->imprints;
    const int count = d->imprint_count;
    d->imprints = nullptr;
    d->imprint_count = 0;
    brevel::ScopeExit free_block([imprints] { SM_free(imprints); });
    const std::vector<tag_t> objects(imprints, imprints + count);
    brevel::end_all([&objects] {
        brevel::end_each(objects, [](tag_t imprint) {
            // The highlight is taken off while the object is still awake, before retire puts it to
            // sleep.
            brevel::end_all([imprint] { DSS_HILT_unhighlight_object(imprint); }, [imprint] { retire(imprint); });
        });
    }, [d] { free_curve(d->snip_curve); });
}

void SNIPSRF_UI_set_view_dir(SNIPSRF_UI_data_t* d) {
    double matrix[9] = {};
    const tag_t layout = DISPLAY_ask_current_layout();
    // The work view of the current layout is preferred; without a layout the general work view
    // serves.
    const tag_t view = layout != NULL_TAG ? LAYOUT_ask_current_work_view(layout) : DSS_VIEW_ask_work_view();
    if (DSS_VIEW_ask_3x3(view, matrix) != 0) return;
    double direction[3] = {matrix[6], matrix[7], matrix[8]};
    if (CONTEXT_ask_in_context()) {
        const tag_t occurrence = CONTEXT_ask_work_occ();
        // The direction is mapped as a point, so the mapped origin is subtracted again to take out
        // the occurrence's offset and leave only the rotation.
        double origin[3] = {};
        OCC_untransform_point(occurrence, origin);
        OCC_untransform_point(occurrence, direction);
        for (int k = 0; k < 3; ++k) direction[k] -= origin[k];
    }
    // A direction too short to normalise leaves the stored vector as it was.
    if (!hx::geom::unitize3(direction, 1e-10)) return;
    std::copy_n(direction, 3, d->project_vec);
}

void SNIPSRF_UI_draw_proj_vector(SNIPSRF_UI_data_t* d) {
    const int along = d->dlg_item_data->project_along;
    // Nothing is drawn for a bounding plane, for a choice outside the range from view to ZC, such
    // as face normals, or while no vector is set.
    if (d->bounding_method == SNIPSRF_BOUNDING_PLANE || along < SNIPSRF_PROJECT_VIEW || along > SNIPSRF_PROJECT_ZC ||
        squared(d->project_vec) <= kZeroVector)
        return;
    // Works on copies, because the stored pick and vector must stay in work-part coordinates for
    // the snip itself; only the drawing needs them mapped to the occurrence.
    double point[3] = {d->pick_point_3d[0], d->pick_point_3d[1], d->pick_point_3d[2]};
    double direction[3] = {d->project_vec[0], d->project_vec[1], d->project_vec[2]};
    hx::geom::unitize3(direction, 1e-10);
    brevel::modifysrf::map_to_occurrence(d->face, point);
    brevel::modifysrf::map_to_occurrence(d->face, direction, true);
    b611(point, direction, 2, 0);
}

int SNIPSRF_UI_display_imprint(SNIPSRF_UI_data_t* d, bool draw_vector, bool show_messages) {
    // In any other step this does nothing and returns 0, so 0 does not by itself mean that an
    // imprint exists.
    if (d->step != SNIPSRF_UI_STEP_PREVIEW) return 0;
    const auto report = [show_messages](int code) {
        if (code != 0 && show_messages) SNIPSRF_UI_display_msg(code);
        return code;
    };
    tag_t plane = NULL_TAG;
    tag_t temporary = NULL_TAG;
    // A plane made for the imprint alone goes again however it ends.
    brevel::ScopeExit retire_plane([&temporary] { retire(temporary); });
    // A plane and a profile exclude each other. With a plane nothing is built from the objects;
    // otherwise the profile is rebuilt if it is missing, stale or still without its joined curve.
    if (d->bounding_method == SNIPSRF_BOUNDING_PLANE) {
        if (d->user_defined_plane) {
            // The third row of the plane matrix, starting at element 6, is passed as the normal.
            if (const int code = ES_create_plane(d->plane_orig, d->plane_matrix + 6, &temporary); code != 0)
                return report(code);
            plane = temporary;
        } else {
            plane = d->selected_plane;
        }
    } else if (d->profile == nullptr || d->profile_stale || d->profile_curve == nullptr) {
        if (const int code = SNIPSRF_UI_build_bounding_profile(d); code != 0) return report(code);
    }
    // 1 projects along project_vec; only the face normals choice sets 0.
    int project = 1;
    switch (d->dlg_item_data->project_along) {
    case SNIPSRF_PROJECT_FACE_NORMALS:
        project = 0;
        break;
    case SNIPSRF_PROJECT_VIEW:
        // Without a vector yet (a View Direction kept from an earlier
        // command) the view gives it too.
        if (draw_vector || squared(d->project_vec) <= kZeroVector) SNIPSRF_UI_set_view_dir(d);
        if (draw_vector) SNIPSRF_UI_draw_proj_vector(d);
        break;
    case SNIPSRF_PROJECT_XC:
    case SNIPSRF_PROJECT_YC:
    case SNIPSRF_PROJECT_ZC:
        // An axis vector is drawn only when it has just been filled in; one already stored is used
        // without drawing it again.
        if (fill_axis_vector(d) && draw_vector) SNIPSRF_UI_draw_proj_vector(d);
        break;
    default:
        break;
    }
    // The creation below writes new pointers and a new count into the record, so the previous
    // imprint must be gone by then or its objects would stay on the display with nothing left to
    // retire them.
    SNIPSRF_UI_delete_imprint(d);
    double tolerances[2] = {};
    if (const int code = SNIPSRF_UI_ask_tolerances(d, tolerances); code != 0) return report(code);
    // For an edited feature whose face is unchanged no face is passed, and the surface taken over
    // from the feature stands in for it.
    const tag_t face = d->frec != nullptr && d->face == d->feature_face ? NULL_TAG : d->face;
    const auto create = [&] {
        return SNIPSRF_create_snip_cv(face, d->bsurface, d->profile_curve, plane, project, d->project_vec, tolerances,
                                      1, d->version, &d->snip_curve, &d->imprint_count, &d->imprints);
    };
    int code = create();
    if (code != 0 && d->dlg_item_data->project_along == SNIPSRF_PROJECT_VIEW) {
        // The view may look at the face from behind: once the other way.
        SNIPSRF_UI_delete_imprint(d);
        // The reversal is made in the record itself, so when the second attempt succeeds the
        // stored vector is the one that worked.
        for (double& component : d->project_vec) component = -component;
        code = create();
    }
    if (code != 0) {
        // A failed creation may still have filled some of the outputs, and no partial imprint
        // should remain in the record.
        SNIPSRF_UI_delete_imprint(d);
        return report(code);
    }
    for (int i = 0; i < d->imprint_count; ++i) {
        DSS_regenerate_object(d->imprints[i]);
        DSS_HILT_highlight_object(d->imprints[i]);
    }
    return 0;
}

void SNIPSRF_UI_print_client_data(SNIPSRF_UI_data_t* d) {
    std::printf("dlg_item_data     : %p\n", static_cast<void*>(d->dlg_item_data));
    std::printf("dialog_data       : %p\n", static_cast<void*>(d->dialog_data));
    std::printf("snips_ui_undo_mark: %d\n", d->snips_ui_undo_mark);
    std::printf("sel               : %p\n", static_cast<void*>(d->sel));
    std::printf("frec              : %p\n", static_cast<void*>(d->frec));
    const auto triple = [](const char* name, const double* v) {
        std::printf("%-18s: %f %f %f\n", name, v[0], v[1], v[2]);
    };
    triple("project_vec", d->project_vec);
    triple("pick_point_vdc", d->pick_point_vdc);
    triple("pick_point_3d", d->pick_point_3d);
    std::printf("%-18s: %f %f\n", "pick_point_uv", d->pick_point_uv[0], d->pick_point_uv[1]);
    std::printf("%-18s: %u\n", "pick_point_tag", d->pick_point_tag);
    std::printf("%-18s: %d\n", "user_defined_plane", d->user_defined_plane);
    triple("plane_orig", d->plane_orig);
    // Only the third row of the plane matrix is printed, as the normal.
    triple("plane_normal", d->plane_matrix + 6);
    const struct {
        int step;
        const char* name;
    } steps[] = {{SNIPSRF_UI_STEP_EDIT_FACE, "SNIPSRF_UI_STEP_EDIT_FACE"},
                 {SNIPSRF_UI_STEP_BND_OBJECTS, "SNIPSRF_UI_STEP_BND_OBJECTS"}};
    for (const auto& step : steps) {
        tag_t* objects = nullptr;
        // Each step returns its own array, which is freed at the end of the same pass.
        const int count = SNIPSRF_UI_ask_step_objects(d, step.step, &objects);
        std::printf("Selection Step: %s\n", step.name);
        std::printf("Number of Objs: %d\n", count);
        std::printf("Objects       : ");
        for (int i = 0; i < count; ++i) std::printf("%d ", static_cast<int>(objects[i]));
        std::printf("\n");
        SM_free(objects);
    }
}
