// Multi-target step dialogs: a dialog whose selection is split into steps,
// each with its own selected objects, filter and prompt. The toolkit leaves
// highlighting and selection filters to the application, which registers ten
// functions for them (MT_steps_register_functions). `mt` is the toolkit's
// dialog handle.
#pragma once

#include <string>
#include <vector>

#include "hxcore/types.h"
#include "hxdialog/sel.h"

// One select option of a step.
struct UICOM_select_option_s {
    const char* label;
    int flags;  // entity masks, or 0x4000 / 0x8000 for a point or direction dialog
    void (*set_filter_func)(void* mt, QJUI_selection_s* selection);  // may be null
};

inline constexpr int UICOM_STEP_SINGLE_OBJECT = 2;  // selection-type bit: the step holds one object
inline constexpr int UICOM_STEP_FLAG_ONE_PICK = 8;  // flag-word bit: selection flag 0x100 instead of 0x4000

// A step's definition; the toolkit owns it, the application may change the
// current filter label.
struct UICOM_step_definition_s {
    const char* filter_label;  // the current filter's label
    int selection_type;
    int flags;
    unsigned char keep_flag_bit;  // the selection flag 0x200 is kept for this step
    UICOM_select_option_s* options;
    int option_count;
};

// What the application keeps per step: the array of selected tags it last
// handed out (SM_alloc_persistent; the application frees and replaces it).
struct UICOM_private_step_definition_s {
    unsigned* kept_tags;
    int kept_count;
};

using MT_steps_fn1_t = void (*)(void*, int, int);
using MT_steps_fn2_t = void (*)(void*, int);
using MT_steps_fn3_t = void (*)(unsigned, int);
using MT_steps_fn4_t = void (*)(void*, int, unsigned);
using MT_steps_fn6_t = void (*)(void*, int, unsigned**, int*);
using MT_steps_fn8_t = void (*)(void*, int, int*);
using MT_steps_fn10_t = int (*)(void*, int, int);

// The application's functions, in the toolkit's order.
struct MT_steps_functions_s {
    MT_steps_fn1_t draw_selected_objects;
    MT_steps_fn2_t update_sel_filter;
    MT_steps_fn3_t draw_object;
    MT_steps_fn4_t add_to_selected;
    MT_steps_fn2_t clear_selected_array;
    MT_steps_fn6_t ask_selected_array;
    MT_steps_fn4_t remove_from_selected;
    MT_steps_fn8_t ask_number_of_filter;
    MT_steps_fn1_t set_active_step;
    MT_steps_fn10_t set_step_filter;
};

void MT_steps_register_functions(MT_steps_fn1_t f1, MT_steps_fn2_t f2, MT_steps_fn3_t f3, MT_steps_fn4_t f4,
                                 MT_steps_fn2_t f5, MT_steps_fn6_t f6, MT_steps_fn4_t f7, MT_steps_fn8_t f8,
                                 MT_steps_fn1_t f9, MT_steps_fn10_t f10);

// Each answers 1 (or null) for an unknown dialog or step.
int MT_steps_ask_sel_step_rec(void* mt, int step, UICOM_step_definition_s** definition);
int MT_steps_ask_private_step_rec(void* mt, int step, UICOM_private_step_definition_s** definition);
// The dialog's selection: a step dialog's, or the selection of the first
// selection item (kind 20) of an open item dialog (`mt` its DLG_cb_data_s*).
int MT_ask_selection_ptr(void* mt, QJUI_selection_s** selection);
// The step's lists, kept by the toolkit (SEL_free_list empties them).
SEL_list_p MT_steps_ask_selection_list(void* mt, int step);
SEL_list_p MT_steps_ask_selected_objects(void* mt, int step);
tag_t MT_steps_ask_sel_object(void* mt, int step);
int MT_steps_set_sel_object(void* mt, int step, tag_t object);
// The step saved with the current selection's objects, and its list as kept.
int MT_steps_set_sel_list(void* mt, int step, SEL_list_p list);
SEL_list_p MT_steps_ask_sel_list(void* mt, int step);
// `step` itself when it is a step, else the active step.
int MT_ask_active_step(void* mt, int step);
int MT_steps_ask_active_step(void* mt);
int MT_steps_set_active_step(void* mt, int step);
logical MT_is_styler_active(void* mt);
const char* MT_steps_ask_cue(void* mt, int step);
// The filter menu: its entries, visibility and sensitivity, and each step's chosen entry.
int MT_steps_ask_filter_number(void* mt);
const char* MT_steps_ask_filter_label(void* mt, int index);
logical MT_steps_filter_menu_is_vis(void* mt);
int MT_steps_change_filter_sens(void* mt, logical sensitive);
int MT_steps_change_within_filter_vis(void* mt, int index, logical visible);
// Answers the index, or -1 for a bad step or index.
int MT_steps_set_step_filter(void* mt, int step, int index);

namespace hx::mt_multi {

struct StepSpec {
    std::string cue;
    std::string filter_label;
    int selection_type = 0;
    int flags = 0;
    std::vector<UICOM_select_option_s> options;
};

struct DialogSpec {
    std::vector<StepSpec> steps;
    std::vector<std::string> filter_labels;
    bool filter_menu_visible = true;
    bool styler_active = false;
    int active_step = 0;
};

// Opens a dialog (the handle) and closes it, freeing what its steps keep.
void* open(const DialogSpec& spec);
void close(void* mt);

struct FilterMenu {
    bool sensitive = true;
    std::vector<bool> entry_visible;
};
FilterMenu filter_menu(void* mt);
int step_filter(void* mt, int step);  // the entry the toolkit shows for the step, -1 none
const MT_steps_functions_s& registered_functions();

}  // namespace hx::mt_multi
