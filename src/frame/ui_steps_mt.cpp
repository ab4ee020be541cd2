// The ten functions the host's multi-target step dialogs call back: they
// keep each step's selected objects and selection list in step, highlight
// the active step's objects, hand out a step's objects as an array, and
// build the selection filter and filter menu from the step's select options.
#include "frame/ui_steps_mt.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/mt_multi_steps.h"
#include "hxdialog/sel.h"
#include "hxmessages/messages.h"
#include "hxsteps/ui_steps.h"
#include "hxuihelp/rdebug.h"

namespace {

constexpr int kSelectFlagSheets = 0x40000;   // set by the selection-parameter entry of mask 16
constexpr int kSelectFlagSolids = 0x80000;   // set by the entry of mask 8
// A rebuild from the parameter table adds one of the next two: one-pick when the definition
// carries UICOM_STEP_FLAG_ONE_PICK, the default otherwise.
constexpr int kSelectFlagOnePick = 0x100;
constexpr int kSelectFlagDefault = 0x4000;
constexpr int kSelectFlagKept = 0x200;      // survives a rebuild on steps that keep it
// With either of the next two set, the option's own filter function sets up the filter and the
// parameter table is not read.
constexpr int kOptionPointDialog = 0x4000;
constexpr int kOptionDirectionDialog = 0x8000;
constexpr int kOptionAlsoFilterFunc = 0x80000;

void debug_line(const char* text) {
    if (MACH__checking_level < 1 || RDEBUG_ask_flag("UI_STEPS__debug", 1) == 0) return;
    std::printf("%s", text);
    ERROR_lprintf("%s", text);
}

// An internal error is reported and the function goes on with its "not
// found" answer.
void report_internal(int line, const char* text) { ERROR_internal(__FILE__, line, "%s", text); }

// A null label equals nothing, not even another null, so a step without a filter label matches no
// menu entry and no option.
bool same_label(const char* a, const char* b) { return a != nullptr && b != nullptr && std::strcmp(a, b) == 0; }

UICOM_step_definition_s* definition_of(void* mt, int step) {
    UICOM_step_definition_s* definition = nullptr;
    MT_steps_ask_sel_step_rec(mt, step, &definition);
    return definition;
}

bool styler_active(void* mt) { return MT_is_styler_active(mt) != 0; }

// For UI_STEPS_draw_object an op of 1 draws the object plain and 0 highlights it. A step without a
// list draws nothing.
void draw_step_objects(void* mt, int step, int op) {
    SEL_list_p objects = MT_steps_ask_selected_objects(mt, step);
    for (int i = 0; objects != nullptr && i < objects->count; ++i) UI_STEPS_draw_object(objects->objects[i].object, op);
}

// The step's position in the filter menu, -1 (reported) when none matches.
int filter_index(void* mt, int step) {
    // Step -1 has no definition looked up: it answers entry 0 without a report.
    if (step == -1) return 0;
    UICOM_step_definition_s* definition = definition_of(mt, step);
    const int n = MT_steps_ask_filter_number(mt);
    for (int i = 0; definition != nullptr && i < n; ++i)
        if (same_label(definition->filter_label, MT_steps_ask_filter_label(mt, i))) return i;
    char text[64];
    std::snprintf(text, sizeof text, "Can not find step %d definition", step);
    report_internal(__LINE__, text);
    return -1;
}

// The last option whose label is the step's current filter label.
UICOM_select_option_s* select_option(const UICOM_step_definition_s& definition) {
    UICOM_select_option_s* found = nullptr;
    // The loop does not stop at a match, so a repeated label resolves to its last option: with
    // labels A, B, A and the filter label A the answer is options[2].
    for (int i = 0; i < definition.option_count; ++i)
        if (same_label(definition.options[i].label, definition.filter_label)) found = &definition.options[i];
    if (found == nullptr) {
        std::string text = "Can not find select option for label ";
        report_internal(__LINE__, (text + (definition.filter_label ? definition.filter_label : "")).c_str());
    }
    return found;
}

// Builds the host's selection filter from the option that the step's filter label names, in one of
// three ways: no option flags, a dialog flag, or entries of the parameter table. Without a
// definition, option or selection the filter stays as it was.
void rebuild_sel_filter(void* mt, int step) {
    debug_line("  update_sel_filter\n");
    UICOM_step_definition_s* definition = definition_of(mt, step);
    if (definition == nullptr) return;
    UICOM_select_option_s* option = select_option(*definition);
    QJUI_selection_s* selection = nullptr;
    MT_ask_selection_ptr(mt, &selection);
    if (option == nullptr || selection == nullptr) return;

    // All types go off first; otherwise types enabled for the previous option would stay
    // selectable beside the new ones.
    SEL_disable_all_types(&selection->type_filter);
    // A step that keeps the selection flag 0x200 (its definition's byte set)
    // has it back after the rebuild; every other flag starts clear. Masking
    // the cleared word with 0x200, as the old rebuild did, always gave 0.
    const int kept = definition->keep_flag_bit ? selection->selection_flags & kSelectFlagKept : 0;
    selection->selection_flags = 0;
    // An option without flags gets selection type 0, not the definition's, and no pick flag from
    // here; its function, if it has one, decides the rest.
    if (option->flags == 0) {
        SEL_set_type(selection, 0);
        if (option->set_filter_func) option->set_filter_func(mt, selection);
        // The kept flag is put back after the function, so it holds even when the function assigns
        // the flags afresh.
        selection->selection_flags |= kept;
        return;
    }
    if (option->flags & (kOptionPointDialog | kOptionDirectionDialog)) {
        if (option->set_filter_func == nullptr)
            ERROR_assertion_failed(__FILE__, __LINE__, "step_option->set_filter_func != NULL");
        else
            option->set_filter_func(mt, selection);
        selection->selection_flags |= kept;
        return;
    }
    const UI_STEPS_sel_params_s* params = UI_STEPS_ask_sel_params_array();
    const int n_params = UI_STEPS_ask_n_sel_params_array();
    for (int i = 0; params != nullptr && i < n_params; ++i) {
        // An entry applies when its mask shares a bit with the option's flags. Flags of 24 (8 +
        // 16) take the solid and the sheet entries, which makes selection_flags 0x80000 | 0x40000
        // = 0xC0000.
        if ((params[i].mask & option->flags) == 0) continue;
        SEL_enable_filter_triples(&selection->type_filter, params[i].triples, params[i].triple_count, 0);
        if (params[i].mask == UI_STEPS_MASK_SHEET_BODIES) selection->selection_flags |= kSelectFlagSheets;
        if (params[i].mask == UI_STEPS_MASK_SOLID_BODIES) selection->selection_flags |= kSelectFlagSolids;
    }
    // The type filter gets the body flags collected so far; the pick flag and the kept flag are
    // added to selection_flags afterwards. In the example the filter is given 0xC0000, and a
    // one-pick step then adds 0x100 to the selection's flags alone.
    selection->type_filter.flags = selection->selection_flags;
    SEL_set_type(selection, definition->selection_type);
    selection->selection_flags |=
        (definition->flags & UICOM_STEP_FLAG_ONE_PICK) ? kSelectFlagOnePick : kSelectFlagDefault;
    selection->selection_flags |= kept;
    if ((option->flags & kOptionAlsoFilterFunc) && option->set_filter_func) option->set_filter_func(mt, selection);
}

void update_filter_menu(void* mt, int step) {
    if (!MT_steps_filter_menu_is_vis(mt)) return;
    debug_line("  update_filter_menu\n");
    UICOM_step_definition_s* definition = definition_of(mt, step);
    const int n = MT_steps_ask_filter_number(mt);
    MT_steps_change_filter_sens(mt, false);
    // The entries are all shown again first, because the update for another step may have hidden
    // some that this one offers.
    for (int i = 0; i < n; ++i) MT_steps_change_within_filter_vis(mt, i, true);
    const int option_count = definition ? definition->option_count : 0;
    for (int i = 0; i < n; ++i) {
        const char* label = MT_steps_ask_filter_label(mt, i);
        bool offered = false;
        for (int k = 0; k < option_count && !offered; ++k) offered = same_label(definition->options[k].label, label);
        if (!offered)
            MT_steps_change_within_filter_vis(mt, i, false);
        else if (same_label(label, definition->filter_label))
            MT_steps_set_step_filter(mt, step, i);
    }
    // One option leaves nothing to choose, so the menu stays insensitive; the same holds for a
    // step without definition, which also has its entries hidden.
    if (option_count > 1) MT_steps_change_filter_sens(mt, true);
}

// Called by SEL_apply_to_list for the step's objects. It appends without a bounds test, so the
// caller must have set kept_count to 0 and allocated kept_tags for the whole list.
void append_tag(SEL_selected_object_s* object, void* data) {
    auto* kept = static_cast<UICOM_private_step_definition_s*>(data);
    char line[64];
    std::snprintf(line, sizeof line, "add_to_array , object is %d\n", static_cast<int>(object->object));
    debug_line(line);
    kept->kept_tags[kept->kept_count++] = object->object;
}

}  // namespace

// Several parameters share a type (f1 and f9, f2 and f5, f4 and f7), so the compiler accepts them
// swapped; their order has to be kept by hand.
extern "C" BREVEL_API void UI_STEPS_register_mt_functions(UI_STEPS_mt_fn1_t f1, UI_STEPS_mt_fn2_t f2,
                                                          UI_STEPS_mt_fn3_t f3, UI_STEPS_mt_fn4_t f4,
                                                          UI_STEPS_mt_fn2_t f5, UI_STEPS_mt_fn6_t f6,
                                                          UI_STEPS_mt_fn4_t f7, UI_STEPS_mt_fn8_t f8,
                                                          UI_STEPS_mt_fn1_t f9, UI_STEPS_mt_fn10_t f10) {
    debug_line("UI_STEPS_register_mt_functions\n");
    MT_steps_register_functions(f1, f2, f3, f4, f5, f6, f7, f8, f9, f10);
}

// Empties both lists and the single object together: a leftover single object would be taken for
// the old pick by the next UI_STEPS_mt_add_to_selected.
extern "C" BREVEL_API void UI_STEPS_mt_clear_selected_array(void* mt, int step) {
    debug_line("  UI_STEPS_mt_clear_selected_array\n");
    SEL_free_list(MT_steps_ask_selection_list(mt, step), true);
    SEL_free_list(MT_steps_ask_selected_objects(mt, step), true);
    MT_steps_set_sel_object(mt, step, NULL_TAG);
}

extern "C" BREVEL_API void UI_STEPS_mt_add_to_selected(void* mt, int step, unsigned object) {
    debug_line("  UI_STEPS_mt_add_to_selected\n");
    SEL_list_p selected = MT_steps_ask_selected_objects(mt, step);
    SEL_list_p selection_list = MT_steps_ask_selection_list(mt, step);
    UICOM_step_definition_s* definition = definition_of(mt, step);
    if (selected == nullptr || selection_list == nullptr || definition == nullptr) return;
    // A single-object step gives up its old object first. Picking the same object again also
    // passes here: it is drawn plain, removed, then added once more.
    if (definition->selection_type & UICOM_STEP_SINGLE_OBJECT) {
        tag_t old = MT_steps_ask_sel_object(mt, step);
        if (old != NULL_TAG) {
            UI_STEPS_draw_object(old, 1);
            SEL_find_and_remove_from_list(selected, old);
            SEL_find_and_remove_from_list(selection_list, old);
        }
        MT_steps_set_sel_object(mt, step, object);
    }
    if (SEL_find_in_list(selected, object) >= 0) return;
    SEL_selected_object_s record;
    SEL_initialize_selected_object(&record, object, 0, 0);
    SEL_add_to_list(selected, &record);
    if (SEL_find_in_list(selection_list, object) < 0) SEL_add_to_list(selection_list, &record);
    // Objects added to an inactive step are not highlighted until UI_STEPS_mt_set_active_step
    // makes that step current.
    if (MT_steps_ask_active_step(mt) == step) UI_STEPS_draw_object(object, 0);
}

extern "C" BREVEL_API void UI_STEPS_mt_remove_from_selected(void* mt, int step, unsigned object) {
    debug_line("  UI_STEPS_mt_remove_from_selected\n");
    // The object is drawn plain again even when the host fails on the way.
    brevel::ScopeExit draw_plain([object] { UI_STEPS_draw_object(object, 1); });
    SEL_find_and_remove_from_list(MT_steps_ask_selected_objects(mt, step), object);
    bool was_in_selection = SEL_find_and_remove_from_list(MT_steps_ask_selection_list(mt, step), object) == 0;
    draw_plain.end();
    UICOM_step_definition_s* definition = definition_of(mt, step);
    // Removing an object that was not in the selection list leaves the step's single object alone.
    if (definition != nullptr && (definition->selection_type & UICOM_STEP_SINGLE_OBJECT) && was_in_selection)
        MT_steps_set_sel_object(mt, step, NULL_TAG);
}

// An op other than 1 becomes 0, that is, highlight.
extern "C" BREVEL_API void UI_STEPS_mt_draw_object(unsigned object, int op) { UI_STEPS_draw_object(object, op == 1); }

extern "C" BREVEL_API void UI_STEPS_mt_draw_selected_objects(void* mt, int step, int op) {
    debug_line("  UI_STEPS_mt_draw_selected_objects\n");
    if (styler_active(mt)) return;
    draw_step_objects(mt, MT_ask_active_step(mt, step), op);
}

extern "C" BREVEL_API void UI_STEPS_mt_ask_number_of_filter(void* mt, int step, int* index) {
    debug_line("  UI_STEPS_mt_ask_number_of_filter\n");
    *index = filter_index(mt, step);
}

extern "C" BREVEL_API void UI_STEPS_mt_ask_selected_array(void* mt, int step, unsigned** objects, int* count) {
    debug_line("  UI_STEPS_mt_ask_selected_array\n");
    UICOM_private_step_definition_s* kept = nullptr;
    MT_steps_ask_private_step_rec(mt, step, &kept);
    SEL_list_p selected = MT_steps_ask_selected_objects(mt, step);
    if (kept == nullptr) {
        if (objects) *objects = nullptr;
        *count = 0;
        return;
    }
    // The array of the last call goes even when only the count is asked for. Pointer and count are
    // reset at once, since the next call frees kept_tags and append_tag writes at kept_count.
    SM_free(kept->kept_tags);
    kept->kept_tags = nullptr;
    kept->kept_count = 0;
    *count = SEL_ask_num_objects_in_list(selected);
    if (objects == nullptr) return;
    if (*count > 0) {
        // The record keeps this block after the call returns. For 3 objects it has 3 entries, and
        // append_tag fills 0 to 2.
        kept->kept_tags = static_cast<unsigned*>(SM_alloc_persistent(static_cast<std::size_t>(*count) * sizeof(unsigned)));
        if (kept->kept_tags == nullptr) {
            *count = 0;  // no array to hand out: report no objects rather than a null array with a count
        } else {
            SEL_apply_to_list(selected, append_tag, kept);
        }
    }
    *objects = kept->kept_tags;
}

// The old step is put away before the new one is brought in: its objects turn plain and the
// current selection is stored as its list. While a styler is active, selection, highlighting and
// filter are left alone, but active step, menu and cue still change.
extern "C" BREVEL_API void UI_STEPS_mt_set_active_step(void* mt, int old_step, int new_step) {
    debug_line("  UI_STEPS_mt_set_active_step\n");
    if (old_step == new_step) return;
    if (!styler_active(mt)) {
        QJUI_selection_s* selection = nullptr;
        MT_ask_selection_ptr(mt, &selection);
        if (old_step >= 0) {
            draw_step_objects(mt, old_step, 1);
            SEL_list_p current = SEL_ask_list(selection);
            brevel::ScopeExit free_current([current] { SEL_free_list(current); });
            MT_steps_set_sel_list(mt, old_step, current);
        }
        // Must follow the store above, which would otherwise save the new step's list under the
        // old step.
        SEL_replace_list(selection, MT_steps_ask_sel_list(mt, new_step));
    }
    MT_steps_set_active_step(mt, new_step);
    if (!styler_active(mt)) {
        draw_step_objects(mt, new_step, 0);
        rebuild_sel_filter(mt, new_step);
    }
    update_filter_menu(mt, new_step);
    mtPromptArea(MT_steps_ask_cue(mt, new_step));
}

extern "C" BREVEL_API int UI_STEPS_mt_set_step_filter(void* mt, int step, int index) {
    debug_line("UI_STEPS_mt_set_step_filter \n");
    if (index == filter_index(mt, step)) return index;
    UICOM_step_definition_s* definition = definition_of(mt, step);
    const char* label = MT_steps_ask_filter_label(mt, index);
    // The label is changed before the rebuild because select_option finds the option by it; an
    // index without a label keeps the old one.
    if (definition != nullptr && label != nullptr) definition->filter_label = label;
    if (!styler_active(mt)) rebuild_sel_filter(mt, step);
    return MT_steps_set_step_filter(mt, step, index);
}

extern "C" BREVEL_API void UI_STEPS_mt_update_sel_filter(void* mt, int step) {
    debug_line("  UI_STEPS_mt_update_sel_filter\n");
    if (styler_active(mt)) return;
    rebuild_sel_filter(mt, MT_ask_active_step(mt, step));
}
