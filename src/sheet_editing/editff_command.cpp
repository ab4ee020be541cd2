// The free-form face editor's command: the entry the feature-editing menus
// call with an option, the face dialog, and the associative loop that makes
// every accepted pass an Edit Freeform feature.
#include <cstring>
#include <exception>
#include <functional>
#include <vector>

#include "frame/host_exceptions.h"
#include "frame/scope_guards.h"
#include "frame/undo_on_error.h"
#include "hxdefaults/cd.h"
#include "hxdialog/gt.h"
#include "hxdialog/mt.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxentity/entity.h"
#include "hxentity/entity_query.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/fmi.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxmodel/anim_obj.h"
#include "hxmodel/face_sheet.h"
#include "hxmodel/sheet_body_queries.h"
#include "hxmodel/udf.h"
#include "hxpartdoc/update.h"
#include "hxundo/undo.h"
#include "hxundo/undo_keld.h"
#include "feature_editing/edit_frec.h"
#include "sheet_editing/editff_command.h"
#include "sheet_editing/editff_sheet_boundary.h"

namespace {

// Runs one option of the face editor from the menu call to its result code, turning host errors
// into a rethrow after clean-up. Control goes from the entry to the option switch, and from there
// to a sheet-boundary edit, an edit by dimensions, the in-body path or the associative loop. In
// that loop a pass sets an undo mark, picks a face, edits a temporary sheet and is then kept as
// features or taken back. The marks, the Back flag and the remembered original face are shared
// state, so the mark has to be set before anything is picked or built.
constexpr int sheet_body_type = 5602;
constexpr std::size_t name_size = 133;

// The command's module state, one instance.
struct EditffCommand {
    // 0 until a pass of the current run has gone through, then 1. It enables Back in the face
    // dialog and decides whether Cancel or Back there sets *ended.
    int pass_flag = 0;
    // Trim/Divide menu memory of the associative path (default item, menu
    // state).
    int associative_menu[2] = {1, 0};
    // The marks of this run's passes: they stay for the calling menu when
    // the command ends; an error that leaves it deletes them.
    std::vector<int> pass_marks;
};
EditffCommand command;

void delete_pass_marks() {
    // Newest first, the reverse of the order in which the passes set them.
    for (auto mark = command.pass_marks.rbegin(); mark != command.pass_marks.rend(); ++mark)
        UNDO_QJ_delete_mark(*mark, nullptr);
    command.pass_marks.clear();
}

// The face dialog's items, re-initialised on each display.
struct FaceDialog {
    char name[name_size] = {};
};
FaceDialog face_dialog;

enum FaceItem { FACE_SELECTION, FACE_NAME, FACE_SEPARATOR, FACE_COPY_CHOICE, FACE_NAV, FACE_ITEM_COUNT };

using Pick = EditffPick;

Pick pick_face(int option, int* choice, QJUI_selection_s& selection, tag_t* face) {
    return editff_pick_face(option, command.pass_flag, choice, &selection, face);
}

// Creates the features of an accepted associative pass: the divided-off
// piece first (as a new body), then the edited surface. False after a
// creation error, which is reported.
bool create_features(int option, int choice, tag_t kernel_face, tag_t sheet_face, int changed, BSURF_DATA* piece) {
    Norvik::FEATURE_RECORD* frec = nullptr;
    int error = 0;
    // A piece exists only when the edit divided the face. It gets its feature first, and an error
    // there skips the edited surface, so the caller has one failure to take back.
    if (piece != nullptr) {
        editff_create_frec(1, option, kernel_face, piece, &frec, &error);
        if (error == 0 && frec != nullptr) UPDATE_log_object_to_update(frec->Tag());
    }
    if (error == 0) {
        BSURF_DATA* surface = bs_full_rec_face(ES_solid_ask_keldon_tag(sheet_face), 12, srfc1.distance_tolerance, &error);
        if (error == 0) {
            // A copy needs a new body, and so does a surface the edit left unchanged. With choice
            // 0 and changed 1 this gives 0 and the face is replaced; choice 0 with changed 0 gives
            // 1, and choice 1 gives 1 either way.
            const int new_body = choice == 1 || !changed ? 1 : 0;
            editff_create_frec(new_body, option, kernel_face, surface, &frec, &error);
            if (error == 0 && frec != nullptr) UPDATE_log_object_to_update(frec->Tag());
        }
    }
    if (error == 0) return true;
    CMERR_print_error(error);
    DSS_REGEN_regenerate_display(0);
    return false;
}

// Clears the caller's tag as well, so a second call for the same pass does nothing. The loop
// relies on this: a dropped pass has already come through here when the common clean-up runs.
void delete_temporary(tag_t* temp_body) {
    if (*temp_body != NULL_TAG && RM_is_entity(*temp_body)) CM_update_add_unattached_body_to_delete(*temp_body);
    *temp_body = NULL_TAG;
}

}  // namespace

bool editff_ask_trim_or_divide(int* menu, bool* divide, bool* ended) {
    const C_MSG_s title = C_MSG_title("Trim/Divide*Choose Isoparametric option");
    const C_MSG_s items = C_MSG_entries("Isoparametric Trim*Isoparametric Divide*");
    int response = 0;
    gt101(&title, &items, &menu[0], &menu[1], &response);
    // Responses 1 and 2 leave the menu and end the command. Of the rest, 6 means divide and any
    // other value means trim.
    if (response == 1 || response == 2) {
        *ended = true;
        return false;
    }
    *divide = response == 6;
    return true;
}

namespace {

// The passes of the associative command, each under a mark of its own.
void run_passes(int option, int pass_option, int& choice, QJUI_selection_s& selection, int* selected, bool* ended) {
    for (;;) {
        // Each pass sets its own temporary mark; a failed pass goes back to it.
        int pass_word = editff_set_pass_mark();
        tag_t face = NULL_TAG;
        const Pick pick = pick_face(option, &choice, selection, &face);
        // Cancel on the first display ends the command. After a finished pass it only leaves the
        // loop, and *ended stays as the caller set it.
        if (pick == Pick::cancel && command.pass_flag == 0) *ended = true;
        if (pick == Pick::cancel) return;
        // Back ends the command only after a finished pass. Before one it can still arrive,
        // because OK without a name is read as Back, and then *ended becomes false.
        if (pick == Pick::back) {
            *ended = command.pass_flag == 1;
            set_editff_original_face(NULL_TAG);
            return;
        }
        // The typed name gave no face, so the dialog comes up again under a new mark, with
        // pass_flag unchanged.
        if (pick == Pick::nothing) continue;

        *selected = 1;
        const tag_t kernel_face = ES_solid_ask_keldon_tag(face);
        editff_start_pass(choice, face);
        tag_t temp_body = NULL_TAG, sheet_face = NULL_TAG;
        int changed = 1;
        BSURF_DATA* piece = nullptr;
        tag_t new_surface = NULL_TAG;
        const int result =
            editff_edit_face(kernel_face, face, pass_option, &temp_body, &sheet_face, &changed, 0, &piece, &new_surface);
        // The piece has one owner on each path: a pass not kept frees it in this callback, while a
        // kept one hands it to create_features. The callback captures by reference, so it also
        // clears temp_body here.
        const EditffPassClose close =
            editff_close_pass(option, result, changed, temp_body, face, &pass_word, ended, [&] {
                ev4350(piece);
                delete_temporary(&temp_body);
            });
        if (close == EditffPassClose::ended) return;
        if (close == EditffPassClose::kept &&
            !create_features(pass_option, choice, kernel_face, sheet_face, changed, piece)) {
            // The temporary body is queued for deletion before the undo, while its tag still
            // belongs to this pass.
            delete_temporary(&temp_body);
            editff_take_back_pass(&pass_word);
            *ended = true;
            return;
        }
        delete_temporary(&temp_body);
        // Cancel gets this far only for Change Edge with a changed surface, which is kept whatever
        // the answer. Any other cancelled pass was closed as ended above.
        if (result == EDITFF_PASS_CANCEL) return;
        command.pass_flag = 1;
        if (result == EDITFF_PASS_ACCEPTED) {
            *ended = true;
            set_editff_original_face(NULL_TAG);
            return;
        }
    }
}

void editff_associative(int option, int* selected, bool* ended) {
    brevel::LaterGuard<brevel::HelpContext> help;
    if (option == UI_EDITF_DEFORM) help.emplace("DSN_deform_surface");
    if (option == UI_EDITF_TRANSFORM) help.emplace("DSN_transform_surface");
    bool divide = false;
    if (option == UI_EDITF_TRIM_DIVIDE && !editff_ask_trim_or_divide(command.associative_menu, &divide, ended)) return;
    // Only the edit and the feature see the divide option. The dialog title and the closing of the
    // pass still use the option the menu sent.
    const int pass_option = divide ? UI_EDITF_ISO_DIVIDE : option;

    static QJUI_selection_s selection;
    int choice = 0;
    command.pass_flag = 0;
    // On an error the model goes back to the newest mark here, before the entry's handler deletes
    // the marks. The other order would leave nothing to go back to.
    editff_take_back_on_error([&] { run_passes(option, pass_option, choice, selection, selected, ended); });
}

// Option 0: the feature-editing subsystem's edit by dimensions. Until that
// subsystem joins the library no method serves it.
int edit_by_dimensions(bool* ended) {
    if (UI_EDITF_by_dimensions == nullptr) {
        CMERR_print_error(FMI_ERR_NO_METHOD);
        *ended = true;
        return 2;
    }
    int result = 2;
    UI_EDITF_by_dimensions(&result, ended);
    // Turns 5 into 1. The caller tests only for 2 together with *ended, so every other outcome
    // counts as processed.
    return result == 5 ? 1 : result;
}

// The work part's current target body shows the form of its body type.
void show_target_form() {
    const tag_t target = qxlook(BREF_ask_current_target(CM_ask_current_part_ptr()));
    if (target == NULL_TAG) return;
    int type = 0;
    QX_body_ask_type(target, &type);
    // The form is the body type less 5600: a sheet body, type 5602, gets form 2.
    es_solid_set_entity_form(target, type - 5600);
}

int run_option(UI_EDITF_edit_ff_t option, bool* ended) {
    int assoc = 0;
    cdUIaskoutput_editff_assoc(&assoc);
    editff_set_fit_version(EDITFF_FIT_VERSION_CURRENT);
    // Goes round again only when the in-body Trim/Divide answers 1 with nothing selected. The
    // other paths leave in their first turn, since editff_run does not touch result and it stays
    // 2.
    for (;;) {
        int result = 2;
        int selected = 0;
        if (option == UI_EDITF_SHEET_BOUNDARY) {
            int answer = 0;
            UI_EDITF__sheet_boundary(&answer, ended);
            // Brings negative answers into the range of the positive ones: -3 becomes 2, which
            // returns as cancelled, while -2 becomes 3 and goes on to the target's form.
            if (answer < 0) answer += 5;
            if (answer == 2) return 2;
            break;
        }
        if (option == UI_EDITF_BY_DIMENSIONS) {
            if (edit_by_dimensions(ended) == 2 && *ended) return 2;
            break;
        }
        if (option == UI_EDITF_TRIM_DIVIDE && !assoc) {
            editff_trim_divide_in_body(option, &result, &selected, ended);
        } else {
            editff_run(option, &selected, ended);
            set_editff_original_face(NULL_TAG);
        }
        if (selected == 1) break;
        if (result != 1) return result;
    }
    show_target_form();
    return 3;
}

}  // namespace

int editff_set_pass_mark() {
    int pass_word = 0;
    // The word goes in as 0, which asks cmtemp for a new mark. The same call with a nonzero word
    // goes back to that mark.
    cmtemp(&pass_word);
    if (pass_word != 0) command.pass_marks.push_back(pass_word);
    return pass_word;
}

void editff_take_back_pass(int* pass_word) {
    if (*pass_word != 0) cmtemp(pass_word);
}

void editff_take_back_on_error(const std::function<void()>& passes) {
    brevel::undo_on_error(passes, [] {
        if (!command.pass_marks.empty()) UNDO_QJ_undo_to_mark(command.pass_marks.back(), nullptr);
    });
}

void editff_start_pass(int choice, tag_t face) {
    if (choice == 1) {
        int partition = 0;
        UNDO_KELD_create_partition(&partition);
        UNDO_KELD_set_current_partition(partition);
        // With no original face remembered, closing this pass has no animation to end.
        set_editff_original_face(NULL_TAG);
    } else {
        set_editff_original_face(face);
    }
}

EditffPassClose editff_close_pass(int option, int result, int changed, tag_t temp_body, tag_t face, int* pass_word,
                                  bool* ended, const std::function<void()>& drop) {
    // Without a temporary body there is nothing to keep, so the result code is not looked at.
    if (temp_body == NULL_TAG) {
        drop();
        editff_take_back_pass(pass_word);
        *ended = true;
        return EditffPassClose::ended;
    }
    DSS_HILT_unhighlight_object(face);
    // A changed edge is kept even when the user answered Back or Cancel.
    if (result == EDITFF_PASS_ACCEPTED || (option == UI_EDITF_CHANGE_EDGE && changed)) return EditffPassClose::kept;
    drop();
    editff_take_back_pass(pass_word);
    if (result == EDITFF_PASS_BACK) return EditffPassClose::dropped;
    *ended = true;
    if (const tag_t original = get_editff_original_face()) ANIMBB_notify_end_animation(original);
    return EditffPassClose::ended;
}

EditffPick editff_pick_face(int option, int pass_flag, int* choice, QJUI_selection_s* selection, tag_t* face) {
    // The two point-moving options accept a face of any body; the others are limited to sheet
    // bodies.
    SEL_filter_proc_t filter =
        option == UI_EDITF_MOVE_DEFINING_POINT || option == UI_EDITF_MOVE_POLE ? nullptr : &editff_sheet_body_filter;
    const int response = editff_select_face(option, pass_flag, face_dialog.name, choice, filter, selection);
    if (response == MT_CANCEL_RESPONSE) return EditffPick::cancel;
    if (response == MT_BACK_RESPONSE) return EditffPick::back;
    SEL_list_p list = SEL_ask_list(selection);
    *face = list != nullptr && list->count > 0 ? list->objects[0].object : NULL_TAG;
    SEL_free_list(list);
    return *face != NULL_TAG ? EditffPick::face : EditffPick::nothing;
}

int editff_name_changed_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    const bool typed = value != nullptr && value->text != nullptr && value->text[0] != '\0';
    mtChangeNavButtonSensitivity(dialog, 0, typed);
    return 0;
}

int editff_sheet_body_filter(tag_t object, QJUI_selection_s*, void*) {
    int type = 0;
    // A body whose type cannot be asked is refused like one of another type.
    return QX_body_ask_type(ES_solid_ask_parent_body(object), &type) == 0 && type == sheet_body_type ? 1 : 0;
}

int editff_select_face(int option, int pass_flag, char* name, int* choice, SEL_filter_proc_t filter,
                       QJUI_selection_s* selection) {
    static const char* const copy_choices[] = {"Edit Original Sheet", "Edit a Copy"};
    static const int faces[1][3] = {{70, 2, 26}};
    // 68: single faces, a pick ends the dialog (SEL_PICKED_RESPONSE).
    SEL_set_defaults(selection, 68, 0, filter, nullptr, nullptr);
    SEL_enable_filter_triples(selection, 1, faces);
    // Emptied before each display, because the test after the dialog takes any text here as typed
    // this time.
    name[0] = '\0';
    int nav[4] = {pass_flag, 0, 1, 1};
    MT_item_s items[FACE_ITEM_COUNT];
    mtVaAddItems(MT_SELECTION_ITEM, &items[FACE_SELECTION], selection, "", MT_TEXT_ITEM, &items[FACE_NAME], name,
                 static_cast<int>(name_size), "Name", MT_SEPARATOR_ITEM, &items[FACE_SEPARATOR], MT_RADIO_BOX_ITEM,
                 &items[FACE_COPY_CHOICE], choice, "", 2, copy_choices, MT_NAV_BUTTONS_ITEM, &items[FACE_NAV], nav, 0);
    mtVaAddExtendedAttributes(-2, 1, &items[FACE_NAME], 5, MT_REASON_VALUE_CHANGED, &editff_name_changed_cb,
                              static_cast<void*>(&command.pass_flag), 0, 0, 0);
    MT_attributes_s attributes;
    MT_init_attributes(&attributes, 0);
    int response = mtDialogExtended("Select face to edit", editff_option_title(option), FACE_ITEM_COUNT, items,
                                    &attributes);
    mtClearStatusArea();
    // OK takes the typed name; without one it is Back.
    if (response == MT_OK_RESPONSE && name[0] == '\0') response = MT_BACK_RESPONSE;
    // Puts the named objects into the selection, so editff_pick_face reads a typed name and a
    // picked face from the same list. A name that matches nothing leaves no face there.
    if (response == MT_OK_RESPONSE) SEL_process_name_selection(selection, name, 0);
    return response;
}

void editff_run(int option, int* selected, bool* ended) {
    int assoc = 0;
    cdUIaskoutput_editff_assoc(&assoc);
    if (assoc)
        editff_associative(option, selected, ended);
    else
        editff_replace_in_body(option, selected, ended);
}

int UI_EDITF_freeform(UI_EDITF_edit_ff_t option, bool* ended) {
    command.pass_marks.clear();  // an earlier run's marks are the menu's
    try {
        return run_option(option, ended);
    } catch (...) {
        // Held before the clean-up, so that an error while deleting marks is logged and the first
        // one still reaches the caller.
        std::exception_ptr held = std::current_exception();
        try {
            delete_pass_marks();
        } catch (...) {
            brevel::log_dropped_host_error();
        }
        set_editff_original_face(NULL_TAG);
        brevel::rethrow_as_host(held, "ui_editf_freeform", 426);
    }
}
