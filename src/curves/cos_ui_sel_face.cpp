// Curve on surface: the face the curves lie on, moving every point and curve
// to another face at the same (U,V) (reparenting), and switching or
// reversing the (U,V) of all points at once.
#include <utility>
#include <vector>

#include "curves/cos_ui.h"
#include "hxdialog/mt.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdisplay/dss_device.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_object.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxentity/face_trim.h"
#include "hxeval/evsrf.h"
#include "hxfeature/frec.h"
#include "hxgeom/smart_object.h"
#include "hxmessages/messages.h"
#include "hxmodelgeom/cos_curve.h"
#include "hxmodelgeom/crvanl.h"
#include "hxundo/undo.h"

using Norvik::COS_list;

namespace {

constexpr const char* kTitle = "Curve On Surface";

// The dialog call expects an array of strings; the address of the parameter serves as an array of
// one.
void error(const char* text) { mtErrorDialog(kTitle, &text, 1, false, nullptr); }

// Turns a status into a raised error, so a failing step inside a loop leads straight to the
// caller's roll-back. The text is passed through "%s" so that it is not read as a format.
void check(int status, const char* what) {
    if (status != 0) ERROR_raise(__FILE__, __LINE__, status, "%s", what);
}

// Takes a face again after a refused or failed change, highlighted.
void take_back(COS_dlg_data_s* dlg, tag_t refused, tag_t previous) {
    // COS_sel_face passes NULL_TAG here, as a face that failed to initialise was not highlighted
    // by it.
    if (refused != NULL_TAG && DSS_HILT_is_highlighted(refused)) DSS_HILT_unhighlight_object(refused);
    // The face has to be initialised again, because the attempt with the other face has already
    // overwritten dlg->face.
    if (COS_init_face(dlg, previous)) DSS_HILT_highlight_object(previous);
    // With no previous face recorded, COS_reparent_curves finds no move to carry out.
    dlg->previous_face = NULL_TAG;
}

// Rebuilds every curve from its own data on the state's face.
void rebuild_curves(COS_dlg_data_s* dlg) {
    // Both callers move the defining points first, so the curves are evaluated from points that
    // already lie in their new places.
    for (int i = 0; i < COS_list_length(dlg, COS_LIST_SPLINE); ++i) {
        const tag_t curve = COS_list_entry(dlg, COS_LIST_SPLINE, i)->ask_cos_tag();
        BCURVE_COS_data_t* data = nullptr;
        check(BCURVE_ask_cos_data_v18(curve, &data), "curve on surface without data");
        // Frees the curve data at the end of each pass, also when a call below raises an error.
        struct Free {
            BCURVE_COS_data_t* d;
            ~Free() { BCURVE_free_cos_data_v18(d); }
        } free_data{data};
        data->face = dlg->face;
        CRVANL_REC_s record{};
        // The analysis record is read before the edit and written back after it, so it carries
        // over to the rebuilt curve.
        CRVANL_read_CARecord(curve, &record);
        BCURVE_edit_cos_v18(curve, data, 1);
        SO_evaluate(curve);
        SO_set_visibility_option(curve, 1);
        CRVANL_write_CARecord(curve, &record);
        DSS_regenerate_object(curve);
    }
}

// Returns the text to show, or null if the move is allowed. It only tests, so a refusal needs no
// undo. COS_init_face must already have put the new face in the state.
const char* reparent_refusal(COS_dlg_data_s* dlg) {
    const tag_t fref = FREF_ask_fref_of_face(dlg->kernel_face);
    if (fref == NULL_TAG) return "Unable to reference the face";
    FEATURE_RECORD_p_t owner = FREF_ask_frec_of_fref(fref);
    // A feature may not depend on a later one: stamp 5 against a face owner's 8 is refused, equal
    // stamps pass. The test is skipped if either feature is absent.
    if (dlg->feature && owner && FREC_ask_time_stamp(dlg->feature) < FREC_ask_time_stamp(owner))
        return "Cannot reparent to the face.\nFace belongs to newer feature.";
    for (int i = 0; i < COS_list_length(dlg, COS_LIST_FEATURE_RP); ++i)
        if (!COS_is_pt_on_face(dlg, COS_list_entry(dlg, COS_LIST_FEATURE_RP, i)->ask_uv()))
            return "Cannot transfer all points to new face.";
    return nullptr;
}

}  // namespace

// Returns 1 when the face is usable and 0 when it has no kernel face. In the second case dlg->face
// has already changed, so callers with an earlier face restore it through take_back.
// COS_init_feature must have allocated uv_box and containment.
int COS_init_face(COS_dlg_data_s* dlg, tag_t face) {
    dlg->face = face;
    const tag_t kernel = ES_solid_ask_keldon_tag(face);
    if (kernel == NULL_TAG) {
        if (dlg->editing) {
            error("Cannot Edit Curve on Surface.\nUnable to reference face of the feature.\nTry making it current feature.");
        } else {
            const char* text = "Unable to reference face.";
            mtInformationDialog(kTitle, &text, 1, false, nullptr);
        }
        return 0;
    }
    dlg->kernel_face = kernel;
    logical reversed = false;
    JQ_FACE_ask_oriented_surf(kernel, &dlg->kernel_surface, &reversed);
    dlg->orientation = reversed ? 1 : 0;
    JQ_FACE_ask_body(kernel, &dlg->kernel_body);
    dlg->body_entity = qxlook(dlg->kernel_body);
    double box[4] = {};  // u-start, u-end, v-start, v-end
    JQ_FACE_find_uvbox(kernel, box);
    // Reorders the kernel's box from start and end pairs into both minima, then both maxima: 0,
    // 10, 2, 5 becomes 0, 2, 10, 5.
    dlg->uv_box[0] = box[0], dlg->uv_box[1] = box[2], dlg->uv_box[2] = box[1], dlg->uv_box[3] = box[3];
    if (dlg->face_evaluator) evsrff(static_cast<SURF*>(dlg->face_evaluator));
    SURF* evaluator = nullptr;
    // A face without an evaluator is still accepted; the member is then null and later clean-up
    // skips it.
    dlg->face_evaluator = evsrfu(face, &evaluator) == 0 ? evaluator : nullptr;
    dlg->display_device = DSS_DVC_ask_current_device();
    JQ_FACE_is_uvbox(kernel, &dlg->face_is_box);
    // The loops of the previous face are freed and reset before asking, so the old pointer cannot
    // be freed twice.
    JQ_MEMORY_free(dlg->containment->loops);
    dlg->containment->loops = nullptr;
    dlg->containment->n_loops = 0;
    JQ_FACE_ask_loops(kernel, &dlg->containment->n_loops, &dlg->containment->loops);
    dlg->containment->n_vectors = 1;
    return 1;
}

// Only notes a change of face; the curves move later, in COS_reparent_curves. Going from face A to
// B leaves A in previous_face and B in face.
int COS_sel_face(COS_dlg_data_s* dlg, tag_t picked) {
    if (picked == NULL_TAG) return 0;
    // Picking the current face again withdraws a pending move.
    if (picked == dlg->face) {
        dlg->previous_face = NULL_TAG;
        return 0;
    }
    const tag_t current = dlg->face;
    if (current != NULL_TAG && DSS_HILT_is_highlighted(current)) DSS_HILT_unhighlight_object(current);
    dlg->previous_face = current;
    if (COS_init_face(dlg, picked)) {
        DSS_HILT_highlight_object(picked);
        // A creation run draws on the face at once.
        if (!dlg->editing) {
            dlg->mode = COS_MODE_CREATE_CURVE;
            // The dialog is refreshed after the mode is set, so that it shows Create Curve.
            if (dlg->dialog) {
                MT_update_dialog_data(dlg->dialog);
                COS_update_dialog(dlg->dialog, dlg);
                COS_set_navigation(dlg);
            }
        }
    } else if (current != NULL_TAG) {
        // A face that cannot be used leaves the curves where they are.
        take_back(dlg, NULL_TAG, current);
    }
    return 0;
}

// The point keeps its tag: a donor point is made at the stored (U,V) on the current face and its
// parameters replace those of the existing object. References to the object therefore stay valid.
void COS_move_pt_to_face(COS_dlg_data_s* dlg, COS_list* point) {
    const tag_t object = point->ask_smart_pt_tag();
    const tag_t donor = COS_new_point_on_face(dlg, point->ask_uv());
    check(SO_replace_parms(object, donor), "point not moved to the face");
    SO_evaluate(object);
    double position[3];
    check(ES_ask_coordinates_of_point(object, position), "point without coordinates");
    // Coordinates read from the point are converted before they are stored; temporary_point in the
    // preview code converts the other way.
    COS_transform_position(position, true);
    point->set_reals(COS_list::positionAttId, 3, position);
    // Comes last, because the display is placed from the entry just updated.
    COS_move_point_display(point);
}

void COS_update_disp_obj_position(COS_dlg_data_s* dlg) {
    for (int i = 0; i < COS_list_length(dlg, COS_LIST_FEATURE_RP); ++i)
        COS_move_point_display(COS_list_entry(dlg, COS_LIST_FEATURE_RP, i));
}

// Returns 1 only when the points and curves were moved, and 0 when no move is pending, it is
// refused or the curves cannot be built.
int COS_reparent_curves(COS_dlg_data_s* dlg) {
    const tag_t previous = dlg->previous_face;
    if (previous == NULL_TAG) return 0;
    const tag_t face = dlg->face;
    if (const char* refusal = reparent_refusal(dlg)) {
        error(refusal);
        take_back(dlg, face, previous);
        return 0;
    }
    // Set before the first change, so the catch block can take back a partly finished move as a
    // whole.
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_visible, "COS reparent");
    try {
        for (int i = 0; i < COS_list_length(dlg, COS_LIST_FEATURE_RP); ++i)
            COS_move_pt_to_face(dlg, COS_list_entry(dlg, COS_LIST_FEATURE_RP, i));
        rebuild_curves(dlg);
    } catch (const Norvik::Error::Exception& e) {
        // This one code is treated as an ordinary outcome, with a message and a return of 0. Other
        // errors get the same roll-back and are then raised again.
        if (e.askCode() == BCURVE_ERR_COS_FAILED) error("Cannot transfer curves.");
        UNDO_QJ_undo_to_mark(mark, "COS reparent");
        UNDO_QJ_delete_mark(mark, "COS reparent");
        // The displays are moved only after the undo, so they follow the points' restored
        // positions.
        COS_update_disp_obj_position(dlg);
        take_back(dlg, face, previous);
        if (e.askCode() != BCURVE_ERR_COS_FAILED) throw;
        return 0;
    }
    UNDO_QJ_delete_mark(mark, "COS reparent");
    COS_refresh_curve_displays(dlg, false);
    dlg->previous_face = NULL_TAG;
    return 1;
}

// Works in two passes. The first computes and tests all new (U,V) values, the second applies them
// under an undo mark, so a refused point costs no changes.
void COS_edit_curve_orientation(COS_dlg_data_s* dlg, int edit_type) {
    if (COS_list_length(dlg, COS_LIST_SPLINE) == 0) return;
    const double umin = dlg->uv_box[0], vmin = dlg->uv_box[1], umax = dlg->uv_box[2], vmax = dlg->uv_box[3];
    const double du = umax - umin, dv = vmax - vmin;
    const int n = COS_list_length(dlg, COS_LIST_FEATURE_RP);
    std::vector<std::pair<double, double>> mapped;
    mapped.reserve(n);
    for (int i = 0; i < n; ++i) {
        const double* uv = COS_list_entry(dlg, COS_LIST_FEATURE_RP, i)->ask_uv();
        double to[2] = {uv[0], uv[1]};
        if (edit_type == COS_SWITCH_UV) {
            // Each parameter is scaled into the other's range. With U from 0 to 10 and V from 0 to
            // 2, the point (5, 0.5) becomes (2.5, 1).
            to[0] = du * (uv[1] - vmin) / dv + umin;
            to[1] = dv * (uv[0] - umin) / du + vmin;
        } else if (edit_type == COS_REVERSE_U) {
            // Mirrors within the range: with U from 2 to 10, 3 becomes 9.
            to[0] = umax - (uv[0] - umin);
        } else if (edit_type == COS_REVERSE_V) {
            to[1] = vmax - (uv[1] - vmin);
        } else {
            // An unknown edit type ends here, before a mark is set or a point touched.
            return;
        }
        // Reversing may move points out of a trimmed face as a switch may:
        // both are refused before anything changes.
        if (!COS_is_pt_on_face(dlg, to)) {
            const char* text = "Cannot swap uv of all points.";
            mtMessage(MT_MESSAGE_ERROR, &text, 1);
            return;
        }
        mapped.emplace_back(to[0], to[1]);
    }
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_visible, "Curve orientation");
    try {
        for (int i = 0; i < n; ++i) {
            COS_list* point = COS_list_entry(dlg, COS_LIST_FEATURE_RP, i);
            const double uv[2] = {mapped[i].first, mapped[i].second};
            // The new (U,V) must be stored first, as COS_move_pt_to_face reads it from the entry.
            point->set_reals(COS_list::uvAttId, 2, uv);
            COS_move_pt_to_face(dlg, point);
        }
        rebuild_curves(dlg);
    } catch (const Norvik::Error::Exception& e) {
        if (e.askCode() == BCURVE_ERR_COS_FAILED) {
            const char* text = "Cannot edit curves.";
            mtMessage(MT_MESSAGE_ERROR, &text, 1);
        }
        DSS_TEMP_erase_temp_display(0);
        // The model is undone before the displays are placed again, in the same order as in
        // COS_reparent_curves.
        UNDO_QJ_undo_to_mark(mark, "Curve orientation");
        UNDO_QJ_delete_mark(mark, "Curve orientation");
        COS_update_disp_obj_position(dlg);
        if (e.askCode() != BCURVE_ERR_COS_FAILED) throw;
        return;
    }
    UNDO_QJ_delete_mark(mark, "Curve orientation");
    COS_refresh_curve_displays(dlg, false);
}
