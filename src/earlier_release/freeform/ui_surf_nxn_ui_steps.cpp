// How the N x N dialog collects its input: the three steps with their
// filters and prompts, the selection filter and handler that put objects
// into section strings, guide strings and side constraints, the finishing
// of a string, and the two string lists with Insert Before, Move String Up,
// Move String Down and Remove String.
#include <cstdio>
#include <cstring>

#include "earlier_release/freeform/ui_surf_nxn_ui_internal.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/object_class.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdialog/sel_gesture_lists.h"
#include "hxdialog/sel_std_types.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxfeature/curve_features.h"
#include "hxmessages/messages.h"
#include "hxmodel/modl_query.h"

namespace nxn {

namespace {

// Two roles share this value: the pick handlers accept it beside SEL_REASON_CHAIN as a chain pick,
// and string_pick and row_clicked hand it to complete_step when they finish a string themselves.
constexpr int kChainReason = 7;
// set_filter clears this bit on each accepted change and sets it again for choices 4 and 6, the
// two that admit sheet bodies.
constexpr int kFaceSheetOption = 0x40000;
constexpr int kStringButtons[] = {kInsert, kMoveUp, kMoveDown, kRemove};

// Prompts by step and filter choice; the constraint step's by active side.
constexpr const char* kStringPrompts[2][4] = {
    {"Select curve, edge, or curve feature for section string", "Select curve for section string",
     "Select edge for section string", "Select curve feature  for section string"},
    {"Select curve, edge, or curve feature for guide string", "Select curve for guide string",
     "Select edge for guide string", "Select curve feature  for guide string"},
};
// The first index is the side, in the order of side_active: start and end of the sections, then
// start and end of the guides. The second is the filter choice minus 4.
constexpr const char* kConstraintPrompts[GENSURF_SIDES][3] = {
    {"Select face or sheet body for continuity of the start section string",
     "Select face for continuity of the start section string",
     "Select sheet body for continuity of the start section string"},
    {"Select face or sheet body for continuity of the end section string",
     "Select face for continuity of the end section string",
     "Select sheet body for continuity of the end section string"},
    {"Select face or sheet body for continuity of the start guide string",
     "Select face for continuity of the start guide string",
     "Select sheet body for continuity of the start guide string"},
    {"Select face or sheet body for continuity of the end guide string",
     "Select face body for continuity of the end guide string",
     "Select sheet body for continuity of the end guide string"},
};

// The constraint step also gives list 0, so code that can run in that step has to branch before it
// uses the list, as selection_handler does.
int list_of_step(int step) { return step == kGuideStep ? 1 : 0; }
int list_item(bool sections) { return sections ? kSectionList : kGuideList; }

void buttons_sensitive(DLG_cb_data_s* dialog, bool sensitive) {
    if (dialog == nullptr) return;
    for (int item : kStringButtons) mtChangeItemSensitivity(dialog, item, sensitive);
}

// Whether the picks of a list go into a new string (after the last one).
bool picks_go_to_new_string(int list) {
    // Without Insert Before, a selected row means its string is being edited and no row means a
    // new string. With Insert Before the row only marks a position, so the picks belong to a new
    // string.
    const Command& c = command();
    const bool selected = c.selected_row[list] >= 0;
    return c.insert_before[list] ? selected : !selected;
}

// A new string is collected one past the last index, so if the last index is 2 the picks go to 3.
// This holds for Insert Before too; finish_string moves the string to its place afterwards.
int target_index(int list) {
    const bool sections = sections_of(list);
    return picks_go_to_new_string(list) ? GENSURF_STRING_ask_last_string_index(work(), sections) + 1
                                        : command().selected_row[list];
}

bool is_feature(tag_t object) { return RM_ask_entity_type(object) == ENTITY_TYPE_FEATURE; }

void add_object(bool sections, bool chain, int index, double point[3], tag_t object) {
    GENSURF_ui_data_s* data = work();
    if (is_feature(object))
        GENSURF_STRING_add_feature_to_ind_string(data, sections, chain, index, point, object);
    else
        GENSURF_STRING_add_eid_to_ind_string(false, data, sections, chain, index, point, object);
}

// Copies the tags out and frees the list, so callers can loop over the result without holding on
// to the selection. A null list gives an empty vector.
std::vector<tag_t> held_objects() {
    std::vector<tag_t> objects;
    SEL_list_p list = SEL_ask_list(&command().selection);
    for (int i = 0; list != nullptr && i < list->count; ++i) objects.push_back(list->objects[i].object);
    SEL_free_list(list);
    return objects;
}

// Applies one pick to the string that target_index names: a deselection takes the object out, a
// chain adds the rest of its members, and a plain pick adds one object.
void string_pick(DLG_cb_data_s* dialog, const SEL_pick_data_s* pick, tag_t object) {
    Command& c = command();
    GENSURF_ui_data_s* data = work();
    const int list = list_of_step(c.step);
    const bool sections = sections_of(list);
    const int index = target_index(list);
    if (pick->reason == SEL_REASON_DESELECT) {
        // Only a string under edit is redrawn here. A row marked for Insert Before is skipped,
        // because its string is not the one the picks change.
        for (int l = 0; l < 2; ++l)
            if (c.selected_row[l] >= 0 && !c.insert_before[l]) {
                GENSURF_STRING_display_one_string(true, sections_of(l), c.selected_row[l], data, 0);
                break;
            }
        if (is_feature(object))
            GENSURF_STRING_remove_feature_from_ind_string(data, sections, index, object);
        else
            GENSURF_STRING_remove_eid_from_ind_string(data, sections, index, object);
        GENSURF_STRING_display_one_string(true, sections, index, data, 2);
    } else if (pick->reason == kChainReason || pick->reason == SEL_REASON_CHAIN) {
        const std::vector<tag_t> chain = held_objects();
        const int held = GENSURF_STRING_ask_num_objects_in_string(data, sections, index);
        // A chain extends a string whose first object has already come in as a plain pick. With an
        // empty string there is nothing to extend, so the pick is dropped before pending is set.
        if (held == 0) {
            ERROR_internal(kSource, __LINE__, "Chain section does not have first object\n");
            return;
        }
        // The direction is turned only while the string holds nothing but its first object, and
        // before the others join. A string of two or more objects keeps the direction it has.
        if (held == 1) GENSURF_STRING_reverse_direction(data, sections, index);
        double zero[3] = {0, 0, 0};
        // Entry 0 of the selection is taken to be the object the string already holds. With A, B
        // and C selected, only B and C are added; starting at 0 would add A twice.
        for (std::size_t i = 1; i < chain.size(); ++i) add_object(sections, true, index, zero, chain[i]);
    } else {
        double point[3] = {0, 0, 0};
        // The pick point matters for the first object of a string only; later objects are added
        // with a zero point.
        if (GENSURF_STRING_ask_num_objects_in_string(data, sections, index) == 0)
            std::memcpy(point, pick->pick_point, sizeof point);
        add_object(sections, false, index, point, object);
    }
    c.pending = true;
    // In single mode each pick completes the step at once, and a result of 1 also ends the dialog
    // loop.
    if (c.single && complete_step(kChainReason, dialog, data) == 1) c.loop = false;
}

void constraint_pick(const SEL_pick_data_s* pick, tag_t object) {
    GENSURF_ui_data_s* data = work();
    if (pick->reason == SEL_REASON_DESELECT) {
        GENSURF_STRING_remove_object_from_constraints(data, object);
    } else if (pick->reason == kChainReason || pick->reason == SEL_REASON_CHAIN) {
        // The whole selection is added here, the first entry included, unlike string_pick, which
        // skips it.
        for (tag_t chained : held_objects()) GENSURF_STRING_add_object_to_constraints(data, chained);
    } else {
        GENSURF_STRING_add_object_to_constraints(data, object);
    }
    command().pending = true;
}

// Records the row even when there is no dialog. In the list itself the old selection is cleared
// first, so at most one row stays marked; row -1 leaves none.
void select_row(DLG_cb_data_s* dialog, int list, int row) {
    Command& c = command();
    c.selected_row[list] = row;
    if (dialog == nullptr) return;
    mtDeselectAllListItems(dialog, list_item(sections_of(list)));
    if (row >= 0) mtSelectListItems(dialog, list_item(sections_of(list)), 1, &row);
}

void row_buttons(DLG_cb_data_s* dialog, int list) {
    const int row = command().selected_row[list];
    // With three strings last is 2: row 0 can only move down, row 1 both ways, row 2 only up. Row
    // -1 switches all four buttons off.
    const int last = string_count(sections_of(list)) - 1;
    mtChangeItemSensitivity(dialog, kMoveUp, row > 0);
    mtChangeItemSensitivity(dialog, kMoveDown, row >= 0 && row < last);
    mtChangeItemSensitivity(dialog, kInsert, row >= 0);
    mtChangeItemSensitivity(dialog, kRemove, row >= 0);
}

void show_selected(bool sections, int row) {
    // The whole list is drawn first and the selected string after it in its own style; the other
    // way round the list would overwrite it. highlight_string then loads the string's objects into
    // the selection, so further picks edit it.
    GENSURF_STRING_display_all_strings(true, true, sections ? 1 : 2, work(), 2);
    GENSURF_STRING_display_one_string(true, sections, row, work(), 1);
    highlight_string(sections, row);
}

// A click on a row of either list (list 0 sections, 1 guides).
void row_clicked(DLG_cb_data_s* dialog, int list) {
    Command& c = command();
    GENSURF_ui_data_s* data = work();
    const bool sections = sections_of(list);
    const int other = 1 - list;
    // A click in the guide list changes the step before the list is read, so filter and prompt
    // suit guides even if no row turns out to be selected. For sections the step changes further
    // down.
    if (!sections) {
        c.step = kGuideStep;
        set_step(dialog, data);
    }
    MT_list_query_s query{};
    if (mtQueryList(dialog, list_item(sections), &query) != 0) return;
    // The row number is copied out before the query is freed, as the selected array belongs to the
    // query. A failed query returns earlier and frees nothing.
    const int clicked = query.selected_count > 0 ? query.selected[0] : -1;
    mtFreeListQuery(&query);
    if (clicked < 0) return;
    if (!sections) {
        if (c.selected_row[1] >= 0)
            GENSURF_STRING_display_all_strings(true, true, 2, data, 1);
        else if (c.selected_row[0] >= 0)
            GENSURF_STRING_display_all_strings(true, true, 1, data, 1);
    }
    GENSURF_STRING_display_all_strings(true, true, 3, data, 0);
    // Worked out before anything below changes the selection or the step. Picks count as
    // unfinished only if something is still selected and, for a click on a section, only if
    // preview is on.
    const bool pending = c.pending && !selection_is_empty() && (!sections || c.preview);
    if (c.selected_row[other] >= 0) {
        if (pending) {
            // The unfinished picks belong to the other list, so the step is switched to that list
            // before complete_step runs. For a click on a section while a guide is selected, the
            // step becomes the guide step here and the section step again below.
            c.step = sections ? kGuideStep : kSectionStep;
            complete_step(kChainReason, dialog, data);
        }
        select_row(dialog, other, -1);
    } else if (c.selected_row[list] >= 0 && pending) {
        c.step = sections ? kSectionStep : kGuideStep;
        complete_step(kChainReason, dialog, data);
        select_row(dialog, list, clicked);
    }
    c.step = sections ? kSectionStep : kGuideStep;
    set_step(dialog, data);
    // At most one row is selected across both lists, and any click on a row cancels a waiting
    // Insert Before.
    c.selected_row[other] = -1;
    c.insert_before[0] = c.insert_before[1] = false;
    // Clicking the row that is already selected takes the selection back: the buttons go off, the
    // row is cleared and the selection is emptied, so the next picks start a new string.
    if (clicked == c.selected_row[list]) {
        buttons_sensitive(dialog, false);
        GENSURF_STRING_display_one_string(true, sections, clicked, data, 1);
        select_row(dialog, list, -1);
        empty_selection_list();
    } else {
        select_row(dialog, list, clicked);
        row_buttons(dialog, list);
        show_selected(sections, clicked);
    }
    redraw_labels();
}

// Move String Up (-1) or Down (+1) of the selected row.
void move_string(DLG_cb_data_s* dialog, int by) {
    Command& c = command();
    GENSURF_ui_data_s* data = work();
    bool moved = false;
    for (int list = 0; list < 2 && !moved; ++list) {
        const bool sections = sections_of(list);
        const int row = c.selected_row[list];
        const int to = row + by;
        // This skips a list without a selected row and a move past either end. Row 0 moved up
        // gives -1, and the last of three rows moved down gives 3, which is not below the count.
        if (row < 0 || to < 0 || to >= string_count(sections)) continue;
        GENSURF_STRING_swap_string(data, sections, row, to);
        // The selection follows the string to its new row, so pressing the button again moves the
        // same string further. The buttons are set anew because the row may now be at an end.
        select_row(dialog, list, to);
        row_buttons(dialog, list);
        show_selected(sections, to);
        moved = true;
    }
    // A swap changes the input of the previewed body, so it is computed again. With too few
    // strings for a body, the temporary one is hidden instead.
    if (!moved || !c.preview) return;
    if (has_enough_strings())
        apply_fn(data, dialog, false);
    else
        hide_temp_body();
}

void remove_string(DLG_cb_data_s* dialog) {
    Command& c = command();
    GENSURF_ui_data_s* data = work();
    for (int list = 0; list < 2; ++list) {
        const bool sections = sections_of(list);
        const int row = c.selected_row[list];
        if (row < 0) continue;
        GENSURF_STRING_display_all_strings(true, true, sections ? 1 : 2, data, 0);
        GENSURF_STRING_remove_string(data, sections, row);
        // The count has to drop before fill_list, which creates as many rows as row_count says.
        // The labels are numbered afresh: after removing the second of three sections the list
        // reads Section 1 and Section 2.
        --c.row_count[list];
        fill_list(dialog, sections);
        // The row is reset directly, since fill_list has just rebuilt the list and no marked row
        // is left in it to clear.
        c.selected_row[list] = -1;
        buttons_sensitive(dialog, false);
        empty_selection_list();
        GENSURF_STRING_display_all_strings(true, true, sections ? 1 : 2, data, 1);
        break;
    }
    if (!c.preview) return;
    if (has_enough_strings())
        apply_fn(data, dialog, false);
    else
        hide_temp_body();
}

// Only switches the mode: the row stays selected as the position, picks_go_to_new_string now
// answers true for the list, and finish_string later moves the new string there.
void insert_before(DLG_cb_data_s* dialog) {
    Command& c = command();
    for (int list = 0; list < 2; ++list) {
        if (c.selected_row[list] < 0) continue;
        // The selection still holds the objects of the selected string. Left there, they would be
        // taken for members of the new string when a chain is picked, since string_pick reads the
        // whole selection.
        empty_selection_list();
        buttons_sensitive(dialog, false);
        c.insert_before[list] = true;
        return;
    }
}

}  // namespace

bool selection_is_empty() {
    SEL_list_p list = SEL_ask_list(&command().selection);
    // The answer is taken before the list is freed; a null list counts as empty.
    const bool empty = list == nullptr || list->count == 0;
    SEL_free_list(list);
    return empty;
}

void empty_selection_list() {
    Command& c = command();
    // The highlights set by highlight_string are recorded in c.highlighted and have to be taken
    // back one by one; clearing the selection list alone does not touch that record.
    for (tag_t object : c.highlighted) DSS_HILT_unhighlight_object(object);
    c.highlighted.clear();
    SEL_clear_list(&c.selection);
}

void highlight_string(bool sections, int index) {
    Command& c = command();
    empty_selection_list();
    int count = 0;
    tag_t* objects = nullptr;
    GENSURF_STRING_get_sel_objects(work(), sections, index, &count, &objects);
    // The array is the caller's to release, and the guard does so on each way out. It copies the
    // pointer, so it must be created after the call that fills it in.
    brevel::ScopeExit free_objects([objects] { SM_free(objects); });
    for (int i = 0; i < count; ++i) {
        SEL_add_to_list(&c.selection, objects[i]);
        DSS_HILT_highlight_object(objects[i]);
        c.highlighted.push_back(objects[i]);
    }
    // The objects were put in by code, not picked by the user. If pending stayed set, the next
    // click on a row could finish this string as if it had been edited.
    c.pending = false;
}

void row_label(bool sections, int row, char* out, std::size_t size) {
    char number[12] = {};  // any int
    // Rows count from 0 and labels from 1, so row 0 of the sections reads Section 1. Twelve
    // characters hold the longest int: ten digits, a sign and the terminator.
    std::snprintf(number, sizeof number, "%d", row + 1);
    std::snprintf(out, size, "%s %s", sections ? "Section" : "Guide", number);
}

void fill_list(DLG_cb_data_s* dialog, bool sections) {
    if (dialog == nullptr) return;
    const int item = list_item(sections);
    mtDeleteAllListItems(dialog, item);
    // The number of rows comes from row_count, not from the string data, so callers update the
    // count before they refill the list.
    const int rows = command().row_count[sections ? 0 : 1];
    for (int row = 0; row < rows; ++row) {
        char label[32];
        row_label(sections, row, label, sizeof label);
        const char* entries[1] = {label};
        mtInsertListItems(dialog, item, -1, 1, entries);
    }
}

void deselect_row(DLG_cb_data_s* dialog, bool sections) {
    Command& c = command();
    const int list = sections ? 0 : 1;
    // Without a selected row nothing happens, so repeated calls do no harm, but the buttons are
    // then left as they are too.
    if (c.selected_row[list] < 0) return;
    c.selected_row[list] = -1;
    if (dialog != nullptr) mtDeselectAllListItems(dialog, list_item(sections));
    // The flag goes with the row, because Insert Before has no position to refer to once the row
    // is gone.
    c.insert_before[list] = false;
    buttons_sensitive(dialog, false);
}

void redraw_labels() {
    const Command& c = command();
    GENSURF_ui_data_s* data = work();
    if (c.selected_row[0] < 0 && c.selected_row[1] < 0) {
        GENSURF_STRING_display_all_strings(true, true, 3, data, 1);
        return;
    }
    // With a row selected, both lists are first drawn in one style and the selected string then
    // gets the style that all strings have when nothing is selected. The order matters, as the
    // second call redraws part of the first.
    GENSURF_STRING_display_all_strings(true, true, 3, data, 2);
    const bool sections = c.selected_row[0] >= 0;
    GENSURF_STRING_display_one_string(true, sections, c.selected_row[sections ? 0 : 1], data, 1);
}

void set_filter(int choice) {
    QJUI_selection_s* s = &command().selection;
    const int step = command().step;
    const bool string_choice = choice >= 0 && choice <= 3;
    const bool constraint_choice = choice >= 4 && choice <= 6;
    // Choices 0 to 3 belong to the string steps and 4 to 6 to the constraint step. A mismatch is
    // reported and the previous filter stays in force, since nothing has been cleared yet.
    if ((step == kConstraintStep && !constraint_choice) || (step != kConstraintStep && !string_choice)) {
        ERROR_internal(kSource, __LINE__, "Filter and Step do not match\n");
        return;
    }
    static constexpr int kFeatureType[1] = {ENTITY_TYPE_FEATURE};
    static constexpr int kFace[1][3] = {{70, 2, 20}};
    static constexpr int kSheet[1][3] = {{70, 0, 0}};
    // Holds the rows of kFace and kSheet together, so a change to either of them has to be made
    // here as well.
    static constexpr int kFaceOrSheet[2][3] = {{70, 2, 20}, {70, 0, 0}};
    SEL_clear_filter(s);
    // Everything is reset before the switch, because the enable calls add to the filter; otherwise
    // the kinds allowed by the previous choice could remain pickable.
    s->triple_count = 0;
    s->options &= ~kFaceSheetOption;
    switch (choice) {
    case 0:
        SEL_enable_all_wires(s, true);
        SEL_enable_all_edges(s, true);
        SEL_enable_rm_types(s, 1, kFeatureType);
        break;
    case 1: SEL_enable_all_wires(s, true); break;
    case 2: SEL_enable_all_edges(s, true); break;
    case 3: SEL_enable_rm_types(s, 1, kFeatureType); break;
    case 4:
        SEL_enable_filter_triples(s, 2, kFaceOrSheet);
        s->options |= kFaceSheetOption;
        break;
    case 5: SEL_enable_filter_triples(s, 1, kFace); break;
    // After the check above only choice 6, sheet bodies, can get here.
    default:
        SEL_enable_filter_triples(s, 1, kSheet);
        s->options |= kFaceSheetOption;
        break;
    }
}

void show_prompt(int choice) {
    const Command& c = command();
    const char* prompt = "";
    if (c.step != kConstraintStep && choice >= 0 && choice <= 3) {
        prompt = kStringPrompts[list_of_step(c.step)][choice];
    } else if (c.step == kConstraintStep && choice >= 4 && choice <= 6) {
        // The first active side decides. With side 1 active and choice 5, the prompt is entry 1 of
        // row 1, the face prompt for the end section string. With no active side the prompt is
        // empty.
        for (int side = 0; side < GENSURF_SIDES; ++side)
            if (work()->side_active[side]) {
                prompt = kConstraintPrompts[side][choice - 4];
                break;
            }
    }
    mtPromptArea(prompt);
}

// Brings the dialog, the stored values and the selection filter into line with c.step, so callers
// set c.step first and then call this.
void set_step(DLG_cb_data_s* dialog, GENSURF_ui_data_s* data) {
    Command& c = command();
    UI_SURF_NXN_values_t& v = state().values;
    v.step = c.step;
    show_int(dialog, kStepBar, c.step);
    QJUI_value_cb_s shown{};
    // The choice shown in the dialog wins; the stored one serves when there is no dialog or its
    // item cannot be read.
    const int choice = dialog != nullptr && mtAskItemValue(dialog, kFilter, &shown) == 0 ? shown.integer : v.filter;
    int filter = 0;
    if (c.step == kConstraintStep) {
        // A choice that does not fit the step falls back to the step's general one: 2 becomes 4 on
        // entering the constraint step, and 5 becomes 0 on leaving it.
        filter = choice > 3 ? choice : 4;
        bool any_on = false;
        for (int toggle : c.constraint_toggle) any_on = any_on || toggle != 0;
        if (!any_on) {
            // Activating the start of the sections applies the step again.
            empty_selection_list();
            activate_side(dialog, 0);
            return;
        }
    } else {
        filter = choice < 4 ? choice : 0;
        // Outside the constraint step no side may stay active, so the data, the toggles and the
        // dialog items are switched off together.
        for (int side = 0; side < GENSURF_SIDES; ++side) {
            data->side_active[side] = 0;
            c.constraint_toggle[side] = 0;
            show_int(dialog, kFaceItems[side], 0);
        }
    }
    v.filter = filter;
    show_int(dialog, kFilter, filter);
    set_filter(filter);
    // Entries 0 to 3 show in the string steps and 4 to 6 in the constraint step. Entry 5 in the
    // guide step compares true with false and is hidden.
    if (dialog != nullptr)
        for (int entry = 0; entry < 7; ++entry)
            MT_change_vis_within_item(dialog, kFilter, entry, (entry >= 4) == (c.step == kConstraintStep));
    show_prompt(filter);
}

void advance_step(DLG_cb_data_s* dialog, GENSURF_ui_data_s* data) {
    Command& c = command();
    if (c.step == kSectionStep) {
        // The row is deselected before the step changes, so picks made on returning to this list
        // start a new string instead of editing the old one.
        deselect_row(dialog, true);
        c.step = kGuideStep;
    } else if (c.step == kGuideStep) {
        deselect_row(dialog, false);
        c.step = kSectionStep;
    } else {
        // The constraint step returns to the step it was entered from. If the saved step is the
        // constraint step itself, sections are used, or the dialog would never leave it.
        c.step = c.saved_step == kConstraintStep ? kSectionStep : c.saved_step;
    }
    set_step(dialog, data);
}

int finish_string(DLG_cb_data_s* dialog, GENSURF_ui_data_s* data) {
    Command& c = command();
    const int list = list_of_step(c.step);
    const bool sections = sections_of(list);
    mtClearStatusArea();
    GENSURF_STRING_display_all_strings(true, true, sections ? 1 : 2, data, 0);
    if (picks_go_to_new_string(list)) {
        // The row count of the dialog and the index in the string data describe the same strings
        // and have to grow together.
        ++c.row_count[list];
        GENSURF_STRING_increase_index(data, sections);
        if (c.insert_before[list] && c.selected_row[list] >= 0) {
            // With three sections and row 1 marked, the new string was collected at index 3 and
            // now moves to index 1. The row is read before deselect_row resets it to -1, and the
            // list is refilled because the later labels change.
            GENSURF_STRING_move_last_to_index(data, sections, c.selected_row[list]);
            deselect_row(dialog, sections);
            fill_list(dialog, sections);
        } else if (dialog != nullptr) {
            char label[32];
            // The count has already been raised, so the new row is count minus 1: the third
            // section is row 2 and reads Section 3.
            row_label(sections, c.row_count[list] - 1, label, sizeof label);
            const char* entries[1] = {label};
            mtInsertListItems(dialog, list_item(sections), -1, 1, entries);
        }
    } else {
        // An existing string was edited, so no row is added and the counts stay; only the
        // selection is dropped.
        deselect_row(dialog, true);
        deselect_row(dialog, false);
    }
    empty_selection_list();
    c.pending = false;
    int result = 0;
    if (has_enough_strings() && c.preview) {
        c.loop = true;
        show_int(dialog, kStepBar, c.step);
        result = apply_fn(data, dialog, false);
    }
    // The strings are drawn again only after the preview has run; its result is what the caller
    // gets, or 0 when no preview was made.
    GENSURF_STRING_display_all_strings(true, true, sections ? 1 : 2, data, 1);
    return result;
}

int finish_constraints(DLG_cb_data_s* dialog, GENSURF_ui_data_s* data) {
    Command& c = command();
    for (int list = 0; list < 2; ++list)
        if (c.selected_row[list] >= 0) {
            GENSURF_STRING_display_one_string(true, sections_of(list), c.selected_row[list], data, 0);
            deselect_row(dialog, sections_of(list));
        }
    empty_selection_list();
    c.step = c.saved_step == kConstraintStep ? kSectionStep : c.saved_step;
    set_step(dialog, data);
    c.pending = false;
    if (c.preview && has_enough_strings()) apply_fn(data, dialog, false);
    return 0;
}

int selection_filter(tag_t* candidate, int, void*, QJUI_selection_s* selection) {
    const int reason = SEL_ask_gesture(selection);
    // Deselections pass before the other tests, so an object can be taken out even if it could not
    // be picked now.
    if (reason == SEL_REASON_DESELECT || reason == 6 || reason == 28) return 1;
    const tag_t object = candidate != nullptr ? *candidate : NULL_TAG;
    GENSURF_ui_data_s* data = work();
    if (command().edit && data->frec != nullptr && MODL_check_eid_time_stamp(data->frec, object, 1) != 1) return 0;
    int type = 0, subtype = 0;
    if (RM_ask_entity_type_and_subtype(object, &type, &subtype) != 0) return 1;
    if (type == ENTITY_TYPE_FEATURE) return DCRV_is_developed_curve_feature(object) ? 0 : 1;
    if (type == ENTITY_TYPE_SOLID) {
        // An edge or face is traced to its parent body, while a body stands for itself. It is
        // refused when it matches data->body_tag, so that body cannot serve as input; with a null
        // body_tag none is refused.
        const tag_t body = subtype == ENTITY_SUBTYPE_BODY ? object : ES_solid_ask_parent_body(object);
        return data->body_tag != NULL_TAG && ES_solid_ask_keldon_tag(body) == data->body_tag ? 0 : 1;
    }
    return 1;
}

int selection_handler(DLG_cb_data_s* dialog, void*, SEL_pick_data_s* pick) {
    if (pick == nullptr) return 0;
    const int reason = pick->reason;
    if (reason != SEL_REASON_SELECT && reason != SEL_REASON_DESELECT && reason != kChainReason &&
        reason != SEL_REASON_CHAIN)
        return 0;
    if (reason == SEL_REASON_SELECT && pick->gesture == SEL_GESTURE_PRESELECTION) return 0;
    tag_t object = pick->object;
    if (object == NULL_TAG) {
        // A pick can arrive without an object of its own; the last entry of the selection then
        // stands in for it. If that is empty too, the pick is ignored.
        const std::vector<tag_t> held = held_objects();
        if (!held.empty()) object = held.back();
    }
    if (object == NULL_TAG) return 0;
    if (command().step == kConstraintStep)
        constraint_pick(pick, object);
    else
        string_pick(dialog, pick, object);
    return 1;
}

int list_clicked(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    // Any item other than the section list is treated as the guide list, so the callback must be
    // attached to these two lists only.
    row_clicked(dialog, value->item_index == kSectionList ? 0 : 1);
    return 1;
}

int string_button(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    switch (value->item_index) {
    case kInsert: insert_before(dialog); break;
    case kMoveUp: move_string(dialog, -1); break;
    case kMoveDown: move_string(dialog, +1); break;
    case kRemove: remove_string(dialog); break;
    default: break;
    }
    return 1;
}

}  // namespace nxn
