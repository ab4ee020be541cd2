// The Edit Feature commands: one table of the commands (export, the text
// they show or mark with, how they guard their step) walked by one routine,
// and the three shapes of the host's edit-mark protocol: two marks held
// across passes, one mark per pass, and the free-form forwarders.
#include "feature_editing/ui_editf_commands.h"

#include <cstring>
#include <iterator>

#include "curves/bc_deform.h"
#include "feature_editing/edit_frec.h"
#include "feature_editing/ui_editf_marks.h"
#include "feature_editing/ui_editf_move.h"
#include "frame/feature_launch_ui.h"
#include "frame/reorder_ui.h"
#include "hxcore/error.h"
#include "hxdialog/sel.h"
#include "hxdialog/uifw.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/editf.h"
#include "hxfeature/fmi.h"
#include "hxmessages/messages.h"
#include "hxmodel/modl_query.h"
#include "hxmodel/rpo.h"
#include "hxmodelgeom/modelgeom.h"
#include "hxpartdoc/update.h"
#include "hxundo/ja_session.h"
#include "hxundo/undo.h"
#include "sheet_editing/editff_command.h"

namespace brevel::editf {

void HeldMarks::drop() {
    end_all(
        [this] {
            int mark = undo;
            undo = 0;
            if (mark != 0) CMERR_undo_and_delete_mark(&mark);
        },
        [this] {
            int mark = edit;
            edit = 0;
            if (mark != 0) CMERR_undo_and_delete_mark(&mark);
        });
}

void raise_mark_not_deleted(const char* source, int status) {
    ERROR_raise(source, __LINE__, status != 0 ? status : ERROR_INTERNAL_CODE, "failed to delete undo mark");
}

}  // namespace brevel::editf

namespace {

using brevel::ScopeExit;
using brevel::editf::EditEntryUnavailable;
using brevel::editf::HeldMarks;

constexpr int kCancel = 2;
constexpr int kUpdateModeKeepsMark = 2;

// How a command guards its step.
enum class Protocol {
    plain,          // runs its step as it is
    two_marks,      // an edit mark and an undo mark held across passes
    mark_per_pass,  // a new edit mark for each pass
    free_form,      // a free-form option between edit marks
};

struct EditCommand;
using CommandRun = void (*)(const EditCommand&);

// One row of the Edit Feature menu.
struct EditCommand {
    const char* name;  // the export
    const char* text;  // its mark (or, without a mark, its status text)
    Protocol protocol;
    int option;  // the free-form option, the finishing code of a guarded step
    CommandRun run;
};

void resize_datums(const EditCommand&);
void edit_positioning(const EditCommand&);
void move_feature(const EditCommand&);
void reorder_feature(const EditCommand&);
void free_form(const EditCommand&);
void curve_shape(const EditCommand&);
void replace_feature(const EditCommand&);
void feature_dimension(const EditCommand&);
void edit_parameters(const EditCommand&);

// Suppress, show and hide parents, Edit Sketch, Set WCS and Replace with
// Independent Sketch select features themselves (ui_editf_select.cpp);
// Edit with Rollback is its own (ui_editf_rollback.cpp).
constexpr EditCommand kCommands[] = {
    {"UI_EDITF_resize_datums", "Fixed datums resized", Protocol::plain, 0, resize_datums},
    {"UI_EDITF_rpo", "Edit Positioning Dimension", Protocol::two_marks, -2, edit_positioning},
    {"UI_EDITF_move", "Move Feature", Protocol::mark_per_pass, 3, move_feature},
    {"UI_EDITF_reorder", "Reorder Feature", Protocol::mark_per_pass, -2, reorder_feature},
    {"UI_EDITF_move_def_point", "Move Defining Point", Protocol::free_form, 1, free_form},
    {"UI_EDITF_move_pole", "Move Pole", Protocol::free_form, 2, free_form},
    {"UI_EDITF_change_degree", "Change Degree", Protocol::free_form, 3, free_form},
    {"UI_EDITF_change_stiffness", "Change Stiffness", Protocol::free_form, 4, free_form},
    {"UI_EDITF_change_edge", "Change Edge", Protocol::free_form, 6, free_form},
    {"UI_EDITF_iso_trim", "ISO Trim/Divide", Protocol::free_form, 7, free_form},
    {"UI_EDITF_boundary", "Edit Sheet Boundary", Protocol::free_form, 8, free_form},
    {"UI_EDITF_deform", "Deform", Protocol::free_form, 9, free_form},
    {"UI_EDITF_transform", "Transform", Protocol::free_form, 10, free_form},
    {"UI_EDITF_curve_shape", nullptr, Protocol::plain, 0, curve_shape},
    {"UI_EDITF_replace", nullptr, Protocol::plain, 0, replace_feature},
    {"UI_EDITF_dimensions", "Feature Dimension", Protocol::plain, 0, feature_dimension},
    {"UI_EDITF_parameters", "Edit Feature Parameters", Protocol::two_marks, 3, edit_parameters},
};

void run_command(const char* name) {
    for (const EditCommand& command : kCommands)
        if (std::strcmp(command.name, name) == 0) return command.run(command);
}

// --- the two-mark protocol ----------------------------------------------

// One pass of a two-mark command's step: writes its response.
using TwoMarkStep = void (*)(const EditCommand&, HeldMarks&, int* response);

bool finishing(const EditCommand& command, int response) { return response == command.option || response == 5; }

void run_two_marks(const EditCommand& command, TwoMarkStep step) {
    EditEntryUnavailable entry;
    HeldMarks marks;
    ScopeExit drop_on_error{[&marks] { marks.drop(); }};
    int response = 0;
    while (response != kCancel && response != command.option) {
        if (marks.edit == 0) marks.edit = UI_EDITF_set_edit_mark(command.text);
        if (marks.undo == 0) {
            int status = 0;
            marks.undo = UNDO_QJ_set_mark(UNDO_QJ_visible, command.text, &status);
        }
        response = kCancel;  // a step that answers nothing ends the command
        step(command, marks, &response);
        if (response == kCancel) {
            if (marks.edit != 0) {
                const bool keeps_mark = UI_EDITF_get_update_mode() == kUpdateModeKeepsMark;
                const int edit = marks.edit;
                marks = {};
                int held = edit;
                if (keeps_mark)
                    UNDO_QJ_undo_to_mark(edit, command.text);
                else
                    CMERR_undo_and_delete_mark(&held);
            } else if (marks.undo != 0) {
                int held = marks.undo;
                marks = {};
                CMERR_undo_and_delete_mark(&held);
            }
            break;
        }
        if (!finishing(command, response)) continue;
        if (marks.undo != 0) {
            const int undo = marks.undo;
            marks.undo = 0;
            UNDO_QJ_delete_to_mark(undo, command.text);
        }
        int status = 0;
        // The edit mark stays held through the update: an error in it takes
        // the pass back.
        const bool updated = UI_EDITF_edit_update(UI_EDITF_get_update_mode(), &status);
        const int edit = marks.edit;
        marks = {};  // a further pass sets new marks
        if (updated) {
            if (edit != 0) UNDO_QJ_delete_to_mark(edit, command.text);
            break;
        }
    }
    drop_on_error.end();
    entry.end();
}

// The answers Edit Positioning Dimension keeps from pass to pass.
RPO_edit_answers_s positioning_answers{};

void positioning_step(const EditCommand&, HeldMarks&, int* response) {
    if (const int error = edit_rpo_dim_menu(&positioning_answers, response)) {
        cmerr(error);
        *response = kCancel;
    }
}

void edit_positioning(const EditCommand& command) { run_two_marks(command, positioning_step); }

void parameters_step(const EditCommand& command, HeldMarks& marks, int* response) {
    SEL_unhighlight_list(SEL_ask_current_selection_context());
    brevel::editf::MarksKept kept(marks, command.text);
    if (UI_EDITF_by_dimensions == nullptr) {
        // The edit-parameters dispatcher is not in the library: nothing can
        // edit the features, and the pass ends as cancelled.
        CMERR_print_error(FMI_ERR_NO_METHOD);
        *response = kCancel;
    } else {
        bool first_time = true;
        UI_EDITF_by_dimensions(response, &first_time);
    }
    kept.end();
}

void edit_parameters(const EditCommand& command) {
    if (MODL_ask_edit_pref() == 1) return UI_EDITF_edit_with_rollback();
    run_two_marks(command, parameters_step);
}

// --- one mark per pass ----------------------------------------------------

void run_mark_per_pass(const EditCommand& command, int cancel_code, void (*step)(int*)) {
    EditEntryUnavailable entry;
    HeldMarks marks;
    ScopeExit drop_on_error{[&marks] { marks.drop(); }};
    int response = 0;
    while (response != cancel_code && response != command.option) {
        marks.edit = UI_EDITF_set_edit_mark(command.text);
        response = cancel_code;  // a step that answers nothing ends the command
        step(&response);
        if (response == -1) response = cancel_code;
        if (response == cancel_code) {
            if (marks.edit == 0) break;
            const bool keeps_mark = UI_EDITF_get_update_mode() == kUpdateModeKeepsMark;
            const int edit = marks.edit;
            marks = {};
            int held = edit;
            if (keeps_mark)
                UNDO_QJ_undo_to_mark(edit, command.text);
            else
                CMERR_undo_and_delete_mark(&held);
            break;
        }
        int status = 0;
        // The edit mark stays held through the update: an error in it takes
        // the pass back.
        const bool updated = UI_EDITF_edit_update(UI_EDITF_get_update_mode(), &status);
        const int edit = marks.edit;
        marks = {};
        if (updated) {
            if (edit != 0) UNDO_QJ_delete_to_mark(edit, command.text);
            break;
        }
    }
    drop_on_error.end();
    entry.end();
}

void move_feature(const EditCommand& command) { run_mark_per_pass(command, kCancel, UI_EDITF__move_feature); }
void reorder_feature(const EditCommand& command) { run_mark_per_pass(command, -3, reorder_feature_menu); }

// --- free-form forwarders -------------------------------------------------

void free_form(const EditCommand& command) {
    HeldMarks marks;
    ScopeExit drop_on_error{[&marks] { marks.drop(); }};
    int answer = 0;
    while (answer != 3) {
        marks.edit = UI_EDITF_set_edit_mark(command.text);
        bool changed = false;
        answer = UI_EDITF_freeform(static_cast<UI_EDITF_edit_ff_t>(command.option), &changed);
        if (answer == kCancel) {
            const int edit = marks.edit;
            marks = {};
            // Cancelled without a change, the edit mark stays for the user.
            if (edit != 0 && changed) UNDO_QJ_delete_to_mark(edit, command.text);
            break;
        }
        int status = 0;
        // The edit mark stays held through the update: an error in it takes
        // the passes back.
        const bool updated = UI_EDITF_edit_update(UI_EDITF_get_update_mode(), &status);
        const int edit = marks.edit;
        marks = {};
        if (updated) {
            if (edit != 0) UNDO_QJ_delete_to_mark(edit, command.text);
            break;
        }
    }
    drop_on_error.end();
    UPDATE_do_update();
}

// --- commands without a protocol -------------------------------------------

void resize_datums(const EditCommand& command) {
    DATUM_display_all_datums();
    mtStatusArea(command.text);
}

void curve_shape(const EditCommand&) {
    int ignored = 0;
    BC_DEFORM_dialog(&ignored);
}

void replace_feature(const EditCommand&) { MODL_REDEF_replace_frecs_ui(nullptr); }

constexpr const char* kEditDimension = "Norvik::ModlFeatureUI::EditDimension";

bool dimension_edit_in_place() {
    return UI_EDITF_get_update_mode() == kUpdateModeKeepsMark && Norvik::ModlFeature::AllowFeatureDimensionApp();
}

void feature_dimension(const EditCommand& command) {
    EditEntryUnavailable entry;
    HeldMarks marks;
    ScopeExit drop_on_error{[&marks] { marks.drop(); }};
    int result = 0;
    if (dimension_edit_in_place()) {
        SEL_unhighlight_list(SEL_ask_current_selection_context());
        marks.edit = UI_EDITF_set_edit_mark(command.text);
        CMERR_set_temp_undo_mark(&marks.undo, command.text);
        result = UIFW_edit_command(kEditDimension, nullptr, nullptr);
    } else {
        result = UIFW_create_command(kEditDimension, nullptr, nullptr);
    }
    HeldMarks held = marks;
    marks = {};
    // Back, Cancel, and an answer that is no OK (the host's error code):
    // the model goes back.
    if (result != -2) {
        if (held.edit != 0) {
            if (dimension_edit_in_place())
                CMERR_undo_to_mark(held.edit);  // the temporary mark, newer, goes with the undo
            else
                CMERR_undo_and_delete_mark(&held.edit);
        } else if (held.undo != 0) {
            CMERR_undo_and_delete_mark(&held.undo);
        }
    } else if (held.undo != 0) {
        if (const int status = JA_SESSION_delete_undo_mark(held.undo, nullptr))
            brevel::editf::raise_mark_not_deleted("ui_editf", status);
    }
    drop_on_error.end();
    entry.end();
}

}  // namespace

void UI_EDITF_resize_datums() { run_command(__func__); }
void UI_EDITF_rpo() { run_command(__func__); }
void UI_EDITF_move() { run_command(__func__); }
void UI_EDITF_reorder() { run_command(__func__); }
void UI_EDITF_move_def_point() { run_command(__func__); }
void UI_EDITF_move_pole() { run_command(__func__); }
void UI_EDITF_change_degree() { run_command(__func__); }
void UI_EDITF_change_stiffness() { run_command(__func__); }
void UI_EDITF_change_edge() { run_command(__func__); }
void UI_EDITF_iso_trim() { run_command(__func__); }
void UI_EDITF_boundary() { run_command(__func__); }
void UI_EDITF_deform() { run_command(__func__); }
void UI_EDITF_transform() { run_command(__func__); }
void UI_EDITF_curve_shape() { run_command(__func__); }
void UI_EDITF_replace() { run_command(__func__); }
void UI_EDITF_dimensions() { run_command(__func__); }
void UI_EDITF_parameters() { run_command(__func__); }
