// Snip Surface's preview and commit: the two region animations over the
// face, the host's side check, cut and rebuild with the degree and patch
// values they give, the core record handed to the host, and the commit of
// one region or, with Divide, of both, each under its own creation mark.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <utility>

#include "earlier_release/surfaces/snipsrf_ui.h"
#include "frame/modifysrf_ui.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdefaults/cd.h"
#include "hxdialog/mt.h"
#include "hxdisplay/dss_object.h"
#include "hxdisplay/dss_temp.h"
#include "hxdisplay/dss_update.h"
#include "hxdisplay/entity_hide.h"
#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "hxentity/entity_query.h"
#include "hxeval/evcrv.h"
#include "hxeval/evsrf.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/frec_faces.h"
#include "hxmessages/messages.h"
#include "hxmodel/anim_obj.h"
#include "hxmodel/brep_frec.h"
#include "hxmodel/modifysrf.h"
#include "hxmodel/secsrf_law_ext.h"
#include "hxmodel/snipsrf.h"
#include "hxmodelcore/surf_pole.h"
#include "hxpartdoc/ao.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/update.h"
#include "hxundo/undo.h"
#include "sheet_editing/ts_trim_sheet.h"

namespace {

// Each mark is deleted or undone to with the same text it was set with: this one for the mark the
// dialog holds, kCreationMark for the short-lived marks around a commit.
constexpr const char* kDialogMark = "Snip Surface";
constexpr const char* kCreationMark = "Snip Create Frec";
constexpr int kDegreeItem = 9;
constexpr int kPatchesItem = 10;

// Clears the caller's pointer before the surface is freed, so a second call on the same variable
// does nothing and an error thrown while freeing leaves no dangling pointer. Null is accepted.
void free_surface(BSURF_DATA*& surface) {
    BSURF_DATA* held = surface;
    surface = nullptr;
    if (held != nullptr) ev4350(held);
}

// Works in the same order as free_surface. That lets the profile curve be given up both by the
// guard in SNIPSRF_UI_create_surface and by the core record's guard in SNIPSRF_UI_apply_snip
// without being freed twice.
void free_curve(QF_CURVE_struct_s*& curve) {
    QF_CURVE_struct_s* held = curve;
    curve = nullptr;
    if (held != nullptr) evcrvf(held);
}

// Hands the code back unchanged, so a caller can show and return it in one statement; 0 shows
// nothing.
int report(int code, bool show) {
    if (code != 0 && show) SNIPSRF_UI_display_msg(code);
    return code;
}

// A host error the command absorbs goes to the system log with where it was met.
int log_host_error(Norvik::Error::Exception& error, int line) {
    error.addLocation("snipsrf_ui", line);
    ERROR_note("snipsrf_ui", line, "host error %d", error.askCode());
    return error.askCode();
}

// Without a dialog nothing is written, so the degree and patch settings can still be loaded when
// no dialog is up.
void write_item(DLG_cb_data_s* dialog, int item, int value) {
    if (dialog == nullptr) return;
    QJUI_value_cb_s v{};
    v.integer = value;
    mtSetItemValue(dialog, item, &v);
}

// One animation of the face's surface, as the face shows itself; the second
// also shows the poles when the face does.
bool make_animation(SNIPSRF_UI_data_t* d, brevel::modifysrf::FacePreview& preview, bool second) {
    // The evaluated surface and the animation belong to the two guards below until the display is
    // set. A failure or throw before that deletes the animation first and then the surface,
    // because guards run in reverse order; after the releases the preview owns both.
    SURF* surface = nullptr;
    if (evsrfu_ver(d->face, d->version, &surface) != 0 || surface == nullptr) return false;
    brevel::ScopeExit free_record([&surface] {
        if (surface != nullptr) evsrff(surface);
    });
    const tag_t target = brevel::modifysrf::display_target_of(d->face);
    const tag_t animation = ANIM_OBJ_create(ANIM_OBJ_KIND_SURFACE, target, d->face, target, surface);
    if (animation == NULL_TAG) return false;
    brevel::ScopeExit delete_animation([animation] { ANIM_OBJ_delete(animation); });
    int poles = 0;
    // A pole record that cannot be read leaves the count at 0, so the animation is still made,
    // just without poles.
    if (second) {
        SURF_POLE_BSSAP_record_s record{};
        if (SURF_POLE_read_BSSAPRecord(d->face, &record) == 0) poles = record.pole_display;
    }
    // A negative colour is raised to 0. The normal direction is passed as a sign: an answer of 0
    // becomes -1, any other becomes 1.
    ANIM_OBJ_set_display(animation, std::max(0, ES_read_face_color(d->face)), ES_read_shaded(d->face),
                         ES_read_srfanl(d->face), QX_face_ask_normdir(d->face) == 0 ? -1 : 1, poles);
    delete_animation.release();
    free_record.release();
    preview.face = d->face;
    preview.version = d->version;
    preview.animation = animation;
    preview.surface = surface;
    return true;
}

// A region the host rebuilt becomes the preview an animation shows.
void show_region(BSURF_DATA*& held, BSURF_DATA* region,
                 brevel::modifysrf::FacePreview& preview) {
    // The old region is freed before the new one is stored, so region must never be the surface
    // already held. From here on held owns it, while the animation is given the same pointer to
    // show.
    free_surface(held);
    held = region;
    brevel::modifysrf::update_animation(preview, region);
}

// The record through which the host computes or records one region.
struct ModifyRecord {
    // Stays null until make_record has created it; the destructor then has nothing to do.
    MODIFYSRF_data_t* record = nullptr;
    // Destructors are noexcept by default, and a host error thrown while freeing would end the
    // program. With noexcept(false) it can reach a handler such as the one in
    // SNIPSRF_UI_apply_snip.
    ~ModifyRecord() noexcept(false) {
        if (record == nullptr) return;
        // The core record and its texts are the command's.
        record->core = nullptr;
        record->texts = nullptr;
        record->type = 0;
        MODIFYSRF_init_api_data(MODIFYSRF_INIT_FREE, 0, &record);
    }
};

// The record borrows core and its texts and does not copy them, so core must outlive it. The
// const_cast is there because the record's field is not const. On failure the code goes back to
// the caller and the other fields are not filled.
int make_record(const SNIPSRF_data_t* core, int as_new, ModifyRecord& out) {
    if (const int code = MODIFYSRF_init_api_data(MODIFYSRF_INIT_CREATE, 0, &out.record); code != 0) return code;
    MODIFYSRF_data_t* r = out.record;
    r->type = MODIFYSRF_TYPE_SNIP;
    r->create_as_new = as_new;
    r->core = const_cast<SNIPSRF_data_t*>(core);
    r->texts = core->texts;
    // The body is asked from this converted face, not from core->face, so the face has to be set
    // first.
    r->face = ES_solid_ask_keldon_tag(core->face);
    JQ_FACE_ask_body(r->face, &r->body);
    return 0;
}

// The first face of what a creation made (a feature), or NULL_TAG.
tag_t first_face_of(tag_t feature) {
    if (feature == NULL_TAG) return NULL_TAG;
    int count = 0;
    tag_t* faces = nullptr;
    if (FREC_ask_top_faces(FREC_ask_frec_of_tag(feature), &count, &faces) != 0) return NULL_TAG;
    // The tag is copied out before the array is freed; an empty or null array gives NULL_TAG.
    const tag_t face = count > 0 && faces != nullptr ? faces[0] : NULL_TAG;
    SM_free(faces);
    return face;
}

// One attempt: 0, or its failure (1 for a face not replaced or no body).
int attempt(const MODIFYSRF_data_t* record, bool associative, int as_new, tag_t* made) {
    // Three ways to commit: a feature record when associative, a feature built from a computed
    // surface when as_new is set, otherwise a replacement of the face itself. The last does not
    // write made, so the caller has to set it to NULL_TAG beforehand. In the associative case
    // as_new has its effect through create_as_new in the record.
    if (associative) {
        FEATURE_RECORD_p_t feature = nullptr;
        int error = 0;
        const int code = MODIFYSRF_create_frec(record, &feature, &error);
        // The returned code wins over the error output: code 0 with error 5 gives 5, code 3 with
        // error 5 gives 3.
        if (code != 0 || error != 0) return code != 0 ? code : error;
        if (feature == nullptr) return 1;
        *made = FREC_ask_feature_tag(feature);
        return 0;
    }
    BSURF_DATA* surface = nullptr;
    // The computed surface is freed on each way out below, including after it has been used to
    // build a feature or replace the face.
    brevel::ScopeExit free_result([&surface] { free_surface(surface); });
    if (const int code = MODIFYSRF_create_bsrf(record, &surface); code != 0) return code;
    if (surface == nullptr) return 1;
    if (as_new) {
        tag_t feature = NULL_TAG;
        j_create_brep_frec(surface, &feature);
        if (feature == NULL_TAG) return 1;
        *made = feature;
        return 0;
    }
    int status = 0;
    // Success needs both the answer -2 and a zero status. An answer of -2 with status 4 still
    // gives 1, which makes the caller undo the attempt.
    return MODIFYSRF_UI_replace_face(record->face, surface, &status) == -2 && status == 0 ? 0 : 1;
}

// The pole display of the face goes to the new surface of a divide.
void copy_pole_display(tag_t face, tag_t feature) {
    // Cosmetic step: if the new feature has no face or the record cannot be read, it is skipped
    // without an error. The face is regenerated just when the record was written.
    const tag_t target = first_face_of(feature);
    SURF_POLE_BSSAP_record_s record{};
    if (target == NULL_TAG || SURF_POLE_read_BSSAPRecord(face, &record) != 0) return;
    if (SURF_POLE_write_BSSAPRecord(target, &record) == 0) DSS_regenerate_object(target);
}

// Deletes a creation mark; one the host will not delete down to is deleted alone.
void drop_mark(int mark) {
    // A mark of 0 means none could be set, and there is nothing to delete.
    if (mark != 0 && UNDO_QJ_delete_to_mark(mark, kCreationMark) != 0) UNDO_QJ_delete_mark(mark, kCreationMark);
}

void new_dialog_mark(SNIPSRF_UI_data_t* d) {
    // A failed mark is reported but does not stop the command. The field then holds 0, which is
    // why later code tests it before deleting.
    d->snips_ui_undo_mark = UNDO_QJ_set_mark(UNDO_QJ_user_visible, kDialogMark);
    if (d->snips_ui_undo_mark == 0) CMERR_print_error(UNDO_QJ_ERR_NO_MARK);
}

}  // namespace

void SNIPSRF_UI_begin_animation(SNIPSRF_UI_data_t* d) {
    // Calling this again while the kept animation exists does nothing.
    if (d->kept_preview.animation != NULL_TAG || d->face == NULL_TAG) return;
    tag_t* objects = nullptr;
    // The step objects are asked for just to count them, so each array is freed at once and the
    // pointer reused.
    const int faces = SNIPSRF_UI_ask_step_objects(d, SNIPSRF_UI_STEP_EDIT_FACE, &objects);
    SM_free(objects);
    const int bounding = SNIPSRF_UI_ask_step_objects(d, SNIPSRF_UI_STEP_BND_OBJECTS, &objects);
    SM_free(objects);
    // A preview needs a face and something to cut with: bounding objects or a user-defined plane,
    // which has no selected objects to count.
    if (faces == 0 || (bounding == 0 && !d->user_defined_plane)) return;
    if (!make_animation(d, d->kept_preview, false)) return;
    try {
        if (!make_animation(d, d->other_preview, true)) return;
    } catch (...) {
        // The error is captured before the cleanup, so the caller receives the original one after
        // the first animation has been ended. Without this a throw would leave the first animation
        // running alone.
        std::exception_ptr held = std::current_exception();
        brevel::end_all([d] { brevel::modifysrf::end_animation(d->kept_preview); });
        std::rethrow_exception(held);
    }
    tag_t face = d->face, base = NULL_TAG;
    int status = 0;
    es7034(&face, &base, &status);
    // Just a status of 1 leads to the call on the display target. The target is then kept in the
    // preview, so that it is at hand when the preview is ended.
    if (status == 1) {
        const tag_t target = brevel::modifysrf::display_target_of(d->face);
        gt314(target);
        d->kept_preview.hidden = target;
    }
}

void SNIPSRF_UI_end_animation(SNIPSRF_UI_data_t* d) {
    // Has to be read before the steps below, which end the very previews it tests. It limits the
    // final reference replacement to sessions where an animation existed.
    const bool ran = d->kept_preview.animation != NULL_TAG || d->other_preview.animation != NULL_TAG;
    // The animations are ended before the surfaces are freed, because they were given pointers to
    // those same surfaces by show_region.
    brevel::end_all([d] { brevel::modifysrf::end_animation(d->other_preview); },
                    [d] { brevel::modifysrf::end_animation(d->kept_preview); },
                    [d] { free_surface(d->kept_surface); }, [d] { free_surface(d->other_surface); },
                    [d, ran] { if (ran && d->face != NULL_TAG) AO_replace_reference(d->face, d->face); });
}

int SNIPSRF_UI_decide_side(SNIPSRF_UI_data_t* d) {
    // A negative value means undecided. Both values must be known to skip the check, which needs
    // the snip curve; the imprint therefore comes first in both callers.
    if (d->region_side >= 0 && d->snip_direction >= 0) return 0;
    int side = 0;
    int direction = 0;
    if (SNIPSRF_check_snip_cv(d->snip_curve, d->bsurface, d->pick_point_uv, &side, &direction) != 0)
        return SNIPSRF_ERR_SIDE;
    // The direction is taken from the check, but a side already chosen is kept. With region_side 1
    // and direction -1, a check that gives side 0 and direction 1 leaves side 1 and direction 1.
    d->snip_direction = direction;
    if (d->region_side < 0) d->region_side = side;
    return 0;
}

void SNIPSRF_UI_load_degree_and_patches(SNIPSRF_UI_data_t* d) {
    SNIPSRF_UI_settings_t& s = *d->dlg_item_data;
    // Until something has been loaded, values come from the original surface, and just when the
    // refit is to keep it as it was; otherwise the user's own values stay. Later calls read the
    // region last shown. SNIPSRF_UI_do_animation relies on this by calling once before the cut and
    // once after it.
    const BSURF_DATA* source = d->loaded                                   ? d->kept_surface
                               : s.refit_control == SNIPSRF_REFIT_AS_ORIGINAL ? d->bsurface
                                                                              : nullptr;
    d->loaded = 1;
    if (source == nullptr) return;
    const bool along_u = d->snip_direction != 0;
    // Degree is order minus one, and patches are poles minus degree. Order 4 with 7 poles gives
    // degree 3 and 4 patches; order 4 with 4 poles gives a single patch. The direction must be
    // decided by now, since any nonzero value counts as u.
    s.degree = (along_u ? source->order_u : source->order_v) - 1;
    s.patches = (along_u ? source->n_poles_u : source->n_poles_v) - s.degree;
    write_item(d->dialog_data, kDegreeItem, s.degree);
    write_item(d->dialog_data, kPatchesItem, s.patches);
}

int SNIPSRF_UI_do_animation(SNIPSRF_UI_data_t* d, bool show_messages) {
    if (d->kept_preview.animation == NULL_TAG) return 1;
    if (d->snip_curve == nullptr)
        if (const int code = SNIPSRF_UI_display_imprint(d, false, show_messages); code != 0) return code;
    // Before the preview step just the imprint is kept up to date, and no region is cut.
    if (d->step != SNIPSRF_UI_STEP_PREVIEW) return 0;
    // A reference, not a copy: the degree and patches loaded further down must be seen by the cut.
    const SNIPSRF_UI_settings_t& s = *d->dlg_item_data;
    double tolerances[2] = {};
    if (const int code = SNIPSRF_UI_ask_tolerances(d, tolerances); code != 0) return report(code, show_messages);
    if (const int code = SNIPSRF_UI_decide_side(d); code != 0) return report(code, show_messages);
    // Region 2 asks the host for both sides. An edit shows one region even with Divide on, since
    // the second surface is made only in create mode.
    const bool both = s.divide && d->create_mode;
    const int region = both ? 2 : d->region_side;
    if (!d->loaded) SNIPSRF_UI_load_degree_and_patches(d);
    BSURF_DATA* kept = nullptr;
    BSURF_DATA* other = nullptr;
    int code = 0;
    try {
        code = SNIPSRF_create_bsrf(d->bsurface, d->snip_curve, region, d->snip_direction, s.refit_control, s.degree,
                                   s.patches, tolerances, &kept, both ? &other : nullptr);
    } catch (Norvik::Error::Exception& error) {
        // A host error here becomes an ordinary rebuild failure, so the user gets a message and
        // the command goes on. Other exception types pass through.
        log_host_error(error, __LINE__);
        code = SNIPSRF_ERR_REBUILD;
    }
    brevel::ScopeExit free_regions([&kept, &other] {
        free_surface(kept);
        free_surface(other);
    });
    // Both regions come side 0 first: the kept one is the user's side.
    if (both && d->region_side == 1) std::swap(kept, other);
    // A failure returns before the held surfaces are replaced, so the last good region remains in
    // place. A zero code without a kept surface counts as a failure too.
    if (code != 0 || kept == nullptr) return report(SNIPSRF_ERR_REBUILD, show_messages);
    DSS_TEMP_erase_temp_display(0);
    brevel::modifysrf::display_uv_labels(d->face, kept);
    // Emptying the local first moves ownership out of reach of the free_regions guard, which would
    // otherwise free the surface now being shown.
    BSURF_DATA* shown = std::exchange(kept, nullptr);
    show_region(d->kept_surface, shown, d->kept_preview);
    DSS_update_ws_immediate();
    if (both && other != nullptr) {
        BSURF_DATA* second = std::exchange(other, nullptr);
        show_region(d->other_surface, second, d->other_preview);
        if (d->other_preview.animation != NULL_TAG) ANIM_OBJ_unblank(d->other_preview.animation);
    } else if (d->other_preview.animation != NULL_TAG) {
        // The second animation is blanked, not deleted, so turning Divide on again can show it
        // without making a new one.
        ANIM_OBJ_blank(d->other_preview.animation);
    }
    // By now the loaded flag is set, so this reads the region just shown and puts the degree and
    // patches the rebuild really gave into the dialog.
    SNIPSRF_UI_load_degree_and_patches(d);
    SNIPSRF_UI_draw_proj_vector(d);
    return 0;
}

// Takes a snapshot of the session into core, but face, surface and profile are stored as the
// session's own tags and pointers. It may be called again on the same core, as a divide does; any
// profile curve must be freed before that, because the field is simply set to null.
int SNIPSRF_UI_fill_core_data(const SNIPSRF_UI_data_t* d, SNIPSRF_data_t* core) {
    const SNIPSRF_UI_settings_t& s = *d->dlg_item_data;
    core->face = d->face;
    core->bsurface = d->bsurface;
    core->bounding_profile = d->bounding_method == SNIPSRF_BOUNDING_PLANE ? nullptr : d->profile;
    core->profile_curve = nullptr;  // made just before committing
    // A plane is named here just when an existing one was picked. A user-defined plane travels as
    // the origin and matrix filled below, which stay zero for the other snip types.
    core->selected_plane = d->bounding_method == SNIPSRF_BOUNDING_PLANE && !d->user_defined_plane ? d->selected_plane
                                                                                                   : NULL_TAG;
    core->divide = s.divide;
    switch (d->bounding_method) {
    case SNIPSRF_BOUNDING_CURVE: core->snip_type = SNIPSRF_SNIP_CURVES; break;
    case SNIPSRF_BOUNDING_EDGE: core->snip_type = SNIPSRF_SNIP_EDGES; break;
    case SNIPSRF_BOUNDING_PLANE:
        core->snip_type = d->user_defined_plane ? SNIPSRF_SNIP_USER_PLANE : SNIPSRF_SNIP_SELECTED_PLANE;
        break;
    default: core->snip_type = SNIPSRF_SNIP_OBJECTS; break;
    }
    core->project_along = s.project_along;
    core->refit_control = s.refit_control;
    core->degree = s.degree;
    core->patches = s.patches;
    core->snip_direction = d->snip_direction;
    core->region_side = d->region_side;
    std::copy_n(d->pick_point_3d, 3, core->pick_point_3d);
    std::fill_n(core->plane_origin, 3, 0.0);
    std::fill_n(core->plane_matrix, 9, 0.0);
    if (core->snip_type == SNIPSRF_SNIP_USER_PLANE) {
        std::copy_n(d->plane_orig, 3, core->plane_origin);
        std::copy_n(d->plane_matrix, 9, core->plane_matrix);
    }
    std::copy_n(d->project_vec, 3, core->project_vector);
    std::copy_n(d->pick_point_uv, 2, core->pick_point_uv);
    // Allocated on the first call and reused on a refill. The records that make_record builds
    // borrow this pointer.
    if (core->texts == nullptr) {
        core->texts = static_cast<MODIFYSRF_text_pair_t*>(SM_calloc(1, sizeof(MODIFYSRF_text_pair_t)));
        if (core->texts == nullptr) return MODIFYSRF_ERR_NO_MEMORY;
    }
    // The text goes through "%s" so that a percent sign in it is not read as a format, and a text
    // that is too long is cut to the buffer.
    std::snprintf((*core->texts)[0], MODIFYSRF_TEXT_SIZE, "%s", s.tolerance_text);
    char second[MODIFYSRF_TEXT_SIZE] = {};
    EXP_format_value(d->second_tolerance, second);
    std::snprintf((*core->texts)[1], MODIFYSRF_TEXT_SIZE, "%s", second);
    double tolerances[2] = {};
    if (const int code = SNIPSRF_UI_ask_tolerances(d, tolerances); code != 0) return code;
    core->tolerance = tolerances[0];
    core->second_tolerance = d->second_tolerance;
    return 0;
}

int SNIPSRF_UI_create_surface(SNIPSRF_UI_data_t*, SNIPSRF_data_t* core, int as_new, tag_t* made) {
    *made = NULL_TAG;
    int associative = 0;
    cdUIaskoutput_editff_assoc(&associative);
    // Runs at most twice. The first pass may try to replace the face; if that fails and the user
    // agrees, the second creates a new surface. A call that starts with as_new set never asks.
    for (bool first = true;; first = false) {
        // Built anew on each pass because as_new is stored in it. At the end of a pass the mark
        // goes first, then the curve, then this record, the reverse of their creation.
        ModifyRecord record;
        if (const int code = make_record(core, as_new, record); code != 0) return code;
        brevel::ScopeExit free_feature_curve([core] { free_curve(core->profile_curve); });
        // The guard above sets the curve back to null after each pass, so a second pass converts
        // the profile again.
        if (core->bounding_profile != nullptr && core->profile_curve == nullptr) {
            const double tolerances[2] = {core->tolerance, core->second_tolerance};
            const int options[5] = {};
            if (CMP_cnvt_profile_2_ev_crv(core->bounding_profile, nullptr, tolerances, options, &core->profile_curve) !=
                0)
                return SNIPSRF_ERR_CONVERSION;
        }
        const int mark = UNDO_QJ_set_mark(UNDO_QJ_user_invisible, kCreationMark);
        // Without a mark the attempt still runs, but a failure cannot be undone, hence the test
        // for 0 in undo.
        if (mark == 0) CMERR_print_error(UNDO_QJ_ERR_NO_MARK);
        brevel::ScopeExit delete_mark([mark] { drop_mark(mark); });
        const auto undo = [mark] {
            if (mark != 0) UNDO_QJ_undo_to_mark(mark, kCreationMark);
        };
        int result = 0;
        try {
            result = attempt(record.record, associative == 1, as_new, made);
        } catch (...) {
            // The model is put back before the error travels on, while the mark still exists; the
            // guard deletes it during unwinding.
            std::exception_ptr held = std::current_exception();
            brevel::end_all(undo);
            std::rethrow_exception(held);
        }
        if (result == 0) return 0;
        *made = NULL_TAG;
        // Undone before the question is asked, so partial results are gone whether the user agrees
        // or not.
        undo();
        if (first && as_new == 0) {
            mtPromptArea("Confirm Operation");
            // -2 is the answer that goes on; any other returns the question's code, and the caller
            // treats it as a failure.
            if (SNIPSRF_UI_display_msg(SNIPSRF_MSG_REPLACE_QUESTION) != -2) return SNIPSRF_MSG_REPLACE_QUESTION;
            as_new = 1;
            continue;
        }
        SNIPSRF_UI_display_msg(SNIPSRF_MSG_NOT_CREATED);
        return SNIPSRF_MSG_NOT_CREATED;
    }
}

int SNIPSRF_UI_apply_snip(SNIPSRF_UI_data_t* d, int ok) {
    // Ends the preview and frees its surfaces before the model is changed.
    SNIPSRF_UI_end_animation(d);
    // The side is still open if no preview ever decided it. The imprint is made first because the
    // side check works on the snip curve.
    if (d->region_side < 0) {
        if (const int code = SNIPSRF_UI_display_imprint(d, false, true); code != 0) return code;
        if (const int code = SNIPSRF_UI_decide_side(d); code != 0) return report(code, true);
    }
    SNIPSRF_data_t* core = nullptr;
    if (const int code = SNIPSRF_init_api_data(0, &core); code != 0) return report(code, true);
    brevel::ScopeExit free_core([&core] {
        if (core == nullptr) return;
        free_curve(core->profile_curve);
        SNIPSRF_init_api_data(1, &core);
    });
    if (const int code = SNIPSRF_UI_fill_core_data(d, core); code != 0) return report(code, true);
    if (!d->create_mode) {
        int error = 0;
        {
            // The inner block makes the record go away before core is freed, since the record
            // points to core.
            ModifyRecord record;
            if (const int code = make_record(core, 0, record); code != 0) return report(code, true);
            MODIFYSRF_set_parms(d->frec, record.record, 1, &error);
        }
        // Core borrows the session's surface and profile, so it is released before the session
        // data is cleaned.
        free_core.end();
        if (error != 0) {
            // The edit stays open as it was, for another try or Cancel.
            CMERR_print_error(error);
            return error;
        }
        SNIPSRF_UI_clean_client_data(d);
        // The field is zeroed as the mark is taken, so the same mark cannot be deleted twice. A
        // failed edit returns earlier and keeps it.
        const int mark = std::exchange(d->snips_ui_undo_mark, 0);
        if (mark != 0) UNDO_QJ_delete_mark(mark, kDialogMark);
        UPDATE_log_object_to_update(FREC_ask_feature_tag(d->frec));
        return 0;
    }
    const int side = d->region_side;
    int code = 0;
    try {
        tag_t made = NULL_TAG;
        if (d->dlg_item_data->divide) {
            // The side picked replaces the face; the other becomes the new
            // surface. Both go together: a replacement that fails takes the
            // new surface back.
            const int pair = UNDO_QJ_set_mark(UNDO_QJ_user_invisible, kCreationMark);
            brevel::ScopeExit delete_pair([pair] { drop_mark(pair); });
            // Sides are 0 and 1, so this is the one not picked: with side 1 picked, side 0 becomes
            // the new surface. It is made first, while the face is still unreplaced.
            core->region_side = 1 - side;
            code = SNIPSRF_UI_create_surface(d, core, 1, &made);
            if (code == 0) {
                // Has to come before the second creation, which overwrites made.
                copy_pole_display(d->face, made);
                // The first creation has used and freed its profile curve, so core is filled
                // again, and the side is then set explicitly for the replacement.
                code = SNIPSRF_UI_fill_core_data(d, core);
                core->region_side = side;
                if (code == 0) code = SNIPSRF_UI_create_surface(d, core, 0, &made);
            }
            // Undoes to the outer mark, which also covers the first creation whose own mark is
            // already gone.
            if (code != 0 && pair != 0) UNDO_QJ_undo_to_mark(pair, kCreationMark);
        } else {
            core->region_side = side;
            code = SNIPSRF_UI_create_surface(d, core, 0, &made);
        }
    } catch (Norvik::Error::Exception& error) {
        // Turns the host error into a code, so the release of core and the error message below
        // serve both kinds of failure.
        code = log_host_error(error, __LINE__);
    }
    free_core.end();
    // On failure the session data is not cleaned, so the user's choices are still there for
    // another try.
    if (code != 0) {
        CMERR_print_error(code);
        return code;
    }
    // Set before the session data is cleaned and cleared again once the next snip has been set up,
    // so the clean, the reset and the face selection all run with it on.
    d->keep_pick = 1;
    SNIPSRF_UI_clean_client_data(d);
    UPDATE_do_update_no_message();
    if (ok) return 0;
    // Apply: the next snip starts on the changed face.
    new_dialog_mark(d);
    d->frec = nullptr;
    SNIPSRF_UI_init_settings(d);
    SNIPSRF_UI_reset_client_data(d);
    d->step = d->active_step = SNIPSRF_UI_STEP_EDIT_FACE;
    if (d->dialog_data != nullptr) MT_set_active_step(d->dialog_data, 1, SNIPSRF_UI_STEP_EDIT_FACE);
    SNIPSRF_UI_manage_snip_face_selection(d);
    if (d->dialog_data != nullptr) {
        MT_steps_clear_selected_array(d->dialog_data, SNIPSRF_UI_STEP_BND_OBJECTS);
        MT_steps_clear_selected_array(d->dialog_data, SNIPSRF_UI_STEP_PREVIEW);
    }
    d->keep_pick = 0;
    return 0;
}
