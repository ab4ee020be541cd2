// The model checker's main dialog "VDA Checker" and the operations the
// checker's own files share: the engine steps, the copies between the
// dialog's state record and the engine's options, and the selection of the
// classes' geometry sets and filters.
#pragma once

#include "analysis/ui_vdac.h"
#include "hxdialog/mt.h"

// Number of items of the main dialog.
inline constexpr int UI_VDAC_MAIN_ITEMS = 35;

// Sets the engine's state item and does the step: null when the step
// succeeded, else the engine's text for a failed step.
const char* UI_VDAC__do_step(VDAC_state_items_e_t item);

// Runs the main dialog on the engine's options until OK after a
// successful check, Cancel, Back, or a sub-dialog ending with Cancel.
void UI_VDAC__main_dialog(UI_VDAC_options_s* options);

// The copies between the state record and the options: flag bits 0 to 3,
// 5 and 8, the run flags' bits 5 and 8, the solid-list answers and the two
// switches; no other bit changes.
void UI_VDAC__store_dialog_state(const UI_VDAC__data_ui_t* data, UI_VDAC_options_s* options);
void UI_VDAC__load_dialog_state(const UI_VDAC_options_s* options, UI_VDAC__data_ui_t* data);

// The state record as the main dialog starts it: both button groups -1,
// "SASIG-PDQ", then loaded from the options with the configuration's filters.
void UI_VDAC__init_dialog_state(UI_VDAC_options_s* options, UI_VDAC__data_ui_t* data);

// Whether each item of the main dialog is sensitive when the dialog is
// (re)built from the state record.
void UI_VDAC__initial_sensitivities(const UI_VDAC__data_ui_t* data, bool sensitive[UI_VDAC_MAIN_ITEMS]);

// Edits the filter of the head's class (`criteria` is the first class's);
// always true.
BREVEL_API bool UI_VDAC_sel_ask_class_filter(VDAC_cfg_sel_criteria_s* criteria, VDAC_sel_class_head_s* head);
// Lets the user select the geometry set of the head's class; the number of
// objects (see the selection's file).
unsigned UI_VDAC_sel_ask_class_objects(VDAC_cfg_sel_criteria_s* criteria, VDAC_sel_class_head_s* head);

// The violation browser; the last response (-2 without a dialog when no
// class has criteria).
BREVEL_API int UI_VDAC_browse_violations(UI_VDAC_options_s* options);
