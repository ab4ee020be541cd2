// Styled Sweep preview and apply: the swept surface recomputed after each
// change and shown as a preview body ("Solid") or an animated face
// ("Surface"), the handle groups the options allow, the partial-sweep
// limits kept apart, the value callback of every handle, the feature made or
// changed at Apply, and the command body that runs all of it.
#include <algorithm>
#include <cstddef>
#include <exception>
#include <utility>
#include <vector>

#include "frame/host_exceptions.h"
#include "frame/rebuild_options.h"
#include "frame/scope_guards.h"
#include "handles/handle_classes.h"
#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxdisplay/dss_temp.h"
#include "hxdisplay/entity_hide.h"
#include "hxentity/bsurf_sheet.h"
#include "hxentity/entity_display.h"
#include "hxentity/kernel_entity.h"
#include "hxentity/kernel_geometry.h"
#include "hxentity/entity_query.h"
#include "hxentity/qx.h"
#include "hxeval/law_ext_preview.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec_display.h"
#include "hxfeature/frec_query.h"
#include "hxmessages/messages.h"
#include "hxmodel/anim_obj.h"
#include "hxmodel/preview_body.h"
#include "hxpartdoc/ao.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxuihelp/help.h"
#include "hxundo/undo.h"
#include "hxundo/undo_keld.h"
#include "styled_surfaces/stysweep_ui.h"
#include "styled_surfaces/stysweep_ui_dialog.h"

namespace {

// Also the name of the command's undo mark, so setting, undoing and deleting the mark all pass the
// same text.
constexpr const char* kTitle = "Styled Sweep";

// The rebuild report waits here from the surface computation until Apply.
struct PreviewModule {
    // Cleared at the start of each preview update, set when a rebuild leaves something to report,
    // and read at Apply.
    bool rebuild_pending = false;
};
PreviewModule& module() {
    static PreviewModule m;
    return m;
}

void show_failure() {
    const char* lines[1] = {"Unable to perform the operation"};
    mtErrorDialog(kTitle, lines, 1, false, nullptr);
}

// Missing rebuild data counts as no rebuild. One direction with a real rebuild type is enough to
// make the answer false.
bool both_rebuilds_none(const REBUILD_data_s* r) {
    return r == nullptr || (r->rebuild_type[0] == REBUILD_NONE && r->rebuild_type[1] == REBUILD_NONE);
}

// The surface of the host data; the auxiliary copy stays in the session.
int create_surface(STYSWEEP_UI_data_t* data, BSURF_DATA** surface) {
    *surface = nullptr;
    // Released before the profiles are made, so that a failure there leaves no auxiliary surface
    // of an older state. A null auxiliary also locks every handle group.
    if (data->auxiliary) ev4350(data->auxiliary), data->auxiliary = nullptr;
    if (const int status = STYSWEEP_UI_create_om_profiles(data, &data->host); status != 0) return status;
    int error = 0;
    BSURF_DATA* made = STYSWEEP_create_bsrf(data->host, &data->auxiliary, &error);
    if (made != nullptr && !both_rebuilds_none(data->rebuild)) {
        int pending = 0;
        // The rebuilt surface replaces the first one, which is then freed. If the rebuild yields
        // nothing, the surface as created is kept.
        if (BSURF_DATA* rebuilt = rebuild_ssw_bsurf(made, data->rebuild, &pending)) {
            ev4350(made);
            made = rebuilt;
        }
        // Tested apart from the result, so a report is kept even when the rebuild returned no
        // surface.
        if (pending) {
            module().rebuild_pending = true;
            MODL_refit_ui_disp_rb_err_area(MODL_refit_get_rb_status(), data->rebuild);
        }
    }
    // Both surfaces are needed, so one without the other is a failure and is freed. The -2 stands
    // in when the host gave no error code; otherwise the caller would take 0 for success.
    if (made == nullptr || data->auxiliary == nullptr) {
        if (made) ev4350(made);
        if (data->auxiliary) ev4350(data->auxiliary), data->auxiliary = nullptr;
        return error != 0 ? error : -2;
    }
    *surface = made;
    return 0;
}

// The preview body: in the default kernel partition, whatever is thrown.
bool show_preview_body(STYSWEEP_UI_data_t* data, BSURF_DATA* surface) {
    // The guard that restores the partition is created before the one that deletes the new body.
    // Guards run in reverse order, so on failure the body is deleted while the default partition
    // is still current.
    const int partition = UNDO_KELD_set_default_partition();
    brevel::ScopeExit restore([partition] { UNDO_KELD_set_current_partition(partition); });
    tag_t kernel = NULL_TAG;
    if (qxbsby_a(surface, &kernel) != 0 || kernel == NULL_TAG) return false;
    // The new body is deleted again until the preview shows it.
    brevel::ScopeExit unkept([&kernel] { JQ_ENTITY_delete(1, &kernel); });
    JAX_UI_VISUAL_set_translucency(1);
    // Remembered before the reassignment, since afterwards the session holds the new body and the
    // old one could no longer be found for deletion.
    const tag_t old_kernel = data->preview_kernel_body;
    const bool replaced = data->preview_body != NULL_TAG;
    // On failure the session keeps its old kernel body, and the guard deletes the new one.
    if (ASSO_reassign_priview_body(old_kernel, kernel, &data->preview_body) != 0) return false;
    // The preview shows the new body from now on: the session owns it before
    // anything else may fail.
    data->preview_kernel_body = kernel;
    unkept.release();
    if (replaced) ASSO_blank_or_unblank_preview_body(data->preview_body, false);
    // The old body goes only after the preview has moved to the new one. The comparison keeps the
    // body now in use from being deleted.
    if (old_kernel != NULL_TAG && old_kernel != kernel) JQ_ENTITY_delete(1, &old_kernel);
    return true;
}

// A face for the animation: a temporary body's in create mode.
tag_t ensure_preview_face(STYSWEEP_UI_data_t* data, BSURF_DATA* surface) {
    // An existing face is used again, whichever mode it comes from. Otherwise a body is built from
    // the surface and its first face is taken.
    if (data->preview_face != NULL_TAG) return data->preview_face;
    tag_t kernel = NULL_TAG, body = NULL_TAG;
    if (qxbsby_a(surface, &kernel) != 0 || kernel == NULL_TAG) return NULL_TAG;
    const int made = es7000(kernel, &body);
    // Deleted before the result is tested, so that both outcomes release it; the body made from it
    // is what the rest works with.
    JQ_ENTITY_delete(1, &kernel);
    if (made != 0 || body == NULL_TAG) return NULL_TAG;
    int n = 0;
    tag_t* faces = nullptr;
    // A body without faces is of no use to the animation and is logged for deletion. The face
    // array is released on this path as well as on the good one.
    if (QX_body_ask_faces_sm(body, &n, &faces) != 0 || n == 0) {
        SM_free(faces);
        UPDATE_log_entity_to_delete(body);
        return NULL_TAG;
    }
    data->preview_face = faces[0];
    SM_free(faces);
    return data->preview_face;
}

// The first call creates the animation; later calls exchange the geometry in the existing one, so
// a drag does not build a new object for each step.
bool animate_surface(STYSWEEP_UI_data_t* data, BSURF_DATA* surface) {
    if (data->animation == NULL_TAG) {
        if (ensure_preview_face(data, surface) == NULL_TAG) {
            show_failure();
            STYSWEEP_UI_end_animation(data, false);
            return false;
        }
        return STYSWEEP_UI_begin_animation(data, surface);
    }
    // The animation holds a copy of its own. The old copy is freed and a new one made, because the
    // caller still owns the surface passed in and frees it or hands it on.
    if (data->animation_surface && data->animation_surface->bsurf) ev4350(data->animation_surface->bsurf);
    if (data->animation_surface) data->animation_surface->bsurf = BSURF_copy(surface);
    // Applied to the copy, so the caller's surface stays as it was computed.
    if (CONTEXT_ask_in_context() && data->animation_surface) ANIM_OBJ_adjust_geomery(data->animation_surface->bsurf, 4, 3);
    ANIM_OBJ_update_geometry(data->animation, nullptr, data->animation_surface);
    return true;
}

// Availability of the groups, as data: for each sweep type whether pivot,
// rotation and scaling are unavailable outright.
bool pivot_locked(const STYSWEEP_UI_settings_t& s) {
    // With two guides the pivot is free only while the guide is fixed: STYSWEEP_2G with the
    // section fixed is locked, with the guide fixed it is not. Fixing both locks it for any sweep
    // type.
    return s.sweep_type == STYSWEEP_1G1O || (s.sweep_type == STYSWEEP_2G && s.fixed_string != STYSWEEP_UI_FIX_GUIDE) ||
           s.fixed_string == STYSWEEP_UI_FIX_BOTH;
}
// Rotation exists for STYSWEEP_1G alone, and there either translation or fixing both is enough to
// lock it.
bool rotation_locked(const STYSWEEP_UI_settings_t& s) {
    if (s.sweep_type != STYSWEEP_1G) return true;
    return s.orientation == STYSWEEP_TRANSLATE || s.fixed_string == STYSWEEP_UI_FIX_BOTH;
}
// For STYSWEEP_1G, scaling is locked only when translation and fixing both come together. With
// translation and just the section fixed, rotation is locked but scaling stays free.
bool scaling_locked(const STYSWEEP_UI_settings_t& s) {
    return s.sweep_type == STYSWEEP_1G1O ||
           (s.sweep_type == STYSWEEP_1G && s.orientation == STYSWEEP_TRANSLATE && s.fixed_string == STYSWEEP_UI_FIX_BOTH) ||
           (s.sweep_type == STYSWEEP_2G && s.scale_method == STYSWEEP_SCALE_CURVE);
}

// The memory of the next section's handles of one kind is asked for while
// this section's handles of that kind are placed: the host's calls between
// two sections push the handles out of the caches, and each placement would
// wait for its handle otherwise. Kind by kind, so that few requests are
// open at once.
template <std::size_t N> void prefetch_placement(Norvik::DYNCS* const (&handles)[N]) {
    // Empty places in the handle array are skipped. The array size is deduced, so one template
    // serves handle sets of different length.
    for (const Norvik::DYNCS* h : handles)
        if (h) h->prefetch_placement();
}

void place_handles(STYSWEEP_UI_data_t* data) {
    const bool swap = data->settings->fixed_string == STYSWEEP_UI_FIX_SECTION;
    const int count = STYSWEEP_UI__list_size(data->sections);
    for (int i = 1; i <= STYSWEEP_UI__list_size(data->sections); ++i) {
        STYSWEEP_UI_section_t* s = STYSWEEP_UI__section(data, i);
        if (s == nullptr) continue;
        // Null for the last section, which ends the requests for memory there.
        const STYSWEEP_UI_section_t* next = i < count ? STYSWEEP_UI__section(data, i + 1) : nullptr;
        // The host counts sections from 0 and the session list from 1, so list section 1 belongs
        // to host section 0. The session's own curve is used when the host has no data, fewer
        // sections or no curve.
        const QF_CURVE_struct_s* host_curve =
            data->host && i - 1 < data->host->n_sections ? data->host->sections[i - 1].curve : nullptr;
        const QF_CURVE_struct_s* on_curve = host_curve ? host_curve : s->section_curve;
        if (next) prefetch_placement(next->pivot_handles.handles);
        // With the section fixed, the two halves of the arguments change places: the section curve
        // comes first with the guide parameter. Otherwise the pivot comes first and the curve
        // follows with the section parameter.
        if (swap)
            STYSWEEP_UI__place_pivot_handles(nullptr, s->on_guide, on_curve, s->pivot, 0, nullptr, &s->pivot_handles);
        else
            STYSWEEP_UI__place_pivot_handles(s->pivot, 0, nullptr, nullptr, s->on_section, on_curve, &s->pivot_handles);
        if (next) prefetch_placement(next->rotation_handles.handles);
        STYSWEEP_UI__place_rotation_handles(&s->rotation_handles, s->rotation_position, s->section_curve, s->pivot,
                                            s->axes, s->rotation_flag);
        if (next) prefetch_placement(next->scale_handles.handles);
        STYSWEEP_UI__place_scale_handles(&s->scale_handles, s->scale_position, s->section_curve, s->axes, s->scale_flag);
    }
    STYSWEEP_UI__place_limit_handles(&data->limit_handles, data->auxiliary,
                                     data->settings->body_type == STYSWEEP_SURFACE ? 1 : 0);
}

// References of the preview face go back to the feature's faces.
void move_references_back(STYSWEEP_UI_data_t* data) {
    // Has to run while the preview face still exists, which is why ending the preview calls it
    // before dropping the face.
    if (data->preview_face == NULL_TAG) return;
    for (int i = 0; i < data->n_feature_faces; ++i) AO_replace_reference(data->preview_face, data->feature_faces[i]);
}

// References of the preview face go to the faces of the feature made or
// changed (from the preview body's faces when there is no animation).
void move_references_to_feature(STYSWEEP_UI_data_t* data) {
    if (data->feature == nullptr) return;
    const tag_t body = FREC_ask_body_eid_p(data->feature);
    int n = 0;
    tag_t* faces = nullptr;
    if (body == NULL_TAG || QX_body_ask_faces_sm(body, &n, &faces) != 0) return;
    brevel::ScopeExit free_faces([&faces] { SM_free(faces); });
    if (data->preview_face != NULL_TAG)
        for (int i = 0; i < n; ++i) AO_replace_reference(data->preview_face, faces[i]);
}

}  // namespace

// Read access for the rest of the program; the flag itself changes only with the preview.
bool STYSWEEP_UI__rebuild_pending() { return module().rebuild_pending; }

bool STYSWEEP_UI_begin_animation(STYSWEEP_UI_data_t* data, BSURF_DATA* surface) {
    auto* surf = static_cast<SURF*>(evallo(sizeof(SURF), "evsrfu"));
    if (surf == nullptr) return false;
    surf->type = 43;
    surf->bsurf = BSURF_copy(surface);
    // The session takes the surface before the animation is created, so that ending the preview
    // frees it if the creation fails.
    data->animation_surface = surf;
    const tag_t face = data->preview_face;
    // In mode 1 the animation targets the first face of the existing feature. In creation, in mode
    // 2 or without feature faces it targets the preview face itself.
    const tag_t target = data->mode == 1 && data->n_feature_faces > 0 ? data->feature_faces[0] : face;
    data->animation = ANIM_OBJ_create(ANIM_OBJ_KIND_SURFACE, face, target, face, surf);
    if (data->animation == NULL_TAG) return false;
    ANIM_OBJ_set_display(data->animation, 0, true, false, 1, 2);
    return true;
}

bool STYSWEEP_UI_do_animation(STYSWEEP_UI_data_t* data, BSURF_DATA** holder) {
    BSURF_DATA* surface = nullptr;
    // A failed computation is reported and the whole preview taken down, so no older surface stays
    // on screen for the new input.
    if (create_surface(data, &surface) != 0) {
        show_failure();
        STYSWEEP_UI_end_animation(data, false);
        return false;
    }
    // The surface is the holder's or freed, however the preview ends.
    brevel::ScopeExit free_surface([surface] { ev4350(surface); });
    // The body type decides the kind of preview. Both ways leave the surface with this method.
    bool shown = data->settings->body_type == STYSWEEP_SURFACE ? animate_surface(data, surface)
                                                               : show_preview_body(data, surface);
    // The holder receives the surface even when showing it failed, and must then free it. Callers
    // that want the display alone pass null.
    if (holder) {
        *holder = surface;
        free_surface.release();
    }
    return shown;
}

// May be called again after a failure has already ended the preview, because each item is cleared
// as it is released. With keep_feature the feature's body is shown again if it was hidden; without
// it, the references return to the feature's faces first.
void STYSWEEP_UI_end_animation(STYSWEEP_UI_data_t* data, bool keep_feature) {
    if (keep_feature) {
        if (data->feature_body_blanked) gt315s(data->feature_body), data->feature_body_blanked = false;
    } else {
        move_references_back(data);
    }
    // The animation goes before its surface, since it was created on that surface and must not
    // outlive it.
    if (data->animation != NULL_TAG) ANIM_OBJ_delete(data->animation);
    data->animation = NULL_TAG;
    if (data->animation_surface) {
        // The geometry is freed before the record that points to it.
        if (data->animation_surface->bsurf) ev4350(data->animation_surface->bsurf);
        SM_free(data->animation_surface);
        data->animation_surface = nullptr;
    }
    if (data->preview_face != NULL_TAG) {
        // The temporary body of the animated face goes at the next deletion
        // (not hidden first: a hidden entity must be shown again, and this
        // one is not there to be shown).
        const tag_t face = data->preview_face;
        data->preview_face = NULL_TAG;
        const tag_t body = QX_face_ask_body_sm(face);
        if (body != NULL_TAG) UPDATE_log_entity_to_delete(body);
    }
    if (data->preview_body != NULL_TAG) {
        // The preview body is blanked and deleted before the kernel body it displays.
        ASSO_blank_or_unblank_preview_body(data->preview_body, true);
        ASSO_delete_preview_body(data->preview_body);
        data->preview_body = NULL_TAG;
    }
    if (data->preview_kernel_body != NULL_TAG) JQ_ENTITY_delete(1, &data->preview_kernel_body);
    data->preview_kernel_body = NULL_TAG;
    // From here until the next surface the handle groups count as locked.
    if (data->auxiliary) ev4350(data->auxiliary), data->auxiliary = nullptr;
}

namespace {
bool preview_once(STYSWEEP_UI_data_t* data, bool from_handle) {
    // Read once, so the same group is hidden or shown on each way out. In the calls below, -1
    // means that nothing is hidden or nothing is shown.
    const int group = data->settings->shape_control;
    if (!STYSWEEP_UI_validate_input(data)) {
        STYSWEEP_UI_end_animation(data, false);
        STYSWEEP_UI_switch_handle_group(data, group, -1);
        return false;
    }
    // A preview that is switched off is no failure, hence true. Apply then makes the profiles
    // itself.
    if (!data->settings->preview) {
        STYSWEEP_UI_end_animation(data, false);
        STYSWEEP_UI_switch_handle_group(data, group, -1);
        return true;
    }
    const bool shown = STYSWEEP_UI_do_animation(data, nullptr);
    // During a drag the handles are placed even without a surface, because they follow the
    // session's values. On success they are placed before their group is shown, so they do not
    // appear in old places.
    if (shown || from_handle) place_handles(data);
    if (shown) {
        STYSWEEP_UI_switch_handle_group(data, -1, group);
        return true;
    }
    STYSWEEP_UI_end_animation(data, false);
    // A failed drag is ended instead of hiding the group the dragged handle belongs to. Outside a
    // drag, the group is hidden along with the preview.
    if (from_handle)
        STYSWEEP_UI__end_handle_drag(data);
    else
        STYSWEEP_UI_switch_handle_group(data, group, -1);
    return false;
}
}  // namespace

bool STYSWEEP_UI_update_preview(STYSWEEP_UI_data_t* data, bool from_handle) {
    // Cleared before the computation, which may set it again. A report from an earlier surface
    // therefore does not reach Apply.
    module().rebuild_pending = false;
    const bool ok = preview_once(data, from_handle);
    // Without a dialog there is no result state to set; the outcome is returned either way.
    if (data->dialog) STYSWEEP_UI__set_result_state(data, ok);
    return ok;
}

// Makes a new feature or changes the existing one from the host data. Returns 0 on success and a
// nonzero status otherwise, after showing the failure.
int STYSWEEP_UI_apply_stysweep(STYSWEEP_UI_data_t* data) {
    // With the preview on, the host data comes from the last preview. With it off, nothing has
    // been checked or built yet, so both are done here.
    if (!data->settings->preview) {
        if (!STYSWEEP_UI_validate_input(data)) {
            show_failure();
            return -2;
        }
        if (const int status = STYSWEEP_UI_create_om_profiles(data, &data->host); status != 0) {
            show_failure();
            return status;
        }
    }
    // Possible with the preview on when no profiles could be built.
    if (data->host == nullptr) {
        show_failure();
        return -2;
    }
    if (module().rebuild_pending) MODL_refit_ui_disp_rb_err(MODL_refit_get_rb_status(), data->rebuild);
    // The profiles of inserted sections stay the session's.
    STYSWEEP_data_t* host = data->host;
    // Inserted profiles are swapped out for null before the host makes the feature. With three
    // sections and the second inserted, taken holds null, its profile, null.
    std::vector<CM_profile*> taken(host->n_sections, nullptr);
    for (int i = 0; i < host->n_sections; ++i)
        if (host->sections[i].inserted) std::swap(taken[i], host->sections[i].profile);
    int error = 0;
    if (data->feature != nullptr) {
        // An existing feature only receives new parameters. It is logged for update when they were
        // accepted.
        STYSWEEP_set_parms(data->feature, host, 1, &error);
        if (error == 0) UPDATE_log_object_to_update(data->feature->Tag());
    } else {
        int status = 0;
        // A creation that fails halfway is undone to this mark. The undo comes before the mark is
        // deleted, since it needs the mark, and the deletion follows on success too.
        const int mark = UNDO_QJ_set_mark(1, "StySweep Create Frec", &status);
        STYSWEEP_create_frec(host, &data->feature, &error);
        if (error != 0 && mark != 0) UNDO_QJ_undo_to_mark(mark, "StySweep Create Frec");
        if (mark != 0) UNDO_QJ_delete_to_mark(mark, "StySweep Create Frec");
        // The undo has removed whatever was created, so the pointer must not be kept.
        if (error != 0) data->feature = nullptr;
    }
    if (error != 0) {
        show_failure();
        // The inserted profiles return to the host data, so that another Apply finds them and a
        // cancel can delete them.
        for (int i = 0; i < host->n_sections; ++i)
            if (taken[i]) host->sections[i].profile = taken[i];
        return error;
    }
    move_references_to_feature(data);
    // After success the inserted profiles have no further use and are deleted with their
    // collectors.
    for (CM_profile* p : taken)
        if (p) CMP_delete_profile_and_collectors(1, nullptr, p);
    // The feature owns its profiles now.
    host->guide1 = host->guide2 = host->spine = host->scale = nullptr;
    // Cleared so that a later release of the host data cannot reach the profiles the feature now
    // uses.
    for (int i = 0; i < host->n_sections; ++i) host->sections[i].profile = nullptr;
    return 0;
}

// Without an auxiliary surface every group is locked, including the partial limits, which the
// options alone never lock.
void STYSWEEP_UI__ask_locked_handle_groups(STYSWEEP_UI_data_t* data, bool locked[4]) {
    for (int group = 0; group < 4; ++group)
        locked[group] = data->auxiliary == nullptr || STYSWEEP_UI__group_locked_by_options(*data->settings, group);
}

// The group numbers equal the method values: 0 pivot, 1 rotation, 2 scaling. Partial sweep and
// unknown numbers are not locked by any option.
bool STYSWEEP_UI__group_locked_by_options(const STYSWEEP_UI_settings_t& settings, int group) {
    switch (group) {
        case 0: return pivot_locked(settings);
        case 1: return rotation_locked(settings);
        case 2: return scaling_locked(settings);
        default: return false;
    }
}

// Hides one group and shows another; a number outside 0 to 3 skips that half. Hiding comes first,
// so passing the same group twice leaves it shown.
void STYSWEEP_UI_switch_handle_group(STYSWEEP_UI_data_t* data, int hide, int show) {
    const STYSWEEP_UI_settings_t& s = *data->settings;
    const int n = STYSWEEP_UI__list_size(data->sections);
    // Hiding passes true for both flags. Showing passes false and the lock, so a locked group is
    // blanked even when it is the one to be shown.
    auto apply = [&](int group, bool blank_all, bool u) {
        // With two guides and the guide fixed, the second part of the pivot and of the scale
        // handles stays hidden while the rest of the group is visible.
        const bool two_guides_guide = s.sweep_type == STYSWEEP_2G && s.fixed_string == STYSWEEP_UI_FIX_GUIDE;
        for (int i = 1; i <= n && group < 3; ++i) {
            STYSWEEP_UI_section_t* sec = STYSWEEP_UI__section(data, i);
            if (sec == nullptr) continue;
            if (group == 0)
                STYSWEEP_UI__blank_pivot_handles(&sec->pivot_handles, blank_all || u, blank_all || u || two_guides_guide);
            if (group == 1)
                STYSWEEP_UI__blank_rotation_handles(&sec->rotation_handles, blank_all || u, blank_all || u,
                                                    blank_all || u || sec->rotation_flag);
            if (group == 2)
                STYSWEEP_UI__blank_scale_handles(&sec->scale_handles, blank_all || u, blank_all || u || two_guides_guide,
                                                 blank_all || u, blank_all || u || sec->scale_flag);
        }
        // The limit handles belong to the session, not to a section, and are handled once, outside
        // the loop.
        if (group == 3) STYSWEEP_UI__blank_limit_handles(&data->limit_handles, blank_all || u);
    };
    if (hide >= 0 && hide <= 3) apply(hide, true, true);
    if (show >= 0 && show <= 3) {
        bool locked[4];
        STYSWEEP_UI__ask_locked_handle_groups(data, locked);
        apply(show, false, locked[show]);
    }
}

// Only the side facing the partner moves: with limits 0.2 and 0.7, limit 0 may go up to 0.69 and
// limit 1 down to 0.21. The outer ends stay at 0 and 1, and other numbers are ignored.
void STYSWEEP_UI__update_partial_limit(STYSWEEP_UI_data_t* data, int which) {
    double* l = data->settings->limits;
    // The range of the limit: its partner keeps it 0.01 away.
    double min = 0.0, max = 1.0;
    switch (which) {
        case 0: max = l[1] - 0.01; break;
        case 1: min = l[0] + 0.01; break;
        case 2: max = l[3] - 0.01; break;
        case 3: min = l[2] + 0.01; break;
        default: return;
    }
    // The handle's field gets the range in any case, the dialog row only a range that is not
    // empty. With limit 1 at 0.01, limit 0 would have 0 to 0, and its row keeps the previous
    // range.
    STYSWEEP_UI__set_value_field_range(&data->limit_handles.fields[which], min, max);
    // The dialog's row of the limit, while the dialog runs.
    if (auto* row = static_cast<STYSWEEP_UI_value_row_t*>(data->settings->limit_items[which]); row && min < max)
        row->min = min, row->max = max;
}

void STYSWEEP_UI__update_partial_limits(STYSWEEP_UI_data_t* data) {
    for (int which = 0; which < 4; ++which) STYSWEEP_UI__update_partial_limit(data, which);
}

bool STYSWEEP_UI__handle_value_cb(STYSWEEP_UI_data_t* data, int reason, void*, void*) {
    const int sub = data->current.sub_kind;
    if (data->settings->shape_control == STYSWEEP_PARTIAL && sub >= 0 && sub <= 3) {
        // Each limit narrows its partner.
        static constexpr int kPartner[4] = {1, 0, 3, 2};
        // The range of the moved limit depends on its partner and is unchanged, so only the
        // partner's is renewed: moving limit 2 updates limit 3.
        STYSWEEP_UI__update_partial_limit(data, kPartner[sub]);
    } else if (data->settings->shape_control == STYSWEEP_ROTATION && sub == 1 && reason == 0) {
        // The current-handle record counts sections from 0 and the list from 1, hence the added 1.
        // The mark is set before the preview so that the computation can see it.
        if (STYSWEEP_UI_section_t* s = STYSWEEP_UI__section(data, data->current.section + 1)) s->angle_changed = true;
    }
    // The true marks the call as coming from a handle, which keeps the handles in place and ends
    // the drag if no surface can be made.
    return STYSWEEP_UI_update_preview(data, true);
}

// ---------------------------------------------------------------------------
// The command.

// Every step runs even when the host fails one, the undo to the command's
// mark last; the first error then leaves.
void STYSWEEP_UI__cancel_session(STYSWEEP_UI_data_t* data) {
    // The order matters: the preview is taken down first, then the inserted profiles are deleted
    // while the host data still lists them, then the session is cleaned. The undo follows when
    // nothing of the session is in use any more.
    brevel::end_all(
        [data] { STYSWEEP_UI_end_animation(data, true); },
        [data] {
            if (STYSWEEP_data_t* host = data->host)
                for (int i = 0; i < host->n_sections; ++i)
                    if (host->sections[i].inserted && host->sections[i].profile) {
                        // Other profiles are not deleted here. The pointer is cleared so that the
                        // cleaning step does not meet a deleted profile.
                        CMP_delete_profile_and_collectors(1, nullptr, host->sections[i].profile);
                        host->sections[i].profile = nullptr;
                    }
        },
        [data] { STYSWEEP_UI_clean_client_data(data); }, [] { DSS_TEMP_erase_temp_display(0); },
        [data] {
            // The mark is taken out of the session as it is read, so a second cancel finds 0 and
            // does not undo again.
            const int mark = std::exchange(data->undo_mark, 0);
            if (mark == 0) return;
            UNDO_QJ_undo_to_mark(mark, kTitle);
            UNDO_QJ_delete_to_mark(mark, kTitle);
        });
}

namespace {
// 0 creates a feature and 1 edits one. 2 is for a feature that either of the two host queries
// names as its current one.
int command_mode(FEATURE_RECORD_p_t feature) {
    if (feature == nullptr) return 0;
    return feature == CM_ask_redef_frec() || feature == CM_update_ask_edu_frec() ? 2 : 1;
}

// Returns 0 when no mark could be set, and the cancel then skips the undo. A failure is printed in
// create mode only.
int set_command_mark(int mode) {
    int status = 0;
    if (mode != 0) {
        const int mark = UNDO_QJ_set_mark(1, kTitle, &status);
        return status != 0 ? 0 : mark;
    }
    const int mark = UNDO_QJ_set_mark(0, kTitle, &status);
    if (status != 0 || mark == 0) {
        CMERR_print_error(status);
        return 0;
    }
    logical error = false;
    UNDO_QJ_set_mark_importance(mark, kTitle, &error);  // its error is not looked at
    return mark;
}
}  // namespace

void STYSWEEP_UI_run_command(FEATURE_RECORD_p_t feature, int* result) {
    STYSWEEP_UI_data_t data{};
    data.mode = command_mode(feature);
    // Starts as ended, so the guard below cancels nothing until a session has been opened by
    // clearing this flag.
    data.ended = true;
    // Set before the session is filled, so that undoing to it also covers changes made during the
    // setup.
    const int mark = set_command_mark(data.mode);
    // Whatever way the command leaves, a session the dialog did not end is
    // ended as a cancelled one.
    brevel::ScopeExit end_session([&data] {
        if (!data.ended) STYSWEEP_UI__cancel_session(&data);
    });
    try {
        STYSWEEP_UI_init_client_data(&data, feature, mark);
        // A positive value is a host error code and is decoded to its text; a negative one, or an
        // empty text, gets the general message.
        if (data.load_error != 0) {
            // The feature cannot be read back whole: no edit on partial data.
            const char* text = data.load_error > 0 ? ERROR_decode(data.load_error) : nullptr;
            const char* lines[1] = {text && *text ? text : "Unable to perform the operation"};
            mtErrorDialog(kTitle, lines, 1, false, nullptr);
            *result = data.load_error;
            return;  // end_session cancels what was set up
        }
        // The help context is in force for as long as the dialog runs and ends with this block.
        brevel::HelpContext help("VLR_styled_sweep");
        STYSWEEP_UI__run_dialog(&data, result);
    } catch (const Norvik::Error::Exception& e) {
        // Host exceptions are turned into the result -3, with the code printed before the cleanup.
        // An exception of another type passes on to the caller, and the guard still ends an open
        // session on the way.
        CMERR_print_error(e.askCode());
        STYSWEEP_UI__cancel_session(&data);
        *result = -3;
    }
}

// Without a feature the command runs in create mode. The result is not passed on.
void STYSWEEP_UI_create() {
    int result = 0;
    STYSWEEP_UI_run_command(nullptr, &result);
}
