// R-Odid's checks of the feature behind a picked curve or face: a studio
// spline through points is turned into one by poles, another curve feature
// loses its parameters, and a face's feature gets a body of its own or is
// converted to a body feature, each after the user agreed. A curve or face
// the checks refuse stays out of the edit set.
#include "earlier_release/freeform/xfm_ui_options.h"
#include "frame/facet_snap_ui.h"
#include "frame/scope_guards.h"
#include "hxassemblyref/occ.h"
#include "hxcore/error.h"
#include "hxdefaults/cd.h"
#include "hxdialog/mt.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/feature_body_prep.h"
#include "hxfeature/frec.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/pristine_body.h"
#include "hxmessages/messages.h"
#include "hxcore/sm.h"
#include "hxmodel/curve_update.h"
#include "hxmodel/varoff.h"
#include "hxmodelgeom/bcurve_general.h"
#include "hxmodelgeom/modelgeom.h"
#include "hxsketch/sket.h"
#include "hxundo/undo.h"

namespace {

constexpr const char* kTitle = "R-Odid";
constexpr const char* kCheckMark = "Check Surface Selection";
constexpr int kByPoles = 0;  // the spline method of a spline already by poles is not 0

// Asks under "Confirm operation"; false when the user says No.
bool user_agrees(const char* what) {
    mtPromptArea("Confirm operation");
    const char* const lines[] = {what, "Do you want to continue?"};
    return mtWarningDialog(kTitle, lines, 2, true, &xfm::kYesNoButtons) != MT_CANCEL_RESPONSE;
}

void show_error(const char* text) {
    const char* const lines[] = {text};
    mtErrorDialog(kTitle, lines, 1, true, nullptr);
}

bool has_body_parameters(FEATURE_RECORD_p_t frec) {
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(frec);
    return parms != nullptr && OM_check_ptr_class(parms, BREP_PARMS_c);
}

// The feature's own body to edit in when it keeps none: built under a mark
// that is undone when the feature cannot build it. 0, or the check's answer.
int prepare_body(FEATURE_RECORD_p_t frec, tag_t face) {
    if (FREC_can_optimize_pristine_body(frec)) {
        FREC_save_pristine_body(frec);
        return 0;
    }
    if (FREC_ask_tool_body(frec) != NULL_TAG) return 0;
    if (!FMA_can_be_converted(frec)) {
        show_error("You have to first remove feature parameters on the face.");
        DSS_HILT_unhighlight_object(face);
        return 3;
    }
    const int mark = CMERR_set_undo_mark(kCheckMark);
    tag_t body = NULL_TAG;
    if (const int error = FMI_invoke_create_body(frec, 2, &body)) {
        char* text = SM_sprintf("Unable to edit selected face because of incorrect feature parameter: \n%s",
                                nat110(ERROR_decode(error)));
        brevel::ScopeExit free_text([&text] { SM_free(text); });
        show_error(text != nullptr ? text : "Unable to edit selected face because of incorrect feature parameter: \n");
        UNDO_QJ_undo_to_mark(mark, nullptr);
        UNDO_QJ_delete_mark(mark, nullptr);
        return 4;
    }
    UNDO_QJ_delete_mark(mark, nullptr);
    FREC_set_tool_body(frec, body);
    return 0;
}

}  // namespace

namespace xfm {
const MT_BUTTONS_t kYesNoButtons{{{true, "&Yes"}, {false, nullptr}, {true, "&No"}}};
}  // namespace xfm

int xfm_check_valid_crv_feature(XFM_DATA_s* data, tag_t curve) {
    mtClearStatusArea();
    if (OCC_is_occurrence(curve)) curve = OCC_ask_prototype_of_occ(curve);
    FEATURE_RECORD_p_t feature = MODL_ask_feature_of_rm_entity(curve);
    if (feature == nullptr) return 1;
    if (BCURVE_is_bcurve_frec(feature) && data->move_points == 0) {
        int method = kByPoles;
        BCURVE_get_spline_method(curve, &method);
        if (method != kByPoles) return 1;
        if (!user_agrees("Studio Spline by Points will be converted to Spline by Poles.")) return 0;
        // A spline the host could not convert is still defined by its points,
        // which would overwrite its edited poles: it stays out of the edit.
        if (const int error = BCURVE_change_to_by_pole_spline(curve, 1)) {
            cmerr(error);
            return 0;
        }
        return 1;
    }
    if (SKET_is_cv_in_skt_developed_feat(curve)) return 1;
    if (!user_agrees("This operation removes parameters from the curve feature.")) return 0;
    return ECP_remove_parms(1, &feature) == 0 ? 1 : 0;
}

int xfm_check_valid_srf_feature(tag_t face, int kind, int* edit_kind) {
    mtClearStatusArea();
    if (kind == 2) {
        *edit_kind = 2;
        return 0;
    }
    *edit_kind = 0;
    int associative = 0;
    cdUIaskoutput_editff_assoc(&associative);
    if (associative == 1) {
        *edit_kind = 1;
        return 0;
    }
    const tag_t kernel_face = ES_solid_ask_keldon_tag(face);
    const tag_t fref = FREF_ask_fref_of_face(kernel_face);
    FEATURE_RECORD_p_t frec = fref != NULL_TAG ? FREF_ask_frec_of_fref(fref) : nullptr;
    // A face no feature made is edited as it is.
    if (frec == nullptr) return 0;
    const bool pristine = FREC_can_optimize_pristine_body(frec);
    if (const int refused = prepare_body(frec, face)) return refused;
    const bool root = BREF_ask_root_frec_of_bref(BREF_ask_bref_of_frec(frec)) == frec;
    const tag_t target = root ? FREC_ask_tool_body(frec) : FREF_ask_top_target_of_fref(fref);
    tag_t found = NULL_TAG;
    FREF_ask_face_of_fref_1(fref, 1, target, &found);
    if (found == NULL_TAG) found = face;
    if (!pristine && is_face_replaced(kernel_face, ES_solid_ask_keldon_tag(found))) {
        show_error("Multiple operations on face. Try to edit original face.");
        return 1;
    }
    if (has_body_parameters(frec)) return 0;
    if (!user_agrees("This operation removes parameters from the feature.")) return 1;
    const int mark = CMERR_set_undo_mark(kCheckMark);
    const int error = convert_to_brep_feature(frec);
    if (error != 0) {
        cmerr(error);
        // What a failed conversion did is undone with its mark, not kept.
        UNDO_QJ_undo_to_mark(mark, nullptr);
    }
    UNDO_QJ_delete_mark(mark, nullptr);
    return error == 0 ? 0 : 2;
}
