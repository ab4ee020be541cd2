// Styled Corner's preview objects one by one: the construction curve
// entities, the trimmed-blend previews, the input blends hidden behind
// them, and the pairing of the preview face's edges with the blends'.
#include <utility>

#include "earlier_release/freeform/stycorner_ui.h"
#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdisplay/dss_object.h"
#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "hxentity/qx.h"
#include "hxentity/rm_state.h"
#include "hxeval/curve_record.h"
#include "hxmodel/face_sheet.h"
#include "hxmodelgeom/scao.h"
#include "hxpartdoc/update.h"
#include "hxsteps/edited_list.h"

namespace {

// The type and subtype by which STYCORNER_find_face_eid_from_body recognises an entity that is
// already a face and needs no search.
constexpr int kFaceType = 70, kFaceSubtype = 2;
// Numbers of the edited lists: construction curves are taken out of list 0, trimmed blend bodies
// out of list 1. A wrong number would leave a deleted entity listed.
constexpr int kEditedCurves = 0, kEditedTrims = 1;

// Null tags are skipped here, so callers can pass empty slots without a test of their own. True
// hides the entity, false shows it.
void blank(tag_t entity, bool on) {
    if (entity != NULL_TAG) ES_write_blank_status(entity, on ? 1 : 0);
}

tag_t face_of_trimmed(tag_t body) { return body == NULL_TAG ? NULL_TAG : STYCORNER_find_face_eid_from_body(body); }

}  // namespace

// Compares the squared distance of the two end points with 1e-20, which is a distance of 1e-10. A
// missing corner or top curve answers false, not true.
bool STYCORNER_UI_top_is_point(const STYCORNER_data_t* c) {
    if (c == nullptr || c->top.curve == nullptr) return false;
    double d2 = 0;
    for (int i = 0; i < 3; ++i) {
        const double d = c->top.end_points[1][i] - c->top.end_points[0][i];
        d2 += d * d;
    }
    return d2 <= 1e-20;
}

void STYCORNER_UI_set_all_anim_flag(STYCORNER_UI_data_t* data, bool value) {
    if (data->corner != nullptr)
        for (logical& flag : data->corner->changed) flag = value;
}

// The curve is converted to a temporary record that the guard frees on each later return. When the
// conversion fails, the entity is left as NULL_TAG.
int STYCORNER_UI__create_animate_curve(const QF_CURVE_struct_s* curve, tag_t* entity) {
    *entity = NULL_TAG;
    BCURVE_DATA* b = em0960(curve, 1);
    if (b == nullptr) return CURVE_RECORD_ERR_BAD_CURVE;
    brevel::ScopeExit free_curve([b] { BCURVE_free(b); });
    if (const int code = k0990c(b, entity); code != 0) return code;
    blank(*entity, false);
    DSS_regenerate_object(*entity);
    return 0;
}

// The curve leaves the edited list and is hidden and put to sleep before its deletion is logged.
// The caller's own copy of the tag is not cleared.
void STYCORNER_delete_animcrv_eid(tag_t curve) {
    if (curve == NULL_TAG) return;
    EDITED_LIST_remove_from_list(kEditedCurves, curve);
    blank(curve, true);
    RM_set_sleep_state(curve, true);
    UPDATE_log_entity_to_delete(curve);
}

void STYCORNER_delete_exist_trimblends(STYCORNER_UI_data_t* data) {
    for (int k = 0; k < 3; ++k) {
        if (!data->trim_flags[k] || data->trimmed_blends[k] == NULL_TAG) continue;
        // The slot is emptied before the body is handed over for deletion, so a later display pass
        // finds NULL_TAG there. Slots without a trim flag keep their body.
        const tag_t body = std::exchange(data->trimmed_blends[k], NULL_TAG);
        EDITED_LIST_remove_from_list(kEditedTrims, body);
        CM_update_add_unattached_body_to_delete(body);
    }
}

void STYCORNER_display_alltrimblends(STYCORNER_UI_data_t* data) {
    for (int k = 0; k < 3; ++k)
        if (data->trim_flags[k]) blank(data->trimmed_blends[k], false);
}

void STYCORNER_hide_all_input_blends(STYCORNER_data_t* c) {
    for (STYCORNER_INPUT_BLEND_s& blend : c->input_blends) {
        if (blend.face != NULL_TAG && RM_is_entity(blend.face)) blank(blend.face, true);
        // Set even when the face is null or gone, since STYCORNER_show_all_input_blends goes by
        // this flag and tests the face again itself.
        blend.hidden = true;
    }
}

void STYCORNER_show_all_input_blends(STYCORNER_data_t* c) {
    for (STYCORNER_INPUT_BLEND_s& blend : c->input_blends) {
        if (!blend.hidden) continue;
        if (blend.face != NULL_TAG && RM_is_entity(blend.face)) blank(blend.face, false);
        blend.hidden = false;
    }
}

// Takes a face or a body. A body gives its face only when it has exactly one; with none or several
// the answer is NULL_TAG.
tag_t STYCORNER_find_face_eid_from_body(tag_t entity) {
    int type = 0, subtype = 0;
    if (RM_ask_entity_type_and_subtype(entity, &type, &subtype) == 0 && type == kFaceType && subtype == kFaceSubtype)
        return entity;
    int n = 0;
    tag_t* faces = nullptr;
    QX_body_ask_faces_sm(entity, &n, &faces);
    const tag_t face = n == 1 ? faces[0] : NULL_TAG;
    SM_free(faces);
    return face;
}

int STYCORNER__get_pairof_edge_face(tag_t face, const tag_t bodies[3], int flag, int* count, tag_t edges[2][3]) {
    (void)flag;  // the host pairs flagged and unflagged the same way here
    // The preview face is entry 0 and the trimmed blends are entries 1 to 3. A missing body keeps
    // its place as NULL_TAG, so the positions never shift.
    const tag_t faces[4] = {face, face_of_trimmed(bodies[0]), face_of_trimmed(bodies[1]), face_of_trimmed(bodies[2])};
    const int code = SCAO_get_preselected_animate_face_edges(faces, 4, count, edges);
    // A failed pairing reports no edges, so a caller that loops over the count reads nothing from
    // the array.
    if (code != 0) *count = 0;
    return code;
}

// Only hides the curves. Their tags stay in the data, unlike in STYCORNER_delete_animcrv_eid,
// which gives the curve up.
void STYCORNER__hide_anim_for_reset(STYCORNER_UI_data_t* data) {
    for (const tag_t curve : data->construction_curves) blank(curve, true);
}
