// One editing pass of the free-form face editor: the picked face is copied
// into a temporary one-face sheet with its display attributes, and the
// option's editor runs on the copy.
#include <algorithm>

#include "hxcore/error.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "hxentity/entity_query.h"
#include "hxentity/kernel_entity.h"
#include "hxmodel/face_sheet.h"
#include "hxmodel/modifysrf.h"
#include "hxpartdoc/update.h"
#include "frame/scope_guards.h"
#include "handles/bs_edit.h"
#include "sheet_editing/bsurf_face_edit.h"
#include "sheet_editing/editff_change_edge.h"
#include "sheet_editing/editff_command.h"
#include "sheet_editing/editff_options.h"

namespace {

// What the pass hands the option editors as their third argument.
int editor_count = 2;

// The face's display attributes go to the copy: grid counts and the
// face-analysis setting to the sheet face, the face colour to the body.
void copy_display(tag_t face, tag_t temp_body, tag_t sheet_face) {
    int u_count = 0, v_count = 0;
    if (ES_read_grid_counts(face, &u_count, &v_count) == 0) ES_write_grid_counts(sheet_face, u_count, v_count);
    const int color = ES_read_face_color(face);
    if (color >= 0) ES_write_color(temp_body, color);
    ES_set_face_analysis_with_inheritance(sheet_face, ES_ask_face_analysis_with_inheritance(face));
}

// Move defining point (1) and move pole (2): the pole editors of the
// handles, repeated while they answer past Cancel without a change.
int run_pole_editor(tag_t face, int option, tag_t* temp_body, tag_t* sheet_face, int keep_highlight, int* changed) {
    tag_t body = NULL_TAG;
    JQ_FACE_ask_body(ES_solid_ask_keldon_tag(face), &body);
    const tag_t parent = qxlook(body);
    if (!keep_highlight) DSS_HILT_unhighlight_object(face);
    gt316(face);
    gt314(parent);
    brevel::ScopeExit shown([parent] { gt315s(parent); });
    bool flag = false;
    int hidden = 2;
    int answer = 0;
    do {
        answer = option == UI_EDITF_MOVE_DEFINING_POINT
                     ? bs_edit_move_pole_pt(sheet_face, temp_body, &hidden, 1, &flag)
                     : bs_edit_move_pole_pt_new(sheet_face, temp_body, &hidden, 2, &flag);
    } while (answer > 2 && !flag);
    *changed = flag ? 1 : 0;
    if (!keep_highlight) DSS_REGEN_regen_object(face);
    return std::min(answer, static_cast<int>(EDITFF_PASS_ACCEPTED));
}

// Deform (9) and transform (10): the legacy drags on the face's occurrence
// in the work part, which becomes the original face.
int run_legacy_drag(tag_t face, int option, tag_t sheet_face, int keep_highlight, int* changed) {
    const tag_t occurrence = es7010_occ(face) != NULL_TAG ? qxlook(es7010_occ(face)) : face;
    set_editff_original_face(occurrence != NULL_TAG ? occurrence : face);
    if (!keep_highlight) DSS_HILT_unhighlight_object(face);
    tag_t resolved = face;
    tag_t base = NULL_TAG;
    int usable = 0;
    es7034(&resolved, &base, &usable);
    gt314(resolved);
    brevel::ScopeExit shown([resolved] { gt315s(resolved); });
    int answer = -3;
    try {
        if (option == UI_EDITF_DEFORM)
            j43defsrf(&sheet_face, &answer);
        else
            j43transrf(&sheet_face, &answer);
    } catch (Norvik::Error::Exception&) {
        answer = -3;
    }
    const int result = answer + 5;
    *changed = result == EDITFF_PASS_ACCEPTED ? 1 : 0;
    return result;
}

// A trim whose cut surface the face refused leaves the surface: the
// temporary body goes and a body made of the surface takes its place.
void take_trimmed_surface(tag_t new_surface, tag_t* temp_body, tag_t* sheet_face) {
    UPDATE_log_entity_to_delete(*temp_body);
    int error = 0;
    const tag_t kernel_body = MODIFYSRF_mk_body_for_sftag(new_surface, 1, &error);
    tag_t body = NULL_TAG;
    if (error == 0 && kernel_body != NULL_TAG) es7000(kernel_body, &body);
    *temp_body = body;
    *sheet_face = NULL_TAG;
    int n_faces = 0;
    tag_t* faces = nullptr;
    if (kernel_body != NULL_TAG && JQ_BODY_ask_faces(kernel_body, &n_faces, &faces) == 0 && n_faces > 0)
        *sheet_face = qxlook(faces[0]);
    JQ_MEMORY_free(faces);
}

}  // namespace

int editff_edit_face(tag_t kernel_face, tag_t face, int option, tag_t* temp_body, tag_t* sheet_face, int* changed,
                     int keep_highlight, BSURF_DATA** bsurf, tag_t* new_surface) {
    *temp_body = NULL_TAG;
    *sheet_face = NULL_TAG;
    if (bsurf) *bsurf = nullptr;
    if (new_surface) *new_surface = NULL_TAG;
    int result = EDITFF_PASS_ACCEPTED;
    const int whole_face = 1;
    j4300c(&kernel_face, &whole_face, temp_body, sheet_face);
    if (*temp_body == NULL_TAG) return result;
    copy_display(face, *temp_body, *sheet_face);

    switch (option) {
        case UI_EDITF_MOVE_DEFINING_POINT:
        case UI_EDITF_MOVE_POLE:
            return run_pole_editor(face, option, temp_body, sheet_face, keep_highlight, changed);
        case UI_EDITF_CHANGE_DEGREE:
            editff_change_degree(sheet_face, temp_body, &editor_count, changed, &result);
            return result;
        case UI_EDITF_CHANGE_STIFFNESS:
            editff_change_stiffness(sheet_face, temp_body, &editor_count, changed, &result);
            return result;
        case UI_EDITF_TRIM_DIVIDE: {
            tag_t trimmed = NULL_TAG;
            editff_iso_trim(sheet_face, temp_body, &editor_count, changed, &result, &trimmed);
            if (trimmed != NULL_TAG) {
                take_trimmed_surface(trimmed, temp_body, sheet_face);
                if (new_surface) *new_surface = trimmed;
            }
            if (*changed) result = EDITFF_PASS_ACCEPTED;
            return result;
        }
        case UI_EDITF_ISO_DIVIDE: {
            BSURF_DATA* piece = nullptr;
            UI_EDITF_iso_divide(1, sheet_face, temp_body, &editor_count, &piece, changed, &result);
            if (bsurf)
                *bsurf = piece;
            else
                ev4350(piece);
            return result;
        }
        case UI_EDITF_CHANGE_EDGE:
            UI_EDITF__change_edge(sheet_face, temp_body, &editor_count, changed, &result);
            return result;
        case UI_EDITF_DEFORM:
        case UI_EDITF_TRANSFORM:
            return run_legacy_drag(face, option, *sheet_face, keep_highlight, changed);
        default:
            ERROR_internal("ui_editf_freeform", 496, "Unknown edit option");
            return result;
    }
}
