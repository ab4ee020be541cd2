// Edit Sheet Boundary: the command loop. The user picks a sheet body (or
// types its name), chooses Remove Hole, Remove Trim or Replace Edge, and
// the operation runs on the body or on a copy of it. Every cycle runs under
// the mark "Edit Sheet Boundary Internal": a completed operation deletes to
// it (the changes stay), an abandoned copy goes back to it.
#include <cstring>
#include <exception>
#include <vector>

#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdialog/gt.h"
#include "hxdialog/mt.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "hxentity/entity_query.h"
#include "hxentity/kernel_entity.h"
#include "hxentity/kernel_interface.h"
#include "hxentity/ki_copy.h"
#include "hxentity/qx.h"
#include "hxfeature/cmerr.h"
#include "hxmessages/messages.h"
#include "hxmodel/cmod_body.h"
#include "hxpartdoc/update.h"
#include "hxundo/undo.h"
#include "hxundo/undo_keld.h"
#include "sheet_editing/editff_command.h"
#include "sheet_editing/editff_sheet_boundary.h"
#include "sheet_editing/ts_trim_sheet.h"

namespace {

constexpr const char* kInternalMark = "Edit Sheet Boundary Internal";
constexpr std::size_t kNameSize = 133;

enum Operation { REMOVE_HOLE = 5, REMOVE_TRIM = 6, REPLACE_EDGE = 7 };

// Module statics of the command: the copy choice (0 "Edit Original Sheet",
// 1 "Edit a Copy") and the Name buffer of the body dialog.
struct SheetBoundaryModule {
    int copy_choice = 0;
    char name[kNameSize] = {};
};
SheetBoundaryModule module;

// One run of the command.
struct BoundaryRun {
    tag_t picked = NULL_TAG;  // the body the user picked
    tag_t copy = NULL_TAG;    // its copy, when editing a copy
    tag_t face = NULL_TAG;    // the face worked on
    int accepted = 0;         // the body dialog answered something else than Back or Cancel
    int mark = 0;             // the cycle's internal mark, 0 when none
    bool partition_opened = false;  // a copy was made in a kernel partition of its own

    tag_t worked_on() const { return copy != NULL_TAG ? copy : picked; }
};

void show_message(const char* text) {
    const char* lines[] = {text};
    mtMessage(MT_MESSAGE_ERROR, lines, 1);
}

void set_internal_mark(BoundaryRun& run) { run.mark = UNDO_QJ_set_mark(1, kInternalMark); }

// Deletes to the internal mark: the changes since it stay, the mark goes.
void keep_changes(BoundaryRun& run) {
    if (run.mark != 0) UNDO_QJ_delete_to_mark(run.mark, kInternalMark);
    run.mark = 0;
}

// The body dialog: -4 Back, -3 Cancel, -2 OK (with a typed name or not), or
// the pick. `typed_nothing` tells an OK whose name found no body.
int show_body_dialog(BoundaryRun& run, QJUI_selection_s& selection, bool* name_found_nothing) {
    static const char* const copy_choices[] = {"Edit Original Sheet", "Edit a Copy"};
    static const int sheets[1][3] = {{70, 0, 0}};
    *name_found_nothing = false;
    MT_attributes_s attributes;
    MT_init_attributes(&attributes, 0);
    SEL_set_defaults(&selection, 68, 0x40000, nullptr, nullptr, nullptr);
    SEL_enable_filter_triples(&selection, 1, sheets);
    module.name[0] = '\0';
    int nav[4] = {run.accepted, 0, 1, 1};
    enum { BODY, NAME, SEPARATOR, COPY_CHOICE, NAV, ITEM_COUNT };
    MT_item_s items[ITEM_COUNT];
    mtVaAddItems(MT_SELECTION_ITEM, &items[BODY], &selection, "", MT_TEXT_ITEM, &items[NAME], module.name,
                 static_cast<int>(kNameSize), "Name", MT_SEPARATOR_ITEM, &items[SEPARATOR], MT_RADIO_BOX_ITEM,
                 &items[COPY_CHOICE], &module.copy_choice, "", 2, copy_choices, MT_NAV_BUTTONS_ITEM, &items[NAV], nav,
                 0);
    mtVaAddExtendedAttributes(-2, 1, &items[NAME], 5, MT_REASON_VALUE_CHANGED, &editff_name_changed_cb,
                              static_cast<void*>(&run.accepted), 0, 0, 0);
    const int response =
        mtDialogExtended("Select sheet body to modify", "Edit Sheet Boundary", ITEM_COUNT, items, &attributes);
    mtClearStatusArea();
    if (response == MT_OK_RESPONSE && module.name[0] != '\0')
        *name_found_nothing = SEL_process_name_selection(&selection, module.name, 0) == 0;
    return response;
}

tag_t head_of_selection(const QJUI_selection_s& selection) {
    SEL_list_p list = SEL_ask_list(&selection);
    const tag_t head = list != nullptr && list->count > 0 ? list->objects[0].object : NULL_TAG;
    SEL_free_list(list);
    return head;
}

int operation_menu() {
    const C_MSG_s title = C_MSG_title("Edit Sheet Boundary*Choose Edit operation");
    const C_MSG_s items = C_MSG_entries("Remove Hole*Remove Trim*Replace Edge*");
    int default_item = 1, state = 0, answer = 0;
    gt101(&title, &items, &default_item, &state, &answer);
    return answer;
}

// The faces of a body (host allocator, freed by the guard of the caller).
std::vector<tag_t> faces_of(tag_t body) {
    int count = 0;
    tag_t* faces = nullptr;
    QX_body_ask_faces_sm(body, &count, &faces);
    std::vector<tag_t> out(faces, faces + (faces != nullptr ? count : 0));
    SM_free(faces);
    return out;
}

// "Edit a Copy": a kernel copy of the picked body, stripped of model data
// and added to the part as a body of its own; its faces show the grid
// counts of the picked body's faces. False after a reported error.
bool make_copy(BoundaryRun& run) {
    const tag_t kernel = ES_solid_ask_keldon_tag(run.picked);
    UNDO_KELD_cre_partition();
    run.partition_opened = true;
    static const int hits[] = {10, 905};
    KI_error_set_hit_list(2, hits);
    tag_t kernel_copy = NULL_TAG;
    if (const int error = KI_copyen(kernel, &kernel_copy); error != 0) {
        qxerr(error);
        return false;
    }
    strip_qj_body(kernel_copy);
    es7000(kernel_copy, &run.copy);
    int error = 0;
    ui_add_cmod_data(kernel_copy, &error);
    if (error != 0) {
        cmerr(error);
        return false;
    }
    const std::vector<tag_t> originals = faces_of(run.picked);
    const std::vector<tag_t> copies = faces_of(run.copy);
    for (std::size_t k = 0; k < copies.size(); ++k) {
        int u = 0, v = 0;
        if (k >= originals.size() || ES_read_grid_counts(originals[k], &u, &v) != 0) u = v = 0;
        ES_write_grid_counts(copies[k], u, v);
    }
    run.face = copies.empty() ? NULL_TAG : copies.back();
    return true;
}

void remove_hole(BoundaryRun& run, int* answer) {
    if (run.copy == NULL_TAG) {
        sheet_boundary_remove_holes(run.picked, answer);
        return;
    }
    DSS_REGEN_regen_object(run.copy);
    DSS_HILT_highlight_object(run.copy);
    ES_write_blank_status(run.picked, 1);
    sheet_boundary_remove_holes(run.copy, answer);
    ES_write_blank_status(run.picked, 0);
    DSS_HILT_unhighlight_object(run.copy);
    DSS_HILT_highlight_object(run.picked);
}

// The copy is abandoned: it goes with everything since the mark.
void abandon_copy(BoundaryRun& run) {
    if (run.copy != NULL_TAG) UPDATE_log_entity_to_delete(run.copy);
    if (run.mark != 0) {
        UNDO_QJ_undo_to_mark(run.mark, kInternalMark);
        keep_changes(run);
    }
    run.copy = NULL_TAG;
}

// What a cycle leads to.
enum class Next { body_dialog, operation_menu, finish_cycle };

// Runs the chosen operation on the body (or its copy) and says where the
// command goes next. *answer is the operation's last answer.
Next run_operation(BoundaryRun& run, int operation, int* answer) {
    *answer = operation;
    bool remove_trim_failed = false;
    switch (operation) {
        case REMOVE_HOLE:
            remove_hole(run, answer);
            break;
        case REMOVE_TRIM: {
            const tag_t body = run.worked_on();
            int error = 0;
            ts1060(&body, &run.face, &error);
            remove_trim_failed = error != 0;
            break;
        }
        case REPLACE_EDGE:
            DSS_HILT_unhighlight_object(run.picked);
            if (run.copy != NULL_TAG) DSS_REGEN_regen_object(run.copy);
            DSS_HILT_highlight_object(run.face);
            sheet_boundary_replace_edge(run.face, answer);
            if (*answer > 2) return Next::finish_cycle;
            if (*answer == 1) DSS_HILT_highlight_object(run.picked);
            break;
        default:
            break;
    }
    if (run.copy != NULL_TAG) {
        if (!remove_trim_failed && *answer != 1 && *answer != 2) {
            DSS_HILT_unhighlight_object(run.picked);
            return Next::finish_cycle;
        }
        abandon_copy(run);
    }
    if (*answer == 1) {
        if (run.mark == 0) set_internal_mark(run);
        return Next::operation_menu;
    }
    DSS_HILT_unhighlight_object(run.picked);
    return Next::finish_cycle;
}

// From the operation menu to the end of the cycle.
Next edit_body(BoundaryRun& run, int* answer) {
    for (;;) {
        run.copy = NULL_TAG;
        run.face = NULL_TAG;
        *answer = operation_menu();
        if (*answer == 1 || *answer == 2) {
            DSS_HILT_unhighlight_object(run.picked);
            return *answer == 1 ? Next::body_dialog : Next::finish_cycle;
        }
        if (*answer >= REMOVE_TRIM && *answer <= REPLACE_EDGE + 1) {
            tag_t body = run.picked, face = NULL_TAG;
            int one_face = 0;
            es7034(&body, &face, &one_face);
            if (face == NULL_TAG) {
                show_message("Cannot edit sheet which has multiple faces");
                DSS_HILT_unhighlight_object(run.picked);
                return Next::body_dialog;
            }
            run.face = face;
        }
        if (module.copy_choice == 1) {
            // A copy that could not be made is no reason to edit the
            // original: the cycle ends without an operation.
            if (!make_copy(run)) {
                abandon_copy(run);
                DSS_HILT_unhighlight_object(run.picked);
                return Next::finish_cycle;
            }
        } else {
            int declined = 0;
            ts1020b(&run.picked, &declined);
            if (declined == 1) continue;
        }
        const tag_t checked = run.worked_on();
        const int trimmed = sheet_boundary_check_trimmed(checked);
        if (trimmed == 1) show_message("Cannot edit sheet which is corrupted");
        if (trimmed != 0) {
            DSS_HILT_unhighlight_object(checked);
            // A refused copy does not stay in the part.
            if (run.copy != NULL_TAG) abandon_copy(run);
            return Next::body_dialog;
        }
        const Next next = run_operation(run, *answer, answer);
        if (next != Next::operation_menu) return next;
    }
}

}  // namespace

void UI_EDITF__sheet_boundary(int* answer, bool* nothing_accepted) {
    module.copy_choice = 0;
    BoundaryRun run;
    const int errors_before = std::uncaught_exceptions();
    brevel::ScopeExit end([&] {
        // A host error leaving the command takes the highlight of what it
        // was working on back.
        if (std::uncaught_exceptions() > errors_before) {
            for (tag_t shown : {run.picked, run.copy, run.face})
                if (shown != NULL_TAG && DSS_HILT_is_highlighted(shown)) DSS_HILT_unhighlight_object(shown);
        }
        *nothing_accepted = run.accepted == 0;
        keep_changes(run);
        // The copies' partition does not outlive the command.
        if (run.partition_opened) UNDO_KELD_set_default_partition();
    });
    static QJUI_selection_s selection;
    for (;;) {
        // A new cycle sets its mark; a dialog shown again keeps the one set.
        if (run.mark == 0) set_internal_mark(run);
        bool name_found_nothing = false;
        *answer = show_body_dialog(run, selection, &name_found_nothing);
        if (*answer == MT_BACK_RESPONSE || *answer == MT_CANCEL_RESPONSE) return;
        run.accepted = 1;
        if (*answer == MT_OK_RESPONSE) {
            if (module.name[0] == '\0') return;
            if (name_found_nothing) continue;
        }
        run.picked = head_of_selection(selection);
        if (run.picked == NULL_TAG) continue;
        const Next next = edit_body(run, answer);
        if (next == Next::body_dialog) continue;
        // The cycle is finished.
        if (*answer < 3) return;
        keep_changes(run);
    }
}
