// Styled Corner's selection steps: the three input blends (single-face
// sheets), the base faces (merged under the host's G1 check and sewn into
// one sheet) and the preview, with the object filter that keeps an edit to
// what its feature may reference.
#include <algorithm>
#include <vector>

#include "earlier_release/freeform/stycorner_ui_dlg.h"
#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdialog/sel.h"
#include "hxdisplay/disp_obj.h"
#include "hxentity/entity.h"
#include "hxentity/qx.h"
#include "hxmath/toler.h"
#include "hxmessages/messages.h"
#include "hxmodel/modl_query.h"
#include "hxmodelgeom/sflange.h"
#include "hxmodelgeom/stycorner_geometry.h"
#include "hxsteps/sc_collector.h"

namespace {

constexpr const char* kTitle = "Styled Corner";
constexpr int kPickMask = 180, kPreviewMask = 17400964;
constexpr int kHandleDisplayType = 15;
constexpr int kFaceEntry = 72;  // the subtype table's faces
// STYCORNER_UI_setup_base_face_collector uses the first word as the face rule mask and the second
// as the curve rule mask, so their order matters.
constexpr int kBaseModeWords[2] = {5, 16};

struct StepRow {
    const char* label;
    const char* prompt;
    int option;
};

// Rows are indexed by step number and must keep this order: take_blend uses steps 0 to 2 directly
// as the index of the input blend and then moves on to step k + 1.
constexpr StepRow kStepRows[STYCORNER_STEP_COUNT] = {
    {"Input Blend1", "Select a single face for input blend1", 132},
    {"Input Blend2", "Select a single face for input blend2", 132},
    {"Input Blend3", "Select a single face for input blend3", 132},
    {"Base Faces", "Select base faces", 32},
    {"Preview", "Preview styled corner surface", 4},
};

STYCORNER_UI_data_t* data_of(void* client) { return static_cast<STYCORNER_UI_data_t*>(client); }

// Puts a Yes/No question. The button table has three slots and the middle one is switched off; an
// answer other than -2 counts as a no.
bool ask_yes(const char* const* lines, int count) {
    static const MT_BUTTONS_t yes_no{{{true, "&Yes"}, {false, nullptr}, {true, "&No"}}};
    return mtInformationDialog(kTitle, lines, count, true, &yes_no) == -2;
}

// Counts the faces of the body that owns the given face. A face without a parent body gives 0,
// which take_blend treats like a body of several faces because it tests for exactly 1.
int body_face_count(tag_t face) {
    const tag_t body = ES_solid_ask_parent_body(face);
    int n = 0;
    tag_t* faces = nullptr;
    if (body != NULL_TAG) QX_body_ask_faces_sm(body, &n, &faces);
    SM_free(faces);
    return n;
}

void set_all_flags(STYCORNER_UI_data_t* data) { STYCORNER_UI_set_all_anim_flag(data, true); }

// A blend that is no single-face sheet can only be kept untrimmed.
bool accept_multi_face_blend(STYCORNER_UI_data_t* data) {
    static const char* const lines[] = {
        "The input blend is not a single face sheet body, the trim option will be set to none, Do you want continue?"};
    if (!ask_yes(lines, 1)) return false;
    // The attachment method lives in the settings, in the corner data and in the dialog item, and
    // all three are set to 0 together so that they agree. The menu entry is then greyed to stop
    // the user from choosing it again.
    data->settings->attachment_method = 0;
    data->corner->attachment_method = 0;
    STYCORNER_UI_set_item_integer(data, STYCORNER_ITEM_ATTACHMENT, 0);
    if (data->dialog != nullptr) mtChangeOptionMenuSens(data->dialog, STYCORNER_ITEM_ATTACHMENT, 1, false);
    return true;
}

// Stores the pick for blend k and advances the dialog. It returns false when nothing was picked or
// the user declines a multi-face body; the blend stored before then stays as it was.
bool take_blend(STYCORNER_UI_data_t* data, DLG_cb_data_s* dialog, int k, const tag_t* picked, int count) {
    if (count == 0) return false;
    // The last pick wins. With picks A then B, B becomes the blend, and the step's selection is
    // cut down to B below so that the dialog shows what was stored.
    const tag_t face = picked[count - 1];
    if (body_face_count(face) != 1 && !accept_multi_face_blend(data)) {
        MT_steps_clear_selected_array(dialog, k);
        return false;
    }
    STYCORNER_INPUT_BLEND_s& blend = data->corner->input_blends[k];
    blend.face = face;
    blend.blend_index = k;
    if (count > 1) MT_steps_set_selected_array(dialog, k, 1, &face);
    set_all_flags(data);
    // The corner vertexes depend on the blends, so a new blend marks them for recalculation.
    data->vertices_stale = true;
    MT_set_active_step(dialog, STYCORNER_ITEM_STEPS, k + 1);
    STYCORNER__update_for_selection_step_change(data, k + 1);
    // Blend 3 is followed by the base face step, whose collector has to be set up before faces can
    // be gathered.
    if (k == 2) STYCORNER_UI_setup_base_face_collector(data);
    return true;
}

bool contains(const tag_t* faces, int n, tag_t face) { return std::find(faces, faces + n, face) != faces + n; }

// The picked faces merged with the stored ones; false when nothing changed.
bool merge_base_faces(STYCORNER_data_t* c, const tag_t* picked, int count, std::vector<tag_t>* merged) {
    // A result of 0 lets picked faces that are already stored stay in the list; with another
    // result just the newly picked ones go in. With A and B stored and A, B, C picked, 0 gives A,
    // B, C and another value gives C alone.
    const int g1 = SFLANGE_check_g1_faces(count, picked, c->distance_tolerance, TOLER_ask_angular_tol());
    if (c->n_base_faces == 0) {
        merged->assign(picked, picked + count);
        return true;
    }
    bool changed = false;
    for (int i = 0; i < count; ++i) {
        if (contains(c->base_faces, c->n_base_faces, picked[i])) {
            if (g1 == 0) merged->push_back(picked[i]);
        } else {
            merged->push_back(picked[i]);
            changed = true;
        }
    }
    // The size test catches a deselection, where no face is new. With A and B stored, A picked and
    // a G1 result of 0, the merged list has one face against two stored, so it counts as a change.
    return changed || static_cast<int>(merged->size()) != c->n_base_faces;
}

bool blends_known(const STYCORNER_data_t* c) {
    return c->input_blends[0].face != NULL_TAG && c->input_blends[1].face != NULL_TAG &&
           c->input_blends[2].face != NULL_TAG;
}

// Asked only when not one blend stands tangent on the base faces.
bool accept_tangency(STYCORNER_data_t* c) {
    // One tangent blend out of three is enough to skip the question. A result other than 1 from
    // the check does not count as tangent.
    int tangent = 0;
    for (const STYCORNER_INPUT_BLEND_s& blend : c->input_blends)
        if (STYCORNER_is_face_tangent_to_base(blend.face, c->n_base_faces, c->base_faces, c->angle_tolerance) == 1)
            ++tangent;
    if (tangent > 0) return true;
    static const char* const lines[] = {"None of the input blends is g1 to base faces. Do you want to continue?"};
    return ask_yes(lines, 1);
}

// Replaces the stored base faces, sews them and, once all three blends are there, derives the
// vertexes and orders the blends around them. A false return makes the selection callback stop
// after refreshing the menu and sensitivities.
bool take_base_faces(STYCORNER_UI_data_t* data, DLG_cb_data_s* dialog, const tag_t* picked, int count) {
    STYCORNER_data_t* c = data->corner;
    if (count == 0) {
        SM_free(c->base_faces);
        c->base_faces = nullptr;
        c->n_base_faces = 0;
        return false;
    }
    std::vector<tag_t> merged;
    const bool changed = merge_base_faces(c, picked, count, &merged);
    // The extra element keeps the request above zero bytes when the merged list is empty, which
    // happens when each picked face is already stored and the G1 check is not 0. The stored array
    // is released after this allocation has succeeded, so a failure leaves the old faces in place.
    auto* faces = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * (merged.size() + 1)));
    if (faces == nullptr) return false;
    std::copy(merged.begin(), merged.end(), faces);
    SM_free(c->base_faces);
    c->base_faces = faces;
    c->n_base_faces = static_cast<int>(merged.size());
    if (changed) {
        data->vertices_stale = true;
        MT_steps_set_selected_array(dialog, STYCORNER_STEP_BASE_FACES, c->n_base_faces, c->base_faces);
    } else {
        data->vertices_stale = false;
    }
    if (c->n_base_faces == 0) return true;
    // Tangency can be judged only against known blends, so base faces chosen before all three
    // blends pass without the question.
    if (blends_known(c) && !accept_tangency(c)) {
        MT_steps_clear_selected_array(dialog, STYCORNER_STEP_BASE_FACES);
        return false;
    }
    set_all_flags(data);
    tag_t sewn = NULL_TAG;
    if (STYCORNER_create_sew_body(c->n_base_faces, c->base_faces, c->distance_tolerance, &sewn) != 0) return false;
    // One sewn body is shared by the corner, both trim curves and the top. These four fields hold
    // the same tag and have to be changed together.
    c->sewn_base_body = c->trim_curves[0].sewn_base_body = c->trim_curves[1].sewn_base_body =
        c->top.sewn_base_body = sewn;
    // The vertex calculation needs all three blends. While one is missing, the step ends here with
    // the faces stored and sewn.
    if (!blends_known(c) || !data->vertices_stale) return true;
    if (const int code = STYCORNER_calculate_vertexes(c); code != 0) {
        STYCORNER_UI_raise_message(code, QJUI_MESSAGE_BOX_INFORMATION);
        return false;
    }
    data->vertices_stale = false;
    // The reordering reads the vertexes and open vertexes, so it has to follow their calculation.
    if (STYCORNER_reorder_inputblends_new(c->vertices, c->open_vertices, c->trim_curves, &c->bottom, &c->top) != 0)
        return false;
    if (STYCORNER__is_base_intersect(c) == 0 && STYCORNER__update_openvertex_for_nointc(c) != 0) return false;
    return true;
}

int base_face_filter(tag_t object, void*, void*, void* client) {
    const STYCORNER_UI_data_t* data = static_cast<const STYCORNER_UI_data_t*>(client);
    if (DISP_OBJ_is_display_object(object)) return 0;
    // When creating, model objects pass; when editing, the time stamp check against the edited
    // feature decides.
    return data->mode == STYCORNER_UI_CREATE || MODL_check_eid_time_stamp(data->feature, object, 0) ? 1 : 0;
}

void base_face_rule_changed(void* client) {
    STYCORNER_UI_data_t* data = static_cast<STYCORNER_UI_data_t*>(client);
    // The collector can report a rule outside its own step; such a report is ignored. A rule kept
    // here is the one the next collector setup starts from.
    if (data->current_step == STYCORNER_STEP_BASE_FACES)
        data->settings->base_face_rule = data->base_face_collector.reported_face_rule;
}

}  // namespace

void STYCORNER_UI_fill_steps(MT_step_s steps[STYCORNER_STEP_COUNT]) {
    for (int s = 0; s < STYCORNER_STEP_COUNT; ++s) {
        // Clearing the whole step first leaves the fields not listed here at zero.
        steps[s] = MT_step_s{};
        steps[s].label = kStepRows[s].label;
        steps[s].cue = kStepRows[s].prompt;
        steps[s].mode = kStepRows[s].option;
    }
}

const char* STYCORNER_UI_step_prompt(int step) {
    // A step number outside the table falls back to the first prompt, so -1 gives the one for
    // blend 1.
    return kStepRows[step >= 0 && step < STYCORNER_STEP_COUNT ? step : 0].prompt;
}

void STYCORNER_UI_configure_step_selection(STYCORNER_UI_data_t* data, int step) {
    QJUI_selection_s* s = data->selection;
    if (s == nullptr) return;
    const bool preview = step == STYCORNER_STEP_PREVIEW;
    GIT_set_gesture_mask(s, preview ? kPreviewMask : kPickMask);
    if (preview) STYCORNER_UI_register_drag_filter(data);
    GIT_set_snap_toolbar(s, 1);
    // All types go off before faces are switched on; in the reverse order the faces would be lost
    // too. The preview step enables no type here.
    SEL_disable_all_types(&s->type_filter);
    if (!preview) {
        const int faces[] = {kFaceEntry};
        SEL_enable_rm_subtypes(s, 1, faces);
    }
    SEL_set_object_selection(s, preview ? 1 : 0);
}

void STYCORNER_UI_install_collector_callbacks(STYCORNER_UI_data_t* data) {
    UI_SC_data_s& sc = data->base_face_collector;
    sc.filter = base_face_filter;
    // Both callbacks cast their client pointer back to this record, so it has to outlive the
    // collector's use of them.
    sc.filter_data = data;
    sc.rule_callback = base_face_rule_changed;
    sc.rule_data = data;
}

void STYCORNER_UI_setup_base_face_collector(STYCORNER_UI_data_t* data) {
    UI_SC_data_s& sc = data->base_face_collector;
    int rule = data->settings->base_face_rule;
    // An edit prefers the rule suggested by the feature's own collector; the settings' rule stands
    // when creating or when there is no such collector.
    if (data->mode != STYCORNER_UI_CREATE && data->corner != nullptr && data->corner->base_collector != NULL_TAG)
        UI_SC_collector_ask_suggested_type(data->corner->base_collector, &rule, nullptr);
    sc.face_rule = rule;
    sc.face_rule_mask = kBaseModeWords[0];
    sc.curve_rule_mask = kBaseModeWords[1];
    if (sc.selection == nullptr) sc.selection = data->selection;
    if (data->mode != STYCORNER_UI_CREATE) sc.feature = data->feature;
    UI_SC_enable_collectors(&sc);
}

int STYCORNER_UI_object_filter_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    const STYCORNER_UI_data_t* data = data_of(client);
    int kind = 0;
    // Handles on display are turned down in each mode, before the create and edit cases are told
    // apart.
    if (DISP_OBJ_is_display_object(value->object) && DISP_OBJ_ask_type(value->object, &kind) == 0 &&
        kind == kHandleDisplayType)
        return 0;
    if (data->mode == STYCORNER_UI_CREATE) return 1;
    return MODL_check_eid_time_stamp(data->feature, value->object, 0) ? 1 : 0;
}

int STYCORNER_UI_steps_selection_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    STYCORNER_UI_data_t* data = data_of(client);
    if (data->corner == nullptr) return 1;
    if (data->selection != nullptr) {
        const int gesture = SEL_ask_gesture(data->selection);
        // Gestures 12 to 14 just show the tip of the handle under the cursor and must not be taken
        // as a pick, so they leave before the selection is read.
        if (gesture >= 12 && gesture <= 14) {
            STYCORNER_show_handle_tip_message(data, GIT_ask_drag_handle(data->selection));
            return 1;
        }
    }
    const int step = data->current_step;
    if (step <= STYCORNER_STEP_BASE_FACES) {
        tag_t* picked = nullptr;
        int count = 0;
        MT_steps_ask_selected_array(dialog, step, &picked, &count);
        // The array belongs to this function. Both step handlers copy the tags they keep, so it
        // can be freed on each way out.
        brevel::ScopeExit free_picked([&picked] { SM_free(picked); });
        const bool go_on = step == STYCORNER_STEP_BASE_FACES ? take_base_faces(data, dialog, picked, count)
                                                             : take_blend(data, dialog, step, picked, count);
        if (!go_on) {
            MT_control_menu(dialog);
            STYCORNER_UI_update_sensitivities(data);
            return 1;
        }
    }
    // The handles answer only the preview step's gestures.
    if (data->selection != nullptr && data->current_step == STYCORNER_STEP_PREVIEW) {
        STYCORNER_UI_selection_cb(data);
        STYCORNER_UI_follow_dragged_handle(data);
    }
    MT_control_menu(dialog);
    STYCORNER_UI_update_sensitivities(data);
    return 1;
}
