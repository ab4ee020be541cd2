// The free-form face editor's in-body loops: the edited surface replaces
// the face inside its own body. The face's feature first gets a body to
// edit (a tool body, or a pristine copy); a parametric feature loses its
// parameters after the user agrees. A face of a solid takes the new surface
// in place, a one-face sheet is replaced whole, and a sheet of several
// faces is knitted anew from its faces and the edited one.
#include <cstring>
#include <vector>

#include "frame/facet_snap_ui.h"
#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxdialog/pt_file.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxeval/crvfit.h"
#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "hxentity/kernel_entity.h"
#include "hxentity/kernel_interface.h"
#include "hxentity/ki_copy.h"
#include "hxentity/ki_face.h"
#include "hxentity/ki_ray.h"
#include "hxentity/qx.h"
#include "hxfeature/cm_list.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/edit_feature_record.h"
#include "hxfeature/feature_body_prep.h"
#include "hxfeature/frec.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/frec_relations.h"
#include "hxfeature/pristine_body.h"
#include "hxfeature/topology_labels.h"
#include "hxmessages/messages.h"
#include "hxmodel/anim_obj.h"
#include "hxmodel/cmod_body.h"
#include "hxmodel/face_replace.h"
#include "hxmodel/face_sheet.h"
#include "hxmodel/modifysrf.h"
#include "hxmodel/sheet_body_queries.h"
#include "hxmodel/varoff.h"
#include "hxpartdoc/update.h"
#include "hxundo/undo_keld.h"
#include "sheet_editing/editff_command.h"
#include "sheet_editing/editff_options.h"

namespace {

constexpr int kNoFeatureReference = 670077;
constexpr int kKnitFailed = 670371;
constexpr int kSolidBody = 5601;
constexpr int kNoFaceLabel = -999;

// The Trim/Divide menu memory of the in-body path (default item, state).
struct InBodyModule {
    int trim_menu[2] = {1, 0};
};
InBodyModule module;

void show_message(const char* text) {
    const char* lines[] = {text};
    mtMessage(MT_MESSAGE_ERROR, lines, 1);
}

// The face a pass edits inside the body of its feature.
struct InBodyTarget {
    tag_t picked = NULL_TAG;  // the face the user picked
    tag_t fref = NULL_TAG;
    FEATURE_RECORD_p_t frec = nullptr;
    bool root = false;        // the feature is its body's first
    bool brep = false;        // the feature has no parameters
    tag_t body = NULL_TAG;    // the body the face is edited in
    tag_t face = NULL_TAG;    // the face inside that body
};

// The feature gets a body whose face is edited: a pristine copy where it
// keeps one, else a tool body of its own. False when the command ends.
bool prepare_feature_body(FEATURE_RECORD_p_t frec) {
    if (FREC_can_optimize_pristine_body(frec)) {
        if (const int error = FREC_save_pristine_body(frec)) {
            cmerr(error);
            return false;
        }
        return true;
    }
    if (FREC_ask_tool_body(frec) != NULL_TAG) return true;
    if (!FMA_can_be_converted(frec)) {
        show_message("Remove feature parameters on face first.");
        return false;
    }
    tag_t body = NULL_TAG;
    int error = FMI_invoke_create_body(frec, 2, &body);
    if (error == 0) error = FREC_set_tool_body(frec, body);
    if (error == 0) error = FREC_delete_all_body_tracking_data(frec);
    if (error != 0) {
        cmerr(error);
        return false;
    }
    return true;
}

// A Yes/No warning under "Confirm Operation"; true unless the user says No.
bool confirm_warning(const char* what, const char* question) {
    mtPromptArea("Confirm Operation");
    const char* const lines[] = {"--- Warning ---", what, question};
    static const MT_BUTTONS_t yes_no{{{true, "&Yes"}, {false, nullptr}, {true, "&No"}}};
    return mtWarningDialog("Confirmation", lines, 3, true, &yes_no) != MT_CANCEL_RESPONSE;
}

bool confirm_parameter_loss() {
    return confirm_warning("This operation removes parameters from the feature.", "Do you want to continue?");
}

enum class Found { target, back, end };

// Finds the feature and body of the picked face and prepares them; with
// "Edit Original Sheet" a parametric feature loses its parameters once the
// user agrees (No: Back). A face without a feature reference ends the
// command, reported when `report_missing`.
Found find_target(tag_t face, int choice, bool report_missing, InBodyTarget& t) {
    t = InBodyTarget{};
    t.picked = face;
    t.fref = FREF_ask_fref_of_face(ES_solid_ask_keldon_tag(face));
    if (t.fref == NULL_TAG) {
        DSS_HILT_unhighlight_object(face);
        if (report_missing) cmerr(kNoFeatureReference);
        return Found::end;
    }
    t.frec = FREF_ask_frec_of_fref(t.fref);
    if (!prepare_feature_body(t.frec)) return Found::end;
    t.root = t.frec == BREF_ask_root_frec_of_bref(BREF_ask_bref_of_frec(t.frec));
    t.body = t.root ? FREC_ask_tool_body(t.frec) : FREF_ask_top_target(t.fref);
    FREF_ask_face_of_fref_1(t.fref, 1, t.body, &t.face);
    if (t.face == NULL_TAG) t.face = face;
    char* type = FREC_ask_type(t.frec);
    t.brep = type != nullptr && std::strcmp(type, "BREP") == 0;
    SM_free(type);
    if (!t.brep && is_face_replaced(ES_solid_ask_keldon_tag(t.face), ES_solid_ask_keldon_tag(face))) {
        show_message("Multiple operations on face. Try to edit original face.");
        return Found::end;
    }
    if (choice == 0 && !t.brep) {
        if (!confirm_parameter_loss()) {
            DSS_HILT_unhighlight_object(face);
            return Found::back;
        }
        if (const int error = convert_to_brep_feature(t.frec)) {
            cmerr(error);
            return Found::end;
        }
    }
    return Found::target;
}

// 1 a face of a solid, 2 a sheet.
int replacement_mode(const InBodyTarget& t) {
    if (t.root) {
        int type = 0;
        QX_body_ask_type(t.body, &type);
        return type == kSolidBody ? 1 : 2;
    }
    int mode = 2;
    j4300b(&t.fref, &mode);
    return mode;
}

// A face of a solid takes a copy of the edited surface in place.
int replace_face_of_solid(tag_t sheet_face, const InBodyTarget& t) {
    tag_t surface = NULL_TAG, copy = NULL_TAG;
    int reversed = 0;
    if (const int error = KI_idsoff(ES_solid_ask_keldon_tag(sheet_face), &surface, &reversed)) return error;
    if (const int error = KI_copyen(surface, &copy)) return error;
    int type = 0;
    KI_surface_data_s data{};
    KI_outsur(copy, &type, &data);
    const int keep_sense = data.sense == 0 ? 1 : 0;
    tag_t faces = NULL_TAG;
    KI_crlist(KI_LIST_TYPE_ENTITIES, &faces);
    brevel::ScopeExit drop([&] { KI_delist(faces); });
    CM_ptcmtgli(faces, 1, 1, &t.fref);
    int error = 0;
    ui_replace_brep_faces(faces, copy, keep_sense, &error);
    return error;
}

// A one-face sheet made from a face, stripped of features, put in the list
// and in `made`.
int add_face_sheet(tag_t face, tag_t list, std::vector<tag_t>& made) {
    tag_t sheet = NULL_TAG, sheet_face = NULL_TAG;
    const int mode = 1;
    const tag_t kernel_face = ES_solid_ask_keldon_tag(face);
    if (const int error = j4300c(&kernel_face, &mode, &sheet, &sheet_face)) return error;
    made.push_back(sheet);
    const tag_t kernel = ES_solid_ask_keldon_tag(sheet);
    delete_body_ftrs(kernel);
    int length = 0;
    KI_colist(list, &length);
    return KI_pttgli(list, length + 1, 1, &kernel) == 0 ? 0 : kKnitFailed;
}

// A sheet of several faces is knitted anew from the edited face and every
// other face of the body: *knitted the knitted kernel body.
int knit_body(tag_t sheet_face, const InBodyTarget& t, tag_t* knitted) {
    *knitted = NULL_TAG;
    tag_t list = NULL_TAG;
    KI_crlist(KI_LIST_TYPE_TAGS, &list);
    brevel::ScopeExit drop([&] { KI_delist(list); });
    int count = 0;
    tag_t* faces = nullptr;
    QX_body_ask_faces_sm(t.body, &count, &faces);
    const std::vector<tag_t> body_faces(faces, faces + (faces != nullptr ? count : 0));
    SM_free(faces);
    // The sheets a knit did not take in go with it.
    std::vector<tag_t> made;
    brevel::ScopeExit leftovers([&] {
        for (tag_t sheet : made)
            if (RM_is_entity(sheet)) CM_update_add_unattached_body_to_delete(sheet);
    });
    if (const int error = add_face_sheet(sheet_face, list, made)) return error;
    for (tag_t face : body_faces)
        if (face != t.face)
            if (const int error = add_face_sheet(face, list, made)) return error;
    int failed = 0;
    const int error = knit_sheets(list, 0.0, 1, 1, knitted, &failed);
    if (error != 0 || failed != 0 || *knitted == NULL_TAG) return kKnitFailed;
    return 0;
}

int face_count(tag_t body) {
    int count = 0;
    tag_t* faces = nullptr;
    QX_body_ask_faces_sm(body, &count, &faces);
    SM_free(faces);
    return count;
}

// A one-face sheet is replaced whole by a copy of the temporary body; a
// sheet of several faces is knitted anew (its free edges labelled when
// asked).
int replace_sheet(tag_t temp_body, tag_t sheet_face, const InBodyTarget& t, bool label_edges) {
    tag_t replacement = NULL_TAG;
    if (face_count(t.body) <= 1) {
        if (const int error = KI_copyen(ES_solid_ask_keldon_tag(temp_body), &replacement)) return error;
    } else {
        if (const int error = knit_body(sheet_face, t, &replacement)) return error;
        if (label_edges) {
            tag_t knitted = NULL_TAG;
            es7000(replacement, &knitted);
            editff_label_free_edges(knitted);
        }
    }
    int error = 0;
    edit_feature_record(replacement, t.frec, &error);
    return error;
}

// What an accepted pass leaves on the face and the feature.
void note_replacement(tag_t temp_body, const InBodyTarget& t) {
    if (char* points_file = PT_FILE_ask_fname_obj_attr(temp_body)) {
        PT_FILE_add_fname_obj_attr(t.face, points_file);
        SM_free(points_file);
    }
    UPDATE_log_object_to_update(t.frec->Tag());
}

// Puts the edited surface into the body. False after a reported error.
bool replace_in_body(tag_t temp_body, tag_t sheet_face, const InBodyTarget& t) {
    const int error = replacement_mode(t) == 1 ? replace_face_of_solid(sheet_face, t)
                                                 : replace_sheet(temp_body, sheet_face, t, false);
    if (error != 0) {
        CMERR_print_error(error);
        DSS_REGEN_regenerate_display(0);
        return false;
    }
    note_replacement(temp_body, t);
    return true;
}

// The temporary body of a pass: a new body of the part with "Edit a Copy",
// else deleted. 0, or the host's code when it could not delete the body.
int settle_temporary(int choice, tag_t* temp_body) {
    const tag_t body = *temp_body;
    *temp_body = NULL_TAG;
    if (body == NULL_TAG || !RM_is_entity(body)) return 0;
    if (choice == 1) {
        int error = 0;
        ui_add_cmod_data(ES_solid_ask_keldon_tag(body), &error);
        if (error != 0) cmerr(error);
        DSS_REGEN_regen_object(body);
        return 0;
    }
    return CM_update_add_unattached_body_to_delete(body);
}

}  // namespace

void editff_label_free_edges(tag_t body) {
    const hx::entity::Entity* b = hx::entity::find(body);
    if (b == nullptr) return;
    for (tag_t edge : b->edges) {
        const hx::entity::Entity* e = hx::entity::find(edge);
        if (e == nullptr || e->faces.size() != 1) continue;
        tag_t attribute = NULL_TAG;
        CM_ATTR_ask_edgr_attribute(ES_solid_ask_keldon_tag(edge), &attribute);
        if (attribute != NULL_TAG) continue;
        FEATURE_RECORD_p_t frec = nullptr;
        const int label = FREF_ask_face_label_of_fref(FREF_ask_fref_of_face(ES_solid_ask_keldon_tag(e->faces[0])), &frec);
        if (frec == nullptr || (FREC_ask_frec_version(frec) & 2) == 0) continue;
        const EREF_edge_label_s edge_label{frec, frec, label, kNoFaceLabel};
        EREF_set_edge_label_of_edge(ES_solid_ask_keldon_tag(edge), &edge_label);
    }
}

namespace {

void replace_passes(int option, int* selected, bool* ended) {
    static QJUI_selection_s selection;
    int choice = 0;
    int pass_flag = 0;
    for (;;) {
        int pass_word = editff_set_pass_mark();
        tag_t face = NULL_TAG;
        const EditffPick pick = editff_pick_face(option, pass_flag, &choice, &selection, &face);
        if (pick == EditffPick::cancel) {
            if (pass_flag == 0) *ended = true;
            return;
        }
        if (pick == EditffPick::back) {
            *ended = pass_flag == 1;
            set_editff_original_face(NULL_TAG);
            return;
        }
        if (pick == EditffPick::nothing) continue;
        *selected = 1;

        InBodyTarget target;
        const Found found = find_target(face, choice, true, target);
        if (found == Found::end) {
            // What preparing the feature made before it failed goes with the pass.
            editff_take_back_pass(&pass_word);
            *ended = true;
            return;
        }
        if (found == Found::back) continue;

        editff_start_pass(choice, target.face);
        tag_t temp_body = NULL_TAG, sheet_face = NULL_TAG, new_surface = NULL_TAG;
        BSURF_DATA* piece = nullptr;
        int changed = 1;
        const int result = editff_edit_face(ES_solid_ask_keldon_tag(target.face), target.face, option, &temp_body,
                                            &sheet_face, &changed, 0, &piece, &new_surface);
        ev4350(piece);
        const EditffPassClose close =
            editff_close_pass(option, result, changed, temp_body, face, &pass_word, ended, [&] {
                if (temp_body == NULL_TAG) return;
                CM_update_add_unattached_body_to_delete(temp_body);
                temp_body = NULL_TAG;
            });
        if (close == EditffPassClose::ended) return;
        // A pass the host could not finish goes back whole to its mark: the
        // half-replaced face, the feature's prepared body and the temporary.
        if (close == EditffPassClose::kept && choice == 0 && changed &&
            !replace_in_body(temp_body, sheet_face, target)) {
            editff_take_back_pass(&pass_word);
            *ended = true;
            return;
        }
        if (const int error = settle_temporary(choice, &temp_body)) {
            cmerr(error);
            editff_take_back_pass(&pass_word);
            *ended = true;
            return;
        }
        if (result == EDITFF_PASS_CANCEL) return;
        pass_flag = 1;
        if (result == EDITFF_PASS_ACCEPTED) {
            *ended = true;
            set_editff_original_face(NULL_TAG);
            return;
        }
    }
}

}  // namespace

void editff_replace_in_body(int option, int* selected, bool* ended) {
    editff_take_back_on_error([&] { replace_passes(option, selected, ended); });
}

namespace {

// A trim that made a new surface: the face's one-face body is replaced by a
// body of that surface, its edges paired with the old face's. False after a
// reported error or refusal.
bool replace_by_new_surface(tag_t new_surface, const InBodyTarget& t) {
    int error = 0;
    const tag_t kernel_body = MODIFYSRF_mk_body_for_sftag(new_surface, 1, &error);
    if (error != 0 || kernel_body == NULL_TAG) {
        CMERR_print_error(error);
        return false;
    }
    tag_t body = NULL_TAG;
    es7000(kernel_body, &body);
    const hx::entity::Entity* made = hx::entity::find(body);
    if (made == nullptr || made->faces.size() != 1) {
        show_message("Multiple operations on face. Try to edit original face.");
        return false;
    }
    const tag_t old_face = ES_solid_ask_keldon_tag(t.face);
    int count = 0;
    tag_t *old_edges = nullptr, *new_edges = nullptr;
    BSRF_crvfit_version(editff_fit_version());
    find_corresponding_edge(old_face, ES_solid_ask_keldon_tag(made->faces[0]), &count, &old_edges, &new_edges);
    BSRF_crvfit_version(0);
    brevel::ScopeExit release([&] {
        SM_free(old_edges);
        SM_free(new_edges);
    });
    tag_t replaced = NULL_TAG;
    error = BREP_replace_body_of_frec(t.frec, kernel_body, 1, old_face, &replaced, count, old_edges, new_edges);
    if (error != 0) {
        CMERR_print_error(error);
        return false;
    }
    return true;
}

// Puts a trimmed or divided surface into the body. False when the face
// loop ends (an error was reported).
bool replace_trimmed(tag_t temp_body, tag_t sheet_face, tag_t new_surface, const InBodyTarget& t) {
    int error = 0;
    if (replacement_mode(t) == 1) {
        error = replace_face_of_solid(sheet_face, t);
    } else if (new_surface != NULL_TAG) {
        if (!replace_by_new_surface(new_surface, t)) return false;
    } else {
        error = replace_sheet(temp_body, sheet_face, t, true);
    }
    if (error != 0) {
        CMERR_print_error(error);
        DSS_REGEN_regenerate_display(0);
        return false;
    }
    UPDATE_log_object_to_update(t.frec->Tag());
    return true;
}

// After a trim that changed the topology the user may update at once.
void offer_update() {
    if (confirm_warning("Due to topology change, an update is needed to correct the display",
                        "Do you want to perform the update now?"))
        UPDATE_do_update();
}

// The end of a trim or divide pass: the temporary body (or a body of the
// trim's new surface) joins the part with "Edit a Copy", else goes.
void settle_trimmed(int choice, tag_t* temp_body, tag_t new_surface) {
    if (choice == 1 && new_surface != NULL_TAG) {
        int error = 0;
        const tag_t kernel_body = MODIFYSRF_mk_body_for_sftag(new_surface, 1, &error);
        if (error == 0) ui_add_cmod_data(kernel_body, &error);
        if (error != 0) cmerr(error);
        UPDATE_log_entity_to_delete(*temp_body);
        *temp_body = NULL_TAG;
    } else if (choice == 1) {
        settle_temporary(choice, temp_body);
    } else if (*temp_body != NULL_TAG) {
        UPDATE_log_entity_to_delete(*temp_body);
        *temp_body = NULL_TAG;
    }
    if (new_surface != NULL_TAG) offer_update();
}

enum class TrimLoop { menu, done };

// The face passes of one Trim/Divide choice.
TrimLoop trim_divide_passes(int option, bool divide, int* result, int* selected, bool* ended) {
    static QJUI_selection_s selection;
    int choice = 0;
    int pass_flag = 0;
    for (;;) {
        int pass_word = editff_set_pass_mark();
        tag_t face = NULL_TAG;
        const EditffPick pick = editff_pick_face(option, pass_flag, &choice, &selection, &face);
        if (pick == EditffPick::back) return TrimLoop::menu;
        if (pick == EditffPick::cancel) {
            if (pass_flag == 0) *ended = true;
            *result = EDITFF_PASS_CANCEL;
            return TrimLoop::done;
        }
        if (pick == EditffPick::nothing) continue;
        *selected = 1;
        InBodyTarget target;
        const Found found = find_target(face, choice, false, target);
        if (found == Found::end) {
            *ended = true;
            return TrimLoop::done;
        }
        if (found == Found::back) continue;

        editff_start_pass(choice, target.face);
        tag_t temp_body = NULL_TAG, sheet_face = NULL_TAG;
        const int mode = 1;
        const tag_t kernel_face = ES_solid_ask_keldon_tag(target.face);
        if (j4300c(&kernel_face, &mode, &temp_body, &sheet_face) != 0 || temp_body == NULL_TAG) {
            editff_take_back_pass(&pass_word);
            *ended = true;
            return TrimLoop::done;
        }
        int u = 0, v = 0;
        if (ES_read_grid_counts(target.face, &u, &v) == 0) ES_write_grid_counts(sheet_face, u, v);
        int count = 2, changed = 0, pass = EDITFF_PASS_ACCEPTED;
        tag_t new_surface = NULL_TAG;
        BSURF_DATA* piece = nullptr;
        if (divide)
            UI_EDITF_iso_divide(0, &sheet_face, &temp_body, &count, &piece, &changed, &pass);
        else
            editff_iso_trim(&sheet_face, &temp_body, &count, &changed, &pass, &new_surface);
        ev4350(piece);
        DSS_HILT_unhighlight_object(face);
        if (pass != EDITFF_PASS_ACCEPTED && !changed) {
            UPDATE_log_entity_to_delete(temp_body);
            editff_take_back_pass(&pass_word);
            if (pass == EDITFF_PASS_BACK) continue;
            *selected = 0;
            *ended = true;
            return TrimLoop::done;
        }
        if (choice == 0 && !replace_trimmed(temp_body, sheet_face, new_surface, target)) {
            UPDATE_log_entity_to_delete(temp_body);
            *ended = true;
            return TrimLoop::done;
        }
        settle_trimmed(choice, &temp_body, new_surface);
        pass_flag = 1;
        if (pass == EDITFF_PASS_BACK || pass == EDITFF_PASS_CANCEL || pass == EDITFF_PASS_ACCEPTED) {
            *ended = true;
            *result = EDITFF_PASS_ACCEPTED;
            return TrimLoop::done;
        }
    }
}

}  // namespace

void editff_trim_divide_in_body(int option, int* result, int* selected, bool* ended) {
    *result = EDITFF_PASS_CANCEL;
    for (;;) {
        bool divide = false;
        if (!editff_ask_trim_or_divide(module.trim_menu, &divide, ended)) {
            *result = EDITFF_PASS_CANCEL;
            return;
        }
        TrimLoop next = TrimLoop::done;
        editff_take_back_on_error([&] { next = trim_divide_passes(option, divide, result, selected, ended); });
        if (next == TrimLoop::done) return;
    }
}
