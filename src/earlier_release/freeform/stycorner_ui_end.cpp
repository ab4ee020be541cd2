// Styled Corner's endings: OK, Apply and Cancel, the face attributes and
// references the new face takes over from the preview, the rebuild status,
// and the two message tables.
#include <cstdio>
#include <cstring>
#include <utility>

#include "earlier_release/freeform/stycorner_ui_dlg.h"
#include "frame/rebuild_options.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdisplay/dss_object.h"
#include "hxdialog/gwif.h"
#include "hxdialog/mt_selection_lists.h"
#include "hxdialog/sel.h"
#include "hxentity/entity_display.h"
#include "hxfeature/cmerr.h"
#include "hxmessages/messages.h"
#include "hxmodel/ff_feat_u.h"
#include "hxmodelcore/surf_pole.h"
#include "hxmodelgeom/rebuild.h"
#include "hxmodelgeom/scao.h"
#include "hxmodelgeom/stysweep.h"
#include "hxpartdoc/ao.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxsteps/sc_collector.h"
#include "hxundo/undo.h"
#include "surfaces_from_curves/ui_message_box.h"

namespace {

// Turns the state a user has built up in the dialog into a finished feature, or throws it away. OK
// and Apply both read the look of the preview face, refill the base-face collector, have the
// feature record created (OK may edit one instead), pass look and references on, and only then
// delete the preview, because the handover still reads its faces. The client data is cleaned after
// that, since the status and face lookups depend on it. Apply then builds a fresh record and
// restarts the steps, while Cancel undoes to the stored mark. The undo mark in the shared data
// links the three: zero means there is nothing to undo or delete.
constexpr const char* kTitle = "Styled Corner";
constexpr const char* kWarningTitle = "Styled Corner.";
constexpr const char* kApplyMark = "Styled Corner";

// One code and its text; codes are matched exactly, so the gaps between them have no text.
struct MessageRow {
    int code;
    const char* text;
};

// 13000 names the third blend (the second's text stood there before).
constexpr MessageRow kMessages[] = {
    {10000, "Fail to create trimcurve 1."},
    {11000, "Fail to trim input blend1"},
    {12000, "Fail to trim input blend2"},
    {13000, "Fail to trim input blend3"},
    {20000, "Fail to create trimcurve 2."},
    {30000, "Fail to create bottom curve."},
    {40000, "Fail to create top curve. "},
    {50000, "Fail to create interior u curve."},
    {60000, "Fail to create interior v curve."},
    {70000, "Fail to create corner surface"},
    {71000, "Corner point did not meet boundary constraint condition"},
    {72000, "Boundary curves may not meet boundary constraint condition"},
    {80000, "Fail to find unique intersect point between input blend1 and input blend2"},
    {90000, "Fail to find unique intersect point between input blend2 and input blend3"},
    {100000, "Fail to find unique intersect point between input blend1 and input blend3"},
};

// The warning lines per boundary, in the record's boundary order.
struct WarningRow {
    const char* g1;
    const char* g1_and_g2;
    const char* g2;
};

// The index is the boundary number: 0 trim curve 1, 1 trim curve 2, 2 bottom, 3 top. The result
// and continuity arrays of the record are read with the same index, so a row cannot move alone.
constexpr WarningRow kWarnings[4] = {
    {"Fail to meet G1 boundary constraint across trim curve 1.",
     "Fail to meet G1 and G2 boundary constraint across trim curve 1.",
     "Fail to meet G2 boundary constraint across trim curve 1."},
    {"Fail to meet G1 boundary constraint across trim curve 2.",
     "Fail to meet G1 and G2 boundary constraint across trim curve 2.",
     "Fail to meet G2 boundary constraint across trim curve 2."},
    {"Fail to meet G1 boundary constraint across bottom curve.",
     "Fail to meet G1 and G2 boundary constraint across bottom curve.",
     "Fail to meet G2 boundary constraint across bottom curve."},
    {"Fail to meet G1 boundary constraint across top curve.",
     "Fail to meet G1 and G2 boundary constraint across top curve.",
     "Fail to meet G2 boundary constraint across top curve."},
};

// What the new face takes over from the preview face.
struct FaceLook {
    bool known = false;  // there was a preview face
    int analysis = 0;
    // Stays false when the pole record could not be read; give_look then leaves the record of the
    // new face alone instead of writing zeros over it.
    bool have_poles = false;
    SURF_POLE_BSSAP_record_s poles{};
};

// A null face gives a look with known false, which give_look ignores, so callers need not test for
// a missing preview.
FaceLook look_of(tag_t face) {
    FaceLook look;
    if (face == NULL_TAG) return look;
    look.known = true;
    look.analysis = ES_ask_face_analysis_with_inheritance(face);
    look.have_poles = SURF_POLE_read_BSSAPRecord(face, &look.poles) == 0;
    return look;
}

void give_look(tag_t face, const FaceLook& look) {
    if (face == NULL_TAG || !look.known) return;
    ES_set_face_analysis_with_inheritance(face, look.analysis);
    if (look.have_poles) SURF_POLE_write_BSSAPRecord(face, &look.poles);
}

// Gives NULL_TAG for a null feature as well as for a failed enquiry, so callers have one value to
// test.
tag_t face_of(FEATURE_RECORD_p_t feature) {
    tag_t face = NULL_TAG;
    return feature != nullptr && FF_FEAT_U_ask_single_face_from_frec(feature, &face) == 0 ? face : NULL_TAG;
}

// The base-face collector from the faces the base-face step holds.
void make_base_collector(STYCORNER_data_t* c) {
    const int n = c->n_base_faces;
    if (n <= 0 || c->base_faces == nullptr) return;
    SC_rule_s* rules = static_cast<SC_rule_s*>(SM_calloc(static_cast<std::size_t>(n), sizeof(SC_rule_s)));
    if (rules == nullptr) return;
    brevel::ScopeExit free_rules([rules] { SM_free(rules); });
    for (int i = 0; i < n; ++i) rules[i].type = SC_RULE_FACES, rules[i].seed = c->base_faces[i];
    // An existing collector gets new rules in place and keeps its tag; a new one is made only when
    // the record has none.
    if (c->base_collector != NULL_TAG) {
        logical changed = false;
        SC_collector_set_rules(c->base_collector, n, rules, &changed);
        return;
    }
    if (SC_collector* collector = SC_collectorFactory::from_rules(CONTEXT_ask_work_part(), n, rules))
        c->base_collector = collector->askTag();
}

// The references of the preview's faces and edges go to the feature's.
void hand_over_references(STYCORNER_UI_data_t* data, tag_t new_face, bool edges) {
    const STYCORNER_data_t* c = data->corner;
    if (edges && c->attachment_method == 1 && data->preview_face != NULL_TAG) {
        // Both arrays keep the same order, the corner face first and then blends 1 to 3, so that
        // the edge tables built from them line up.
        const tag_t new_faces[4] = {new_face, c->input_blends[0].face, c->input_blends[1].face,
                                    c->input_blends[2].face};
        const tag_t preview_faces[4] = {data->preview_face, data->trimmed_blends[0], data->trimmed_blends[1],
                                        data->trimmed_blends[2]};
        int n_new = 0, n_preview = 0;
        tag_t new_edges[2][3] = {}, preview_edges[2][3] = {};
        // Edges are paired purely by position within each row, so nothing is replaced unless both
        // enquiries succeed and the counts agree. With a count of 2, preview edges 0 and 1 of a
        // row go to new edges 0 and 1 of that row.
        if (SCAO_get_preselected_animate_face_edges(new_faces, 4, &n_new, new_edges) == 0 &&
            SCAO_get_preselected_animate_face_edges(preview_faces, 4, &n_preview, preview_edges) == 0 &&
            n_new == n_preview)
            for (int row = 0; row < 2; ++row)
                AO_replace_multi_references(n_preview, preview_edges[row], n_new, new_edges[row]);
    }
    for (int k = 0; k < 3; ++k)
        if (data->trimmed_blends[k] != NULL_TAG && c->input_blends[k].face != NULL_TAG)
            AO_replace_reference(data->trimmed_blends[k], c->input_blends[k].face);
    if (data->preview_face != NULL_TAG && new_face != NULL_TAG) AO_replace_reference(data->preview_face, new_face);
}

// The feature made or changed: its face takes the preview's look and
// references; the input blends take their trimmed previews'.
void take_over(STYCORNER_UI_data_t* data, const FaceLook& look, bool edges) {
    STYCORNER_UI_raise_warning(data->corner, QJUI_MESSAGE_BOX_INFORMATION);
    data->feature = data->corner->feature;
    const tag_t face = face_of(data->feature);
    give_look(face, look);
    hand_over_references(data, face, edges);
    for (int k = 0; k < 3; ++k)
        if (data->trimmed_blends[k] != NULL_TAG)
            give_look(data->corner->input_blends[k].face, look_of(data->trimmed_blends[k]));
}

// Returns the mark, or 0 after printing an error. A zero mark with a clean status also counts as a
// failure and is reported as ERROR_INTERNAL_CODE, because Cancel takes 0 to mean that there is no
// mark.
int set_apply_mark() {
    int status = 0;
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_visible, kApplyMark, &status);
    if (status == 0 && mark != 0) return mark;
    CMERR_print_error(status != 0 ? status : ERROR_INTERNAL_CODE);
    return 0;
}

void disable_collectors(STYCORNER_UI_data_t* data) {
    if (data->selection != nullptr) UI_SC_disable_collectors(data->selection);
}

// Back at the first blend; after Apply with every step emptied, after a
// failed OK with the steps' selections kept.
void restart_steps(STYCORNER_UI_data_t* data, bool clear_selections) {
    if (DLG_cb_data_s* dialog = data->dialog) {
        if (clear_selections)
            for (int step = 0; step < STYCORNER_STEP_COUNT; ++step) MT_steps_clear_selected_array(dialog, step);
        MT_set_active_step(dialog, 1, STYCORNER_STEP_BLEND1);
    }
    STYCORNER_UI_install_collector_callbacks(data);
    disable_collectors(data);
    data->base_face_collector.face_rule = 0;
    // Set before the filter call below, which takes its step from this field.
    data->current_step = STYCORNER_STEP_BLEND1;
    STYCORNER_UI_end_animation(data);
    data->preview_active = false;
    mtPromptArea("Select a single face for input blend1");
    if (DLG_cb_data_s* dialog = data->dialog) {
        MT_steps_change_filter_sens(dialog, data->current_step, -1, false);
        MT_control_menu(dialog);
    }
    STYCORNER_UI_update_sensitivities(data);
}

}  // namespace

// Returns a null pointer for a code that is not in the table; 11000, for example, gives the text
// for input blend1.
const char* STYCORNER_UI_message_text(int code) {
    for (const MessageRow& row : kMessages)
        if (row.code == code) return row.text;
    return nullptr;
}

// Does nothing for an unknown code or for a box type outside 0 to 2, so a caller can pass any code
// without checking it first.
void STYCORNER_UI_raise_message(int code, int box_type) {
    const char* text = STYCORNER_UI_message_text(code);
    if (text == nullptr || box_type < 0 || box_type > 2) return;
    const char* lines[] = {text};
    UI_show_message_box(box_type, kTitle, lines, 1);
}

// Adds at most one line per boundary, so four slots are enough, and returns the number used. With
// continuities 1, 2, 0, 2, G1 results of -1 on the first three and a G2 result of -2 on the last,
// it gives three lines: G1 for trim curve 1, G1 and G2 for trim curve 2, and G2 for the top curve.
// The third boundary asked for neither, so its failed G1 check gives no line.
int STYCORNER_UI_warning_lines(const STYCORNER_data_t* corner, const char* lines[4]) {
    int n = 0;
    for (int b = 0; corner != nullptr && b < 4; ++b) {
        if (corner->g1_results[b] == -1) {
            if (corner->continuities[b] == 1) lines[n++] = kWarnings[b].g1;
            else if (corner->continuities[b] == 2) lines[n++] = kWarnings[b].g1_and_g2;
        } else if (corner->g2_results[b] == -2) {
            lines[n++] = kWarnings[b].g2;
        }
    }
    return n;
}

// All lines go into a single box; with no line to show, no box appears.
void STYCORNER_UI_raise_warning(const STYCORNER_data_t* corner, int box_type) {
    const char* lines[4] = {};
    const int n = STYCORNER_UI_warning_lines(corner, lines);
    if (n == 0 || box_type < 0 || box_type > 2) return;
    UI_show_message_box(box_type, kWarningTitle, lines, n);
}

// Clears the status area first, so an old message does not survive when there is nothing to
// report. It reads the rebuild options from the record, so it has to be called while the record
// exists.
void STYCORNER_UI_show_rebuild_status(const STYCORNER_data_t* corner) {
    mtStatusArea("");
    const REBUILD_data_s* rebuild = corner != nullptr ? corner->rebuild : nullptr;
    if (rebuild == nullptr || (rebuild->rebuild_type[0] == 0 && rebuild->rebuild_type[1] == 0)) return;
    if (const int status = MODL_refit_get_rb_status(); status != 0) MODL_refit_ui_disp_rb_err(status, rebuild);
}

// Returns 1 once the feature has been made or changed, and 0 when it was not: no record, a handle
// still in hand, or an error.
int STYCORNER_UI_ok(STYCORNER_UI_data_t* data) {
    if (data->corner == nullptr) return 0;  // a restart that failed: only Cancel is left
    if (data->handle_step_selected || data->handle_picked) {
        // The first OK only lets go of the handle.
        data->handle_step_selected = data->handle_picked = false;
        // The dragged (15) and selected (16) handle are one, lit once.
        const tag_t dragged = std::exchange(data->handle_slots[15].object, NULL_TAG);
        const tag_t selected = std::exchange(data->handle_slots[16].object, NULL_TAG);
        if (const tag_t lit = selected != NULL_TAG ? selected : dragged; lit != NULL_TAG) {
            SEL_selected_object_s record;
            SEL_initialize_selected_object(&record, lit, 0, 0);
            SEL_unhighlight_single(&record);
        }
        if (data->dialog != nullptr) MT_steps_clear_selected_array(data->dialog, STYCORNER_STEP_PREVIEW);
        if (data->value_field != nullptr) MT_gwif_manage(data->value_field, false, 0);
        return 0;
    }
    // Taken before the record is created or edited, and kept by value, so it no longer depends on
    // the preview face.
    const FaceLook look = look_of(data->preview_face);
    disable_collectors(data);
    STYCORNER_data_t* c = data->corner;
    make_base_collector(c);
    if (data->mode == STYCORNER_UI_CREATE) {
        const int code = STYCORNER_create_frec(c);
        STYCORNER_UI_show_rebuild_status(c);
        // The preview is removed and the user is put back on the first step with the selections
        // kept, ready to try again.
        if (code != 0) {
            CMERR_print_error(code);
            STYCORNER_UI_delete_animation(data);
            restart_steps(data, false);
            return 0;
        }
        take_over(data, look, true);
        // Asked here because the regeneration below comes after the client data has been cleaned.
        const tag_t face = face_of(data->feature);
        STYCORNER_UI_delete_animation(data);
        STYCORNER_UI_clean_client_data(data);
        UPDATE_do_update();
        if (face != NULL_TAG) DSS_regenerate_object(face);
        return 1;
    }
    c->mode = data->mode;
    // On failure only the preview goes. The undo mark stays in the data, so a later Cancel can
    // still undo to it.
    if (const int code = STYCORNER_edit_frec(c); code != 0) {
        CMERR_print_error(code);
        STYCORNER_UI_delete_animation(data);
        return 0;
    }
    // Edge references are handed over only in the plain edit mode; the other modes pass on just
    // the blend and face references.
    take_over(data, look, data->mode == STYCORNER_UI_EDIT);
    STYCORNER_UI_delete_animation(data);
    STYCORNER_UI_show_rebuild_status(c);
    STYCORNER_UI_clean_client_data(data);
    if (const int mark = data->undo_mark; mark != 0) {
        // Zeroed before the deletion, so that a later Cancel does not undo to a mark that is
        // already gone.
        data->undo_mark = 0;
        // The edit is done: its mark goes, by itself when the host will not
        // delete down to it.
        int deleted = 1;
        try {
            deleted = UNDO_QJ_delete_to_mark(mark, nullptr);
        } catch (...) {
            brevel::end_all([mark] { UNDO_QJ_delete_mark(mark, nullptr); });
            throw;
        }
        if (deleted != 0) UNDO_QJ_delete_mark(mark, nullptr);
    }
    return 1;
}

// Makes the feature as OK does in create mode, but leaves the dialog running on a fresh record for
// the next corner.
void STYCORNER_UI_apply(STYCORNER_UI_data_t* data) {
    if (data->corner == nullptr) return;
    data->preview_active = false;
    data->applied = true;
    const FaceLook look = look_of(data->preview_face);
    disable_collectors(data);
    STYCORNER_data_t* c = data->corner;
    make_base_collector(c);
    // A failed creation removes the preview and returns; record, feature and steps stay as they
    // are.
    if (const int code = STYCORNER_create_frec(c); code != 0) {
        CMERR_print_error(code);
        STYCORNER_UI_delete_animation(data);
        return;
    }
    take_over(data, look, true);
    const tag_t face = face_of(data->feature);
    STYCORNER_UI_delete_animation(data);
    STYCORNER_UI_clean_client_data(data);
    // The made feature is let go here, so that the next round does not start from it.
    data->feature = nullptr;
    if (face != NULL_TAG) DSS_regenerate_object(face);
    UPDATE_do_delete_no_update();
    UPDATE_do_update();
    // Set after the updates, so a later Cancel goes back only to this point and the applied corner
    // stays. If no mark could be set, the 0 makes Cancel skip the undo.
    data->undo_mark = set_apply_mark();
    if (const int code = STYCORNER_UI_init_client_data(data); code != 0) CMERR_print_error(code);
    // The fresh record keeps the rebuild options the dialog shows.
    STYCORNER_UI_attach_rebuild(data);
    data->base_face_collector.selection = data->selection;
    restart_steps(data, true);
    STYCORNER_UI_show_rebuild_status(data->corner);
}

// The order matters: the preview is deleted before the undo, and the client data goes last because
// the earlier steps still read from it.
void STYCORNER_UI_cancel(STYCORNER_UI_data_t* data) {
    brevel::end_all([data] { disable_collectors(data); }, [data] { data->handle_step_selected = false; },
                    [data] { STYCORNER_UI_delete_animation(data); },
                    [data] {
                        const int mark = data->undo_mark;
                        data->undo_mark = 0;
                        if (mark == 0) return;
                        // Declared before the undo so that the mark is deleted as the block is
                        // left, after the undo has used it.
                        brevel::ScopeExit drop([mark] { UNDO_QJ_delete_mark(mark, nullptr); });
                        UNDO_QJ_undo_to_mark(mark, nullptr);
                    },
                    [data] { MT_steps_delete_selection_lists(STYCORNER_UI_list_id(data)); },
                    // The corner record goes too (it stayed behind before).
                    [data] { STYCORNER_UI_clean_client_data(data); });
}
