// Ruled from the classic menu: exactly two section strings, the alignment
// and fitting tolerance, alignment points or geometry and the boolean;
// the ruled skin is committed through the feature builder and, when the
// customer defaults ask for a temporary grid, shown with it and confirmed
// ("ruled surface(s) OK? "): No rolls it back to the command's internal
// mark and asks the parameters again.
#include <cstdio>

#include "earlier_release/surfaces/skin_cre_commands.h"
#include "earlier_release/surfaces/skin_cre_frame.h"
#include "earlier_release/surfaces/skin_cre_menu.h"
#include "earlier_release/surfaces/skin_cre_tables.h"
#include "frame/item_builders.h"
#include "frame/scope_guards.h"
#include "hxdefaults/cd.h"
#include "hxdialog/gt.h"
#include "hxdialog/mt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxfeature/cmerr.h"
#include "hxfeaturebuilders/builder.h"
#include "hxfeaturebuilders/mesh_builder.h"
#include "hxmessages/messages.h"
#include "hxmodel/skin_create.h"
#include "hxpartdoc/exp.h"
#include "hxundo/undo.h"
#include "surfaces_from_curves/skin_edit.h"

namespace {

constexpr const char* kTitle = "Ruled";
// The same name is given when the mark is set and when it is deleted.
constexpr const char* kInternalMark = "Ruled - internal";
constexpr int kFeatureType = 4;
// Tested on each section string's flags; a single string without this bit changes the fit word to
// 1.
constexpr unsigned kStringFitFlag = 0x10;
// Indices into run.profiles.
enum Profile { SECTIONS = 0, SPINE = 1 };
// The values index kSteps, and the steps assign them to run.step to redirect the menu, so the
// order here is the order of the dialogs.
enum Step { STRINGS, PARAMETERS, ALIGNMENT_POINTS, ALIGNMENT_GEOMETRY, BOOLEAN, CREATE, STEP_COUNT };
// Indices into the shared parameter words, which are journaled as one array.
enum Word { ALIGNMENT = 0, PATCH = 1, FIT = 2, DEGREE = 3, CLOSED = 4 };

// What the command keeps for the host process.
struct RuledMenuMemory {
    // The collector is initialized once per process, so its settings carry over from one use of
    // the command to the next.
    bool collector_ready = false;
    UI_SC_data_s collector{};
    SKIN_menu_tolerances_s tolerances{};
    // The customer defaults are read once; after that the counts the user last confirmed stay in
    // force.
    bool grid_read = false;
    int grid[2] = {0, 0};  // u, v; 0 and 0: no temporary grid
    // 0 means that no mark is set.
    int internal_mark = 0;
    int confirm_default = 1;
    int confirm_choice = 0;
    double geometry[6] = {};
    char geometry_texts[6][SKIN_TEXT_SIZE] = {};
    // A position in the alignment menu, not an alignment code; SKIN_menu_alignment_code converts
    // it.
    int alignment_index = 0;  // of the parameter dialog
};
// Created on first use and kept until the process ends, so pointers into it, such as the geometry
// texts handed over in create, stay valid between steps and runs.
RuledMenuMemory& memory() {
    static RuledMenuMemory m;
    return m;
}

// State of a single run, in contrast to the process-wide memory; the frame passes it back to each
// step as an untyped pointer.
struct RuledMenu {
    // Set by the geometry step and read by the later ones, to know whether a spine needs to be
    // unselected.
    int spines = 0;
    SKIN_boolean_choice_s boolean{};
};

int* words() { return SKIN_menu_parameters().words; }

// For a step with nothing to ask. Back is kept, so walking backwards passes through the step; any
// other response becomes OK and walks forward.
void pass_over(SKIN_menu_run_s& run) {
    if (run.response != SKIN_MENU_BACK) run.response = SKIN_MENU_OK;
}

// The command's one internal mark. Deleting a mark an undo took away
// already changes nothing, so no question comes first.
void drop_internal_mark() {
    RuledMenuMemory& m = memory();
    // The stored mark is cleared before the deletion, so a second call finds 0 and does nothing.
    const int mark = m.internal_mark;
    m.internal_mark = 0;
    if (mark != 0) UNDO_QJ_delete_mark(mark, kInternalMark);
}

// A new internal mark replaces the last.
void set_internal_mark() {
    // Dropping first keeps the command to one mark, since the new value overwrites the stored one.
    drop_internal_mark();
    CMERR_set_temp_undo_mark(&memory().internal_mark, kInternalMark);
}

SKIN_step_end select_strings(SKIN_menu_run_s& run, RuledMenu&) {
    // The words are shared and survive the step, so each entry here starts again from these
    // values, also after coming back from a later step.
    int* w = words();
    w[DEGREE] = 1;
    w[CLOSED] = 0;
    w[PATCH] = 2;
    w[ALIGNMENT] = SKIN_ALIGN_PARAMETER;
    w[FIT] = 2;
    SKIN_reset_menu_profiles(run.profiles);
    SKIN_journal_feature_parameters(run.builder, run.parameters_data, kFeatureType, w);
    RuledMenuMemory& m = memory();
    if (!m.collector_ready) {
        UI_SC_init_sc_data(&m.collector);
        m.collector.face_rule = 0;
        m.collector.face_rule_mask = 0;
        m.collector.curve_rule = 4;
        m.collector.option = 524;
        m.collector_ready = true;
    }
    const SKIN_string_selection_s how{0,  "Select section string", 2, 2, {1, 1}, 2, 1, &m.collector, 111, 13,
                                      run.tolerances->values[0], run.tolerances->values[1], true};
    CMP_profile_s* sections = run.profiles[SECTIONS];
    const int strings = SKIN_menu_first_step(run, sections, [&] { SKIN_select_menu_strings(run, how, sections); });
    // An error with a forward answer repeats the selection; with Back or Cancel the user's wish to
    // leave goes first.
    if (run.error != 0 && SKIN_menu_is_forward(run.response)) return SKIN_step_end::again;
    if (strings > 0)
        for (const tag_t flag : SKIN_list_entries(sections->flags))
            if ((static_cast<unsigned>(flag) & kStringFitFlag) == 0) w[FIT] = 1;
    return SKIN_step_end::advance;
}

// Back to the string selection: its strings put out and the pass's mark gone.
void back_to_strings(SKIN_menu_run_s& run) {
    SKIN_menu_unselect(run.profiles[SECTIONS]);
    SKIN_unselect_menu_profiles(run.response, &run.deselect, run.profiles);
    SKIN_menu_drop_mark(run);
}

SKIN_step_end ask_parameters(SKIN_menu_run_s& run, RuledMenu&) {
    RuledMenuMemory& m = memory();
    if (!m.grid_read) {
        cdUIaskTMPGRIDdefaults(&m.grid[0], &m.grid[1]);
        m.grid_read = true;
    }
    int* w = words();
    // These point into the run's own texts, so an edited tolerance text is already in place when
    // create passes it to the builder.
    char* texts[3] = {run.tolerances->texts[0], run.tolerances->texts[1], run.tolerances->texts[2]};
    SKIN_ask_ruled_surf_data(&w[ALIGNMENT], &w[FIT], m.grid, run.tolerances->values, texts, &run.response);
    // The selection has to be undone here, because the string step starts over with reset
    // profiles.
    if (run.response == SKIN_MENU_BACK) back_to_strings(run);
    return SKIN_step_end::advance;
}

SKIN_step_end ask_alignment_points(SKIN_menu_run_s& run, RuledMenu&) {
    // With By Points the points are asked also when Back comes from the
    // next step: that Back returns here.
    if (words()[ALIGNMENT] == SKIN_ALIGN_BY_POINTS) {
        int error = 0;
        SKIN_select_alignment_points(1, kFeatureType, run.profiles[SECTIONS], nullptr, run.tolerances->values,
                                     &run.response, &error);
        // A failed point selection is reported and then handled like Back, so the user gets to
        // choose the strings again.
        if (error != 0) {
            CMERR_print_error(error);
            run.response = SKIN_MENU_BACK;
        } else if (run.response != SKIN_MENU_CANCEL && run.response != SKIN_MENU_BACK) {
            SKIN_journalx_point_alignment(run.builder, run.profiles[SECTIONS], true);
        }
    } else {
        pass_over(run);
    }
    // Leaves before a mark is set, so a cancelled step adds nothing to roll back to.
    if (run.response == SKIN_MENU_CANCEL) return SKIN_step_end::advance;
    if (run.response != SKIN_MENU_BACK) {
        // Set on the way forward, before anything is committed, so that rejecting the surface in
        // create returns the part to this point.
        set_internal_mark();
        return SKIN_step_end::advance;
    }
    // Back, here or passing through: on to the strings.
    back_to_strings(run);
    set_internal_mark();
    // The frame moves on from run.step, so Back counted from the parameters arrives at the string
    // selection.
    run.step = PARAMETERS;
    return SKIN_step_end::advance;
}

SKIN_step_end ask_alignment_geometry(SKIN_menu_run_s& run, RuledMenu& c) {
    RuledMenuMemory& m = memory();
    const int* w = words();
    const C_MSG_s title = C_MSG_title(nat110("Ruled*Select spine"));
    CMP_profile_s* spine = run.profiles[SPINE];
    // Starts with an empty spine on each entry, so one picked in an earlier pass is not counted
    // again.
    CMP_reset_cmp_profile(spine);
    if (w[FIT] == 2)
        SKIN_select_thru_spine(kFeatureType, w[ALIGNMENT], &title, run.profiles[SECTIONS], run.tolerances->values,
                               spine, m.geometry, &run.response);
    else
        pass_over(run);
    if (run.response == SKIN_MENU_BACK) {
        // With By Points the step is left alone, so Back reaches the point selection. Other
        // alignments have nothing to ask there, so the strings are unselected here and the menu
        // goes straight to their selection.
        if (w[ALIGNMENT] != SKIN_ALIGN_BY_POINTS) {
            SKIN_menu_unselect(run.profiles[SECTIONS]);
            run.step = PARAMETERS;
            SKIN_menu_drop_mark(run);
        }
        return SKIN_step_end::advance;
    }
    if (SKIN_menu_is_forward(run.response))
        SKIN_menu_apply_alignment_geometry(run, w[ALIGNMENT], m.geometry, m.geometry_texts);
    // Zero when the spine was passed over, because the profile was reset above.
    c.spines = SKIN_menu_string_count(spine);
    return SKIN_step_end::advance;
}

SKIN_step_end ask_boolean(SKIN_menu_run_s& run, RuledMenu& c) {
    // The boolean step takes the profiles with the spine last, although it is second in the run.
    CMP_profile_s* const ordered[SKIN_MENU_PROFILES] = {run.profiles[SECTIONS], run.profiles[2], run.profiles[3],
                                                        run.profiles[4], run.profiles[SPINE]};
    SKIN_menu_boolean_step(run, ordered, &c.boolean);
    // Back from here returns to the geometry step, which picks the spine anew, so the old one is
    // put out first.
    if (run.response == SKIN_MENU_BACK && c.spines > 0) SKIN_menu_unselect(run.profiles[SPINE]);
    return SKIN_step_end::advance;
}

// The new faces shown with the temporary grid and the user's verdict:
// 5 Yes (or OK, or nothing shown), 6 No (or Back), 2 Cancel.
int confirm_surface() {
    RuledMenuMemory& m = memory();
    // Only two zeros switch the grid off; a count in one direction is enough to show it.
    if (m.grid[0] == 0 && m.grid[1] == 0) return 5;
    if (SKIN_show_temporary_grid(CM_GBL_ask_created_frec(), m.grid[0], m.grid[1]) == 0) return 5;
    const C_MSG_s title = C_MSG_title(nat110("ruled surface(s) OK? "));
    const C_MSG_s options = C_MSG_entries("Yes*No*");
    int response = SKIN_MENU_CANCEL;
    // Both answers live in the process memory, so the question keeps its state between surfaces.
    gt101(&title, &options, &m.confirm_default, &m.confirm_choice, &response);
    // Brings the general OK and Back responses onto the Yes and No codes, so the caller has three
    // verdicts to handle; any other answer counts as Cancel.
    if (response == SKIN_MENU_OK) return 5;
    if (response == SKIN_MENU_BACK) return 6;
    return response == 5 || response == 6 ? response : SKIN_MENU_CANCEL;
}

SKIN_step_end create(SKIN_menu_run_s& run, RuledMenu& c) {
    if (!SKIN_menu_is_forward(run.response)) return SKIN_step_end::advance;
    RuledMenuMemory& m = memory();
    SKIN_menu_parameters_s& p = SKIN_menu_parameters();
    // Only pointers are handed over; the texts themselves stay in the process-wide memory.
    for (int i = 0; i < 6; ++i) p.texts[i] = m.geometry_texts[i];
    // Journaled again because the alignment and fit words may have changed since the string step
    // journaled them.
    SKIN_journal_feature_parameters(run.builder, run.parameters_data, kFeatureType, p.words);
    const char* const texts[3] = {run.tolerances->texts[0], run.tolerances->texts[1], run.tolerances->texts[2]};
    JA_MESH_SURFACE_BUILDER_set_tolerance_string(run.builder, 3, texts);
    unsigned feature = 0;
    run.error = JA_FEATURE_BUILDER_commit_feature(run.builder, &feature);
    // Only a successful commit is put to the user. A failed one goes straight to the cleanup
    // below, and its error is passed to SKIN_finish_ruled_menu.
    if (run.error == 0) {
        const int verdict = confirm_surface();
        if (verdict == SKIN_MENU_CANCEL) {
            // The surface goes, and the command ends as Back at its first step.
            CM_temp_with_display(&m.internal_mark);
            CMP_reset_cmp_profile(run.profiles[SPINE]);
            SKIN_unselect_menu_profiles(run.response, &run.deselect, run.profiles);
            run.step = STRINGS;
            run.response = SKIN_MENU_BACK;
            return SKIN_step_end::advance;
        }
        // No keeps the strings, unlike Cancel above, which unselects the profiles; only the spine
        // is put out, because the geometry step asks for it again.
        if (verdict == 6) {
            if (c.spines > 0) SKIN_menu_unselect(run.profiles[SPINE]);
            CM_temp_with_display(&m.internal_mark);
            // From the first step a forward answer leads to the parameters.
            run.step = STRINGS;
            run.response = SKIN_MENU_OK;
            return SKIN_step_end::advance;
        }
        DSS_REFRSH_refresh_display();
    }
    CMP_select_profile_section_builders_free_data(&run.sections[0]);
    // The surface is accepted or the commit has failed, so there is nothing left to roll back to.
    drop_internal_mark();
    SKIN_finish_ruled_menu(run.response, &run.deselect, run.error, run.profiles);
    run.response = SKIN_MENU_OK;
    return SKIN_step_end::advance;
}

SKIN_step_end run_ruled_step(SKIN_menu_run_s& run, void* data) {
    using StepFn = SKIN_step_end (*)(SKIN_menu_run_s&, RuledMenu&);
    // Must stay in the order of Step, as run.step indexes it without a check.
    static constexpr StepFn kSteps[STEP_COUNT] = {&select_strings,        &ask_parameters, &ask_alignment_points,
                                                  &ask_alignment_geometry, &ask_boolean,    &create};
    return kSteps[run.step](run, *static_cast<RuledMenu*>(data));
}

// Positions in the dialog's item array; 1 and 3 are separators and 4 is the grid label.
enum RuledItem : int { ALIGNMENT_ITEM = 0, TOLERANCE_ITEM = 2, GRID_U = 5, GRID_V = 6, ITEM_COUNT = 7 };

}  // namespace

// Asks the alignment, the tolerance and the grid counts, and repeats until the tolerance is
// accepted or the user leaves. Alignment, fit, grid and the tolerance text change only on an
// accepted OK. Of the three tolerances and texts only the first is used; its buffer must hold
// SKIN_TEXT_SIZE characters.
void SKIN_ask_ruled_surf_data(int* alignment, int* fit, int grid[2], double tolerances[3], char* const texts[3],
                              int* response) {
    if (response == nullptr) return;
    *response = SKIN_MENU_CANCEL;
    if (!alignment || !fit || !grid || !tolerances || !texts || !texts[0]) return;
    RuledMenuMemory& m = memory();
    // An alignment of 0 puts the menu back to its first entry; otherwise it opens on the entry
    // left from the previous dialog.
    if (*alignment == 0) m.alignment_index = 0;
    if (m.alignment_index < 0 || m.alignment_index >= SKIN_MENU_RULED_ALIGNMENTS) m.alignment_index = 0;
    // Kept because the tolerance may be set to 0 while the dialog is up; it is restored on leaving
    // without OK, and also when the entry is too small to store.
    const double saved = tolerances[0];
    char entry_text[SKIN_TEXT_SIZE];
    // A fit of 1 is shown as a tolerance of 0 whatever number is stored.
    std::snprintf(entry_text, sizeof entry_text, "%s", *fit == 1 ? "0" : texts[0]);
    if (*fit == 1) tolerances[0] = 0;
    char text[SKIN_TEXT_SIZE];
    std::snprintf(text, sizeof text, "%s", entry_text);
    // The dialog edits copies, so leaving it without OK keeps the caller's counts.
    int counts[2] = {grid[0], grid[1]};
    const char* labels[SKIN_MENU_RULED_ALIGNMENTS];
    for (int i = 0; i < SKIN_MENU_RULED_ALIGNMENTS; ++i) labels[i] = nat110(SKIN_menu_alignments[i].label);
    for (;;) {
        // The tolerance field judges by the alignment the dialog opened with.
        int shown_code = SKIN_menu_alignment_code(m.alignment_index);
        MT_item_s items[ITEM_COUNT];
        for (MT_item_s& item : items) MT_initialize_item(&item);
        mtVaAddItems(MT_OPTION_MENU_ITEM, &items[ALIGNMENT_ITEM], &m.alignment_index, nat110("Alignment"),
                     SKIN_MENU_RULED_ALIGNMENTS, labels, 0);
        mtVaAddItems(MT_SEPARATOR_ITEM, &items[1], 0);
        mtVaAddItems(MT_TEXT_ITEM, &items[TOLERANCE_ITEM], text, SKIN_TEXT_SIZE, nat110("Tolerance"), 0);
        brevel::add_item_callback(items[TOLERANCE_ITEM], MT_REASON_ACTIVATE, &SKIN_skin_tolerance_cb, &shown_code);
        mtVaAddItems(MT_SEPARATOR_ITEM, &items[3], 0);
        mtVaAddItems(MT_LABEL_ITEM, &items[4], nat110("Temporary Grid Display"), 0);
        mtVaAddItems(MT_INTEGER_ITEM, &items[GRID_U], &counts[0], nat110("Temp u Count"), 0);
        mtVaAddItems(MT_INTEGER_ITEM, &items[GRID_V], &counts[1], nat110("Temp v Count"), 0);
        const int result = mtDialogExtended(nat110("Specify parameters"), nat110(kTitle), ITEM_COUNT, items, nullptr);
        *response = result + SKIN_MENU_DIALOG_OFFSET;
        if (*response != SKIN_MENU_OK) break;
        double tolerance = 0;
        if (!SKIN_menu_read_tolerance(text, &tolerance)) {
            // An unreadable entry is replaced by the text the dialog opened with, whereas a
            // readable but disallowed tolerance below stays in the field to be corrected.
            std::snprintf(text, sizeof text, "%s", entry_text);
            continue;
        }
        const int code = SKIN_menu_alignment_code(m.alignment_index);
        if (!SKIN_menu_tolerance_allowed(tolerance, code)) continue;
        *alignment = code;
        *fit = SKIN_ask_fit_method(tolerance, code);
        // The fit method was already taken from the typed value. If 0 is typed, that 0 decides the
        // fit, but the earlier tolerance and its formatted text are what get stored, so the caller
        // does not receive a tolerance below the minimum.
        if (tolerance < SKIN_MENU_MIN_TOLERANCE) {
            tolerance = saved;
            EXP_format_value(tolerance, text);
        }
        tolerances[0] = tolerance;
        std::snprintf(texts[0], SKIN_TEXT_SIZE, "%s", text);
        grid[0] = counts[0];
        grid[1] = counts[1];
        mtClearStatusArea();
        break;
    }
    // A dialog left without OK keeps the tolerance it was given.
    if (*response != SKIN_MENU_OK) tolerances[0] = saved;
}

void SKIN_create_ruled_menu() {
    // The frame holds only a pointer to this, so it has to live until SKIN_run_menu returns.
    RuledMenu command;
    // The internal mark is the command's own: it never outlives the command.
    brevel::ScopeExit internal_mark([] { drop_internal_mark(); });
    const SKIN_menu_command_s frame{kTitle, "DSN_fff_ruled", kFeatureType, STEP_COUNT, 2, &run_ruled_step, &command};
    // The tolerances come from the process memory, so the next run starts with the last ones used.
    SKIN_run_menu(frame, &memory().tolerances);
    internal_mark.end();
}
