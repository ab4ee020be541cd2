// The selection-step engine: runs a command as numbered selection steps (from
// 0) in one item dialog, with the command's own items below the engine's.
// The engine owns the dialog, the objects selected per step, their
// highlight, the undo marks around Apply and the response; it calls the
// command back through one table of callbacks.
//
// The run, in order: init callback; dialog build callback; dialog shown
// (step in use / step sensitivity asked for every step, item sensitivity and
// visibility for every command item, first step entered); then the user's
// picks (object filter of the current step: its entity mask, then the
// command's filter; single pick, deselect and selection-changed callbacks;
// a one-object step replaces its object), step changes, OK / Apply (input
// check, apply under a visible undo mark named after the title,
// confirm-upon-apply), Back, Cancel (with rollback, undo to the mark set
// when the dialog opened or, after an accepted Apply, when that Apply ended:
// what Apply made stays, as it does when a host exception ends the run); and
// the free callback once, on every exit.
#pragma once

#include "hxuihelp/ui_dirr.h"
#include "hxuihelp/ui_point.h"
#include <cstddef>
#include <string>
#include <vector>

#include "hxcore/types.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"

struct UI_STEPS_data_s;
struct UI_SC_data_s;
struct UI_SC_section_data_s;
typedef UI_STEPS_data_s* UI_STEPS_data_p;

enum UI_STEPS_mode_t : int { UI_STEPS_CREATE = 0, UI_STEPS_EDIT = 1 };

// Responses of UI_STEPS_run_application (commands of the classic kind add 5).
inline constexpr int UI_STEPS_OK = MT_OK_RESPONSE;          // -2
inline constexpr int UI_STEPS_CANCEL = MT_CANCEL_RESPONSE;  // -3
inline constexpr int UI_STEPS_BACK = MT_BACK_RESPONSE;      // -4

// The engine's own items, from the item offset on: the steps, the filter
// menu, and the open, OK, Apply and Cancel entries with the navigation buttons.
inline constexpr int UI_STEPS_ENGINE_ITEMS = 7;

// Option bits of a step: several objects, or one object (a new pick replaces
// it). A step with neither (nor UI_STEPS_COMMAND_LISTS) holds one object.
// 0x40, 0x80 and 0x400 are the commands' own and pass through.
inline constexpr int UI_STEPS_SEVERAL_OBJECTS = 0x01;
inline constexpr int UI_STEPS_ONE_OBJECT = 0x08;
// A step whose objects the command keeps in lists of its own (Replace
// Features' steps): it holds several objects, as the command's lists do.
inline constexpr int UI_STEPS_COMMAND_LISTS = 0x200;

// Entity masks of a filter.
inline constexpr int UI_STEPS_MASK_NONE = 0;
inline constexpr int UI_STEPS_MASK_FACES = 2;
inline constexpr int UI_STEPS_MASK_EDGES = 4;
inline constexpr int UI_STEPS_MASK_SOLID_BODIES = 8;
inline constexpr int UI_STEPS_MASK_SHEET_BODIES = 16;
inline constexpr int UI_STEPS_MASK_POINTS = 32;
inline constexpr int UI_STEPS_MASK_CURVES = 64;
inline constexpr int UI_STEPS_MASK_PLANES = 128;
inline constexpr int UI_STEPS_MASK_DATUM_PLANES = 256;
inline constexpr int UI_STEPS_MASK_SKETCHES = 512;
// A step whose current filter has the point bit takes points: its point
// dialog is offered on the snap toolbar (each constructed point goes into
// the step), only snaps its point options' filter accepts stand, and a
// click in the graphics window (snapped or not) puts the point the
// inference gives there into the step.
inline constexpr int UI_STEPS_MASK_POINT_DIALOG = 0x4000;      // the step takes a point from its point options
inline constexpr int UI_STEPS_MASK_DIRECTION_DIALOG = 0x8000;  // the step takes a direction
inline constexpr int UI_STEPS_MASK_ANY = 0x1000000;            // anything; the command's filter decides

// The selection parameters of the entity masks: per mask the filter triples
// ({type, subtype, detail}) a selection enables for it.
struct UI_STEPS_sel_params_s {
    int mask;
    const int (*triples)[3];
    int triple_count;
};
// The host's table (host-owned) and its number of entries.
const UI_STEPS_sel_params_s* UI_STEPS_ask_sel_params_array();
int UI_STEPS_ask_n_sel_params_array();

struct UI_STEPS_sel_step_s {
    const char* name;
    const char* cue;
    const char* filter_name;  // the filter current when the step is entered; null the first
    int options;
    void* engine_area;        // zero
};

// Called when the filter becomes current on a step; 0 or an error code.
typedef int (*UI_STEPS_set_filter_fn_t)(UI_STEPS_data_p data, int step);

struct UI_STEPS_sel_filter_s {
    const char* name;
    int entity_mask;
    UI_STEPS_set_filter_fn_t set_filter;  // may be null
    void* engine_area;                    // zero
};

// An item whose callback ends the event loop with `code` (mtEndEventLoop),
// or a push button without callback at that position, runs this entry: the
// action runs when the condition is null or answers non-zero; its Cancel
// (-3) and an answer of the command's own (5 and up) end the run with that
// answer, any other answer (an accepted -2 and a Back -4 included) shows
// the dialog again. An entry without an action ends the run answering its
// code.
struct UI_STEPS_appl_action_s {
    int code;
    int (*condition)(UI_STEPS_data_p data);
    int (*action)(UI_STEPS_data_p data);
};

// The callback table. Slots are positional: commands fill it by position
// with up to 24 initialisers; empty slots are null. The table serves both
// numberings the commands use (18 named slots, or 24 by duty):
//   0 apply              create or edit; 0 or an error code (dialog stays open)
//   1 build items        fill the command's items (UI_STEPS_ask_items)
//   2 init               the command's data, before the dialog shows
//   3 free               release it; exactly once, on every exit
//   4 step sensitivity   false makes a step insensitive
//   5 item sensitivity   false makes a command item insensitive
//   6 before change      before the current step's selection changes, and
//                        before the current step is left (exit step)
//   7 after change       after the current step's selection changed, and
//                        after a step is entered (enter step)
//   8 object filter      true: the object may be selected in the current step
//   9 object picked      one call per object added
//  10 input check        true when apply may run; else names the step, the
//                        item to focus and the message to show
//  11 selection changed  the objects added and removed (lists may be null)
//  12 step entered       the dialog was updated for a newly entered step
//  13 dialog refreshed   the dialog shows, or its selections changed
//  14 item visibility    false hides a command item
//  15 object released    one call per object removed
//  16 unused
//  17 after apply        a follow-on dialog; answering -4 keeps the dialog open
//  18, 19 unused
//  20 revalidate         re-make or drop held host objects (after an apply
//                        was rolled back, or the dialog shows again)
//  21 step in use        false skips (hides) the step
//  22, 23 unused
// Every slot defaults to null, so a table filled with fewer initialisers
// (the 18 of one numbering) leaves the rest empty.
struct UI_STEPS_functions_s {
    int (*apply_cb)(UI_STEPS_data_p data) = nullptr;
    int (*create_dialog_cb)(UI_STEPS_data_p data) = nullptr;
    int (*init_data_cb)(void* appl_data) = nullptr;
    void (*free_data_cb)(void* appl_data) = nullptr;
    logical (*step_sensitivity_cb)(UI_STEPS_data_p data, int step) = nullptr;
    logical (*item_sensitivity_cb)(UI_STEPS_data_p data, int item) = nullptr;
    void (*exit_step_cb)(UI_STEPS_data_p data) = nullptr;
    void (*enter_step_cb)(UI_STEPS_data_p data) = nullptr;
    logical (*sel_filter_cb)(UI_STEPS_data_p data, tag_t object) = nullptr;
    void (*select_cb)(UI_STEPS_data_p data, tag_t object) = nullptr;
    logical (*ok_sensitivity_cb)(UI_STEPS_data_p data, int* step, int* item, const char** message, int* value) = nullptr;
    void (*multi_select_cb)(UI_STEPS_data_p data, SEL_list_p added, SEL_list_p removed) = nullptr;
    void (*dialog_update_cb)(DLG_cb_data_s* dialog, UI_STEPS_data_p data) = nullptr;
    void (*dialog_refresh_cb)(DLG_cb_data_s* dialog, UI_STEPS_data_p data) = nullptr;
    logical (*item_visibility_cb)(UI_STEPS_data_p data, int item) = nullptr;
    void (*deselect_cb)(UI_STEPS_data_p data, tag_t object) = nullptr;
    void* unused_16 = nullptr;
    int (*next_dialog_cb)(UI_STEPS_data_p data) = nullptr;
    void* unused_18 = nullptr;
    void* unused_19 = nullptr;
    void (*revalidate_cb)(UI_STEPS_data_p data) = nullptr;
    logical (*step_in_use_cb)(UI_STEPS_data_p data, int step) = nullptr;
    void* unused_22 = nullptr;
    void* unused_23 = nullptr;
};
static_assert(sizeof(UI_STEPS_functions_s) == 24 * sizeof(void*), "24 pointer slots");
static_assert(offsetof(UI_STEPS_functions_s, ok_sensitivity_cb) == 10 * sizeof(void*));
static_assert(offsetof(UI_STEPS_functions_s, deselect_cb) == 15 * sizeof(void*));
static_assert(offsetof(UI_STEPS_functions_s, next_dialog_cb) == 17 * sizeof(void*));
static_assert(offsetof(UI_STEPS_functions_s, step_in_use_cb) == 21 * sizeof(void*));

// Error codes of the set-up and in-run calls.
inline constexpr int UI_STEPS_ERR_BAD_DATA = 734001;    // no such run, or it has ended
inline constexpr int UI_STEPS_ERR_BAD_STEP = 734002;    // no such step, or not in use
inline constexpr int UI_STEPS_ERR_BAD_INPUT = 734003;   // a bad count, table or argument
inline constexpr int UI_STEPS_ERR_ONE_OBJECT = 734004;  // several objects for a one-object step

// Set-up. `item_count` counts the engine's seven items. The titles, names
// and tables are copied. Returns 0 or an error code; *data is null on error.
int UI_STEPS_init_ui_data(int mode, const char* title, int item_count, const char* const* filter_names,
                          int filter_count, const UI_STEPS_functions_s* functions, const char* busy_message,
                          char confirm_upon_apply, void* appl_data, UI_STEPS_data_p* data);
// Steps, then per step its filters and their count (a first step of -1
// makes no step active: the user can pick, release or change nothing):
//   UI_STEPS_setup_steps(data, 0, steps, 2, nullptr, "x.zbm", filters0, 2, filters1, 1)
int UI_STEPS_setup_steps(UI_STEPS_data_p data, int first_step, const UI_STEPS_sel_step_s* steps, int step_count,
                         const char* group_label, const char* bitmap, ...);
int UI_STEPS_setup_appl_actions(UI_STEPS_data_p data, const UI_STEPS_appl_action_s* actions, int count);
int UI_STEPS_opt_set_item_offset(UI_STEPS_data_p data, int first_engine_item);
// Point and direction methods of a step with the point or direction
// sub-dialog, and the constructor's options (copied; may be null). The
// options' filter also decides what the step takes from the graphics window.
int UI_STEPS_opt_set_point_options(UI_STEPS_data_p data, int step, int method_count, const int* methods,
                                   const UI_POINT_options_s* options);
int UI_STEPS_opt_set_dirr_options(UI_STEPS_data_p data, int step, int method_count, const int* methods,
                                  const UI_DIRR_options_s* options);
// The command items (first to last) that a step shows in the dialog's
// scroll window (recorded: the stand-in shows every item in place).
int UI_STEPS_opt_init_scroll_win_items(UI_STEPS_data_p data, int step, int first_item, int last_item);
// The objects of a step (the feature's objects when editing); before the run
// or during it. A one-object step takes at most one.
int UI_STEPS_set_selected_array(UI_STEPS_data_p data, int step, const tag_t* objects, int count);
// Selection intent of a step (hxsteps/sc_collector.h): with collector
// settings, a pick in the step brings in what the settings' rule gives from
// it (the edge or curve rule for edges and curves, the face rule for faces;
// a rule that needs more than a seed picks the object alone), each member
// asked of the settings' filter; null settings end that. Section settings
// are kept for the step's section (sections: not built in the stand-in).
int UI_STEPS_set_collector_data(UI_STEPS_data_p data, int step, UI_SC_data_s* settings);
int UI_STEPS_set_section_data(UI_STEPS_data_p data, int step, UI_SC_data_s* settings, UI_SC_section_data_s* section);
// The step holds the collector's members (as UI_STEPS_set_selected_array).
int UI_STEPS_set_step_data_from_collector(UI_STEPS_data_p data, int step, tag_t collector);
// Cancel (and a host exception that ends the run) rolls the model back to
// the dialog's opening or to the end of the last accepted Apply: what Apply
// made stays. Also during a run: switched on inside an Apply, it rolls back
// what follows that Apply.
int UI_STEPS_set_rollback_if_cancel(UI_STEPS_data_p data, logical rollback);
int UI_STEPS_set_allow_undo(UI_STEPS_data_p data, logical allow);
int UI_STEPS_hide_back_button(UI_STEPS_data_p data);
int UI_STEPS_set_dialog_id(UI_STEPS_data_p data, int dialog_number);

// Runs the dialog; returns -2 OK, -3 Cancel, -4 Back (or an error code for
// bad data). The run's data is released when it returns.
int UI_STEPS_run_application(UI_STEPS_data_p data);

// In callbacks.
int UI_STEPS_ask_mode(UI_STEPS_data_p data);
int UI_STEPS_ask_step(UI_STEPS_data_p data);
void* UI_STEPS_ask_appl_data(UI_STEPS_data_p data);
// A copy of a step's objects from the host allocator (null when none).
int UI_STEPS_ask_selected_array(UI_STEPS_data_p data, int step, tag_t** objects, int* count);
// The dialog, null while none is shown.
DLG_cb_data_s* UI_STEPS_ask_dialog_data(UI_STEPS_data_p data);
// The whole item array and its count, for the build callback.
int UI_STEPS_ask_items(UI_STEPS_data_p data, MT_item_s** items, int* count);
int UI_STEPS_set_step(UI_STEPS_data_p data, int step);
int UI_STEPS_update_cue(UI_STEPS_data_p data, const char* cue);
// Asks step in use and sensitivity, and item sensitivity and visibility, again.
int UI_STEPS_control_menu(UI_STEPS_data_p data);
// 0 highlights, 1 unhighlights.
int UI_STEPS_draw_object(tag_t object, int mode);

namespace hx::steps {
// What a test or session sees of the running engine (innermost run).
struct StepsView {
    bool running = false;
    std::string title;
    int step = -1;
    std::vector<std::vector<tag_t>> selected;
    std::string cue;
    // Per step: whether its point or direction constructor options carry a filter.
    std::vector<bool> constructor_filtered;
    bool ok_bypass = false;
    bool apply_bypass = false;
};
StepsView current();
// The readiness check of the innermost running engine (slot 10), as the host
// runs it after every dialog event to decide whether OK and Apply may run;
// its answer, false when no engine runs or none is registered. Nothing is
// journaled beyond what the check itself calls.
bool ask_ready();
}  // namespace hx::steps
