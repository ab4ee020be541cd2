// Options of a selection-step run that some commands set, and the command
// state an Apply changes through the engine so that the engine can take it
// back when it rolls that Apply back.
#pragma once

#include "hxsteps/ui_steps.h"

// OK may end the run before every step was visited: Enter is OK from the
// moment the dialog shows (without it the dialog has no default action).
int UI_STEPS_set_ok_bypass(UI_STEPS_data_p data, logical bypass);
// Apply may run before every step was visited (kept with the run and shown
// in hx::steps::current(); the stand-in's Apply never waits for the steps).
int UI_STEPS_set_apply_bypass(UI_STEPS_data_p data, logical bypass);
// The command's own OK: when OK is pressed and the input check lets it, the
// engine calls `ok` instead of applying; it does the apply itself (its undo
// mark and its report included). An answer of 1 closes the dialog with OK,
// 0 keeps it open. Null takes the engine's OK back.
using UI_STEPS_ok_fn_t = int (*)(UI_STEPS_data_p data);
int UI_STEPS_register_ok_callback(UI_STEPS_data_p data, UI_STEPS_ok_fn_t ok);
// Whether the user may go from step `from` to step `to` (choosing it in the
// step bar): an answer of 0 keeps the current step (the command may have
// moved its own dialog meanwhile); the command's own step changes are not
// asked. Null takes the control back.
using UI_STEPS_step_control_fn_t = int (*)(UI_STEPS_data_p data, int from, int to);
int UI_STEPS_register_step_control_cb(UI_STEPS_data_p data, UI_STEPS_step_control_fn_t control);
// During the run: Enter becomes OK (true) or does nothing (false).
int UI_STEPS_set_default_action_with_ok_bypass(UI_STEPS_data_p data, logical ok);
// Whether the user may resize the dialog (kept with the run; the stand-in's
// dialogs have no size to change).
int UI_STEPS_set_dialog_resize_policy(UI_STEPS_data_p data, logical resizable);
// How many columns the command's items are laid out in (kept with the run;
// the stand-in lays out none). 0, or UI_STEPS_ERR_BAD_INPUT below 1.
int UI_STEPS_opt_set_num_columns(UI_STEPS_data_p data, int columns);
// The command item that takes the keyboard focus when the dialog shows.
int UI_STEPS_set_item_focus(UI_STEPS_data_p data, int item);
// Hides the step bar: the user sees and chooses only the current step; the
// command still moves between steps (UI_STEPS_set_step).
int UI_STEPS_suppress_steps(UI_STEPS_data_p data, logical suppress);
// A new cue for a step; shown at once when it is the current step.
int UI_STEPS_set_step_cue(UI_STEPS_data_p data, int step, const char* cue);
// Whether the confirm-upon-apply choice is offered: hidden, no Apply asks
// the user to accept its result.
int UI_STEPS_set_confirm_vis(UI_STEPS_data_p data, logical visible);
// Offers a Back button. The stand-in's dialogs show Back already, so the
// call is recorded (0).
int UI_STEPS_opt_add_back(UI_STEPS_data_p data);
// The selection scope the run's steps pick in (3: the work part and its
// components). Kept with the run; the stand-in's picks are not scoped, so
// the call is recorded (0).
int UI_STEPS_set_selection_scope(UI_STEPS_data_p data, int scope);

// Whether the selection toolbar (the collectors' rules) shows with the
// dialog, and whether the step's filter menu does (both kept with the run;
// the stand-in draws neither). 0 or UI_STEPS_ERR_BAD_DATA.
int UI_STEPS_set_allow_selection_toolbar(UI_STEPS_data_p data, logical allow);
int UI_STEPS_set_show_filter_menu(UI_STEPS_data_p data, logical show);
// The selection record the current step picks into, while the run shows
// its dialog; null otherwise (or programmed).
QJUI_selection_s* UI_STEPS_ask_selected_rec(UI_STEPS_data_p data);

// Sets *reference to `value`. Inside an Apply the engine keeps the old value
// and puts it back when it rolls that Apply back (a failed Apply, a rejected
// result, a host exception), newest first, after the undo; a kept Apply
// forgets it. Outside an Apply the change simply stands.
int UI_STEPS_set_pointer_ref(UI_STEPS_data_p data, tag_t* reference, tag_t value);
// Gives the expression a new formula (EXP_edit_exp) and, inside an Apply,
// gives it back its formula when the engine rolls that Apply back. 0 or the
// expression service's error code.
int UI_STEPS_edit_exp(UI_STEPS_data_p data, tag_t exp, const char* text);
